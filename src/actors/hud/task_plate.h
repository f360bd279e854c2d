#pragma once
/// The base of the NPC and goods plates: the name label "Node_Go/NameText" and the task
/// icon "Image_TaskIcon", found when the plate wakes. While a plot plays the icon is
/// hidden; otherwise the plate's own task state decides it every frame. A tap on the icon
/// goes to the plate.

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace eng {
class TextMeshLabel;
class UIImage;
}  // namespace eng
class Actor;

class REFLECTED TaskPlate : public eng::Behaviour {
public:
    HIDDEN eng::Handle<Actor> mActor;
    HIDDEN eng::Handle<eng::TextMeshLabel> nameLabel;
    HIDDEN eng::Handle<eng::UIImage> taskIcon;
    bool isDestroy = false;

    /// Shows or hides the task icon by the plate's task state.
    virtual void UpdateTaskTipState() = 0;

protected:
    void Awake() override;
    void OnEnable() override { isDestroy = false; }
    void OnDestroy() override { isDestroy = true; }
    void Update() override;
    /// What a tap on the task icon raises.
    virtual void OnClickTaskIcon() = 0;
};
