#pragma once
/// A cutscene to play: its timeline's resource path and, while it plays, its controller.

#include <memory>
#include <string>

#include "engine/core/reflect_marks.h"

class TimelineController;

class REFLECTED TimelineAction {
public:
    HIDDEN std::shared_ptr<TimelineController> controller;
    std::string timelinePath;

    explicit TimelineAction(std::string path) : timelinePath(std::move(path)) {}
    /// Loads the timeline and plays it.
    void DoAction();
    void DoPlay() { DoAction(); }
    void StartPlay();
    /// Stops the timeline and drops the controller.
    void DoStop();
};
