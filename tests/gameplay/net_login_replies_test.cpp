/*
 * Feeds the client the replies of the login sequence and checks what each one sets off. The
 * account reply names the gate, a key exchange and a queue may follow, and the user login ends the
 * path; with a role already chosen, the key reply leads to a reconnect instead. Replies 1002,
 * 11002, 11008 and 11016 are dropped unless a request awaits them, so tests call Asked or send the
 * real request first. Results are read from PLAYER, the script state, events, the log and the
 * frames that reach a Listener.
 */
#include <gtest/gtest.h>

#include <random>

#include "actors/character_manager.h"
#include "core/settings/cfg.h"
#include "engine/core/error.h"
#include "net/cipher/rsa_helper.h"
#include "online/net_game_req.h"
#include "online_fixture.h"
#include "protocol/login_request.h"
#include "protocol/login_response.h"
#include "protocol/system_msg.h"
#include "support/test_env.h"

using namespace online_test;
using CryptoUtility::RSAHelper;
using net_test::EventCounter;

namespace {

class LoginReplies : public OnlineTest {
protected:
    Listener peer;
    // Plays the server's pair: replies are wrapped with the private half, and the client finds the
    // public half in the script global publicKey.
    RSAHelper::RSAKey keys = RSAHelper::GetRASKey();

    void SetUp() override {
        OnlineTest::SetUp();
        Lua().DoString("publicKey = '" + keys.PublicKey + "'", "=test");
        // These values can outlive a test. A key left over would be taken for the key of the
        // connection before, and a nonzero uid would turn a key reply into a reconnect.
        PLAYER::OldBlowFish.reset();
        PLAYER::BlowFish.clear();
        PLAYER::uid = 0;
        NET::Init();
        ASSERT_TRUE(ConnectGate(peer));
    }
    /// The request of a reply stands out on the link, as if the client had sent it.
    static void Asked(std::uint32_t replyId) { NET::Protocol()->AwaitReply(replyId); }
    /// A key reply whose key text is `keyText`, wrapped with the pair's private key.
    bool KeyReply(const std::string &keyText, const std::string &privateKey) {
        return WrappedKeyReply(RSAHelper::EncryptString(keyText, privateKey));
    }
    bool WrappedKeyReply(const std::string &wrapped) {
        Message::ResGetBlowFishKey reply;
        reply.BlowfishKey(wrapped);
        // Without this mark the reply would be dropped as unasked and no key would be taken.
        Asked(1002);
        return Reply(1002, reply);
    }
    std::vector<SentFrame> SentWithin(int frames) { return OnlineTest::SentWithin(peer, frames); }
    static Message::ResAccountLogin AccountReply(int gatePort, bool queued) {
        Message::ResAccountLogin reply;
        reply.UserId(9);
        reply.Token("gate-secret");
        reply.GateIp("127.0.0.1");
        // The port decides which listener the client connects to next, so a test can watch the
        // gate's end of the login.
        reply.GatePort(gatePort);
        reply.IsInQueue(queued);
        reply.Account("ada");
        return reply;
    }
};

}  // namespace

TEST_F(LoginReplies, AFailedAccountLoginGoesToTheScriptsAndShowsNoTip) {
    // Closes may already have been counted during SetUp, so the test measures the increase.
    int closes = wait->closes;
    Asked(11002);
    Reply(11002, Message::ResAccountLogin(), 125);
    EXPECT_EQ(Eval("accountErrors[1]"), "125");
    EXPECT_EQ(Eval("#tips"), "0");
    EXPECT_EQ(wait->closes, closes + 1);
}

