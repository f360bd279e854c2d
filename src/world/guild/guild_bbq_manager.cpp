/*
 * SetSceneId reads the three NPC ids from a table row, looks up the radii of the answer points,
 * then marks both points and hides them. SetPointActive shows them later, and SetCurrStage moves
 * the quiz along. Update passes control to CheckActorChooseState only while a scene is set and the
 * player is running. The two range flags remember what was last reported, so that staying in a
 * point does not send its event again.
 */
#include "world/guild/guild_bbq_manager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "actors/character_manager.h"
#include "actors/fsm_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/timeline/base_effect.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/pools/game_object_pool.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "presentation/sound/sound_manager.h"
#include "world/map/map_manager.h"

namespace {

constexpr const char *kAnswerEvent = "GUILD_BBQ_ANSWER_CHOOSE";
constexpr const char *kSelectSound = "GuildCamping_Select";
constexpr const char *kCorrectSound = "GuildCamping_Correct";
constexpr std::int32_t kMarkerA = 1000012, kMarkerB = 1000013, kCorrect = 1000014;
constexpr std::int32_t kGoodBBQ = 1000015, kPlainBBQ = 1000016;
/// Barbecues of this quality or more get the better effect.
constexpr std::int32_t kGoodQuality = 4;
/// Answers count only in this scene type.
constexpr std::int32_t kQuizSceneType = 6;

eng::Handle<NPCActor> Npc(std::int32_t id) {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    return registry ? registry->GetNPCActor(id) : eng::Handle<NPCActor>();
}

// Does nothing for an id without an info record.
void SkipVisibilityCheck(std::int32_t id) {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    if (auto info = registry ? registry->GetNPCActorInfo(id) : nullptr) info->isSkipCheckVisible = true;
}

void PlaySound(const char *name) {
    if (eng::Handle<SoundManager> sound = SoundManager::Inst()) sound->PlayMoreAudio(name);
}

// The fallback is the caller's present radius, so an NPC without a config row keeps the value from
// before.
float Radius(std::int32_t npcId, float fallback) {
    auto row = DataProperty::DataListManager::Inst().GetData("NPCConfig", npcId);
    return row ? row->GetFloat("Radius") : fallback;
}

}  // namespace

void GuildBBQManager::SetSceneId(std::int32_t sceneId) {
    mSceneId = sceneId;
    // A negative id only stores itself, which stops Update; the points, ids and effects stay as
    // they were.
    if (sceneId < 0) return;
    auto row = DataProperty::DataListManager::Inst().GetData("GuildBBQMapClient", sceneId);
    std::string text = row ? row->GetString("NPCId") : "";
    std::vector<std::string> parts = CommonUtility::SplitText(text, "|", true);
    // Each part must be a number to its last character: "12" passes, while "12a" stops at the
    // letter and fails, as do an empty part and a number too large for 32 bits.
    const bool wholeNumbers = std::all_of(parts.begin(), parts.end(), [](const std::string &part) {
        std::int32_t value = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && error == std::errc() && end == part.data() + part.size();
    });
    // A row that does not name the three NPCs would set up points of other NPCs.
    if (parts.size() != 3 || !wholeNumbers) {
        BrenicLog::LogUtil::ErrorFormat("GuildBBQManager", "SetSceneId",
                                        "GuildBBQMapClient row {0} does not name shelf|A|B: {1}",
                                        {std::to_string(sceneId), text});
        // Puts the quiz in its off state, so Update does not go on with the ids of an earlier
        // scene.
        mSceneId = -1;
        return;
    }
    bbqShelfId = OKTUtil::ToInt(parts[0]);
    pointAId = OKTUtil::ToInt(parts[1]);
    pointBId = OKTUtil::ToInt(parts[2]);
    radiuspointA = Radius(pointAId, radiuspointA);
    radiuspointB = Radius(pointBId, radiuspointB);
    if (Npc(bbqShelfId)) SkipVisibilityCheck(bbqShelfId);
    // The references let one loop body fill the member fields of both points; plain copies would
    // lose the handle and the effect after each pass.
    struct Point {
        std::int32_t id;
        eng::Handle<NPCActor> &npc;
        std::shared_ptr<Engine::BaseEffect> &effect;
        std::int32_t marker;
    };
    for (Point point :
         {Point{pointAId, pointA, pointAEff, kMarkerA}, Point{pointBId, pointB, pointBEff, kMarkerB}}) {
        eng::Handle<NPCActor> npc = Npc(point.id);
        // A point whose NPC is not registered yet is skipped and gets no marker; SetSceneId has to
        // run again once the NPC is there.
        if (!npc) continue;
        point.npc = npc;
        SkipVisibilityCheck(point.id);
        // A marker whose object went back to its pool (a scene change) is made again.
        if (!point.effect || !point.effect->Prefab())
            point.effect = npc->AddEffectDelay(point.marker, 0, false);
        // The points start hidden and wait for SetPointActive(true).
        npc->SetActorActive(false);
    }
}

