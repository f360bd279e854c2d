/*
 * Builds the server list from two tables, picks the current entry and answers lookups by id or by
 * full address. Init must run before the lookups find anything; it fills an ordered list and,
 * outside debug mode, an index by id that the lookups try first. ChangeServer and
 * SaveCurServerData act on the current entry, and Init reads back what the latter stored. The
 * server clock is separate static state: SetServerTime stores a pair of readings and GetServerTime
 * adds the local time elapsed since.
 */
#include "online/server_manager.h"

#include <charconv>
#include <ctime>

#include "actors/player.h"
#include "core/events/event_manager.h"
#include "core/language/localization_util.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/error.h"
#include "engine/time/time.h"
#include "net/connection/net_protocol.h"
#include "online/net.h"
#include "online/net_game_req.h"

namespace {

constexpr const char *kRemoteTable = "ServerList_Remote";
constexpr const char *kLocalTable = "ServerList";

// Accepts only text that is a number from start to end: "80" gives 80, while "80a", " 80", "+80"
// and an empty string give nullopt, as does a value beyond 32 bits. A leading minus is accepted.
std::optional<std::int32_t> ParseDecimal(const std::string &text) {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// The local clock's milliseconds since 1970 as a wall clock reads them in this time zone.
std::int64_t LocalMillisecondsNow() {
    std::int64_t utc = eng::Time::UnixMilliseconds();
    std::time_t seconds = std::time_t(utc / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the zone's offset in seconds, daylight saving included: at UTC+8 it is 28800,
    // which adds 28,800,000 ms.
    return utc + std::int64_t(local.tm_gmtoff) * 1000;
}

}  // namespace

ServerItem::ServerItem(std::int32_t serverId_, std::string ip_, std::int32_t port_)
    : serverId(serverId_), ip(std::move(ip_)), port(port_) {}

// The parameters take warZoneGroup before group, while the fields are declared the other way
// round. Both are plain integers, so a swapped call would still compile. The fields id and
// isTitleServer keep their defaults here and are set by MakeItem.
ServerItem::ServerItem(std::int32_t serverId_, std::string ip_, std::int32_t port_, std::string name_,
                       std::string openTime_, std::string payNotifyUrl_, std::int32_t warZoneGroup_,
                       std::int32_t group_, std::string serverCloseTips_, bool isTestServer_)
    : serverId(serverId_),
      ip(std::move(ip_)),
      port(port_),
      name(std::move(name_)),
      openTime(std::move(openTime_)),
      payNotifyUrl(std::move(payNotifyUrl_)),
      serverCloseTips(std::move(serverCloseTips_)),
      isTestServer(isTestServer_),
      group(group_),
      warZoneGroup(warZoneGroup_) {}

std::shared_ptr<ServerManager> ServerManager::Instance() {
    if (!mInstance) mInstance = std::make_shared<ServerManager>();
    return mInstance;
}

std::shared_ptr<ServerItem> ServerManager::MakeItem(const DataProperty::Data &row) {
    auto item = std::make_shared<ServerItem>(
        row.GetInt("ServerId"), row.GetString("IP"), row.GetInt("Port"), row.GetString("ServerName"),
        row.GetString("openTime"), row.GetString("PayNotifyUrl"), row.GetInt("WarZoneGroup"),
        row.GetInt("Group"), row.GetString("ServerCloseTips"), row.GetBoolean("isTestServer"));
    item->id = row.ID();
    item->isTitleServer = row.GetBoolean("isTitleServer");
    auto language = LocalizationUtil::CurLocalizationType();
    // CN and NONE keep the plain ServerName column. Other languages read the column with their
    // suffix, and an empty cell there falls back to ServerName too.
    if (language != LocalizationType::CN && language != LocalizationType::NONE) {
        const auto &suffix = LocalizationUtil::CurLocalizationTypeString();
        std::string localised = suffix ? row.GetString("ServerName_" + *suffix) : "";
        if (!localised.empty()) item->name = localised;
    }
    return item;
}

void ServerManager::AddTable(const std::string &tableName) {
    auto table = DataProperty::DataListManager::Inst().GetDataList(tableName);
    if (!table) return;
    for (const auto &[id, row] : table->GetEnumerator()) {
        if (!row) continue;
        auto item = MakeItem(*row);
        serverItemsList.push_back(item);
        // try_emplace keeps the entry already present, so when an id occurs twice the earlier row
        // wins. The list above still receives both.
        if (!CFG::debugMode) serverItems.try_emplace(item->serverId, item);
    }
}

void ServerManager::Init() {
    // Clearing first lets Init run again without doubling the entries; items held elsewhere
    // survive through their shared pointers.
    serverItems.clear();
    serverItemsList.clear();
    AddTable(kRemoteTable);
    AddTable(kLocalTable);
    // With both tables empty, curServerItem stays as it was.
    if (!serverItemsList.empty()) {
        std::string id = CFG::lastLoginedServerID();
        std::string ip = CFG::lastLoginedServerIP();
        std::string port = CFG::lastLoginedServerPort();
        std::shared_ptr<ServerItem> last;
        if (!id.empty() && !ip.empty() && !port.empty()) {
            auto serverId = ParseDecimal(id);
            auto serverPort = ParseDecimal(port);
            // The stored server counts only if id, address and port all still match a listed
            // entry. If the server has moved to another port, the first entry of the list is
            // chosen instead.
            if (serverId && serverPort) last = GetServerData(*serverId, ip, *serverPort);
        }
        curServerItem = last ? last : serverItemsList.front();
    }
    // Raised last, so that listeners find the new list and the chosen server in place.
    CustomEventSystem::EventManager::Dispatch("ON_UPDATE_SERVER_LIST_XML");
}

std::shared_ptr<ServerItem> ServerManager::GetServerData(std::int32_t serverId, const std::string &ip,
                                                         std::int32_t port) {
    if (!CFG::debugMode) {
        auto found = serverItems.find(serverId);
        if (found != serverItems.end() && found->second->ip == ip && found->second->port == port)
            return found->second;
    }
    // The index holds one entry per id, so a duplicate is found only here. If id 5 is listed with
    // port 7000 and again with port 7001, a search for 7001 rejects the indexed entry and reaches
    // the second one in this scan.
    for (const auto &item : serverItemsList)
        if (item->serverId == serverId && item->ip == ip && item->port == port) return item;
    return nullptr;
}

void ServerManager::ChangeServer(std::int32_t serverId, const std::string &ip, const std::string &port) {
    auto serverPort = ParseDecimal(port);
    // Thrown before anything is changed, so a bad port leaves the current server and the
    // connection untouched.
    if (!serverPort)
        throw eng::Error("ServerManager.ChangeServer: the port is not a decimal number: " + port);
    curServerItem = GetServerData(serverId, ip, *serverPort);
    auto protocol = NET::Protocol();
    // The protocol gets the new address before the disconnect and the new connect, so whatever
    // those calls read from it is already the chosen server's.
    if (curServerItem && protocol) protocol->serverInfo = {curServerItem->ip, curServerItem->port};
    if (protocol) protocol->Disconnect();
    NET::StartConnectBarrack();
}

bool ServerManager::GetServerState() const { return NET::IsConnectedToGate(); }

// Writes the three values that Init requires together to restore the choice; with no server
// chosen, the earlier ones remain.
void ServerManager::SaveCurServerData() {
    if (!curServerItem) return;
    CFG::lastLoginedServerID(std::to_string(curServerItem->serverId));
    CFG::lastLoginedServerIP(curServerItem->ip);
    CFG::lastLoginedServerPort(std::to_string(curServerItem->port));
}

std::int32_t ServerManager::GetCurServerId() const {
    if (!curServerItem) throw eng::Error("ServerManager.GetCurServerId: no server is chosen");
    return curServerItem->serverId;
}

// Ignores the address. For a duplicated id both the index and the scan give the first entry in
// table order, so debug mode gets the same answer.
std::shared_ptr<ServerItem> ServerManager::GetServerDataByServerId(std::int32_t serverId) {
    if (!CFG::debugMode) {
        auto found = serverItems.find(serverId);
        if (found != serverItems.end()) return found->second;
    }
    for (const auto &item : serverItemsList)
        if (item->serverId == serverId) return item;
    return nullptr;
}

// An unknown id gives an empty name, not an error.
std::string ServerManager::GetServerNameByID(std::int32_t serverId) {
    auto item = GetServerDataByServerId(serverId);
    return item ? item->name : "";
}

void ServerManager::UserLogin() {
    CustomEventSystem::EventManager::Dispatch("ON_ACCOUNT_LOGIN_SUCCESS");
    NET::GAME_REQ::ReqUserLogin(PLAYER::loginToken, PLAYER::loginUserId);
}

void ServerManager::SetServerTime(std::int32_t timeStamp) {
    // Widened before multiplying, since a present-day count of seconds times 1000 does not fit in
    // 32 bits.
    serverMilliseconds_ = std::int64_t(timeStamp) * 1000;
    syncMilliseconds_ = LocalMillisecondsNow();
    serverTimeSet_ = true;
    serverTime = LocalTimestamp::FromMilliseconds(serverMilliseconds_);
    syncTime = LocalTimestamp::FromMilliseconds(syncMilliseconds_);
}

LocalDateTime ServerManager::GetServerTime() {
    std::int64_t now = LocalMillisecondsNow();
    if (!serverTimeSet_) return LocalTimestamp::FromMilliseconds(now);
    // Only the difference of two local readings counts, so a wrong local clock cancels out. With
    // the server at 1,000,000 ms when the local clock read 1,030,000, a local 1,035,000 gives
    // 1,005,000.
    return LocalTimestamp::FromMilliseconds(serverMilliseconds_ + (now - syncMilliseconds_));
}
