/*
 * Shows one character at a time by cloning a template object under a stage node, and passes turns,
 * animations and fades on to it. Awake finds the nodes and loads the texture; enabling attaches
 * the texture to camera and image, and disabling takes it off the camera. Both create calls, when
 * they need a new character, run RetireCurrent and then CloneCharacter, so curActorPreview names
 * the character on show or is empty. With an empty handle the forwarding calls do nothing. Shadow
 * settings are only stored by their setter and reach a character when it is created or changed.
 */
#include "presentation/preview/actor_preview_tool.h"

#include "actors/records/actor_model_data.h"
#include "engine/content/template.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "presentation/preview/actor_preview.h"
#include "presentation/preview/preview_stage.h"

namespace {

// Applied as a local position, so it offsets the stage from the tool's own node, not from the
// world origin.
constexpr eng::Vec3 kParkedAt{5000, 5000, 0};

// A path that leads nowhere gives an empty handle, which is why later code tests each handle
// before using it.
template <class T>
eng::Handle<T> Child(eng::Handle<eng::Transform> root, const char *path) {
    auto node = root->Find(path);
    return node ? node->object()->GetComponent<T>() : eng::Handle<T>();
}

}  // namespace

void ActorPreviewTool::Awake() {
    auto root = transform();
    actorCamera = Child<eng::Camera>(root, "ActorPreview/Camera");
    actorPreviewNode = root->Find("ActorPreview");
    if (auto node = root->Find("ActorPreview/Actor")) actorOriginalObj = node->object();
    targetImage = Child<eng::RawImage>(root, "PreviewMask/PreviewImage");
    if (actorPreviewNode) actorPreviewNode->localPosition(kParkedAt);
    rt = preview::LoadTexture("RenderTexture/ActorPreivew_RT");
    // The size is applied once, in Awake; a later change of rtSize does not reach the image.
    if (targetImage)
        if (auto rect = targetImage->object()->GetComponent<eng::RectTransform>()) rect->sizeDelta(rtSize);
}

void ActorPreviewTool::Start() { preview::CompensateStage(actorPreviewNode, actorCamera); }

// Runs on each enabling, as the counterpart of the detaching in OnDisable: the camera drops its
// old target first, then camera and image get rt again.
void ActorPreviewTool::ResetRt() {
    ClearRenderTexture();
    preview::AttachTexture(actorCamera, targetImage, rt);
}

void ActorPreviewTool::ClearRenderTexture() {
    if (actorCamera) actorCamera->targetTexture(nullptr);
}

void ActorPreviewTool::OnDisable() {
    BreakAnim();
    ClearRenderTexture();
}

void ActorPreviewTool::OnDestroy() {
    BreakAnim();
    ClearRenderTexture();
}

// Gives an empty handle when the template or the stage node was not found, so callers must test
// the result before they set the model up.
eng::Handle<ActorPreview> ActorPreviewTool::CloneCharacter(const std::string &name) {
    if (!actorOriginalObj || !actorPreviewNode) return {};
    auto clone = eng::Instantiate(actorOriginalObj, actorPreviewNode->object());
    clone->name = name;
    // Switched on explicitly, so the clone shows even when the template itself is kept inactive.
    clone->SetActive(true);
    auto actor = clone->GetComponent<ActorPreview>();
    if (!actor) actor = clone->AddComponent<ActorPreview>();
    return actor;
}

// The object is hidden at once because its destruction comes later; otherwise the old and the new
// character would be seen together. Clearing the handle at the end stops further calls from
// reaching the retired one.
void ActorPreviewTool::RetireCurrent() {
    if (!curActorPreview) return;
    curActorPreview->object()->SetActive(false);
    curActorPreview->RemoveEff(lastEffId);
    preview::RetireLater(curActorPreview->object());
    curActorPreview = {};
}