TEST_F(LoginReplies, VerificationRepliesMakeTheAccountAndFailuresShowTheirTip) {
    Message::ResPhoneOneKey phone;
    phone.Phone("13900000001");
    Message::ResUmengPhoneOneKey umeng;
    umeng.Phone("13900000002");
    Message::ResTarselLogin tarsel;
    tarsel.UserId("tarsel-7");
    Message::ResQuickSdkLogin quick;
    quick.UserId("quick-8");
    const struct {
        std::uint32_t id;
        // The table refers to the messages above and does not copy them, so they have to outlive
        // the loop.
        const protocol::IMessage &reply;
        const char *account;
    } cases[] = {{11043, phone, "13900000001"},
                 {11054, umeng, "13900000002"},
                 {11056, tarsel, "tarsel-7"},
                 {11058, quick, "quick-8"}};
    EventCounter success("ON_SDK_LOGIN_SUCCESS");
    for (const auto &c : cases) {
        // Resetting the name in each round keeps the account of the previous case from passing for
        // this one.
        PLAYER::accountName = "before";
        // The failed reply carries the same phone or user id as the good one, yet must not touch
        // the account. These ids need no Asked, unlike the login and reconnect replies.
        Reply(c.id, c.reply, 10006);
        EXPECT_EQ(PLAYER::accountName, "before") << c.id;
        Reply(c.id, c.reply);
        EXPECT_EQ(PLAYER::accountName, c.account) << c.id;
    }
    // Each of the four cases has one failure and one success, which gives four tips and four
    // success events.
    EXPECT_EQ(success.count(), 4);
    EXPECT_EQ(Eval("#tips"), "4");
}

TEST_F(LoginReplies, AHeartbeatReplyIsLoggedAndAFailedOneIsIgnored) {
    Message::ResHeartbeat beat;
    beat.Timestamp(77);
    support::LogCapture log;
    // The failed reply comes first, because the log must still be empty after it.
    Reply(1006, beat, 10004);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(Eval("#tips"), "0");
    Reply(1006, beat);
    EXPECT_TRUE(log.Contains("===========HeartBeatTime: 77"));
}

TEST_F(LoginReplies, KeyRepliesKeepTheWrappedKeyOfTheConnectionBefore) {
    const struct {
        std::vector<std::string> keys;
        // Indices into the wrapped keys of the case. After a1a1, b2b2, c3c3 the current key is
        // number 2 and the older one number 1. When b2b2 comes twice, the older key stays a1a1,
        // number 0; shifting on the repeat would lose it.
        std::size_t blowFish, oldBlowFish;
    } cases[] = {{{"a1a1", "b2b2", "c3c3"}, 2, 1}, {{"a1a1", "b2b2", "b2b2"}, 1, 0}};
    for (const auto &c : cases) {
        // BlowFish still holds the last key of the case before, but by the second key of the new
        // case it has left both places.
        PLAYER::OldBlowFish.reset();
        std::vector<std::string> wrapped;
        for (const auto &key : c.keys) {
            wrapped.push_back(RSAHelper::EncryptString(key, keys.PrivateKey));
            ASSERT_TRUE(WrappedKeyReply(wrapped.back()));
        }
        // Both keys are kept as they arrived, still wrapped.
        EXPECT_EQ(PLAYER::BlowFish, wrapped[c.blowFish]);
        EXPECT_EQ(PLAYER::OldBlowFish.value_or(""), wrapped[c.oldBlowFish]);
    }
}

TEST_F(LoginReplies, AKeyThatCannotBeUnwrappedInstallsNoCipherAndSendsNoLogin) {
    // DecryptString gives no error for text that is not hex, so its result alone does not show
    // that the unwrap failed.
    EXPECT_EQ(RSAHelper::DecryptString("not hex", keys.PublicKey), "not hex")
        << "the unwrap hands its input back";
    auto other = RSAHelper::GetRASKey();
    int closes = wait->closes;
    // The first text is no ciphertext at all; the second is well formed but wrapped with another
    // pair, which the scripts' public key does not open.
    for (const std::string &wrapped :
         {std::string("not hex"), RSAHelper::EncryptString("a1a1", other.PrivateKey)}) {
        support::LogCapture log;
        WrappedKeyReply(wrapped);
        EXPECT_TRUE(log.Contains("could not be unwrapped"));
        EXPECT_FALSE(NET::Protocol()->blowFishInst);
    }
    EXPECT_EQ(wait->closes, closes);
    EXPECT_FALSE(PLAYER::OldBlowFish) << "no key was taken";
    EXPECT_TRUE(SentWithin(20).empty());
}

