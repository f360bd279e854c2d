// A ground light step of a hit configuration, and the authoring previews of its scene
// colour and ground light steps.

#include <algorithm>

#include "actors/actor_shadow_ctrl.h"
#include "battle/skill_hit_config.h"
#include "world/cameras/opa_camera_controller.h"
#include "world/map/map_color_controller.h"
#include "world/map/map_manager.h"

namespace Battle {

namespace {

constexpr float kRecoverSeconds = 0.1f;

}  // namespace

// The controllers are fetched anew on each start, so a step never keeps those of an earlier map.
// applyColour gates only the ground light part; the shadow change below happens either way.
void SkillLightData::InitStartData(bool applyColour) {
    startTime = 0;
    isEnd = false;
    auto map = MapManager::Inst();
    mapColorCtrl = map ? map->GetMapColorController() : eng::Handle<MapColorController>();
    if (mapColorCtrl && applyColour) {
        mapColorCtrl->SetGroundTexture(lightTexture);
        // The light's present radius and factor become the values Process blends from, so the
        // change begins at what is on screen and not at a fixed size.
        mapColorCtrl->GetCurMapGroundLight(startLightRadius, startLightFactor);
        const eng::Vec3 zero{0, 0, 0};
        // An input position of exactly zero counts as not set, and the authored position is used
        // instead.
        eng::Vec3 centre = inputWorldPos == zero ? lightWorldPos : inputWorldPos;
        mapColorCtrl->SetMapGroundLightColor(centre, lightGradientColor1, lightGradientColor2,
                                             gradientPosition, gradientFactor);
    }
    actorShadowCtrl = map ? map->GetActorShadowCtrl() : eng::Handle<ActorShadowCtrl>();
    if (actorShadowCtrl && shadowType != ActorSkillShadowType::NO_CHANGE) {
        actorShadowCtrl->SetAllActorShadow(eng::Vec3{lightDir.x, lightDir.y, lightDir.z}, shadowColor);
        // NO_TRANSITION puts the new shadow fully in place now. For TRANSITION only the target is
        // set here, and Process moves towards it with each call.
        if (shadowType == ActorSkillShadowType::NO_TRANSITION)
            actorShadowCtrl->UpdateActorShadowTransition(1);
    }
}

void SkillLightData::Process(float deltaTime) {
    // Without a colour controller the step never ends by itself.
    if (isEnd || !mapColorCtrl) return;
    startTime += deltaTime;
    // A zero transition reaches its end at once.
    float t = transitionTime > 0 ? std::clamp(startTime / transitionTime, 0.0f, 1.0f) : 1.0f;
    // With a transition of 0.5 s and 0.25 s elapsed, t is 0.5; a linear curve gives 0.5 as well,
    // and a radius going from 1 to 5 stands at 3.
    float f = curve.Evaluate(t);
    // Radius and factor use the clamped value so they stay between start and target, while the
    // shadow blend receives the curve's raw value.
    float a = std::clamp(f, 0.0f, 1.0f);
    mapColorCtrl->SetMapGroundLightRange(startLightRadius + a * (lightRadius - startLightRadius),
                                         startLightFactor + a * (lightFactor - startLightFactor));
    if (shadowType == ActorSkillShadowType::TRANSITION && actorShadowCtrl)
        actorShadowCtrl->UpdateActorShadowTransition(f);
    // The end is judged by the curve's value, not by time. A curve that reaches 1 at t = 0.4 ends
    // the step there, so an authored curve has to reach 1 for the step to finish.
    if (f >= 1) isEnd = true;
}

void SkillLightData::Preview() {
    auto map = MapManager::Inst();
    auto colours = map ? map->GetMapColorController() : eng::Handle<MapColorController>();
    if (colours) {
        colours->SetMapGroundVisible(true);
        // The controller is handed a copy, so whatever it does to the step's run state does not
        // reach the authored data.
        colours->SetMapGroundLight(std::make_shared<SkillLightData>(*this));
    }
    auto shadows = map ? map->GetActorShadowCtrl() : eng::Handle<ActorShadowCtrl>();
    if (shadows && shadowType != ActorSkillShadowType::NO_CHANGE) {
        shadows->SetAllActorShadow(eng::Vec3{lightDir.x, lightDir.y, lightDir.z}, shadowColor);
        if (shadowType == ActorSkillShadowType::NO_TRANSITION) shadows->UpdateActorShadowTransition(1);
    }
}

void SkillLightData::Recovery() {
    auto map = MapManager::Inst();
    if (auto colours = map ? map->GetMapColorController() : eng::Handle<MapColorController>()) {
        colours->SetMapGroundDefault();
        colours->SetMapGroundVisible(false);
    }
    if (auto shadows = map ? map->GetActorShadowCtrl() : eng::Handle<ActorShadowCtrl>())
        shadows->SetDefaultShadow();
    // Marks this step as finished, so Process does nothing until InitStartData starts it again.
    isEnd = true;
}

void SceneColorConfig::Preview() const {
    if (auto map = MapManager::Inst()) map->SetMapColor(mapDarkColor, effectOpacity, time);
    if (auto opa = OpaCameraController::Inst()) opa->SetOpaMaterialColor(time, mapDarkColor);
}

// Needs no step data, because recovery is the same for every step: back to white at full opacity
// over the short recovery time.
void SceneColorConfig::Recovery() {
    const eng::Color white{1, 1, 1, 1};
    if (auto map = MapManager::Inst()) map->SetMapColor(white, 1, kRecoverSeconds);
    if (auto opa = OpaCameraController::Inst()) opa->SetOpaMaterialColor(kRecoverSeconds, white);
}

}  // namespace Battle
