// A logged-in role enters the zone: from the role screen's "REQ_CONNECT_TO_ZONE" through
// the enter-world and scene replies, the loading with its phases and the loading panel's
// end, to the zone framework with the local player and the walkers of the local server
// standing in the sample's meadow; then a lost link and the reconnect.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "engine/scene/layers.h"
#include "gameplay/online_fixture.h"
#include "gameplay/records_fixture.h"
#include "gameplay/world_fixture.h"
#include "net/local_game_server.h"
#include "online/net_game_req.h"
#include "online/shell_port.h"
#include "resources/loader/res_manager.h"
#include "shell/frameworks/framework_manager.h"
#include "shell/idle_ports.h"
#include "shell/loading/loading_manager.h"
#include "shell/loading/preload_manager.h"
#include "shell/ports.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"

using namespace online_test;
using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;
using net_test::EventCounter;
using net_test::LocalGameServer;

namespace {

/// The role screen's part of the login: the time, the user login that lists the role or
/// creates one.
constexpr const char *kRoleScreenLua = R"(
local Net = LuaFramework.LuaNetUtil
for _, stem in ipairs({ 'LoginResponse', 'LoginRequest', 'ShareModel', 'SystemMsg' }) do
    assert(luapb.load(Net.LoadLuaPBFile(stem)))
end
Screen = {}
function CShapeInterface.ReBindProtocol()
    Net.AddResponser(1004, Screen.OnServerTime, Screen)
    Net.AddResponser(11008, Screen.OnUserLogin, Screen)
    Net.AddResponser(11010, Screen.OnCreateRole, Screen)
end
function Screen.OnServerTime(self, code, bytes) times = (times or 0) + 1 end
function Screen.OnUserLogin(self, code, bytes)
    local reply = pb.decode('Message.ResUserLogin', bytes)
    if reply.RoleBase then
        role = luapb.conv.tostring(reply.RoleBase.RoleGuid)
        return
    end
    Net.Send(11009, pb.encode('Message.ReqCreateRole', { UserId = reply.UserId, RoleName = 'Ada', Sex = 1,
        ModelId = { BodyId = 1, HairId = 1 } }))
end
function Screen.OnCreateRole(self, code, bytes) created = true end
)";

/// The network step as the framework manager runs it.
struct LiveNet : ShellPorts::IdleNet {
    void Process(float deltaTime) override { NET::Process(deltaTime); }
};

/// The scene loading and the game manager as the world-entry handlers reach them.
struct LiveLoading : OnlinePorts::ShellPort {
    void StartLoading(const Message::ResEnterScene &reply) override {
        LoadingManager::Inst()->StartLoading(reply);
    }
    void SetLoadingAfterLoginState() override { LoadingManager::Inst()->SetLoadingAfterLoginState(); }
    bool IsLoadingAfterLogin() override { return LoadingManager::Inst()->IsLoadingAfterLogin(); }
    void StartPingServer() override {}
    void LoginErrorBackToLogin() override { ++backToLogin; }
    void AddPreloadActorEffect(eng::Handle<Actor>) override {}
    int backToLogin = 0;
};

class ZoneEntry : public OnlineTest {
protected:
    std::shared_ptr<LiveLoading> loading = std::make_shared<LiveLoading>();
    std::filesystem::path content = support::SourceDir() / "sample/content";
    eng::Handle<FrameworkManager> frameworks;
    /// The loading panel's part: opened with the scene id, it reports the end a frame
    /// after ResPreloaded.
    std::vector<std::int64_t> panelOpens;
    bool panelDue = false;
    int panelEnds = 0;
    EventManager::EventListenerDelegate panel{[this](const eng::Value &phase) {
        if (!panelOpens.empty() && phase.AsInt() == int(LoadingPhase::ResPreloaded)) panelDue = true;
    }};
    EventManager::EventListenerDelegate opens{[this](const eng::Value &param) {
        const UIParams *request = param.Unbox<UIParams>();
        if (request && request->name == "Panel_Loading") panelOpens.push_back(request->param.AsInt());
    }};

