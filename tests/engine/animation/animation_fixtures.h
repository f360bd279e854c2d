/*
 * Supplies two reflected components whose fields and methods leave traces that tests can compare.
 * Glow offers plain fields for curves to write and collects the events it is sent in one string.
 * NoteClip records the calls a timeline makes in static containers, which outlive a single test
 * and so must be cleared before the next.
 */
#pragma once
/// Marked components that the animation tests drive through field paths and events.

#include <string>

#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace animfixture {

class REFLECTED Glow : public eng::Behaviour {
public:
    float alpha = 0;
    bool lit = false;
    std::string text;
    std::string heard;

    // The parameter hides the member of the same name, which stays unchanged. Two events give
    // "start;half;", so order and repeats both show.
    void Mark(std::string text) { heard += text + ";"; }
};

}  // namespace animfixture

#include <map>
#include <memory>
#include <vector>

#include "engine/animation/timeline.h"

namespace animfixture {

/// Journals its clip's moments as "tag:moment"; counts frames by tag.
class REFLECTED NoteClip : public eng::PlayableBehaviour {
public:
    std::string tag;

    // Shared by all instances, so entries written by a copy from Clone are visible too.
    static std::vector<std::string> &Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    static std::map<std::string, int> &Frames() {
        static std::map<std::string, int> frames;
        return frames;
    }

    HIDDEN std::shared_ptr<eng::PlayableBehaviour> Clone() const override {
        return std::make_shared<NoteClip>(*this);
    }
    void OnPlayableCreate(const eng::PlayableFrame &frame) override {
        Journal().push_back(tag + ":create");
        director_seen = bool(frame.director);
    }
    void OnBehaviourPlay(const eng::PlayableFrame &) override { Journal().push_back(tag + ":start"); }
    void PrepareFrame(const eng::PlayableFrame &) override { ++Frames()[tag + ":prepare"]; }
    void ProcessFrame(const eng::PlayableFrame &) override { ++Frames()[tag + ":frame"]; }
    void OnBehaviourPause(const eng::PlayableFrame &) override { Journal().push_back(tag + ":stop"); }
    void OnPlayableDestroy(const eng::PlayableFrame &) override { Journal().push_back(tag + ":destroy"); }

    bool director_seen = false;
};

}  // namespace animfixture
