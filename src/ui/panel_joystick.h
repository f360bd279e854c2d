#pragma once
/// A native panel that fades its joystick image in while shown and out while hidden.

#include "engine/math/color.h"
#include "ui/ipanel.h"

#include "engine/ui/image.h"

class REFLECTED Panel_Joystick : public IPanel {
public:
    /// The image of child "Sprite".
    eng::Handle<eng::UIImage> texture;
    bool enable = false;
    /// Seconds of a full fade.
    float mFadeTime = 2;
    /// The image's colour as last applied.
    eng::Color imageColor;

    void OnAwake() override;
    void OnOpen(const eng::Value &param) override;
    void OnClose() override;
    void OnUpdate() override;
};
