// Quality levels and touch input: the render size of each level, anti-aliasing and the
// frame rate switches; touches kept from the world by where they began, the joystick's drag
// thresholds, taps on characters and the idle dimming.
#include "core/settings/constants.h"
#include "core/settings/setting_config.h"
#include "engine/app/frame_loop.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/scene/layers.h"
#include "engine/space/collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"
#include "shell/frameworks/framework_manager.h"
#include "shell/input/input_manager.h"
#include "shell/settings/quality_manager.h"
#include "shell_fixture.h"
#include "support/bus_listeners.h"

namespace shelltest {
namespace {

// Drives the quality manager and the input manager through whole frames and checks what they leave
// behind: static settings, display values and lines recorded by the fixture. The quality tests put
// a level or flag into the static settings, call the manager and read the display, texture size or
// target frame rate back. The touch tests inject one phase, run a frame so the manager sees it,
// then inject the next, and judge the outcome from the recorded calls. Settings are static and
// outlive a single step, so each test sets those it depends on before it acts.
class QualityTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The screen and the camera share the shape 2:1, so the expected height of a level is half
        // its width, such as 1280 x 640 at level 2.
        eng::Display::SetResolution(2400, 1200);
        auto camera = eng::Object::Create("Main Camera")->AddComponent<eng::Camera>();
        camera->aspect(2);
    }
};

TEST_F(QualityTest, EachLevelSetsItsWidthTheCameraAspectItsHeightAndItsSamples) {
    // With -1 the level picks the samples, as the table expects; the 0 set after the loop
    // overrides that choice.
    SettingConfig::mAntiAliasing = -1;
    SettingConfig::mDisplayQuality = 3;
    QualityManager::Init();
    // The order of the cases matters: level 4 follows 1 and level 5 follows 0, so a width
    // remembered from the smaller level would show up as 1080 or 960 instead of 2400.
    const struct {
        int level, width, samples, highFps;
    } cases[] = {{0, 960, 0, 30},  {1, 1080, 0, 30}, {4, 2400, 4, 30}, {2, 1280, 2, 45},
                 {3, 1920, 4, 60}, {0, 960, 0, 30},  {5, 2400, 4, 30}};
    for (const auto &c : cases) {
        QualityManager::SetDisplayQuality(c.level);
        // Levels 4 and 5 take the screen's own width, also after a lower level.
        EXPECT_EQ(QualityManager::ScreenWidth(), c.width) << c.level;
        EXPECT_EQ(QualityManager::ScreenHeight(), c.width / 2) << c.level;
        EXPECT_EQ(QualityManager::MapTextureWidth(), c.width) << c.level;
        EXPECT_EQ(eng::Display::width(), c.width) << c.level;
        EXPECT_EQ(eng::Display::qualityLevel(), c.level);
        EXPECT_EQ(eng::Display::antiAliasing(), c.samples) << c.level;
        EXPECT_EQ(QualityManager::HighFpsOf(c.level), c.highFps) << c.level;
    }
    // The last case left 4 samples, so reading 0 proves that the setting wins over the level
    // passed in and that the earlier value is cleared.
    SettingConfig::mAntiAliasing = 0;
    QualityManager::SetAntiAliasing(3);
    EXPECT_EQ(eng::Display::antiAliasing(), 0);
}

// The player gives the window another shape: the UI lays out on it and the scene cameras'
// texture is made again in its shape, at the level's width, once per change.
TEST_F(QualityTest, AWindowGivenAnotherShapeGivesTheCameraTextureItsShape) {
    SettingConfig::mDisplayQuality = 3;
    QualityManager::Init();
    // Level 3 is 1920 wide, and the camera aspect of 2 gives 960.
    ASSERT_EQ(QualityManager::MapTextureHeight(), 960);
    int refreshes = 0;
    support::BusListeners listeners;
    listeners.Add("SCENE_CAMERA_RESOLUTION_REFRESH", [&](const eng::Value &) { ++refreshes; });
    eng::FrameLoop::RunFrame();
    EXPECT_EQ(refreshes, 0) << "the window has the level's size";

    eng::Display::SetResolution(1024, 768);
    // The second frame has no new change, so a refresh sent on every frame instead of once per
    // change would count 2.
    eng::FrameLoop::RunFrame();
    eng::FrameLoop::RunFrame();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(QualityManager::MapTextureWidth(), 1920);
    // The width stays at the level's 1920 and the height follows the window: 1920 * 768 / 1024 =
    // 1440.
    EXPECT_EQ(QualityManager::MapTextureHeight(), 1440);
    EXPECT_EQ(eng::UIScreen::size(), (eng::Vec2{1024, 768}));
    EXPECT_EQ(eng::Display::width(), 1024) << "the window keeps the player's size";
}

