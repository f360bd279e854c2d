#pragma once
/// The goods plate: the name and, when the goods' "CollectConfig" row says so, a task
/// icon chosen by the goods' task; hidden during plots; a tap raises "CLICK_GOODS".

#include "actors/hud/task_plate.h"

class REFLECTED Title_Goods : public TaskPlate {
public:
    bool isShowIcon = false;

    HIDDEN void Init(eng::Handle<Actor> actor);
    void InitTaskIcon();
    void UpdateTaskTipState() override;
    void SetTitleVisible(bool isVisible);

protected:
    void OnClickTaskIcon() override;
};
