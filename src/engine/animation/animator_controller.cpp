/*
 * Builds animator controllers from JSON and answers lookups of states and clips, for plain and
 * override controllers alike. FromJson checks the text piece by piece, fills the state list with
 * one empty clip slot for each slot name, then settles the default state; a malformed piece throws
 * through Fail, so no half-built controller gets out. The state lookups go through the virtual
 * states(), so one search also serves an override, which passes the question on to its base.
 */
#include "engine/animation/animator_controller.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_types.h"
#include "engine/core/error.h"

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(std::string_view origin, const std::string &what) {
    throw Error(std::string(origin) + ": " + what);
}

// Returned by reference from an override controller without a base, so they must outlive the call.
const std::vector<AnimatorState> kNoStates;
const std::string kNoName;

}  // namespace

// The result points into the controller's own state list, so it lasts only as long as that list
// stays unchanged.
const AnimatorState *RuntimeAnimatorController::FindState(const std::string &stateName) const {
    for (const AnimatorState &state : states())
        if (state.name == stateName) return &state;
    return nullptr;
}

// Loading does not reject two states with the same number; the first in list order wins. A state
// without a number never matches, because an empty optional equals no int.
const AnimatorState *RuntimeAnimatorController::FindStateByAnimId(int animId) const {
    for (const AnimatorState &state : states())
        if (state.animId == animId) return &state;
    return nullptr;
}

std::shared_ptr<AnimationClip> AnimatorController::GetClip(const std::string &slot) const {
    // Null covers both an unknown slot and a known one that holds no clip.
    const auto *found = clips.get(slot);
    return found ? *found : nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text,
                                                                 std::string_view origin) {
    // With exceptions turned off, bad syntax gives a discarded value, which the next line turns
    // into the engine's own error.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) Fail(origin, "not a JSON object");
    auto controller = std::make_shared<AnimatorController>();
    if (j.contains("transition")) {
        if (!j["transition"].is_number()) Fail(origin, "transition: expected a number");
        // A negative time becomes 0. The finite check follows the conversion because 1e39 fits the
        // parsed double but not a float.
        controller->transition = std::max(0.0f, j["transition"].get<float>());
        if (!std::isfinite(controller->transition)) Fail(origin, "transition: not a finite number");
    }
    if (!j.contains("states") || !j["states"].is_array()) Fail(origin, "states: expected a list");
    for (const Json &s : j["states"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            Fail(origin, "a state needs a name");
        AnimatorState state;
        state.name = s["name"].get<std::string>();
        // The slot shares the state's name unless "clip" names another.
        state.clip = state.name;
        if (s.contains("clip")) {
            if (!s["clip"].is_string()) Fail(origin, state.name + ": clip: expected a text");
            state.clip = s["clip"].get<std::string>();
        }
        if (s.contains("animId")) {
            if (!s["animId"].is_number_integer())
                Fail(origin, state.name + ": animId: expected a whole number");
            state.animId = s["animId"].get<int>();
        }
        if (s.contains("speed")) {
            if (!s["speed"].is_number()) Fail(origin, state.name + ": speed: expected a number");
            state.speed = s["speed"].get<float>();
        }
        // Tested before the push, or the state would find itself.
        if (controller->FindState(state.name)) Fail(origin, "two states named " + state.name);
        // Null marks the slot as known but empty; states naming the same slot share one entry.
        controller->clips.insert_or_assign(state.clip, nullptr);
        controller->stateList.push_back(std::move(state));
    }
    if (controller->stateList.empty()) Fail(origin, "no states");
    controller->defaultStateName = controller->stateList.front().name;
    if (j.contains("defaultState")) {
        if (!j["defaultState"].is_string()) Fail(origin, "defaultState: expected a text");
        controller->defaultStateName = j["defaultState"].get<std::string>();
        if (!controller->FindState(controller->defaultStateName))
            Fail(origin, "defaultState names no state: " + controller->defaultStateName);
    }
    return controller;
}

void AnimatorController::RegisterAssetTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    AssetTypes::Register<AnimatorController>({".controller"}, [](const AssetSource &source) {
        std::string_view text(reinterpret_cast<const char *>(source.bytes.data()), source.bytes.size());
        auto controller = FromJson(text, source.origin);
        controller->set_name(source.name);
        return std::shared_ptr<Asset>(controller);
    });
}

void AnimatorOverrideController::SetClip(const std::string &slot, std::shared_ptr<AnimationClip> clip) {
    // Null is never stored, so an entry GetClip finds in the overrides is a real clip.
    if (!clip) {
        overrides_.erase(slot);
        return;
    }
    overrides_.insert_or_assign(slot, std::move(clip));
}

std::shared_ptr<AnimationClip> AnimatorOverrideController::GetClip(const std::string &slot) const {
    if (const auto *found = overrides_.get(slot)) return *found;
    return base_ ? base_->GetClip(slot) : nullptr;
}

const std::vector<AnimatorState> &AnimatorOverrideController::states() const {
    return base_ ? base_->states() : kNoStates;
}

const std::string &AnimatorOverrideController::defaultState() const {
    return base_ ? base_->defaultState() : kNoName;
}

}  // namespace eng
