/*
 * Builds the models of a loading screen from a "LoadingConfig" row and shows them through a
 * camera, a render texture and a raw image. Awake finds the nodes and the two template objects by
 * path, ResetRt connects the texture, and InitPreview parses the row's JSON and clones a template
 * for each usable entry into actorPreviews. For kDuelConfig it also starts a duel that repeats:
 * OnPlayPVPAnim plays the attacks, times the effects with a tween sequence and is called again
 * when that completes. animEffObjDic holds a value only while a duel is set up, and OnDisable
 * stops the loop by killing animSequence.
 */
#include "presentation/preview/loading_preview_tool.h"

#include <nlohmann/json.hpp>

#include "actors/kinds/actor_head_controller.h"
#include "actors/records/actor_model_data.h"
#include "actors/timeline/base_effect.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/util/game_util.h"
#include "engine/animation/tween.h"
#include "engine/content/template.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "presentation/preview/actor_preview.h"
#include "presentation/preview/loading_actor.h"
#include "presentation/preview/preview_stage.h"
#include "ui/ui.h"

namespace {

// Uniform scale, used both for the effects listed in a model entry and for the duel's own effects.
constexpr float kEffectScale = 108;
constexpr float kDuelLead = 0.6f;   ///< Seconds before the attack waves start.
constexpr float kDuelMove = 0.5f;   ///< Seconds the waves travel.
constexpr float kDuelTail = 0.25f;  ///< Seconds after they meet.
// Has the same x and y as the start of the two "Gongjibo" effects, so only z differs: 0.255 there,
// 1.14 here.
constexpr eng::Vec3 kWaveEnd{2, 0.4f, 1.14f};

// One effect of the duel: its key in animEffObjDic, the node under actorPreviewNode it hangs on,
// the effect's name and its local position at the start of each cycle.
struct DuelEffect {
    const char *key, *node, *name;
    eng::Vec3 start;
};
constexpr DuelEffect kDuelEffects[] = {
    {"zuo1", "PVPNode1", "Eff_Ui_PVP_duibo_Jiqi_zuo", {2, 0.35f, -0.1f}},
    {"you1", "PVPNode2", "Eff_Ui_PVP_duibo_Jiqi_you", {2, 0.35f, -0.1f}},
    {"zuo2", "PVPNode1", "Eff_Ui_PVP_duibo_Gongjibo_zuo", {2, 0.4f, 0.255f}},
    {"you2", "PVPNode2", "Eff_Ui_PVP_duibo_Gongjibo_you", {2, 0.4f, 0.255f}},
    {"hit", "PVPNode2", "Eff_Ui_PVP_duibo_Hit", {2, 0.35f, 1.45f}},
};

void LogSkip(const std::string &what) {
    BrenicLog::LogUtil::Error("LoadingPreviewTool", "InitPreview", what);
}

/// A key's value as text: a text as it stands, anything else as JSON.
std::string Text(const nlohmann::ordered_json &json, const char *key) {
    // The const operator[] of the JSON library must not be given a missing key, so contains comes
    // first.
    if (!json.contains(key) || json[key].is_null()) return "";
    const auto &value = json[key];
    return value.is_string() ? value.get<std::string>() : value.dump();
}

/// A number or a numeric text read as an integer; absent when it is neither.
std::optional<int> Int(const nlohmann::ordered_json &value) {
    // Fractions are cut toward zero: 3.7 gives 3.
    if (value.is_number()) return int(value.get<double>());
    if (value.is_string()) return OKTUtil::ToInt(value.get<std::string>());
    return std::nullopt;
}

void ScaleEffect(const std::shared_ptr<Engine::BaseEffect> &effect) {
    if (effect) effect->SetEffScale({kEffectScale, kEffectScale, kEffectScale});
}

}  // namespace

void LoadingPreviewTool::Awake() {
    auto root = transform();
    if (auto node = root->Find("CameraNode/Camera"))
        actorCamera = node->object()->GetComponent<eng::Camera>();
    actorPreviewNode = root->Find("ActorPreview");
    if (auto node = root->Find("ActorPreview/LoadingActor")) actorOriginalObj = node->object();
    if (auto node = root->Find("ActorPreview/ActorPreward")) actorPrewardOriginalObj = node->object();
    if (auto node = root->Find("PreviewMask/PreviewImage"))
        targetImage = node->object()->GetComponent<eng::RawImage>();
    rt = preview::LoadTexture("RenderTexture/ActorPreivew_RT");
    if (!rt) {
        // The nodes are already found at this point; only rtSize and the image's size stay as they
        // were.
        BrenicLog::LogUtil::Error("LoadingPreviewTool", "Awake",
                                  "no render texture RenderTexture/ActorPreivew_RT");
        return;
    }
    // The image's rectangle gets the texture's own width and height, one unit per pixel.
    rtSize = {float(rt->width()), float(rt->height())};
    if (targetImage)
        if (auto rect = targetImage->object()->GetComponent<eng::RectTransform>()) rect->sizeDelta(rtSize);
}

