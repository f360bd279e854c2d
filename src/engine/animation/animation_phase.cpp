/*
 * Keeps one list of players for the whole process and walks it in a single frame loop step, which
 * the first Join installs.
 */
#include "engine/animation/animation_phase.h"

#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/core/log.h"

namespace eng {

namespace {

struct Member {
    Handle<Behaviour> player;
    void (*tick)(Behaviour &);
};

std::vector<Member> &Members() {
    static std::vector<Member> members;
    return members;
}

void TickAll() {
    auto &members = Members();
    std::erase_if(members, [](const Member &m) { return !m.player; });
    // Players made during the walk start next frame.
    std::vector<Member> snapshot = members;
    // Walking a copy keeps the iteration valid when a tick calls Join and the list grows.
    for (const Member &member : snapshot) {
        // Asked again here, as an earlier tick in this walk may have destroyed or disabled the
        // player.
        Behaviour *player = member.player.Get();
        if (!player || !player->isActiveAndEnabled()) continue;
        // Caught for each player, so that one throwing does not keep the rest from ticking.
        try {
            member.tick(*player);
        } catch (const std::exception &e) {
            LogError("animation of " + player->name() + ": " + e.what());
        }
    }
}

}  // namespace

void AnimationPhase::Join(Behaviour *player, void (*tick)(Behaviour &)) {
    static bool installed = false;
    if (!installed) {
        installed = true;
        FrameLoop::AddStep(FramePhase::Animation, "animation players", &TickAll);
    }
    Members().push_back(Member{Handle<Behaviour>(player), tick});
}

}  // namespace eng
