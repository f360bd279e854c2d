/*
 * Builds a group of preview characters from one text and lets callers steer each of them by
 * number. InitPreviewActors retires the old group, splits the text at "|", clones the template for
 * each entry and sets it up as a plain model or a hero. The guid parsed from an entry serves
 * twice: as the clone's name, by which GetActorByIndex finds it, and as the slot number into the
 * positions that InitData reads during Awake. Shadows follow a moment later in a routine that
 * walks the whole group.
 */
#include "presentation/preview/animal_kill_preview_tool.h"

#include "actors/records/actor_model_data.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "engine/content/template.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "presentation/preview/actor_preview.h"
#include "presentation/preview/preview_stage.h"

namespace {

// Differs from the 5000, 5000 that ActorPreviewTool uses, so the two stages stay apart even when
// both tools sit at the same place.
constexpr eng::Vec3 kParkedAt{11000, 11000, 0};
constexpr float kPlainModelAngle = -80;
constexpr float kHeroAngle = 220;

}  // namespace

void AnimalKillPreviewTool::Awake() {
    auto root = transform();
    if (auto node = root->Find("CameraNode/Camera"))
        actorCamera = node->object()->GetComponent<eng::Camera>();
    actorPreviewNode = root->Find("ActorPreview");
    if (auto node = root->Find("ActorPreview/Actor")) actorOriginalObj = node->object();
    if (auto node = root->Find("Node_Image/PreviewImage"))
        targetImage = node->object()->GetComponent<eng::RawImage>();
    if (actorPreviewNode) actorPreviewNode->localPosition(kParkedAt);
    rt = preview::LoadTexture("RenderTexture/Formation_RT");
    InitData();
}

// Without the table row the position list stays empty, and characters then keep the place that
// cloning gave them.
void AnimalKillPreviewTool::InitData() {
    actorPos.clear();
    auto row = DataProperty::DataListManager::Inst().GetData("MechanicalAnimalKillPreview", 1);
    if (!row) return;
    // "1.5,0,2|-1.5,0,2" becomes two positions: the first for slot 1, the second for slot 2.
    for (const std::string &entry : CommonUtility::SplitText(row->GetString("ActorPos"), "|", false)) {
        auto parts = CommonUtility::SplitText(entry, ",", false);
        // Pads a short entry with empty texts and cuts a long one, so the three reads below stay
        // in range.
        parts.resize(3);
        actorPos.push_back(
            {OKTUtil::ToFloat(parts[0]), OKTUtil::ToFloat(parts[1]), OKTUtil::ToFloat(parts[2])});
    }
}

void AnimalKillPreviewTool::Start() { preview::CompensateStage(actorPreviewNode, actorCamera); }

void AnimalKillPreviewTool::OnEnable() {
    if (actorCamera) actorCamera->targetTexture(nullptr);
    preview::AttachTexture(actorCamera, targetImage, rt);
}

void AnimalKillPreviewTool::OnDisable() {
    BreakAnim();
    if (actorCamera) actorCamera->targetTexture(nullptr);
}

// Destruction needs the same clean-up as disabling, and each step there tests its handle first, so
// empty handles do no harm.
void AnimalKillPreviewTool::OnDestroy() { OnDisable(); }

