/*
 * Drives the UI with injected touches, keys, text and wheel turns and checks which handlers run,
 * in what order, and what the widgets hold afterwards. Input goes through ScreenInput, or the
 * fixture's Tap and Drag, and reaches the components when a frame runs; writes from code act on a
 * widget directly. Listener components append tagged entries to one shared log, which TakeLog
 * joins, returns and empties, so a test has to take the log to leave none of its entries to the
 * next. Positions are screen pixels, with the root's origin at (400, 300).
 */
#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/text_mesh_widgets.h"
#include "engine/ui/ui_fixture.h"

using namespace eng;
using uitest::Quad;
using uitest::UITest;

namespace {

// One log for all listeners, so that the order of events across different objects can be compared.
// Being a function static it outlives each test, and entries stay until they are cleared.
std::vector<std::string> &Log() {
    static std::vector<std::string> log;
    return log;
}

/// Writes each pointer event it gets, with its tag.
class Listener : public UIBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // Set by the test right after the component is added; it tells listeners apart, even two on
    // one object.
    std::string tag;
    void OnPointerDown(PointerEventData &) override { Log().push_back(tag + ":down"); }
    void OnPointerUp(PointerEventData &) override { Log().push_back(tag + ":up"); }
    void OnPointerClick(PointerEventData &) override { Log().push_back(tag + ":click"); }
    void OnBeginDrag(PointerEventData &) override { Log().push_back(tag + ":begin"); }
    void OnDrag(PointerEventData &) override {
        // Consecutive drags of the same listener are logged once, so the expected text does not
        // depend on how many frames a drag takes.
        if (Log().empty() || Log().back() != tag + ":drag") Log().push_back(tag + ":drag");
    }
    void OnEndDrag(PointerEventData &) override { Log().push_back(tag + ":end"); }
};

// Joins the entries with single spaces, as in "under:down under:up under:click", and clears the
// log so that the next check sees just what came after.
std::string TakeLog() {
    std::string out;
    for (auto &s : Log()) out += (out.empty() ? "" : " ") + s;
    Log().clear();
    return out;
}

}  // namespace

