/*
 * Creates a slot's effect objects from paths in a config row and switches them as the slot's state
 * changes. Three are made in Awake, the line-up and load effects on first use, and timed calls end
 * those two. Switching goes through Show, which ignores an effect that could not be made.
 */
#include "presentation/preview/formation_grid.h"

#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "presentation/preview/line_up_hero.h"
#include "presentation/sound/sound_manager.h"
#include "resources/loader/res_manager.h"

namespace {

constexpr eng::Vec3 kChangeEffectAt{0, 1.7f, 8};

void Show(const eng::Handle<eng::Object> &obj, bool on) {
    if (obj) obj->SetActive(on);
}

}  // namespace

void FormationGrid::Awake() {
    effNode = transform()->Find("EffNode");
    configData = DataProperty::DataListManager::Inst().GetData("FormationConfig_Client", 1);
    selectEff = CreateEffect("SelectEffect");
    defaultEff = CreateEffect("DefaultEffect");
    actorChangeEff = CreateEffect("ActorChangeEffect");
    if (actorChangeEff) actorChangeEff->transform()->localPosition(kChangeEffectAt);
    ShowActorChangeEff(false);
    CancleSelect();
}

eng::Handle<eng::Object> FormationGrid::CreateEffect(const char *column) const {
    const std::string path = configData ? configData->GetString(column) : "";
    if (path.empty() || !effNode) return {};
    return OBJ::CreateObject(path, effNode, true);
}

bool FormationGrid::IsEmpty() const { return !CurHero; }

void FormationGrid::ShowActorChangeEff(bool isShow) {
    // A drag calls this again on each move, so the check keeps the sound from being played anew
    // while the effect is already up.
    if (isShow == isSwap) return;
    isSwap = isShow;
    Show(actorChangeEff, isShow);
    if (!isShow) return;
    if (auto sound = SoundManager::Inst()) sound->PlayMoreAudio("formation_HeroPull");
}

void FormationGrid::OpenSelectEffect() {
    Show(selectEff, true);
    Show(defaultEff, false);
}

void FormationGrid::CancleSelect() {
    Show(selectEff, false);
    Show(defaultEff, true);
}

void FormationGrid::OpenLineUpEffect() {
    Show(selectEff, false);
    // Effect and lifetime are fetched together on first use, and later calls reuse them.
    if (!lineUpEff) {
        lineUpEff = CreateEffect("LineUpEffect");
        lineUpEffectLife = configData ? configData->GetFloat("LineUpEffectLife") : 0;
    }
    Show(lineUpEff, true);
    // Both calls share one delay, so the default effect returns as the line-up effect goes. They
    // name methods by text, so the spelling must match exactly; OnDisable cancels them.
    Invoke("CancleSelect", lineUpEffectLife);
    Invoke("CancleLienUpEffect", lineUpEffectLife);
}

void FormationGrid::CancleLienUpEffect() { Show(lineUpEff, false); }

void FormationGrid::OpenLoadEffect() {
    if (!defaultLoadEff) {
        defaultLoadEff = CreateEffect("DefaultLoadEffect");
        defaultLoadEffLife = configData ? configData->GetFloat("DefaultLoadEffectLife") : 0;
    }
    Show(defaultEff, false);
    Show(defaultLoadEff, true);
    Invoke("CancleSelect", defaultLoadEffLife);
    Invoke("CancleLoadEffect", defaultLoadEffLife);
}

void FormationGrid::CancleLoadEffect() { Show(defaultLoadEff, false); }
