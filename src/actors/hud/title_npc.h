#pragma once
/// The NPC plate: its name and a task mark chosen by the scene (plain, hunting or guild
/// defence), hidden while a plot plays; a tap on the mark raises the NPC's click event.

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace eng {
class TextMeshLabel;
class UIImage;
}  // namespace eng
class Actor;

class REFLECTED Title_NPC : public eng::Behaviour {
public:
    HIDDEN eng::Handle<Actor> mActor;
    HIDDEN eng::Handle<eng::TextMeshLabel> nameLabel;
    HIDDEN eng::Handle<eng::UIImage> taskIcon;
    bool isDestroy = false;

    HIDDEN void Init(eng::Handle<Actor> actor);
    void UpdateTaskTipState();
    void UpdateTitleIcon();
    void SetTitleVisible(bool isVisible);

protected:
    void Awake() override;
    void OnEnable() override { isDestroy = false; }
    void OnDestroy() override { isDestroy = true; }
    void Update() override;

private:
    void PlainIcon();
    void HuntingIcon();
    void GuildDefenceIcon();
    void OnClickTaskIcon();
};