TEST_F(LoginReplies, AKeyReplyWithoutAPublicKeyFailsBeforeAnyCipher) {
    Lua().DoString("publicKey = nil", "=test");
    // Wrapping needs just the private key, so the error comes from the client's own lookup of the
    // public key while it handles the reply.
    EXPECT_THROW(KeyReply("a1a1", keys.PrivateKey), eng::Error);
    EXPECT_FALSE(NET::Protocol()->blowFishInst);
    EXPECT_TRUE(SentWithin(20).empty());
}

TEST_F(LoginReplies, WithoutTheCipherTheGateLoginFollowsAtOncePlain) {
    Config(false);
    // Differs from the server's port, so the 4 read back below must come from this login.
    CFG::lastLoginedServerPort("1");
    // Id 3 is expected on the gate item and port 4 in the settings, which shows that both are
    // taken from the chosen server.
    ServerManager::Instance()->curServerItem = std::make_shared<ServerItem>(3, "127.0.0.1", 4);
    Listener gate;
    EventCounter success("ON_ACCOUNT_LOGIN_SUCCESS"), waiting("ON_WAIT_ENTER_GAME");
    support::LogCapture log;
    Asked(11002);
    Reply(11002, AccountReply(gate.port(), false));
    EXPECT_EQ(waiting.count(), 1);
    EXPECT_EQ(CFG::lastLoginedServerPort(), "4") << "the login's server is stored";
    EXPECT_EQ(ServerManager::Instance()->curGateServerItem->serverId, 3);
    ASSERT_TRUE(StepUntil([&] { return gate.Accept(); }, [] { Step(); }));
    // No key request comes first here: the frame that opens the gate link is already the user
    // login, in the clear.
    auto frames = ReceiveFrames(gate, 1);
    ASSERT_EQ(Ids(frames), std::vector<std::uint32_t>{11007});
    EXPECT_FALSE(frames[0].keyed);
    auto login = Message::ReqUserLogin::Parser.ParseFrom(frames[0].body.data(), frames[0].body.size());
    EXPECT_EQ(login->UserId(), 9);
    EXPECT_EQ(login->Token(), "gate-secret");
    EXPECT_EQ(PLAYER::loginToken, "gate-secret");
    EXPECT_EQ(PLAYER::loginUserId, 9);
    EXPECT_EQ(success.count(), 1);
    EXPECT_FALSE(log.Contains("gate-secret"));
}

// The order matters: 1001 asks for the key, the key reply installs the cipher, 1017 asks about the
// queue under that cipher, and UserLogin sends 11007 at the end.
TEST_F(LoginReplies, AQueuedLoginAsksForTheKeyThenTheQueueAndLogsInWhenLetIn) {
    ServerManager::Instance()->curServerItem = std::make_shared<ServerItem>(1, "127.0.0.1", 4);
    Listener gate;
    EventCounter success("ON_ACCOUNT_LOGIN_SUCCESS");
    Asked(11002);
    Reply(11002, AccountReply(gate.port(), true));
    ASSERT_TRUE(StepUntil([&] { return gate.Accept(); }, [] { Step(); }));
    auto frames = ReceiveFrames(gate, 1);
    ASSERT_EQ(Ids(frames), std::vector<std::uint32_t>{1001});
    // The key request has to be plain, since no key is shared yet.
    EXPECT_FALSE(frames[0].keyed);

    KeyReply("0123456789abcdef", keys.PrivateKey);
    ASSERT_TRUE(NET::Protocol()->blowFishInst);
    frames = ReceiveFrames(gate, 1);
    ASSERT_EQ(Ids(frames), std::vector<std::uint32_t>{1017});
    EXPECT_TRUE(frames[0].keyed);
    EXPECT_EQ(
        Message::ReqClientQueueInfo::Parser.ParseFrom(frames[0].body.data(), frames[0].body.size())->UserId(),
        9);
    // Waiting in the queue is not a login; the success event belongs to the 11007 sent below.
    EXPECT_EQ(success.count(), 0);

    // Called directly, in place of the queue letting the player in.
    ServerManager::Instance()->UserLogin();
    frames = ReceiveFrames(gate, 1);
    ASSERT_EQ(Ids(frames), std::vector<std::uint32_t>{11007});
    EXPECT_TRUE(frames[0].keyed) << "the user login is enciphered";
    EXPECT_EQ(success.count(), 1);
}

