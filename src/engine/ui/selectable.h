#pragma once
/// The interactive widgets: a base that shows its state on its target graphic (a tint, or a
/// sprite of its own for each state on an image), the button, the
/// toggle and its group, the slider and the scrollbar. Value events fire on every change,
/// from input or from code, and never when the value stays the same.

#include <deque>
#include <memory>

#include "engine/content/event.h"
#include "engine/math/color.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class Graphic;
class RectTransform;
class Sprite;

enum class REFLECTED SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

/// How a selectable shows its state: not at all, by tinting its target graphic, or by
/// swapping the sprite of its target image.
enum class REFLECTED SelectableTransition { None, ColorTint, SpriteSwap };

/// The sprites of a sprite swap; in the normal state (or for a state without a sprite)
/// the image shows its own sprite.
struct REFLECTED SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

class REFLECTED Selectable : public UIBehaviour,
                             public IPointerDownHandler,
                             public IPointerUpHandler,
                             public IPointerEnterHandler,
                             public IPointerExitHandler,
                             public ISelectHandler,
                             public IDeselectHandler {
public:
    bool interactable() const { return interactable_; }
    void interactable(bool on);
    Handle<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    SelectableTransition transition() const { return transition_; }
    void transition(SelectableTransition value);
    SpriteState spriteState() const { return sprite_state_; }
    void spriteState(const SpriteState &value);

    /// Interactable itself and not switched off by a canvas group above.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    void Select();

    HIDDEN void OnPointerDown(PointerEventData &eventData) override;
    HIDDEN void OnPointerUp(PointerEventData &eventData) override;
    HIDDEN void OnPointerEnter(PointerEventData &eventData) override;
    HIDDEN void OnPointerExit(PointerEventData &eventData) override;
    HIDDEN void OnSelect(BaseEventData &eventData) override;
    HIDDEN void OnDeselect(BaseEventData &eventData) override;

protected:
    Selectable() = default;
    void OnEnable() override { ApplyState(); }
    void ApplyState();

private:
    SelectableTransition transition_ = SelectableTransition::ColorTint;
    SpriteState sprite_state_;
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
    bool selected_ = false;
};

class REFLECTED Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Event<> onClick;
    HIDDEN void OnPointerClick(PointerEventData &eventData) override;
    HIDDEN void OnSubmit(BaseEventData &eventData) override;
};

class ToggleGroup;

class REFLECTED Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    bool isOn() const { return is_on_; }
    void isOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    /// The graphic shown while on.
    Handle<Graphic> graphic;
    Handle<ToggleGroup> group() const { return group_; }
    void group(Handle<ToggleGroup> value);
    Event<bool> onValueChanged;

    HIDDEN void OnPointerClick(PointerEventData &eventData) override;
    HIDDEN void OnSubmit(BaseEventData &eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool is_on_ = false;
    Handle<ToggleGroup> group_;
};

/// At most one of its toggles is on; with allowSwitchOff, none may be.
class REFLECTED ToggleGroup : public UIBehaviour {
public:
    bool allowSwitchOff = false;
    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool sendCallback = true);
    /// The toggles on now, in registration order.
    HIDDEN std::vector<Handle<Toggle>> ActiveToggles() const;

    HIDDEN void Register(Toggle &toggle);
    HIDDEN void Unregister(Toggle &toggle);
    /// Turns the others off.
    HIDDEN void NotifyToggleOn(Toggle &toggle, bool sendCallback = true);

private:
    std::vector<Handle<Toggle>> toggles_;
};

enum class REFLECTED SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between min and max set by dragging a handle or from code.
class REFLECTED Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    float minValue() const { return min_; }
    void minValue(float v);
    float maxValue() const { return max_; }
    void maxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void wholeNumbers(bool on);
    float value() const { return value_; }
    void value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void normalizedValue(float v);
    SliderDirection direction = SliderDirection::LeftToRight;
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    Event<float> onValueChanged;

    HIDDEN void OnPointerDown(PointerEventData &eventData) override;
    HIDDEN void OnDrag(PointerEventData &eventData) override;
    HIDDEN void OnInitializePotentialDrag(PointerEventData &eventData) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FromPointer(const PointerEventData &eventData);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

