/*
 * Checks what the client sends: events and direct calls go in, and the frames that reach a
 * Listener are parsed back and compared. Login and verify requests start from events dispatched by
 * name, while reconnects and movement call GAME_REQ directly. For movement, an update stores a
 * point and Process sends it once the interval allows; PLAYER::currentActor supplies the
 * character's state and is told the outcome, which FakeActor records. Time is stepped by hand, so
 * delays are counted in steps of 20 ms.
 */
#include <gtest/gtest.h>

#include "core/events/event_manager.h"
#include "online/net_game_req.h"
#include "online_fixture.h"
#include "platform/sdk/sdk_util.h"
#include "protocol/login_request.h"
#include "protocol/scene_request.h"
#include "protocol/system_msg.h"
#include "support/test_env.h"

using namespace online_test;
using CustomEventSystem::EventManager;
using REQ = NET::GAME_REQ;

namespace {

/// The local character as the movement reports see it; records what it is asked.
struct FakeActor : LocalActor {
    // While this is false, points are not sent even when their interval has passed.
    bool sendMovePoint = true;
    bool unreported = false;
    // A stop is reported at this position, whatever point an update stored last.
    CommonUtility::Vec2 last{0, 0};
    // Kept in order of arrival; tests compare whole lists, so two swapped calls fail as well.
    std::vector<std::string> calls;

    bool isSendMovePoint() const override { return sendMovePoint; }
    bool IsAlive() const override { return true; }
    std::int32_t baseId() const override { return 7; }
    bool IsInUnreportedMap() const override { return unreported; }
    CommonUtility::Vec2 lastPosition() const override { return last; }
    void ResetLastPos() override { calls.push_back("ResetLastPos"); }
    void StopAtCurrentPosition() override { calls.push_back("StopAtCurrentPosition"); }
    void ResetMovement(float x, float y) override { calls.push_back(Point("ResetMovement", x, y)); }
    void InitPath(const CommonUtility::Vec2 &from, const CommonUtility::Vec2 &to) override {
        // Both ends go into one entry: a path from 3,4 to 3,4 reads InitPath(3,4)(3,4).
        calls.push_back(Point("InitPath", from.x, from.y) + Point("", to.x, to.y));
    }
    void OnActorMoveByClientPathData() override { calls.push_back("OnActorMoveByClientPathData"); }
    void SetupMovementClient(float x, float y) override {
        calls.push_back(Point("SetupMovementClient", x, y));
    }
    void StopClientFindPathState() override { calls.push_back("StopClientFindPathState"); }
    void SaveSyncPath(float x, float y) override { calls.push_back(Point("SaveSyncPath", x, y)); }

    static std::string Point(const std::string &name, float x, float y) {
        // The conversion to int cuts off the fraction, so 7.9 would read as 7; whole coordinates
        // keep the entries distinct.
        return name + "(" + std::to_string(int(x)) + "," + std::to_string(int(y)) + ")";
    }
};

class NetRequests : public OnlineTest {
protected:
    Listener peer;

    void SetUp() override {
        OnlineTest::SetUp();
        NET::Init();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can count on a
        // connected gate.
        ASSERT_TRUE(ConnectGate(peer));
    }
    /// The frames sent within the next second of game time.
    std::vector<SentFrame> SentWithin(int frames = 50) { return OnlineTest::SentWithin(peer, frames); }
    // The frame id is not looked at, and the bytes of another message might parse by chance, so
    // tests assert the ids before they call this.
    template <class T>
    static std::unique_ptr<T> Body(const SentFrame &frame) {
        return T::Parser.ParseFrom(frame.body.data(), frame.body.size());
    }
    // A function and not a constant, because the id is stored by NET::Init and would read as 0
    // before it.
    static std::uint32_t MoveId() { return Message::IdGenerator::Id<Message::ReqRoleMove>::Value; }
};

}  // namespace

TEST_F(NetRequests, TheRoleGuidIsTakenWhole) {
    // The guid arrives as text and must be read as an integer; through a double its last digit
    // would change from 3 to 2.
    EventManager::Dispatch("REQ_CONNECT_TO_ZONE", eng::Value("9007199254740993"));
    auto frames = SentWithin();
    ASSERT_EQ(Ids(frames), std::vector<std::uint32_t>{11011});
    EXPECT_EQ(Body<Message::ReqRoleEnterWorld>(frames[0])->RoleGuid(), 9007199254740993);
    EXPECT_EQ(PLAYER::uid, 9007199254740993);
}

