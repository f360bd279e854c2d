#pragma once
/// The hit presentation of one skill cast, authored per model and skill and loaded from
/// "Effect/SkillHitConfig/{model}/{model}_{skill}_HitConfig": its hit moments (when each
/// damage shows, with the target's reaction, effects and glow), its scene colour steps
/// and its ground light steps, played on a timeline from the moment it is bound to the
/// caster.
/// Built from: skill hit presentation data.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"

class Actor;
class MapColorController;
class ActorShadowCtrl;

namespace Battle {

/// One scene colour step.
struct REFLECTED SceneColorConfig {
    float triggerTime = 0;  ///< Seconds.
    float time = 0;         ///< Seconds of the colour change.
    eng::Color mapDarkColor{1, 1, 1, 1};
    float effectOpacity = 1;

    /// Authoring: applies the step to the current scene at once, and takes it back.
    void Preview() const;
    static void Recovery();
};

/// One hit moment.
class REFLECTED HitData {
public:
    /// Empty for no reaction state; else "hitup" or "hitback".
    std::string hitAnimName;
    float triggerTime = 0;  ///< Seconds from the binding.
    float animTime = 0;     ///< Seconds of the reaction state and the glow.
    std::string hitEffName;
    std::string missEffName;
    eng::Color hitColor{1, 1, 1, 1};
    /// A glow shows only above 1.
    float hitGlow = 1;
    float hitGlowTransition = 0.1f;  ///< Seconds.

    /// The reaction names an author may pick from.
    static std::vector<std::string> GetHitAnimNames();
};

enum class REFLECTED SkillLightTexture : std::int32_t { TEXTURE_1 = 1, TEXTURE_2 = 2 };
enum class REFLECTED SkillLightPosType : std::int32_t { NORMAL_POS = 1, CASTER_POS = 2, HIT_TARGET_POS = 3 };
enum class REFLECTED ActorSkillShadowType : std::int32_t { NO_CHANGE = 1, NO_TRANSITION = 2, TRANSITION = 3 };

/// One ground light step, with its run state.
class REFLECTED SkillLightData {
public:
    std::int16_t linkHitIndex = 0;  ///< Hit moment from 1; 0 for none.
    float triggerTime = 0;
    float transitionTime = 0;
    SkillLightTexture lightTexture = SkillLightTexture::TEXTURE_1;
    float lightRadius = 5;
    float lightFactor = 1;
    eng::Curve curve = eng::Curve::Linear(0, 0, 1, 1);
    SkillLightPosType lightPosType = SkillLightPosType::NORMAL_POS;
    eng::Vec3 lightWorldPos;
    eng::Color lightGradientColor1{1, 1, 1, 1};
    eng::Color lightGradientColor2{1, 1, 1, 1};
    float gradientPosition = 0.5f;
    float gradientFactor = 0;
    ActorSkillShadowType shadowType = ActorSkillShadowType::NO_CHANGE;
    eng::Vec4 lightDir{1.6f, 4.28f, 42.25f, 0};
    eng::Color shadowColor{0.047f, 0.353f, 0.941f, 0.902f};

    float startTime = 0;
    float startLightRadius = 0;
    float startLightFactor = 0;
    bool isEnd = false;
    HIDDEN eng::Handle<MapColorController> mapColorCtrl;
    HIDDEN eng::Handle<ActorShadowCtrl> actorShadowCtrl;
    eng::Vec3 inputWorldPos;

    /// Restarts the step on the colour and shadow controllers of the map shown; the
    /// texture, start values, centre and colours only when applyColour is set.
    void InitStartData(bool applyColour);
    /// Moves the light's radius and factor (and a blended shadow) along the curve.
    void Process(float deltaTime);
    bool IsEnd() const { return isEnd; }
    /// Authoring: shows the step on the current map, and takes it back.
    void Preview();
    void Recovery();
};

class REFLECTED SkillHitConfig : public eng::DataAsset {
public:
    bool useMapDark = false;
    std::vector<SceneColorConfig> sceneColorConfig;
    /// Hit moment n (from 1) is entry n-1.
    std::vector<HitData> hitData;
    std::vector<SkillLightData> lightData;

    float startTime = 0;  ///< Seconds since bound or rewound.
    HIDDEN eng::Handle<Actor> actor;
    std::int32_t curSceneColorIndex = 0;
    std::int32_t curHitAnimIndex = 0;
    std::int32_t curSkillLightIndex = 0;
    std::vector<std::int32_t> curMissIndex;
    HIDDEN std::shared_ptr<SkillLightData> curSkillLightData;

    /// Binds the caster and starts the timeline.
    void InitHitConfig(eng::Handle<Actor> caster);
    /// Advances the timeline: at most one scene colour step and one hit moment a frame.
    void Process(float deltaTime);
    bool IsEnd() const;
    /// Rewinds the timeline and puts the scene, the ground light and the time scale back.
    void BreakSkillHitConfig();
    void Reset();
    void SetMissIndex(std::vector<std::int32_t> indices) { curMissIndex = std::move(indices); }
    bool IsSceneColorEnd() const;
    bool IsHitEnd() const;
    bool IsSkillLightEnd() const;

private:
    void ProcessSceneColor();
    void ProcessHitAnim();
    void ProcessSkillLight(float deltaTime);
    void SetSkillLightInputWorldPos(SkillLightData &step) const;
};

}  // namespace Battle
