#pragma once
/// The plate of a tavern NPC: its name coloured by quality, its job image and one shown
/// effect out of those made so far.

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Object;
class TextMeshLabel;
class Transform;
class UIImage;
}  // namespace eng
class Actor;

class REFLECTED Title_DrawCard_NPC : public eng::Behaviour {
public:
    HIDDEN eng::Handle<Actor> mActor;
    HIDDEN eng::Handle<eng::TextMeshLabel> nameLabel;
    HIDDEN eng::Handle<eng::UIImage> mJob;
    HIDDEN eng::Handle<eng::Transform> effNode;
    HIDDEN std::map<std::string, eng::Handle<eng::Object>> effectDic;
    HIDDEN eng::Handle<eng::Object> nowEffectObj;

    HIDDEN void Init(eng::Handle<Actor> actor);
    void SetNameColor(std::int32_t quality);
    void OnShowEffect(const std::string &effectName);
    void UpdateJobImage(const std::string &atlas, const std::string &imageName);

protected:
    void Awake() override;
};