TEST_F(LoginReplies, AKeyForAChosenRoleSendsTheReconnectASecondLater) {
    // 2^53 + 1 has no exact double, so a detour through floating point would come back as
    // 9007199254740992.
    PLAYER::uid = 9007199254740993;
    KeyReply("a1a1", keys.PrivateKey);
    // A step is 20 ms: 45 steps are 0.9 s, still under the one-second delay, and the 10 that
    // follow reach 1.1 s.
    EXPECT_TRUE(SentWithin(45).empty());
    auto frames = SentWithin(10);
    ASSERT_EQ(Ids(frames), std::vector<std::uint32_t>{11015});
    EXPECT_TRUE(frames[0].keyed);
    auto request = Message::ReqReconnectLogin::Parser.ParseFrom(frames[0].body.data(), frames[0].body.size());
    EXPECT_EQ(request->Uid(), 9007199254740993);
    // With no older key to name, the request falls back to the current one.
    EXPECT_EQ(request->OldBlowFish(), PLAYER::BlowFish) << "the first key of the process";
}

TEST_F(LoginReplies, ReconnectRepliesRetryWhileTheOldLinkStandsAndOtherwiseEnd) {
    PLAYER::uid = 5;
    // One mark is enough for the whole loop, because each retry awaits the next reply itself.
    Asked(11016);
    // Each retry's request, sent a second after its reply, is what the next reply answers.
    for (int i = 0; i < 3; ++i) {
        // Code 10016 leads to another try, while 10010 further down gives up and ends the
        // connection.
        Reply(11016, Message::ResReconnectLogin(), 10016);
        EXPECT_TRUE(SentWithin(45).empty()) << i;
        EXPECT_EQ(Ids(SentWithin(10)), std::vector<std::uint32_t>{11015}) << i;
    }
    // Created after the retries, so the counts start from here.
    EventCounter success("RECONNECT_SUCCESS"), tips("DISCONNECT_TIPS");
    support::LogCapture log;
    Reply(11016, Message::ResReconnectLogin());
    EXPECT_TRUE(log.Contains("Reconnnect Success"));
    EXPECT_EQ(success.count(), 1);
    EXPECT_TRUE(CharacterManager::Inst()->isReconnectRefresh);
    // This request follows within 10 steps, without the one-second delay of a reconnect.
    EXPECT_EQ(Ids(SentWithin(10)), std::vector<std::uint32_t>{1003});

    // The success used up the earlier await, so another reply needs a new mark.
    Asked(11016);
    Reply(11016, Message::ResReconnectLogin(), 10010);
    EXPECT_EQ(tips.count(), 1);
    EXPECT_EQ(NET::Protocol()->CurConnectType(), NetProtocol::ConnectType::NOT_CONNECT);
    EXPECT_EQ(Eval("#tips"), "0");
}

