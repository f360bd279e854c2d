#pragma once
/// Shows a character model as part of an effect: the effect names a model folder and
/// model, an idle and an optional skill clip, and battle effects to attach to the model's
/// nodes after delays. The model is built once, hidden, by the effect's model dissolve,
/// which shows it when the dissolve starts and hides it again after a forward dissolve.
/// Each enable (effects are pooled) mirrors the model to the effect's facing, restarts the
/// clips and replays the attached effects.

#include <cstdint>
#include <string>
#include <vector>

#include "actors/base_actor.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"
#include "engine/time/routine.h"

namespace eng {
class Animation;
class Object;
class Renderer;
class SkinnedMeshRenderer;
class Transform;
}  // namespace eng

class REFLECTED EffectLoadModel : public eng::Behaviour {
public:
    enum class REFLECTED ModelFolderEnum : std::int32_t { Hero = 1, Pet = 2, Monster = 3, Player = 4 };

    struct REFLECTED EffectModel {
        std::string effectName;  ///< Row of "BattleEffect" and name of the instance.
        float effectDelay = 0;   ///< Seconds after enable before it shows.
    };

    ModelFolderEnum folderEnum = ModelFolderEnum::Hero;
    std::string modelName;
    eng::Vec3 angle{0, 0, 0};  ///< Local Euler angles of the model, degrees.
    eng::Vec3 modelScale{1, 1, 1};
    std::string idleAnimName;
    std::string skillAnimName;  ///< Empty: no skill clip.
    float playSkillAnimDelay = 0;
    std::vector<EffectModel> effectDatas;

    HIDDEN eng::Handle<eng::Animation> animation;
    HIDDEN eng::Handle<eng::Object> mObject;
    HIDDEN eng::Handle<eng::SkinnedMeshRenderer> bodyRenderer;
    HIDDEN std::vector<eng::Handle<eng::Renderer>> renderers;
    HIDDEN eng::Handle<eng::Transform> effectRootNode;
    HIDDEN std::vector<eng::Handle<eng::Object>> effectObjList;

    /// Builds the model once; the model dissolve calls it.
    void LoadModel();
    /// Shows or hides the body renderer and every renderer of the model.
    void SetRenderEnabled(bool isEnabled);
    /// End of a dissolve: hides the model unless it ran in reverse.
    void OnEndDissolution(bool isReverse, DissolutionType type);
    const std::vector<eng::Handle<eng::Renderer>> &GetAllModelRenderer() const { return renderers; }
    eng::Handle<eng::SkinnedMeshRenderer> GetBodyRenderer() const { return bodyRenderer; }
    /// "r,g,b" or "r,g,b,a"; empty gives opaque black, any other count opaque white.
    static eng::Color ParseColor(const std::string &color);
    /// The folder of the kind: its name, "Hero" outside Pet..Player.
    static std::string FolderName(ModelFolderEnum folder);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void ReplaceModelEffectMat(const std::string &folder);
    void InitAnimation(const std::string &folder);
    void StartAnim();
    eng::Routine PlaySkillAnimDelay();
    void InitEffect();
    void CreateEffect(const EffectModel &entry);
    void StartEffect();
    eng::Routine ShowEffectObj(std::string name, float delay);
    void RefreshModelMirror();
};
