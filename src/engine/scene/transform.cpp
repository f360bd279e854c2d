/*
 * Keeps a scene object's local pose and derives its world pose lazily. Setters write the local
 * fields and raise a change count shared by all transforms; world-space readers go through
 * Refresh, which walks up the parents and recomputes matrix, rotation and scale together where a
 * version differs. World-space setters convert their value into the parent's space and end in the
 * local setters. Hierarchy calls work on the owner Object's links and lists. Even const readers
 * write the cached fields.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_world.h"
#include "engine/ui/rect_transform.h"

namespace eng {
namespace {

// Gives 0 for a zero divisor, so that a flattened parent axis puts no infinity or NaN into a local
// scale.
float SafeDivide(float a, float b) { return b != 0 ? a / b : 0; }

std::vector<Object *> &SiblingList(Object &object);

}  // namespace

Transform::Transform() = default;

Transform *Transform::ParentTransform() const {
    Object *object = owner();
    // Null both for a root and for a transform without an owner; callers then take local space as
    // world space.
    return object && object->parent_ ? object->parent_->transform_ : nullptr;
}

namespace {

/// Counts every change of a local pose or a parent anywhere; starts above the zero that new
/// transforms hold.
std::uint64_t g_pose_changes = 1;

/// Pose versions are handed out from one count, so that a transform made where a destroyed
/// one lay never shows that one's version to a cache keyed on the address and the version.
std::uint32_t NextPoseVersion() {
    // The first version handed out is 2, because a new transform already holds 1.
    static std::uint32_t last = 1;
    if (++last == 0) last = 1;  // 0 stands for "no parent"
    return last;
}

}  // namespace

void Transform::MarkChanged() {
    // The flag makes this transform derive its pose again; the count ends the shortcut in Refresh
    // for all others, without which descendants would go on returning their old world pose.
    local_changed_ = true;
    ++g_pose_changes;
}

void Transform::Refresh() const {
    // A new transform holds 0 and the count starts at 1, so its first read gets past this. After a
    // move elsewhere, a read checks its parent chain once but recomputes nothing if the versions
    // still match.
    if (checked_at_ == g_pose_changes) return;
    Transform *parent = ParentTransform();
    // The parent goes first: its version only moves on in its own Refresh, so comparing earlier
    // would miss a change higher up.
    if (parent) parent->Refresh();
    const std::uint32_t from = parent ? parent->pose_version_ : 0;
    // Losing a parent is caught here too, as from drops to 0 while parent_version_ still holds the
    // old parent's version.
    if (local_changed_ || from != parent_version_) {
        Mat4 local = Mat4::TRS(local_position_, local_rotation_, local_scale_);
        if (parent) {
            world_ = parent->world_ * local;
            world_rotation_ = parent->world_rotation_ * local_rotation_;
            // Multiplied axis by axis, so skew from a rotated child under an uneven scale shows in
            // world_ but not here.
            world_scale_ = Vec3::Scale(parent->world_scale_, local_scale_);
        } else {
            world_ = local;
            world_rotation_ = local_rotation_;
            world_scale_ = local_scale_;
        }
        local_changed_ = false;
        parent_version_ = from;
        // The new number is what makes each child's comparison fail on its next read.
        pose_version_ = NextPoseVersion();
    }
    checked_at_ = g_pose_changes;
}

void Transform::localPosition(Vec3 value) {
    local_position_ = value;
    MarkChanged();
}

void Transform::localRotation(Quat value) {
    // Rotate feeds products of quaternions back in; normalizing keeps rounding errors from
    // building up over many turns.
    local_rotation_ = value.normalized();
    MarkChanged();
}

void Transform::localScale(Vec3 value) {
    local_scale_ = value;
    MarkChanged();
}

void Transform::localEulerAngles(Vec3 degrees) { localRotation(Quat::Euler(degrees)); }

Vec3 Transform::position() const {
    Refresh();
    return {world_.m[12], world_.m[13], world_.m[14]};
}

void Transform::position(Vec3 value) {
    Transform *parent = ParentTransform();
    // Undoes the parent's whole matrix: under an unrotated parent at x 10 with scale 2, world x 14
    // becomes local x 2.
    localPosition(parent ? parent->InverseTransformPoint(value) : value);
}

Quat Transform::rotation() const {
    Refresh();
    return world_rotation_;
}

void Transform::rotation(Quat value) {
    Transform *parent = ParentTransform();
    // World is parent times local, so the parent's inverse goes on the left: 120 degrees about y
    // under a parent turned 90 about y leaves 30.
    localRotation(parent ? Quat::Inverse(parent->rotation()) * value : value);
}

void Transform::eulerAngles(Vec3 degrees) { rotation(Quat::Euler(degrees)); }

Vec3 Transform::lossyScale() const {
    Refresh();
    return world_scale_;
}

void Transform::forward(Vec3 direction) { rotation(Quat::LookRotation(direction)); }

const Mat4 &Transform::localToWorldMatrix() const {
    Refresh();
    return world_;
}

Vec3 Transform::InverseTransformPoint(Vec3 point) const {
    return worldToLocalMatrix().MultiplyPoint3x4(point);
}

Vec3 Transform::InverseTransformDirection(Vec3 direction) const {
    return Quat::Inverse(rotation()) * direction;
}

void Transform::SetPositionAndRotation(Vec3 p, Quat r) {
    position(p);
    rotation(r);
}

void Transform::Translate(Vec3 translation, Space relativeTo) {
    // Self turns the offset but does not scale it: a step of 1 is 1 world unit even on an object
    // scaled by 5.
    position(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vec3 eulers, Space relativeTo) {
    Quat turn = Quat::Euler(eulers);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        localRotation(local_rotation_ * turn);
    else
        rotation(turn * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat turn = Quat::AngleAxis(degrees, axis);
    position(point + turn * (position() - point));
    rotation(turn * rotation());
}

void Transform::LookAt(Vec3 worldPosition, Vec3 worldUp) {
    Vec3 direction = worldPosition - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays
    // as it is.
    if (direction.sqrMagnitude() < 1e-12f) return;
    rotation(Quat::LookRotation(direction, worldUp));
}

void Transform::LookAt(Handle<Transform> target, Vec3 worldUp) {
    if (Transform *t = target.Get()) LookAt(t->position(), worldUp);
}

Handle<Transform> Transform::parent() const { return Handle<Transform>(ParentTransform()); }

void Transform::SetParent(Handle<Transform> parent, bool worldPositionStays) {
    Object *object = owner();
    if (!object) return;
    Transform *target = parent.Get();
    Object *parent_object = target ? target->owner() : nullptr;
    // Read before the hierarchy changes: afterwards these getters would derive the pose from the
    // new parent.
    Vec3 world_position = position();
    Quat world_rotation = rotation();
    Vec3 world_scale = lossyScale();
    if (!SceneWorld::SetParent(*object, parent_object)) return;
    if (worldPositionStays) {
        Transform *now = ParentTransform();
        Vec3 parent_scale = now ? now->lossyScale() : Vec3::one();
        // A world scale of 6 under a parent scale of 3 becomes a local 2.
        localScale({SafeDivide(world_scale.x, parent_scale.x), SafeDivide(world_scale.y, parent_scale.y),
                    SafeDivide(world_scale.z, parent_scale.z)});
        position(world_position);
        rotation(world_rotation);
    }
    // A UI rectangle is sized and placed on its parent's rectangle: on the new parent it
    // and its anchored children are laid out again.
    if (RectTransform *rect = object->GetComponent<RectTransform>().Get()) rect->NotifyDimensions();
}

Handle<Transform> Transform::root() const {
    const Transform *t = this;
    while (Transform *p = t->ParentTransform()) t = p;
    return Handle<Transform>(const_cast<Transform *>(t));
}

int Transform::childCount() const {
    Object *object = owner();
    return object ? object->childCount() : 0;
}

Handle<Transform> Transform::GetChild(int index) const {
    Object *object = owner();
    if (!object || index < 0 || index >= object->childCount()) return {};
    return Handle<Transform>(object->children_[std::size_t(index)]->transform_);
}

Handle<Transform> Transform::Find(std::string_view path) const {
    Object *object = owner();
    if (!object) return {};
    Handle<Object> found = object->FindChild(path);
    return found ? found->transform() : Handle<Transform>();
}

namespace {

// The caller must first check that the object has a parent or a scene, since scene() is
// dereferenced here. The list is the live one, so SetSiblingIndex reorders it in place.
std::vector<Object *> &SiblingList(Object &object) {
    if (Object *parent = object.parentObject())
        return const_cast<std::vector<Object *> &>(parent->children());
    return const_cast<std::vector<Object *> &>(object.scene()->roots());
}

}  // namespace

int Transform::GetSiblingIndex() const {
    Object *object = owner();
    if (!object || (!object->parent_ && !object->scene_)) return 0;
    auto &list = SiblingList(*object);
    return int(std::find(list.begin(), list.end(), object) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    Object *object = owner();
    if (!object || (!object->parent_ && !object->scene_)) return;
    auto &list = SiblingList(*object);
    auto it = std::find(list.begin(), list.end(), object);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so index is the final place: moving A to 2 in A, B, C leaves B, C,
    // and inserting at 2 gives B, C, A.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, object);
    if (object->parent_) object->parent_->TouchStructure();
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
    Object *object = owner();
    if (!object) return;
    // Loops over a copy, because re-parenting a child changes children_ itself.
    auto children = object->children_;
    for (Object *child : children) child->transform_->SetParent(nullptr, true);
}

bool Transform::IsChildOf(Handle<Transform> ancestor) const {
    const Transform *target = ancestor.Get();
    if (!target) return false;
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform *t = this; t; t = t->ParentTransform())
        if (t == target) return true;
    return false;
}

}  // namespace eng
