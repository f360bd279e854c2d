/*
 * Fills a floating buff tip from the buff tables and starts its clip. Awake finds the widgets
 * once; SetBuff then settles the look in order: animator controller, coloured name, icon, clip. A
 * missing text colour or clip name falls back to a default chosen by the buff's "Debuff" flag.
 */
#include "actors/hud/damage_buff_tips.h"

#include "actors/hud/damage_effect_tool.h"
#include "actors/hud/plate_tools.h"
#include "core/tables/data.h"
#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "resources/loader/res_manager.h"
#include "ui/ui.h"

namespace {
const std::string kAddController = "UI/Animation/Widget/Battle/DamageTips/Buff_Add";
const std::string kDownController = "UI/Animation/Widget/Battle/DamageTips/Buff_Down";
}  // namespace

void DamageBuffTips::Awake() {
    label = hud::ChildComponent<eng::Text>(transform(), "Node/Label_Value");
    icon = hud::ChildComponent<eng::UIImage>(transform(), "Node/Image_Icon");
    animator = object()->GetComponent<eng::Animator>();
}

void DamageBuffTips::SetBuff(std::int32_t buffId) {
    auto buff = hud::Row("BuffConfig", buffId);
    if (!buff) return;
    bool debuff = buff->GetBoolean("Debuff");
    auto &controller = debuff ? downController : addController;
    // Loaded on first need and kept in the member the reference names, so later buffs of the same
    // kind reuse it and the other kind is not loaded until it comes up.
    if (!controller)
        controller =
            ResManager::ResLoad<eng::RuntimeAnimatorController>(debuff ? kDownController : kAddController);
    if (animator && controller) animator->runtimeAnimatorController(controller);
    std::string fallbackAnim = debuff ? "Buff_Down" : "Default";
    std::string fallbackColor = debuff ? "#FE7B7B" : "#FFFFFF";
    if (label) {
        if (hud::Row("BuffClientText", buffId)) {
            // A debuff whose type has no text colour gets #FE7B7B, other buffs white.
            std::string color = Engine::DamageEffectTool::GetBuffTypeColor(buffId);
            label->text(hud::RichColor(color.empty() ? fallbackColor : color,
                                       Engine::DamageEffectTool::GetBuffTypeText(buffId)));
        } else {
            // Without a client text row the number itself is shown, uncoloured: buff 305 reads
            // "ID:305".
            label->text("ID:" + std::to_string(buffId));
        }
    }
    bool showIcon = Engine::DamageEffectTool::IsShowIcon(buffId);
    // Set both ways, so an icon hidden for one buff comes back for the next.
    if (icon) icon->enabled(showIcon);
    if (showIcon) {
        auto sprite = Engine::DamageEffectTool::GetBuffTypeIcon(buffId);
        if (!sprite) return;
        UI::UpdateSpriteImage(icon, sprite->first, sprite->second);
    }
    std::string anim = Engine::DamageEffectTool::GetBuffTypeAniName(buffId);
    if (clipPlayer) clipPlayer->Play(anim.empty() ? fallbackAnim : anim);
}