    void SetUp() override {
        OnlineTest::SetUp();
        CFG::assetBundleMode = false;
        eng::Layers::Define(worldtest::kTokLayer, "Tok");
        auto &tables = DataProperty::DataListManager::Inst();
        for (const char *table : {"SceneConfig", "DungeonConfig", "MapConfig"})
            ASSERT_TRUE(tables.ParseCSV((content / "tables" / (std::string(table) + ".csv")).string(), ""));
        for (const char *table : recordstest::kTables)
            ASSERT_TRUE(tables.ParseCSV((content / "tables" / (std::string(table) + ".csv")).string(), ""));
        for (const std::string &scene : {worldtest::kMeadow, std::string("Zone_Brook")}) {
            auto cells =
                worldtest::TextMapCells(eng::ReadTextFile(content / "maps" / (scene + ".txt")).value_or(""));
            eng::WriteFileAtomically(package / "resources/Grid" / (scene + ".bytes"),
                                     worldtest::GridFile(cells, std::int32_t(cells.size())));
        }
        support::CopyCharacterShell(package);
        eng::SceneManager::InstallSource(std::make_shared<eng::JsonSceneSource>(content / "scenes"));
        ShellPorts::Install({nullptr, std::make_shared<LiveNet>(), nullptr});
        OnlinePorts::InstalledShell() = loading;
        EventManager::AddListener(EventConst::UPDATE_LOADING_PHASE, panel);
        EventManager::AddListener(EventConst::OPEN_UI, opens);
        ResManager::isFirstLaunch = true;
        // As the game manager keeps its object, the managers outlive every scene load.
        eng::Object::KeepAcrossLoads(eng::Object::Find("GameManager"));
        frameworks = FrameworkManager::Inst();
        ASSERT_TRUE(frameworks);
        ASSERT_TRUE(LoadingManager::Inst());
    }
    void TearDown() override {
        EventManager::RemoveListener(EventConst::UPDATE_LOADING_PHASE, panel);
        EventManager::RemoveListener(EventConst::OPEN_UI, opens);
        OnlinePorts::InstalledShell().reset();
        ShellPorts::Install({});
        eng::SceneManager::InstallSource(nullptr);
        PLAYER::CurrentActorInfo(nullptr);
        OnlineTest::TearDown();
    }

    /// One frame of the client: the framework manager runs the network when it may.
    void Frame() {
        eng::FrameLoop::RunFrame();
        if (!panelDue) return;
        panelDue = false;
        ++panelEnds;
        EventManager::Dispatch(EventConst::PANEL_LOADING_FINISHED);
    }
    bool FramesUntil(const std::function<bool()> &done) {
        return StepUntil(
            done, [this] { Frame(); }, 20);
    }
    static std::vector<std::uint32_t> Ids(const std::vector<std::string> &frames) {
        std::vector<std::uint32_t> ids;
        for (const auto &frame : frames)
            if (frame.find("\"id\": ") != std::string::npos)
                ids.push_back(std::uint32_t(std::stoul(frame.substr(frame.find("\"id\": ") + 6))));
        return ids;
    }
    static std::vector<std::int32_t> OtherPlayers() {
        std::vector<std::int32_t> ids;
        for (const auto &[id, actor] : CharacterManager::Inst()->GetAllActors())
            if (actor && dynamic_cast<PCActor *>(actor.Get()) && !actor->IsMyActor()) ids.push_back(id);
        return ids;
    }
};

