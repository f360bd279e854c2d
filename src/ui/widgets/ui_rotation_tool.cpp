/*
 * Turns a displayed object by pointer drag or towards a set rotation, and reports touches on a UI
 * rectangle. The rotation tool acts on the parts of the object bound by SetUIRotationObj: a press
 * must hit the click layer before moves turn them, and OnStartTargetMove shuts drag input off
 * until EndTargetMove opens it again. The same object's marked points can be converted to panel
 * coordinates for placing UI over them. The touch area works on its own: it polls the pointer and
 * compares it with the screen bounds that UpdateTouchArea last stored.
 */
#include "ui/widgets/ui_rotation_tool.h"

#include <cmath>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/constants.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_camera.h"
#include "platform/debug/gesture_opener.h"
#include "ui/ports.h"
#include "ui/widgets/root_views.h"

namespace {

/// Rotations this close (by the absolute dot product) count as equal.
constexpr float kSameRotation = 0.999999f;

// Brings an angle above 180 to its negative equal: 350 becomes -10, while 180 stays. Limits such
// as -30 to 30 depend on this, as an unconverted 350 would be clamped to 30.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
eng::Vec3 Signed(eng::Vec3 e) { return {Signed(e.x), Signed(e.y), Signed(e.z)}; }

std::shared_ptr<eng::UICamera> MainUICamera() { return RootViews::MainUICamera(); }

}  // namespace

// ---- UIRotationTool ----

void UIRotationTool::OnEnable() {
    auto &camera = UIPorts::Installed().camera;
    // Left empty when there is no current camera, and presses are then ignored until a later
    // enable finds one.
    curCamera = camera && camera->HasCurrentCamera() ? camera->MainUICameraRef() : eng::Handle<eng::Camera>();
    if (showImage) {
        showImage->object()->SetActive(true);
        auto texture = camera ? camera->CameraTexture() : nullptr;
        eng::Vec2 size = texture ? eng::Vec2{float(texture->width()), float(texture->height())} : eng::Vec2{};
        showImage->texture(texture, size);
    }
}

void UIRotationTool::OnDisable() {
    ReleaseFuncs();
    // Lets go of the camera texture; OnEnable fetches it again.
    if (showImage) showImage->texture(nullptr, {});
}

void UIRotationTool::OnDestroy() { ReleaseFuncs(); }

void UIRotationTool::ReleaseFuncs() {
    // Dropping a script function's callback hands its reference back to the script state.
    startFunc = {};
    updateFunc = {};
    endFunc = {};
}

void UIRotationTool::SetUIRotationObj(eng::Handle<eng::Object> object) {
    // Passing an empty object unbinds the current one, and is logged as an error too.
    rotationObj = object ? object->GetComponentInChildren<UIRotationObj>() : eng::Handle<UIRotationObj>();
    if (!rotationObj)
        BrenicLog::LogUtil::ErrorFormat("UIRotationTool", "SetUIRotationObj", "没有获取 UIRotationObj   {0} ",
                                        {object ? object->name : std::string()});
}

void UIRotationTool::SetRotationArea(eng::Vec3 min, eng::Vec3 max) {
    minRotation = min;
    maxRotation = max;
}

void UIRotationTool::SetRotationSpeed(float move, float input) {
    moveSpeed = move;
    inputSpeed = input;
}

void UIRotationTool::SetObjRotation(eng::Vec3 euler) {
    if (!rotationObj) return;
    // The angles are written as given, without the limits; the next drag step clamps them.
    for (auto &part : rotationObj->rotationObjList)
        if (part) part->transform()->eulerAngles(euler);
}

void UIRotationTool::SetCtrlObjIsActive(int index, bool active) {
    // The index is zero-based here, unlike the one-based index of the node position queries.
    if (!rotationObj || index < 0 || index >= int(rotationObj->ctrlObjList.size())) return;
    if (auto &part = rotationObj->ctrlObjList[std::size_t(index)]) part->SetActive(active);
}