TEST_F(UITest, InjectedTapClicksAButtonAndFallsThroughWhereNothingBlocks) {
    auto under = QuadAt(root, "Under", {400, 400});
    auto under_listener = under->object()->AddComponent<Listener>();
    under_listener->tag = "under";
    auto button_object = Child(root, "Button", {100, 40}, {0, 100});
    auto button = button_object->AddComponent<Button>();
    // The quad gives the button an area to hit, x 350 to 450 and y 380 to 420. The panel under it
    // spans y 100 to 500, so the first tap lies over both.
    button->targetGraphic = button_object->AddComponent<Quad>();
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    // A label over the button that does not take hits.
    QuadAt(button_object, "Label", {100, 40})->raycastTarget = false;
    Log().clear();
    Tap({400, 400});
    EXPECT_EQ(clicks, 1);
    // The button took the whole tap; the panel below it on the screen is not its parent and hears
    // nothing.
    EXPECT_EQ(TakeLog(), "");
    EXPECT_TRUE(events->IsPointerOverGameObject(0) == false) << "a lifted finger is over nothing";
    Tap({400, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(TakeLog(), "under:down under:up under:click");
    Tap({780, 580});
    EXPECT_EQ(TakeLog(), "") << "nothing under the point";
}

// The leaf is what the tap hits, but it has no handler, so the events rise to the parent. There
// both listeners get one event, in the order they were added, before the next event is sent.
TEST_F(UITest, EventsRiseToTheNearestHandlerAndReachAllItsHandlers) {
    auto parent = Child(root, "Parent", {200, 200});
    auto first = parent->AddComponent<Listener>();
    first->tag = "p1";
    auto second = parent->AddComponent<Listener>();
    second->tag = "p2";
    QuadAt(parent, "Leaf", {50, 50});
    Tap({400, 300});
    EXPECT_EQ(TakeLog(), "p1:down p2:down p1:up p2:up p1:click p2:click");
}

TEST_F(UITest, DragOrderIsUpClickEndAndClickOnlyWhenPressedIsDragged) {
    auto item = QuadAt(root, "Item", {300, 300});
    auto listener = item->object()->AddComponent<Listener>();
    listener->tag = "item";
    Drag({400, 300}, {460, 300});
    // The item took the press and is also what is dragged, so moving past the threshold does not
    // cancel its click. The end of the drag comes last, after up and click.
    EXPECT_EQ(TakeLog(), "item:down item:begin item:drag item:up item:click item:end");

    // A button inside a list: dragging the list cancels the button's press and click.
    auto list = Child(root, "List", {300, 300});
    auto list_listener = list->AddComponent<Listener>();
    list_listener->tag = "list";
    auto cell = QuadAt(list, "Cell", {100, 100});
    auto button = cell->object()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    Drag({400, 300}, {400, 360});
    EXPECT_EQ(clicks, 0);
    // The list has no entry for down: the button on the cell is the nearest handler of the press
    // and keeps it. The button handles no drags, so those rise to the list.
    EXPECT_EQ(TakeLog(), "list:begin list:drag list:end");
    // Below the threshold it stays a click.
    Drag({400, 300}, {405, 303});
    // The finger moves 5 and 3 pixels, about 5.8 in all, which is under the threshold of 10. The
    // count goes from 0 to 1 here, since the long drag before added no click.
    EXPECT_EQ(clicks, 1);
}

// Two fingers go down in one frame and come up in the opposite order. Each release must find the
// object its own finger pressed; one shared press state would lose or misplace the first finger's
// click.
TEST_F(UITest, FingersKeepTheirOwnPressState) {
    auto left = QuadAt(root, "Left", {100, 100}, {-200, 0});
    left->object()->AddComponent<Listener>()->tag = "left";
    auto right = QuadAt(root, "Right", {100, 100}, {200, 0});
    right->object()->AddComponent<Listener>()->tag = "right";
    ScreenInput::Press(0, {200, 300});
    ScreenInput::Press(1, {600, 300});
    Frames(1);
    EXPECT_TRUE(events->IsPointerOverGameObject(1));
    ScreenInput::Release(1);
    Frames(1);
    ScreenInput::Release(0);
    Frames(1);
    EXPECT_EQ(TakeLog(), "left:down right:down right:up right:click left:up left:click");
}

TEST_F(UITest, DraggingAListMovesItsContentAndItSpringsBack) {
    auto view = Child(root, "View", {200, 200});
    view->AddComponent<Quad>();
    auto scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Without inertia the content stays where the finger leaves it, so the position can be checked
    // exactly after the drag.
    scroll->inertia = false;
    auto content = Child(view, "Content", {200, 600});
    // Pivot and anchors sit at the top edge, so an anchored y of 0 means that the tops of content
    // and view meet, and a positive y moves the content up to show lower rows. The width stretches
    // with the view, the height is 600.
    auto &crt = *content->GetComponent<RectTransform>();
    crt.pivot({0.5f, 1});
    crt.anchorMin({0, 1});
    crt.anchorMax({1, 1});
    crt.sizeDelta({0, 600});
    crt.anchoredPosition({0, 0});
    scroll->content = content->GetComponent<RectTransform>();
    // Cells that take hits but not drags: the drag reaches the scroll view behind them.
    QuadAt(content, "Cell", {200, 100});
    Frames(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);
    // The drag begins once the finger has moved the 10 pixel threshold, and counts from there.
    Drag({400, 300}, {400, 400}, 10);
    EXPECT_NEAR(crt.anchoredPosition().y, 90, 0.01f);
    // Of the content's 600, 200 are in view, which leaves 400 to scroll. Moved by 90, the position
    // is 1 - 0.225 = 0.775, where 1 is the top.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 90.f / 400, 0.001f);
    // Pulled past the top, elastic content springs back.
    Drag({400, 300}, {400, 100}, 5);
    // From 90, the finger's 200 pixels down would give -110 if counted in full. The content does
    // pass the edge, but by much less than the finger moved.
    EXPECT_LT(crt.anchoredPosition().y, -20);
    EXPECT_GT(crt.anchoredPosition().y, -100) << "the pull past the edge is damped";
    Frames(100);
    EXPECT_NEAR(crt.anchoredPosition().y, 0, 0.5f);
    // A pull as long as the view is 200 moves the content by about 71 and not by 200.
    EXPECT_NEAR(ScrollRect::RubberDelta(200, 200), 0.3548f * 200, 0.1f);
}

TEST_F(UITest, TypingIntoAFieldValidatesAndEndsTheEdit) {
    auto object = Child(root, "Field", {200, 40});
    object->AddComponent<Quad>();
    auto field = object->AddComponent<InputField>();
    field->characterValidation = CharacterValidation::Integer;
    field->characterLimit = 4;
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&changes](std::string t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&ends](std::string t) { ends.push_back(t); });
    Tap({400, 300});
    ASSERT_TRUE(field->isFocused());
    // Letters and the point fail the integer check and are dropped one by one, which leaves
    // "-123". That fills the limit of four characters, so the 4 and 5 that follow are dropped too.
    ScreenInput::Text("-1a2.345");
    Frames(1);
    EXPECT_EQ(field->text(), "-123");
    ScreenInput::Key(UIKey::Backspace);
    Frames(1);
    EXPECT_EQ(field->text(), "-12");
    ScreenInput::Key(UIKey::Submit);
    Frames(1);
    EXPECT_FALSE(field->isFocused());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], "-12");
    field->text("-12");
    // One entry for each accepted character and one for the Backspace; the dropped characters
    // cause none.
    EXPECT_EQ(changes, (std::vector<std::string>{"-", "-1", "-12", "-123", "-12"}))
        << "the same text from code is no change";
    field->text("7");
    EXPECT_EQ(changes.back(), "7");

    // The limit counts UTF-16 units: a character outside the basic plane takes two.
    field->characterValidation = CharacterValidation::None;
    field->characterLimit = 3;
    // The literal is split because b is a hexadecimal digit: written directly after \x80 it would
    // be read as part of that escape. The a takes one unit and the next character two, so the
    // limit of 3 is full and the b is cut off.
    field->text(
        "a\xF0\x9F\x98\x80"
        "b");
    EXPECT_EQ(field->text(), "a\xF0\x9F\x98\x80");
}

