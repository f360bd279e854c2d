/*
 * Stores recorded battles as files, reads them back record by record and feeds them to the client
 * like server messages. A requested name is opened from disk, or else downloaded in pieces,
 * unpacked, saved and then opened the same way. A routine fills msgQueue over several frames and
 * raises VIDEO_LOADING_FINISH; the replay then takes records off the front, one step at a time.
 * Messages for the client wait in msgClientQueue until Update delivers them. InitAwake has to run
 * before stored files are used, since it sets their folder.
 */
#include "battle/video/battle_play_back_manager.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <utility>

#include "battle/battle_manager.h"
#include "battle/battle_ports.h"
#include "battle/video/local_server.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/io/confinement.h"
#include "engine/io/folders.h"
#include "engine/io/gzip.h"
#include "engine/time/time.h"
#include "net/records/net_msg_stream.h"
#include "online/net.h"
#include "protocol/dungeon_response.h"
#include "protocol/share_model.h"
#include "resources/zip_helper.h"
#include "world/map/map_manager.h"

namespace Battle {

namespace {

using CustomEventSystem::EventManager;
using Listener = CustomEventSystem::EventManager::EventListenerDelegate;
using BrenicLog::LogUtil;

// Applies to downloaded bytes before unpacking and to stored files; what is shorter is treated as
// damaged.
constexpr std::size_t kShortest = 100;
/// No download expands past this: a long battle records well under a mebibyte.
constexpr std::size_t kLongestVideo = std::size_t(32) << 20;
constexpr std::uint64_t kSliceBytes = 4096;
constexpr int kGuildDefenceScene = 5;

template <class T>
std::uint32_t IdOf() {
    return Message::IdGenerator::Id<T>::Value;
}

void Tip(const char *key) { EventManager::Dispatch("FLOATING_TIPS", eng::Value(key)); }

template <class T>
std::unique_ptr<T> Parse(const BattlePlayBackManager::BattleVideoRecord &record) {
    return T::Parser.ParseFrom(std::string_view(record.body));
}

/// Delivers the record when it is a T.
template <class T>
bool Replay(BattlePlayBackManager &manager, const BattlePlayBackManager::BattleVideoRecord &record) {
    if (record.id != IdOf<T>()) return false;
    manager.Write(Parse<T>(record).get());
    return true;
}

/// Notes the current hp of a refresh; a refresh without hp leaves the map as it was.
void NoteHp(eng::OrderedMap<std::int32_t, std::int64_t> &hp,
            const Message::Model::UnitBattleRefresh *refresh) {
    if (refresh && refresh->Hp()) hp.insert_or_assign(refresh->InstanceId(), refresh->Hp()->Hp());
}

}  // namespace

void BattlePlayBackManager::InitAwake() {
    // The closing slash matters, because stored names are appended to this string as they are.
    videoSavePath = eng::Folders::persistent_data().string() + "/BattleVideo/";
}

// Keeps the part after the last slash, so that the result names a file directly in the video
// folder: "a/b/123.log" gives "123.log". An empty result, as for "a/" or "..", means the name
// cannot be used, and callers test for it.
std::string BattlePlayBackManager::StoredName(const std::string &name) {
    auto cut = name.rfind('/');
    std::string stored = cut == std::string::npos ? name : name.substr(cut + 1);
    if (stored.empty() || stored == "." || stored == "..") return {};
    return stored;
}

// Cuts at the first dot, so "123.log" is requested as "123". Without a dot, find gives npos and
// substr keeps the whole name.
std::string BattlePlayBackManager::RequestText(const std::string &name) {
    return name.substr(0, name.find('.'));
}

bool BattlePlayBackManager::CheckIsPlayBack(const std::string &uid) const {
    std::string stored = StoredName(uid + ".log");
    // The second test catches an empty uid or one ending in a slash: with the suffix added it
    // would become ".log" and pass as a name.
    if (stored.empty() || StoredName(uid).empty()) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(videoSavePath + stored, error);
}

// The old routine, queues and stream go first, so a failed open leaves nothing of the previous
// video behind. readFS is set last, once the length is known.
void BattlePlayBackManager::OpenStream(const std::string &path) {
    // A reader left running would read the new stream too and raise its end a second time.
    StopRoutine(readRoutine);
    readRoutine = {};
    ClearAll();
    // A video answers its record request with its own record, never with an earlier one's.
    resDungeonBattleRecord.reset();
    DisposeReadStream();
    auto stream = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*stream) throw eng::Error("cannot open " + path);
    stream->seekg(0, std::ios::end);
    readLength = std::uint64_t(stream->tellg());
    stream->seekg(0);
    readFS = std::move(stream);
}

