// The player's way from the login screen into the zone, against the local game server of
// this test (its port and key given to the client at the login screen): the sample's own
// scripts log in, create a role for the role screen and enter the world with it as its button does;
// the loading panel shows while the meadow loads, and the zone stands with the server's
// walkers in it. The screens are drawn and kept (JOURNEY_PICTURES names a folder for them).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/kinds/npc_actor.h"
#include "actors/player.h"
#include "engine/input/input.h"
#include "engine/io/preferences.h"
#include "engine/lua/lua_state.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/space/collider.h"
#include "journeys/meadow_fixture.h"
#include "net/local_game_server.h"
#include "online/net.h"
#include "online/server_manager.h"
#include "script/lua_manager.h"
#include "ui/ui_manager.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"

namespace journeys {
namespace {

namespace fs = std::filesystem;

using EnterZoneTest = MeadowTest;

TEST_F(EnterZoneTest, TheRoleScreensRoleEntersTheMeadowAndStandsAmongTheWalkers) {
    shelltest::ErrorLines errors;
    net_test::LocalGameServer game(false);
    EnterTheMeadow(game);
    if (HasFatalFailure()) return;
    for (int i = 0; i < 60; ++i) eng::FrameLoop::RunFrame();
    if (Keep("7-zone")) {
        // The zone camera's picture: the ground before the sky, not one colour.
        EXPECT_GT(ColoursInTheMiddle(), 1u);
    }
    EXPECT_EQ(errors.lines, std::vector<std::string>{});
    // As the client does when it quits.
    NET::Terminate();
}

// A tap on free ground leaves the player standing; a tap on the elder sends the player
// walking to him until the elder's reach (the sample's scripts answer the tap).
TEST_F(EnterZoneTest, ATapOnTheElderWalksThePlayerToHimAndATapOnFreeGroundDoesNothing) {
    constexpr std::int32_t kElder = 1;
    constexpr float kElderReach = 2;  // the elder's radius in the NPC table, map units
    shelltest::ErrorLines errors;
    net_test::LocalGameServer game(false);
    EnterTheMeadow(game);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(SkipIntroMovie());
    eng::Handle<PCActor> own = PLAYER::CurrentActor();
    eng::Handle<NPCActor> elder = CharacterManager::Inst()->GetNPCActor(kElder);
    ASSERT_TRUE(own && elder && CameraController::Current());

    // Free ground: a point beside the player that no character stands near.
    const eng::Vec3 here = own->transform()->position();
    std::optional<eng::Vec3> ground;
    for (eng::Vec3 offset :
         {eng::Vec3{3, 0, 0}, eng::Vec3{-3, 0, 0}, eng::Vec3{0, 0, 3}, eng::Vec3{0, 0, -3}}) {
        bool free = true;
        for (const auto &[id, actor] : CharacterManager::Inst()->GetAllActors())
            if (actor && (actor->transform()->position() - (here + offset)).magnitude() < 2) free = false;
        if (free) ground = here + offset;
        if (ground) break;
    }
    ASSERT_TRUE(ground) << "no free ground beside the player";
    const CommonUtility::Vec2 standing = own->mPosition;
    Click(OnScreen(*ground));
    for (int i = 0; i < 30; ++i) eng::FrameLoop::RunFrame();
    EXPECT_FALSE(PLAYER::IsFindPathInClient) << "a tap on the ground starts no walk";
    EXPECT_EQ(own->mPosition, standing);

    auto body = elder->object()->GetComponentInChildren<eng::Collider>();
    ASSERT_TRUE(body);
    Click(OnScreen(body->bounds().center));
    const CommonUtility::Vec2 target = elder->mPosition;
    auto distance = [&] {
        const CommonUtility::Vec2 d = own->mPosition - target;
        return std::sqrt(d.x * d.x + d.y * d.y);
    };
    EXPECT_TRUE(FramesUntil([&] { return own->isMoving; }, 5)) << "the tap on the elder starts a walk";
    EXPECT_TRUE(FramesUntil([&] { return !own->isMoving && distance() <= kElderReach + 0.1f; }, 60))
        << "the player stops " << distance() << " units from the elder";
    // In the elder's reach his task marker sparkles over him.
    EXPECT_TRUE(elder->taskEff);
    Keep("8-at-the-elder");
    EXPECT_EQ(errors.lines, std::vector<std::string>{});
    NET::Terminate();
}

}  // namespace
}  // namespace journeys
