/*
 * Checks how the server manager builds its list from the downloaded and the packaged table,
 * chooses the current server, names servers by language and connects to one. Each test writes its
 * tables as text, calls Init to read them and then queries the manager. The last test leaves the
 * tables aside and checks the server clock.
 */
#include <gtest/gtest.h>

#include "core/language/localization_util.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/error.h"
#include "online_fixture.h"

using namespace online_test;
using net_test::EventCounter;

namespace {

class ServerList : public OnlineTest {
protected:
    // Bound when the fixture is constructed, which is before SetUp runs, and used unchanged for
    // the whole test.
    ServerManager &servers = *ServerManager::Instance();

    void SetUp() override {
        OnlineTest::SetUp();
        // Empties both tables, so a test sees only the servers it writes itself. Parsing a table
        // again under the same name replaces its rows.
        Table("ServerList_Remote", {});
        Table("ServerList", {});
    }
    void TearDown() override {
        // Language and debug mode are global settings, so they are put back for the tests that
        // follow.
        LocalizationUtil::SetLocalizationType(LocalizationType::CN);
        CFG::debugMode = false;
        OnlineTest::TearDown();
    }
    /// A table of rows, each a text of attributes after its id.
    static void Table(const std::string &name, const std::vector<std::string> &rows) {
        // Row ids count up from 1 in the order given and have nothing to do with ServerId: a lone
        // row for server 4 still gets row id 1.
        std::string text = "<idspace id=\"" + name + "\">\n";
        int id = 1;
        for (const auto &row : rows) text += "\t<class id=\"" + std::to_string(id++) + "\" " + row + "/>\n";
        DataProperty::DataListManager::Inst().Parse("", text + "</idspace>\n");
    }
    // Values go into the attributes unescaped, so they must not contain quotes or markup. The text
    // in more is appended as further attributes.
    static std::string Row(int serverId, const std::string &ip, int port, const std::string &more = "") {
        return "ServerId=\"" + std::to_string(serverId) + "\" IP=\"" + ip + "\" Port=\"" +
               std::to_string(port) + "\" ServerName=\"S" + std::to_string(serverId) + "\" " + more;
    }
    static void Remember(const std::string &id, const std::string &ip, const std::string &port) {
        CFG::lastLoginedServerID(id);
        CFG::lastLoginedServerIP(ip);
        CFG::lastLoginedServerPort(port);
    }
};

}  // namespace

TEST_F(ServerList, TheDownloadedListComesFirstAndTheFirstEntryOfAnIdIsItsOwn) {
    Table("ServerList_Remote", {Row(1, "a", 10, "isTestServer=\"TRUE\" Group=\"2\" isTitleServer=\"1\"")});
    Table("ServerList", {Row(2, "b", 20), Row(1, "c", 30)});
    servers.Init();
    ASSERT_EQ(servers.GetAllServerList().size(), 3u);
    EXPECT_EQ(servers.GetAllServerList()[0]->ip, "a");
    EXPECT_TRUE(servers.GetAllServerList()[0]->isTestServer);
    EXPECT_TRUE(servers.GetAllServerList()[0]->isTitleServer);
    EXPECT_EQ(servers.GetAllServerList()[0]->group, 2);
    // Entry 2 is server 1 at address "c", the second row of its table. Its id is therefore 2
    // although its ServerId is 1.
    EXPECT_EQ(servers.GetAllServerList()[2]->id, 2) << "the row id";
    // Server 1 is listed twice. A lookup by id alone gives the earlier, downloaded entry; the
    // later one is reached only by naming its address and port as well.
    EXPECT_EQ(servers.GetServerDataByServerId(1)->ip, "a");
    ASSERT_TRUE(servers.GetServerData(1, "c", 30)) << "the second of an id is found through the list";
    EXPECT_EQ(servers.GetServerData(1, "c", 30)->port, 30);
    EXPECT_FALSE(servers.GetServerData(1, "c", 31));
    EXPECT_EQ(servers.GetServerNameByID(2), "S2");
    EXPECT_EQ(servers.GetServerNameByID(9), "");

    CFG::debugMode = true;
    servers.Init();
    // The map by id stays empty in debug mode, yet the lookup below still answers, so it must fall
    // back to the list.
    EXPECT_TRUE(servers.serverItems.empty()) << "debug mode keeps only the list";
    EXPECT_EQ(servers.GetServerDataByServerId(1)->ip, "a");
}

