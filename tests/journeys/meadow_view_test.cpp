// The meadow as the player sees it, read off its drawn pictures: ground of one colour to
// every edge of the view at both camera distances, the stick under the pointer and the
// player walking its way, name plates and buttons off the characters, and the line-up panel
// and Escape.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "actors/fsm_manager.h"
#include "actors/hud/title_manager.h"
#include "actors/joystick/joystick.h"
#include "actors/player.h"
#include "actors/shading/actor_shader_manager.h"
#include "core/util/game_util.h"
#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "journeys/meadow_fixture.h"
#include "presentation/preview/formation_tool.h"
#include "ui/ui_manager.h"
#include "world/cameras/main_camera_controller.h"
#include "world/map/map_manager.h"

namespace journeys {
namespace {

/// A picture of the last frame, kept while others are drawn.
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  ///< Rows from the bottom up.
    static Shot Last() {
        const eng::Image &image = eng::Graphics::lastFrame();
        Shot shot{image.width, image.height, {}};
        shot.pixels.resize(std::size_t(image.width) * image.height);
        for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
            const std::uint8_t *p = &image.rgba[i * 4];
            shot.pixels[i] = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        }
        return shot;
    }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    /// How much lighter the pixel is than the same pixel of another picture, summed over
    /// red, green and blue.
    int LighterThan(const Shot &other, int x, int y) const {
        auto sum = [](std::uint32_t c) { return int(c >> 16 & 255) + int(c >> 8 & 255) + int(c & 255); };
        return sum(at(x, y)) - sum(other.at(x, y));
    }
};

/// The pixels that something switched off for the middle picture changed: they differ there
/// from the pictures before and after, which agree. The walkers walk on in the server's time,
/// and the pixels they cross between the first and the last picture count for nothing.
std::vector<bool> Changed(const Shot &before, const Shot &off, const Shot &after) {
    std::vector<bool> out(off.pixels.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = before.pixels[i] == after.pixels[i] && off.pixels[i] != before.pixels[i];
    return out;
}

std::size_t Both(const std::vector<bool> &a, const std::vector<bool> &b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] && b[i];
    return n;
}

std::size_t Count(const std::vector<bool> &a) { return std::size_t(std::count(a.begin(), a.end(), true)); }

/// The box around the set pixels of a picture, in pixels with y upwards; empty when none.
struct Box {
    int left = 0, bottom = 0, right = -1, top = -1;
    bool empty() const { return right < left; }
    float centre() const { return (left + right) / 2.0f; }
    /// Whether the box touches the picture's edge, so that part of it may lie off the screen.
    bool atEdge(int width, int height) const {
        return left <= 0 || bottom <= 0 || right >= width - 1 || top >= height - 1;
    }
};

Box BoxOf(const std::vector<bool> &pixels, int width) {
    Box box;
    bool any = false;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!pixels[i]) continue;
        const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
        if (!any) box = {x, y, x, y};
        any = true;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.bottom = std::min(box.bottom, y);
        box.top = std::max(box.top, y);
    }
    return box;
}

