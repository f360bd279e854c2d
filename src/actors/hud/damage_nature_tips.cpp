/*
 * Shows which nature changed: SetNature looks up the icon, turns on one of the two labels found by
 * Awake and writes the description there.
 */
#include "actors/hud/damage_nature_tips.h"

#include "actors/hud/plate_tools.h"
#include "core/tables/data.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui.h"

void DamageNatureTips::Awake() {
    upLabel = hud::ChildComponent<eng::Text>(transform(), "Node/Label_Value_Up");
    downLabel = hud::ChildComponent<eng::Text>(transform(), "Node/Label_Value_Down");
    icon = hud::ChildComponent<eng::UIImage>(transform(), "Node/Image_Icon");
}

void DamageNatureTips::SetNature(std::int32_t natureId, std::int64_t nature) {
    (void)nature;  // the change itself is not shown
    // Stays empty without a config row or without the label for that direction; the text is then
    // left alone.
    eng::Handle<eng::Text> chosen;
    if (auto row = hud::Row("NatureClientConfig", natureId)) {
        UI::UpdateSpriteImage(icon, row->GetString("Atlas"), row->GetString("Icon"));
        bool up = row->GetBoolean("IsUpValue");
        chosen = up ? upLabel : downLabel;
        // Both labels are switched on each call, so text left in the other one by an earlier
        // nature stays hidden.
        if (upLabel) upLabel->enabled(up);
        if (downLabel) downLabel->enabled(!up);
    }
    if (!chosen) return;
    auto text = hud::Row("Nature_Text", natureId);
    chosen->text(text ? text->GetString("Desc") : "ID:" + std::to_string(natureId));
}