TEST_F(NetRequests, ARoleGuidThatIsZeroOrNoNumberSendsNothing) {
    PLAYER::uid = 5;
    // Zero is dropped quietly, as text or as a number. Whatever is not a whole 64-bit number is
    // dropped with a log line: twenty nines exceed the largest signed value, 9223372036854775807,
    // and 1.5 has a fraction.
    const struct {
        eng::Value param;
        bool logged;
    } cases[] = {{eng::Value("0"), false},
                 {eng::Value(0), false},
                 {eng::Value("12ab"), true},
                 {eng::Value(""), true},
                 {eng::Value("99999999999999999999"), true},
                 {eng::Value(1.5), true}};
    for (const auto &c : cases) {
        // A new capture for each case keeps the line of one from counting for the next.
        support::LogCapture log;
        EventManager::Dispatch("REQ_CONNECT_TO_ZONE", c.param);
        EXPECT_EQ(log.Contains("ReqConnectToZone"), c.logged) << c.param.ToString();
    }
    EXPECT_TRUE(SentWithin().empty());
    // A refused guid leaves the role chosen before in place.
    EXPECT_EQ(PLAYER::uid, 5);
}

TEST_F(NetRequests, VerifyTextsBecomeTheirRequestsAndMalformedOnesSendNothing) {
    support::LogCapture log;
    // The text is split at the bar: the left part becomes the token and 42 the uid. Without a bar
    // there is nothing to send.
    EventManager::Dispatch("REQ_QUICKSDK_VERIFY", eng::Value("quick-token|42"));
    EventManager::Dispatch("REQ_QUICKSDK_VERIFY", eng::Value("no bar"));
    // verify_id comes in as a number and goes out as the text 5.
    EventManager::Dispatch("REQ_UMENG_PHONE_VERIFY",
                           eng::Value(R"({"app_key": "k", "verify_id": 5, "token": "umeng-token"})"));
    // This and the next three are refused: verify_id is absent, the text is no JSON, the top level
    // is an array, and verify_id is an object.
    EventManager::Dispatch("REQ_UMENG_PHONE_VERIFY", eng::Value(R"({"app_key": "k", "token": "t"})"));
    EventManager::Dispatch("REQ_UMENG_PHONE_VERIFY", eng::Value("{not json"));
    EventManager::Dispatch("REQ_UMENG_PHONE_VERIFY", eng::Value(R"(["k", "v", "t"])"));
    EventManager::Dispatch("REQ_UMENG_PHONE_VERIFY",
                           eng::Value(R"({"app_key": "k", "verify_id": {}, "token": "t"})"));
    EventManager::Dispatch("REQ_TARSEL_VERIFY", eng::Value("tarsel-token"));
    // 2^53 + 3 has no exact double either, so the integer in the Value must be passed on as one.
    EventManager::Dispatch("REQ_CLIENT_QUEUE_INFO", eng::Value(std::int64_t(9007199254740995)));
    auto frames = SentWithin();
    // The frames follow the order of the dispatches; the five refused texts leave nothing between
    // them.
    ASSERT_EQ(Ids(frames), (std::vector<std::uint32_t>{11057, 11053, 11055, 1017}));
    auto quick = Body<Message::ReqQuickSdkLogin>(frames[0]);
    EXPECT_EQ(std::make_pair(quick->RetailToken(), quick->Uid()),
              std::make_pair(std::string("quick-token"), std::string("42")));
    auto umeng = Body<Message::ReqUmengPhoneOneKey>(frames[1]);
    EXPECT_EQ(umeng->Appkey() + umeng->VerifyId() + umeng->RetailToken(), "k5umeng-token");
    EXPECT_EQ(Body<Message::ReqTarselLogin>(frames[2])->RetailToken(), "tarsel-token");
    EXPECT_EQ(Body<Message::ReqClientQueueInfo>(frames[3])->UserId(), 9007199254740995);
    // Each refused text logs one line, and the well-formed ones log none under these names.
    EXPECT_EQ(log.Count("ReqQuickSDKLogin"), 1);
    EXPECT_EQ(log.Count("ReqUmengPhoneVerify"), 4);
    for (const char *token : {"quick-token", "umeng-token", "tarsel-token"})
        EXPECT_FALSE(log.Contains(token)) << "the tokens stay out of the log";
}