std::uint32_t Rgb(eng::Color c) {
    auto byte = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

class MeadowViewTest : public MeadowTest {
protected:
    void SetUp() override {
        MeadowTest::SetUp();
        if (!drawn_) GTEST_SKIP() << "nothing is drawn here";
    }
    /// Into the meadow, past the intro movie, with the camera at rest.
    void Enter() {
        EnterTheMeadow(game_);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(SkipIntroMovie());
        ASSERT_TRUE(PLAYER::CurrentActor() && CameraController::Current());
        Frames(60);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::FrameLoop::RunFrame();
    }
    /// Turns the wheel, lets the camera settle and holds the meadow still: the client's time
    /// stands and the server's region broadcasts wait in the connection's cache.
    static void HoldStill(float wheel) {
        if (wheel != 0) eng::Input::InjectWheel({0, wheel});
        Frames(90);
        NET::SetLoginCacheState(true);
        eng::Time::timeScale(0);
        Frames(3);
    }
    /// Lets the meadow go on, with the broadcasts that waited.
    static void LetGo() {
        eng::Time::timeScale(1);
        NET::SetLoginCacheState(false);
        NET::FlushCacheMsg();
    }
    static eng::Handle<eng::Camera> ZoneCamera() { return CameraController::Current()->mainCamera; }
    /// The border pixels of the last frame that show the zone camera's clear colour.
    static int VoidOnTheBorder() {
        const Shot shot = Shot::Last();
        const std::uint32_t clear = Rgb(ZoneCamera()->backgroundColor);
        int n = 0;
        for (int x = 0; x < shot.width; x += 4)
            n += (shot.at(x, 0) == clear) + (shot.at(x, shot.height - 1) == clear);
        for (int y = 0; y < shot.height; y += 4)
            n += (shot.at(0, y) == clear) + (shot.at(shot.width - 1, y) == clear);
        return n;
    }
    net_test::LocalGameServer game_{false};
};

TEST_F(MeadowViewTest, GroundFillsTheViewAtBothCameraDistances) {
    Enter();
    if (HasFatalFailure()) return;
    for (float wheel : {0.0f, 1.0f, -1.0f}) {
        if (wheel != 0) eng::Input::InjectWheel({0, wheel});
        Frames(90);  // the eased change of the field of view takes half a second
        Keep(wheel > 0 ? "view-near" : "view-far");
        EXPECT_EQ(VoidOnTheBorder(), 0) << "field of view " << ZoneCamera()->fieldOfView;
        // The map's own ground and its surround read as one place: one colour covers most of
        // the view, with no lighter band where they meet.
        const Shot shot = Shot::Last();
        std::map<std::uint32_t, std::size_t> colours;
        for (std::uint32_t c : shot.pixels) ++colours[c];
        std::size_t most = 0;
        for (const auto &[colour, n] : colours) most = std::max(most, n);
        EXPECT_GT(most, shot.pixels.size() * 7 / 10) << "field of view " << ZoneCamera()->fieldOfView;
    }
}

// The stick shows where the press went down and its knob leans the slide's way; the own
// player walks that way on the screen, whether the press was in the upper or lower half.
TEST_F(MeadowViewTest, TheStickShowsUnderThePointerAndThePlayerWalksItsWay) {
    Enter();
    if (HasFatalFailure()) return;
    eng::Handle<Joystick> stick = PLAYER::PlayersJoystick();
    ASSERT_TRUE(stick);
    const struct {
        float x, y, dx, dy;
    } presses[] = {{-300, 250, 150, 0}, {300, 300, -150, 0}, {-200, -250, 0, 150}, {250, -200, 0, -150}};
    for (auto [x, y, dx, dy] : presses) {
        SCOPED_TRACE(testing::Message() << "press at " << x << ", " << y);
        Frames(3);
        const eng::Vec2 down = At(x, y);
        const eng::Vec3 from = PLAYER::CurrentActor()->transform()->position();
        eng::Input::InjectMouseMove(down);
        eng::Input::InjectMouseButton(0, true);
        eng::FrameLoop::RunFrame();
        for (int i = 1; i <= 10; ++i) {
            eng::Input::InjectMouseMove(At(x + dx * i / 10, y + dy * i / 10));
            eng::FrameLoop::RunFrame();
        }
        EXPECT_TRUE(FramesUntil([&] { return stick->canvasGroup->alpha() >= 1; }, 2)) << "the stick fades in";
        Frames(20);
        const Shot held = Shot::Last();
        Keep("stick-held");
        // The same view a frame later with the stick see-through: the walkers, who walk on in
        // the server's time, have not moved away from under it since.
        stick->canvasGroup->alpha(0);
        eng::FrameLoop::RunFrame();
        const Shot under = Shot::Last();
        stick->canvasGroup->alpha(1);
        // The base is lighter than what lies under it at the press, the knob lighter still.
        const eng::Vec2 knob = At(x + dx, y + dy);
        EXPECT_GT(held.LighterThan(under, int(down.x) + 60, int(down.y) - 60), 30)
            << "the base under the press";
        EXPECT_GT(held.LighterThan(under, int(knob.x), int(knob.y)), 60) << "the knob the slide's way";
        const eng::Vec2 onScreenTo = OnScreen(PLAYER::CurrentActor()->transform()->position());
        const eng::Vec2 walked = onScreenTo - OnScreen(from);
        EXPECT_GT(walked.x * dx + walked.y * dy, 0) << "walked " << walked.x << ", " << walked.y;
        eng::Input::InjectMouseButton(0, false);
        // The player stops where the stick let her go: the walk ends within the step she
        // was sent on (a fifth of a second at her speed), and she stands still after it.
        const auto walking = [] {
            eng::Handle<PCActor> actor = PLAYER::CurrentActor();
            return actor && actor->fsmManager &&
                   actor->fsmManager->CurFsmState()->fsmStateType == BattleClientLib::FsmStateType::RUN;
        };
        EXPECT_TRUE(FramesUntil([&] { return !walking(); }, 0.5)) << "the walk ends at the release";
        const eng::Vec3 stopped = PLAYER::CurrentActor()->transform()->position();
        Frames(40);
        EXPECT_LE(stick->canvasGroup->alpha(), 0.0f) << "the stick fades out at release";
        EXPECT_FALSE(walking()) << "she does not walk on in place";
        // Her legs stop too: the animator has left the walk for a stand.
        eng::Handle<PCActor> own = PLAYER::CurrentActor();
        ASSERT_TRUE(own->mAnimator);
        const std::string pose = own->mAnimator->GetCurrentAnimatorStateInfo(0).name;
        EXPECT_TRUE(pose.starts_with("std")) << "the animator plays " << pose;
        EXPECT_NEAR(PLAYER::CurrentActor()->transform()->position().x, stopped.x, 0.01f);
        EXPECT_NEAR(PLAYER::CurrentActor()->transform()->position().z, stopped.z, 0.01f);
    }
}

/// A frame drawn as it is now.
Shot Now() {
    eng::FrameLoop::RunFrame();
    return Shot::Last();
}

/// The pixels of some objects: those that change when they are switched off for a frame.
std::vector<bool> PixelsOf(const std::vector<eng::Handle<eng::Object>> &objects) {
    const Shot with = Now();
    for (const auto &object : objects) object->SetActive(false);
    const Shot without = Now();
    for (const auto &object : objects) object->SetActive(true);
    return Changed(with, without, Now());
}

/// The pixels of a plate's name: those that change when only its label is off.
std::vector<bool> NameOf(eng::Handle<TitleManager> plate) {
    eng::Handle<eng::Transform> text = OKTUtil::GetChild("NameText", plate->transform());
    eng::Handle<eng::TextMeshLabel> label =
        text ? text->object()->GetComponent<eng::TextMeshLabel>() : nullptr;
    if (!label) return {};
    const Shot with = Now();
    label->enabled(false);
    const Shot without = Now();
    label->enabled(true);
    return Changed(with, without, Now());
}

/// The pixels of a character's figure, drawn without the UI over it.
std::vector<bool> FigureOf(eng::Handle<Actor> actor, const std::vector<eng::Handle<eng::Object>> &overlays) {
    for (const auto &object : overlays) object->SetActive(false);
    const Shot with = Now();
    std::vector<eng::Handle<eng::Renderer>> shown;
    for (const auto &renderer : actor->object()->GetComponentsInChildren<eng::Renderer>())
        if (renderer->enabled()) shown.push_back(renderer);
    for (const auto &renderer : shown) renderer->enabled(false);
    const Shot without = Now();
    for (const auto &renderer : shown) renderer->enabled(true);
    const Shot again = Now();
    for (const auto &object : overlays) object->SetActive(true);
    return Changed(with, without, again);
}

// With the meadow held still, each character's figure is found as the pixels that change
// when only its renderers are off, its name plate as those that change when only the plate
// is off, and the zone's buttons likewise: neither a plate nor a button lies on a figure,
// and each plate stands just over its figure's head, near the middle of the screen as at
// its edges, at either camera distance. Held still means both clocks: the client's time
// stands, and the server's region broadcasts, which set its walkers at the start of each
// new leg every second and a half of the wall's time, wait in the connection's cache; on a
// slow machine several would otherwise come between the pictures of one character.
TEST_F(MeadowViewTest, NamePlatesAndButtonsLeaveTheFiguresFree) {
    constexpr int kMostPlateGap = 18;  // pixels of the 720 rows
    Enter();
    if (HasFatalFailure()) return;
    eng::Handle<IPanel> buttons = UIManager::Inst().GetPanel("Panel_BattleEntry");
    ASSERT_TRUE(buttons);
    const std::vector<eng::Handle<eng::Object>> overlays = {
        buttons->object(), TitleManager::ActorTitleNode->object(), TitleManager::PlayerTitleNode->object()};
    std::vector<eng::Handle<Actor>> characters;
    for (const auto *list : {&CharacterManager::Inst()->mActorList, &CharacterManager::Inst()->mNPCActorList,
                             &CharacterManager::Inst()->mGoodsActorList})
        for (const auto &[id, actor] : *list)
            if (actor && actor->mTitleManager) characters.push_back(actor);
    EXPECT_GE(characters.size(), 4u) << "the player, the walkers and the elder at least";
    for (float wheel : {0.0f, 1.0f}) {
        SCOPED_TRACE(wheel > 0 ? "near" : "far");
        HoldStill(wheel);
        Keep(wheel > 0 ? "meadow-still-near" : "meadow-still-far");
        const std::vector<bool> buttonPixels = PixelsOf({buttons->object()});
        EXPECT_GT(Count(buttonPixels), 0u);
        for (const eng::Handle<Actor> &actor : characters) {
            const eng::Vec3 at = actor->transform()->position();
            SCOPED_TRACE(testing::Message() << "character at " << at.x << ", " << at.z);
            const std::vector<bool> figure = FigureOf(actor, overlays);
            const std::vector<bool> plate = PixelsOf({actor->mTitleManager->object()});
            EXPECT_EQ(Both(plate, figure), 0u) << "of " << Count(plate) << " plate pixels";
            EXPECT_EQ(Both(buttonPixels, figure), 0u) << "of " << Count(figure) << " figure pixels";
            const Shot shot = Shot::Last();
            const std::vector<bool> label = NameOf(actor->mTitleManager);
            EXPECT_EQ(actor->transform()->position(), at) << "the meadow held still";
            const Box body = BoxOf(figure, shot.width), whole = BoxOf(plate, shot.width);
            const Box name = BoxOf(label, shot.width);
            if (actor->IsMyActor()) {
                EXPECT_FALSE(body.empty() || body.atEdge(shot.width, shot.height))
                    << "the player's figure, feet and all, is in view: " << body.left << "-" << body.right
                    << ", " << body.bottom << "-" << body.top;
            }
            if (body.empty() || whole.empty() || name.empty() || body.atEdge(shot.width, shot.height) ||
                whole.atEdge(shot.width, shot.height))
                continue;
            const int gap = whole.bottom - body.top;
            EXPECT_GE(gap, 0) << "the plate's foot under the head's top";
            EXPECT_LE(gap, kMostPlateGap) << "the plate's foot over the head's top";
            EXPECT_LE(std::abs(name.centre() - body.centre()), (body.right - body.left) / 2.0f)
                << "name " << name.left << "-" << name.right << ", figure " << body.left << "-" << body.right;
        }
        LetGo();
    }
}

// The walker on his horse sits in its saddle: his legs spread around its barrel, forward,
// with the feet off the ground, in the riding clips that a shown mount plays, while the
// horse stands on the ground under him.
TEST_F(MeadowViewTest, TheRiderSitsOnHisHorseWithHisLegsAroundIt) {
    Enter();
    if (HasFatalFailure()) return;
    eng::Handle<Actor> rider;
    for (const auto &[id, actor] : CharacterManager::Inst()->mActorList)
        if (actor && actor->IsShowMount()) rider = actor;
    ASSERT_TRUE(rider) << "a walker rides in the meadow";
    const eng::Handle<eng::Transform> root = rider->GetModelRoot()->transform();
    for (int look = 0; look < 3; ++look) {
        Frames(40);
        SCOPED_TRACE(rider->mCurrentAnim);
        EXPECT_NE(rider->mCurrentAnim.find("_fly"), std::string::npos) << "a riding clip";
        const eng::Vec3 horse = root->InverseTransformPoint(rider->mMountObject->transform()->position());
        EXPECT_NEAR(horse.y, 0, 0.01f) << "the horse stands on the ground";
        for (const char *thigh : {"Bip001 L Thigh", "Bip001 R Thigh"}) {
            const eng::Handle<eng::Transform> leg = OKTUtil::GetChild(thigh, root);
            ASSERT_TRUE(leg && leg->object()->name == thigh);
            const eng::Vec3 hip = root->InverseTransformPoint(leg->position());
            const eng::Vec3 foot = root->InverseTransformPoint(leg->TransformPoint({0, -0.8f, 0}));
            EXPECT_GT(std::abs(foot.x), std::abs(hip.x) + 0.15f) << thigh << " spread";
            EXPECT_GT(foot.y, 0.2f) << thigh << " off the ground";
        }
    }
}

void PressEscape() {
    eng::Input::InjectKey(eng::KeyCode::Escape, true);
    eng::FrameLoop::RunFrame();
    eng::Input::InjectKey(eng::KeyCode::Escape, false);
    eng::FrameLoop::RunFrame();
}

// The line-up panel opens from its zone button under its title and closes by its own
// button; Escape closes it over the zone and leaves the zone's buttons, and with no panel
// open it goes back to the login screen.
TEST_F(MeadowViewTest, TheLineUpClosesByItsButtonOrEscapeAndEscapeThenLeavesTheZone) {
    Enter();
    if (HasFatalFailure()) return;
    // The waits of the start looked at the registry before the tables were read, so it
    // took the back key's switch as off; the sample's "AndroidEscapeClose" is "true".
    UIManager::Inst().enableAndroidEscapeClose = true;
    const eng::Vec2 lineUpButton = At(780, -250), closeButton = At(-960 + 900, 540 - 45);
    Click(lineUpButton);
    ASSERT_TRUE(FramesUntil([] { return Shown("Panel_HeroFormation"); }, 5));
    Frames(20);
    Keep("line-up");
    EXPECT_EQ(LabelText("Panel_HeroFormation/TitleBar/Text_Title"), "阵容");
    EXPECT_EQ(LabelText("Panel_HeroFormation/TitleBar/Button_Close/Text_Close"), "关闭");
    Click(closeButton);
    EXPECT_TRUE(FramesUntil([] { return !Shown("Panel_HeroFormation"); }, 5)) << "the close button";
    EXPECT_TRUE(Shown("Panel_BattleEntry"));
    Click(lineUpButton);
    ASSERT_TRUE(FramesUntil([] { return Shown("Panel_HeroFormation"); }, 5)) << "opens again at one click";
    PressEscape();
    EXPECT_TRUE(FramesUntil([] { return !Shown("Panel_HeroFormation"); }, 5)) << "Escape closes the line-up";
    EXPECT_TRUE(Shown("Panel_BattleEntry")) << "the zone's buttons stay";
    PressEscape();
    EXPECT_TRUE(FramesUntil([] { return Shown("Panel_Login"); }, 30)) << "Escape goes back to the login";
}

}  // namespace
}  // namespace journeys

