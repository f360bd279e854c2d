/*
 * Fills a draw-card NPC's plate and switches its effects. Awake finds the child parts, and the
 * other methods skip whatever part was not found. Effects are cached by name in effectDic, with
 * nowEffectObj pointing at the one shown last.
 */
#include "actors/hud/title_draw_card_npc.h"

#include "actors/actor.h"
#include "actors/hud/plate_tools.h"
#include "actors/records/actor_info.h"
#include "core/tables/data.h"
#include "engine/math/color.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui.h"

void Title_DrawCard_NPC::Awake() {
    nameLabel = hud::ChildComponent<eng::TextMeshLabel>(transform(), "NameText");
    mJob = hud::ChildComponent<eng::UIImage>(transform(), "NameText/Image_Job");
    effNode = transform()->Find("EffectNode");
}

void Title_DrawCard_NPC::Init(eng::Handle<Actor> actor) {
    mActor = actor;
    if (!nameLabel) return;
    nameLabel->enabled(true);
    if (mActor && mActor->mInfo) nameLabel->text(mActor->mInfo->name);
}

void Title_DrawCard_NPC::SetNameColor(std::int32_t quality) {
    if (!nameLabel) return;
    eng::Color color = nameLabel->color();
    // Without a row for the quality the label is given back its own present colour.
    if (auto row = hud::Row("CharacterQualityBgClient", quality))
        eng::ColorUtility::TryParseHtmlString(row->GetString("QualityTitleColor"), color);
    nameLabel->color(color);
}

void Title_DrawCard_NPC::OnShowEffect(const std::string &effectName) {
    if (!effNode) return;
    // An empty name hides the whole node but keeps nowEffectObj, so asking for the same effect
    // again only has to switch the node on.
    if (effectName.empty()) {
        effNode->object()->SetActive(false);
        return;
    }
    effNode->object()->SetActive(true);
    if (nowEffectObj && nowEffectObj->name == effectName) return;
    if (nowEffectObj) nowEffectObj->SetActive(false);
    auto found = effectDic.find(effectName);
    eng::Handle<eng::Object> effect = found != effectDic.end() ? found->second : eng::Handle<eng::Object>();
    // Covers both a name not made before and a cached handle that is no longer valid.
    if (!effect) {
        effect = UI::AddEffect(effNode, effectName);
        if (!effect) return;
        // The object takes the requested name because the test for an already shown effect
        // compares names.
        effect->name = effectName;
        effectDic[effectName] = effect;
    }
    effect->SetActive(true);
    nowEffectObj = effect;
}

void Title_DrawCard_NPC::UpdateJobImage(const std::string &atlas, const std::string &imageName) {
    if (!mJob || atlas.empty() || imageName.empty()) return;
    mJob->enabled(true);
    UI::UpdateSpriteImage(mJob, atlas, imageName);
    // The size is taken from the sprite, so this follows the sprite change.
    mJob->SetNativeSize();
}
