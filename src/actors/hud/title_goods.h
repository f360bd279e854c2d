#pragma once
/// The goods plate: the name and, when the goods' "CollectConfig" row says so, a task
/// icon chosen by the goods' task; hidden during plots; a tap raises "CLICK_GOODS".

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace eng {
class TextMeshLabel;
class UIImage;
}  // namespace eng
class Actor;

class REFLECTED Title_Goods : public eng::Behaviour {
public:
    HIDDEN eng::Handle<Actor> mActor;
    HIDDEN eng::Handle<eng::TextMeshLabel> nameLabel;
    HIDDEN eng::Handle<eng::UIImage> taskIcon;
    bool isShowIcon = false;
    bool isDestroy = false;

    HIDDEN void Init(eng::Handle<Actor> actor);
    void InitTaskIcon();
    void UpdateTaskTipState();
    void SetTitleVisible(bool isVisible);

protected:
    void Awake() override;
    void OnEnable() override { isDestroy = false; }
    void OnDestroy() override { isDestroy = true; }
    void Update() override;

private:
    void OnClickTaskIcon();
};