void LoadingPreviewTool::Start() { preview::CompensateStage(actorPreviewNode, actorCamera); }

void LoadingPreviewTool::ResetRt() {
    // Detaches whatever was connected before the same camera and image get the texture.
    ClearRenderTexture();
    preview::AttachTexture(actorCamera, targetImage, rt);
}

void LoadingPreviewTool::ClearRenderTexture() { preview::ClearTexture(actorCamera, targetImage); }

void LoadingPreviewTool::OnDisable() {
    // The sequence starts its successor on completion, so the loop goes on until it is killed.
    // This may run twice, through OnDisable and then OnDestroy; the null check covers the second
    // time.
    if (animSequence) animSequence->Kill(false);
    animSequence = nullptr;
    ClearRenderTexture();
}

void LoadingPreviewTool::OnDestroy() { OnDisable(); }

bool LoadingPreviewTool::IsJsonKeyHaveValue(const Json &json, const char *key) {
    return json.is_object() && json.contains(key);
}

// Replaces the current models with those of the given row. A missing row, broken JSON, or a
// lacking Count or Model ends the call with no models. A single bad entry is only logged and
// skipped.
void LoadingPreviewTool::InitPreview(std::int32_t configType) {
    for (auto &actor : actorPreviews)
        if (actor) preview::RetireLater(actor->object());
    actorPreviews.clear();
    auto row = DataProperty::DataListManager::Inst().GetData("LoadingConfig", configType);
    if (!row) return;
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // catches.
    Json param = Json::parse(row->GetString("JsonParam"), nullptr, false);
    if (param.is_discarded() || !param.is_object()) {
        LogSkip("LoadingConfig " + std::to_string(configType) + ": JsonParam is not a JSON object");
        return;
    }
    // Count has to be a JSON integer; 2.0 or "2" is rejected here, unlike BodyId, which may also
    // be a numeric text.
    if (!IsJsonKeyHaveValue(param, "Count") || !param["Count"].is_number_integer() ||
        !IsJsonKeyHaveValue(param, "Model") || !param["Model"].is_array()) {
        LogSkip("LoadingConfig " + std::to_string(configType) + ": no Count or Model");
        return;
    }
    const Json &models = param["Model"];
    int count = param["Count"].get<int>();
    // Keeps the loop inside the array: Count 5 with 3 models is logged and becomes 3. A Count
    // below the array's size shows only the first entries.
    if (count > int(models.size())) {
        LogSkip("LoadingConfig " + std::to_string(configType) + ": Count " + std::to_string(count) +
                " above the " + std::to_string(models.size()) + " models");
        count = int(models.size());
    }
    for (int index = 0; index < count; ++index) {
        const Json &entry = models[std::size_t(index)];
        // Clones are named by their place in the array, counted from 1. If the second of three
        // entries is skipped, the others are still "1" and "3".
        const std::string key = std::to_string(index + 1);
        // Both create methods dereference Int(entry["BodyId"]) without a test and rely on this
        // check.
        if (!IsJsonKeyHaveValue(entry, "IsHaveHead") || !entry["IsHaveHead"].is_boolean() ||
            !IsJsonKeyHaveValue(entry, "ModelNode") || !IsJsonKeyHaveValue(entry, "BodyId") ||
            !Int(entry["BodyId"])) {
            LogSkip("LoadingConfig " + std::to_string(configType) + ": model " + key +
                    " lacks IsHaveHead, ModelNode or BodyId");
            continue;
        }
        if (entry["IsHaveHead"].get<bool>())
            CreateActorPreview(entry, key);
        else
            CreateLoadingActor(entry, key);
    }
    float scale = 1;
    if (IsJsonKeyHaveValue(param, "ImageScale"))
        scale = param["ImageScale"].is_number() ? param["ImageScale"].get<float>()
                                                : OKTUtil::ToFloat(Text(param, "ImageScale"));
    if (targetImage) targetImage->transform()->localScale({scale, scale, scale});
    // Comes after the loop because the duel plays animations on the actors just collected.
    OnPlayPreviewAnim(configType);
}

