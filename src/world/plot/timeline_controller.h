#pragma once
/// Loads a cutscene's timeline asset and owns the timeline player and its scene object,
/// which survives scene loads until the cutscene stops.

#include <map>
#include <memory>
#include <string>

#include "engine/animation/timeline.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"

namespace eng {
class Object;
}

class REFLECTED TimelineController {
public:
    /// The loaded asset; none when the path is no timeline.
    HIDDEN std::shared_ptr<eng::TimelineAsset> timelineAsset;
    /// Track bindings by name; made empty and not used.
    HIDDEN std::map<std::string, std::string> bindingDict;
    eng::Handle<eng::PlayableDirector> director;

    /// Loads the asset, makes the object "TimelineController" + path with a player of it,
    /// and hands that player to the cutscene manager.
    explicit TimelineController(const std::string &path);
    eng::Handle<eng::Object> gameObject() const { return gameObject_; }

    void Play();
    /// Stops and drops the player and destroys the object, which ends the timeline's graph.
    void Stop();
    float GetDurationSeconds() const;

private:
    eng::Handle<eng::Object> gameObject_;
};