TEST_F(NetRequests, TheAccountLoginNeedsAnAccountAndCarriesTheChosenServer) {
    ServerManager::Instance()->curServerItem = std::make_shared<ServerItem>(3, "127.0.0.1", 1);
    PLAYER::accountName.clear();
    support::LogCapture log;
    EventManager::Dispatch("REQ_LOGIN");
    EXPECT_TRUE(log.Contains("account name is nil"));
    EXPECT_TRUE(SentWithin().empty());

    PLAYER::accountName = "ada";
    // An empty token is logged but does not stop the login, unlike an empty account name.
    SDKUtil::Inst().mToken.clear();
    EventManager::Dispatch("REQ_LOGIN");
    EXPECT_TRUE(log.Contains("Token 为空"));
    auto frames = SentWithin();
    ASSERT_EQ(Ids(frames), std::vector<std::uint32_t>{11001});
    auto login = Body<Message::ReqAccountLogin>(frames[0]);
    EXPECT_EQ(login->Account(), "ada");
    EXPECT_EQ(login->ZoneId(), 3);
    EXPECT_EQ(login->MobileType(), "android");
    EXPECT_EQ(login->ClientVersion(), CFG::version);
    EXPECT_EQ(login->RetailToken(), "");

    SDKUtil::Inst().mToken = "sdk-secret";
    // The first login is still unanswered, and a second one goes out all the same.
    EventManager::Dispatch("REQ_LOGIN");
    frames = SentWithin();
    ASSERT_EQ(Ids(frames), std::vector<std::uint32_t>{11001});
    EXPECT_EQ(Body<Message::ReqAccountLogin>(frames[0])->RetailToken(), "sdk-secret");
    EXPECT_FALSE(log.Contains("sdk-secret"));
}

TEST_F(NetRequests, EachReconnectRequestGoesOutOneSecondAfterItsCall) {
    PLAYER::uid = 77;
    PLAYER::offlineToken = 12345;
    PLAYER::accountName = "ada";
    REQ::ReqReconnectLogin();
    Steps(25);  // half a second
    REQ::ReqReconnectLogin();
    // From the first call, 25 + 24 steps make 0.98 s and 2 more make 1.02 s. From the second call,
    // made at step 25, the 23 steps below end at 0.98 s and the last 5 at 1.08 s. Each call keeps
    // its own delay: the second neither restarts nor replaces the first.
    auto first = SentWithin(24);
    EXPECT_TRUE(first.empty()) << "under a second after the first call";
    auto second = SentWithin(2);
    ASSERT_EQ(Ids(second), std::vector<std::uint32_t>{11015});
    EXPECT_TRUE(SentWithin(23).empty());
    auto third = SentWithin(5);
    ASSERT_EQ(Ids(third), std::vector<std::uint32_t>{11015});
    auto request = Body<Message::ReqReconnectLogin>(third[0]);
    EXPECT_EQ(request->Uid(), 77);
    EXPECT_EQ(request->Token(), 12345);
    EXPECT_EQ(request->AccountName(), "ada");
    EXPECT_EQ(request->OldBlowFish(), "") << "no earlier key";
}

TEST_F(NetRequests, MovementIsReportedOnlyWhenItHappensAndAtMostEveryFifthOfASecond) {
    auto actor = std::make_shared<FakeActor>();
    PLAYER::currentActor = actor;
    // Standing still: nothing, however long.
    for (int i = 0; i < 100; ++i) REQ::Process(0.05f);
    EXPECT_TRUE(SentWithin(5).empty());
    // The first step after the wait goes out at the next tick.
    REQ::UpdateMovePoint(1, 2);
    // The interval ran out long ago, so a tick of 0.01 s is enough.
    REQ::Process(0.01f);
    // Within 0.2 s of it a further step waits; a turn at a corner does not.
    REQ::UpdateMovePoint(3, 4);
    REQ::Process(0.05f);
    // The corner takes the place of the waiting 3,4, which is therefore never sent, and goes out
    // 0.06 s after the last report, well inside the interval.
    REQ::UpdateMoveLastPoint(5, 6);
    REQ::Process(0.01f);
    // A stop on a client path goes out at once, at the character's last position.
    actor->last = {7, 8};
    REQ::ReqStopMove();
    REQ::UpdateMovePoint(9, 9);
    REQ::Process(0.1f);  // the stop restarted the interval
    auto frames = SentWithin(25);
    std::vector<std::pair<float, float>> sent;
    for (const auto &frame : frames) {
        ASSERT_EQ(frame.id, MoveId());
        auto move = Body<Message::ReqRoleMove>(frame);
        sent.emplace_back(move->X(), move->Y());
    }
    // Three of the five points arrive: 3,4 was replaced by the corner, and 9,9 was still waiting
    // after 0.1 s.
    EXPECT_EQ(sent, (std::vector<std::pair<float, float>>{{1, 2}, {5, 6}, {7, 8}}));
    EXPECT_EQ(PLAYER::sendMovePos.x, 7) << "the last position written";
    std::vector<std::string> kept;
    // rfind at position 0 tests for a prefix, so other calls on the character are passed over.
    for (const std::string &call : actor->calls)
        if (call.rfind("SaveSyncPath", 0) == 0) kept.push_back(call);
    EXPECT_EQ(kept, (std::vector<std::string>{"SaveSyncPath(1,2)", "SaveSyncPath(5,6)", "SaveSyncPath(7,8)"}))
        << "the character knows each written point as its own echo";

    actor->sendMovePoint = false;
    REQ::UpdateMovePoint(20, 20);
    // A full second is well past the interval, so it is the character's refusal that holds 20,20
    // back, and in the next round the map change.
    REQ::Process(1);
    PLAYER::mapTransforming = true;
    actor->sendMovePoint = true;
    REQ::Process(1);
    REQ::ReqStopMove();
    // Reset before the last check: the flag is shared and would otherwise stay set beyond this
    // test.
    PLAYER::mapTransforming = false;
    EXPECT_TRUE(SentWithin(15).empty());
}

