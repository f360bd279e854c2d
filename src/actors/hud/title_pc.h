#pragma once
/// The player name plate: name, guild and server line, rank emblem with its stars or the
/// heeler sign, the own-player mark and, for the own player, the main-task icon.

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

class REFLECTED Title_PC : public eng::Behaviour {
public:
    HIDDEN eng::Handle<Actor> mActor;
    HIDDEN eng::Handle<eng::TextMeshLabel> nameLabel, guildLabel;
    HIDDEN eng::Handle<eng::UIImage> military, mySelf, taskIcon;
    HIDDEN eng::Handle<eng::Transform> militaryNode;
    HIDDEN eng::Handle<eng::Object> heelerNode;
    HIDDEN eng::Handle<eng::Object> currentStar;
    eng::Vec3 mySelfNormalPos, taskIconNormalPos;
    bool isDestroy = false;
    std::int32_t mainTaskId = -1;
    std::string path = "UI/Widget/PlayerHud/MilitaryRankStar/Node_Star";

    HIDDEN void Init(eng::Handle<Actor> actor);
    void RefreshName();
    void RefreshName(float delayTime);
    void RefreshGuildName();
    void RefreshGuildName(float delayTime);
    void RefreshMilitaryRank();
    void RefreshMilitaryRank(float delayTime);
    void RefreshTaskIcon();
    void UpdateGuildName();
    void SetTaskIconActive(bool isActive);
    void isShowHeelerSign(bool isShow);
    void IsShowMySelf(bool isShow);
    void OnShowHeroName(bool isShow);

protected:
    void Awake() override;
    void OnEnable() override { isDestroy = false; }
    void OnDestroy() override { isDestroy = true; }
    void Update() override;

private:
    void OnClickTaskIcon();
};
