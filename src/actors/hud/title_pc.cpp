/*
 * Fills the player plate from the actor's record and from the commander, task and server tables.
 * Awake must run before Init, since it finds the child nodes and stores the rest positions that
 * the later offsets start from. Init then draws all parts once, and the Refresh methods redraw
 * single parts, at once or after a delay. For the own actor Update keeps the labels and the task
 * icon in step with the shared PLAYER state, while other players' plates have the icon switched
 * off in Init.
 */
#include "actors/hud/title_pc.h"

#include <algorithm>
#include <climits>

#include "actors/actor.h"
#include "actors/hud/plate_tools.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/events/event_manager.h"
#include "core/tables/data.h"
#include "core/texts/text.h"
#include "core/util/game_util.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "online/server_manager.h"
#include "resources/loader/res_manager.h"
#include "ui/ui.h"

namespace {

std::shared_ptr<PlayerInfo> PlayerRecord(const eng::Handle<Actor> &actor) {
    return actor ? std::dynamic_pointer_cast<PlayerInfo>(actor->mInfo) : nullptr;
}

// Lets a missing child pass as an empty handle, so call sites need no null test before reaching
// for the object.
eng::Handle<eng::Object> ObjectOf(const eng::Handle<eng::Component> &component) {
    return component ? component->object() : eng::Handle<eng::Object>();
}

}  // namespace

void Title_PC::Awake() {
    auto root = transform();
    nameLabel = hud::ChildComponent<eng::TextMeshLabel>(root, "NameText");
    guildLabel = hud::ChildComponent<eng::TextMeshLabel>(root, "GuildName");
    military = hud::ChildComponent<eng::UIImage>(root, "NameText/Image_Military");
    militaryNode = root->Find("NameText/Image_Military");
    mySelf = hud::ChildComponent<eng::UIImage>(root, "NameText/Image_MySelf");
    taskIcon = hud::ChildComponent<eng::UIImage>(root, "Image_TaskIcon");
    if (auto heeler = root->Find("NameText/Image_Heeler")) heelerNode = heeler->object();
    // Later moves add to these stored positions, not to the current ones, so repeated updates do
    // not push the nodes further up.
    if (mySelf) mySelfNormalPos = mySelf->transform()->localPosition();
    if (taskIcon) taskIconNormalPos = taskIcon->transform()->localPosition();
    // The callback holds a handle and tests it, because the click can arrive when the plate is
    // gone.
    eng::Handle<Title_PC> self(this);
    hud::OnClick(ObjectOf(taskIcon), [self] {
        if (self) self->OnClickTaskIcon();
    });
}

void Title_PC::Init(eng::Handle<Actor> actor) {
    mActor = actor;
    RefreshName();
    RefreshMilitaryRank();
    if (mActor && mActor->IsMyActor())
        RefreshTaskIcon();
    else
        hud::SetActive(ObjectOf(taskIcon), false);
    UpdateGuildName();
}

// Also switches the plate back on, which ends the hidden spell begun by the delayed overload.
void Title_PC::RefreshName() {
    if (nameLabel && mActor && mActor->mInfo) nameLabel->text(mActor->mInfo->name);
    object()->SetActive(true);
}

void Title_PC::RefreshName(float delayTime) {
    object()->SetActive(false);
    Invoke("RefreshName", delayTime, [this] { RefreshName(); });
}

void Title_PC::RefreshGuildName() {
    UpdateGuildName();
    object()->SetActive(true);
}

void Title_PC::RefreshGuildName(float delayTime) {
    object()->SetActive(false);
    Invoke("RefreshGuildName", delayTime, [this] { RefreshGuildName(); });
}

// Unlike the delayed name and guild refreshes, this one leaves the plate visible while it waits.
void Title_PC::RefreshMilitaryRank(float delayTime) {
    Invoke("RefreshMilitaryRank", delayTime, [this] { RefreshMilitaryRank(); });
}

