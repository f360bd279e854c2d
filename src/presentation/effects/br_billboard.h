#pragma once
/// Turns an effect object to face the main camera each frame, with a choice of the local
/// axis that faces it, optional fixed axes and an extra roll (a random fixed angle, or a
/// spin of rotationValue degrees per second).

#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class REFLECTED BRBillboard : public eng::Behaviour {
public:
    enum class REFLECTED AXIS_TYPE {
        AXIS_FORWARD = 0,
        AXIS_BACK = 1,
        AXIS_RIGHT = 2,
        AXIS_LEFT = 3,
        AXIS_UP = 4,
        AXIS_DOWN = 5
    };
    enum class REFLECTED ROTATION { NONE = 0, RND = 1, ROTATE = 2 };
    enum class REFLECTED AXIS { X = 0, Y = 1, Z = 2 };

    /// Face the camera's position (true) or lie parallel to its view plane (false).
    bool cameraLookAt = false;
    /// Keep the object's own up direction instead of the camera's.
    bool fixedObjectUp = false;
    /// Clear the tilt about the world x axis after facing.
    bool fixedStand = false;
    AXIS_TYPE frontAxis = AXIS_TYPE::AXIS_FORWARD;
    ROTATION ratationMode = ROTATION::NONE;
    AXIS ratationAxis = AXIS::Z;
    float rotationValue = 180;  ///< Degrees per second of the ROTATE mode.
    HIDDEN float rndValue = 0;  ///< Degrees, drawn on every enable.

    /// Draws a new random angle and, when enabled, faces the camera at once.
    void UpdateBillboard();

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Face();
    float spin_ = 0;  ///< Degrees the ROTATE mode has turned since the enable.
};
