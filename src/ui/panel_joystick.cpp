#include "ui/panel_joystick.h"

#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"

namespace {
/// The alpha the image fades to while shown, and the one it drops to when hidden.
constexpr float kShownAlpha = 0.5f;
}  // namespace

void Panel_Joystick::OnAwake() {
    eng::Handle<eng::Object> sprite = object()->FindChild("Sprite");
    texture = sprite ? sprite->GetComponent<eng::UIImage>() : eng::Handle<eng::UIImage>();
    if (texture) imageColor = texture->color();
}

void Panel_Joystick::OnOpen(const eng::Value &) { enable = true; }

void Panel_Joystick::OnClose() {
    imageColor.a = kShownAlpha;
    if (texture) texture->color(imageColor);
    enable = false;
}

void Panel_Joystick::OnUpdate() {
    // Without a fade time the image jumps to its bound.
    const float step = mFadeTime > 0 ? eng::Time::deltaTime() / mFadeTime : 1.0f;
    if (enable) {
        if (imageColor.a >= kShownAlpha) return;
        imageColor.a += step;
    } else {
        if (imageColor.a <= 0) return;
        imageColor.a -= step;
    }
    if (texture) texture->color(imageColor);
}
