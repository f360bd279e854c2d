#pragma once
/// Starts cutscenes (authored timelines) by resource path, pauses the timeline while a
/// dialog waits for the player, resumes it, and restores the world when the scripts
/// announce the cutscene's end with "ON_PLOT_STOP".

#include <cstdint>
#include <memory>
#include <string>

#include "core/singleton/singleton.h"
#include "engine/animation/timeline.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

class TimelineAction;

enum class REFLECTED PlotPlayableDirectorMode : std::int32_t { GamePlay = 0, DialogueMoment = 1 };

class REFLECTED PlotManager : public core::Singleton<PlotManager> {
public:
    HIDDEN std::shared_ptr<TimelineAction> action;
    PlotPlayableDirectorMode gameMode = PlotPlayableDirectorMode::GamePlay;
    /// The player watched each frame.
    eng::Handle<eng::PlayableDirector> curPlayableDirector;
    /// A dialog holds the timeline.
    bool isPause = false;
    /// A cutscene is on, from its start to "ON_PLOT_STOP".
    bool isPlayPlot = false;

    PROPERTY bool IsPlayPlot() const { return isPlayPlot; }
    eng::Handle<eng::PlayableDirector> CurPlayableDirector() const { return curPlayableDirector; }

    void InitAwake() override;
    /// Opens the cutscene panel and plays the timeline at the path.
    void CreatePlot(const std::string &path);
    void SetPlayableDirector(eng::Handle<eng::PlayableDirector> director) { curPlayableDirector = director; }
    /// Holds the timeline for a dialog (only while a cutscene is on).
    void PauseTimeline();
    void ResumeTimeline();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void OnDialogEnd(const eng::Value &dialogId);
    void OnPlotStop(const eng::Value &);
    /// Stops and drops the running cutscene's timeline.
    void StopAction();
};
