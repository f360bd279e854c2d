// Clip files: the JSON form of ".anim" files and the animations of glTF models.
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/animation/animation_clip.h"
#include "engine/assets/asset_types.h"
#include "engine/core/error.h"

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(std::string_view origin, const std::string &what) {
    throw Error(std::string(origin) + ": " + what);
}

// An absent key gives the fallback, but a present one must be a number: null or text is an error,
// not a request for the fallback. The finite check comes after the conversion, as 1e39 is a valid
// double yet too large for a float.
float Number(const Json &j, const char *key, float fallback, std::string_view origin) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) Fail(origin, std::string(key) + ": expected a number");
    float value = j[key].get<float>();
    if (!std::isfinite(value)) Fail(origin, std::string(key) + ": not a finite number");
    return value;
}

// An absent key and an empty text look the same to the caller, so required fields are checked with
// empty().
std::string Text(const Json &j, const char *key, std::string_view origin) {
    if (!j.contains(key)) return "";
    if (!j[key].is_string()) Fail(origin, std::string(key) + ": expected a text");
    return j[key].get<std::string>();
}

/// Reads float components of an accessor: `width` floats an element.
std::vector<float> ReadFloats(const tinygltf::Model &model, int accessor_index, int width,
                              std::string_view origin) {
    // The indices come from the file, so each link from accessor to view to buffer is
    // range-checked before it is followed.
    if (accessor_index < 0 || std::size_t(accessor_index) >= model.accessors.size())
        Fail(origin, "an accessor is missing");
    const tinygltf::Accessor &accessor = model.accessors[std::size_t(accessor_index)];
    // The bytes are copied straight into floats below, so keys stored as integers cannot be taken.
    if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
        Fail(origin, "animation keys must be floats");
    int components = tinygltf::GetNumComponentsInType(std::uint32_t(accessor.type));
    if (components != width) Fail(origin, "animation keys of an unexpected width");
    if (accessor.bufferView < 0 || std::size_t(accessor.bufferView) >= model.bufferViews.size())
        Fail(origin, "an accessor without its buffer");
    const tinygltf::BufferView &view = model.bufferViews[std::size_t(accessor.bufferView)];
    if (view.buffer < 0 || std::size_t(view.buffer) >= model.buffers.size())
        Fail(origin, "a buffer view without its buffer");
    const std::vector<unsigned char> &data = model.buffers[std::size_t(view.buffer)].data;
    const std::size_t element = sizeof(float) * std::size_t(width);
    // A stride of 0 means the keys are packed without gaps; interleaved data gives the distance
    // from one key's start to the next.
    const std::size_t stride = view.byteStride ? view.byteStride : element;
    const std::size_t count = accessor.count;
    // The file's counts and offsets may be anything: every key must lie inside its view
    // and its buffer, and no sum or product on the way may wrap.
    std::size_t start = 0, need = 0, in_view = 0, end = 0;
    // need runs from the first key's start to the last key's end, so no padding is asked for after
    // the last key: 3 keys of 12 bytes at stride 16 need 2 * 16 + 12 = 44 bytes. Zero keys skip
    // the test, since count - 1 would wrap. Each term fills a value that a later one uses, so
    // their order matters.
    if (count &&
        (__builtin_add_overflow(view.byteOffset, accessor.byteOffset, &start) ||
         __builtin_mul_overflow(count - 1, stride, &need) || __builtin_add_overflow(need, element, &need) ||
         __builtin_add_overflow(accessor.byteOffset, need, &in_view) || in_view > view.byteLength ||
         __builtin_add_overflow(start, need, &end) || end > data.size()))
        Fail(origin, "animation keys run past their buffer");
    std::vector<float> out(count * std::size_t(width));
    // memcpy is used because a key's bytes in the buffer need not be aligned for a float.
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(&out[i * std::size_t(width)], &data[start + i * stride], element);
    for (float v : out)
        if (!std::isfinite(v)) Fail(origin, "animation keys that are not finite");
    return out;
}

/// "Parent/Child" paths of every node, from the scene's top nodes.
std::vector<std::string> NodePaths(const tinygltf::Model &model) {
    std::vector<std::string> paths(model.nodes.size());
    // -1 marks a top node. A node listed as a child by several nodes keeps the last of them as its
    // parent.
    std::vector<int> parent(model.nodes.size(), -1);
    for (std::size_t n = 0; n < model.nodes.size(); ++n)
        for (int child : model.nodes[n].children)
            if (child >= 0 && std::size_t(child) < model.nodes.size()) parent[std::size_t(child)] = int(n);
    // Walks up from each node and puts each parent's name in front: a Leg under Hips under Root
    // grows from "Leg" to "Hips/Leg" to "Root/Hips/Leg". The guard ends the walk after as many
    // steps as there are nodes; without it, nodes that form a ring would loop forever.
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        std::string path = model.nodes[n].name;
        std::size_t guard = 0;
        for (int p = parent[n]; p >= 0 && guard < model.nodes.size(); p = parent[std::size_t(p)], ++guard)
            path = model.nodes[std::size_t(p)].name + "/" + path;
        paths[n] = path;
    }
    return paths;
}