void UIRotationTool::PlayCameraAnim(const std::string &animName, eng::Callback<void()> func) {
    auto &camera = UIPorts::Installed().camera;
    // With no current camera nothing plays and func is not called.
    if (!camera || !camera->HasCurrentCamera()) return;
    camera->PlayCameraAnim(animName, false, [func] {
        if (func) func();
    });
}

void UIRotationTool::Update() {
    // Input is tested before the target step, so a turn that ends in this frame gives drag input
    // back from the next frame on.
    if (isCanInputRotation) ProcessInput();
    if (isTargetMove) TargetStep();
}

void UIRotationTool::ProcessInput() {
    // The one pointer of a drag: the first touch on a phone, else the left mouse button.
    const std::optional<TouchMsg> pointer = Brenic::GestureOpener::GetTouchMsg(0);
    if (!pointer) return;
    const TouchMsg &msg = *pointer;
    using CustomEventSystem::EventConst;
    using CustomEventSystem::EventManager;
    switch (msg.Type) {
        case TouchType::Down: {
            const int layer = CameraLayer::CLICK_RAY_OBJ();
            // A negative layer cannot be used in the shift that builds the ray mask below.
            if (!curCamera || layer < 0) return;
            eng::RaycastHit hit;
            const eng::Ray ray = curCamera->ScreenPointToRay(msg.Position);
            // A press that misses does not set isCanMove, so the moves that follow it turn
            // nothing.
            if (!eng::Physics::Raycast(ray, hit, kRayLength, 1 << layer)) return;
            isCanMove = true;
            // Holds the pointer's screen position, not a rotation; each move is measured from the
            // one before.
            lastFrameRot = msg.Position;
            EventManager::Dispatch(EventConst::UI_ROTATION_INPUT_DOWN);
            return;
        }
        case TouchType::Move: {
            if (!isCanMove) return;
            eng::Vec3 d = msg.Position - lastFrameRot;
            // A pointer that has hardly moved gives a zero direction, which also avoids
            // normalizing a zero vector.
            d = d.magnitude() > 1e-5f ? d.normalized() : eng::Vec3{};
            lastFrameRot = msg.Position;
            if (d.x != 0 || d.y != 0 || d.z != 0) EventManager::Dispatch(EventConst::UI_ROTATION_INPUT_MOVE);
            Turn(d);
            return;
        }
        case TouchType::Up:
            isCanMove = false;
            lastFrameRot = {};
            // Sent for every release, also when the press hit nothing, so a listener can get an up
            // without a down.
            EventManager::Dispatch(EventConst::UI_ROTATION_INPUT_UP);
            return;
        case TouchType::None:
            return;
    }
}

eng::Vec3 UIRotationTool::Limit(eng::Vec3 e) const {
    // Equal bounds mean no limit at all, not a fixed rotation.
    if (minRotation == maxRotation) return e;
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    return {clamp(e.x, minRotation.x, maxRotation.x), clamp(e.y, minRotation.y, maxRotation.y),
            clamp(e.z, minRotation.z, maxRotation.z)};
}

void UIRotationTool::Turn(eng::Vec3 direction) {
    if (!rotationObj) return;
    // Only the side of the drag counts: the object spins against it.
    const eng::Vec3 axis = direction.x < 0   ? eng::Vec3{0, 1, 0}
                           : direction.x > 0 ? eng::Vec3{0, -1, 0}
                                             : eng::Vec3{};
    // Degrees for this frame, whatever the length of the drag: an inputSpeed of 90 and a frame of
    // 0.02 seconds give 1.8, so a drag to the right takes y from 10 to 8.2.
    const float step = eng::Time::deltaTime() * inputSpeed;
    for (auto &part : rotationObj->rotationObjList) {
        if (!part) continue;
        const eng::Vec3 euler = Signed(part->transform()->eulerAngles()) + axis * step;
        // A purely vertical drag has no axis, yet the limits are still applied to the part.
        part->transform()->eulerAngles(Limit(euler));
    }
}