// Returns true when the call is dealt with, be it by starting the read, refusing the name or
// deleting a damaged file. False means the file is not on disk and the caller has to request it. A
// failed open is logged and thrown on to the caller.
bool BattlePlayBackManager::OpenStored(const std::string &name, const char *method, const char *initError) {
    playBackName = name;
    std::string stored = StoredName(name);
    if (stored.empty()) {
        LogUtil::Error("BattlePlayBackManager", method, "录像路径错误：" + name);
        return true;
    }
    std::string path = videoSavePath + stored;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        // The pieces of an abandoned download never prefix the one asked for now.
        playBackByte.reset();
        // Kept apart from playBackName, which another open may change before the last piece
        // arrives; CollectPiece saves the download under this name.
        requestedName = name;
        return false;
    }
    try {
        OpenStream(path);
    } catch (const std::exception &e) {
        LogUtil::Error("BattlePlayBackManager", method, std::string(initError) + e.what());
        DisposeReadStream();
        throw;
    }
    // A stored file of 60 bytes, say, is deleted. This call sends no request for it, but the next
    // one finds no file and asks for a download.
    if (readLength < kShortest) {
        DisposeReadStream();
        std::filesystem::remove(path, error);
        return true;
    }
    readRoutine = StartRoutine(ReadProcess());
    return true;
}

// Allows one download of this kind at a time: isLoadVideo is raised with the request and dropped
// by the last piece or by the timeout in Update.
void BattlePlayBackManager::ReadVideoFileByFileName(const std::string &name) {
    if (isLoadVideo) {
        Tip("BattleRecordList_Reading");
        return;
    }
    if (OpenStored(name, "ReadVideoFileByFileName", "ReadVideoInfo init Error: ")) return;
    isLoadVideo = true;
    loadVideoCountDown = 0;
    EventManager::Dispatch("REQ_BATTLE_VIDEO", eng::Value(RequestText(name)));
}

void BattlePlayBackManager::ReadCrossVideoFileByFileName(const std::string &name) {
    if (OpenStored(name, "ReadCrossVideoFileByFileName", "ReadCrossVideoFileByFileName init Error: ")) return;
    EventManager::Dispatch("REQ_ARENA_CROSS_BATTLE_VIDEO", eng::Value(RequestText(name)));
}

// Pieces carry no index here, so they are joined in order of arrival. After the last one the video
// is saved and opened through the same method a request uses, which now finds the file on disk.
void BattlePlayBackManager::CollectPiece(bool isEnd, const std::string &bytes, bool cross, bool guild) {
    if (!playBackByte) playBackByte.emplace();
    playBackByte->insert(playBackByte->end(), bytes.begin(), bytes.end());
    if (!isEnd) return;
    std::vector<std::uint8_t> joined = std::move(*playBackByte);
    // Dropped whatever follows, so that the next download starts empty.
    playBackByte.reset();
    // Has to be dropped before the call to ReadVideoFileByFileName below, which would otherwise
    // refuse with its reading tip.
    if (!cross) isLoadVideo = false;
    // A requested download keeps the name it was asked for; pushed guild pieces use the
    // name the scripts set.
    std::string name = playBackName;
    if (!guild && !requestedName.empty()) name = std::exchange(requestedName, {});
    // Opened exactly when saved: a failed save never loops back into a request.
    if (!DecompressPlayBack(joined, name)) return;
    if (cross)
        ReadCrossVideoFileByFileName(name);
    else
        ReadVideoFileByFileName(name);
}

void BattlePlayBackManager::OnResBattleVideo(bool isEnd, const std::string &bytes) {
    CollectPiece(isEnd, bytes, false, false);
}

void BattlePlayBackManager::OnResCrossBattleVideo(bool isEnd, const std::string &bytes) {
    CollectPiece(isEnd, bytes, true, false);
}