// Turns each usable channel into one track, taking the keys from its sampler. The paths must come
// from the same model, as they are indexed by node number. A channel with nothing to move is
// skipped, while a missing sampler or bad key data fails the whole load.
std::shared_ptr<AnimationClip> ReadAnimation(const tinygltf::Model &model,
                                             const tinygltf::Animation &animation,
                                             const std::vector<std::string> &paths, std::string_view origin) {
    auto clip = std::make_shared<AnimationClip>();
    clip->set_name(animation.name);
    for (const tinygltf::AnimationChannel &channel : animation.channels) {
        // A channel may name no target node, which leaves nothing to move and is not treated as an
        // error.
        if (channel.target_node < 0 || std::size_t(channel.target_node) >= model.nodes.size()) continue;
        if (channel.sampler < 0 || std::size_t(channel.sampler) >= animation.samplers.size())
            Fail(origin, "a channel without its sampler");
        const tinygltf::AnimationSampler &sampler = animation.samplers[std::size_t(channel.sampler)];
        NodeTrack track;
        track.path = paths[std::size_t(channel.target_node)];
        // Translation and scale have 3 floats a key; a rotation is a quaternion and has 4.
        int width = 3;
        if (channel.target_path == "translation") {
            track.channel = NodeTrack::Channel::Translation;
        } else if (channel.target_path == "rotation") {
            track.channel = NodeTrack::Channel::Rotation;
            width = 4;
        } else if (channel.target_path == "scale") {
            track.channel = NodeTrack::Channel::Scale;
        } else {
            continue;  // morph weights: no morph targets in the engine
        }
        // Everything but STEP is joined linearly, CUBICSPLINE included.
        track.interpolation = sampler.interpolation == "STEP" ? NodeTrack::Interpolation::Step
                                                              : NodeTrack::Interpolation::Linear;
        track.times = ReadFloats(model, sampler.input, 1, origin);
        std::vector<float> values = ReadFloats(model, sampler.output, width, origin);
        if (sampler.interpolation == "CUBICSPLINE") {
            // In-tangent, value, out-tangent a key: the values are kept, joined linearly.
            std::vector<float> middle;
            // With width 3 and 2 keys there are 18 floats: 18 / 9 = 2 keys, whose values sit at
            // indices 3 to 5 and 12 to 14. Those 6 floats remain, which is what the count check
            // below expects for 2 times.
            std::size_t w = std::size_t(width), keys = values.size() / (3 * w);
            for (std::size_t k = 0; k < keys; ++k)
                middle.insert(middle.end(), values.begin() + std::ptrdiff_t((3 * k + 1) * w),
                              values.begin() + std::ptrdiff_t((3 * k + 2) * w));
            values = std::move(middle);
        }
        // Has to come after the cubic step, which cuts the values down to one set a key.
        if (values.size() != track.times.size() * std::size_t(width))
            Fail(origin, "animation \"" + animation.name + "\" has keys and values of different counts");
        // Equal neighbouring times pass; only a step backwards fails.
        if (!std::is_sorted(track.times.begin(), track.times.end()))
            Fail(origin, "animation \"" + animation.name + "\" has keys out of time order");
        track.values = std::move(values);
        clip->tracks.push_back(std::move(track));
    }
    return clip;
}

}  // namespace

