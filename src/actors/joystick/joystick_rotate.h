#pragma once
/// A touch-drag pad that turns finger motion into per-frame axis deltas, for turning a
/// view. It takes its pointer events from the UI event listener of its own object.

#include <cstdint>

#include "engine/content/event.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Canvas;
class Object;
struct PointerEventData;
}  // namespace eng

class REFLECTED JoystickRotate : public eng::Behaviour {
public:
    static constexpr std::int32_t kNoPointer = -99999;

    float touchDownTime = 0.1f;
    float touchDownStartTime = -1;
    eng::Vec2 touchPosition;
    eng::Vec2 touchOrigin;
    float scaleFactor = 1;
    bool isOnArea = false;
    bool isDragged = false;
    std::int32_t curPointerId = kNoPointer;
    HIDDEN eng::Handle<eng::Canvas> parentCanvas;
    float axisXInput = 0;
    float axisYInput = 0;
    eng::Event<> OnTouchDown;
    eng::Event<eng::Vec2> OnTouchMove;
    eng::Event<> OnTouchUp;

    HIDDEN void TouchDown(eng::Handle<eng::Object> sender, const eng::PointerEventData &data);
    HIDDEN void Drag(eng::Handle<eng::Object> sender, const eng::PointerEventData &data);
    HIDDEN void TouchUpWithData(eng::Handle<eng::Object> sender, const eng::PointerEventData &data);
    void TouchUp();
    void Reset();
    void SetJoyStickActive(bool active);
    bool IsUsingJoystick() const { return isOnArea && isDragged; }
    float GetAxisXDelta() const { return axisXInput; }
    float GetAxisYDelta() const { return axisYInput; }

protected:
    void Start() override;
    void Update() override;

private:
    static float AxisDelta(float moved, float scale);
};