void UIRotationTool::OnStartTargetMove(eng::Vec3 euler, eng::Callback<void()> start,
                                       eng::Callback<void()> update, eng::Callback<void()> end) {
    // Drops the callbacks of a turn still under way; its end callback is not called.
    ReleaseFuncs();
    targetRot = euler;
    targetQuaternion = eng::Quat::Euler(euler);
    isCanInputRotation = false;
    isTargetMove = true;
    startFunc = std::move(start);
    updateFunc = std::move(update);
    endFunc = std::move(end);
    // Runs last, so that the callback finds the target and both flags already set.
    if (startFunc) startFunc();
}

void UIRotationTool::TargetStep() {
    if (updateFunc) updateFunc();
    if (!isTargetMove) return;  // The update may have ended it.
    // With no parts to turn the move ends at once, so the end callback still runs.
    if (!rotationObj || rotationObj->rotationObjList.empty()) {
        EndTargetMove();
        return;
    }
    // The largest turn of this frame in degrees. The limits of SetRotationArea do not apply to a
    // target move.
    const float step = moveSpeed * eng::Time::deltaTime();
    for (auto &part : rotationObj->rotationObjList) {
        if (!part) continue;
        const eng::Quat now = part->transform()->rotation();
        // The dot product is the cosine of half the angle between the two, so parts within about
        // 0.16 degrees of the target are set exactly onto it.
        const bool same = std::fabs(eng::Quat::Dot(now, targetQuaternion)) > kSameRotation;
        part->transform()->rotation(same ? targetQuaternion
                                         : eng::Quat::RotateTowards(now, targetQuaternion, step));
    }
    // The turn sets world rotations, so its end is tested on the world rotation too, and
    // either sign of the quaternion is the same rotation.
    const auto &first = rotationObj->rotationObjList.front();
    // The first part alone decides when the move is over, and an empty first handle ends it as
    // well.
    if (!first || std::fabs(eng::Quat::Dot(first->transform()->rotation(), targetQuaternion)) > kSameRotation)
        EndTargetMove();
}

void UIRotationTool::EndTargetMove() {
    isTargetMove = false;
    isCanInputRotation = true;
    // The copy keeps the function alive while it runs, even if it leads to ReleaseFuncs, for
    // example by disabling this component.
    auto end = endFunc;
    if (end) end();
    ReleaseFuncs();
}

std::vector<float> UIRotationTool::PointPosition(const std::vector<eng::Handle<eng::Object>> &points,
                                                 int index) const {
    // The marker in the first element tells callers that there is no position; the result has
    // three elements in either case.
    const std::vector<float> none{kNoPoint, 0, 0};
    // The index counts from 1, so 1 reads points[0] and 0 is refused.
    if (!rotationObj || index < 1 || index > int(points.size())) return none;
    const auto &point = points[std::size_t(index - 1)];
    auto &camera = UIPorts::Installed().camera;
    if (!point || !camera) return none;
    auto sceneCamera = camera->MainUICameraRef();
    auto container = RootViews::PanelContainer();
    if (!sceneCamera || !container) return none;
    // Two cameras take part: the scene camera projects the point to the screen, then the UI camera
    // brings that pixel into the panel container's local space.
    const eng::Vec3 screen = sceneCamera->WorldToScreenPoint(point->transform()->position());
    eng::Vec2 local;
    auto uiCamera = MainUICamera();
    eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(*container, {screen.x, screen.y},
                                                                  uiCamera.get(), local);
    return {local.x, local.y, 0};
}

std::vector<float> UIRotationTool::GetNodeUIPosition(int index) {
    return PointPosition(rotationObj ? rotationObj->pivotList : std::vector<eng::Handle<eng::Object>>{},
                         index);
}

std::vector<float> UIRotationTool::GetSpecialNodeUIPosition(int index) {
    return PointPosition(
        rotationObj ? rotationObj->specialPivotList : std::vector<eng::Handle<eng::Object>>{}, index);
}

std::vector<float> UIRotationTool::GetNowAngle() {
    // Without parts there is nothing turned; the angles are read from the first marked
    // point, so that list is tested too.
    if (!rotationObj || rotationObj->rotationObjList.empty() || rotationObj->pivotList.empty() ||
        !rotationObj->pivotList.front())
        return {0, 0, 0};
    const eng::Vec3 e = Signed(rotationObj->pivotList.front()->transform()->eulerAngles());
    return {e.x, e.y, e.z};
}