TEST_F(UITest, TextMeshFieldAndDropdownShowInTextMeshLabels) {
    auto object = Child(root, "Field", {200, 40});
    object->AddComponent<Quad>();
    auto field = object->AddComponent<TextMeshInputField>();
    auto label = Child(object, "Label", {200, 40})->AddComponent<TextMeshLabel>();
    field->textComponent = label;
    std::vector<std::string> seen;
    field->onSelect.AddListener([&seen](std::string t) { seen.push_back("select:" + t); });
    field->onDeselect.AddListener([&seen](std::string t) { seen.push_back("deselect:" + t); });
    Tap({400, 300});
    ScreenInput::Text("hi");
    Frames(1);
    EXPECT_EQ(label->text(), "hi");
    Tap({50, 50});  // nothing there: the selection goes
    EXPECT_FALSE(field->isFocused());
    // Each event carries the text at its moment: empty when the tap selected the field, "hi" when
    // the tap elsewhere ended the edit.
    EXPECT_EQ(seen, (std::vector<std::string>{"select:", "deselect:hi"}));

    auto dropdown = Child(root, "Dropdown", {100, 30}, {0, 200})->AddComponent<TextMeshDropdown>();
    auto caption = Child(dropdown->object(), "Caption", {100, 30})->AddComponent<TextMeshLabel>();
    dropdown->captionText = caption;
    dropdown->AddOptions({"one", "two"});
    // Options count from 0, so 1 is "two". The caption changes with the write itself, without a
    // frame.
    dropdown->value(1);
    EXPECT_EQ(caption->text(), "two");
}

TEST_F(UITest, ValueEventsFireOnWritesFromCodeOnlyOnChange) {
    auto slider_object = Child(root, "Slider", {200, 20});
    slider_object->AddComponent<Quad>();
    auto slider = slider_object->AddComponent<Slider>();
    std::vector<float> values;
    slider->onValueChanged.AddListener([&values](float v) { values.push_back(v); });
    slider->value(0.5f);
    slider->value(0.5f);
    // Clamped to the slider's upper end 1, and that clamped value is what the listener gets. The
    // write without notification that follows moves the slider but adds no entry.
    slider->value(7);
    slider->SetValueWithoutNotify(0.2f);
    EXPECT_EQ(values, (std::vector<float>{0.5f, 1}));
    Frames(1);
    Tap({400 + 50, 300});
    // The slider spans x 300 to 500, so a press at 450 is 150 / 200 = 0.75 of the way.
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f) << "a press sets the value under the pointer";

    auto group = Object::Create("Group")->AddComponent<ToggleGroup>();
    auto a = Child(root, "A", {10, 10})->AddComponent<Toggle>();
    auto b = Child(root, "B", {10, 10})->AddComponent<Toggle>();
    a->group(group);
    b->group(group);
    std::vector<std::string> seen;
    a->onValueChanged.AddListener([&seen](bool on) { seen.push_back(on ? "a+" : "a-"); });
    b->onValueChanged.AddListener([&seen](bool on) { seen.push_back(on ? "b+" : "b-"); });
    a->isOn(true);
    b->isOn(true);
    b->isOn(false);  // the last one on stays on
    // Turning b on first switches a off, so "a-" comes before "b+". Switching b off is refused,
    // because the group keeps one toggle on, and so sends no event.
    EXPECT_EQ(seen, (std::vector<std::string>{"a+", "a-", "b+"}));
    EXPECT_TRUE(b->isOn());
}

