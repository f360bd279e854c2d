/*
 * Taps a dropdown through opening, choosing and closing, and checks its list, sorting order,
 * callbacks and sounds after each step. Build puts the whole widget together by hand, and the
 * fixture's callbacks record choices and closings while a sound port records what was played.
 * Options and mask limit how often they accept a click, so the fixture's own Tap waits before
 * tapping; tests of the limit itself call WidgetTest::Tap instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "ui/ui_depth.h"
#include "ui/widgets/custom_dropdown.h"
#include "ui/widgets/ui_event_listener.h"
#include "widget_fixture.h"

using namespace eng;

namespace {

/// Sounds and cues in the order asked for.
class HeardSounds : public UIPorts::SoundPort {
public:
    // One list for both kinds of request, so tests can check their order against each other; the
    // "cue:" prefix tells them apart.
    std::vector<std::string> heard;
    int PlayMoreAudio(const std::string &name) override {
        heard.push_back(name);
        return 1;
    }
    void PlayCue(const std::string &cue) override { heard.push_back("cue:" + cue); }
};

// Passes the green test of the drawing case, as does the options' 0.8 green, while the grey button
// does not.
constexpr Color kListColour{0, 1, 0, 1};

/// A dropdown of 100 x 30 at the centre whose button opens a green list of three options
/// (30 units each) below it.
class CustomDropdownTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        sounds = std::make_shared<HeardSounds>();
        UIPorts::Ports ports;
        ports.sound = sounds;
        UIPorts::Install(ports);
    }

    // Hooks are held back until the end, so the dropdown first runs with its panel, options and
    // callbacks in place. A delayedIndex of 0 or more is chosen before that point, and -1 chooses
    // nothing.
    void Build(bool animate, int delayedIndex = -1, bool withRaycaster = false) {
        DeferHooks defer;
        auto object = Child(root, "Dropdown", {100, 30});
        if (withRaycaster) object->AddComponent<GraphicRaycaster>();
        object->AddComponent<UIImage>()->color({0.3f, 0.3f, 0.3f, 1});
        auto button = object->AddComponent<Button>();
        // Centred at -60 and 90 high, the list spans -15 to -105, so it starts right at the lower
        // edge of the 30 high button.
        auto list = Child(object, "List", {100, 90}, {0, -60});
        list->AddComponent<UIImage>()->color(kListColour);
        for (int i = 0; i < 3; ++i) {
            // Within the list the options sit at y = 30, 0 and -30. With the list at -60 that
            // makes -30, -60 and -90 from the centre, the points OptionAt returns; the two
            // formulas must change together.
            auto option =
                Child(list, ("Option" + std::to_string(i)).c_str(), {100, 30}, {0, 30.0f - 30.0f * float(i)});
            option->AddComponent<UIImage>()->color({0, 0.8f, 0, 1});
            Child(option, "Selected", {10, 10});
            Child(option, "UnSelected", {10, 10});
            auto item = option->AddComponent<CustomDropdownItem>();
            item->raycastObject = option;
            item->isActiveItem = true;
        }
        list->SetActive(false);
        dropdown = object->AddComponent<CustomDropdown>();
        dropdown->dropdownPanel = list;
        dropdown->IsUIAnimation = animate;
        dropdown->onValueChanged = [this](int index) { chosen.push_back(index); };
        dropdown->onHide = [this] { ++hidden; };
        if (delayedIndex >= 0) dropdown->SetCurSelected(delayedIndex);
        // The same button opens and closes the list, as ChangeVisible switches between the two.
        button->onClick.AddListener(Callback<void()>::Method(dropdown.Get(), &CustomDropdown::ChangeVisible));
    }
    bool Open() const { return dropdown->dropdownPanel->activeSelf(); }
    /// The options and the mask hear taps through their UIEventListener, which lets a click
    /// through at most every 0.2 s of game time: taps come as far apart as a player's do.
    static void Tap(Vec2 at) {
        // Waits by game time, not by a number of frames, because the click interval is measured in
        // game time too.
        const float start = Time::time();
        while (Time::time() - start < kTapSpacing) Frames(1);
        WidgetTest::Tap(at);
    }
    // Just above the 0.2 s interval, so a tap after this wait is not held back.
    static constexpr float kTapSpacing = 0.25f;
    static Vec2 OptionAt(int i) { return Screen({0, -30.0f - 30.0f * float(i)}); }

    std::shared_ptr<HeardSounds> sounds;
    Handle<CustomDropdown> dropdown;
    std::vector<int> chosen;
    int hidden = 0;
};

TEST_F(CustomDropdownTest, OpensChoosesAndClosesByTaps) {
    Build(false);
    Frames(1);
    EXPECT_FALSE(Open());
    ASSERT_EQ(dropdown->optionItems().size(), 3u);

    Tap(Screen({0, 0}));
    ASSERT_TRUE(Open());
    EXPECT_TRUE(dropdown->mask()->object()->activeSelf());
    // The closed dropdown goes back to order 1, checked below; while open it has to lie above its
    // neighbours.
    EXPECT_EQ(dropdown->object()->GetComponent<Canvas>()->sortingOrder(), 29) << "the open list sorts on top";
    EXPECT_EQ(sounds->heard, std::vector<std::string>{"common_DropMenuOpen"});

    Tap(OptionAt(2));
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(dropdown->currentIndex(), 2);
    EXPECT_TRUE(dropdown->optionItems()[2]->selected());
    EXPECT_TRUE(dropdown->optionItems()[2]->object()->FindChild("Selected")->activeSelf());
    EXPECT_FALSE(dropdown->optionItems()[2]->object()->FindChild("UnSelected")->activeSelf());
    EXPECT_FALSE(Open()) << "a chosen option closes the list";
    EXPECT_FALSE(dropdown->mask()->object()->activeSelf());
    EXPECT_EQ(dropdown->object()->GetComponent<Canvas>()->sortingOrder(), 1);
    EXPECT_EQ(hidden, 1);

    // Open again and tap far outside: the mask closes it.
    Tap(Screen({0, 0}));
    ASSERT_TRUE(Open());
    // Drops the sounds of both openings and the first choice, so the last check hears the closing
    // tap alone.
    sounds->heard.clear();
    // Button and list reach only 50 to either side, so x = 140 meets the mask.
    Tap(Screen({140, 100}));
    EXPECT_FALSE(Open());
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(chosen, std::vector<int>{2}) << "the mask chooses nothing";
    EXPECT_EQ(sounds->heard, (std::vector<std::string>{"cue:UI_general_manu", "common_DropMenuClose"}));
}

TEST_F(CustomDropdownTest, AnOptionTappedAgainWithinTheClickIntervalIsNotChosenTwice) {
    Build(false);
    Frames(1);
    Tap(Screen({0, 0}));
    Tap(OptionAt(0));
    ASSERT_EQ(chosen, std::vector<int>{0});
    // The option hears taps through its UIEventListener, like the scripts' own handlers.
    EXPECT_TRUE(dropdown->optionItems()[0]->object()->GetComponent<UIEventListener>());
    // Skips the fixture's wait. The button still opens the list at once, so only the option's own
    // interval can hold back the next tap.
    WidgetTest::Tap(Screen({0, 0}));
    ASSERT_TRUE(Open());
    WidgetTest::Tap(OptionAt(0));
    EXPECT_EQ(chosen, std::vector<int>{0}) << "the option was clicked under 0.2 s ago";
    EXPECT_TRUE(Open());
    // After the wait the same option counts again, which also shows that choosing the current
    // index still reports a change.
    Tap(OptionAt(0));
    EXPECT_EQ(chosen, (std::vector<int>{0, 0}));
}

TEST_F(CustomDropdownTest, TheOpenListDrawsAndTheClosedOneDoesNot) {
    if (!OpenScreen()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    Build(false);
    Frames(1);
    auto green = [](const Image &shot, Vec2 at) {
        Color c = shot.GetPixel(int(at.x), int(at.y));
        return c.g > 0.7f && c.r < 0.2f;
    };
    // The same point, the middle option's centre, is read in each picture, so only the list's
    // state can change the result.
    EXPECT_FALSE(green(Shot("dropdown_closed"), OptionAt(1)));
    Tap(Screen({0, 0}));
    EXPECT_TRUE(green(Shot("dropdown_open"), OptionAt(1)));
    Tap(OptionAt(1));
    EXPECT_FALSE(green(Shot("dropdown_chosen"), OptionAt(1)));
}

TEST_F(CustomDropdownTest, WithoutSelectAndHideAChoiceKeepsTheListOpen) {
    Build(false);
    // Set after Build has finished, so the flag must be read when a choice is made, not when the
    // dropdown wakes.
    dropdown->isSelectAndHide = false;
    Frames(1);
    Tap(Screen({0, 0}));
    Tap(OptionAt(1));
    EXPECT_TRUE(Open());
    EXPECT_EQ(dropdown->currentIndex(), 1);
}

TEST_F(CustomDropdownTest, AnimatedCloseEndsInactiveAfterItsFade) {
    Build(true);
    Frames(1);
    Tap(Screen({0, 0}));
    // Lets the opening fade finish, as the options stay hidden until then.
    Frames(12);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(dropdown->optionItems()[0]->object()->activeSelf()) << "options show once the fade is in";
    EXPECT_FLOAT_EQ(dropdown->dropdownPanel->transform()->localScale().y, 1);
    Tap(OptionAt(0));
    EXPECT_TRUE(Open()) << "the list fades before it goes";
    // The list stays active during the closing fade and is switched off at its end, so Open turns
    // false only after these frames.
    Frames(10);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(dropdown->optionItems()[0]->object()->activeSelf());
}

TEST_F(CustomDropdownTest, ADelayedFirstChoiceClosesWithTheDepthAlreadySet) {
    // Chosen before the options existed; applied at creation, after the depth is made. The
    // template gave a ray caster but no depth.
    Build(true, 0, true);
    Frames(1);
    EXPECT_EQ(chosen, std::vector<int>{0});
    EXPECT_TRUE(dropdown->optionItems()[0]->selected());
    ASSERT_TRUE(dropdown->object()->GetComponent<Canvas>());
    EXPECT_EQ(dropdown->object()->GetComponent<Canvas>()->sortingOrder(), 1);
    EXPECT_TRUE(dropdown->object()->GetComponent<UIDepth>());
    // The ray caster from Build is reused; adding the depth must not bring a second one.
    EXPECT_EQ(dropdown->object()->GetComponents<GraphicRaycaster>().size(), 1u);
    EXPECT_FALSE(Open());
}

TEST_F(CustomDropdownTest, AnUnselectedItemDropsOutOfTheNextCollection) {
    Build(false);
    Frames(1);
    Tap(Screen({0, 0}));  // The items wake with the list's first opening.
    dropdown->SetCurSelected(1);
    dropdown->SetCurSelected(2);  // Unselecting 0 and then 1 cleared their flags.
    // Collects again from the items still flagged. Only Option2 is left, and its index becomes its
    // place in the new list, 0 and no longer 2.
    dropdown->UpdateDropdownOption();
    ASSERT_EQ(dropdown->optionItems().size(), 1u);
    EXPECT_EQ(dropdown->optionItems()[0]->name(), "Option2");
    EXPECT_EQ(dropdown->optionItems()[0]->index, 0);
    // currentIndex is not renumbered by the collection, so it still holds the 2 chosen above.
    dropdown->SetCurSelected(-1);
    EXPECT_EQ(dropdown->currentIndex(), 2) << "a negative index is ignored";
}

}  // namespace