TEST_F(NetRequests, AFullSendQueuePullsTheCharacterBackToWhereTheServerSawIt) {
    auto actor = std::make_shared<FakeActor>();
    PLAYER::currentActor = actor;
    // With room for no frame at all, each write is refused, so the queue counts as full at once.
    NET::Protocol()->SendCacheMax = 0;
    // The last position the server was sent, and so the place to which the character returns.
    PLAYER::sendMovePos = {3, 4};
    REQ::UpdateMovePoint(10, 10);
    REQ::Process(1);
    // The order counts: the character stops and drops its last position before it is placed at 3,4
    // with a path that begins and ends there. SaveSyncPath is absent, since nothing was written.
    EXPECT_EQ(actor->calls, (std::vector<std::string>{"StopAtCurrentPosition", "ResetLastPos",
                                                      "ResetMovement(3,4)", "InitPath(3,4)(3,4)"}));
    actor->calls.clear();
    PLAYER::IsFindPathInClient = true;
    REQ::UpdateMoveLastPoint(11, 11);
    REQ::Process(0.01f);
    // On a client path, the path state ends first and the move along the new path data comes last.
    // The target is still 3,4, because the refused 10,10 did not become the sent position.
    EXPECT_EQ(actor->calls, (std::vector<std::string>{"StopClientFindPathState", "StopAtCurrentPosition",
                                                      "ResetLastPos", "ResetMovement(3,4)",
                                                      "InitPath(3,4)(3,4)", "OnActorMoveByClientPathData"}));
    EXPECT_FALSE(PLAYER::IsFindPathInClient);
    EXPECT_TRUE(SentWithin(5).empty());
}

TEST_F(NetRequests, TheJoystickMovesTheLivingCharacterAndMarksThePoint) {
    // The stored point can outlive a test, so it is set to a known value first.
    REQ::UpdateMovePoint(0, 0);
    REQ::Move({1, 0, 2});
    EXPECT_EQ(REQ::mLastMovePoint.x, 0) << "no character: nothing";
    auto actor = std::make_shared<FakeActor>();
    PLAYER::currentActor = actor;
    REQ::Move({1, 0, 2});
    // Of {1, 0, 2} the x and z values reach the character; y is left out.
    EXPECT_EQ(actor->calls, std::vector<std::string>{"SetupMovementClient(1,2)"});
    EXPECT_EQ(REQ::mLastMovePoint.z, 2);
}

TEST_F(NetRequests, AnAccountLoginWithoutALinkTellsThePlayerTheLoginServerIsOutOfReach) {
    // Without a name the login would stop at the account check and never get as far as the link.
    PLAYER::accountName = "ada";
    std::vector<std::string> tips;
    CustomEventSystem::EventManager::EventListenerDelegate listener{
        [&tips](const eng::Value &tip) { tips.push_back(tip.AsText()); }};
    EventManager::AddListener("FLOATING_TIPS", listener);
    peer.ClosePeer();
    // The client has to notice the close first; until then it still counts as connected and the
    // tip would not be due.
    ASSERT_TRUE(StepUntil([] { return !NET::Protocol()->IsConnected(); }, [] { Step(); }));
    EventManager::Dispatch("REQ_LOGIN");
    EXPECT_EQ(tips, std::vector<std::string>{"login_server_unreachable"});
    // The listener writes to a local variable by reference, so it has to be removed before that
    // variable goes out of scope.
    EventManager::RemoveListener("FLOATING_TIPS", listener);
}