TEST_F(LoginReplies, RepliesThatAnswerNoRequestOfTheClientAreLoggedAndDropped) {
    PLAYER::uid = 5;
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(26);
    std::vector<std::uint8_t> junk(40);
    for (auto &byte : junk) byte = std::uint8_t(random());
    EventCounter success("RECONNECT_SUCCESS"), tips("DISCONNECT_TIPS"), waiting("ON_WAIT_ENTER_GAME");
    support::LogCapture log;
    const struct {
        std::uint32_t id;
        std::uint16_t code;
    } unasked[] = {{11016, 0}, {11016, 10010}, {11016, 10016}, {1002, 0}, {11002, 0}, {11002, 125}};
    // Written to the link with no request outstanding. The codes cover success, retry and failure,
    // because the drop must not depend on the code.
    for (auto [id, code] : unasked) peer.Write(net_test::ServerFrame(id, junk, code));
    // 60 steps are 1.2 s, long enough for a retry set off by code 10016 to have gone out.
    Steps(60);
    EXPECT_EQ(log.Count("answers no request: dropped"), int(std::size(unasked)));
    EXPECT_FALSE(log.Contains("Reconnnect Success"));
    // Counts cannot be negative, so a zero sum means that none of the three events fired.
    EXPECT_EQ(success.count() + tips.count() + waiting.count(), 0);
    EXPECT_EQ(Eval("#accountErrors"), "0");
    EXPECT_FALSE(NET::Protocol()->blowFishInst);
    EXPECT_EQ(NET::Protocol()->CurConnectType(), NetProtocol::ConnectType::CONNECTED_GATE);
    EXPECT_TRUE(SentWithin(10).empty()) << "no retry of a reconnect that was never made";

    // The reply to a reconnect the client did make still ends it.
    NET::GAME_REQ::ReqReconnectLogin();
    // The request leaves a second after its call, so the test waits for the frame before it writes
    // the reply.
    ASSERT_EQ(Ids(ReceiveFrames(peer, 1)), std::vector<std::uint32_t>{11015});
    peer.Write(net_test::ServerFrame(11016, {}));
    ASSERT_TRUE(StepUntil([&] { return success.count() == 1; }, [] { Step(); }));
    EXPECT_TRUE(log.Contains("Reconnnect Success"));
    peer.Write(net_test::ServerFrame(11016, {}));
    Steps(10);
    EXPECT_EQ(success.count(), 1) << "a second reply answers nothing";
}

TEST_F(LoginReplies, AUserLoginReplyReachesTheScriptsOnlyAsTheAnswerToAUserLogin) {
    // The handler records code:length, so a reply with code 0 and two bytes becomes 0:2.
    Lua().DoString(R"(
        userLogins = {}
        LuaFramework.LuaNetUtil.AddResponser(11008, function(_, code, bytes)
            table.insert(userLogins, code .. ':' .. #bytes)
        end)
    )",
                   "=test");
    support::LogCapture log;
    peer.Write(net_test::ServerFrame(11008, {1, 2}));
    peer.Write(net_test::ServerFrame(11008, {}, 10013));
    // Counts over the whole capture: 2 after the unasked pair, 3 once the surplus reply at the end
    // is dropped.
    auto dropped = [&log] { return log.Count("reply 11008 answers no request: dropped"); };
    ASSERT_TRUE(StepUntil([&] { return dropped() == 2; }, [] { Step(); }));
    EXPECT_EQ(Eval("#userLogins"), "0");

    // Sent by the scripts under its raw id, or natively: each awaits one reply.
    Lua().DoString("LuaFramework.LuaNetUtil.Send(11007, 'raw')", "=test");
    // The body is the bare text raw and not a built message; sending id 11007 is what starts the
    // await.
    ASSERT_EQ(Ids(ReceiveFrames(peer, 1)), std::vector<std::uint32_t>{11007});
    peer.Write(net_test::ServerFrame(11008, {1, 2}));
    ASSERT_TRUE(StepUntil([] { return Eval("#userLogins") == "1"; }, [] { Step(); }));
    NET::GAME_REQ::ReqUserLogin("gate-secret", 9);
    ASSERT_EQ(Ids(ReceiveFrames(peer, 1)), std::vector<std::uint32_t>{11007});
    // An error reply uses up the await just as a success does, so the three-byte reply behind it
    // is dropped.
    peer.Write(net_test::ServerFrame(11008, {}, 10013));
    peer.Write(net_test::ServerFrame(11008, {3}));
    // Replies keep their order on the link, so once the last one is dropped, the one before it has
    // been handled.
    ASSERT_TRUE(StepUntil([&] { return dropped() == 3; }, [] { Step(); }));
    EXPECT_EQ(Eval("table.concat(userLogins, ' ')"), "0:2 10013:0") << "the second reply answers nothing";
}
