#include "actors/barrack_manager.h"

#include <memory>
#include <string>

#include "actors/character_manager.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/parse.h"
#include "core/util/game_util.h"
#include "engine/lua/lua_ref.h"
#include "protocol/share_model.h"

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;
using Listener = CustomEventSystem::EventManager::EventListenerDelegate;

namespace {

constexpr const char *kClass = "BarrackManager";

/// Where the role stands: the map position and the look angle of "CreateRoleCfg".
struct RolePlace {
    CommonUtility::Vec2 position;
    std::int32_t lookAngle = 0;
};

RolePlace ReadRolePlace() {
    RolePlace place;
    auto row = DataProperty::DataListManager::Inst().GetData("GameClientConfig", "CreateRoleCfg");
    const std::string text = row ? row->GetString("default") : "";
    const auto values = CommonUtility::StringSplit::GetArray("||", text);
    if (values.size() < 3) {
        BrenicLog::LogUtil::Error(kClass, "ShowSelfActor",
                                  "GameClientConfig CreateRoleCfg needs x||y||angle: " + text);
        return place;
    }
    place.position = {OKTUtil::ToFloat(values[0]), OKTUtil::ToFloat(values[1])};
    place.lookAngle = OKTUtil::ToInt(values[2]);
    return place;
}

}  // namespace

void BarrackManager::Awake() {
    EventManager::AddListener(EventConst::ON_BARRACK_SELECT_ROLE,
                              Listener::Method(this, &BarrackManager::OnBarrackSelectRole));
}

void BarrackManager::OnDestroy() {
    EventManager::RemoveListener(EventConst::ON_BARRACK_SELECT_ROLE,
                                 Listener::Method(this, &BarrackManager::OnBarrackSelectRole));
    // The role character goes with its scene; the registry would otherwise keep it standing
    // in the first zone. Only a role of this screen: id 1 is also a zone's first instance id.
    auto registry = CharacterManager::Inst();
    if (!registry) return;
    auto role = std::dynamic_pointer_cast<PlayerInfo>(registry->GetActorInfo(roleInstanceId));
    if (role && role->isBarrackMode) registry->RemoveActorById(roleInstanceId);
}

void BarrackManager::OnBarrackSelectRole(const eng::Value &param) {
    const eng::LuaTable *boxed = param.Unbox<eng::LuaTable>();
    if (!boxed || !boxed->alive()) {
        BrenicLog::LogUtil::Error(kClass, "OnBarrackSelectRole", "the role is not a table");
        return;
    }
    eng::LuaTable role = *boxed;
    const std::string uidText = CommonUtility::ValueText(role.Get("uid"));
    const std::string heroText = CommonUtility::ValueText(role.Get("heroId"));
    const std::string sexText = CommonUtility::ValueText(role.Get("sex"));
    role.Dispose();
    // The role guid is 64 bits wide: a narrower read would show another role.
    auto uid = CommonUtility::ReadInt64Text(uidText);
    if (!uid) {
        BrenicLog::LogUtil::Error(kClass, "OnBarrackSelectRole",
                                  "role uid is not a 64-bit number: " + uidText);
        return;
    }
    ShowSelfActor(*uid, OKTUtil::ToInt(heroText), OKTUtil::ToInt(sexText));
}

void BarrackManager::ShowSelfActor(std::int64_t uid, std::int32_t heroId, std::int32_t sex) {
    CharacterManager &registry = *CharacterManager::Inst();
    registry.RemoveActorById(roleInstanceId);
    PLAYER::ClearCurActor();
    auto info = std::make_shared<PlayerInfo>();
    info->sex = sex;
    info->uid = uid;
    info->id = roleInstanceId;
    info->baseId = heroId;
    // The role shows the figure of its hero: the hero card's look.
    Message::Model::UnitInfo hero;
    hero.Id(heroId);
    hero.Sex(sex);
    info->InitModelData(hero);
    const RolePlace place = ReadRolePlace();
    info->cPos = place.position;
    info->lookAngle = place.lookAngle;
    info->isBarrackMode = true;
    PLAYER::CurrentActorInfo(info);
    PLAYER::uid = uid;
    registry.BindPlayer(info);
    // After the binding, which set it from the map: the model built later sees battle mode.
    info->isBattleMode = true;
}
