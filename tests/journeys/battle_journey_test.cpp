// The player's battle, against the local game server of this test: from the meadow the
// zone's battle button starts the fight against the slimes; at each of the hero's turns the
// player clicks a skill and then a target on the battle panel; the result shows, its button
// leads back to the meadow, and the zone's replay button plays the battle's video to its
// result and back. No error line may be written on the way. The battle and result screens
// are kept as pictures (JOURNEY_PICTURES names a folder for them).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/fsm_manager.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/video/battle_play_back_manager.h"
#include "core/events/event_manager.h"
#include "core/settings/constants.h"
#include "core/tables/data_list_manager.h"
#include "core/tables/table_clock.h"
#include "engine/lua/lua_state.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/space/collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "journeys/journey_fixture.h"
#include "online/net.h"
#include "online/server_manager.h"
#include "script/lua_manager.h"
#include "shell/frameworks/framework_manager.h"
#include "support/test_env.h"
#include "ui/ipanel.h"
#include "ui/ugui_root.h"
#include "ui/ui_manager.h"
#include "world/cameras/battle_camera_controller.h"

namespace journeys {
namespace {

class BattleJourneyTest : public JourneyTest {
protected:
    /// The whirls the hero cast while the battle was played by clicks.
    int whirls = 0;
    /// The first frame, and where, that a battle character stood off the screen or under a
    /// control; empty while none has.
    std::string unframed;
    /// Looks at this frame's framing, keeping its picture and text the first time it fails.
    void WatchFraming(const std::string &where) {
        // Under the loading screen the battle is not seen yet, and until its first round
        // shows the camera is still on its way from the start offset.
        if (!unframed.empty() || Shown("Panel_Loading") || LabelText("Panel_Battle/Text_Round").empty())
            return;
        const std::string found = Unframed();
        if (found.empty()) return;
        const auto camera = eng::Camera::main()->transform();
        const eng::Vec3 at = camera->position(), turned = camera->eulerAngles();
        unframed = where + ", camera at " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                   std::to_string(at.z) + " turned " + std::to_string(turned.x) + " " +
                   std::to_string(turned.y) + found;
        Keep("unframed");
    }
    static void Script(const std::string &code) {
        LuaFramework::LuaManager::GetMainState()->DoString(code, "=journey");
    }
    /// The text of a script expression.
    static std::string Eval(const std::string &expression) {
        Script("journeyProbe = tostring(" + expression + ")");
        return LuaFramework::LuaManager::GetMainState()->GetGlobal("journeyProbe").ToString();
    }
    static bool Shown(const std::string &panel) { return UIManager::Inst().IsShowPanel(panel); }
    /// Each battle character: id, state and hit points, to say where a battle stopped.
    static std::string Characters() {
        std::string text;
        for (const auto &[id, actor] : CharacterManager::Inst()->GetAllActors()) {
            if (!actor) continue;
            const auto &fsm = actor->fsmManager;
            text += "\n  " + std::to_string(id) + " state " +
                    (fsm && fsm->curFsmState ? std::to_string(int(fsm->curFsmState->fsmStateType)) : "-") +
                    " next " + (fsm ? std::to_string(int(fsm->nextStateType)) : "-") + " hp " +
                    (actor->mInfo ? std::to_string(actor->mInfo->hp) : "-");
        }
        return text;
    }
    /// The texts of the floating numbers and buff names drawn now; a label without a font
    /// draws nothing and is left out.
    static std::vector<std::string> DrawnTips() {
        std::vector<std::string> tips;
        auto root = UGUIRoot::Inst();
        if (!root || !root->DamageTipsNode) return tips;
        auto node = root->DamageTipsNode->transform();
        for (int i = 0; i < node->childCount(); ++i) {
            auto tip = node->GetChild(i)->object();
            if (!tip->activeInHierarchy()) continue;
            for (const auto &label : tip->GetComponentsInChildren<eng::Text>())
                if (label->font() && !label->text().empty()) tips.push_back(label->text());
        }
        return tips;
    }
    /// Where the frameworks stand.
    static std::string Frameworks() {
        auto frameworks = eng::Object::FindComponent<FrameworkManager>();
        if (!frameworks) return "no frameworks";
        return "\n  zone " + std::to_string(frameworks->IsZoneFramework()) + " battle " +
               std::to_string(frameworks->IsBattleFramework()) + " video " +
               std::to_string(frameworks->IsBattleVideoFramework()) + " state " +
               std::to_string(int(frameworks->sceneState)) + " isVideo " +
               std::to_string(Battle::BattleManager::Inst()->IsVideo()) + " loading " +
               std::to_string(Shown("Panel_Loading")) + " panel " + std::to_string(Shown("Panel_Battle"));
    }
    /// The last lines written, to say where the journey stopped.
    std::string Last(std::size_t count = 20) const {
        const auto &lines = log_.lines();
        std::string text;
        for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
            text += "\n  " + lines[i];
        return text;
    }
    support::LogCapture log_;
    static bool Standing(bool battle) {
        auto frameworks = eng::Object::FindComponent<FrameworkManager>();
        return frameworks && (battle ? frameworks->IsBattleFramework() : frameworks->IsZoneFramework()) &&
               frameworks->sceneState == FrameworkManager::SceneState::Process;
    }
    /// Whether the child of the panel at "Panel/child/path" is shown.
    static bool Active(const std::string &path) {
        const auto slash = path.find('/');
        eng::Handle<IPanel> panel = UIManager::Inst().GetPanel(path.substr(0, slash));
        if (!panel) return false;
        auto object = panel->object()->FindChild(path.substr(slash + 1));
        return object && object->activeInHierarchy();
    }