TEST_F(ZoneEntry, ALoggedInRoleEntersTheZoneAndStandsInItAfterALostLinkToo) {
    LocalGameServer server(false);
    ASSERT_GT(server.port(), 0);
    Lua().DoString(kRoleScreenLua, "=screen");
    Lua().DoString("publicKey = '" + server.PublicKey() + "'", "=key");
    server.ListAsOnlyServer();
    // Frames run far ahead of the server's wall clock: no heartbeat falls due meanwhile.
    LoadConfig({{"BlowFishEncrypt", "true"}, {"SendCacheMax", "20"}, {"HeartBeatTime", "100000"}});

    // The role screen is up and the network runs under the framework manager.
    frameworks->ChangeScene("SelectCharacter");
    ASSERT_TRUE(FramesUntil([&] { return frameworks->sceneState == FrameworkManager::SceneState::Process; }));
    NET::Init();
    ServerManager::Instance()->Init();
    ServerManager::Instance()->ChangeServer(1, "127.0.0.1", std::to_string(server.port()));
    ASSERT_TRUE(FramesUntil([] { return NET::IsConnectedToBarrack() && Global("times") != "nil"; }));
    PLAYER::accountName = "ada";
    EventManager::Dispatch("REQ_LOGIN");
    ASSERT_TRUE(FramesUntil([] { return Global("created") != "nil"; }));
    ServerManager::Instance()->UserLogin();
    ASSERT_TRUE(FramesUntil([] { return Global("role") != "nil"; }));

    auto phases = std::make_shared<std::vector<int>>();
    EventManager::EventListenerDelegate phaseLog{
        [phases](const eng::Value &v) { phases->push_back(int(v.AsInt())); }};
    EventManager::AddListener(EventConst::UPDATE_LOADING_PHASE, phaseLog);
    EventManager::Dispatch("REQ_CONNECT_TO_ZONE", eng::Value(Global("role")));
    ASSERT_TRUE(FramesUntil([&] { return frameworks->IsZoneFramework() && OtherPlayers().size() == 2; }))
        << "the zone is loaded and the meadow's two walkers are in view";
    EventManager::RemoveListener(EventConst::UPDATE_LOADING_PHASE, phaseLog);

    EXPECT_EQ(*phases, (std::vector<int>{0, 3, 2, 4})) << "None, SceneLoaded, AssetUnloaded, ResPreloaded";
    EXPECT_EQ(panelOpens, std::vector<std::int64_t>{1001}) << "the loading panel shows the scene id";
    EXPECT_EQ(panelEnds, 1);
    EXPECT_FALSE(LoadingManager::Inst()->isLoading) << "the panel's end stops the preloading";
    EXPECT_FALSE(LoadingManager::Inst()->isLoadingAfterLogin);
    EXPECT_FALSE(LoadingManager::Inst()->isFirstLoading);
    EXPECT_EQ(PreloadManager::Inst().effPreloadMode, PreloadMode::NONE);
    EXPECT_EQ(frameworks->sceneState, FrameworkManager::SceneState::Process);
    EXPECT_EQ(MapManager::Inst()->sceneId, 1001);
    EXPECT_TRUE(eng::SceneManager::GetSceneByName(worldtest::kMeadow));
    EXPECT_EQ(std::to_string(PLAYER::uid), Global("role"));

    // The local player stands on a walkable cell of the meadow under its server id.
    auto own = PLAYER::CurrentActorInfo();
    ASSERT_TRUE(own);
    eng::Handle<Actor> ownCharacter = CharacterManager::Inst()->GetActorById(own->id);
    ASSERT_TRUE(ownCharacter && dynamic_cast<PCActor *>(ownCharacter.Get()) && ownCharacter->IsMyActor())
        << "the local character is registered under the id of the scene reply";
    EXPECT_NE(own->id, PlayerInfo::kLoginId);
    EXPECT_TRUE(MapManager::Inst()->IsWalkableAt(int(own->cPos.x), int(own->cPos.y), false));
    auto registry = CharacterManager::Inst();
    EXPECT_TRUE(registry->isWork);
    EXPECT_EQ(registry->GetAllActors().size(), 3u);

    // The push registration at ResPreloaded, then the time once the panel finished.
    auto ids = Ids(server.Frames());
    auto entered = std::find(ids.begin(), ids.end(), 11011u);
    ASSERT_NE(entered, ids.end());
    EXPECT_EQ(std::vector<std::uint32_t>(entered, ids.end()),
              (std::vector<std::uint32_t>{11011, 11031, 1003}));
    EXPECT_EQ(loading->backToLogin, 0);

    // A lost link: the reconnect takes the role back and the next broadcast names the
    // same walkers, who keep their characters.
    auto walkers = OtherPlayers();
    EventCounter back("RECONNECT_SUCCESS");
    NET::Reconnect();
    ASSERT_TRUE(FramesUntil([&] { return back.count() == 1; }));
    ASSERT_TRUE(FramesUntil([&] { return !registry->isReconnectRefresh; })) << "the view after the reconnect";
    EXPECT_EQ(OtherPlayers(), walkers);
    EXPECT_EQ(CharacterManager::Inst()->GetActorById(own->id), ownCharacter);
    EXPECT_TRUE(frameworks->IsZoneFramework());

    // Through the meadow's gate into the valley: a second loading, without a second push
    // registration, where the valley's one walker is in view and the meadow's are gone.
    NET::GAME_REQ::ReqEnterPortalScene(3);
    ASSERT_TRUE(FramesUntil([&] { return MapManager::Inst()->sceneId == 1002 && panelEnds == 2; }));
    ASSERT_TRUE(FramesUntil([&] { return frameworks->IsZoneFramework() && OtherPlayers().size() == 1; }));
    EXPECT_TRUE(eng::SceneManager::GetSceneByName("Zone_Brook"));
    EXPECT_NE(OtherPlayers(), walkers);
    EXPECT_EQ(panelOpens, (std::vector<std::int64_t>{1001, 1002}));
    ids = Ids(server.Frames());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 11031u), 1)
        << "the push registration follows the login only";
    EXPECT_TRUE(registry->GetActorById(PLAYER::CurrentActorInfo()->id));
}

}  // namespace