// An empty text leaves the present character as it is. The guid parsed from the text decides
// between refitting the shown hero and building a new one.
void ActorPreviewTool::CreateHeroActor(const std::string &modelStr) {
    if (modelStr.empty()) return;
    std::string guid;
    const ActorModelData record = ModelFashionDataUtil::GetModelDataByStr(modelStr, guid);
    heroGuid = guid;
    // The same hero in another outfit keeps its clone, so its scale and place are not set again
    // here; only the shadow is.
    if (curActorPreview && curActorPreview->heroGuid == guid) {
        curActorPreview->ChangeHeroActor(record, actorCamera);
        ResetActorPreviewShadow();
        return;
    }
    RetireCurrent();
    curActorPreview = CloneCharacter(guid);
    if (!curActorPreview) return;
    // Stored on the character itself, since the comparison above reads it there at the next call.
    curActorPreview->heroGuid = guid;
    curActorPreview->InitHeroActor(record, actorCamera);
    curActorPreview->transform()->localScale({scaleFactor, scaleFactor, scaleFactor});
    ResetActorPreviewShadow();
}

// Ids of 0 and below are ignored, and asking for the body model already on show changes nothing. A
// new clone is named after its id: 1203 gives "#1203".
void ActorPreviewTool::CreateActor(std::int32_t modelId) {
    if (modelId <= 0) return;
    if (curActorPreview && curActorPreview->actorModelData.bodyModelId == modelId) return;
    RetireCurrent();
    curActorPreview = CloneCharacter("#" + std::to_string(modelId));
    if (!curActorPreview) return;
    curActorPreview->InitActor(modelId, actorCamera);
    curActorPreview->transform()->localScale({scaleFactor, scaleFactor, scaleFactor});
    ResetActorPreviewShadow();
}

void ActorPreviewTool::ResetActorPreviewShadow() {
    if (!curActorPreview) return;
    // The shadow floor is taken from the character's present world height, so a later change of
    // height needs another call.
    curActorPreview->SetActorShadowConfig(curActorPreview->transform()->position().y, curFalloff,
                                          curShadowColor);
}

void ActorPreviewTool::SetActorShadowConfig(float falloff, eng::Color color) {
    curFalloff = falloff;
    curShadowColor = color;
}

void ActorPreviewTool::SetActorForwardImmediate(std::int32_t angle) {
    if (curActorPreview) curActorPreview->SetForwardImmediate(angle);
}

void ActorPreviewTool::SetActorForward(std::int32_t angle) {
    if (curActorPreview) curActorPreview->SetForward(float(angle));
}

void ActorPreviewTool::SetActorForwardByMoveType(std::int32_t moveType) {
    if (curActorPreview) curActorPreview->SetForwardByMoveType(Actor::MoveType(moveType));
}

void ActorPreviewTool::SetActorModelScale(float size) {
    if (curActorPreview) curActorPreview->SetModelScale(size);
}

void ActorPreviewTool::SetActorOffsetPos(eng::Vec3 position) {
    if (curActorPreview) curActorPreview->SetActorPos(position);
}

void ActorPreviewTool::PlayAnim(const std::string &anim) {
    if (curActorPreview) curActorPreview->PlayAnim(anim, false);
}

void ActorPreviewTool::PlayIdleAnim() {
    if (curActorPreview) curActorPreview->PlayIdleAnim();
}

void ActorPreviewTool::BreakAnim() {
    if (!curActorPreview) return;
    curActorPreview->ResetActorCue();
    curActorPreview->ResetCurAnim();
}

eng::Handle<eng::Object> ActorPreviewTool::GetModelRoot() {
    return curActorPreview ? curActorPreview->GetModelRoot() : eng::Handle<eng::Object>();
}

// The id is kept for RetireCurrent, which takes this effect off before the object goes. Without a
// character nothing is recorded.
void ActorPreviewTool::AddEffect(std::int32_t battleEffId) {
    if (!curActorPreview) return;
    curActorPreview->AddEffectDelay(battleEffId, 0, false);
    lastEffId = battleEffId;
}

void ActorPreviewTool::SetActorOpacity(float opacity) {
    if (curActorPreview) curActorPreview->SetActorOpacity(opacity);
}

void ActorPreviewTool::SetActorFadeTo(float duration, float opacity) {
    if (curActorPreview) curActorPreview->SetActorFadeTo(duration, opacity);
}

// Replaces the parked position from Awake. Camera and character both sit beneath this node, so
// they move together and keep their places relative to each other.
void ActorPreviewTool::SetActorPreviewNodePosition(eng::Vec3 position) {
    if (actorPreviewNode) actorPreviewNode->localPosition(position);
}