    bool WithGameServer() const override { return true; }
    static void Type(eng::Vec2 field, const std::string &text) {
        Click(field);
        eng::Input::InjectText(text);
        Frames(3);
    }
    /// The client frames the game server recorded, one JSON object a line.
    std::string RecordedFrames() const {
        std::ifstream in(root_ / "frames.jsonl");
        std::string text, line;
        while (std::getline(in, line)) text += "\n  " + line.substr(0, 160);
        return text;
    }

    /// From the login screen into the meadow with a new role, by the screens' buttons.
    void EnterTheMeadow() {
        ASSERT_TRUE(FramesUntil([] { return Shown("Panel_Login"); }, 60)) << Last();
        ASSERT_TRUE(FramesUntil([] { return NET::IsConnectedToBarrack(); }, 20)) << Last();
        Frames(5);
        Type(At(90, -70), "Ada");
        Click(At(0, -260));
        ASSERT_TRUE(FramesUntil([] { return Shown("Panel_SelectCharacter"); }, 60)) << Last();
        Frames(5);
        Type(At(0, 60), "Ada");
        Click(At(0, -300));
        ASSERT_TRUE(FramesUntil([] { return Active("Panel_SelectCharacter/Group_Roles"); }, 30)) << Last();
        Frames(5);
        Click(At(0, -300));
        ASSERT_TRUE(FramesUntil([] { return Standing(false) && Shown("Panel_BattleEntry"); }, 120)) << Last();
        ASSERT_TRUE(SkipIntroMovie()) << Last();
        Frames(30);
    }