// Gives an empty handle when the preview node or the named child is not found.
eng::Handle<eng::Object> LoadingPreviewTool::ModelParent(const Json &entry) const {
    if (!actorPreviewNode) return {};
    auto node = actorPreviewNode->Find(Text(entry, "ModelNode"));
    return node ? node->object() : eng::Handle<eng::Object>();
}

// Clones the template for entries with a head, fills a model record from the entry and initialises
// the actor with it. Optional part ids that are absent or null become empty texts.
void LoadingPreviewTool::CreateActorPreview(const Json &entry, const std::string &key) {
    if (!actorPrewardOriginalObj) return;
    auto clone = eng::Instantiate(actorPrewardOriginalObj, ModelParent(entry));
    clone->name = key;
    clone->SetActive(true);
    auto actor = clone->GetComponent<ActorPreview>();
    if (!actor) actor = clone->AddComponent<ActorPreview>();
    ActorModelData record;
    record.bodyModelId = *Int(entry["BodyId"]);
    record.hairModelIds = Text(entry, "HairId");
    record.maskModelIds = Text(entry, "MaskId");
    record.headModelIds = Text(entry, "HeadId");
    record.weaponModelIds = Text(entry, "WeaponId");
    record.backModelIds = Text(entry, "BackId");
    record.mountModelIds = Text(entry, "MountId");
    record.petModelIds = Text(entry, "PetId");
    record.isUseMirror = IsJsonKeyHaveValue(entry, "IsUseMirror") && entry["IsUseMirror"].is_boolean() &&
                         entry["IsUseMirror"].get<bool>();
    actor->InitHeroActor(record, actorCamera);
    actor->SetForward(0);
    // The head shows its left side unless the entry's "HeadDirection" names another move
    // type (1 up, 2 down, 3 left, 4 right).
    if (actor->headController) {
        Actor::MoveType head = Actor::MoveType::Left;
        if (IsJsonKeyHaveValue(entry, "HeadDirection"))
            if (auto value = Int(entry["HeadDirection"]); value && *value >= 1 && *value <= 4)
                head = Actor::MoveType(*value);
        actor->headController->SetHeadActiveByType(head);
        actor->headController->SetHeadAngle(head);
    }
    if (IsJsonKeyHaveValue(entry, "Effect") && entry["Effect"].is_array())
        for (const Json &id : entry["Effect"])
            if (auto value = Int(id)) ScaleEffect(actor->AddEffectDelay(*value, 0, false));
    if (IsJsonKeyHaveValue(entry, "Anim")) actor->PlayAnim(Text(entry, "Anim"), true);
    actorPreviews.push_back(eng::Handle<BaseActor>(actor));
}

// The counterpart for entries without a head: only the body id, effects and animation are read,
// and the part ids and HeadDirection are ignored.
void LoadingPreviewTool::CreateLoadingActor(const Json &entry, const std::string &key) {
    if (!actorOriginalObj) return;
    auto clone = eng::Instantiate(actorOriginalObj, ModelParent(entry));
    clone->name = key;
    clone->SetActive(true);
    auto actor = clone->GetComponent<LoadingActor>();
    if (!actor) actor = clone->AddComponent<LoadingActor>();
    actor->InitActor(*Int(entry["BodyId"]));
    actor->SetForwardImmediate(0, 0, 0);
    if (IsJsonKeyHaveValue(entry, "Effect") && entry["Effect"].is_array())
        for (const Json &id : entry["Effect"])
            if (auto value = Int(id)) ScaleEffect(actor->AddEffectDelayNotIsDarken(*value, 0, false));
    if (IsJsonKeyHaveValue(entry, "Anim")) actor->PlayAnim(Text(entry, "Anim"), true);
    actorPreviews.push_back(eng::Handle<BaseActor>(actor));
}

// ---- The duel ----

void LoadingPreviewTool::OnPlayPreviewAnim(std::int32_t configType) {
    // Runs for every configuration, so switching away from the duel also removes its effects and
    // its sequence.
    RemoveAnimEffObj();
    if (configType != kDuelConfig) return;
    // An empty map means a duel whose effects are not made yet; OnPlayPVPAnim fills it in the
    // first cycle.
    animEffObjDic.emplace();
    OnPlayPVPAnim();
}

