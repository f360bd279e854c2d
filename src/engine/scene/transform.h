#pragma once
/// The pose of a scene object: local position, rotation and scale relative to its parent,
/// and the world pose derived from them (negative scale included). Re-parenting keeps the
/// world pose or the local one. The hierarchy itself lives on eng::Object; the transform
/// offers it too, as scripts expect.

#include <string_view>

#include "engine/math/matrix.h"
#include "engine/math/quat.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace eng {

enum class REFLECTED Space { World, Self };

class REFLECTED Transform final : public Component {
public:
    Vec3 localPosition() const { return local_position_; }
    void localPosition(Vec3 value);
    Quat localRotation() const { return local_rotation_; }
    void localRotation(Quat value);
    Vec3 localScale() const { return local_scale_; }
    void localScale(Vec3 value);
    /// Degrees, each in [0, 360).
    Vec3 localEulerAngles() const { return local_rotation_.eulerAngles(); }
    void localEulerAngles(Vec3 degrees);

    Vec3 position() const;
    void position(Vec3 value);
    Quat rotation() const;
    void rotation(Quat value);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void eulerAngles(Vec3 degrees);
    /// The product of the scales up to the root.
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    void forward(Vec3 direction);
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    const Mat4 &localToWorldMatrix() const;
    /// Changes whenever the world pose may have changed (this transform's or an ancestor's),
    /// so that what is derived from the pose can be kept until then.
    std::uint32_t poseVersion() const {
        Refresh();
        return pose_version_;
    }
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vec3 TransformPoint(Vec3 point) const { return localToWorldMatrix().MultiplyPoint3x4(point); }
    Vec3 InverseTransformPoint(Vec3 point) const;
    /// Rotation only.
    Vec3 TransformDirection(Vec3 direction) const { return rotation() * direction; }
    Vec3 InverseTransformDirection(Vec3 direction) const;
    /// Rotation and scale.
    Vec3 TransformVector(Vec3 vector) const { return localToWorldMatrix().MultiplyVector(vector); }

    void SetPositionAndRotation(Vec3 position, Quat rotation);
    void Translate(Vec3 translation, Space relativeTo = Space::Self);
    void Rotate(Vec3 eulers, Space relativeTo = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    /// Turns +z towards the target point.
    void LookAt(Vec3 worldPosition, Vec3 worldUp = Vec3::up());
    void LookAt(Handle<Transform> target, Vec3 worldUp = Vec3::up());

    Handle<Transform> parent() const;
    /// Keeps the world pose when worldPositionStays, else the local one. A parent inside
    /// this transform's own subtree is refused with an error log.
    void SetParent(Handle<Transform> parent, bool worldPositionStays = true);
    void parent(Handle<Transform> value) { SetParent(value, true); }
    Handle<Transform> root() const;
    int childCount() const;
    /// The child at index, or an empty handle.
    Handle<Transform> GetChild(int index) const;
    /// A descendant by name or "a/b" path, inactive ones too.
    Handle<Transform> Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    void DetachChildren();
    bool IsChildOf(Handle<Transform> ancestor) const;

    HIDDEN Transform();

private:
    friend class Object;
    friend struct SceneWorld;
    /// Called when the local pose or the parent changed.
    void MarkChanged();
    /// Derives the world pose again when the local pose changed or the parent's world pose
    /// is not the one it was derived from. A move changes only the moved transform; its
    /// descendants find out when they are read.
    void Refresh() const;
    Transform *ParentTransform() const;

    Vec3 local_position_;
    Quat local_rotation_;
    Vec3 local_scale_{1, 1, 1};
    mutable bool local_changed_ = true;  ///< Since the world pose was derived.
    mutable std::uint32_t pose_version_ = 1;
    mutable std::uint32_t parent_version_ = 0;  ///< The parent's pose version the world pose is from.
    /// The count of pose changes of the whole scene when the world pose was last found
    /// current: while nothing anywhere moved since, it needs no checking.
    mutable std::uint64_t checked_at_ = 0;
    mutable Mat4 world_;
    mutable Quat world_rotation_;
    mutable Vec3 world_scale_{1, 1, 1};
};

}  // namespace eng