void Title_PC::RefreshMilitaryRank() {
    auto record = PlayerRecord(mActor);
    if (!record) return;
    // The heeler sign and the rank emblem exclude each other: a heeler gets the sign, the emblem
    // node goes off, and no star object is built.
    if (record->isHeeler) {
        isShowHeelerSign(true);
        if (militaryNode) militaryNode->object()->SetActive(false);
        return;
    }
    if (militaryNode) militaryNode->object()->SetActive(true);
    auto assess = hud::Row("CommanderAssessClientConfig", record->militaryRank);
    if (!assess) return;
    int stars = assess->GetInt("Star");
    // Caps the stars at the table's limit: a rank with 7 stars under a limit of 5 loads the prefab
    // whose path ends in "Node_Star5". Without the limit row the count is used as it stands.
    if (auto max = hud::Row("CommanderClientConfig", std::string("Commander_Star_Max")))
        stars = std::min(stars, OKTUtil::ToInt(max->GetString("default")));
    if (auto stage = hud::Row("CommanderStageClientConfig", assess->GetInt("Stage")))
        UI::UpdateSpriteImage(military, stage->GetString("Atlas"), stage->GetString("Icon"));
    // The previous star object goes first; otherwise each refresh would stack another one under
    // the emblem.
    if (currentStar) eng::Object::Destroy(currentStar);
    currentStar = OBJ::CreateObject(path + std::to_string(stars), militaryNode, true);
    isShowHeelerSign(false);
}

// Runs each frame for the own player through Update, so the table is read again just when the main
// task id differs from the one last handled. Outside scene type 1 the stored id is reset to -1,
// which makes the icon be worked out afresh on coming back with a task.
void Title_PC::RefreshTaskIcon() {
    if (hud::SceneType() != 1) {
        mainTaskId = -1;
        hud::SetActive(ObjectOf(taskIcon), false);
        return;
    }
    if (mainTaskId == PLAYER::mainTaskId) return;
    auto row = hud::Row("TaskConfig", PLAYER::mainTaskId);
    bool show = row && row->GetInt("NpcId") == INT_MIN && row->GetInt("CondType") == 9;
    hud::SetActive(ObjectOf(taskIcon), show);
    mainTaskId = PLAYER::mainTaskId;
}

void Title_PC::UpdateGuildName() {
    auto record = PlayerRecord(mActor);
    if (!record) return;
    ServerManager &servers = *ServerManager::Instance();
    std::string server = servers.GetServerNameByID(record->serverId);
    // A server id without a known name falls back to the name of the current server entry, if
    // there is one.
    if (server.empty() && servers.curServerItem) server = servers.curServerItem->name;
    int scene = hud::SceneType();
    // The guild joins the line in scene types 5 and 6 and when the player has one; otherwise the
    // line carries the server name alone.
    std::string line = (scene == 5 || scene == 6) && !record->guildName.empty()
                           ? hud::FillFormat(TEXT::LABEL("Guild_Exercises_45"), {server, record->guildName})
                           : hud::FillFormat(TEXT::LABEL("CrossArena_ServerName"), {server});
    if (guildLabel) {
        guildLabel->text(line);
        guildLabel->object()->SetActive(true);
    }
    if (mySelf) mySelf->transform()->localPosition(mySelfNormalPos + eng::Vec3{0, 20, 0});
    // The icon is raised further when a title stands above the name: from a rest height of 30 it
    // goes to 80 with a title and to 50 without.
    if (taskIcon)
        taskIcon->transform()->localPosition(taskIconNormalPos +
                                             eng::Vec3{0, record->titleId != 0 ? 50.0f : 20.0f, 0});
}

void Title_PC::SetTaskIconActive(bool isActive) { hud::SetActive(ObjectOf(taskIcon), isActive); }

void Title_PC::isShowHeelerSign(bool isShow) {
    if (heelerNode) heelerNode->SetActive(isShow);
}

void Title_PC::IsShowMySelf(bool isShow) {
    if (mySelf) mySelf->object()->SetActive(isShow);
}

// Matches by uid, so a call that reaches another player's plate changes nothing. The isDestroy
// test comes first, before the actor and the plate object are touched.
void Title_PC::OnShowHeroName(bool isShow) {
    auto own = PLAYER::CurrentActorInfo();
    if (isDestroy || !mActor || !mActor->mInfo || !own || mActor->mInfo->uid != own->uid) return;
    object()->SetActive(isShow);
}

void Title_PC::Update() {
    if (!mActor || !mActor->IsMyActor()) return;
    // The name should be active exactly when the flag is false, so equal values mean the label is
    // out of step. With the flag true and the label active, both labels are switched off; on the
    // next frame the values differ and nothing is written.
    if (nameLabel && nameLabel->object()->activeSelf() == PLAYER::isFirstCreateRole) {
        nameLabel->object()->SetActive(!PLAYER::isFirstCreateRole);
        if (guildLabel) guildLabel->object()->SetActive(!PLAYER::isFirstCreateRole);
    }
    if (!PLAYER::isFirstCreateRole) RefreshTaskIcon();
}

void Title_PC::OnClickTaskIcon() {
    if (!mActor || !mActor->mInfo) return;
    CustomEventSystem::EventManager::Dispatch("CLICK_PLAYER_TASK_ICON", eng::Value(mActor->mInfo->id));
}