// ---- UITouchInArea ----

void UITouchInArea::Awake() { limitAreaRectTr = object()->GetComponent<eng::RectTransform>(); }

// Update does not refresh these bounds, so this has to run before touches are judged and again
// after the rectangle moves or changes size.
void UITouchInArea::UpdateTouchArea() {
    if (!limitAreaRectTr) return;
    std::vector<eng::Vec3> corners = limitAreaRectTr->GetWorldCorners();
    if (corners.size() < 4) return;
    auto canvas = object()->GetComponentInParent<eng::Canvas>();
    // On an overlay canvas world coordinates are already screen pixels, so no camera projection is
    // needed. The root canvas is asked because nested canvases render in its mode.
    const bool overlay = canvas && canvas->rootCanvas()->renderMode() == eng::RenderMode::ScreenSpaceOverlay;
    auto camera = MainUICamera();
    auto screen = [&](eng::Vec3 world) {
        return overlay ? eng::Vec2{world.x, world.y}
                       : eng::RectTransformUtility::WorldToScreenPoint(camera.get(), world);
    };
    // Two opposite corners are enough as long as the rectangle is not rotated on screen.
    areaMinPosition = screen(corners[0]);
    areaMaxPosition = screen(corners[2]);
}

bool UITouchInArea::Inside(eng::Vec2 p) const {
    // The borders count as inside.
    return p.x >= areaMinPosition.x && p.x <= areaMaxPosition.x && p.y >= areaMinPosition.y &&
           p.y <= areaMaxPosition.y;
}

eng::Vec2 UITouchInArea::ToLocal(eng::Vec2 screen) const {
    eng::Vec2 local;
    if (limitAreaRectTr) {
        auto camera = MainUICamera();
        eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(*limitAreaRectTr, screen, camera.get(),
                                                                      local);
    }
    return local;
}

void UITouchInArea::Update() {
    eng::Vec2 position;
    if (eng::Input::touchCount() > 0) {
        const eng::Touch touch = eng::Input::GetTouch(0);
        position = touch.position;
        // Stationary and cancelled touches leave the state as it was.
        if (touch.phase == eng::TouchPhase::Began) touchType = TouchType::Down;
        if (touch.phase == eng::TouchPhase::Moved) touchType = TouchType::Move;
        if (touch.phase == eng::TouchPhase::Ended) touchType = TouchType::Up;
    } else {
        const eng::Vec3 mouse = eng::Input::mousePosition();
        position = {mouse.x, mouse.y};
        // The button also reads as held in the frame it goes down, so the press has to be tested
        // before the hold.
        if (eng::Input::GetMouseButtonDown(0))
            touchType = TouchType::Down;
        else if (eng::Input::GetMouseButton(0))
            touchType = TouchType::Move;
        else if (eng::Input::GetMouseButtonUp(0))
            touchType = TouchType::Up;
    }
    switch (touchType) {
        case TouchType::Down:
            lastPos = position;
            if (Inside(position) && OnTouchBegin) OnTouchBegin(ToLocal(position));
            break;
        case TouchType::Move:
            // Measured from the last accepted position, so slow drags add up: at 1 pixel a frame,
            // every third frame passes. The position is taken over outside the area too, though
            // nothing is reported there.
            if (std::fabs(position.x - lastPos.x) > 2 || std::fabs(position.y - lastPos.y) > 2) {
                lastPos = position;
                if (Inside(position) && OnTouchMove) OnTouchMove(ToLocal(position));
            }
            break;
        case TouchType::Up:
            lastPos = position;
            // Reported wherever the pointer is, so a drag that leaves the area still gets its end.
            if (OnTouchEnd) OnTouchEnd(ToLocal(position));
            // Without this the state would stay at Up and the end would be reported again every
            // frame.
            touchType = TouchType::None;
            break;
        case TouchType::None:
            break;
    }
}
