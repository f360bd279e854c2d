// The JSON form of timeline assets:
//   {"tracks": [{"name": "Dialog", "type": "DialogTrack", "muted": false,
//     "clips": [{"start": 0, "duration": 2, "name": "hello",
//                "behaviour": {"type": "DialogBehavior", "dialogId": 5}}]}]}
#include <cmath>

#include "engine/animation/timeline.h"
#include "engine/assets/asset_types.h"
#include "engine/content/json_fields.h"
#include "engine/core/error.h"
#include "engine/reflect/type_registry.h"

namespace eng {

namespace {

using Json = content::Json;

// Joins the parts into one message, such as "origin: Dialog/hello: start: expected a number". It
// never returns, so callers go on as if the check had passed.
[[noreturn]] void Fail(std::string_view origin, const std::string &where, const std::string &what) {
    throw Error(std::string(origin) + ": " + where + ": " + what);
}

// A missing key means 0. Negative and non-finite values are refused, which the director relies on:
// it clamps clip time between 0 and the duration, and that needs a duration of at least 0.
float Seconds(const Json &j, const char *key, std::string_view origin, const std::string &where) {
    if (!j.contains(key)) return 0;
    if (!j[key].is_number()) Fail(origin, where, std::string(key) + ": expected a number");
    float value = j[key].get<float>();
    if (!std::isfinite(value) || value < 0) Fail(origin, where, std::string(key) + ": expected seconds");
    return value;
}

std::shared_ptr<PlayableBehaviour> ReadBehaviour(const Json &j, std::string_view origin,
                                                 const std::string &where) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        Fail(origin, where, "a behaviour needs a type");
    auto &registry = reflect::TypeRegistry::Get();
    std::string type_name = j["type"].get<std::string>();
    const reflect::TypeInfo *type = registry.Find(type_name);
    const reflect::TypeInfo *base = registry.Find(std::type_index(typeid(PlayableBehaviour)));
    // The name comes from content, so the class must be known and derive from PlayableBehaviour
    // before anything is created; the cast below depends on it.
    if (!type || !base || !type->IsA(*base)) Fail(origin, where, "unknown behaviour type " + type_name);
    if (!type->create) Fail(origin, where, type_name + " cannot be made");
    void *self = type->create();
    // self points to the concrete object and behaviour to its base part, which may lie at another
    // address. The field reader needs the first, the owner the second.
    auto *behaviour = static_cast<PlayableBehaviour *>(type->CastTo(self, *base));
    // Owned before the fields are read, so a field that throws does not leak the object.
    std::shared_ptr<PlayableBehaviour> owned(behaviour);
    Json fields = j;
    // The type picks the class and is not one of its fields, so it is taken out of a copy before
    // the rest is read as settings.
    fields.erase("type");
    content::ReadScope scope;
    scope.file = std::string(origin);
    // An asset is read apart from any scene, so a field that refers to an object by id ends in an
    // error.
    scope.resolve = [](std::int64_t, const reflect::TypeInfo &) -> Entity * {
        throw Error("a timeline refers to no scene objects");
    };
    content::ReadFields(fields, *type, self, scope, where);
    return owned;
}

}  // namespace

std::shared_ptr<TimelineAsset> TimelineAsset::FromJson(std::string_view text, std::string_view origin) {
    // Parsing runs without exceptions; broken text comes back as a discarded value and is reported
    // through Fail like other errors.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) Fail(origin, "timeline", "not a JSON object");
    auto asset = std::make_shared<TimelineAsset>();
    // No tracks at all is valid and gives an empty timeline with a duration of 0.
    if (!j.contains("tracks")) return asset;
    if (!j["tracks"].is_array()) Fail(origin, "tracks", "expected a list");
    for (const Json &t : j["tracks"]) {
        if (!t.is_object()) Fail(origin, "tracks", "expected objects");
        TrackAsset track;
        // A name or type that is not a string is passed over and stays empty, while a muted of the
        // wrong kind is an error.
        if (t.contains("name") && t["name"].is_string()) track.name = t["name"].get<std::string>();
        if (t.contains("type") && t["type"].is_string()) track.kind = t["type"].get<std::string>();
        if (t.contains("muted")) {
            if (!t["muted"].is_boolean()) Fail(origin, track.name, "muted: expected true or false");
            track.muted = t["muted"].get<bool>();
        }
        if (t.contains("clips")) {
            if (!t["clips"].is_array()) Fail(origin, track.name, "clips: expected a list");
            for (const Json &c : t["clips"]) {
                if (!c.is_object()) Fail(origin, track.name, "clips: expected objects");
                TimelineClip clip;
                if (c.contains("name") && c["name"].is_string())
                    clip.displayName = c["name"].get<std::string>();
                // Track and clip name together, such as "Dialog/hello", lead the author of the
                // content to the clip in error messages.
                std::string where = track.name + "/" + clip.displayName;
                clip.start = Seconds(c, "start", origin, where);
                clip.duration = Seconds(c, "duration", origin, where);
                if (!c.contains("behaviour")) Fail(origin, where, "a clip needs a behaviour");
                clip.temp = ReadBehaviour(c["behaviour"], origin, where);
                track.clips.push_back(std::move(clip));
            }
        }
        asset->tracks.push_back(std::move(track));
    }
    return asset;
}

void TimelineAsset::RegisterAssetTypes() {
    // Later calls do nothing, so the loader is registered once however many callers ask for it.
    static bool registered = false;
    if (registered) return;
    registered = true;
    AssetTypes::Register<TimelineAsset>({".playable"}, [](const AssetSource &source) {
        // Views the loaded bytes without copying them. That holds because FromJson copies each
        // string it keeps into the asset.
        std::string_view text(reinterpret_cast<const char *>(source.bytes.data()), source.bytes.size());
        auto asset = FromJson(text, source.origin);
        asset->set_name(source.name);
        return std::shared_ptr<Asset>(asset);
    });
}

}  // namespace eng