TEST_F(UITest, DropdownOpensOnTapAndShowsTheChosenOption) {
    auto object = Child(root, "Dropdown", {160, 30});
    object->AddComponent<Quad>();
    auto caption = Child(object, "Label", {160, 30})->AddComponent<Text>();
    auto list = Child(object, "Template", {160, 90}, {0, -60});
    // Declared outside the block because the handle is needed after the deferred hooks have run at
    // its end. Those hooks then find the caption and the template already set; without the
    // deferral they would run while both are still empty.
    Handle<Dropdown> dropdown;
    {
        // As a template load does: fields first, then the enable hook.
        DeferHooks defer;
        dropdown = object->AddComponent<Dropdown>();
        dropdown->captionText = caption;
        dropdown->templateRect = list->GetComponent<RectTransform>();
    }
    dropdown->AddOptions({"low", "high"});
    std::vector<int> chosen;
    dropdown->onValueChanged.AddListener([&chosen](int v) { chosen.push_back(v); });
    // The template was active when created; the dropdown hides it until it is opened. Option 0 is
    // shown in the caption without a value being written.
    EXPECT_FALSE(list->activeSelf());
    EXPECT_EQ(caption->text(), "low");
    Tap({400, 300});
    EXPECT_TRUE(dropdown->isExpanded());
    EXPECT_TRUE(list->activeSelf());
    dropdown->value(1);
    dropdown->value(1);
    dropdown->value(9);
    // Three writes, one event: the second repeats the value, and 9 is clamped to the last option,
    // 1, which is already chosen.
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(caption->text(), "high");
    Tap({400, 300});
    EXPECT_FALSE(list->activeSelf());
}

TEST_F(UITest, InsetFromAParentEdge) {
    auto panel = Child(root, "Panel", {200, 100});
    auto bar = Child(panel, "Bar", {10, 10});
    auto &rt = *bar->GetComponent<RectTransform>();
    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 20);
    auto corners = rt.GetLocalCorners();
    // The panel is 100 high around its centre, so its top edge is at 50 and an inset of 5 puts the
    // bar's top at 45. Corner 1 is the upper left one, relative to the bar's own pivot.
    EXPECT_NEAR(rt.transform()->localPosition().y + corners[1].y, 50 - 5, 1e-4f);
    EXPECT_NEAR(rt.rect().height, 20, 1e-4f);
    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 0, 200);
    EXPECT_NEAR(rt.transform()->localPosition().x + rt.rect().xMin(), -100, 1e-4f);
}

TEST_F(UITest, ATapInsideOneFrameStillClicks) {
    auto button = QuadAt(root, "Button", {100, 100})->object()->AddComponent<Button>();
    button->object()->AddComponent<Listener>()->tag = "b";
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    ScreenInput::Press(3, {400, 300});
    ScreenInput::Release(3);
    // Press and release end up in one pointer record with both flags set. If the release replaced
    // the press, the tap would be lost before a frame could see it.
    ASSERT_EQ(ScreenInput::pointers().size(), 1u);
    EXPECT_TRUE(ScreenInput::pointers()[0].pressedThisFrame);
    EXPECT_TRUE(ScreenInput::pointers()[0].releasedThisFrame);
    Frames(1);
    EXPECT_EQ(TakeLog(), "b:down b:up b:click");
    EXPECT_EQ(clicks, 1);
    Frames(1);
    // A second frame without input shows that the flags were used up and the tap is not played
    // again.
    EXPECT_EQ(clicks, 1);
}

/// Reports a hit on its own object for every point left of x = 200.
class LeftEdgeCaster : public BaseRaycaster {
public:
    void Raycast(PointerEventData &eventData, std::vector<RaycastResult> &results) override {
        // Adding no result is how a raycaster reports a miss. The list is shared with the other
        // raycasters, so hits are appended and nothing in it is cleared.
        if (eventData.position.x >= 200) return;
        RaycastResult hit;
        hit.gameObject = object();
        hit.screenPosition = eventData.position;
        results.push_back(hit);
    }
};

