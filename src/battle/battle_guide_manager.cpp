#include "battle/battle_guide_manager.h"

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/plot_trigger.h"
#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "presentation/sound/sound_manager.h"
#include "resources/loader/res_manager.h"

namespace Battle {

namespace {

constexpr const char *kNearEffect = "Effect/Eff_Prefab/Eff_Mon_Lizard/Eff_Mon_Lizard_jingtou_02_1";
constexpr const char *kSceneEffect = "Effect/Eff_Prefab/Eff_Mon_Lizard/Eff_Mon_Lizard_jingtou_02";
constexpr const char *kSceneOwnEffect = "Eff_Changjing_senlin_Zhandou";

}  // namespace

void BattleGuideManager::InitBattleGuideConfig(std::shared_ptr<DataProperty::Data> data) {
    guideBattleData = std::move(data);
    if (!guideBattleData) return;
    for (const std::string &piece :
         CommonUtility::SplitText(guideBattleData->GetString("Triggers"), "||", true)) {
        if (piece.empty()) continue;
        auto id = CommonUtility::ReadIntText(piece);
        if (!id) {
            // A configuration error: the piece names no trigger.
            BrenicLog::LogUtil::ErrorFormat("BattleGuideManager", "InitBattleGuideConfig",
                                            "Triggers 不是整数: {0}", {piece});
            continue;
        }
        if (auto trigger = PlotTriggerFactory::CreateTrigger(*id)) triggerList.push_back(trigger);
    }
}

void BattleGuideManager::OnLeaveBattle() {
    guideBattleData.reset();
    isStartBattle = false;
    auto triggers = std::move(triggerList);
    triggerList.clear();
    for (const auto &trigger : triggers) trigger->Dispose();
}

void BattleGuideManager::Update() {
    if (!isStartBattle) return;
    auto triggers = triggerList;
    for (const auto &trigger : triggers)
        if (!trigger->isFinish) trigger->CheckCondition();
    if (!isPlaySound) return;
    playSoundTimer += eng::Time::deltaTime();
    auto sound = SoundManager::Inst();
    if (playSoundTimer >= kFirstSoundTime && playSoundStage == 1) {
        if (sound) sound->PlayCue("Tutorial_bling");
        playSoundStage = 2;
    }
    if (playSoundTimer >= kSecondSoundTime && playSoundStage == 2) {
        if (sound) sound->PlayCue("Tutorial_roar");
        isPlaySound = false;
        playSoundStage = 1;
        playSoundTimer = 0;
    }
}

void BattleGuideManager::OnMonsterBorn(std::int32_t monsterId) {
    if (!isStartBattle) return;
    auto triggers = triggerList;
    for (const auto &trigger : triggers) {
        auto born = std::dynamic_pointer_cast<MonsterBorningPlotTrigger>(trigger);
        if (born && !born->isFinish) born->CheckCondition(eng::Value(monsterId));
    }
}

void BattleGuideManager::PlayCameraAnim(std::int32_t cameraId, std::int32_t duration) {
    (void)cameraId, (void)duration;
    auto battle = BattleManager::Inst();
    auto node = battle ? battle->GetSceneCameraNode() : eng::Handle<eng::Object>();
    if (node) {
        node->transform()->position(eng::Vec3{0, 0, 0});
        if (auto camera = node->GetComponentInChildren<eng::Camera>())
            OBJ::CreateObject(kNearEffect, camera->transform(), true);
        battleSceneEff = OBJ::CreateObject(kSceneEffect, node->transform(), true);
    }
    sceneEffect = eng::Object::Find(kSceneOwnEffect);
    if (sceneEffect) sceneEffect->SetActive(false);
    isPlaySound = true;
}

void BattleGuideManager::OnCameraAnimStop() {
    if (battleSceneEff) eng::Object::Destroy(battleSceneEff);
    battleSceneEff = {};
    if (sceneEffect) sceneEffect->SetActive(true);
}

void BattleGuideManager::SetHeroShow(bool isShow, std::int32_t id) {
    auto registry = CharacterManager::Inst();
    if (!registry) return;
    auto heroes = registry->GetMyHeroActors();
    for (const auto &[heroId, hero] : heroes) {
        if (!hero || !hero->mInfo || !hero->IsAlive() || hero->mInfo->baseId != id) continue;
        hero->SetActorActive(isShow);
        if (isShow) {
            hero->ResetCurAnim();
            hero->PlayIdleAnim();
        }
        return;
    }
}

void BattleGuideManager::SetHeroPos(std::int32_t heroId, float x, float y) {
    auto registry = CharacterManager::Inst();
    if (!registry) return;
    auto heroes = registry->GetMyHeroActors();
    for (const auto &[id, hero] : heroes) {
        if (!hero || !hero->mInfo || !hero->IsAlive() || hero->mInfo->baseId != heroId) continue;
        hero->mInfo->UpdateInitialPos(x, y);
        hero->BindPosition(true, false);
        return;
    }
}

bool BattleGuideManager::IsPlayerHero(std::int32_t id) const {
    auto own = PLAYER::CurrentActorInfo();
    return own && own->baseId == id;
}

}  // namespace Battle
