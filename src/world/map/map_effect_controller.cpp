/*
 * Switches groups of effect objects on and off by key, with curKey remembering the key last asked
 * for. Awake turns the key set in the scene into the default and shows it through Show, which
 * later calls share.
 */
#include "world/map/map_effect_controller.h"

#include "engine/scene/object.h"

namespace {
void SetGroupActive(const MapEffectData &group, bool active) {
    for (const auto &effect : group.effectObjs)
        if (effect) effect->SetActive(active);
}
}  // namespace

void MapEffectController::Awake() {
    if (curKey.empty()) return;
    defaultEffectKey = curKey;
    // Show returns at once when its key equals curKey, so without this the starting group would
    // not be activated.
    curKey.clear();
    Show(defaultEffectKey, true);
}

void MapEffectController::Show(const std::string &key, bool isHideCurEffect) {
    if (curKey == key) return;
    const MapEffectData *shown = nullptr;
    for (const MapEffectData &group : effectList) {
        if (group.key == key)
            shown = &group;
        else if (isHideCurEffect)
            SetGroupActive(group, false);
    }
    if (shown) SetGroupActive(*shown, true);
    // Stored even when no group has this key.
    curKey = key;
}

void MapEffectController::Hide(const std::string &key) {
    for (const MapEffectData &group : effectList)
        if (group.key == key) {
            SetGroupActive(group, false);
            return;
        }
}
