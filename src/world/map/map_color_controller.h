#pragma once
/// A map's scene colour, effect opacity and skill ground light, on its "MapEditorTools"
/// object. The colour and the opacity fade over time on every renderer of the map and of
/// its effect objects; the ground light (a mask texture, a gradient around a point and a
/// growing radius) goes on the ground renderers of the layer "Map" and on the characters
/// that are not players.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Object;
class Renderer;
class Texture;
class Transform;
}  // namespace eng
namespace Battle {
class SkillLightData;
enum class SkillLightTexture : std::int32_t;
}  // namespace Battle

class REFLECTED MapColorController : public eng::Behaviour {
public:
    /// Root of the map's renderers.
    eng::Handle<eng::Transform> map;
    /// Ground materials that receive the skill ground light; each bears the name of the
    /// ground material it stands for.
    std::vector<std::shared_ptr<eng::Material>> mapLightMats;
    HIDDEN std::map<std::string, std::shared_ptr<eng::Material>> mapDefaultMatsDict;
    HIDDEN std::map<std::string, std::shared_ptr<eng::Material>> mapLightMatsDict;
    std::shared_ptr<eng::Texture> groundTexture1;
    std::shared_ptr<eng::Texture> groundTexture2;
    /// Effect objects whose opacity follows the scene colour.
    std::vector<eng::Handle<eng::Object>> mapEffectObjList;
    HIDDEN std::vector<eng::Handle<eng::Renderer>> mapRenderList;
    HIDDEN std::vector<eng::Handle<eng::Renderer>> effRenderList;
    HIDDEN eng::MaterialPropertyBlock materialBlock;
    float startTime = 0;
    eng::Color halfDarkColor{0.42f, 0.42f, 0.42f, 1};
    eng::Color allDarkColor{0.11f, 0.11f, 0.11f, 1};
    bool isInLerp = false;
    eng::Color curSrcColor{1, 1, 1, 1};
    eng::Color curDestColor{1, 1, 1, 1};
    float curSrcOpacity = 1;
    float curDestOpacity = 1;
    float curEffectOpacity = 1;
    /// Length of the running change, seconds.
    float changeTime = 0;
    HIDDEN std::shared_ptr<Battle::SkillLightData> curSkillLightData;

    // ---- Scene colour ----
    /// Fades the scene colour and the effect opacity to the values in changeTime seconds
    /// (at least 0.01).
    void SetSceneColor(eng::Color destColor, float destOpacity, float changeTime);
    void SetSceneToDark(eng::Color color, float opacity, float changeTime);
    void SetSceneToNormal(float changeTime);
    void SceneHalfDark();
    void SceneAllDark();
    void SceneNoDark();
    /// White and full opacity at once, the ground light dropped, no change running.
    void SetDefaultSenceColor();
    /// The scene colour on the first renderer now (mid-fade too); white without one.
    eng::Color GetCurSceneColor() const;
    float GetCurSceneEffectOpacity() const { return curEffectOpacity; }

    // ---- Ground light ----
    /// Starts a skill's ground light step, which the controller then advances.
    HIDDEN void SetMapGroundLight(std::shared_ptr<Battle::SkillLightData> lightData);
    /// The light materials (true) or the ground's own (false) on the ground renderers.
    void SetMapGroundVisible(bool isVisible);
    /// Mask 1, white gradient at the origin, radius and factor 0.
    void SetMapGroundDefault();
    HIDDEN void SetGroundTexture(Battle::SkillLightTexture lightTexture);
    void SetMapGroundLightColor(eng::Vec3 worldPos, eng::Color color1, eng::Color color2,
                                float gradientPosition, float gradientFactor);
    void SetMapGroundLightRange(float srcLightRadius, float srcLightFactor);
    /// The light radius and factor on the first renderer; (0, 0) without one.
    void GetCurMapGroundLight(float &srcLightRadius, float &srcLightFactor) const;

protected:
    void Awake() override;
    void Update() override;

private:
    /// Writes the colour on the map's renderers and the opacity on the effects'.
    void ApplyColorAndOpacity(eng::Color color, float opacity);
    /// The ground renderers: those of the map on the layer "Map".
    std::vector<eng::Handle<eng::Renderer>> GroundRenderers() const;
    /// A property of the first renderer: its block's value when it has a block, else its
    /// shared material's.
    const eng::PropertySet *FirstRendererValues() const;
};
