/*
 * Drives a target image with an attackable and a non-attackable look. isCanAttack remembers the
 * current look so that ShowCanAttack changes the sprite and the glow only when the answer changes.
 * The glow effect is made on first need and afterwards just switched on and off.
 */
#include "actors/hud/target_mark.h"

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "ui/ui.h"

void TargetMark::OnAwake() {
    if (auto image = transform()->Find("TargetImage"))
        targetImage = image->object()->GetComponent<eng::UIImage>();
}

void TargetMark::Init(eng::Handle<Actor> actor, float offsetX, float offsetY) {
    BaseTitle::Init(actor, offsetX, offsetY);
    if (targetImage) targetImage->enabled(false);
}

void TargetMark::ShowTargetImage() {
    if (targetImage && !targetImage->enabled()) targetImage->enabled(true);
}

bool TargetMark::IsShowTargetImage() const { return targetImage && targetImage->enabled(); }

// Clearing isCanAttack makes the next ShowCanAttack(true) count as a change, which turns the glow
// back on.
void TargetMark::HideTargetImage() {
    if (targetImage) targetImage->enabled(false);
    isCanAttack = false;
    if (eff && eff->activeSelf()) eff->SetActive(false);
}

void TargetMark::ShowCanAttack(bool canAttack) {
    ShowTargetImage();
    if (canAttack == isCanAttack) return;
    isCanAttack = canAttack;
    if (canAttack) {
        // The effect hangs under the image, so without an image none is made.
        if (!eff && targetImage) eff = UI::AddEffect(targetImage->transform(), "Eff_UI_Guangbiao");
        if (eff) eff->SetActive(true);
        UI::UpdateSpriteImage(targetImage, "battle_field", "battle_field_targetImage1");
    } else {
        if (eff) eff->SetActive(false);
        UI::UpdateSpriteImage(targetImage, "battle_field", "battle_field_targetImage2");
    }
}