void LoadingPreviewTool::RemoveAnimEffObj() {
    if (!animEffObjDic) return;
    for (auto &[key, obj] : *animEffObjDic)
        if (obj) eng::Object::DestroyImmediate(obj);
    animEffObjDic.reset();
    if (animSequence) animSequence->Kill(false);
    animSequence = nullptr;
}

// Plays one cycle of the duel, lasting 0.6 + 0.5 + 0.25 = 1.35 seconds, and arranges for the next.
// Without animEffObjDic it does nothing.
void LoadingPreviewTool::OnPlayPVPAnim() {
    if (!animEffObjDic) return;
    for (auto &actor : actorPreviews) {
        if (!actor) continue;
        // Going through "astd" makes "atk" a change of id again. A LoadingActor still on "atk"
        // from the last cycle would otherwise not set its animator or play its cue.
        actor->PlayAnim("astd", true);
        actor->PlayAnim("atk", true);
    }
    auto &effects = *animEffObjDic;
    if (!effects.contains("zuo1") && actorPreviewNode) {
        for (const DuelEffect &one : kDuelEffects) {
            auto node = actorPreviewNode->Find(one.node);
            auto obj = node ? UI::AddCharacterEffect(node, one.name) : eng::Handle<eng::Object>();
            // A missing effect leaves its key without an object; every cycle skips it. The key
            // is still entered, so that a missing "zuo1" does not make the set again each cycle.
            effects[one.key] = obj;
            if (obj) obj->transform()->localScale({kEffectScale, kEffectScale, kEffectScale});
        }
    }
    // Looks up with find, so asking for a key never adds it, and gives an empty handle for a
    // missing effect.
    auto effect = [&effects](const char *key) {
        auto found = effects.find(key);
        return found != effects.end() && found->second ? found->second : eng::Handle<eng::Object>();
    };
    // Later cycles reuse the same objects, so the waves and the hit must be put back at their
    // starts and hidden before anything is shown.
    for (const DuelEffect &one : kDuelEffects)
        if (auto obj = effect(one.key)) {
            obj->transform()->localPosition(one.start);
            obj->SetActive(false);
        }
    for (const char *key : {"zuo1", "you1"})
        if (auto obj = effect(key)) obj->SetActive(true);

    auto zuo2 = effect("zuo2"), you2 = effect("you2"), hit = effect("hit");
    auto sequence = eng::Tweens::NewSequence();
    sequence->AppendInterval(kDuelLead);
    // The handles are captured by value because this method has long returned when the callback
    // runs, and they are tested again then.
    sequence->AppendCallback([zuo2, you2] {
        if (zuo2) zuo2->SetActive(true);
        if (you2) you2->SetActive(true);
    });
    std::shared_ptr<eng::Tween> zuoMove =
        zuo2 ? eng::Tweens::Move(zuo2->transform(), kWaveEnd, kDuelMove, true) : nullptr;
    std::shared_ptr<eng::Tween> youMove =
        you2 ? eng::Tweens::Move(you2->transform(), kWaveEnd, kDuelMove, true) : nullptr;
    // The hit is tied to the move of "you2" and appears at 0.6 + 0.5 = 1.1 seconds. Without that
    // effect no hit is shown in the cycle.
    if (youMove)
        youMove->OnComplete([hit] {
            if (hit) hit->SetActive(true);
        });
    if (zuoMove) sequence->Append(zuoMove);
    // Join runs this move alongside the one just appended, so both waves travel from 0.6 to 1.1
    // seconds. With no first move there is nothing to join, and it is appended instead.
    if (youMove) zuoMove ? sequence->Join(youMove) : sequence->Append(youMove);
    // Stands in for the travel time, so a cycle keeps its 1.35 seconds even when both waves are
    // missing.
    if (!zuoMove && !youMove) sequence->AppendInterval(kDuelMove);
    sequence->AppendInterval(kDuelTail);
    // A handle instead of a bare this lets the callback notice that the tool is gone.
    eng::Handle<LoadingPreviewTool> self(this);
    sequence->OnComplete([self] {
        if (!self) return;
        for (auto &actor : self->actorPreviews) {
            if (!actor) continue;
            // Off and on again restarts the animators.
            actor->SetActorObjectActive(false);
            actor->SetActorObjectActive(true);
        }
        // Builds a new sequence for the next cycle, which then takes this one's place in
        // animSequence.
        self->OnPlayPVPAnim();
    });
    animSequence = sequence;
}
