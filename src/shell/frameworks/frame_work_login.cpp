/*
 * Runs the login screen and looks for newly published data when the player returns to it.
 * Beginning the scene may send two requests, and each answer goes through
 * ContentSignature::FetchProven to a static handler. The resource list ends in at most one
 * LOGIN_CHECK_RES event, the server list in a reparsed table and a rebuilt list. The time of the
 * next check belongs to the process, not to one framework object, so coming back to the login
 * screen does not restart the wait.
 */
#include "shell/frameworks/frame_work_login.h"

#include <optional>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/time/time.h"
#include "resources/http/http_post_get_manager.h"
#include "resources/loader/res_manager.h"
#include "resources/paths/assets_util.h"
#include "resources/update/content_signature.h"
#include "resources/update/res_xml_parser_util.h"
#include "script/lua_manager.h"
#include "script/script_entry_points.h"
#include "shell/frameworks/framework_manager.h"
#include "shell/ports.h"

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;
using ResService::AssetsUtil;
using ResService::ContentSignature;
using ResService::ResXmlParserUtil;

namespace {

// Empty means not yet asked for, which differs from a time of 0: that would make a check due at
// once.
std::optional<std::int64_t> &RecheckTime() {
    static std::optional<std::int64_t> time;
    return time;
}

// Adding and removing both build their delegate here, so the two name the same object and method.
CustomEventSystem::EventManager::EventListenerDelegate RefreshListener(FrameWork_Login *framework) {
    return CustomEventSystem::EventManager::EventListenerDelegate::Method(
        framework, &FrameWork_Login::RefreshServerList);
}

void CallScript(std::string_view name) {
    if (auto host = LuaFramework::LuaManager::Inst()) host->Call(name);
}

}  // namespace

std::int64_t FrameWork_Login::nextCheckRemoteTime() {
    // The first read starts the wait: read at 1,000,000 it gives 1,120,000, so the first login
    // begun in bundle mode finds no check due yet.
    if (!RecheckTime()) RecheckTime() = eng::Time::UnixMilliseconds() + kRecheckMilliseconds;
    return *RecheckTime();
}

void FrameWork_Login::nextCheckRemoteTime(std::int64_t unixMilliseconds) { RecheckTime() = unixMilliseconds; }

void FrameWork_Login::ResetForTest() { RecheckTime().reset(); }

void FrameWork_Login::BeginScene() {
    ShellPorts::Game().InitServerList();
    ResManager::isFirstLaunch = false;
    EventManager::Dispatch(EventConst::OPEN_UI, "Panel_Login");
    CallScript(LuaFramework::EntryPoints::kBeginLogin);
    ShellPorts::Net().StartConnectBarrack();
    const std::int64_t now = eng::Time::UnixMilliseconds();
    // The mode is tested first, so outside bundle mode the re-check time is not read and its two
    // minutes do not start.
    if (CFG::assetBundleMode && nextCheckRemoteTime() <= now) {
        CheckRes();
        CheckServerList();
        nextCheckRemoteTime(now + kRecheckMilliseconds);
    }
    ShellPorts::Game().SetJoyStickEnable(false);
    EventManager::AddListener(EventConst::UPDATE_SERVER_LIST_XML, RefreshListener(this));
}

void FrameWork_Login::LoadedScene() { DataProperty::DataListManager::Inst().StartCheckCache(true); }

void FrameWork_Login::EndScene() {
    ShellPorts::Ui().OnEndScene(false);
    ShellPorts::Game().StopSound();
    // Must happen in this step: the framework manager destroys the object right after it, and the
    // delegate points to it.
    EventManager::RemoveListener(EventConst::UPDATE_SERVER_LIST_XML, RefreshListener(this));
    CallScript(LuaFramework::EntryPoints::kEndLogin);
}

void FrameWork_Login::CheckRes() {
    const std::string address = AssetsUtil::GetResXmlAddr(false);
    if (address.empty() || AssetsUtil::openRGXLog) return;
    if (auto http = HttpPostGetManager::Inst())
        http->SendRequestAsync(address,
                               [address](const std::string &text) {
                                   // The address is copied and the handler is static, so an answer
                                   // that arrives after this framework is gone touches nothing of
                                   // it.
                                   ContentSignature::FetchProven(address, text, &GetResCfgSuccess);
                               },
                               {});
}

void FrameWork_Login::CheckServerList() {
    if (AssetsUtil::ServerListAddr1.empty()) return;
    const std::string address = AssetsUtil::ServerListAddr1;
    if (auto http = HttpPostGetManager::Inst())
        http->SendRequestAsync(address,
                               [address](const std::string &text) {
                                   ContentSignature::FetchProven(address, text, &GetServerListSuccess);
                               },
                               {});
}

// Driven by the event, this request neither waits for the re-check time nor moves it.
void FrameWork_Login::RefreshServerList(const eng::Value &) {
    if (CFG::assetBundleMode) CheckServerList();
}

void FrameWork_Login::GetResCfgSuccess(const std::string &content) {
    auto manager = FrameworkManager::Inst();
    // The answer may come after the player has left the login screen; it is then dropped.
    if (!manager || !manager->IsLoginFramework()) return;
    const std::optional<std::string> stored = ResXmlParserUtil::ReadPersistFile(AssetsUtil::ResXml());
    if (!stored || stored->empty()) return;
    const auto local = ResXmlParserUtil::TryParseXml(*stored);
    const auto remote = ResXmlParserUtil::TryParseXml(content);
    if (!local || !remote) return;
    const bool inGameDone = AssetsUtil::IsInGameResFinish();
    bool changed = false;
    remote->forEach([&](const ResService::ResABData &entry) {
        // The walk has no early exit, so once a change is found the remaining entries are passed
        // over.
        if (changed) return;
        const ResService::ResABData *old = local->get(entry.key);
        // A known key counts as changed when its hash differs. A new key counts only if the
        // in-game resources are complete or its delay type is NONE, so a new delayed entry raises
        // nothing while they are still incomplete. Keys found only in the stored list are not
        // looked at.
        if (old ? old->hash != entry.hash
                : inGameDone || entry.abDelayType == ResService::ResABDelayType::NONE)
            changed = true;
    });
    if (changed) EventManager::Dispatch(EventConst::LOGIN_CHECK_RES);
}

void FrameWork_Login::GetServerListSuccess(const std::string &content) {
    // An empty answer leaves the present server list as it is.
    if (content.empty()) return;
    auto &tables = DataProperty::DataListManager::Inst();
    tables.Parse("", content);
    if (tables.IsParse("ServerList_Remote")) tables.GetDataList("ServerList_Remote")->SetKeepCache(true);
    ShellPorts::Game().InitServerList();
}

void FrameWork_SelectCharacter::BeginScene() {
    EventManager::Dispatch(EventConst::CLOSE_UI, "Panel_EnterZone");
}

void FrameWork_SelectCharacter::EndScene() { ShellPorts::Ui().OnEndScene(false); }
