/*
 * Delivers UI input to handlers from one frame step that runs the current event system and then
 * closes the input's frame. Process copies the pointer list, updates one record per pointer id and
 * works out press and release edges from the last seen button state. ProcessPointer then casts the
 * point into the scene and passes the record through enter and exit, press, drag and release. That
 * record is the shared state: press fills in what was pressed and what can be dragged, drag may
 * cancel the press, and release reads both and clears them. Keys come last and go to the selected
 * object, so a selection changed by a pointer already counts for them.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/app/frame_loop.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_input.h"
#include "engine/ui/ui_camera.h"

namespace eng {

namespace {

// Enabled systems in order of enabling, held as raw pointers that OnEnable adds and OnDisable
// takes out. Being a local static, the list is built on first use and needs no start-up order.
std::vector<EventSystem *> &Systems() {
    static std::vector<EventSystem *> systems;
    return systems;
}

// Looks up the current system afresh each frame, so the step stays valid while systems come and
// go. The input's frame is closed even when no system is enabled.
void EventStep() {
    if (Handle<EventSystem> system = EventSystem::current()) system->Process();
    ScreenInput::EndFrame();
}

// The step is added once for the whole program and stays; a second one would process the same
// frame twice.
void EnsureFrameStep() {
    static bool added = false;
    if (added) return;
    added = true;
    FrameLoop::AddStep(FramePhase::UIEvents, "ui events", EventStep);
}

/// False when a canvas group between the object and its canvas stops hits.
bool GroupsAllowHits(Object *object) {
    for (Object *o = object; o; o = o->parentObject()) {
        Handle<CanvasGroup> group = o->GetComponent<CanvasGroup>();
        if (!group || !group->isActiveAndEnabled()) continue;
        // Blocking is tested before ignoreParentGroups, so a group that ignores its parents can
        // still stop the hit itself. Groups are met nearest first, and one that ignores its
        // parents ends the walk.
        if (!group->blocksRaycasts()) return false;
        if (group->ignoreParentGroups()) return true;
    }
    return true;
}

// Starts at the parent, so a mask does not limit hits on its own object. Each enabled mask further
// up must contain the point; one miss is enough to refuse it.
bool MasksAllowHit(Object *object, Vec2 screen, const UICamera *camera) {
    for (Object *o = object ? object->parentObject() : nullptr; o; o = o->parentObject()) {
        Handle<Mask> mask = o->GetComponent<Mask>();
        if (mask && mask->isActiveAndEnabled() && !mask->ContainsScreenPoint(screen, camera)) return false;
    }
    return true;
}

// Presses on the same object closer together than this add to the click count. The gap is measured
// from press to press, in unscaled time.
const float kClickChainSeconds = 0.3f;

}  // namespace

static std::vector<BaseRaycaster *> &Raycasters() {
    static std::vector<BaseRaycaster *> casters;
    return casters;
}

// Erases here as well as in OnDisable, so that the list can't keep a pointer to a destroyed
// caster. Erasing an absent entry does nothing.
BaseRaycaster::~BaseRaycaster() { std::erase(Raycasters(), this); }

void BaseRaycaster::OnEnable() {
    // A caster is listed once, however often it is enabled; a duplicate would report its hits
    // twice.
    if (std::find(Raycasters().begin(), Raycasters().end(), this) == Raycasters().end())
        Raycasters().push_back(this);
}

void BaseRaycaster::OnDisable() { std::erase(Raycasters(), this); }

// This is the live list, not a copy. Enabling or disabling a caster while looping over it would
// break the loop.
const std::vector<BaseRaycaster *> &BaseRaycaster::All() { return Raycasters(); }

const UICamera *GraphicRaycaster::eventCamera() const {
    Handle<Canvas> canvas = GetComponent<Canvas>();
    return canvas ? canvas->eventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(Vec2 screen, std::vector<RaycastResult> &results) const {
    Handle<Canvas> canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    // Must come before the draw order and depths are read, as both are results of the canvas's
    // build.
    canvas->UpdateDraw();
    const UICamera *camera = canvas->eventCamera();
    const auto &order = canvas->drawOrder();
    // What is drawn last lies on top, so walking the draw order backwards gives the topmost hit
    // first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic *g = *it;
        if (!g->alive() || !g->raycastTarget || g->depth() < 0 || !g->isActiveAndEnabled()) continue;
        // A graphic faces the viewer when its forward axis runs along the ray, which gives a
        // positive dot product. Turned half round it gives a negative one and is passed over, and
        // so is one seen exactly edge-on. Without a camera there is no ray, and the test is left
        // out.
        if (ignoreReversedGraphics && camera) {
            Vec3 forward = g->transform()->TransformDirection(Vec3::forward());
            UIRay ray = camera->ScreenPointToRay(screen);
            if (Vec3::Dot(forward, ray.direction) <= 0) continue;
        }
        if (!g->Raycast(screen, camera)) continue;
        // These walks up the parents come after the rectangle test, so they run just for graphics
        // the point really touches.
        if (!GroupsAllowHits(g->owner()) || !MasksAllowHit(g->owner(), screen, camera)) continue;
        // The distance stays 0 here. Hits are ranked by their place in the list, not by any field
        // of the result.
        RaycastResult hit;
        hit.gameObject = g->object();
        hit.depth = g->depth();
        hit.sortingOrder = canvas->sortingOrder();
        hit.screenPosition = screen;
        hit.camera = camera;
        RectTransformUtility::ScreenPointToWorldPointInRectangle(g->rectTransform(), screen, camera,
                                                                 hit.worldPosition);
        results.push_back(hit);
    }
}

// With A enabled and then B, B is current; when B is disabled, A takes over again.
Handle<EventSystem> EventSystem::current() {
    auto &all = Systems();
    return all.empty() ? Handle<EventSystem>() : Handle<EventSystem>(all.back());
}

void EventSystem::OnEnable() {
    Systems().push_back(this);
    EnsureFrameStep();
}

void EventSystem::OnDisable() {
    auto &all = Systems();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Nothing sorts the results afterwards: the order in which casters are asked is the ranking, and
// ProcessPointer takes the front one as the hit.
std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) const {
    std::vector<RaycastResult> results;
    PointerEventData data;
    data.position = screen;
    std::vector<Canvas *> canvases = Canvas::SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas *canvas = *it;
        if (!canvas->alive()) continue;
        for (auto &caster : canvas->owner()->GetComponents<BaseRaycaster>())
            if (caster->isActiveAndEnabled()) caster->Raycast(data, results);
    }
    // Picks casters without an enabled canvas on their object, so that none handled above is asked
    // twice. They are copied into handles first because a cast could change the live list or
    // destroy a caster.
    std::vector<Handle<BaseRaycaster>> others;
    for (BaseRaycaster *caster : BaseRaycaster::All()) {
        Handle<Canvas> canvas = caster->GetComponent<Canvas>();
        if (!canvas || !canvas->isActiveAndEnabled()) others.emplace_back(caster);
    }
    for (auto &caster : others)
        if (caster && caster->isActiveAndEnabled()) caster->Raycast(data, results);
    return results;
}

// The record belongs to this system, and the pointer is good until Process drops that pointer id.
const PointerEventData *EventSystem::pointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.get();
}

// Answers from the last enter and exit pass and casts nothing new, so it can lag behind a scene
// changed since. An unknown id gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData *data = pointerData(pointerId);
    return data && data->pointerEnter;
}

void EventSystem::SetSelectedGameObject(Handle<Object> object) {
    if (object == selected_) return;
    BaseEventData data;
    Handle<Object> old = selected_;
    // Stored before any handler runs, so handlers that ask for the selection see the new object,
    // and selecting it again from inside one returns at once.
    selected_ = object;
    ExecuteEvents::Execute<IDeselectHandler>(old, [&data](IDeselectHandler &h) { h.OnDeselect(data); });
    ExecuteEvents::Execute<ISelectHandler>(object, [&data](ISelectHandler &h) { h.OnSelect(data); });
}

void EventSystem::Process() {
    // Pointers in the order the input lists them; a snapshot, since handlers may inject.
    std::vector<UIPointerState> states = ScreenInput::pointers();
    for (const UIPointerState &state : states) {
        auto &slot = pointers_[state.id];
        if (!slot) slot = std::make_unique<PointerEventData>();
        PointerEventData &data = *slot;
        data.pointerId = state.id;
        // For a pointer seen for the first time the old position is zero, so this is its whole
        // position. ProcessPointer clears the delta on a press for that reason.
        data.delta = state.position - data.position;
        data.position = state.position;
        data.scrollDelta = state.scroll;
        bool was = was_down_[state.id];
        was_down_[state.id] = state.down;
        // A tap that starts and ends within one frame has down false but both frame flags set. It
        // gives pressed and released together, so press and release both run. The comparison with
        // the last state catches edges that the flags do not report.
        bool pressed = state.pressedThisFrame || (state.down && !was);
        bool released = (state.releasedThisFrame && (was || pressed)) || (!state.down && was);
        ProcessPointer(data, state.down, pressed, released, state.id == ScreenInput::kMouse);
    }
    // Fingers that left the input: their state goes.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        bool present = std::any_of(states.begin(), states.end(), [&](auto &s) { return s.id == it->first; });
        if (present) {
            ++it;
            continue;
        }
        // Both maps are cleared together, so an id used again later starts with no held button and
        // no old press. No events are sent here: release and exit come from ProcessPointer, while
        // the pointer is still listed.
        was_down_.erase(it->first);
        it = pointers_.erase(it);
    }
    ProcessKeys();
}

void EventSystem::ProcessPointer(PointerEventData &data, bool down, bool pressed_now, bool released_now,
                                 bool hovering) {
    std::vector<RaycastResult> hits = RaycastAll(data.position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult() : hits.front();
    Handle<Object> current = data.pointerCurrentRaycast.gameObject;
    // Enter is delivered before the press, so a finger enters an object before it presses it.
    if (pressed_now) {
        data.pressPosition = data.position;
        data.delta = {};
        HandleEnterExit(data, current);
        ProcessPress(data);
    }
    // The press frame is left out, so a drag can begin in the next frame at the earliest.
    if (down && !pressed_now) {
        HandleEnterExit(data, current);
        ProcessDrag(data);
    }
    if (released_now) {
        ProcessRelease(data);
        // A finger that lifts leaves what it was over; the mouse stays over it.
        HandleEnterExit(data, hovering ? current : Handle<Object>());
    }
    // Just the mouse can hover; a finger that is not down enters nothing.
    if (!down && !released_now && hovering) HandleEnterExit(data, current);
    if (data.scrollDelta.sqrMagnitude() > 0) {
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(current,
                                                        [&data](IScrollHandler &h) { h.OnScroll(data); });
    }
}

// Sets up the record for the whole press. Deselecting comes before the down event, so a down
// handler that selects its own object keeps that selection.
void EventSystem::ProcessPress(PointerEventData &data) {
    Handle<Object> current = data.pointerCurrentRaycast.gameObject;
    data.eligibleForClick = true;
    data.dragging = false;
    // Reset before the potential-drag event below, whose handler may turn it off to start dragging
    // without the threshold.
    data.useDragThreshold = true;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Pressing elsewhere than the selection deselects it.
    if (selected_ && ExecuteEvents::GetEventHandler<ISelectHandler>(current) != selected_)
        SetSelectedGameObject({});
    Handle<Object> pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        current, [&data](IPointerDownHandler &h) { h.OnPointerDown(data); });
    // An object that handles click but not down still counts as pressed, otherwise it could never
    // be clicked.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    float now = Time::unscaledTime();
    if (pressed && pressed == data.lastPress && now - data.clickTime < kClickChainSeconds)
        ++data.clickCount;
    else
        data.clickCount = 1;
    // With presses on one object at 1.0, 1.2 and 1.45 seconds the count goes 1, 2, 3, since each
    // gap is measured from the press before.
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = current;
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    if (data.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            data.pointerDrag,
            [&data](IInitializePotentialDragHandler &h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::ProcessRelease(PointerEventData &data) {
    Handle<Object> current = data.pointerCurrentRaycast.gameObject;
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress,
                                              [&data](IPointerUpHandler &h) { h.OnPointerUp(data); });
    // The click handler is looked up from what lies under the pointer now. Press a button and
    // release over its label, and the search rises to the same button and clicks; release
    // elsewhere and it does not.
    Handle<Object> click_handler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    if (data.pointerPress && data.pointerPress == click_handler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            data.pointerPress, [&data](IPointerClickHandler &h) { h.OnPointerClick(data); });
    } else if (data.pointerDrag && data.dragging) {
        // A drop goes to what lies under the pointer, the end of the drag to the object that was
        // dragged. A release that clicks sends no drop.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [&data](IDropHandler &h) { h.OnDrop(data); });
    }
    if (data.pointerDrag && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag,
                                                [&data](IEndDragHandler &h) { h.OnEndDrag(data); });
    data.eligibleForClick = false;
    // Kept for counting the next click. A press cancelled by a drag leaves it empty, so the next
    // press counts from 1. The fields are cleared after the events so that handlers can still read
    // them.
    data.lastPress = data.pointerPress;
    data.pointerPress = {};
    data.rawPointerPress = {};
    data.dragging = false;
    data.pointerDrag = {};
}

void EventSystem::ProcessDrag(PointerEventData &data) {
    if (!data.pointerDrag) return;
    if (!data.dragging) {
        float threshold = float(pixelDragThreshold);
        // Compares squares to save the root. With a threshold of 10, a move of (6, 8) gives 36 +
        // 64 = 100 and begins the drag, while (6, 7) gives 85 and does not.
        bool moved = (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold;
        if (data.useDragThreshold && !moved) return;
        ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag,
                                                  [&data](IBeginDragHandler &h) { h.OnBeginDrag(data); });
        // Set after the begin event. The same call then goes on to deliver the first drag event,
        // and later frames deliver one each, moved or not.
        data.dragging = true;
    }
    if (!data.dragging) return;
    // Dragging something other than what was pressed cancels the press and its click.
    if (data.pointerPress != data.pointerDrag) {
        // This is the case of a button in a draggable list: the button gets its up event early.
        // Clearing the press keeps release from sending a second up or a click.
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress,
                                                  [&data](IPointerUpHandler &h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = {};
        data.rawPointerPress = {};
    }
    if (data.pointerDrag)
        ExecuteEvents::Execute<IDragHandler>(data.pointerDrag, [&data](IDragHandler &h) { h.OnDrag(data); });
}

// Moving from a button to a label in the same panel exits the button and enters the label; the
// panel and all above it are in both chains and hear nothing.
void EventSystem::HandleEnterExit(PointerEventData &data, Handle<Object> enter) {
    if (enter == data.pointerEnter) return;
    // Exit from the old chain up to the common parent, enter the new chain below it.
    auto chain = [](Handle<Object> from) {
        std::vector<Object *> out;
        for (Object *o = from.Get(); o; o = o->parentObject()) out.push_back(o);
        return out;
    };
    std::vector<Object *> old_chain = chain(data.pointerEnter);
    std::vector<Object *> new_chain = chain(enter);
    for (Object *o : old_chain) {
        if (std::find(new_chain.begin(), new_chain.end(), o) != new_chain.end()) break;
        ExecuteEvents::Execute<IPointerExitHandler>(
            Handle<Object>(o), [&data](IPointerExitHandler &h) { h.OnPointerExit(data); });
    }
    // Changed between the two loops, so exit handlers still see the old object and enter handlers
    // the new one. Exits run from the inside out, enters from the outside in.
    data.pointerEnter = enter;
    for (auto it = new_chain.rbegin(); it != new_chain.rend(); ++it) {
        if (std::find(old_chain.begin(), old_chain.end(), *it) != old_chain.end()) continue;
        ExecuteEvents::Execute<IPointerEnterHandler>(
            Handle<Object>(*it), [&data](IPointerEnterHandler &h) { h.OnPointerEnter(data); });
    }
}

void EventSystem::ProcessKeys() {
    keys_ = ScreenInput::TakeKeys();
    // The loop walks its own copy, while keys_ stays readable through keysThisFrame until the next
    // call. The selected object gets its update event before the keys are delivered.
    const std::vector<UIKey> keys = keys_;
    if (selected_) {
        BaseEventData data;
        data.selectedObject = selected_;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(
            selected_, [&data](IUpdateSelectedHandler &h) { h.OnUpdateSelected(data); });
    }
    for (UIKey key : keys) {
        // The selection is read again for each key, as a handler may move it: later keys then go
        // to the new object, or nowhere once it is cleared.
        if (!selected_) break;
        BaseEventData data;
        data.selectedObject = selected_;
        switch (key) {
            case UIKey::Submit:
                ExecuteEvents::Execute<ISubmitHandler>(selected_,
                                                       [&data](ISubmitHandler &h) { h.OnSubmit(data); });
                break;
            case UIKey::Cancel:
                ExecuteEvents::Execute<ICancelHandler>(selected_,
                                                       [&data](ICancelHandler &h) { h.OnCancel(data); });
                break;
            case UIKey::Left:
            case UIKey::Right:
            case UIKey::Up:
            case UIKey::Down: {
                AxisEventData axis;
                axis.selectedObject = selected_;
                static const MoveDirection dirs[] = {MoveDirection::Left, MoveDirection::Right,
                                                     MoveDirection::Up, MoveDirection::Down};
                static const Vec2 vectors[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
                // Relies on the four direction keys being consecutive in UIKey, in the order Left,
                // Right, Up, Down. Right gives 1, hence MoveDirection::Right and (1, 0).
                // MoveDirection has another order, so its values can't be used as the index.
                int i = int(key) - int(UIKey::Left);
                axis.moveDir = dirs[i];
                axis.moveVector = vectors[i];
                ExecuteEvents::Execute<IMoveHandler>(selected_, [&axis](IMoveHandler &h) { h.OnMove(axis); });
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace eng
