/*
 * Creates a character's titles on demand and keeps them placed, visible and scaled. CreateTitle
 * makes a title from its template once and keeps the handle; the forwarding methods then do
 * nothing for titles that were never created. OnLateUpdate follows the world point, switches the
 * title nodes by what the camera sees and sets the holder's scale by distance. The root nodes are
 * static and shared by all holders, so InitRootNode serves them all.
 */
#include "actors/hud/title_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "actors/actor.h"
#include "actors/hud/title_draw_card_npc.h"
#include "actors/hud/title_goods.h"
#include "actors/hud/title_nick_name.h"
#include "actors/hud/title_npc.h"
#include "actors/hud/title_pc.h"
#include "actors/hud/title_world_emoji.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"
#include "resources/loader/res_manager.h"
#include "ui/ui_depth.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"
#include "world/map/map_manager.h"

// A null root leaves the nodes from an earlier call in place.
void TitleManager::InitRootNode(eng::Handle<eng::Transform> root) {
    if (!root) return;
    ActorTitleNode = root->Find("Title/ActorTitle");
    ActorEmojiNode = root->Find("Title/ActorEmoji");
    PlayerTitleNode = root->Find("Title/PlayerTitleNode");
    TitlePosRect = root->Find("Title/TitlePos");
}

void TitleManager::OnAwake() {
    mPcTitleNode = transform()->Find("PcTitleNode");
    mNpcTitleNode = transform()->Find("NpcTitleNode");
    mNickNameNode = transform()->Find("NickNameNode");
    mEmojiNode = transform()->Find("ActorEmoji");
}

// A missing template is logged and yields an empty handle; since CreateTitle tests that handle, a
// later call tries the template again.
eng::Handle<eng::Object> TitleManager::CreateTitleObject(const std::string &name,
                                                         eng::Handle<eng::Transform> node) {
    auto created = OBJ::CreateObject(kTemplateFolder + name, node, true);
    if (!created) eng::LogError(fmt::format("TitleManager: no title template {}{}", kTemplateFolder, name));
    return created;
}

// For most types a repeated call reuses the title and runs Init again with the current target,
// which refreshes its contents. NPC, draw-card and goods plates share mNpcTitleNode.
void TitleManager::CreateTitle(::TitleType titleType) {
    switch (titleType) {
        case ::TitleType::Title_PC: {
            if (!titlePc) titlePc = CreateTitleObj<Title_PC>("Title_PC", mPcTitleNode);
            if (!titlePc) return;
            titlePc->Init(target);
            auto own = PLAYER::CurrentActorInfo();
            // The player's own holder moves to a separate parent, recognised by comparing the
            // target's id with the current actor record. Without that record or that parent it
            // stays where it is.
            if (target && own && PlayerTitleNode && target->GetId() == own->id)
                transform()->SetParent(PlayerTitleNode, true);
            return;
        }
        case ::TitleType::Title_NPC:
            if (!titleNpc) titleNpc = CreateTitleObj<Title_NPC>("Title_NPC", mNpcTitleNode);
            if (titleNpc) titleNpc->Init(target);
            return;
        case ::TitleType::Title_WorldEmoji:
            // Unlike the other titles, an existing emoji title is not initialised a second time.
            if (titleEmoji) return;
            titleEmoji = CreateTitleObj<Title_WorldEmoji>("Title_WorldEmoji", mEmojiNode);
            if (!titleEmoji) return;
            titleEmoji->Init(target, mOffsetX, mOffsetY);
            // BindPosition may have run before the emoji title existed, so the position kept in
            // worldPosition is handed over now.
            titleEmoji->BindPosition(worldPosition);
            return;
        case ::TitleType::Title_PCTitle:
            if (!titleNickName)
                titleNickName = CreateTitleObj<Title_NickName>("Title_NickName", mNickNameNode);
            if (titleNickName) titleNickName->Init(target);
            return;
        case ::TitleType::Title_DrawCard_NPC:
            if (!titleDrawCardNpc)
                titleDrawCardNpc = CreateTitleObj<Title_DrawCard_NPC>("Title_DrawCard_NPC", mNpcTitleNode);
            if (titleDrawCardNpc) titleDrawCardNpc->Init(target);
            return;
        case ::TitleType::Title_Goods:
            if (!titleGoods) titleGoods = CreateTitleObj<Title_Goods>("Title_Goods", mNpcTitleNode);
            if (titleGoods) titleGoods->Init(target);
            return;
    }
}

// The position is kept as well as forwarded, because CreateTitle needs it for an emoji title made
// later.
void TitleManager::BindPosition(eng::Vec3 position) {
    worldPosition = position;
    if (titleEmoji) titleEmoji->BindPosition(position);
}

