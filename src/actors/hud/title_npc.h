#pragma once
/// The NPC plate: its name and a task mark chosen by the scene (plain, hunting or guild
/// defence), hidden while a plot plays; a tap on the mark raises the NPC's click event.

#include "actors/hud/task_plate.h"

class REFLECTED Title_NPC : public TaskPlate {
public:
    HIDDEN void Init(eng::Handle<Actor> actor);
    void UpdateTaskTipState() override;
    void UpdateTitleIcon();
    void SetTitleVisible(bool isVisible);

protected:
    void OnClickTaskIcon() override;

private:
    void PlainIcon();
    void HuntingIcon();
    void GuildDefenceIcon();
};