// Guild pieces take the cross path. The listener registered here starts the replay once the saved
// file has been read.
void BattlePlayBackManager::OnResGuildCollectBattleVideo(bool isEnd, const std::string &bytes) {
    ListenVideoLoadingFinish();
    EventManager::Dispatch("SET_GUILDCOLLECTION_MAIN_UI_ACTIVE", eng::Value(false));
    CollectPiece(isEnd, bytes, true, true);
}

bool BattlePlayBackManager::DecompressPlayBack(const std::vector<std::uint8_t> &bytes,
                                               const std::string &name) {
    if (bytes.size() < kShortest) {
        LogUtil::Error("BattlePlayBackManager", "DecompressPlayBack", "文件长度小于100，认为是文件以损坏 ");
        Tip("not_playback");
        return false;
    }
    // The server sends a video as one gzip stream, whose trailer states its length; the
    // stream is refused as soon as it expands past that, so that a few bytes cannot claim
    // the memory of a whole video or more.
    const std::size_t stated = eng::GzipStatedLength(eng::AsChars(bytes)).value_or(kLongestVideo);
    // The limit is the smaller of the stated length and 32 MiB: a stream stating 1,000,000 bytes
    // may expand to that size, one stating 100 MiB to 32 MiB. Without a stated length the 32 MiB
    // apply.
    std::vector<std::uint8_t> plain =
        Brenic::Core::Common::Helper::ZipHelper::GZipDecompress(bytes, std::min(stated, kLongestVideo));
    if (name.empty()) {
        LogUtil::Error("BattlePlayBackManager", "DecompressPlayBack", "文件名不能为空！");
        return false;
    }
    return SaveBattlePlayBack(name, plain);
}

