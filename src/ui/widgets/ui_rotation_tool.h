#pragma once
/// Turning a 3D object shown in a panel. UIRotationTool shows the scene camera's texture
/// in a raw image, turns the object's parts about the vertical axis while a finger drags
/// across the object, turns them smoothly to a given orientation with script callbacks,
/// plays camera animations and tells where the object's marked points appear in the
/// panel. UIRotationObj lists an object's parts and points. UITouchInArea reports touches
/// that begin, move or end inside its rectangle, in the rectangle's own coordinates.

#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/math/quat.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "platform/debug/touch_msg.h"

/// The scene-object side: the parts that turn together and the marked points.
class REFLECTED UIRotationObj : public eng::Behaviour {
public:
    std::vector<eng::Handle<eng::Object>> rotationObjList;
    /// Points asked for by index from 1.
    std::vector<eng::Handle<eng::Object>> pivotList;
    std::vector<eng::Handle<eng::Object>> specialPivotList;
    /// Catches the player's press on the click-ray layer.
    eng::Handle<eng::Object> rayClickObj;
    /// Parts switched on and off by index from 0.
    std::vector<eng::Handle<eng::Object>> ctrlObjList;
};

class REFLECTED UIRotationTool : public eng::Behaviour {
public:
    static constexpr float kRayLength = 5100;
    /// Answered for a marked point that does not exist.
    static constexpr float kNoPoint = 10000;

    /// The current scene camera's UI ray camera, taken when enabled.
    eng::Handle<eng::Camera> curCamera;
    eng::Handle<eng::RectTransform> nodePivotNode;
    eng::Handle<UIRotationObj> rotationObj;
    eng::Handle<eng::RawImage> showImage;
    /// Euler limits in degrees (-180 to 180); equal limits mean none.
    eng::Vec3 minRotation, maxRotation;
    bool isCanInputRotation = false;
    bool isCanMove = false;
    /// Degrees a second of a turn to a target and of turning by drag.
    float moveSpeed = 10;
    float inputSpeed = 10;
    eng::Vec3 lastFrameRot;
    bool isTargetMove = false;
    eng::Vec3 targetRot;
    eng::Quat targetQuaternion;
    eng::Callback<void()> startFunc, updateFunc, endFunc;

    void SetUIRotationObj(eng::Handle<eng::Object> object);
    void SetRotationArea(eng::Vec3 min, eng::Vec3 max);
    void SetRotationSpeed(float move, float input);
    void SetIsCanInputRotation(bool on) { isCanInputRotation = on; }
    /// Every part takes that world orientation at once.
    void SetObjRotation(eng::Vec3 euler);
    void SetCtrlObjIsActive(int index, bool active);
    void PlayCameraAnim(const std::string &animName, eng::Callback<void()> func);
    void OnStartTargetMove(eng::Vec3 euler, eng::Callback<void()> start, eng::Callback<void()> update,
                           eng::Callback<void()> end);
    /// (x, y, 0) of marked point index (from 1) in the main root's panel layer.
    std::vector<float> GetNodeUIPosition(int index);
    std::vector<float> GetSpecialNodeUIPosition(int index);
    /// The first marked point's world Euler angles, each in -180 to 180.
    std::vector<float> GetNowAngle();

    /// Euler angles brought into -180 to 180 and into the limits.
    HIDDEN eng::Vec3 Limit(eng::Vec3 euler) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ProcessInput();
    void Turn(eng::Vec3 direction);
    void TargetStep();
    void EndTargetMove();
    void ReleaseFuncs();
    std::vector<float> PointPosition(const std::vector<eng::Handle<eng::Object>> &points, int index) const;
};

/// Touches inside a rectangle, reported in its local coordinates.
class REFLECTED UITouchInArea : public eng::Behaviour {
public:
    TouchType touchType = TouchType::None;
    eng::Vec2 lastPos;
    eng::Handle<eng::RectTransform> limitAreaRectTr;
    /// Screen pixels of the lower-left and upper-right corners.
    eng::Vec2 areaMinPosition, areaMaxPosition;
    eng::Callback<void(eng::Vec2)> OnTouchBegin, OnTouchMove, OnTouchEnd;

    /// Measures the rectangle on screen again.
    void UpdateTouchArea();

protected:
    void Awake() override;
    void Start() override { UpdateTouchArea(); }
    void Update() override;

private:
    bool Inside(eng::Vec2 screen) const;
    eng::Vec2 ToLocal(eng::Vec2 screen) const;
};