// The depth component and the raycaster are added together on the first call only; later calls
// just set the order again.
void TitleManager::AddUIDepth() {
    if (!uiDepth) {
        uiDepth = object()->AddComponent<UIDepth>();
        uiDepth->isUI = true;
        // The own name plate's task icon is tapped through the holder.
        object()->AddComponent<eng::GraphicRaycaster>();
    }
    uiDepth->order = uiDepthOrder;
}

void TitleManager::DestroyTitle() {
    // The handle is copied to a local first, so that Clean can be reached without going through
    // this component after Destroy.
    auto emoji = titleEmoji;
    eng::Object::Destroy(object());
    if (emoji) emoji->Clean();
}

void TitleManager::SetNPCTitleVisible(bool isShow) {
    if (titleNpc) titleNpc->SetTitleVisible(isShow);
}
void TitleManager::SetNPCTitleTaskTipsState() {
    if (titleNpc) titleNpc->UpdateTaskTipState();
}
void TitleManager::ShowEmoji(std::int32_t id, bool isVanish) {
    if (titleEmoji) titleEmoji->AddEmoji(id, isVanish);
}
void TitleManager::HideEmoji() {
    if (titleEmoji) titleEmoji->HideEmoji();
}
void TitleManager::RefreshName(float delayTime) {
    if (titlePc) titlePc->RefreshName(delayTime);
}
void TitleManager::RefreshGuildName(float delayTime) {
    if (titlePc) titlePc->RefreshGuildName(delayTime);
    // The guild line affects the nickname title too, which sets its position again.
    if (titleNickName) titleNickName->UpdateGuild();
}
void TitleManager::RefreshMilitaryRank(float delayTime) {
    if (titlePc) titlePc->RefreshMilitaryRank(delayTime);
}
void TitleManager::IsShowMySelfSign(bool isShow) {
    if (titlePc) titlePc->IsShowMySelf(isShow);
}
void TitleManager::SetNameColor(std::int32_t quality) {
    if (titleDrawCardNpc) titleDrawCardNpc->SetNameColor(quality);
}
void TitleManager::OnShowEffect(const std::string &effectName) {
    if (titleDrawCardNpc) titleDrawCardNpc->OnShowEffect(effectName);
}
void TitleManager::UpdateJobImage(const std::string &atlas, const std::string &imageName) {
    if (titleDrawCardNpc) titleDrawCardNpc->UpdateJobImage(atlas, imageName);
}

// The holder is moved first; visibility and scale are then worked out from the target and the
// cameras, not from the holder's own position.
void TitleManager::OnLateUpdate() {
    FollowWorldPoint();
    SetTitleNodeVisible();
    SetTitleScaleByTargetDis();
}

void TitleManager::SetTitleNodeVisible() {
    // On a dungeon map the nodes keep whatever active state they have.
    if (auto map = MapManager::Inst(); map && map->isDungeonMap) return;
    // Without a target or a camera this stays false and the titles are hidden.
    bool show = false;
    if (target && cam) {
        auto root = target->GetModelRoot();
        eng::Vec3 p = target->transform()->position();
        eng::Vec3 viewport = cam->WorldToViewportPoint(p);
        eng::Vec3 toTarget = p - cam->transform()->position();
        // A target practically at the camera's position has no direction; the zero vector makes
        // the dot product 0, so the titles are hidden.
        toTarget = toTarget.magnitude() > 1e-5f ? toTarget.normalized() : eng::Vec3{};
        // The viewport range alone is not enough, since a point behind the camera can also project
        // into 0 to 1; the positive dot product demands that the target lies in front. The model
        // root and the target object must both be active as well.
        show = root && root->activeSelf() && viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 &&
               viewport.y <= 1 && eng::Vec3::Dot(toTarget, cam->transform()->forward()) > 0 &&
               target->object()->activeSelf();
    }
    // The child nodes are switched rather than the holder itself, so the holder stays active and
    // can show them again.
    for (const auto &node : {mPcTitleNode, mNpcTitleNode, mNickNameNode, mEmojiNode})
        if (node) node->object()->SetActive(show);
}

void TitleManager::SetTitleScaleByTargetDis() {
    if (!target) return;
    auto controller = CameraController::Inst();
    if (!controller || !controller->curCamera || !controller->curCamera->mainCamera) return;
    float d = eng::Vec3::Distance(target->transform()->position(),
                                  controller->curCamera->mainCamera->transform()->position());
    // Full size up to a third of maxDis, half size from two thirds on, linear in between. With
    // maxDis 30, a distance of 15 gives 1.5 - 0.75 = 0.75, while 5 gives 1.25, cut to 1, and 25
    // gives 0.25, raised to 0.5.
    float s = std::min(std::max(1.5f - d * 1.5f / maxDis, 0.5f), 1.0f);
    transform()->localScale({s, s, s});
}
