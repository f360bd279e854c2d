// The player's journey from an empty data folder, against the sample's own server: the
// splash, the launch panel with its download bar, the login screen with its music, the
// server, the login through the platform's stand-in, the connection key and the login
// queue, and on the role screen a new role that is then listed. Every screen is drawn and
// kept (JOURNEY_PICTURES names a folder to keep the pictures in), and any error line fails
// the journey. Without bundles the same road has no download.
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/settings/setting_config.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/io/preferences.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "journeys/journey_fixture.h"
#include "net/clock/time_cs_manager.h"
#include "online/net.h"
#include "presentation/sound/sound_manager.h"
#include "resources/update/game_entry_state.h"
#include "shell/sample_start_fixture.h"
#include "ui/ipanel.h"
#include "ui/ui_manager.h"

namespace journeys {
namespace {

namespace fs = std::filesystem;
using GameEntry::GameEntryState;

/// Every log line written while it lives, at any level.
class AllLines {
public:
    AllLines() {
        sink_ = eng::AddLogSink([this](eng::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~AllLines() { eng::RemoveLogSink(sink_); }
    AllLines(const AllLines &) = delete;
    AllLines &operator=(const AllLines &) = delete;
    bool AnyContains(const std::string &text) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string &line) { return line.find(text) != std::string::npos; });
    }
    /// The last lines, to say where a journey stopped.
    std::string Last(std::size_t count = 12) const {
        std::string text;
        for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
            text += "\n  " + lines[i];
        return text;
    }
    std::vector<std::string> lines;

private:
    int sink_ = 0;
};

class LaunchToRoleTest : public JourneyTest {
protected:
    bool WithGameServer() const override { return true; }
    // One place ahead: the queue is asked twice before the user logs in.
    int QueuePlaces() const override { return 2; }

    /// Keeps the last frame's picture, "loose-" first without bundles; false when nothing
    /// was drawn.
    bool Keep(const std::string &name) const {
        return JourneyTest::Keep((WithoutBundles() ? "loose-" : "") + name);
    }
    /// The client frames the game server recorded, one JSON object a line.
    std::string RecordedFrames() const {
        std::ifstream in(root_ / "frames.jsonl");
        std::string text, line;
        while (std::getline(in, line)) text += "\n  " + line.substr(0, 160);
        return text;
    }
    bool Reached(GameEntryState state) const {
        return std::find(states_->begin(), states_->end(), int(state)) != states_->end();
    }
    static bool MusicPlays() {
        auto sound = SoundManager::Inst();
        return sound && sound->bgmUnitySource && sound->bgmUnitySource->Source()->isPlaying();
    }