TEST_F(QualityTest, TheHighFrameRateRisesOnlyInAZoneAndTheSettingKeepsItUp) {
    SettingConfig::mDisplayQuality = 3;
    QualityManager::Init();
    auto frameworks = FrameworkManager::Inst();
    // Level 3 allows 60, so the scene name alone decides here: the same call leaves 30 in "Battle"
    // and gives 60 in "Zone".
    frameworks->mSceneName = "Battle";
    QualityManager::SwitchToHighFps();
    EXPECT_EQ(eng::Time::targetFrameRate(), 30);
    frameworks->mSceneName = "Zone";
    QualityManager::SwitchToHighFps();
    EXPECT_EQ(eng::Time::targetFrameRate(), 60);
    SettingConfig::mHighFps = 1;
    // With the setting on, a return to the default rate has no effect; the same call lowers the
    // rate once the setting is 0.
    QualityManager::SwitchToDefaultFps();
    EXPECT_EQ(eng::Time::targetFrameRate(), 60);
    SettingConfig::mHighFps = 0;
    QualityManager::SwitchToDefaultFps();
    EXPECT_EQ(eng::Time::targetFrameRate(), 30);
}

/// A screen of 800 x 600 with a panel in its left half, and the input manager.
class TouchTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        eng::Layers::Define(kCharacterLayer, "Character");
        eng::Layers::Define(kCharacterLayer + 1, "Tok");
        eng::Input::isMobile(true);
        eng::UIScreen::size({800, 600});
        auto canvas = eng::Object::Create("Canvas");
        canvas->AddComponent<eng::Canvas>();
        canvas->AddComponent<eng::GraphicRaycaster>();
        eng::Object::Create("EventSystem")->AddComponent<eng::EventSystem>();
        auto panel = eng::Object::Create("Panel", canvas);
        auto rect = panel->AddComponent<eng::RectTransform>();
        rect->sizeDelta({400, 600});
        // The panel spans x from 0 to 400, so kPanel at x 200 lies on it while kWorld and kWorld2
        // lie to its right.
        rect->anchoredPosition({-200, 0});
        panel->AddComponent<eng::UIImage>();
        // Dimming stays off so that idle frames cannot affect the touch tests; the dimming test
        // turns it on itself.
        SettingConfig::mDarkenOn = false;
        input_ = managers_->AddComponent<InputManager>();
        // The ray runs along z from -10, through the point x 0, y 0 where the tap test places its
        // bodies.
        game_->ray = eng::Ray({0, 0, -10}, {0, 0, 1});
        Frames(1);
    }
    void TearDown() override {
        // The mobile flag is global, so it is put back for the tests that follow.
        eng::Input::isMobile(false);
        ShellTest::TearDown();
    }
    static void Touch(int finger, eng::TouchPhase phase, eng::Vec2 at) {
        eng::Input::InjectTouch(finger, phase, at);
    }
    // Keeps the recorded lines that start with "Tap ", in call order, so tests can compare
    // positions as well as counts.
    std::vector<std::string> Taps() const {
        std::vector<std::string> taps;
        for (const std::string &line : calls_.lines)
            if (line.rfind("Tap ", 0) == 0) taps.push_back(line);
        return taps;
    }
    static constexpr int kCharacterLayer = 8;
    static constexpr eng::Vec2 kWorld{600, 300}, kWorld2{700, 300}, kPanel{200, 300};
    eng::Handle<InputManager> input_;
};

TEST_F(TouchTest, AFingerThatLiftsAfterAnEarlierOneStillEndsInTheWorld) {
    Touch(1, eng::TouchPhase::Began, kWorld);
    Touch(2, eng::TouchPhase::Began, kWorld2);
    Frames(1);
    Touch(1, eng::TouchPhase::Ended, kWorld);
    // The second finger rests while the first lifts, so this frame holds both an ending and a
    // continuing touch.
    Touch(2, eng::TouchPhase::Stationary, kWorld2);
    Frames(1);
    // The second finger is now first in the list; it began outside the UI all the same.
    Touch(2, eng::TouchPhase::Ended, kWorld2);
    Frames(1);
    EXPECT_EQ(Taps(), (std::vector<std::string>{"Tap 600,300", "Tap 700,300"}));
}

TEST_F(TouchTest, OnlyTouchesThatBeganOutsideTheUIEndInTheWorld) {
    // Only the starting point decides: a touch from the world that lifts over the panel still
    // taps. No Moved phase is injected, so even the 400 units between the two points do not count
    // as a drag.
    const struct {
        eng::Vec2 from, to;
        bool tap;
    } cases[] = {
        {kPanel, kWorld, false}, {kWorld, kPanel, true}, {kPanel, kPanel, false}, {kWorld, kWorld, true}};
    for (const auto &c : cases) {
        calls_.lines.clear();
        Touch(3, eng::TouchPhase::Began, c.from);
        Frames(1);
        Touch(3, eng::TouchPhase::Ended, c.to);
        Frames(1);
        EXPECT_EQ(Taps().size(), c.tap ? 1u : 0u) << c.from.x << " to " << c.to.x;
    }
}