    /// The battle characters whose model lies outside the battle camera's view.
    static std::string OutOfView() {
        std::string text;
        auto camera = eng::Camera::main();
        for (const auto &[id, actor] : CharacterManager::Inst()->GetAllActors()) {
            if (!actor || !actor->mObject) continue;
            const eng::Vec3 at = camera
                                     ? camera->WorldToViewportPoint(actor->mObject->transform()->position())
                                     : eng::Vec3{-1, -1, -1};
            if (at.x < 0 || at.x > 1 || at.y < 0 || at.y > 1 || at.z <= 0)
                text +=
                    "\n  " + std::to_string(id) + " at " + std::to_string(at.x) + ", " + std::to_string(at.y);
        }
        return text;
    }
    /// The screen box, in pixels from the bottom left, of a shown part of the battle panel;
    /// nullopt when it is hidden.
    static std::optional<eng::Rect> ControlBox(const std::string &path) {
        eng::Handle<eng::Object> object = InPanel("Panel_Battle/" + path);
        if (!object || !object->activeInHierarchy()) return std::nullopt;
        auto rect = object->GetComponent<eng::RectTransform>();
        auto image = object->GetComponent<eng::Graphic>();
        eng::Canvas *canvas = image ? image->canvas() : nullptr;
        if (!rect || !canvas) return std::nullopt;
        auto screen = canvas->rootCanvas()->object()->GetComponent<eng::RectTransform>();
        const eng::Rect area = screen->rect();
        eng::Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
        for (eng::Vec3 corner : rect->GetWorldCorners()) {
            const eng::Vec3 p = screen->transform()->InverseTransformPoint(corner);
            const eng::Vec2 pixel{(p.x - area.xMin()) / area.width * float(eng::Display::width()),
                                  (p.y - area.yMin()) / area.height * float(eng::Display::height())};
            low = {std::min(low.x, pixel.x), std::min(low.y, pixel.y)};
            high = {std::max(high.x, pixel.x), std::max(high.y, pixel.y)};
        }
        return eng::Rect{low.x, low.y, high.x - low.x, high.y - low.y};
    }
    /// The living battle characters that do not stand whole on the screen clear of the
    /// battle panel's shown controls (the top bar, the skill and target buttons, the hero's
    /// line): each one's drawn box as the battle camera projects it. Empty when all do.
    static std::string Unframed() {
        auto camera = eng::Camera::main();
        if (!camera) return "no camera";
        std::vector<std::pair<std::string, eng::Rect>> controls;
        for (const char *path :
             {"Image_Top", "Text_Hero", "Group_Skills/Button_Skill1", "Group_Skills/Button_Skill2",
              "Group_Targets/Button_Target1", "Group_Targets/Button_Target2", "Group_Targets/Button_Target3"})
            if (auto box = ControlBox(path)) controls.emplace_back(path, *box);
        const float width = float(eng::Display::width()), height = float(eng::Display::height());
        std::string text;
        for (const auto &[id, actor] : CharacterManager::Inst()->GetAllActors()) {
            if (!actor || !actor->mObject || !actor->mInfo || actor->mInfo->hp <= 0) continue;
            std::optional<eng::Bounds> drawn;
            for (const auto &renderer : actor->mObject->GetComponentsInChildren<eng::Renderer>(false)) {
                if (!renderer->enabled()) continue;
                if (drawn)
                    drawn->Encapsulate(renderer->bounds());
                else
                    drawn = renderer->bounds();
            }
            if (!drawn) continue;
            eng::Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
            bool behind = false;
            for (int corner = 0; corner < 8; ++corner) {
                const eng::Vec3 e = drawn->extents;
                const eng::Vec3 at = camera->WorldToScreenPoint(
                    drawn->center +
                    eng::Vec3{corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y, corner & 4 ? e.z : -e.z});
                behind = behind || at.z <= 0;
                low = {std::min(low.x, at.x), std::min(low.y, at.y)};
                high = {std::max(high.x, at.x), std::max(high.y, at.y)};
            }
            const std::string box = " [" + std::to_string(int(low.x)) + ", " + std::to_string(int(low.y)) +
                                    " .. " + std::to_string(int(high.x)) + ", " +
                                    std::to_string(int(high.y)) + "] standing at " +
                                    std::to_string(drawn->center.x) + " " + std::to_string(drawn->center.z);
            if (behind || low.x < 0 || low.y < 0 || high.x > width || high.y > height)
                text += "\n  " + std::to_string(id) + box + " leaves the screen";
            for (const auto &[name, control] : controls)
                if (low.x < control.xMax() && high.x > control.xMin() && low.y < control.yMax() &&
                    high.y > control.yMin())
                    text += "\n  " + std::to_string(id) + box + " under " + name;
        }
        return text;
    }
    /// Whether a screen point lies under the battle panel's skill or target buttons, which
    /// take a touch before the field does.
    static bool UnderPanelButtons(eng::Vec2 point) {
        const float scale = float(eng::Display::height()) / 1080;
        const float x = (point.x - float(eng::Display::width()) / 2) / scale;
        const float y = (point.y - float(eng::Display::height()) / 2) / scale;
        const bool targets = x > -620 && x < 620 && y > 250 && y < 350;
        const bool skills = y < -360;
        return targets || skills;
    }
    /// A living slime other than the chosen one, and a point of the screen where a touch's
    /// ray meets its hit box before any other character's; id 0 when there is none.
    static std::pair<std::int32_t, eng::Vec2> OtherSlimeOnScreen(const std::string &chosen) {
        // The touch's ray comes from the battle camera's UI camera reference.
        auto battle = Battle::BattleManager::Inst();
        eng::Handle<eng::Camera> camera = battle && battle->battleCamera
                                              ? battle->battleCamera->mainUICameraRef
                                              : eng::Handle<eng::Camera>();
        if (!camera) return {0, {}};
        const int characters = 1 << CameraLayer::ACTOR_LAYER();
        for (const auto &[id, actor] : CharacterManager::Inst()->GetAllActors()) {
            if (!actor || !actor->mInfo || actor->mInfo->type != ActorType::Monster ||
                std::to_string(id) == chosen || actor->mInfo->hp <= 0)
                continue;
            auto box = actor->object()->GetComponentInChildren<eng::BoxCollider>();
            if (!box) continue;
            const eng::Bounds bounds = box->bounds();
            for (float dy : {0.f, -0.3f, 0.3f, -0.6f, 0.6f})
                for (float dx : {0.f, -0.3f, 0.3f, -0.6f, 0.6f}) {
                    const eng::Vec3 at = camera->WorldToScreenPoint(
                        bounds.center + eng::Vec3{dx * bounds.extents.x, dy * bounds.extents.y, 0});
                    if (at.z <= 0 || UnderPanelButtons({at.x, at.y})) continue;
                    const eng::Ray ray = camera->ScreenPointToRay({at.x, at.y, 0});
                    const auto hits = eng::Physics::RaycastAll(ray, 300, characters);
                    auto parent = hits.empty() ? eng::Handle<eng::Transform>()
                                               : hits[0].collider->transform()->parent();
                    eng::Handle<Actor> first =
                        parent ? parent->object()->GetComponent<Actor>() : eng::Handle<Actor>();
                    if (first && first->GetId() == id) return {id, {at.x, at.y}};
                }
        }
        return {0, {}};
    }
    /// Plays the battle by the panel's buttons until its result shows: at every turn of
    /// the hero, the first skill and the first target, and from the third turn on the
    /// second skill (the whirl). Returns the turns played.
    int PlayTurnsByClicks() {
        const std::string panel = "Panel_Battle/";
        int turns = 0;
        bool kept = false;
        FramesUntil(
            [&] {
                WatchFraming("battle, turn " + std::to_string(turns));
                if (Active(panel + "Group_Result")) return true;
                if (!Active(panel + "Group_Skills")) return false;
                if (!kept) {
                    Frames(10);
                    kept = Keep("8-battle-turn");
                    // The camera follows the own character at its target point.
                    EXPECT_EQ(OutOfView(), "") << "characters outside the battle view";
                }
                // The first skill, or the second (the whirl, with its own clips, target
                // effect and camera) from the third turn on.
                if (turns >= 2) ++whirls;
                Click(At(turns >= 2 ? 210 : -210, -430));
                Frames(2);
                EXPECT_TRUE(Active(panel + "Group_Targets")) << "the skill offers its targets";
                if (turns == 1) {
                    // A touch on another slime in the field makes it the target; the skill
                    // pressed again casts at it.
                    Frames(60);  // the camera settles on the aimed skill
                    Keep("8-battle-aim");
                    WatchFraming("aiming");
                    const std::string chosen = Eval("require('Battle/BattleFlow').ChosenTargets()[1]");
                    const auto [other, point] = OtherSlimeOnScreen(chosen);
                    EXPECT_NE(other, 0) << "no other slime in view" << Characters();
                    Click(point);
                    Frames(2);
                    EXPECT_EQ(Eval("require('Battle/BattleFlow').ChosenTargets()[1]"), std::to_string(other))
                        << "the touched slime is the target";
                    Click(At(-210, -430));
                } else {
                    Click(At(-420, 300));  // the first target
                }
                Frames(2);
                if (turns == 0) {
                    // The first slash's number and the poison it leaves float over the slime.
                    std::vector<std::string> tips;
                    for (int frame = 0; frame < 600 && tips.size() < 2; ++frame) {
                        eng::FrameLoop::RunFrame();
                        tips = DrawnTips();
                    }
                    EXPECT_EQ(tips.size(), 2u) << "the number and the buff's name";
                    EXPECT_NE(std::find(tips.begin(), tips.end(), "350"), tips.end());
                    Keep("8-battle-hit");
                }
                EXPECT_FALSE(Active(panel + "Group_Skills")) << "the operation went out";
                ++turns;
                return false;
            },
            90);
        return turns;
    }
};

TEST_F(BattleJourneyTest, TheHeroFightsTheSlimesByClicksSeesTheResultAndWatchesItsVideo) {
    shelltest::ErrorLines errors;
    EnterTheMeadow();
    if (HasFatalFailure()) return;
    Keep("7-zone");
    EXPECT_FALSE(Active("Panel_BattleEntry/Button_Replay")) << "no video yet";

    // The player lingers in the meadow past the tables' idle time: the change of scene drops
    // every table not kept, and the battle loads each one again as it reads it.
    const auto lingered = std::chrono::system_clock::now() + std::chrono::minutes(10);
    DataProperty::TableClock::source = [lingered] { return lingered; };

    // The zone's battle button.
    Click(At(780, -350));
    ASSERT_TRUE(
        FramesUntil([] { return Standing(true) && Shown("Panel_Battle") && !Shown("Panel_Loading"); }, 40))
        << Last() << RecordedFrames();
    EXPECT_FALSE(Shown("Panel_BattleEntry"));
    const std::string panel = "Panel_Battle/";
    // Faster play from the speed button: the play-back's time runs at twice the speed.
    Click(At(560, 490));
    EXPECT_FLOAT_EQ(Battle::BattleManager::Inst()->BattleSpeed(), 2.f);

    const int turns = PlayTurnsByClicks();
    EXPECT_GE(turns, 2) << "the hero acts in more than one round";
    EXPECT_GE(whirls, 1) << "the hero cast the whirl";
    ASSERT_TRUE(Active(panel + "Group_Result"))
        << Last(40) << RecordedFrames() << Characters()
        << Eval(
               "(function() local f = require('Battle/BattleFlow'); local n = 0; for _ in pairs(f.units) do "
               "n = n + 1 end; "
               "return table.concat({tostring(f.acting), tostring(f.operation), tostring(f.view ~= nil), n, "
               "tostring(f.shown)}, ' ') end)()");
    EXPECT_EQ(Eval("require('Battle/BattleFlow').result"), "win");
    const std::string video = Eval("require('Battle/BattleFlow').lastVideo");
    EXPECT_EQ(video.rfind("battle#", 0), 0u) << video;
    Frames(20);
    Keep("9-battle-result");
    WatchFraming("result");
    EXPECT_EQ(unframed, "") << "a character off the screen or under the panel";

    // Back to the meadow, whose replay button now shows.
    Click(At(0, -200));
    ASSERT_TRUE(FramesUntil(
        [] { return Standing(false) && Shown("Panel_BattleEntry") && !Shown("Panel_Loading"); }, 60))
        << Last() << Frameworks();
    EXPECT_FALSE(Shown("Panel_Battle"));
    Frames(10);
    ASSERT_TRUE(Active("Panel_BattleEntry/Button_Replay"));

    // The replay: downloaded, stored and played with no turn to choose.
    Click(At(780, -450));
    ASSERT_TRUE(FramesUntil(
        [] {
            auto frameworks = eng::Object::FindComponent<FrameworkManager>();
            return frameworks && frameworks->IsBattleVideoFramework() && Shown("Panel_Battle");
        },
        40))
        << Last(30) << RecordedFrames() << Frameworks();
    EXPECT_TRUE(Battle::BattlePlayBackManager::Inst()->CheckIsPlayBack(video.substr(0, video.size() - 4)));
    // The replay plays the recorded rounds by itself, up to the slime that the battle called
    // in: no turn is offered.
    constexpr std::int32_t kCalledSlime = 33;
    bool choseInReplay = false;
    ASSERT_TRUE(FramesUntil(
        [&] {
            WatchFraming("replay");
            choseInReplay = choseInReplay || Active(panel + "Group_Skills");
            return bool(CharacterManager::Inst()->GetActorById(kCalledSlime));
        },
        120))
        << Last(30) << Characters() << Frameworks();
    EXPECT_FALSE(choseInReplay) << "a replay offers no turn";
    EXPECT_EQ(Eval("BattleFlow.replaying"), "true");
    Frames(10);
    Keep("10-replay");
    // The skip settles the replay from the video: the same result.
    Click(At(820, 490));
    ASSERT_TRUE(FramesUntil([&] { return Active(panel + "Group_Result"); }, 30)) << Last(30) << Frameworks();
    EXPECT_EQ(Eval("BattleFlow.result"), "win");
    Frames(10);
    Keep("11-replay-result");
    WatchFraming("replay result");
    EXPECT_EQ(unframed, "") << "a character of the replay off the screen or under the panel";
    Click(At(0, -200));
    ASSERT_TRUE(FramesUntil([] { return Standing(false) && Shown("Panel_BattleEntry"); }, 60))
        << Last(30) << RecordedFrames() << Frameworks();
    EXPECT_EQ(Eval("BattleFlow.replaying"), "false");

    EXPECT_EQ(errors.lines, std::vector<std::string>{}) << "the sample carries all the battle reads";
    DataProperty::TableClock::source = nullptr;
    NET::Terminate();
}

}  // namespace
}  // namespace journeys