    /// From the first frame to the role listed on the role screen; `download` says whether
    /// the launch panel downloads the resources first.
    void PlayToTheListedRole(bool download) {
        shelltest::ErrorLines errors;
        AllLines log;
        ASSERT_FALSE(fs::exists(root_ / "data/Res"));
        eng::FrameLoop::RunFrame();
        ASSERT_TRUE(
            FramesUntil([] { return bool(eng::Object::Find("UI Root/Panel_SplashScreen(Clone)")); }, 10));
        Keep("1-splash");

        if (download) {
            ASSERT_TRUE(FramesUntil([this] { return Reached(GameEntryState::GAME_START_STEP_2); }, 30))
                << log.Last();
            eng::FrameLoop::RunFrame();
            EXPECT_TRUE(eng::Object::Find("UI Root/Panel_LaunchUI(Clone)/Progress")->activeSelf());
            Keep("2-download");
        }

        ASSERT_TRUE(FramesUntil([] { return Shown("Panel_Login"); }, 60)) << log.Last();
        Frames(5);
        Keep("3-login");
        EXPECT_TRUE(InLogin());
        EXPECT_EQ(fs::exists(root_ / "data/Res/Res.xml"), download);
        EXPECT_FALSE(Reached(GameEntryState::GAME_START_STEP_2) && !download);
        EXPECT_TRUE(MusicPlays()) << bool(SoundManager::Inst()) << " " << SettingConfig::BGMOn() << " "
                                  << (SoundManager::Inst() && SoundManager::Inst()->bgmUnitySource &&
                                      SoundManager::Inst()->bgmUnitySource->Source()->clip());

        // The one server of the list stays picked when the player taps through the list.
        const std::string serverName = "Panel_Login/Button_Server/Text_ServerName";
        EXPECT_EQ(LabelText(serverName), "本地服务器");
        Click(At(90, 40));
        EXPECT_EQ(LabelText(serverName), "本地服务器");

        // The login server is there and tells the time.
        ASSERT_TRUE(FramesUntil([] { return TimeCSManager::Inst()->serverTime != 0; }, 10)) << log.Last();
        EXPECT_TRUE(NET::IsConnectedToBarrack());

        // Without an account the start button says so and logs nobody in.
        Click(At(0, -260));
        Frames(3);
        EXPECT_TRUE(Shown("Panel_FloatingTips"));
        EXPECT_EQ(LabelText("Panel_FloatingTips/Image_Bg/Text_Tip"), "请输入账号");
        Keep("4-no-account");
        EXPECT_FALSE(FramesUntil([] { return !Shown("Panel_Login"); }, 1));
        EXPECT_EQ(RecordedFrames().find("\"id\": 11001"), std::string::npos) << "an account login went out";
        EXPECT_TRUE(FramesUntil([] { return !Shown("Panel_FloatingTips"); }, 5)) << "the tip goes by itself";

        // The account, the start button: the platform's stand-in logs in, the account logs
        // in, the gate gives the connection its key and the queue lets the player in.
        Type(At(90, -70), "Ada");
        Keep("4-account");
        Click(At(0, -260));
        ASSERT_TRUE(FramesUntil(
            [] { return LabelText("Panel_Login/Text_Queue").find("1") != std::string::npos; }, 30))
            << log.Last() << RecordedFrames();
        EXPECT_EQ(LabelText("Panel_Login/Text_Queue"), "排队中，前方还有 1 人");
        Keep("5-queue");
        EXPECT_EQ(PLAYER::accountName, "Ada");
        EXPECT_FALSE(PLAYER::BlowFish.empty());

        // The entering screen covers the change of scene; the role scene's start closes it.
        ASSERT_TRUE(FramesUntil([] { return Shown("Panel_EnterZone"); }, 30)) << log.Last();
        EXPECT_EQ(LabelText("Panel_EnterZone/Text_Tip"), "正在进入……");
        Keep("6-entering");

        // No role yet: the role screen opens on the form.
        ASSERT_TRUE(FramesUntil([] { return Shown("Panel_SelectCharacter"); }, 30)) << log.Last();
        Frames(5);
        const std::string screen = "Panel_SelectCharacter/";
        EXPECT_FALSE(Shown("Panel_EnterZone"));
        EXPECT_TRUE(InPanel(screen + "Group_Create")->activeSelf());
        EXPECT_FALSE(InPanel(screen + "Group_Roles")->activeSelf());
        Keep("7-create");

        // Without a name the create button says so and creates nothing.
        Click(At(0, -300));
        Frames(3);
        EXPECT_EQ(LabelText("Panel_FloatingTips/Image_Bg/Text_Tip"), "请输入角色名");
        Keep("7-no-name");
        EXPECT_FALSE(FramesUntil([&] { return InPanel(screen + "Group_Roles")->activeSelf(); }, 1));

        Type(At(0, 60), "Ada");
        Click(At(155, -60));
        Click(At(0, -300));
        ASSERT_TRUE(FramesUntil([&] { return InPanel(screen + "Group_Roles")->activeSelf(); }, 30))
            << log.Last();
        Frames(5);
        Keep("8-role");
        EXPECT_EQ(LabelText(screen + "Group_Roles/Button_Role/Text_RoleName"), "Ada");
        EXPECT_EQ(LabelText(screen + "Group_Roles/Button_Role/Text_RoleLevel"), "等级 1");
        // The listed role stands in the scene as the local player: the server's first guid.
        const std::int64_t firstGuid = (std::int64_t(1) << 53) + 1;
        EXPECT_EQ(PLAYER::uid, firstGuid);
        ASSERT_TRUE(PLAYER::currentActorInfo);
        EXPECT_EQ(PLAYER::currentActorInfo->sex, 2);
        // Its character is built by the registry that the role screen runs, from the player
        // template of the role scene, and is the local player's own.
        eng::Handle<Actor> role = CharacterManager::Inst()->GetActorById(1);
        ASSERT_TRUE(role);
        EXPECT_TRUE(FramesUntil([&] { return role && role->IsCreatedModel(); }, 30)) << log.Last();
        Keep("9-role-character");
        if (drawn_) {
            // The figure stands left of the screen's column, seen through the role scene's
            // camera: its pixels stand out from the backdrop there.
            const eng::Image &frame = eng::Graphics::lastFrame();
            const eng::Color backdrop = frame.GetPixel(4, 4);
            int figure = 0;
            for (int y = 0; y < frame.height; y += 4)
                for (int x = 0; x < frame.width / 4; x += 4) {
                    const eng::Color c = frame.GetPixel(x, y);
                    if (std::fabs(c.r - backdrop.r) + std::fabs(c.g - backdrop.g) +
                            std::fabs(c.b - backdrop.b) >
                        0.3f)
                        ++figure;
                }
            EXPECT_GT(figure, 200) << "no figure in the left quarter of the role screen";
        }
        EXPECT_TRUE(role->IsMyActor());
        ASSERT_TRUE(role->mObject);
        // The female role stands in her own figure: the female knight's.
        EXPECT_EQ(role->mObject->name, "Player_F_01(Clone)");

        // The road ends where the role enters the world.
        auto entered = std::make_shared<std::string>();
        CustomEventSystem::EventManager::AddListener(
            "REQ_CONNECT_TO_ZONE", [entered](const eng::Value &guid) { *entered = guid.AsText(); });
        Click(At(0, -300));
        EXPECT_EQ(*entered, std::to_string(firstGuid));

        EXPECT_FALSE(PLAYER::loginToken.empty());
        EXPECT_FALSE(log.AnyContains(PLAYER::loginToken));
        EXPECT_FALSE(log.AnyContains(PLAYER::BlowFish));
        EXPECT_EQ(errors.lines, std::vector<std::string>{});
    }
};

TEST_F(LaunchToRoleTest, FromAnEmptyDataFolderThePlayerDownloadsLogsInAndCreatesARole) {
    PlayToTheListedRole(true);
}

class LaunchToRoleWithoutBundlesTest : public LaunchToRoleTest {
protected:
    bool WithoutBundles() const override { return true; }
};

TEST_F(LaunchToRoleWithoutBundlesTest, WithoutBundlesTheSameRoadHasNoDownload) { PlayToTheListedRole(false); }

}  // namespace
}  // namespace journeys
