#pragma once
/// The game servers the player can choose from: the downloaded list "ServerList_Remote"
/// followed by the shipped table "ServerList", the chosen server, the gate of the current
/// login, the last logged-in server in the preference store, and a server clock in
/// date-time form. It sorts, groups and filters nothing: those fields are the scripts'.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/util/game_util.h"
#include "engine/core/reflect_marks.h"

namespace DataProperty {
class Data;
}

class REFLECTED ServerItem {
public:
    std::int32_t id = 0;
    std::int32_t serverId = 0;
    std::string ip;
    std::int32_t port = 0;
    std::string name;
    std::string openTime;
    std::string payNotifyUrl;
    std::string serverCloseTips;
    bool isTestServer = false;
    std::int32_t group = 0;
    std::int32_t warZoneGroup = 0;
    bool isTitleServer = false;

    ServerItem() = default;
    ServerItem(std::int32_t serverId, std::string ip, std::int32_t port);
    ServerItem(std::int32_t serverId, std::string ip, std::int32_t port, std::string name,
               std::string openTime, std::string payNotifyUrl, std::int32_t warZoneGroup, std::int32_t group,
               std::string serverCloseTips, bool isTestServer);
};

class REFLECTED ServerManager {
public:
    /// The one server list manager, made on first use; shared, so that a script that
    /// holds it reads and writes the manager itself.
    PROPERTY static std::shared_ptr<ServerManager> Instance();

    /// By server id, the first entry of each; not filled in debug mode.
    std::map<std::int32_t, std::shared_ptr<ServerItem>> serverItems;
    /// Every entry in table order, the downloaded table first.
    std::vector<std::shared_ptr<ServerItem>> serverItemsList;
    std::shared_ptr<ServerItem> curServerItem;
    /// The gate of the current login: the chosen server's id with the reply's address.
    std::shared_ptr<ServerItem> curGateServerItem;
    /// The account login put the player in the login queue.
    bool isInQueue = false;

    /// Local date-time when the server time was last set, and the server's at that moment.
    static inline LocalDateTime syncTime;
    static inline LocalDateTime serverTime;

    /// Rebuilds the list, picks the current server and raises "ON_UPDATE_SERVER_LIST_XML".
    void Init();
    HIDDEN std::shared_ptr<ServerItem> GetServerData(std::int32_t serverId, const std::string &ip,
                                                     std::int32_t port);
    const std::vector<std::shared_ptr<ServerItem>> &GetAllServerList() const { return serverItemsList; }
    /// Picks a server and connects to its login server; the port comes as text.
    void ChangeServer(std::int32_t serverId, const std::string &ip, const std::string &port);
    bool GetServerState() const;
    void SaveCurServerData();
    std::int32_t GetCurServerId() const;
    std::shared_ptr<ServerItem> GetServerDataByServerId(std::int32_t serverId);
    std::string GetServerNameByID(std::int32_t serverId);
    /// Raises "ON_ACCOUNT_LOGIN_SUCCESS" and sends the user login of PLAYER's identity.
    void UserLogin();
    static void SetServerTime(std::int32_t timeStamp);
    static LocalDateTime GetServerTime();

private:
    /// The instance, made on first use of Instance.
    static inline std::shared_ptr<ServerManager> mInstance;

    void AddTable(const std::string &tableName);
    static std::shared_ptr<ServerItem> MakeItem(const DataProperty::Data &row);
    static inline bool serverTimeSet_ = false;
    static inline std::int64_t syncMilliseconds_ = 0;
    static inline std::int64_t serverMilliseconds_ = 0;
};