// Replaces the whole group; an empty text just clears the stage. The old characters are hidden
// straight away because they are destroyed only later.
void AnimalKillPreviewTool::InitPreviewActors(const std::string &param) {
    for (auto &actor : actorPreviews) {
        if (!actor) continue;
        actor->object()->SetActive(false);
        actor->RemoveEff(lastEffId);
        preview::RetireLater(actor->object());
    }
    // Retired characters must leave the list before new ones join, or GetActorByIndex could return
    // an old one with the same name.
    actorPreviews.clear();
    if (param.empty() || !actorOriginalObj || !actorPreviewNode) return;
    for (const std::string &modelStr : CommonUtility::SplitText(param, "|", false)) {
        std::string guid;
        const ActorModelData record = ModelFashionDataUtil::GetModelDataByStr(modelStr, guid);
        auto clone = eng::Instantiate(actorOriginalObj, actorPreviewNode->object());
        // The name is the key for every call by number: GetActorByIndex compares it with the
        // number written as text.
        clone->name = guid;
        clone->SetActive(true);
        auto actor = clone->GetComponent<ActorPreview>();
        if (!actor) actor = clone->AddComponent<ActorPreview>();
        // The hero angle is the starting value; the plain model branch replaces it.
        float angle = kHeroAngle;
        if (record.headId == -1) {
            // A string that ends before the head id names a plain model by its body id.
            actor->InitActor(record.bodyId, actorCamera);
            angle = kPlainModelAngle;
        } else {
            actor->InitHeroActor(record, actorCamera);
        }
        actor->SetForward(angle);
        actor->heroGuid = guid;
        clone->transform()->localScale({scaleFactor, scaleFactor, scaleFactor});
        // Guid "2" gives slot 2 and so actorPos[1]. A number below 1 or above the count of
        // positions leaves the clone where it is.
        const int slot = OKTUtil::ToInt(guid);
        if (slot >= 1 && slot <= int(actorPos.size()))
            clone->transform()->localPosition(actorPos[std::size_t(slot - 1)]);
        actor->PlayAnim("show_tantivy", true);
        // The routine reads the list only after its wait, so this character, added on the next
        // line, is included.
        StartRoutine(UpdatePreviewShadow());
        actorPreviews.push_back(actor);
    }
}

eng::Routine AnimalKillPreviewTool::UpdatePreviewShadow() {
    co_await eng::Seconds(kShadowDelay);
    // Walks the list as it stands after the wait, so if the group was replaced meanwhile, the new
    // characters are the ones handled.
    for (auto &actor : actorPreviews) ResetActorPreviewShadow(actor);
}

void AnimalKillPreviewTool::ResetActorPreviewShadow(eng::Handle<ActorPreview> actor) {
    if (actor) actor->SetActorShadowConfig(actor->transform()->position().y, curFalloff, curShadowColor);
}

// Only stores the values; they take effect at the next shadow update, so set them before or right
// after InitPreviewActors.
void AnimalKillPreviewTool::SetActorShadowConfig(float falloff, eng::Color color) {
    curFalloff = falloff;
    curShadowColor = color;
}

// Searches by name, not by place in the list: index 3 finds the character named "3" even if it was
// created first. The first match wins, and no match gives an empty handle.
eng::Handle<ActorPreview> AnimalKillPreviewTool::GetActorByIndex(std::int32_t index) const {
    const std::string name = std::to_string(index);
    for (const auto &actor : actorPreviews)
        if (actor && actor->object()->name == name) return actor;
    return {};
}

void AnimalKillPreviewTool::SetActorForwardImmediate(std::int32_t index, std::int32_t angle) {
    if (auto actor = GetActorByIndex(index)) actor->SetForwardImmediate(angle);
}

void AnimalKillPreviewTool::SetForward(std::int32_t index, std::int32_t angle) {
    if (auto actor = GetActorByIndex(index)) actor->SetForward(float(angle));
}

void AnimalKillPreviewTool::SetActorModelScale(std::int32_t index, float size) {
    if (auto actor = GetActorByIndex(index)) actor->SetModelScale(size);
}

void AnimalKillPreviewTool::PlayAnim(std::int32_t index, const std::string &anim) {
    if (auto actor = GetActorByIndex(index)) actor->PlayAnim(anim, false);
}

void AnimalKillPreviewTool::PlayIdleAnim(std::int32_t index) {
    if (auto actor = GetActorByIndex(index)) actor->PlayIdleAnim();
}

eng::Handle<eng::Object> AnimalKillPreviewTool::GetModelRoot(std::int32_t index) const {
    auto actor = GetActorByIndex(index);
    return actor ? actor->GetModelRoot() : eng::Handle<eng::Object>();
}

// One remembered id serves the whole group: InitPreviewActors asks each old character to drop it,
// whichever one received the effect.
void AnimalKillPreviewTool::AddEffect(std::int32_t index, std::int32_t battleEffId) {
    auto actor = GetActorByIndex(index);
    if (!actor) return;
    actor->AddEffectDelay(battleEffId, 0, false);
    lastEffId = battleEffId;
}

void AnimalKillPreviewTool::BreakAnim() {
    for (auto &actor : actorPreviews) {
        if (!actor) continue;
        actor->ResetActorCue();
        actor->ResetCurAnim();
    }
}