// A name without a file part and a failed write both end in the catch below, as a log entry and
// false, which keeps CollectPiece from opening the name. An existing file of that name is
// overwritten.
bool BattlePlayBackManager::SaveBattlePlayBack(const std::string &name,
                                               const std::vector<std::uint8_t> &bytes) {
    std::string stored = StoredName(name);
    try {
        if (stored.empty()) throw eng::Error("no file name in " + name);
        std::filesystem::create_directories(videoSavePath);
        std::ofstream out(videoSavePath + stored, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        out.flush();
        // Output is buffered, so a write error may show up no earlier than the flush; a test
        // before it could report success for an incomplete file.
        if (!out) throw eng::Error("cannot write " + videoSavePath + stored);
        return true;
    } catch (const std::exception &e) {
        LogUtil::Error("BattlePlayBackManager", "SaveBattlePlayBack",
                       std::string("SaveBattleVideo error!\n") + e.what());
        return false;
    }
}

// Unlike OpenStored, this has no download to fall back on and no minimum size, and it does not
// pass an open error on to the caller.
void BattlePlayBackManager::ReadVideoFile(const std::string &path) {
    try {
        OpenStream(path);
    } catch (const std::exception &e) {
        LogUtil::Error("BattlePlayBackManager", "ReadVideoFile",
                       std::string("ReadVideoInfo init Error: ") + e.what());
        DisposeReadStream();
        return;
    }
    readRoutine = StartRoutine(ReadProcess());
}

// Spreads the reading over frames so that a long video does not hold one up. A missing stream is
// the end signal, whether the read finished or failed, and the finish event goes out in the pass
// after the stream was closed.
eng::Routine BattlePlayBackManager::ReadProcess() {
    for (int step = 1;; ++step) {
        if (!readFS) {
            EventManager::Dispatch("VIDEO_LOADING_FINISH");
            co_return;
        }
        const std::uint64_t start = std::uint64_t(readFS->tellg());
        // The size is tested after each record, so a slice may overrun: with records of 1506 bytes
        // it reaches 1506, 3012 and then 4518, and stops there, past the 4096.
        while (ParseVideoMsg() && readFS && std::uint64_t(readFS->tellg()) - start <= kSliceBytes) {
        }
        // The full clean-up of every 20th slice has nothing to trim here: bodies are
        // owned by the queue and freed with it.
        (void)step;
        co_await eng::EndOfFrame();
    }
}

// Reads one record and returns true while more should follow; after false the stream is closed. An
// error ends the reading but keeps the records queued so far.
bool BattlePlayBackManager::ParseVideoMsg() {
    if (!readFS) return false;
    try {
        std::uint8_t header[6];
        if (!readFS->read(reinterpret_cast<char *>(header), 6))
            throw eng::Error("the video is cut in a header");
        // The header is little-endian, two bytes of body length and then four of id: 2C 01 0A 00
        // 00 00 gives 0x012C = 300 bytes and id 10. The casts widen before the shift, so the top
        // byte of the id cannot run into the sign of an int.
        const std::uint32_t length = header[0] | std::uint32_t(header[1]) << 8;
        const std::uint32_t id = header[2] | std::uint32_t(header[3]) << 8 | std::uint32_t(header[4]) << 16 |
                                 std::uint32_t(header[5]) << 24;
        // A header of zeros closes the video. A zero length with a nonzero id is an ordinary
        // record with an empty body.
        if (length == 0 && id == 0) {
            DisposeReadStream();
            return false;
        }
        BattleVideoRecord record{id, std::string(length, '\0')};
        if (length && !readFS->read(record.body.data(), length))
            throw eng::Error("the video is cut in a record");
        // Set aside instead of queued: OnDungeonBattleRecord delivers it on request, and it is not
        // a step of the replay.
        if (id == IdOf<Message::ResDungeonBattleRecord>())
            resDungeonBattleRecord = Parse<Message::ResDungeonBattleRecord>(record);
        else
            msgQueue.push_back(std::move(record));
        // Goes on while at least two bytes remain: with a length of 1000, position 998 continues
        // and 999 ends the video.
        if (std::uint64_t(readFS->tellg()) + 1 < readLength) return true;
        DisposeReadStream();
        return false;
    } catch (const std::exception &e) {
        LogUtil::Error("BattlePlayBackManager", "ParseVideoMsg",
                       std::string("ReadVideoInfo Error: ") + e.what());
        DisposeReadStream();
        return false;
    }
}

// Leaves readFS and resDungeonBattleRecord alone, which is why OpenStream resets those two itself.
void BattlePlayBackManager::ClearAll() {
    msgClientQueue.clear();
    msgQueue.clear();
    dungeonId = 0;
    isWin = false;
    operationDataDic.clear();
    unitBattleInfoDic.clear();
}

void BattlePlayBackManager::DisposeReadStream() { readFS.reset(); }

void BattlePlayBackManager::StopVideo() {
    DisposeReadStream();
    ClearAll();
    if (listensPanelLoading)
        EventManager::RemoveListener("PANEL_LOADING_FINISHED",
                                     Listener::Method(this, &BattlePlayBackManager::OnPanelLoadingFinish));
    listensPanelLoading = false;
}

void BattlePlayBackManager::LoadLocalVideo(const std::string &path) {
    auto refuse = [](const std::string &text) {
        LogUtil::Error("BattlePlayBackManager", "LoadLocalVideo", text);
    };
    if (CFG::assetBundleMode) return refuse("本地播放录像功能需只能在编辑器下使用");
    if (CFG::IsApplicationQuit) return refuse("本地播放录像功能需要在运行状态下使用");
    if (!BattlePorts::Shell().IsZoneFramework())
        return refuse("本地播放录像功能需要登录游戏，在世界场景中使用");
    std::error_code error;
    if (path.empty()) return refuse("录像路径错误：" + path);
    const std::string file =
        eng::ConfinePath(path, eng::FileAccess::Read, "Battle.BattlePlayBackManager.LoadLocalVideo");
    if (!std::filesystem::is_regular_file(file, error)) return refuse("录像路径错误：" + path);
    // Registered after the last check, so a refused call leaves no listener behind, and before the
    // read starts, so the finish event finds it.
    ListenVideoLoadingFinish();
    ReadVideoFile(file);
}

// The flag holds this to one registration: a guild video that arrives in ten pieces calls this ten
// times, yet the replay starts once.
void BattlePlayBackManager::ListenVideoLoadingFinish() {
    if (listensVideoLoading) return;
    listensVideoLoading = true;
    EventManager::AddListener("VIDEO_LOADING_FINISH",
                              Listener::Method(this, &BattlePlayBackManager::OnVideoLoadingFinish));
}

void BattlePlayBackManager::OnVideoLoadingFinish(const eng::Value &) {
    EventManager::RemoveListener("VIDEO_LOADING_FINISH",
                                 Listener::Method(this, &BattlePlayBackManager::OnVideoLoadingFinish));
    listensVideoLoading = false;
    OnPlayBackVideo();
}

// ---- The replay ----

void BattlePlayBackManager::OnPlayBackVideo() {
    if (auto map = MapManager::Inst(); map && map->GetMapType() == kGuildDefenceScene) {
        Tip("guild_defence_can_not");
        ClearAll();
        return;
    }
    // Info records may stand in front of the entry and are skipped. What follows has to be
    // ResEnterDungeon; without it no replay starts.
    while (!msgQueue.empty() && msgQueue.front().id == IdOf<Message::MsgDungeonVideoInfo>())
        msgQueue.pop_front();
    if (msgQueue.empty() || msgQueue.front().id != IdOf<Message::ResEnterDungeon>()) {
        LogUtil::Error("BattlePlayBackManager", "OnPlayBackVideo", "the video does not begin with its entry");
        return;
    }
    BattleVideoRecord entry = std::move(msgQueue.front());
    msgQueue.pop_front();
    std::unique_ptr<Message::ResEnterDungeon> enter;
    try {
        enter = Parse<Message::ResEnterDungeon>(entry);
    } catch (const std::exception &e) {
        LogUtil::Error("BattlePlayBackManager", "OnPlayBackVideo",
                       std::string("ReadVideoInfo Error: ") + e.what());
        return;
    }
    if (!listensPanelLoading)
        EventManager::AddListener("PANEL_LOADING_FINISHED",
                                  Listener::Method(this, &BattlePlayBackManager::OnPanelLoadingFinish));
    listensPanelLoading = true;
    // The local server and the video flag are switched on before the entry is written, so the
    // battle is already marked as a replay when the client handles it.
    LocalServer::Inst().SetLocalServerStart(true);
    EventManager::Dispatch("REQ_BATTLE_VIDEO_PLAY", eng::Value(true));
    if (auto battle = BattleManager::Inst()) battle->IsVideo(true);
    Write(enter.get());
}

void BattlePlayBackManager::OnPanelLoadingFinish(const eng::Value &) {
    EventManager::RemoveListener("PANEL_LOADING_FINISHED",
                                 Listener::Method(this, &BattlePlayBackManager::OnPanelLoadingFinish));
    listensPanelLoading = false;
    float wait = 0;
    if (auto row = DataProperty::DataListManager::Inst().GetData("BattleConfig", 1))
        wait = float(row->GetInt("StartWaitTime"));
    StartRoutine(OnBattleStart(wait));
}

eng::Routine BattlePlayBackManager::OnBattleStart(float delayTime) {
    co_await eng::Seconds(delayTime);
    OnClientActionEnd();
}

// Advances the replay by one step per call; OnBattleStart makes the first. With MsgCastSkillEnd,
// two MsgCallMonsters and MsgOperationBegin in the queue, one call sends the first three and
// leaves the last for the next call. A record leaves the queue before it is handled, so an unknown
// or broken one is not tried again.
void BattlePlayBackManager::OnClientActionEnd() {
    if (msgQueue.empty()) return;
    BattleVideoRecord record = std::move(msgQueue.front());
    msgQueue.pop_front();
    try {
        // A skipped battle's hit points came together with its end: they go out with the
        // record behind them, so that the replay shows the fallen fall before the result.
        while (record.id == IdOf<Message::MsgSkipBattleUnitInfos>()) {
            Write(Parse<Message::MsgSkipBattleUnitInfos>(record).get());
            if (msgQueue.empty()) return;
            record = std::move(msgQueue.front());
            msgQueue.pop_front();
        }
        // The records a finished step hands on.
        using Step = bool (*)(BattlePlayBackManager &, const BattleVideoRecord &);
        static const Step steps[] = {
            &Replay<Message::MsgBattleStart>,        &Replay<Message::MsgRoundBegin>,
            &Replay<Message::MsgOperationBegin>,     &Replay<Message::MsgCastSkillEnd>,
            &Replay<Message::MsgRoundEnd>,           &Replay<Message::MsgBattleStop>,
            &Replay<Message::ResTacticalEquipSkill>, &Replay<Message::MsgOperationBeginCheckEnd>};
        bool delivered = false;
        // Each entry compares the id and delivers on a match, so at most one of them acts on a
        // record.
        for (Step step : steps)
            if ((delivered = step(*this, record))) break;
        if (!delivered) {
            LogUtil::Error("BattlePlayBackManager", "OnClientActionEnd",
                           "未解析的协议ID：" + std::to_string(record.id));
            return;
        }
        // The server calls monsters in right behind a step, before the client has answered
        // it: the call goes with the step, so that the step's end starts the call sequence.
        while (!msgQueue.empty() && msgQueue.front().id == IdOf<Message::MsgCallMonsters>()) {
            BattleVideoRecord call = std::move(msgQueue.front());
            msgQueue.pop_front();
            Write(Parse<Message::MsgCallMonsters>(call).get());
        }
    } catch (const std::exception &e) {
        // A record that does not parse is logged and dropped; the replay waits, as it does
        // for any step that delivers nothing.
        LogUtil::Error("BattlePlayBackManager", "OnClientActionEnd",
                       std::string("ReadVideoInfo Error: ") + e.what());
    }
}

void BattlePlayBackManager::OnDungeonBattleRecord() { Write(resDungeonBattleRecord.get()); }

void BattlePlayBackManager::OnExitDungeon() {
    EventManager::Dispatch("ENTER_MAIN_SCENE");
    EventManager::Dispatch("ON_CHANGE_CAMERATYPE", eng::Value(true));
    EventManager::Dispatch("REQ_BATTLE_VIDEO_PLAY", eng::Value(false));
}

// Runs through the rest of the queue without replaying it and keeps the last known hp of each
// unit. If unit 7 is refreshed to 500, then 120, then 0, the map ends with 7 at 0, and these
// values go out just ahead of the battle's result.
void BattlePlayBackManager::OnSkipDungeon() {
    Message::ResSkipBattle skip;
    Write(&skip);
    eng::OrderedMap<std::int32_t, std::int64_t> hp;
    while (!msgQueue.empty()) {
        BattleVideoRecord record = std::move(msgQueue.front());
        msgQueue.pop_front();
        // The try sits inside the loop, so a record that does not parse loses its own values and
        // the result further on is still reached.
        try {
            if (record.id == IdOf<Message::MsgBattleStart>()) {
                auto start = Parse<Message::MsgBattleStart>(record);
                for (const auto &unit : start->UnitList()) NoteHp(hp, &unit);
            } else if (record.id == IdOf<Message::MsgOperationBegin>()) {
                auto begin = Parse<Message::MsgOperationBegin>(record);
                NoteHp(hp, begin->RefreshInfo().get());
            } else if (record.id == IdOf<Message::MsgCastSkillEnd>()) {
                auto end = Parse<Message::MsgCastSkillEnd>(record);
                for (const auto &cast : end->CastSkills())
                    for (const auto &unit : cast.UnitList()) NoteHp(hp, &unit);
            } else if (record.id == IdOf<Message::MsgSkipBattleUnitInfos>()) {
                // The recorded battle was skipped itself: its hit points are the last word.
                auto skipped = Parse<Message::MsgSkipBattleUnitInfos>(record);
                for (const auto &[id, value] : skipped->UnitsHp()) hp.insert_or_assign(id, value);
            } else if (record.id == IdOf<Message::MsgBattleStop>()) {
                Message::MsgSkipBattleUnitInfos units;
                for (const auto &[id, value] : hp) units.UnitsHp().insert_or_assign(id, value);
                Write(&units);
                Write(Parse<Message::MsgBattleStop>(record).get());
            }
        } catch (const std::exception &e) {
            LogUtil::Error("BattlePlayBackManager", "OnSkipDungeon",
                           std::string("ReadVideoInfo Error: ") + e.what());
        }
    }
}

// The bytes move into the stream before Reset is given their address, because the pointer has to
// refer to the buffer that stays alive with the queued stream.
void BattlePlayBackManager::WriteBytes(std::uint32_t id, std::string bytes) {
    auto stream = NetWork::NetMsgInStream::Get();
    stream->memoryStream = std::move(bytes);
    stream->Reset(reinterpret_cast<const std::uint8_t *>(stream->memoryStream.data()), 0,
                  int(stream->memoryStream.size()));
    msgClientQueue.emplace_back(id, std::move(stream));
}

void BattlePlayBackManager::Update() {
    static std::mutex queueLock;
    {
        // Held while the handlers run, and one thread cannot lock a std::mutex twice, so a handler
        // must not call Update. WriteBytes takes no lock and can be called from a handler.
        std::lock_guard hold(queueLock);
        // A handler that writes during the drain has its message delivered in this drain.
        while (!msgClientQueue.empty()) {
            // Moved out and popped before it is handled, so that a handler can append to the queue
            // and a message that throws is not delivered again.
            auto [id, stream] = std::move(msgClientQueue.front());
            msgClientQueue.pop_front();
            try {
                if (!NET::ParseServerMsg(id, 0, stream))
                    LogUtil::Info("BattlePlayBackManager", "Update",
                                  "got server unsupported package id " + std::to_string(id));
            } catch (const std::exception &e) {
                LogUtil::Error("BattlePlayBackManager", "Update", e.what());
            }
        }
    }
    // loadVideoCountDown counts up from 0. At loadVideoTime the download guard is lifted, so the
    // player can ask for a video again.
    if (isLoadVideo) {
        loadVideoCountDown += eng::Time::deltaTime();
        if (loadVideoCountDown >= loadVideoTime) {
            isLoadVideo = false;
            Tip("BattleRecordList_Fail");
        }
    }
}

// ---- The summary for the scripts ----

void BattlePlayBackManager::ParsePlayBack() {
    operationDataList.clear();
    operationDataDic.clear();
    // Works on a copy, so that the queue stays complete for the replay.
    const std::deque<BattleVideoRecord> records = msgQueue;
    if (records.empty()) {
        LogUtil::Error("BattlePlayBackManager", "ParsePlayBack", "没有指定UID的录像信息：" + playBackName);
        return;
    }
    std::int32_t round = 0;
    for (const BattleVideoRecord &record : records) {
        try {
            if (record.id == IdOf<Message::ResEnterDungeon>()) {
                auto enter = Parse<Message::ResEnterDungeon>(record);
                unitBattleInfoDic.clear();
                if (enter->Dungeon()) dungeonId = enter->Dungeon()->DungeonId();
                for (const auto &unit : enter->UnitList()) {
                    auto info = std::make_shared<BattleClientLib::BattleUnitInfo>(unit);
                    // A repeated instance id ends this record: the units before it stay, the rest
                    // of the entry is skipped, and the loop goes on with the next record.
                    if (!unitBattleInfoDic.emplace(info->instanceId, info).second)
                        throw eng::Error("unit " + std::to_string(info->instanceId) + " twice in the entry");
                }
            } else if (record.id == IdOf<Message::MsgCallMonsters>()) {
                // Called monsters are units of the battle as well.
                auto call = Parse<Message::MsgCallMonsters>(record);
                for (const auto &unit : call->UnitList()) {
                    auto info = std::make_shared<BattleClientLib::BattleUnitInfo>(unit);
                    if (!unitBattleInfoDic.emplace(info->instanceId, info).second)
                        throw eng::Error("unit " + std::to_string(info->instanceId) + " called twice");
                }
            } else if (record.id == IdOf<Message::MsgRoundBegin>()) {
                round = Parse<Message::MsgRoundBegin>(record)->Round();
            } else if (record.id == IdOf<Message::MsgOperationBegin>()) {
                auto data = std::make_shared<BattleClientLib::ClientOperationData>(
                    *Parse<Message::MsgOperationBegin>(record));
                operationDataDic[round].push_back(data);
                operationDataList.push_back(data);
            } else if (record.id == IdOf<Message::MsgCastSkillEnd>()) {
                auto end = Parse<Message::MsgCastSkillEnd>(record);
                if (operationDataList.empty()) throw eng::Error("a cast end before any action");
                auto &last = operationDataList.back();
                // A cast end completes the last operation if that belongs to the same unit and has
                // no skill yet. With the last one at unit 3 and skillId 0, a cast end of unit 3
                // fills it in; one of unit 5, or one that finds skillId already set, becomes a new
                // entry, filed under its own round instead of the local counter.
                if (last->instanceId != end->CurOperationInstanceId() || last->skillId != 0) {
                    auto data = std::make_shared<BattleClientLib::ClientOperationData>(*end);
                    operationDataDic[data->round].push_back(data);
                    operationDataList.push_back(data);
                } else {
                    last->UpdateCastSkillEnd(*end);
                }
            } else if (record.id == IdOf<Message::MsgBattleStop>()) {
                isWin = Parse<Message::MsgBattleStop>(record)->Result() == 1;
            }
        } catch (const std::exception &e) {
            LogUtil::Error("BattlePlayBackManager", "ParsePlayBack", e.what());
        }
    }
}

}  // namespace Battle
