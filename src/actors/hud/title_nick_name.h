#pragma once
/// A player's nickname title over its name plate: the title's name in its colour and
/// outline, its left and right backgrounds and its effect, from "CommanderTitleClientConfig".

#include <cstdint>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Object;
class TextMeshLabel;
class Transform;
class UIImage;
}  // namespace eng
class Actor;

class REFLECTED Title_NickName : public eng::Behaviour {
public:
    HIDDEN eng::Handle<Actor> mActor;
    HIDDEN eng::Handle<eng::TextMeshLabel> nameLabel;
    HIDDEN eng::Handle<eng::UIImage> titleBgL, titleBgR;
    HIDDEN eng::Handle<eng::Transform> effNode, titleNode;
    eng::Vec3 normalPos;
    HIDDEN eng::Handle<eng::Object> eff;

    HIDDEN void Init(eng::Handle<Actor> actor);
    void ChangeTitle(std::int32_t id);
    void UpdateGuild();
    void ShowTitle(std::int32_t id);
    static bool IsShowChannelTitle(const std::string &channelId);

protected:
    void Awake() override;
};
