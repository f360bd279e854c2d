/*
 * Drives the press feedback, the toggle glow and the invisible tap area with simulated input, then
 * reads back scales, clicks and the effects asked for. The fixture installs a recording effect
 * port before a test makes its widgets, so a widget's request ends up as a name in a list and an
 * empty object, not a loaded template. Input is given first and takes effect when Frames runs, so
 * the frames between a press and its release decide which path is tested. The last test leaves the
 * port aside and loads the real effect templates from the sample.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>

#include "engine/content/template.h"
#include "engine/io/folders.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_assets.h"
#include "engine/scene/layers.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "ui/widgets/button_feedback.h"
#include "ui/widgets/ui_event_listener.h"
#include "widget_fixture.h"

using namespace eng;

namespace {

/// Effects asked for, each made as an empty object under its parent.
class Effects : public UIPorts::EffectPort {
public:
    // Names in the order asked for, repeats included; a test that wants just the latest ones
    // clears the list itself.
    std::vector<std::string> added;
    Handle<Object> AddEffect(Handle<Transform> parent, const std::string &name) override {
        added.push_back(name);
        // The object carries the effect's name and sits under the given parent, which is how the
        // toggle test finds the glow again with Find. A null parent is not dereferenced but handed
        // on as an empty handle.
        auto effect = Object::Create(name, parent ? parent->object() : Handle<Object>());
        return effect;
    }
};

class ButtonFeedbackTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The fixture keeps its own share of the port, so tests can read the list that widgets
        // fill through UIPorts.
        effects = std::make_shared<Effects>();
        UIPorts::Ports ports;
        ports.effects = effects;
        UIPorts::Install(ports);
    }
    // Adds the feedback last, when the image and the button are already on the object. The
    // animation type stays at its default, which adds no effect, so a test that expects one sets
    // NORMAL_EFFECT itself.
    Handle<UIButtonClickAnim> MakeButton() {
        auto object = Child(root, "Btn_Ok", {100, 40});
        object->AddComponent<UIImage>();
        button = object->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        return object->AddComponent<UIButtonClickAnim>();
    }
    float Scale(Handle<UIButtonClickAnim> anim) const { return anim->transform()->localScale().x; }

    std::shared_ptr<Effects> effects;
    Handle<Button> button;
    int clicks = 0;
};

TEST_F(ButtonFeedbackTest, APressShrinksTheButtonAndAReleaseAddsItsEffect) {
    auto anim = MakeButton();
    anim->SetButtonAnimType(UIButtonClickAnim::ButtonClickAnimType::NORMAL_EFFECT);
    anim->btnEffSize = UIButtonClickAnim::ButtonEffectSize::SMALL_ORANGE;
    Frames(1);
    ScreenInput::Press(0, Screen({0, 0}));
    Frames(1);
    EXPECT_FLOAT_EQ(Scale(anim), 0.9f);
    // Near the unpressed edge: the shrunk button still takes it.
    ScreenInput::Move(0, Screen({48, 18}));
    // The button is 100 wide, so it reaches x = 50 at rest but only 50 * 0.9 = 45 when shrunk. A
    // finger at x = 48 is off the shrunk button and inside the resting one, so the click below
    // counts only if the hit area is widened during the press.
    Frames(1);
    ScreenInput::Release(0);
    Frames(1);
    EXPECT_EQ(clicks, 1) << "the hit area kept the unpressed size";
    EXPECT_FLOAT_EQ(Scale(anim), 1);
    EXPECT_EQ(effects->added, std::vector<std::string>{"Eff_Ui_Common_anniu_xiao_huang"});
    EXPECT_EQ(anim->GetComponent<UIImage>()->raycastPadding, (Vec4{0, 0, 0, 0})) << "the padding is put back";
}

TEST_F(ButtonFeedbackTest, ThePressFeedbackJoinsTheHandlersAlreadyOnTheButtonsListener) {
    auto object = Child(root, "Btn_Bag", {100, 40});
    object->AddComponent<UIImage>();
    std::vector<std::string> heard;
    auto listener = UIEventListener::Get(object);
    // Set before the feedback component is added, so the component finds a handler in place and
    // has to join it, not replace it.
    listener->onDown = UIEventListener::VoidDelegate([&heard](Handle<Object>) { heard.push_back("down"); });
    auto anim = object->AddComponent<UIButtonClickAnim>();
    Frames(1);
    // The listener's own press callback now carries the feedback too.
    listener->onDown(object);
    EXPECT_EQ(heard, std::vector<std::string>{"down"}) << "the handler set before stays";
    EXPECT_FLOAT_EQ(anim->transform()->localScale().x, 0.9f);
    // The test never sets onUp, so this call relies on the feedback having put its own handler
    // there. The scale is read a frame later, unlike after onDown, where it changes within the
    // call.
    listener->onUp(object);
    Frames(1);
    EXPECT_FLOAT_EQ(anim->transform()->localScale().x, 1);
    ScreenInput::Press(0, Screen({0, 0}));
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "down"}));
    EXPECT_FLOAT_EQ(anim->transform()->localScale().x, 0.9f);
    ScreenInput::Release(0);
    Frames(1);
}

TEST_F(ButtonFeedbackTest, ATapInsideOneFrameShowsThePressedScaleForThatFrame) {
    auto anim = MakeButton();
    Frames(1);
    // Down and up reach the button in the same frame.
    ScreenInput::Press(0, Screen({0, 0}));
    ScreenInput::Release(0);
    float seenAtEnd = 0;
    // Reads the scale in LateUpdate, inside the frame, since the button is already back at 1 when
    // Frames returns.
    struct Watch : Behaviour {
        Handle<Transform> node;
        float *seen = nullptr;
        void LateUpdate() override { *seen = node->localScale().x; }
    };
    auto watch = Object::Create("Watch")->AddComponent<Watch>();
    watch->node = anim->transform();
    watch->seen = &seenAtEnd;
    Frames(1);
    EXPECT_FLOAT_EQ(seenAtEnd, 0.9f) << "pressed during the frame";
    EXPECT_FLOAT_EQ(Scale(anim), 1) << "back at the frame's end";
    EXPECT_TRUE(effects->added.empty()) << "NORMAL adds no effect";
}

TEST_F(ButtonFeedbackTest, AOneFrameTapThatHidesItsPanelLeavesTheButtonAtRestScale) {
    auto panel = Child(root, "Panel_Shop", {400, 300});
    auto object = Child(panel, "Btn_Close", {100, 40});
    object->AddComponent<UIImage>();
    auto close = object->AddComponent<Button>();
    // The click hides the button's own parent in the very frame of the press, so the return to
    // rest scale must not depend on the button staying active.
    close->onClick.AddListener([panel] { panel->SetActive(false); });
    auto anim = object->AddComponent<UIButtonClickAnim>();
    anim->SetButtonAnimType(UIButtonClickAnim::ButtonClickAnimType::NORMAL_EFFECT);
    Frames(1);
    // Down, up and the click that hides the panel all land in one frame.
    ScreenInput::Press(0, Screen({0, 0}));
    ScreenInput::Release(0);
    Frames(1);
    // Proves that the click arrived; with the panel still open, the checks below would say nothing
    // about the hidden case.
    ASSERT_FALSE(panel->activeSelf());
    panel->SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(Scale(anim), 1) << "the reopened panel shows the button unpressed";
    EXPECT_TRUE(effects->added.empty()) << "no late click effect on the reopened panel";
}

TEST_F(ButtonFeedbackTest, AGreyButtonNeitherShrinksNorShowsItsEffect) {
    auto anim = MakeButton();
    // With the effect type set, an empty effect list at the end is owed to the grey state and not
    // to the type.
    anim->SetButtonAnimType(UIButtonClickAnim::ButtonClickAnimType::NORMAL_EFFECT);
    anim->SetButtonIsGray(true);
    Frames(1);
    ScreenInput::Press(0, Screen({0, 0}));
    Frames(1);
    EXPECT_FLOAT_EQ(Scale(anim), 1);
    ScreenInput::Release(0);
    Frames(1);
    EXPECT_TRUE(effects->added.empty());
}

TEST_F(ButtonFeedbackTest, AChosenToggleSlidesItsNodeHomeAndGlowsOnItsSide) {
    // The glow is expected at the edge of the 120 wide tab, 120 / 2 = 60 to its side, and a scaleX
    // of -1 mirrors it for the left.
    const struct {
        UIToggleChooseAnim::ToggleType type;
        float glowX, scaleX;
    } cases[] = {{UIToggleChooseAnim::ToggleType::Right, 60, 1},
                 {UIToggleChooseAnim::ToggleType::Left, -60, -1}};
    for (const auto &c : cases) {
        // Holds the components' hooks back until the end of each pass, so the toggle animation
        // starts with its node and side already set.
        DeferHooks defer;
        auto object = Child(root, "Tab", {120, 40});
        object->AddComponent<uitest::Quad>();
        object->AddComponent<Toggle>();
        auto node = Child(object, "Chosen", {20, 20}, {30, 5});
        auto anim = object->AddComponent<UIToggleChooseAnim>();
        anim->selectedNode = node->transform();
        anim->SetToggleType(c.type);
    }
    Frames(1);
    int i = 0;
    for (auto &anim : root->GetComponentsInChildren<UIToggleChooseAnim>()) {
        // Results are matched to cases by position, which counts on the children coming back in
        // the order they were made.
        const auto &c = cases[i++];
        auto toggle = anim->GetComponent<Toggle>();
        effects->added.clear();
        toggle->isOn(true);
        Frames(10);
        auto rect = anim->selectedNode->object()->GetComponent<RectTransform>();
        EXPECT_NEAR(rect->anchoredPosition().x, 0, 1e-4) << "slid to the centre";
        ASSERT_EQ(effects->added, std::vector<std::string>{UIToggleChooseAnim::kGlowEffect});
        auto glow = anim->transform()->Find(UIToggleChooseAnim::kGlowEffect);
        ASSERT_TRUE(glow);
        EXPECT_FLOAT_EQ(glow->localPosition().x, c.glowX);
        EXPECT_FLOAT_EQ(glow->localScale().x, c.scaleX) << "the left glow is mirrored";
        // No frame runs between this and the check, so the node must be back at x = 30 within the
        // call.
        toggle->isOn(false);
        EXPECT_NEAR(rect->anchoredPosition().x, 30, 1e-4) << "back at once, without a tween";
    }
}

TEST_F(ButtonFeedbackTest, AToggleWithoutItsNodeWarns) {
    // Must exist before the component is added: the warning is logged during AddComponent, and no
    // frame follows.
    support::LogCapture log;
    Child(root, "Tab_Bare", {10, 10})->AddComponent<UIToggleChooseAnim>();
    EXPECT_TRUE(log.Contains("Tab_Bare 中selectedNode未赋值"));
}

TEST_F(ButtonFeedbackTest, NoDrawingRayCastTakesTapsAndDrawsNothing) {
    auto object = Child(root, "Hit", {50, 50});
    auto hit = object->AddComponent<NoDrawingRayCast>();
    auto tapped = object->AddComponent<Button>();
    int n = 0;
    tapped->onClick.AddListener([&n] { ++n; });
    Frames(1);
    Tap(Screen({0, 0}));
    EXPECT_EQ(n, 1);
    // Rebuilt by hand, so that the count of 0 describes a finished build and not a mesh that was
    // never filled.
    hit->Rebuild();
    EXPECT_EQ(hit->mesh().currentVertCount(), 0);
}

TEST_F(ButtonFeedbackTest, EveryEffectNamedShipsWithTheSampleAsADrawnParticleTemplate) {
    namespace fs = std::filesystem;
    const fs::path package = support::DataDir() / "package";
    fs::create_directories(package / "resources/UI/Material/Effect");
    // Puts the effect material into the package that Configure points the engine at, ahead of
    // loading the templates whose sharedMaterial is checked.
    fs::copy_file(support::SourceDir() / "sample/content/materials/UIEffect.mat",
                  package / "resources/UI/Material/Effect/UIEffect.mat",
                  fs::copy_options::overwrite_existing);
    Folders::Configure(
        {.package = package, .data = support::DataDir() / "data", .cache = support::DataDir() / "cache"});
    InstallRenderAssetTypes();
    std::vector<std::string> names{UIToggleChooseAnim::kGlowEffect};
    // Sizes 1 to 6 give one effect name each, so together with the glow seven templates are
    // checked.
    for (int size = 1; size <= 6; ++size)
        names.emplace_back(UIButtonClickAnim::EffectName(UIButtonClickAnim::ButtonEffectSize(size)));
    EXPECT_EQ(std::string(UIButtonClickAnim::EffectName(UIButtonClickAnim::ButtonEffectSize(7))), "");
    for (const std::string &name : names) {
        auto tree =
            ObjectTree::Load(support::SourceDir() / "sample/content/templates/effects" / (name + ".prefab"));
        // Ends the test on a failed load, as the tree is dereferenced next.
        ASSERT_TRUE(tree) << name;
        auto effect = Instantiate(*tree, root);
        auto particles = effect->GetComponent<ParticleSystem>();
        ASSERT_TRUE(particles) << name;
        EXPECT_TRUE(particles->sharedMaterial()) << name;
        EXPECT_EQ(effect->layer(), Layers::NameToLayer("UI")) << name;
    }
}

}  // namespace
