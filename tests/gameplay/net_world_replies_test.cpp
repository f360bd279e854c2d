// The world-entry replies: the enter-world reply sets up the local player, the enter-scene
// reply starts the loading, and the region broadcast registers, moves and removes the
// region's characters, skipping entries it cannot use.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/events/event_manager.h"
#include "gameplay/records_fixture.h"
#include "online/net_game_req.h"
#include "online/shell_port.h"
#include "online_fixture.h"
#include "own_character.h"
#include "protocol/login_response.h"
#include "protocol/scene_request.h"
#include "protocol/scene_response.h"
#include "protocol/title_response.h"
#include "script/lua_byte_buffer.h"
#include "support/local_actor_stand_in.h"
#include "support/test_env.h"

using namespace online_test;
using CustomEventSystem::EventManager;

namespace {

/// What the handlers asked of the shell.
struct ShellRecorder : OnlinePorts::ShellPort {
    // Scene ids in the order the loadings were asked for. The override starts nothing, so a case
    // that needs the result of a loading calls that step itself, as the scene case does with
    // SetZonePlayerStartPos.
    std::vector<std::int32_t> loadings;
    int afterLogin = 0, pings = 0, backToLogin = 0;
    // Raised by SetLoadingAfterLoginState and not lowered by this recorder. A case that needs the
    // state after the first loading sets it back to false by hand.
    bool loadingAfterLogin = false;
    void StartLoading(const Message::ResEnterScene &reply) override { loadings.push_back(reply.SceneId()); }
    void SetLoadingAfterLoginState() override {
        ++afterLogin;
        loadingAfterLogin = true;
    }
    bool IsLoadingAfterLogin() override { return loadingAfterLogin; }
    void StartPingServer() override { ++pings; }
    void LoginErrorBackToLogin() override { ++backToLogin; }
    void AddPreloadActorEffect(eng::Handle<Actor>) override {}
};

/// The values an event was raised with; byte buffers as their bytes at that moment.
class Heard {
public:
    // Registering in the body is late enough: name_, values_ and callback_ are initialised in the
    // order they are declared, so the callback already holds its vector when the first event can
    // arrive.
    explicit Heard(std::string name) : name_(std::move(name)) { EventManager::AddListener(name_, callback_); }
    // Takes out the same delegate that was registered, so an event raised by a later case does not
    // reach a listener of this one.
    ~Heard() { EventManager::RemoveListener(name_, callback_); }
    const std::vector<eng::Value> &values() const { return *values_; }

private:
    std::string name_;
    // Shared with the callback, which holds its own reference. The vector therefore lives as long
    // as any copy of the delegate does, not just as long as this object.
    std::shared_ptr<std::vector<eng::Value>> values_ = std::make_shared<std::vector<eng::Value>>();
    // A byte buffer is pooled and goes back after the event, so its bytes are read out here, while
    // the event is being raised. Keeping the value itself would leave the later comparison reading
    // a buffer that may have been reused.
    EventManager::EventListenerDelegate callback_{[values = values_](const eng::Value &value) {
        if (auto *buffer = value.Unbox<LuaFramework::LuaByteBuffer>())
            values->push_back(eng::Value(buffer->bytes()));
        else
            values->push_back(value);
    }};
};

// This is 2^53 + 1, the smallest positive integer a double cannot hold. A guid that passed through
// a floating-point number on its way would come out as 9007199254740992 and fail the comparisons.
constexpr std::int64_t kGuid = 9007199254740993;

// Runs each reply through the real handler table against the real character registry; the shell is
// a recorder. Cases feed replies with Reply, or with Answer where the reply must belong to a
// request, and then read PLAYER, the registry, the shell's counters and the events heard.
class WorldReplies : public OnlineTest {
protected:
    std::shared_ptr<ShellRecorder> shell = std::make_shared<ShellRecorder>();
    eng::Handle<CharacterManager> registry;

