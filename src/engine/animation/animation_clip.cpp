#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/field_path.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace eng {

namespace {

/// Index of the last key at or before t, and the blend towards the next.
void Locate(const std::vector<float> &times, float t, std::size_t &index, float &blend) {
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
    if (track.values.size() < track.times.size() * width) return;
    std::size_t i = 0;
    float blend = 0;
    Locate(track.times, t, i, blend);
    if (track.interpolation == NodeTrack::Interpolation::Step) blend = 0;
    std::size_t j = std::min(i + 1, track.times.size() - 1);
    const float *a = &track.values[i * width], *b = &track.values[j * width];
    if (track.channel == NodeTrack::Channel::Rotation) {
        Quat value = Quat::Slerp(Quat(a[0], a[1], a[2], a[3]), Quat(b[0], b[1], b[2], b[3]), blend);
        node.localRotation(weight >= 1 ? value : Quat::Slerp(node.localRotation(), value, weight));
        return;
    }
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

}  // namespace

float AnimationClip::length() const {
    if (length_ >= 0) return length_;
    float last = 0;
    for (const ClipCurve &c : curves)
        if (!c.curve.keys.empty()) last = std::max(last, c.curve.keys.back().time);
    for (const NodeTrack &track : tracks)
        if (!track.times.empty()) last = std::max(last, track.times.back());
    return last;
}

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
    auto at = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float t, const AnimationEvent &e) { return t < e.time; });
    events.insert(at, event);
}

void AnimationClip::SampleAnimation(Handle<Object> root, float time) const { SampleBlended(root, time, 1); }

void AnimationClip::SampleBlended(Handle<Object> root, float time, float weight) const {
    weight = std::clamp(weight, 0.0f, 1.0f);
    Object *owner = root.Get();
    if (!owner) return;
    for (const NodeTrack &track : tracks) {
        auto node = Node(*owner, track.path);
        if (node) ApplyTrack(track, *node, time, weight);
    }
    auto &registry = reflect::TypeRegistry::Get();
    for (const ClipCurve &c : curves) {
        auto node = Node(*owner, c.path);
        if (!node) continue;
        Handle<Component> component = node->object()->GetComponent(c.typeName);
        const reflect::TypeInfo *type = component ? registry.Find(c.typeName) : nullptr;
        if (!type) continue;
        // The component may be of a class derived from the named one.
        const reflect::TypeInfo *actual = registry.DynamicType(component.Get());
        if (!actual || !actual->from_entity) continue;
        void *self = actual->CastTo(actual->from_entity(component.Get()), *type);
        if (!self) continue;
        auto field = reflect::FieldPath::Resolve(*type, c.property);
        if (!field) continue;
        double value = double(c.curve.Evaluate(time));
        if (weight < 1) value = field->Get(self) + (value - field->Get(self)) * double(weight);
        field->Set(self, value);
    }
}

}  // namespace eng