TEST_F(TouchTest, ADragStartsTheJoystickOnlyPastItsThresholds) {
    // The limits differ by axis: 10 across and 5 up together do not start a drag, while 10.5
    // across or 5.5 up alone does. The negative case shows that the distance counts, not the
    // direction.
    const struct {
        eng::Vec2 move;
        bool joystick;
    } cases[] = {{{10, 5}, false}, {{10.5f, 0}, true}, {{0, 5.5f}, true}, {{-10.5f, 0}, true}};
    for (const auto &c : cases) {
        calls_.lines.clear();
        // Clears the joystick state of the previous case, which would otherwise carry over into
        // this one.
        input_->ResetJoystickInput();
        Touch(4, eng::TouchPhase::Began, kWorld);
        Frames(1);
        Touch(4, eng::TouchPhase::Moved, kWorld + c.move);
        Frames(1);
        EXPECT_EQ(calls_.Count("Joystick.Down"), c.joystick ? 1 : 0) << c.move.x << "," << c.move.y;
        EXPECT_EQ(input_->isJoystickTouch, c.joystick);
        Touch(4, eng::TouchPhase::Ended, kWorld + c.move);
        Frames(1);
        // A drag ends at the joystick; a touch within the thresholds is a tap.
        EXPECT_EQ(calls_.Count("Joystick.Up"), c.joystick ? 1 : 0);
        EXPECT_EQ(Taps().size(), c.joystick ? 0u : 1u);
    }
}

TEST_F(TouchTest, AnEleventhTouchIsIgnored) {
    // The fingers stand at x 450 to 750, all clear of the panel, so the missing tap comes from the
    // limit of ten and not from the UI.
    for (int finger = 0; finger < 11; ++finger)
        Touch(finger, eng::TouchPhase::Began, {450.0f + float(finger) * 30, 100});
    Frames(1);
    for (int finger = 0; finger < 11; ++finger)
        Touch(finger, eng::TouchPhase::Ended, {450.0f + float(finger) * 30, 100});
    Frames(1);
    EXPECT_EQ(Taps().size(), 10u);
    // Indexes start at 0, so 10 is the eleventh touch, and it yields no message.
    EXPECT_EQ(input_->CreateTouchMsg(10), std::nullopt);
}

TEST_F(TouchTest, ATapTargetsTheNearestCharacterUnderTheRay) {
    // The collider sits on a child named "Body" while the expected input names the parent, so the
    // hit has to be traced up to its owner.
    auto put = [](const char *parentName, float z) {
        auto parent = eng::Object::Create(parentName);
        auto body = eng::Object::Create("Body", parent);
        body->layer(CameraLayer::ACTOR_LAYER());
        body->transform()->position({0, 0, z});
        body->AddComponent<eng::BoxCollider>();
        return parent;
    };
    // An empty string expects no SetInput line at all, unlike "SetInput none", which a hit on
    // something other than a character gives. In the last case the distances from the ray's start
    // are 13 for Rock, 18 for ActorNear and 30 for ActorFar: the nearer Rock is passed over, and
    // the list order does not matter.
    const struct {
        std::vector<std::pair<const char *, float>> bodies;
        std::string input;
    } cases[] = {{{}, ""},
                 {{{"Rock", 5}}, "SetInput none"},
                 {{{"ActorFar", 20}, {"ActorNear", 8}, {"Rock", 3}}, "SetInput ActorNear"}};
    for (const auto &c : cases) {
        std::vector<eng::Handle<eng::Object>> made;
        for (auto [name, z] : c.bodies) made.push_back(put(name, z));
        calls_.lines.clear();
        Touch(5, eng::TouchPhase::Began, kWorld);
        Frames(1);
        Touch(5, eng::TouchPhase::Ended, kWorld);
        Frames(1);
        std::vector<std::string> inputs;
        for (const std::string &line : calls_.lines)
            if (line.rfind("SetInput", 0) == 0) inputs.push_back(line);
        EXPECT_EQ(inputs, c.input.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.input});
        // Removes the bodies at once, so the next case's ray cannot hit them.
        for (auto &object : made) eng::Object::DestroyImmediate(object);
    }
}

TEST_F(TouchTest, TheScreenDimsAfterTheWaitAndTheNextTouchBrightensItAndIsHandled) {
    SettingConfig::mDarkenOn = true;
    SettingConfig::DarkenWaitTime = 1;
    // Stops one frame short of the one-second wait; the three frames after it cross the limit.
    Frames(int(1 / kFrame) - 1);
    EXPECT_FALSE(SettingConfig::IsDarken);
    Frames(3);
    EXPECT_TRUE(SettingConfig::IsDarken);
    // Several frames may pass while dimmed, yet the effects are hidden once.
    EXPECT_EQ(calls_.Count("HideEffects"), 1);
    Touch(6, eng::TouchPhase::Began, kWorld);
    Frames(1);
    Touch(6, eng::TouchPhase::Ended, kWorld);
    Frames(1);
    EXPECT_FALSE(SettingConfig::IsDarken);
    // The touch that wakes the screen is not swallowed: it also arrives as a tap.
    EXPECT_EQ(Taps().size(), 1u);
    // Switching dimming off while dimmed restores the brightness in the next frame.
    Frames(int(1 / kFrame) + 2);
    ASSERT_TRUE(SettingConfig::IsDarken);
    SettingConfig::mDarkenOn = false;
    Frames(1);
    EXPECT_FALSE(SettingConfig::IsDarken);
}

}  // namespace
}  // namespace shelltest