    // The base set-up comes first because it starts the script host that Lua() needs here. A
    // failed ASSERT leaves this function early, and gtest then skips the case's body but still
    // runs TearDown.
    void SetUp() override {
        OnlineTest::SetUp();
        // Start with an empty list of shown codes, whatever the host's start has recorded, because
        // the cases count its entries and read them by index.
        Lua().DoString("tips = {}", "=tips");
        OnlinePorts::InstalledShell() = shell;
        auto &tables = DataProperty::DataListManager::Inst();
        auto folder = support::SourceDir() / "sample/content/tables";
        for (const char *table : recordstest::kTables)
            ASSERT_TRUE(tables.ParseCSV((folder / (std::string(table) + ".csv")).string(), "")) << table;
        CFG::assetBundleMode = false;
        support::CopyCharacterShell(package);
        registry = CharacterManager::Inst();
        ASSERT_TRUE(registry);
        NET::Init();
    }
    // PLAYER and the installed shell are global and outlive the case, so what a case put there is
    // taken back before the base class ends the network and the host.
    void TearDown() override {
        OnlinePorts::InstalledShell().reset();
        PLAYER::CurrentActorInfo(nullptr);
        PLAYER::inputTargetActor = {};
        // The callbacks set by the cases capture a local counter by reference. One that was not
        // run must not outlive its case, or a later own move would write to a dead variable.
        PLAYER::transferPosCallback = nullptr;
        OnlineTest::TearDown();
    }

