#pragma once
// The journeys that play in the meadow: the login, the role screen and the world entry
// against a local game server of the test, up to the meadow standing with the server's
// walkers in it, and what the tests read off its pictures.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "core/events/event_manager.h"
#include "engine/lua/lua_state.h"
#include "journeys/journey_fixture.h"
#include "net/local_game_server.h"
#include "online/net.h"
#include "online/server_manager.h"
#include "script/lua_manager.h"
#include "shell/frameworks/framework_manager.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"

namespace journeys {

class MeadowTest : public JourneyTest {
protected:
    static void Script(const std::string &code) {
        LuaFramework::LuaManager::GetMainState()->DoString(code, "=journey");
    }
    /// A script expression's truth.
    static bool Holds(const std::string &expression) {
        Script("journeyHolds = (" + expression + ") and true or false");
        return LuaFramework::LuaManager::GetMainState()->GetGlobal("journeyHolds").AsBool();
    }
    static std::size_t OtherPlayers() {
        std::size_t n = 0;
        for (const auto &[id, actor] : CharacterManager::Inst()->GetAllActors())
            if (actor && dynamic_cast<PCActor *>(actor.Get()) && !actor->IsMyActor()) ++n;
        return n;
    }
    /// The colour of a pixel of the last frame, in the window's pixels with y upwards.
    static std::uint32_t Pixel(int x, int y) {
        const eng::Image &shot = eng::Graphics::lastFrame();
        const std::uint8_t *p = &shot.rgba[(std::size_t(y) * shot.width + x) * 4];
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    /// The different colours in the middle of the last frame, where the zone's camera
    /// picture lies under the panels.
    static std::size_t ColoursInTheMiddle() {
        const eng::Image &shot = eng::Graphics::lastFrame();
        std::set<std::uint32_t> colours;
        for (int y = shot.height / 4; y < shot.height * 3 / 4; y += 2)
            for (int x = shot.width / 4; x < shot.width * 3 / 4; x += 2) colours.insert(Pixel(x, y));
        return colours.size();
    }
    /// The screen point, in the window's pixels with y upwards, that shows a point of the zone.
    static eng::Vec2 OnScreen(eng::Vec3 world) {
        const eng::Vec3 p = CameraController::Current()->mainUICameraRef->WorldToScreenPoint(world);
        return {p.x, p.y};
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
        // The new role comes with the server's reply, however few wall seconds frames take.
        ASSERT_TRUE(FramesUntil([] { return Holds("LoginLogic.roles[1] ~= nil"); }, 30)) << "the new role";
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

}  // namespace journeys
