#pragma once
/// The base of the cutscene clips that remember whether they started and still run, and
/// the lookup of a clip's character: the local player's or an NPC of the registry.

#include <cstdint>

#include "engine/animation/timeline.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"

class Actor;
class NPCActor;

class REFLECTED PlotBaseBehavior : public eng::PlayableBehaviour {
public:
    /// The clip has started at least once.
    bool isPlayEnd = false;
    /// The clip is running.
    bool isPlaying = false;

    void OnBehaviourPlay(const eng::PlayableFrame &) override {
        isPlayEnd = true;
        isPlaying = true;
    }
    void OnBehaviourPause(const eng::PlayableFrame &) override { isPlaying = false; }
};

namespace PlotCharacters {
/// The local player's character when isPlayer, else the NPC of that id; none when absent.
eng::Handle<Actor> Find(bool isPlayer, std::int32_t npcId);
eng::Handle<NPCActor> Npc(std::int32_t npcId);
/// The application quits: the handlers that would reach into torn-down managers skip.
bool Quitting();
}  // namespace PlotCharacters
