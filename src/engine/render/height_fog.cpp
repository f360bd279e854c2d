/*
 * Keeps the enabled fogs in the order they were enabled and picks for a camera the newest whose
 * owner is active and whose mainCamera is unset or that camera.
 */
#include "engine/render/height_fog.h"

#include <algorithm>
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/object.h"

namespace eng {
namespace {

std::vector<HeightFog *> &Fogs() {
    static auto *list = new std::vector<HeightFog *>;
    return *list;
}

}  // namespace

HeightFog::~HeightFog() { std::erase(Fogs(), this); }
void HeightFog::OnEnable() {
    // Erasing first keeps each fog listed once and moves a re-enabled one to the newest place.
    std::erase(Fogs(), this);
    Fogs().push_back(this);
}
void HeightFog::OnDisable() { std::erase(Fogs(), this); }

const HeightFog *HeightFog::Active(const Camera *camera) {
    for (auto it = Fogs().rbegin(); it != Fogs().rend(); ++it) {
        const HeightFog *fog = *it;
        if (!fog->owner() || !fog->owner()->activeInHierarchy()) continue;
        if (fog->mainCamera && fog->mainCamera.Get() != camera) continue;
        return fog;
    }
    return nullptr;
}

}  // namespace eng
