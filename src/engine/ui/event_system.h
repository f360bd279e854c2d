#pragma once
/// Turns screen input into UI events. Each frame it casts every pointer into the canvases
/// (topmost first: camera, canvas order, reverse draw order), keeps press and drag state
/// for each finger and the mouse, and delivers enter, exit, down, up, click, the drag
/// events, drop and scroll; then the selection events and navigation for the selected
/// object. Up comes before click and click before end-drag.

#include <map>
#include <memory>
#include <vector>

#include "engine/ui/event_data.h"
#include "engine/ui/screen_input.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class Canvas;

class UICamera;

/// Casts pointers into what it covers. The event system asks the ray casters on the
/// canvases' objects, topmost canvas first, then the enabled ones elsewhere in the order
/// they were enabled, and takes the hits in that order.
class REFLECTED BaseRaycaster : public UIBehaviour {
public:
    /// Appends the hits under the event's position, topmost first.
    HIDDEN virtual void Raycast(PointerEventData &eventData, std::vector<RaycastResult> &results) = 0;
    /// The camera its hits are seen through; none for screen pixels.
    HIDDEN virtual const UICamera *eventCamera() const { return nullptr; }
    /// Every enabled ray caster, in the order of enabling.
    HIDDEN static const std::vector<BaseRaycaster *> &All();

protected:
    BaseRaycaster() = default;
    void OnEnable() override;
    void OnDisable() override;

public:
    ~BaseRaycaster() override;
};

/// Casts screen points into the graphics of the canvas on its object.
class REFLECTED GraphicRaycaster : public BaseRaycaster {
public:
    bool ignoreReversedGraphics = true;
    /// Hits in this canvas, topmost first.
    HIDDEN void Raycast(Vec2 screen, std::vector<RaycastResult> &results) const;
    HIDDEN void Raycast(PointerEventData &eventData, std::vector<RaycastResult> &results) override {
        Raycast(eventData.position, results);
    }
    HIDDEN const UICamera *eventCamera() const override;
};

class REFLECTED EventSystem : public UIBehaviour {
public:
    /// The enabled event system; the last one enabled wins.
    static Handle<EventSystem> current();
    /// Pixels a pressed pointer must move before a drag begins.
    int pixelDragThreshold = 10;

    Handle<Object> currentSelectedGameObject() const { return selected_; }
    /// Deselects the old object and selects the new one (none clears).
    void SetSelectedGameObject(Handle<Object> object);
    /// True when the pointer (a finger id, or the mouse when negative) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// All hits under a screen point, topmost first.
    HIDDEN std::vector<RaycastResult> RaycastAll(Vec2 screen) const;
    /// Reads the input and delivers this frame's events.
    void Process();
    /// The state kept for a pointer, or nullptr.
    HIDDEN const PointerEventData *pointerData(int pointerId) const;
    /// Editing keys of this frame, for the selected field.
    HIDDEN const std::vector<UIKey> &keysThisFrame() const { return keys_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ProcessPointer(PointerEventData &data, bool down, bool pressed_now, bool released_now,
                        bool hovering);
    void ProcessPress(PointerEventData &data);
    void ProcessRelease(PointerEventData &data);
    void ProcessDrag(PointerEventData &data);
    void HandleEnterExit(PointerEventData &data, Handle<Object> enter);
    void ProcessKeys();

    Handle<Object> selected_;
    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
    std::map<int, bool> was_down_;
    std::vector<UIKey> keys_;
};

}  // namespace eng