    static std::unique_ptr<Message::Model::PositionInfo> Pos(float x, float y) {
        auto pos = std::make_unique<Message::Model::PositionInfo>();
        pos->X(x);
        pos->Y(y);
        return pos;
    }
    // Adds one entering unit whose guid is derived from its id, so id 21 gets 1021 and no unit
    // shares the guid of the local player. Type 1 units join the registry's queuePC and type 3
    // units do not, which the broadcast case relies on.
    static void AddUnit(Message::MsgRegionBroadCast &msg, std::int32_t id, std::int32_t type, float x = 3,
                        float y = 4) {
        auto unit = std::make_unique<Message::Model::UnitInfo>(recordstest::Unit(id, type, 4001));
        unit->RoleGuid(1000 + id);
        unit->Postion(Pos(x, y));
        auto region = std::make_unique<Message::Model::UnitRegionInfo>();
        region->UnitInfo(std::move(unit));
        msg.EnterUnits().Add(std::move(region));
    }
    // Moves are keyed by unit id, unlike the entering units, which form a list and can name an id
    // twice. The current position is a fixed (1, 1); the cases judge a move by its destination and
    // speed.
    static void AddMove(Message::MsgRegionBroadCast &msg, std::int32_t id, float toX, float toY,
                        float speed) {
        auto move = std::make_unique<Message::Model::MoveInfo>();
        move->Speed(speed);
        move->CurPos(Pos(1, 1));
        move->DestPos(Pos(toX, toY));
        msg.MoveUnits().Set(id, std::move(move));
    }
    /// The local player as the enter-world reply leaves it, bound in the zone.
    void EnterAsOwn(std::int32_t id) {
        // The record and PLAYER carry the same uid, and the record becomes the current one before
        // the registry binds it. After the binding the id stands first in queuePC and GetActorById
        // finds it.
        auto own = std::make_shared<PlayerInfo>();
        own->uid = PLAYER::uid = kGuid;
        own->id = id;
        PLAYER::CurrentActorInfo(own);
        registry->BindPlayer(own);
    }
};

// A complete reply that cases use whole or strip of parts. It has no unit id, as that comes with
// the scene reply.
Message::ResRoleEnterWorld EnterWorldReply() {
    Message::ResRoleEnterWorld reply;
    auto role = std::make_unique<Message::Model::RoleInfo>();
    auto base = std::make_unique<Message::Model::RoleBaseInfo>();
    base->RoleGuid(kGuid);
    base->RoleName("Ada");
    base->LvNum(3);
    role->BaseInfo(std::move(base));
    reply.CurrentRole(std::move(role));
    reply.Token(777);
    return reply;
}

TEST_F(WorldReplies, EnteringTheWorldSetsUpTheLocalPlayerAndHandsTheBytesToTheScripts) {
    Heard entered("ON_ENTER_WORLD"), camera("ON_CHANGE_CAMERATYPE");
    auto reply = EnterWorldReply();
    ASSERT_TRUE(Answer(11012, reply));
    EXPECT_EQ(PLAYER::uid, kGuid) << "the 64-bit guid";
    EXPECT_EQ(PLAYER::offlineToken, 777);
    auto own = PLAYER::CurrentActorInfo();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->name, "Ada");
    ASSERT_EQ(entered.values().size(), 1u);
    // Comparing with the whole serialised reply shows that the scripts get the body unchanged, not
    // a part of it or a rebuilt one.
    EXPECT_EQ(entered.values()[0].AsText(), protocol::ToBytes(reply));
    ASSERT_EQ(camera.values().size(), 1u);
    EXPECT_TRUE(camera.values()[0].AsBool());
    EXPECT_EQ((std::vector<int>{shell->afterLogin, shell->pings, shell->backToLogin}),
              (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(LuaFramework::LuaByteBufferPool::Count(), 1u) << "the buffer went back to the pool";
}

// Two refusals with the same body but different codes. Code 141 raises the event and shows no tip;
// code 106 shows its tip, goes back to the login and raises no event. Neither sets up a player.
TEST_F(WorldReplies, ABannedRoleGoesToTheScriptsAndOtherErrorsBackToTheLogin) {
    Heard entered("ON_ENTER_WORLD");
    auto reply = EnterWorldReply();
    Answer(11012, reply, 141);
    ASSERT_EQ(entered.values().size(), 1u) << "the ban is the scripts' to read";
    EXPECT_EQ(entered.values()[0].AsText(), protocol::ToBytes(reply));
    EXPECT_EQ(Eval("#tips"), "0");
    EXPECT_EQ(shell->backToLogin, 0);
    EXPECT_EQ(PLAYER::uid, 0);

    Answer(11012, reply, 106);
    EXPECT_EQ(Eval("tips[1]"), "106");
    EXPECT_EQ(shell->backToLogin, 1);
    // Still the one event from the ban above; the second refusal added none.
    EXPECT_EQ(entered.values().size(), 1u);
    EXPECT_EQ(PLAYER::uid, 0);
}

TEST_F(WorldReplies, AReplyWithoutItsRoleEntersNobodyAndGoesBackToTheLogin) {
    Heard entered("ON_ENTER_WORLD"), camera("ON_CHANGE_CAMERATYPE");
    Message::ResRoleEnterWorld noRole;
    // The token is set although the role is missing, so the check for 0 below would catch a
    // handler that stores the token before it looks at the role.
    noRole.Token(777);
    auto noBase = EnterWorldReply();
    noBase.CurrentRole()->BaseInfo(nullptr);
    PLAYER::offlineToken = 0;
    // The entries refer to the two local replies instead of copying them, so both must outlive the
    // loop.
    const struct {
        const char *what;
        const Message::ResRoleEnterWorld &reply;
    } cases[] = {{"no CurrentRole", noRole}, {"a CurrentRole without BaseInfo", noBase}};
    // The expected number of returns to the login so far: 1 after the first case and 2 after the
    // second. The good entry at the end must leave it at 2.
    int back = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that the line logged by the first cannot satisfy the
        // check of the second.
        support::LogCapture log;
        Answer(11012, c.reply);
        EXPECT_TRUE(log.Contains("no role"));
        EXPECT_EQ(shell->backToLogin, ++back);
        EXPECT_FALSE(PLAYER::CurrentActorInfo()) << "no blank local player";
        EXPECT_EQ(PLAYER::offlineToken, 0) << "no token of an entry that failed";
        EXPECT_TRUE(entered.values().empty()) << "the scripts are not told the world was entered";
        EXPECT_TRUE(camera.values().empty());
        EXPECT_EQ((std::vector<int>{shell->afterLogin, shell->pings}), (std::vector<int>{0, 0}));
        EXPECT_EQ(LuaFramework::LuaByteBufferPool::Count(), 1u) << "the buffer went back to the pool";
    }

    // The next entry with its role goes on as usual.
    ASSERT_TRUE(Answer(11012, EnterWorldReply()));
    ASSERT_TRUE(PLAYER::CurrentActorInfo());
    EXPECT_EQ(PLAYER::CurrentActorInfo()->name, "Ada");
    EXPECT_EQ(shell->backToLogin, back);
}

// Sends real frames over the loopback link, because Answer would register the awaited reply itself
// and hide what is tested. A request allows one reply; a reply beyond that is dropped and logged.
TEST_F(WorldReplies, AnEnterWorldReplyIsTakenOnlyAsTheAnswerToAnEnterWorldRequest) {
    Listener peer;
    ASSERT_TRUE(ConnectGate(peer));
    Heard entered("ON_ENTER_WORLD");
    support::LogCapture log;
    // Counts over the whole case and is not reset: 2 after the two unasked frames, 3 after the
    // surplus one at the end.
    auto dropped = [&log] { return log.Count("reply 11012 answers no request: dropped"); };
    std::string body = protocol::ToBytes(EnterWorldReply());
    const std::vector<std::uint8_t> bytes(body.begin(), body.end());
    peer.Write(net_test::ServerFrame(11012, bytes));
    peer.Write(net_test::ServerFrame(11012, {}, 106));
    ASSERT_TRUE(StepUntil([&] { return dropped() == 2; }, [] { Step(); }));
    EXPECT_EQ(shell->backToLogin, 0) << "an unasked refusal leaves the login where it is";
    EXPECT_EQ(Eval("#tips"), "0");
    EXPECT_TRUE(entered.values().empty());
    EXPECT_FALSE(PLAYER::CurrentActorInfo());

    // The scripts' request through the native one, then one sent under its raw id.
    EventManager::Dispatch("REQ_CONNECT_TO_ZONE", eng::Value(std::string("9007199254740993")));
    // Wait until the peer has read the request before answering. A reply written earlier could
    // reach the client before anything is awaited and would be dropped.
    ASSERT_EQ(Ids(ReceiveFrames(peer, 1)), std::vector<std::uint32_t>{11011});
    peer.Write(net_test::ServerFrame(11012, {}, 106));
    ASSERT_TRUE(StepUntil([&] { return shell->backToLogin == 1; }, [] { Step(); }));
    // Sending under the bare number from a script must also make the reply expected, although it
    // does not pass through the native request.
    Lua().DoString("LuaFramework.LuaNetUtil.Send(11011, 'raw')", "=test");
    ASSERT_EQ(Ids(ReceiveFrames(peer, 1)), std::vector<std::uint32_t>{11011});
    peer.Write(net_test::ServerFrame(11012, bytes));
    peer.Write(net_test::ServerFrame(11012, {}, 106));
    // The first of the two frames uses up the request, so the second raises the count from 2 to 3.
    // Frames are handled in order, so this drop also shows that the good reply has been dealt
    // with.
    ASSERT_TRUE(StepUntil([&] { return dropped() == 3; }, [] { Step(); }));
    ASSERT_EQ(entered.values().size(), 1u);
    ASSERT_TRUE(PLAYER::CurrentActorInfo());
    EXPECT_EQ(PLAYER::CurrentActorInfo()->name, "Ada");
    EXPECT_EQ(shell->backToLogin, 1) << "the second reply answers nothing";
}

// The enter-world reply creates the local player's record, and the scene reply then fills in its
// id and speed. That is why the two must come in this order.
TEST_F(WorldReplies, TheSceneReplyPlacesTheLocalPlayerAndStartsTheLoading) {
    Answer(11012, EnterWorldReply());
    Message::ResEnterScene scene;
    scene.SceneId(1001);
    auto unit = std::make_unique<Message::Model::UnitInfo>(recordstest::Unit(1005, 1, 1));
    unit->Postion(Pos(2, 1));
    unit->MoveSpeed(2);
    scene.UnitInfo(std::move(unit));
    ASSERT_TRUE(Reply(11112, scene));
    // The recorder keeps the id and loads nothing, so the placing that belongs to the loading is
    // done by hand below.
    EXPECT_EQ(shell->loadings, std::vector<std::int32_t>{1001});
    auto own = PLAYER::CurrentActorInfo();
    EXPECT_EQ(own->id, 1005);
    EXPECT_EQ(own->speed, 2);
    // The zone's loading places the own record at the unit's position.
    PLAYER::SetZonePlayerStartPos();
    // Current and destination point are both the unit's, so the player stands still after entering
    // instead of walking off to an old destination.
    EXPECT_EQ(own->cPos, CommonUtility::Vec2(2, 1));
    EXPECT_EQ(own->dPos, CommonUtility::Vec2(2, 1));

    // A refused scene during the first loading after the login goes back to the login;
    // later only the tip shows.
    Reply(11112, scene, 3001);
    // The enter-world reply at the start of the case raised loadingAfterLogin, which is what sends
    // this refusal back to the login.
    EXPECT_EQ(shell->backToLogin, 1);
    shell->loadingAfterLogin = false;
    Reply(11112, scene, 3001);
    EXPECT_EQ(shell->backToLogin, 1);
    // Both refusals show their code; just the return to the login depends on the loading state.
    EXPECT_EQ(Eval("#tips"), "2");
    EXPECT_EQ(shell->loadings.size(), 1u);
}

TEST_F(WorldReplies, EmptyPartsOfASceneReplyOrBroadcastChangeNothing) {
    Answer(11012, EnterWorldReply());
    auto own = PLAYER::CurrentActorInfo();
    ASSERT_TRUE(own);
    // Copied by value, because own points at the live record and would show any change on both
    // sides of the comparison.
    const auto before = std::make_pair(own->id, own->name);
    Message::ResEnterScene scene;
    scene.SceneId(1002);
    ASSERT_TRUE(Reply(11112, scene)) << "a scene without the own unit";
    EXPECT_EQ(shell->loadings, std::vector<std::int32_t>{1002});
    EXPECT_EQ(std::make_pair(own->id, own->name), before);

    EnterAsOwn(1005);
    Message::MsgRegionBroadCast view;
    AddUnit(view, 21, 1);
    Reply(11122, view);
    // Let two frames run so that the registry has settled before its characters and queue are
    // noted. The same number of frames follows the empty broadcast, so a delayed change would show
    // as well.
    Steps(2);
    ASSERT_TRUE(registry->GetActorById(21));
    const std::size_t characters = registry->GetAllActors().size();
    const auto queued = registry->queuePC;
    ASSERT_TRUE(Reply(11122, Message::MsgRegionBroadCast())) << "an empty body";
    Steps(2);
    EXPECT_EQ(registry->GetAllActors().size(), characters);
    EXPECT_TRUE(registry->GetActorById(21));
    EXPECT_EQ(registry->queuePC, queued);
}

// Puts good and unusable entries into one message, with good ones after the bad, so that a handler
// that stops at the first bad entry fails as surely as one that accepts it.
TEST_F(WorldReplies, ABroadcastSkipsWhatItCannotUseAndAppliesTheRest) {
    EnterAsOwn(1005);
    Message::MsgRegionBroadCast msg;
    AddUnit(msg, 21, 1);
    AddUnit(msg, 21, 1);  // listed twice
    AddUnit(msg, 22, 1, std::numeric_limits<float>::quiet_NaN(), 4);
    msg.EnterUnits().Add(std::make_unique<Message::Model::UnitRegionInfo>());  // no unit
    AddUnit(msg, 31, 3);
    // A record without a character takes its move; a move that is no number is skipped.
    auto waiting = std::make_shared<PlayerInfo>();
    waiting->id = 45;
    // Put straight into the record list without creating a character, so the move has to be
    // applied to the record alone.
    registry->mActorInfoList[45] = waiting;
    AddMove(msg, 45, 7, 8, 2.5f);
    auto stale = std::make_shared<PlayerInfo>();
    stale->id = 46;
    registry->mActorInfoList[46] = stale;
    AddMove(msg, 46, std::numeric_limits<float>::infinity(), 8, 2);
    AddMove(msg, 99, 7, 8, 2);  // unknown id
    int transfers = 0;
    PLAYER::transferPosCallback = [&] { ++transfers; };
    // A move of the local player's own id is what triggers transferPosCallback; the moves of 45,
    // 46 and 99 in the same message must not.
    AddMove(msg, 1005, 5, 5, 2);
    ASSERT_TRUE(Reply(11122, msg));

    EXPECT_TRUE(registry->GetActorById(21));
    EXPECT_FALSE(registry->GetActorById(22)) << "a unit at no number is skipped";
    EXPECT_TRUE(registry->GetActorById(31));
    // The local player was bound first, 21 appears once, 22 was skipped for its position, and 31
    // is of type 3 and so not queued.
    EXPECT_EQ(registry->queuePC, (std::deque<std::int32_t>{1005, 21}))
        << "one character for the twice-listed unit";
    EXPECT_EQ(waiting->dPos, CommonUtility::Vec2(7, 8));
    EXPECT_EQ(waiting->speed, 2.5f);
    // Still the point a new record starts with, so the infinite x was not stored and the valid y
    // was not taken on its own either.
    EXPECT_EQ(stale->dPos, CommonUtility::Vec2(0, 0));
    EXPECT_EQ(transfers, 1) << "the own move runs the pending transfer once";
}

TEST_F(WorldReplies, TheOwnMoveRunsTheTransferAlsoWhenItIsNotApplied) {
    EnterAsOwn(1005);
    auto own = std::make_shared<support::LocalActorStandIn>();
    own->sendMovePoint = false;
    PLAYER::currentActor = own;
    int transfers = 0;
    PLAYER::transferPosCallback = [&] { ++transfers; };
    Message::MsgRegionBroadCast msg;
    AddMove(msg, 1005, 5, 5, 2);
    Reply(11122, msg);
    EXPECT_EQ(transfers, 1);
    // The same move again. The callback was dropped when it ran, so the count stays at 1.
    Reply(11122, msg);
    EXPECT_EQ(transfers, 1) << "the callback runs once";
}

TEST_F(WorldReplies, TheEchoOfAReportedMoveLeavesTheOwnCharacterOnItsWay) {
    owncharacter::PrepareCharacters(package);
    eng::Handle<PCActor> own = owncharacter::BuildOwnCharacter({1, 1});
    ASSERT_TRUE(own);
    // A destination that matches neither the start (1, 1), the reported (5, 6) nor the corrected
    // (8, 9), so each outcome below can be told apart.
    own->mInfo->dPos = {2, 2};
    Listener peer;
    ASSERT_TRUE(ConnectGate(peer));
    // The move report as the connection writes it to the wire.
    NET::GAME_REQ::UpdateMovePoint(5, 6);
    NET::GAME_REQ::Process(1);
    auto frames = ReceiveFrames(peer, 1);
    ASSERT_EQ(Ids(frames), std::vector<std::uint32_t>{Message::IdGenerator::Id<Message::ReqRoleMove>::Value});
    // The last reported point is what an incoming own move is held against: (5, 6) counts as the
    // echo and (8, 9) as a correction.
    EXPECT_EQ(PLAYER::GetSendMovePos(), CommonUtility::Vec2(5, 6));

    Message::MsgRegionBroadCast echo;
    AddMove(echo, own->mInfo->id, 5, 6, 2);
    Reply(11122, echo);
    EXPECT_EQ(own->mInfo->dPos, CommonUtility::Vec2(2, 2)) << "the server repeats a point this client sent";

    Message::MsgRegionBroadCast correction;
    AddMove(correction, own->mInfo->id, 8, 9, 2);
    Reply(11122, correction);
    EXPECT_EQ(own->mInfo->dPos, CommonUtility::Vec2(8, 9)) << "a point the client never sent moves it";
}

// Follows the platform's view through three stages: no record, a record alone, and a record with
// its built character. The guild name is already there at the second stage, the role not before
// the third.
TEST_F(WorldReplies, ThePlatformReadsTheOwnRoleOfTheCharacterInTheWorld) {
    owncharacter::PrepareCharacters(package);
    auto &player = *PlatformPorts::Installed().player;
    EXPECT_FALSE(player.CurrentActor()) << "no role in the world";
    EXPECT_EQ(player.guildName(), "");
    ASSERT_TRUE(Answer(11012, EnterWorldReply()));
    // The current record is held as the general actor type; the guild name and rank belong to
    // PlayerInfo, so the cast must succeed before they can be set.
    auto record = std::dynamic_pointer_cast<PlayerInfo>(PLAYER::CurrentActorInfo());
    ASSERT_TRUE(record);
    record->guildName = "Oaks";
    record->militaryRank = 4;
    EXPECT_EQ(player.guildName(), "Oaks");
    EXPECT_FALSE(player.CurrentActor()) << "a record without its character";

    // The look has to be in the record before the character is created and built from it.
    record->modelData = ModelFashionDataUtil::GetModelDataByStr(owncharacter::kSwordAndCape);
    registry->CreateActor(record);
    eng::Handle<PCActor> own = registry->GetActorById(record->id).As<PCActor>();
    ASSERT_TRUE(own);
    // The registry would build its own character on the next frame; calling it here spares the
    // case from running one.
    own->BuildActor();
    auto role = player.CurrentActor();
    ASSERT_TRUE(role);
    EXPECT_EQ(role->uid, kGuid);
    EXPECT_EQ(role->name, std::optional<std::string>("Ada"));
    EXPECT_EQ(role->level, 3);
    EXPECT_EQ(role->militaryRank, 4);
}

TEST_F(WorldReplies, RemovingTheTappedUnitHidesItsHudAndGoesAfterTheTick) {
    EnterAsOwn(1005);
    Message::MsgRegionBroadCast enter;
    AddUnit(enter, 21, 1);
    AddUnit(enter, 23, 1);
    Reply(11122, enter);
    PLAYER::inputTargetActor = registry->GetActorById(23);
    Heard hide("HIDE_TARGET_HUD");
    Message::MsgRegionBroadCast leave;
    // 77 was never registered, so the list also shows that an unknown id is passed over.
    leave.RemoveList() = {21, 23, 77};
    Reply(11122, leave);
    // Three ids were listed but one event was raised, for the tapped unit alone, with its id as
    // the value.
    ASSERT_EQ(hide.values().size(), 1u);
    EXPECT_EQ(hide.values()[0].AsInt(), 23);
    // The reply marks the characters; they leave the registry when it next processes. Code that
    // runs between the two still finds them and has to ask IsRemoveActor.
    EXPECT_TRUE(registry->IsRemoveActor(21) && registry->IsRemoveActor(23));
    // The registry is switched on and ticked by hand, so the case controls exactly when the marked
    // characters go.
    registry->SetWork(true);
    registry->OnProcess(0.02f);
    EXPECT_FALSE(registry->GetActorById(21));
    EXPECT_FALSE(registry->GetActorById(23));
}

TEST_F(WorldReplies, TheFirstBroadcastAfterAReconnectRemovesThePlayersNoLongerInView) {
    EnterAsOwn(1005);
    Message::MsgRegionBroadCast enter;
    AddUnit(enter, 21, 1);
    AddUnit(enter, 23, 1);
    Reply(11122, enter);

    // Without entering units nobody goes, and the flag is spent all the same.
    registry->isReconnectRefresh = true;
    Message::MsgRegionBroadCast empty;
    // A move of an unknown id gives the broadcast a body without changing any character, so the
    // flag is tested on a message that has content but no entering units.
    AddMove(empty, 99, 1, 1, 1);
    Reply(11122, empty);
    EXPECT_FALSE(registry->isReconnectRefresh);
    EXPECT_TRUE(registry->GetActorById(23));

    // Raised again because the broadcast above used it up.
    registry->isReconnectRefresh = true;
    Message::MsgRegionBroadCast view;
    AddUnit(view, 21, 1);
    Reply(11122, view);
    EXPECT_FALSE(registry->isReconnectRefresh);
    EXPECT_TRUE(registry->GetActorById(21));
    // Gone straight after the reply with no tick between, unlike units named in a remove list,
    // which are first marked.
    EXPECT_FALSE(registry->GetActorById(23));
    EXPECT_TRUE(registry->GetActorById(1005)) << "the local player stays";

    // Only that broadcast refreshes.
    Reply(11122, view);
    EXPECT_TRUE(registry->GetActorById(21));
}

// No role has entered the world here, so the title has no character to go on. The handler logs
// that and still raises the event with the id.
TEST_F(WorldReplies, ATitleReplyIsAnnouncedWithItsId) {
    Heard worn("COMMANDERTITLE_RESWEAR");
    Message::ResTitleWear reply;
    reply.TitleId(12);
    support::LogCapture log;
    Reply(27402, reply);
    ASSERT_EQ(worn.values().size(), 1u);
    EXPECT_EQ(worn.values()[0].AsInt(), 12);
    EXPECT_TRUE(log.Contains("the local player has no character"));
}

// A result code is shown as it came: above 32767 as a positive number, and also when the
// protocol's enumeration does not list it. The body of a refused reply stays unread.
TEST_F(WorldReplies, RefusedRepliesShowTheirCodeAsItCame) {
    Heard worn("COMMANDERTITLE_RESWEAR");
    Message::ResTitleWear reply;
    reply.TitleId(12);
    // Above 32767, so a signed 16-bit type on the way to the scripts would turn it into 60027 -
    // 65536 = -5509; 65535 below would become -1.
    Reply(27402, reply, 60027);
    Reply(27402, reply, 7);
    Reply(11112, Message::ResEnterScene(), 65535);
    EXPECT_EQ(Eval("table.concat(tips, ',')"), "60027,7,65535");
    // The refused title replies carried id 12 in their bodies, yet no event was raised for them.
    EXPECT_TRUE(worn.values().empty());
}

}  // namespace
