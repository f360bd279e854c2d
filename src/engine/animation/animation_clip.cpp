/*
 * Samples clips onto an object hierarchy and edits their curves and events. ClipBinding::Sample
 * checks whether its resolved targets still fit the clip and root, finds them by name again if
 * not, and then writes node tracks, single-field curves and combined Euler angles, in that order.
 * Where two of them drive the same value, the later write therefore wins. A weight below 1 blends
 * from whatever the hierarchy holds at that moment, so the order in which several clips are
 * sampled matters too.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/reflect/field_path.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace eng {

namespace {

constexpr std::size_t kNoCurve = std::size_t(-1);

// Exact on purpose of the cache below: the slightest outside turn counts as a change, and q and -q
// count as different although they turn a node alike.
bool SameRotation(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

/// Index of the last key at or before t, and the blend towards the next.
void Locate(const std::vector<float> &times, float t, std::size_t &index, float &blend) {
    // Needs ascending times and at least one key. For keys at 0, 1 and 3 and t = 2, the first
    // later key is the one at 3, so index is 1 and blend is (2 - 1) / (3 - 1) = 0.5. A t before
    // the first key holds that key, and a t at or past the last holds the last.
    auto after = std::upper_bound(times.begin(), times.end(), t);
    if (after == times.begin()) {
        index = 0;
        blend = 0;
        return;
    }
    index = std::size_t(after - times.begin()) - 1;
    if (index + 1 >= times.size()) {
        blend = 0;
        return;
    }
    float span = times[index + 1] - times[index];
    blend = span > 0 ? (t - times[index]) / span : 0;
}

void ApplyTrack(const NodeTrack &track, Transform &node, float t, float weight) {
    if (track.times.empty()) return;
    std::size_t width = track.channel == NodeTrack::Channel::Rotation ? 4 : 3;
    // The reads below take width floats for a key, so a track with too few is skipped whole: 5
    // rotation keys need 20 values.
    if (track.values.size() < track.times.size() * width) return;
    std::size_t i = 0;
    float blend = 0;
    Locate(track.times, t, i, blend);
    if (track.interpolation == NodeTrack::Interpolation::Step) blend = 0;
    // The last key is paired with itself, which keeps b inside the array.
    std::size_t j = std::min(i + 1, track.times.size() - 1);
    const float *a = &track.values[i * width], *b = &track.values[j * width];
    if (track.channel == NodeTrack::Channel::Rotation) {
        Quat value = Quat::Slerp(Quat(a[0], a[1], a[2], a[3]), Quat(b[0], b[1], b[2], b[3]), blend);
        node.localRotation(weight >= 1 ? value : Quat::Slerp(node.localRotation(), value, weight));
        return;
    }
    // Locate already keeps blend between 0 and 1, so no clamp is needed here.
    Vec3 value = Vec3::LerpUnclamped(Vec3(a[0], a[1], a[2]), Vec3(b[0], b[1], b[2]), blend);
    bool translation = track.channel == NodeTrack::Channel::Translation;
    if (weight < 1) value = Vec3::Lerp(translation ? node.localPosition() : node.localScale(), value, weight);
    if (translation)
        node.localPosition(value);
    else
        node.localScale(value);
}

Handle<Transform> Node(Object &root, const std::string &path) {
    auto top = root.transform();
    return path.empty() ? top : top->Find(path);
}

/// A transform's pose value that a curve names, written through the transform itself: the
/// same calls the type registry would make, without boxing the value on each frame.
enum class PoseChannel { None, Position, Scale, Euler };

// Accepts one of the three field names, a dot and a single axis letter. In "localPosition.y" the
// dot is at 13 and the size is 15, so 13 + 2 matches, and 'y' - 'x' gives axis 1. With None the
// caller uses the general field path, and axis means nothing even if it was written.
PoseChannel PoseChannelOf(std::string_view property, int &axis) {
    static constexpr std::pair<std::string_view, PoseChannel> kChannels[] = {
        {"localPosition", PoseChannel::Position},
        {"localScale", PoseChannel::Scale},
        {"localEulerAngles", PoseChannel::Euler},
    };
    std::size_t dot = property.find('.');
    if (dot == std::string_view::npos || dot + 2 != property.size()) return PoseChannel::None;
    char name = property[dot + 1];
    if (name < 'x' || name > 'z') return PoseChannel::None;
    axis = name - 'x';
    for (auto [field, channel] : kChannels)
        if (property.substr(0, dot) == field) return channel;
    return PoseChannel::None;
}

/// One axis of a position or scale; Euler angles are written a node at a time (BoundEuler).
void WritePose(Transform &node, PoseChannel channel, int axis, double value, float weight) {
    Vec3 pose = channel == PoseChannel::Position ? node.localPosition() : node.localScale();
    // Relies on x, y and z lying next to each other in Vec3, as floats in that order.
    float &number = (&pose.x)[axis];
    // Moves from the present number towards the curve's: 2 towards 10 at weight 0.25 gives 4.
    if (weight < 1) value = double(number) + (value - double(number)) * double(weight);
    number = float(value);
    if (channel == PoseChannel::Position)
        node.localPosition(pose);
    else
        node.localScale(pose);
}

}  // namespace

// Holds an index, not a pointer, so the clip's vector may reallocate, and keys edited in place are
// read without a new lookup.
struct ClipBinding::BoundTrack {
    std::size_t track = 0;  ///< Index in the clip's tracks.
    Handle<Transform> node;
};

/// The Euler angle curves of one node, written as one rotation. The angles last written are
/// kept with the rotation they gave, so that a frame reads the node's angles back from its
/// rotation only when something else turned it since.
struct ClipBinding::BoundEuler {
    Handle<Transform> node;
    std::size_t curves[3] = {kNoCurve, kNoCurve, kNoCurve};  ///< x, y, z; kNoCurve when not animated.
    Vec3 angles;
    Quat written;
    bool wrote = false;
};

// self and pose are raw pointers that die with the component, so the handle must be tested before
// either is used.
struct ClipBinding::BoundCurve {
    std::size_t curve = 0;  ///< Index in the clip's curves.
    Handle<Component> component;
    void *self = nullptr;  ///< The component as the curve's class; valid while it lives.
    reflect::FieldPath field;
    Transform *pose = nullptr;  ///< Set for a pose channel of a transform.
    PoseChannel channel = PoseChannel::None;
    int axis = 0;
};

// These are defined here because the vectors of bound structs need the complete types, which the
// header only declares.
ClipBinding::ClipBinding() = default;
ClipBinding::~ClipBinding() = default;
ClipBinding::ClipBinding(const ClipBinding &other) = default;
ClipBinding &ClipBinding::operator=(const ClipBinding &other) = default;

// Compares list sizes rather than contents: new keys in an existing curve need no new lookup,
// because Sample reads them through the index.
bool ClipBinding::IsCurrent(const AnimationClip &clip, const Object &root) const {
    return clip_ == &clip && revision_ == clip.revision_ && track_count_ == clip.tracks.size() &&
           curve_count_ == clip.curves.size() && root_.Get() == &root &&
           structure_ == root.structureVersion();
}

void ClipBinding::Resolve(const AnimationClip &clip, Object &root) {
    clip_ = &clip;
    revision_ = clip.revision_;
    track_count_ = clip.tracks.size();
    curve_count_ = clip.curves.size();
    root_ = Handle<Object>(&root);
    structure_ = root.structureVersion();
    tracks_.clear();
    curves_.clear();
    eulers_.clear();
    for (std::size_t i = 0; i < clip.tracks.size(); ++i)
        if (auto node = Node(root, clip.tracks[i].path)) tracks_.push_back({i, node});
    auto &registry = reflect::TypeRegistry::Get();
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        const ClipCurve &c = clip.curves[i];
        auto node = Node(root, c.path);
        if (!node) continue;
        Handle<Component> component = node->object()->GetComponent(c.typeName);
        const reflect::TypeInfo *type = component ? registry.Find(c.typeName) : nullptr;
        if (!type) continue;
        // The component may be of a class derived from the named one.
        const reflect::TypeInfo *actual = registry.DynamicType(component.Get());
        if (!actual || !actual->from_entity) continue;
        // The field path below is resolved against the class the curve names, so the pointer must
        // be to that class too; in a derived component its address may differ from the object's
        // own.
        void *self = actual->CastTo(actual->from_entity(component.Get()), *type);
        if (!self) continue;
        auto field = reflect::FieldPath::Resolve(*type, c.property);
        if (!field) continue;
        BoundCurve bound{i, component, self, std::move(*field)};
        // Only curves that name Transform itself take the direct route; others are written through
        // the field path.
        if (auto *node = dynamic_cast<Transform *>(component.Get());
            node && type == &reflect::InfoOf<Transform>()) {
            bound.channel = PoseChannelOf(c.property, bound.axis);
            if (bound.channel == PoseChannel::Euler) {
                // Gathers a node's angle curves into one entry, because they make up one rotation.
                // Curves 4 and 5 for x and y of a node give one entry with 4, 5 and kNoCurve; a
                // second curve for the same axis replaces the first.
                auto same = std::find_if(eulers_.begin(), eulers_.end(),
                                         [node](const BoundEuler &e) { return e.node.Get() == node; });
                if (same == eulers_.end()) {
                    same = eulers_.insert(eulers_.end(), BoundEuler());
                    same->node = Handle<Transform>(node);
                }
                same->curves[bound.axis] = i;
                // Keeps the curve out of curves_, or the angle would be written a second time by
                // the loop over single fields.
                continue;
            }
            if (bound.channel != PoseChannel::None) bound.pose = node;
        }
        curves_.push_back(std::move(bound));
    }
}

void ClipBinding::Sample(const AnimationClip &clip, Handle<Object> root, float time, float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    Object *owner = root.Get();
    if (!owner) return;
    if (!IsCurrent(clip, *owner)) Resolve(clip, *owner);
    for (const BoundTrack &bound : tracks_)
        if (Transform *node = bound.node.Get()) ApplyTrack(clip.tracks[bound.track], *node, time, weight);
    for (const BoundCurve &bound : curves_) {
        // The component may have been destroyed since the lookup.
        if (!bound.component) continue;
        double value = double(clip.curves[bound.curve].curve.Evaluate(time));
        if (bound.pose) {
            WritePose(*bound.pose, bound.channel, bound.axis, value, weight);
            continue;
        }
        if (weight < 1) {
            double now = bound.field.Get(bound.self);
            value = now + (value - now) * double(weight);
        }
        bound.field.Set(bound.self, value);
    }
    for (BoundEuler &bound : eulers_) {
        Transform *node = bound.node.Get();
        if (!node) continue;
        const bool all =
            bound.curves[0] != kNoCurve && bound.curves[1] != kNoCurve && bound.curves[2] != kNoCurve;
        Vec3 angles = bound.angles;
        // The node's angles are read back only when they matter and may have changed. Many triples
        // give one rotation, so (0, 370, 0) may come back as (0, 10, 0), which would disturb a
        // blend or the axes without a curve. With three curves at full weight each angle is
        // overwritten anyway.
        if (!(all && weight >= 1) && !(bound.wrote && SameRotation(node->localRotation(), bound.written)))
            angles = node->localEulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            if (bound.curves[axis] == kNoCurve) continue;
            const double value = double(clip.curves[bound.curves[axis]].curve.Evaluate(time));
            float &angle = (&angles.x)[axis];
            // Blends the plain numbers, not the shorter way round: 350 towards 10 at weight 0.5
            // gives 180.
            angle =
                weight < 1 ? float(double(angle) + (value - double(angle)) * double(weight)) : float(value);
        }
        node->localRotation(Quat::Euler(angles));
        bound.angles = angles;
        // Read back from the node, so that the next exact comparison is made against what the node
        // really holds.
        bound.written = node->localRotation();
        bound.wrote = true;
    }
}

std::uint64_t AnimationClip::NextRevision() {
    static std::uint64_t last = 0;
    // The first clip gets 1, which leaves 0 to a binding that has resolved nothing yet.
    return ++last;
}

float AnimationClip::length() const {
    // A negative length means unset, so an explicit 0 is honoured. Otherwise the latest last key
    // counts: a curve ending at 1.5 and a track ending at 2 give 2. Only the last key of each is
    // read, so keys must be in time order; events do not count.
    if (length_ >= 0) return length_;
    float last = 0;
    for (const ClipCurve &c : curves)
        if (!c.curve.keys.empty()) last = std::max(last, c.curve.keys.back().time);
    for (const NodeTrack &track : tracks)
        if (!track.times.empty()) last = std::max(last, track.times.back());
    return last;
}

// Path, class and property together identify a curve. Replacing one keeps its index, so bindings
// stay valid; adding one changes the count, which makes them resolve again at their next sample.
void AnimationClip::SetCurve(const std::string &relativePath, const std::string &typeName,
                             const std::string &property, const Curve &curve) {
    for (ClipCurve &c : curves)
        if (c.path == relativePath && c.typeName == typeName && c.property == property) {
            c.curve = curve;
            return;
        }
    curves.push_back(ClipCurve{relativePath, typeName, property, curve});
}

void AnimationClip::AddEvent(const AnimationEvent &event) {
    // An event goes behind those of equal time, so these keep the order in which they were added:
    // a new event at 1 among times 0, 1, 1, 2 lands at index 3. The list must already be sorted.
    auto at = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float t, const AnimationEvent &e) { return t < e.time; });
    events.insert(at, event);
}

void AnimationClip::SampleAnimation(Handle<Object> root, float time) const { SampleBlended(root, time, 1); }

void AnimationClip::SampleBlended(Handle<Object> root, float time, float weight) const {
    ClipBinding binding;
    binding.Sample(*this, root, time, weight);
}

}  // namespace eng
