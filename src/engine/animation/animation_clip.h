#pragma once
/// A recorded motion: float curves on the fields of components below a root object
/// (addressed by child path, component class and field path), pose tracks on the nodes
/// of a model, and named events along the time line. Clips are assets read from JSON
/// (".anim") or from the animations of a glTF model; sampling a clip poses a hierarchy.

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
    /// cross-fade does.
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
    float length_ = -1;
};

}  // namespace eng