TEST_F(ServerList, TheLastServerIsChosenAgainWhileItIsListed) {
    Table("ServerList", {Row(1, "a", 10), Row(2, "b", 20)});
    // Id, address and port must all match a listed server. Only the first case does; a different
    // port, an unlisted server and an empty address each fall back to the first server in the
    // list.
    const struct {
        const char *id, *ip, *port;
        int chosen;
    } cases[] = {{"2", "b", "20", 2}, {"2", "b", "21", 1}, {"3", "c", "30", 1}, {"2", "", "20", 1}};
    for (const auto &c : cases) {
        Remember(c.id, c.ip, c.port);
        servers.Init();
        EXPECT_EQ(servers.curServerItem->serverId, c.chosen) << c.id << " " << c.ip << " " << c.port;
    }
    // The last case chose server 1, so saving replaces the remembered values with "1", "a" and
    // "10", joined here as "1a10".
    servers.SaveCurServerData();
    EXPECT_EQ(CFG::lastLoginedServerID() + CFG::lastLoginedServerIP() + CFG::lastLoginedServerPort(), "1a10");
}

TEST_F(ServerList, NamesFollowTheLanguageWithTheDefaultForChineseAndForGaps) {
    Table("ServerList", {Row(1, "a", 1, "ServerName_CN=\"cn\" ServerName_EN=\"one\""), Row(2, "b", 2)});
    servers.Init();
    // The row does have a ServerName_CN, but for Chinese the plain ServerName is used. In English
    // the second row has no name of its own and falls back in the same way.
    EXPECT_EQ(servers.GetServerNameByID(1), "S1");
    LocalizationUtil::SetLocalizationType(LocalizationType::EN);
    servers.Init();
    EXPECT_EQ(servers.GetServerNameByID(1), "one");
    EXPECT_EQ(servers.GetServerNameByID(2), "S2");
}

TEST_F(ServerList, AnEmptyListKeepsTheChosenServerAndStillTellsTheScripts) {
    Table("ServerList", {Row(1, "a", 10)});
    servers.Init();
    Table("ServerList", {});
    // Created after the first Init, so it counts only the event of the second.
    EventCounter updated("ON_UPDATE_SERVER_LIST_XML");
    servers.Init();
    EXPECT_EQ(updated.count(), 1);
    EXPECT_TRUE(servers.GetAllServerList().empty());
    ASSERT_TRUE(servers.curServerItem);
    EXPECT_EQ(servers.GetCurServerId(), 1);
}

TEST_F(ServerList, ChangingServerConnectsToItsLoginServer) {
    Listener login;
    Table("ServerList", {Row(4, "127.0.0.1", login.port())});
    servers.Init();
    NET::Init();
    // A port that is not entirely a number is refused with an exception.
    EXPECT_THROW(servers.ChangeServer(4, "127.0.0.1", "8x"), eng::Error);
    servers.ChangeServer(4, "127.0.0.1", std::to_string(login.port()));
    // Accept is tried only once the manager reports its connected state, and each round of waiting
    // steps the network.
    ASSERT_TRUE(StepUntil([&] { return servers.GetServerState() && login.Accept(); }, [] { Step(); }));
    EXPECT_TRUE(NET::IsConnectedToBarrack());

    // Server 5 is not in the list, so the chosen server is cleared and no new connection is begun.
    servers.ChangeServer(5, "127.0.0.1", "1");
    EXPECT_FALSE(servers.curServerItem);
    EXPECT_EQ(NET::Protocol()->serverInfo.port, login.port()) << "the connection keeps its server";
    EXPECT_EQ(NET::Protocol()->CurConnectType(), NetProtocol::ConnectType::CONNECTING_BARRACK);
}

TEST_F(ServerList, TheServerClockRunsOnFromTheTimeLastGiven) {
    auto local = ServerManager::GetServerTime();
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    EXPECT_EQ(local.year, tm.tm_year + 1900) << "before any setting: the local clock";
    EXPECT_EQ(local.hour, tm.tm_hour);

    ServerManager::SetServerTime(0);
    auto start = ServerManager::GetServerTime();
    // A time that has been set is read without any local zone offset: 0 gives midnight on 1
    // January 1970. The milliseconds are copied from the result, so the comparison cannot fail on
    // them, and the next line bounds them separately.
    EXPECT_EQ(start, (LocalDateTime{1970, 1, 1, 0, 0, 0, start.millisecond}));
    EXPECT_LT(start.millisecond, 500);
    // One day and one hour after the start gives 2 January, 01:00.
    ServerManager::SetServerTime(86400 + 3600);
    EXPECT_EQ(ServerManager::GetServerTime().day, 2);
    EXPECT_EQ(ServerManager::GetServerTime().hour, 1);
}
