#pragma once
/// A recorded motion: float curves on the fields of components below a root object
/// (addressed by child path, component class and field path), pose tracks on the nodes
/// of a model, and named events along the time line. Clips are assets read from JSON
/// (".anim") or from the animations of a glTF model; sampling a clip poses a hierarchy.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/curve.h"
#include "engine/math/quat.h"
#include "engine/math/vector.h"

namespace eng {

class Object;

/// A call made when playback passes its time: the method `functionName` of the root's
/// behaviours, with the text (or, without one, the number) as its argument.
struct REFLECTED AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

/// One float field driven by a curve.
struct ClipCurve {
    std::string path;      ///< Child path from the root; "" is the root itself.
    std::string typeName;  ///< Component class, "Transform" for poses.
    std::string property;  ///< Field path: "localPosition.x", "alpha".
    Curve curve;
};

/// Keys of one node's translation, rotation or scale, as glTF stores them.
struct NodeTrack {
    enum class Channel { Translation, Rotation, Scale };
    enum class Interpolation { Linear, Step };
    std::string path;
    Channel channel = Channel::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;
    std::vector<float> values;  ///< 3 floats a key, 4 (x, y, z, w) for rotations.
};

class ClipBinding;

class REFLECTED AnimationClip : public Asset {
public:
    bool loop = false;
    float frameRate = 30;
    std::vector<AnimationEvent> events;  ///< By time.
    HIDDEN std::vector<ClipCurve> curves;
    HIDDEN std::vector<NodeTrack> tracks;

    /// Seconds; the last key unless set.
    float length() const;
    void length(float seconds) { length_ = seconds; }
    bool isLooping() const { return loop; }
    bool empty() const { return curves.empty() && tracks.empty(); }

    void SetCurve(const std::string &relativePath, const std::string &typeName, const std::string &property,
                  const Curve &curve);
    /// Inserted in time order.
    void AddEvent(const AnimationEvent &event);
    /// Poses the hierarchy under root as it is at time (seconds, not wrapped). Missing
    /// children, components or fields are skipped.
    void SampleAnimation(Handle<Object> root, float time) const;
    /// Moves the current pose towards this clip's pose at time by weight (0 to 1), as a
    /// cross-fade does. Finds every child, component and field by name: a player that
    /// samples every frame keeps a ClipBinding instead.
    HIDDEN void SampleBlended(Handle<Object> root, float time, float weight) const;

    /// Parses a JSON clip; throws eng::Error naming origin when it is malformed.
    HIDDEN static std::shared_ptr<AnimationClip> FromJson(std::string_view text, std::string_view origin);
    /// Every animation of a glTF model (text or binary form), named as in the model;
    /// throws eng::Error naming origin when it is malformed.
    HIDDEN static std::vector<std::shared_ptr<AnimationClip>> FromGltf(const std::vector<std::uint8_t> &bytes,
                                                                       std::string_view origin);
    /// Registers ".anim", ".gltf" and ".glb" as clip files.
    HIDDEN static void RegisterAssetTypes();

private:
    friend class ClipBinding;
    /// Process-unique, so that a binding can tell a new clip at a freed one's address.
    std::uint64_t revision_ = NextRevision();
    float length_ = -1;

    static std::uint64_t NextRevision();
};

/// A clip's tracks and curves resolved on one hierarchy: the nodes, components and fields
/// that sampling writes, found by name once and found again only when another clip or root
/// comes, the clip gains or loses tracks or curves, or the hierarchy below the root changes
/// shape (children added, removed, moved or reordered, components added or removed). A
/// rename alone does not make it look again.
class ClipBinding {
public:
    ClipBinding();
    ~ClipBinding();
    ClipBinding(const ClipBinding &other);
    ClipBinding &operator=(const ClipBinding &other);

    /// Poses as clip.SampleBlended(root, time, weight) does.
    void Sample(const AnimationClip &clip, Handle<Object> root, float time, float weight);

private:
    struct BoundTrack;
    struct BoundCurve;
    struct BoundEuler;

    bool IsCurrent(const AnimationClip &clip, const Object &root) const;
    void Resolve(const AnimationClip &clip, Object &root);

    const AnimationClip *clip_ = nullptr;
    std::uint64_t revision_ = 0;
    std::size_t track_count_ = 0;
    std::size_t curve_count_ = 0;
    Handle<Object> root_;
    std::uint64_t structure_ = 0;
    std::vector<BoundTrack> tracks_;
    std::vector<BoundCurve> curves_;
    std::vector<BoundEuler> eulers_;
};

}  // namespace eng