// Every part is optional, so an empty object still gives a clip, but a part of the wrong type
// fails the whole text instead of being skipped.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(std::string_view text, std::string_view origin) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) Fail(origin, "not a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) Fail(origin, "loop: expected true or false");
        clip->loop = j["loop"].get<bool>();
    }
    clip->frameRate = Number(j, "frameRate", 30, origin);
    // The length is set only when the text gives one, and a negative one becomes 0.
    if (j.contains("length")) clip->length(std::max(0.0f, Number(j, "length", 0, origin)));
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) Fail(origin, "curves: expected a list");
        for (const Json &c : j["curves"]) {
            if (!c.is_object()) Fail(origin, "curves: expected objects");
            ClipCurve curve;
            curve.path = Text(c, "path", origin);
            curve.typeName = Text(c, "type", origin);
            curve.property = Text(c, "property", origin);
            // Text returns an empty string for an absent key, so this catches missing and empty
            // alike. The path is not tested: a curve without one is kept with an empty path.
            if (curve.typeName.empty() || curve.property.empty())
                Fail(origin, "a curve needs a type and a property");
            if (!c.contains("keys") || !c["keys"].is_array())
                Fail(origin, curve.property + ": keys: expected a list");
            for (const Json &k : c["keys"]) {
                // Elements are looked at only once the key is known to be a list of 2 or 4, and
                // the loop stops at the first that is not a number. The get calls below rely on
                // this.
                bool valid = k.is_array() && (k.size() == 2 || k.size() == 4);
                for (std::size_t i = 0; valid && i < k.size(); ++i) valid = k[i].is_number();
                if (!valid)
                    Fail(origin, curve.property + ": a key is [time, value] or [time, value, in, out]");
                // The short form gets zero tangents: [0.5, 2] becomes time 0.5, value 2, in 0 and
                // out 0.
                Keyframe key(k[0].get<float>(), k[1].get<float>(), k.size() == 4 ? k[2].get<float>() : 0,
                             k.size() == 4 ? k[3].get<float>() : 0);
                if (!std::isfinite(key.time) || !std::isfinite(key.value))
                    Fail(origin, curve.property + ": a key that is not finite");
                curve.curve.AddKey(key);
            }
            clip->curves.push_back(std::move(curve));
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) Fail(origin, "events: expected a list");
        for (const Json &e : j["events"]) {
            if (!e.is_object()) Fail(origin, "events: expected objects");
            AnimationEvent event;
            // An event may hold a text, a float and an int together, but FireAnimationEvent passes
            // on just one of them, the text first.
            event.time = Number(e, "time", 0, origin);
            event.functionName = Text(e, "function", origin);
            event.stringParameter = Text(e, "text", origin);
            event.floatParameter = Number(e, "float", 0, origin);
            // Read as a float and cut towards zero, so 2.9 gives 2.
            event.intParameter = int(Number(e, "int", 0, origin));
            // Playback sends this name as the message, so an event without it would have nothing
            // to call.
            if (event.functionName.empty()) Fail(origin, "an event needs a function");
            clip->AddEvent(event);
        }
    }
    return clip;
}

// Gives one clip for each animation, in the model's order. The list is empty when the model has
// none, and one bad animation throws for the whole model.
std::vector<std::shared_ptr<AnimationClip>> AnimationClip::FromGltf(const std::vector<std::uint8_t> &bytes,
                                                                    std::string_view origin) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    // The binary form starts with these four bytes; anything else is tried as JSON text. The size
    // test comes first so that memcmp stays inside very short input.
    bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    bool ok =
        binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), unsigned(bytes.size()))
               : loader.LoadASCIIFromString(&model, &error, &warning,
                                            reinterpret_cast<const char *>(bytes.data()),
                                            unsigned(bytes.size()), "");
    // The loader may fail without a message, so a word stands in for it.
    if (!ok) Fail(origin, "not a glTF model: " + (error.empty() ? std::string("unreadable") : error));
    // Worked out once, since all animations of the model share its node tree.
    std::vector<std::string> paths = NodePaths(model);
    std::vector<std::shared_ptr<AnimationClip>> clips;
    for (const tinygltf::Animation &animation : model.animations)
        clips.push_back(ReadAnimation(model, animation, paths, origin));
    return clips;
}

void AnimationClip::RegisterAssetTypes() {
    // The flag keeps a repeated call from registering the loaders again.
    static bool registered = false;
    if (registered) return;
    registered = true;
    AssetTypes::Register<AnimationClip>({".anim"}, [](const AssetSource &source) {
        std::string_view text(reinterpret_cast<const char *>(source.bytes.data()), source.bytes.size());
        auto clip = FromJson(text, source.origin);
        // A clip from this form is named after its asset, as the JSON's own fields hold no name
        // for it.
        clip->set_name(source.name);
        return std::shared_ptr<Asset>(clip);
    });
    // The clip keeps the name its animation has in the model; an unnamed one takes the asset's
    // name.
    AssetTypes::Register<AnimationClip>({".gltf", ".glb"}, [](const AssetSource &source) {
        auto clips = FromGltf(source.bytes, source.origin);
        // Tested before front(), which needs a list that is not empty.
        if (clips.empty()) Fail(source.origin, "the model holds no animation");
        // A model file asked for as a clip gives its first animation.
        clips.front()->set_name(clips.front()->name().empty() ? source.name : clips.front()->name());
        return std::shared_ptr<Asset>(clips.front());
    });
}

}  // namespace eng