void GuildBBQManager::ResetChooseState() {
    isInPointARange = false;
    isInPointBRange = false;
}

void GuildBBQManager::SetPointActive(bool isShow) {
    // Both points are shown or hidden together; if either handle is empty, neither changes.
    if (!pointA || !pointB) return;
    pointA->SetActorActive(isShow);
    pointB->SetActorActive(isShow);
}

void GuildBBQManager::ShowCorrectEff(std::int32_t point) {
    // Any number other than 1 or 2 gives id 0, which stands for no NPC, so just the sound is
    // played.
    std::int32_t id = point == 2 ? pointBId : point == 1 ? pointAId : 0;
    if (eng::Handle<NPCActor> npc = id ? Npc(id) : eng::Handle<NPCActor>())
        npc->AddEffectDelay(kCorrect, 0, false);
    PlaySound(kCorrectSound);
}

void GuildBBQManager::ShowBBQEffectByQuality(std::int32_t quality) {
    if (eng::Handle<NPCActor> shelf = Npc(bbqShelfId))
        shelf->AddEffectDelay(quality < kGoodQuality ? kPlainBBQ : kGoodBBQ, 0, false);
}

void GuildBBQManager::SetBBQShelfActive(bool isShow) {
    if (eng::Handle<NPCActor> shelf = Npc(bbqShelfId)) shelf->SetActorActive(isShow);
}

void GuildBBQManager::Update() {
    if (mSceneId < 0) return;
    eng::Handle<PCActor> player = PLAYER::CurrentActor();
    if (!player || !player->fsmManager) return;
    const auto &state = player->fsmManager->CurFsmState();
    // Entering and leaving are noticed only in the RUN state; a player who gets into a point in
    // some other state is reported once he runs there.
    if (!state || state->FsmStateType() != BattleClientLib::FsmStateType::RUN) return;
    CheckActorChooseState();
}

void GuildBBQManager::CheckActorChooseState() {
    eng::Handle<MapManager> map = MapManager::Inst();
    if (!map || map->GetMapType() != kQuizSceneType || currStage != answerStage) return;
    eng::Handle<Actor> player(PLAYER::CurrentActor());
    // Both distances are taken before any flag changes, so the branches below judge one and the
    // same moment.
    bool a = Actor::CheckActorRange(player, eng::Handle<Actor>(Npc(pointAId)), radiuspointA);
    bool b = Actor::CheckActorRange(player, eng::Handle<Actor>(Npc(pointBId)), radiuspointB);
    // At most one event goes out per call, and A is tried before B. Walking into A sends 1 and
    // sets its flag; further calls inside A match no branch; the first call outside sends 3.
    if (a && !isInPointARange) {
        isInPointARange = true;
        CustomEventSystem::EventManager::Dispatch(kAnswerEvent, 1);
        PlaySound(kSelectSound);
    } else if (b && !isInPointBRange) {
        isInPointBRange = true;
        CustomEventSystem::EventManager::Dispatch(kAnswerEvent, 2);
        PlaySound(kSelectSound);
    } else if ((!a && isInPointARange) || (!b && isInPointBRange)) {
        // Leaving clears both flags, so that the next entry into either point is reported again.
        ResetChooseState();
        CustomEventSystem::EventManager::Dispatch(kAnswerEvent, 3);
    }
}