TEST_F(UITest, RaycastersOffTheCanvasesTakeHitsAfterThem) {
    auto edge = Object::Create("Edge");
    edge->AddComponent<LeftEdgeCaster>();
    edge->AddComponent<Listener>()->tag = "edge";
    auto panel = QuadAt(root, "Panel", {100, 100}, {-250, 0});  // x 100..200 on the screen
    panel->object()->AddComponent<Listener>()->tag = "panel";
    // At x 150 both the panel and the edge caster answer, which makes the order visible. The tap
    // at x 50 is left of the panel, so just the edge object gets it.
    auto hits = events->RaycastAll({150, 300});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject, panel->object()) << "the canvas first";
    EXPECT_EQ(hits[1].gameObject, edge);
    Tap({50, 300});
    EXPECT_EQ(TakeLog(), "edge:down edge:up edge:click");
    edge->GetComponent<LeftEdgeCaster>()->enabled(false);
    EXPECT_TRUE(events->RaycastAll({50, 300}).empty());
    // The canvas's own caster answers an event the same as a point.
    PointerEventData data;
    data.position = {150, 300};
    std::vector<RaycastResult> direct;
    root->GetComponent<GraphicRaycaster>()->Raycast(data, direct);
    // Asked directly, the canvas's caster reports its own graphics alone.
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(direct[0].gameObject, panel->object());
}

TEST_F(UITest, ASpriteSwapButtonShowsTheSpriteOfItsState) {
    auto sprite = [](const char *name) {
        Image pixels;
        pixels.width = pixels.height = 2;
        pixels.rgba.assign(2 * 2 * 4, 255);
        return Sprite::Create(Texture2D::FromImage(pixels, name), {0, 0, 2, 2});
    };
    auto own = sprite("own"), pressed = sprite("pressed"), disabled = sprite("disabled");
    auto image = Child(root, "Button", {100, 100})->AddComponent<UIImage>();
    image->sprite(own);
    auto button = image->object()->AddComponent<Button>();
    button->targetGraphic = image;
    button->transition(SelectableTransition::SpriteSwap);
    // The selected state is left without a sprite, which the check after the release depends on.
    SpriteState states;
    states.pressedSprite = pressed;
    states.disabledSprite = disabled;
    button->spriteState(states);

    ScreenInput::Press(0, {400, 300});
    Frames(1);
    EXPECT_EQ(image->overrideSprite(), pressed);
    EXPECT_EQ(image->mainTexture(), pressed->texture()) << "the state's sprite is drawn";
    EXPECT_EQ(image->sprite(), own) << "the image keeps its own sprite";
    ScreenInput::Release(0);
    Frames(1);
    // Selected after the click, a state without a sprite of its own shows the image's.
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Selected);
    // With no sprite swapped in, overrideSprite gives the image's own one, so this also shows that
    // the pressed sprite was taken off.
    EXPECT_EQ(image->overrideSprite(), own);
    button->interactable(false);
    // The state change shows at once, without a frame in between.
    EXPECT_EQ(image->overrideSprite(), disabled);
    EXPECT_EQ(image->color(), Color::white()) << "a sprite swap does not tint";
    // Back to a tint: the swapped sprite goes.
    button->transition(SelectableTransition::ColorTint);
    EXPECT_EQ(image->overrideSprite(), own);
    EXPECT_EQ(image->color(), button->disabledColor);
}

TEST_F(UITest, EventTriggerReceivesWheelSelectionAndNavigation) {
    auto object = QuadAt(root, "Target", {100, 100})->object();
    auto trigger = object->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    // Listed in the order in which the input below should cause them, the same order as in the
    // expected list at the end.
    const struct {
        EventTriggerType type;
        const char *name;
    } kinds[] = {{EventTriggerType::Scroll, "scroll"}, {EventTriggerType::Select, "select"},
                 {EventTriggerType::Move, "move"},     {EventTriggerType::Submit, "submit"},
                 {EventTriggerType::Cancel, "cancel"}, {EventTriggerType::Deselect, "deselect"}};
    for (auto k : kinds) {
        // An event copy keeps only its wired calls, so listeners go on the stored entry.
        trigger->triggers.emplace_back();
        trigger->triggers.back().eventID = k.type;
        std::string name = k.name;
        trigger->triggers.back().callback.AddListener(
            [&seen, name](BaseEventData *) { seen.push_back(name); });
    }
    ScreenInput::Scroll({400, 300}, {0, 1});
    Frames(1);
    // Keys go to the selected object and not to the one under the pointer, so the selection must
    // come before them. Selecting sends its event at once, which puts "select" ahead of the three
    // keys handled in the next frame.
    events->SetSelectedGameObject(object);
    ScreenInput::Key(UIKey::Left);
    ScreenInput::Key(UIKey::Submit);
    ScreenInput::Key(UIKey::Cancel);
    Frames(1);
    // An empty handle clears the selection, and the deselect event arrives without another frame.
    events->SetSelectedGameObject({});
    EXPECT_EQ(seen, (std::vector<std::string>{"scroll", "select", "move", "submit", "cancel", "deselect"}));
}
