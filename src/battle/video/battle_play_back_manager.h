#pragma once
/// Battle videos on the device: the download of a recorded battle in gzip pieces, the
/// stored file of length-and-id records, its reading a slice per frame into a queue, the
/// replay that hands the queued messages one step at a time to the battle handlers, and
/// the video's units and actions as records for the scripts.

#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "battle/records/battle_records.h"
#include "core/singleton/singleton.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "engine/time/routine.h"
#include "protocol/id_generator.h"
#include "protocol/message.h"

namespace NetWork {
class NetMsgInStream;
}  // namespace NetWork

namespace Message {
class ResDungeonBattleRecord;
}  // namespace Message

namespace Battle {

class REFLECTED BattlePlayBackManager : public core::Singleton<BattlePlayBackManager> {
public:
    /// One recorded message: its wire id and its body, unparsed.
    struct BattleVideoRecord {
        std::uint32_t id = 0;
        std::string body;
    };
    using OperationList = std::vector<std::shared_ptr<BattleClientLib::ClientOperationData>>;

    /// "<persistent data>/BattleVideo/".
    std::string videoSavePath;
    std::string playBackName;
    /// The pieces of the current download joined so far; none between downloads.
    std::optional<std::vector<std::uint8_t>> playBackByte;
    std::deque<std::pair<std::uint32_t, std::shared_ptr<NetWork::NetMsgInStream>>> msgClientQueue;
    std::deque<BattleVideoRecord> msgQueue;
    bool isLoadVideo = false;
    float loadVideoTime = 3;
    float loadVideoCountDown = 0;
    std::shared_ptr<Message::ResDungeonBattleRecord> resDungeonBattleRecord;
    std::int32_t dungeonId = 0;
    bool isWin = false;
    eng::OrderedMap<std::int32_t, OperationList> operationDataDic;
    eng::OrderedMap<std::int32_t, std::shared_ptr<BattleClientLib::BattleUnitInfo>> unitBattleInfoDic;
    OperationList operationDataList;

    void InitAwake() override;
    void Update() override;

    void ReadVideoFileByFileName(const std::string &name);
    void ReadCrossVideoFileByFileName(const std::string &name);
    HIDDEN void OnResBattleVideo(bool isEnd, const std::string &bytes);
    HIDDEN void OnResCrossBattleVideo(bool isEnd, const std::string &bytes);
    void OnResGuildCollectBattleVideo(bool isEnd, const std::string &bytes);
    bool CheckIsPlayBack(const std::string &uid) const;
    void SetVideoName(const std::string &name) { playBackName = name; }
    std::string GetVideoName() const { return playBackName; }
    void LoadLocalVideo(const std::string &path);
    void StopVideo();

    // The replay.
    void OnPlayBackVideo();
    void OnClientActionEnd();
    void OnDungeonBattleRecord();
    void OnExitDungeon();
    void OnSkipDungeon();
    /// Puts a message on the delivery queue, as though the server had sent it.
    template <class T>
    HIDDEN void Write(const T *msg) {
        if (msg) WriteBytes(Message::IdGenerator::Id<T>::Value, protocol::ToBytes(*msg));
    }

    // The summary for the scripts.
    void ParsePlayBack();

    /// The stored file's name: the part after the last "/"; empty for a name that would
    /// leave the video folder ("", ".", "..").
    static std::string StoredName(const std::string &name);
    /// The request text: the part of the name before its first ".".
    static std::string RequestText(const std::string &name);

    /// True when the video was saved.
    HIDDEN bool DecompressPlayBack(const std::vector<std::uint8_t> &bytes, const std::string &name);
    HIDDEN bool SaveBattlePlayBack(const std::string &name, const std::vector<std::uint8_t> &bytes);
    HIDDEN void ReadVideoFile(const std::string &path);
    HIDDEN bool ParseVideoMsg();
    HIDDEN void ClearAll();
    HIDDEN void DisposeReadStream();

private:
    eng::Routine ReadProcess();
    eng::Routine OnBattleStart(float delayTime);
    void OpenStream(const std::string &path);
    /// Opens the stored video of the name and starts reading it; false when it is not
    /// stored (then a download may be asked for).
    bool OpenStored(const std::string &name, const char *method, const char *initError);
    void CollectPiece(bool isEnd, const std::string &bytes, bool cross, bool guild);
    void WriteBytes(std::uint32_t id, std::string bytes);
    void OnPanelLoadingFinish(const eng::Value &);
    void OnVideoLoadingFinish(const eng::Value &);
    void ListenVideoLoadingFinish();

    std::unique_ptr<std::ifstream> readFS;
    std::uint64_t readLength = 0;
    /// The one slice reader; a video opened while another is read takes it over.
    eng::RoutineId readRoutine;
    /// The name a download was requested for, which its last piece is saved under.
    std::string requestedName;
    bool listensVideoLoading = false;
    bool listensPanelLoading = false;
};

}  // namespace Battle
