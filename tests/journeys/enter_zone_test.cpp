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
#include "journeys/journey_fixture.h"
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

class EnterZoneTest : public JourneyTest {
protected:
    static void Script(const std::string &code) {
        LuaFramework::LuaManager::GetMainState()->DoString(code, "=journey");
    }
    static std::size_t OtherPlayers() {
        std::size_t n = 0;
        for (const auto &[id, actor] : CharacterManager::Inst()->GetAllActors())
            if (actor && dynamic_cast<PCActor *>(actor.Get()) && !actor->IsMyActor()) ++n;
        return n;
    }
    /// The different colours in the middle of the last frame, where the zone's camera
    /// picture lies under the panels.
    static std::size_t ColoursInTheMiddle() {
        const eng::Image &shot = eng::Graphics::lastFrame();
        std::set<std::uint32_t> colours;
        for (int y = shot.height / 4; y < shot.height * 3 / 4; y += 2)
            for (int x = shot.width / 4; x < shot.width * 3 / 4; x += 2) {
                const std::uint8_t *p = &shot.rgba[(std::size_t(y) * shot.width + x) * 4];
                colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
            }
        return colours.size();
    }
    /// The login, the role screen and the world entry, up to the meadow standing with the
    /// server's two walkers in it.
    void EnterTheMeadow(net_test::LocalGameServer &game) {
        ASSERT_GT(game.port(), 0);
        ASSERT_TRUE(FramesUntil([] { return UIManager::Inst().IsShowPanel("Panel_Login"); }, 60));
        // The local game server of this test, with its own key.
        Script("function CShapeInterface.GetPublicKey() return '" + game.PublicKey() + "' end");
        game.ListAsOnlyServer();
        ServerManager::Instance()->Init();
        ServerManager::Instance()->ChangeServer(1, "127.0.0.1", std::to_string(game.port()));
        ASSERT_TRUE(FramesUntil([] { return NET::IsConnectedToBarrack(); }, 20));
        // The player types an account name and presses the start button.
        for (int i = 0; i < 5; ++i) eng::FrameLoop::RunFrame();
        Click(At(90, -70));
        eng::Input::InjectText("Ada");
        for (int i = 0; i < 3; ++i) eng::FrameLoop::RunFrame();
        Click(At(0, -260));
        ASSERT_TRUE(
            FramesUntil([] { return bool(UIManager::Inst().IsShowPanel("Panel_SelectCharacter")); }, 60));
        Script("LoginLogic.CreateRole('Ada', 1)");
        for (int i = 0; i < 30; ++i) eng::FrameLoop::RunFrame();
        Keep("5-role");
        // What the role screen's enter button runs: "REQ_CONNECT_TO_ZONE" with the role.
        auto connect = std::make_shared<int>(0);
        CustomEventSystem::EventManager::AddListener("REQ_CONNECT_TO_ZONE",
                                                     [connect](const eng::Value &) { ++*connect; });
        Script("LoginLogic.EnterWorld(LoginLogic.roles[1])");
        EXPECT_EQ(*connect, 1);
        ASSERT_TRUE(FramesUntil([] { return UIManager::Inst().IsShowPanel("Panel_Loading"); }, 60));
        Keep("6-loading");
        auto frameworks = eng::Object::FindComponent<FrameworkManager>();
        ASSERT_TRUE(FramesUntil(
            [&] {
                return frameworks->IsZoneFramework() &&
                       frameworks->sceneState == FrameworkManager::SceneState::Process && OtherPlayers() == 2;
            },
            120));
    }
};

TEST_F(EnterZoneTest, TheRoleScreensRoleEntersTheMeadowAndStandsAmongTheWalkers) {
    net_test::LocalGameServer game(false);
    EnterTheMeadow(game);
    if (HasFatalFailure()) return;
    for (int i = 0; i < 60; ++i) eng::FrameLoop::RunFrame();
    if (Keep("7-zone")) {
        // The zone camera's picture: the ground before the sky, not one colour.
        EXPECT_GT(ColoursInTheMiddle(), 1u);
    }
    // As the client does when it quits.
    NET::Terminate();
}

/// The screen point, in the window's pixels with y upwards, that shows a point of the zone.
eng::Vec2 OnScreen(eng::Vec3 world) {
    const eng::Vec3 p = CameraController::Current()->mainUICameraRef->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// A tap on free ground leaves the player standing; a tap on the elder sends the player
// walking to him until the elder's reach (the sample's scripts answer the tap).
TEST_F(EnterZoneTest, ATapOnTheElderWalksThePlayerToHimAndATapOnFreeGroundDoesNothing) {
    constexpr std::int32_t kElder = 1;
    constexpr float kElderReach = 2;  // the elder's radius in the NPC table, map units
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
    Keep("8-at-the-elder");
    NET::Terminate();
}

}  // namespace
}  // namespace journeys