namespace journeys {
namespace {

/// The pixels of what an object's renderers draw: those that change when only they are off.
std::vector<bool> DrawnBy(eng::Handle<eng::Object> object) {
    const Shot with = Now();
    std::vector<eng::Handle<eng::Renderer>> shown;
    for (const auto &renderer : object->GetComponentsInChildren<eng::Renderer>())
        if (renderer->enabled()) shown.push_back(renderer);
    for (const auto &renderer : shown) renderer->enabled(false);
    const Shot without = Now();
    for (const auto &renderer : shown) renderer->enabled(true);
    return Changed(with, without, Now());
}

/// The line-up window on screens of other shapes than the journeys' own.
class LineUpAtScreenSizeTest : public MeadowViewTest,
                               public testing::WithParamInterface<std::pair<int, int>> {
protected:
    std::pair<int, int> ScreenSize() const override { return GetParam(); }
};

// Each hero of the line-up is drawn on its slot, and the leader in its box: switching a
// figure's renderers off changes pixels of the window, at each screen shape.
TEST_P(LineUpAtScreenSizeTest, DrawsTheLeaderAndEveryHeroOfTheLineUp) {
    ASSERT_EQ(eng::Display::width(), GetParam().first);
    Enter();
    if (HasFatalFailure()) return;
    Click(At(780, -250));
    ASSERT_TRUE(FramesUntil([] { return Shown("Panel_HeroFormation"); }, 5));
    Frames(30);
    Keep("line-up-" + std::to_string(GetParam().first));
    eng::Handle<eng::Object> formation = InPanel("Panel_HeroFormation/Formation");
    ASSERT_TRUE(formation);
    auto tool = formation->GetComponent<Formation::FormationTool>();
    ASSERT_TRUE(tool);
    for (const char *guid : {"h1", "h2", "h3"}) {
        eng::Handle<eng::Transform> hero = tool->GetHeroTransformByActorId(guid);
        ASSERT_TRUE(hero) << guid << " stands on no slot";
        EXPECT_GT(Count(DrawnBy(hero->object())), 200u) << guid << " is not drawn";
    }
    eng::Handle<eng::Object> leader = InPanel("Panel_HeroFormation/HeroPreview/ActorPreview/leader");
    ASSERT_TRUE(leader) << "no leader";
    EXPECT_GT(Count(DrawnBy(leader)), 200u) << "the leader is not drawn";
}

INSTANTIATE_TEST_SUITE_P(Screens, LineUpAtScreenSizeTest,
                         testing::Values(std::pair{1280, 720}, std::pair{1024, 768}, std::pair{1920, 1080}),
                         [](const auto &info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace journeys