enum class REFLECTED ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A handle of size 0..1 along a track; value 0..1, optionally in steps.
class REFLECTED Scrollbar : public Selectable,
                            public IBeginDragHandler,
                            public IDragHandler,
                            public IInitializePotentialDragHandler {
public:
    float value() const { return value_; }
    void value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void size(float v);
    int numberOfSteps() const { return steps_; }
    void numberOfSteps(int n);
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    Handle<RectTransform> handleRect;
    Event<float> onValueChanged;

    HIDDEN void OnBeginDrag(PointerEventData &eventData) override;
    HIDDEN void OnDrag(PointerEventData &eventData) override;
    HIDDEN void OnInitializePotentialDrag(PointerEventData &eventData) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    float value_ = 0, size_ = 0.2f;
    int steps_ = 0;
    Vec2 offset_;
};

/// Calls entries by event: the seventeen events, each to its own list of callbacks.
enum class REFLECTED EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    Drop,
    Scroll,
    UpdateSelected,
    Select,
    Deselect,
    Move,
    InitializePotentialDrag,
    BeginDrag,
    EndDrag,
    Submit,
    Cancel
};

class REFLECTED EventTrigger : public UIBehaviour,
                               public IPointerEnterHandler,
                               public IPointerExitHandler,
                               public IPointerDownHandler,
                               public IPointerUpHandler,
                               public IPointerClickHandler,
                               public IInitializePotentialDragHandler,
                               public IBeginDragHandler,
                               public IDragHandler,
                               public IEndDragHandler,
                               public IDropHandler,
                               public IScrollHandler,
                               public IUpdateSelectedHandler,
                               public ISelectHandler,
                               public IDeselectHandler,
                               public IMoveHandler,
                               public ISubmitHandler,
                               public ICancelHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        Event<BaseEventData *> callback;
    };
    /// A deque: entries stay in place as more are added, and their listeners with them.
    HIDDEN std::deque<Entry> triggers;

    HIDDEN void OnPointerEnter(PointerEventData &e) override { Run(EventTriggerType::PointerEnter, e); }
    HIDDEN void OnPointerExit(PointerEventData &e) override { Run(EventTriggerType::PointerExit, e); }
    HIDDEN void OnPointerDown(PointerEventData &e) override { Run(EventTriggerType::PointerDown, e); }
    HIDDEN void OnPointerUp(PointerEventData &e) override { Run(EventTriggerType::PointerUp, e); }
    HIDDEN void OnPointerClick(PointerEventData &e) override { Run(EventTriggerType::PointerClick, e); }
    HIDDEN void OnInitializePotentialDrag(PointerEventData &e) override {
        Run(EventTriggerType::InitializePotentialDrag, e);
    }
    HIDDEN void OnBeginDrag(PointerEventData &e) override { Run(EventTriggerType::BeginDrag, e); }
    HIDDEN void OnDrag(PointerEventData &e) override { Run(EventTriggerType::Drag, e); }
    HIDDEN void OnEndDrag(PointerEventData &e) override { Run(EventTriggerType::EndDrag, e); }
    HIDDEN void OnDrop(PointerEventData &e) override { Run(EventTriggerType::Drop, e); }
    HIDDEN void OnScroll(PointerEventData &e) override { Run(EventTriggerType::Scroll, e); }
    HIDDEN void OnUpdateSelected(BaseEventData &e) override { Run(EventTriggerType::UpdateSelected, e); }
    HIDDEN void OnSelect(BaseEventData &e) override { Run(EventTriggerType::Select, e); }
    HIDDEN void OnDeselect(BaseEventData &e) override { Run(EventTriggerType::Deselect, e); }
    HIDDEN void OnMove(AxisEventData &e) override { Run(EventTriggerType::Move, e); }
    HIDDEN void OnSubmit(BaseEventData &e) override { Run(EventTriggerType::Submit, e); }
    HIDDEN void OnCancel(BaseEventData &e) override { Run(EventTriggerType::Cancel, e); }

private:
    void Run(EventTriggerType type, BaseEventData &data) {
        // By index: an event copy keeps only its wired calls, and a callback may add entries.
        for (std::size_t i = 0; i < triggers.size(); ++i)
            if (triggers[i].eventID == type) triggers[i].callback.Invoke(&data);
    }
};

}  // namespace eng
