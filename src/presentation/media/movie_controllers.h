#pragma once
/// The UI movies of the middleware, played on a panel's material: PlayVideoController
/// plays "VideoData" movies with subtitles, follows the application's pause and restarts
/// a movie whose picture stalls; BattleBtnVideoController plays a movie in segments from a
/// seek frame to an end frame; LoginPlayVideo plays an intro and then loops a second
/// movie. The scripts start and stop them all.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"
#include "engine/time/routine.h"

namespace eng {
class MoviePlayer;
class MovieScreen;
class TextMeshLabel;
}  // namespace eng
namespace DataProperty {
class DataList;
}

/// The movie volume of the user settings: the music value while music is on, else 0.
float MovieVolume();

class REFLECTED PlayVideoController : public eng::Behaviour {
public:
    eng::Handle<eng::MovieScreen> material;
    eng::Callback<void()> OnPlayStart;
    eng::Callback<void()> OnPlayEnd;
    HIDDEN std::shared_ptr<DataProperty::DataList> videoDataXml;
    eng::Handle<eng::TextMeshLabel> subTitle;
    bool isShowSubTitle = false;
    bool isPlayStart = false;
    std::int32_t playingLoopCount = 0;
    std::int32_t lastFrameNo = -1;
    std::int32_t moivePauseFrameCount = 0;

    /// Updates on one frame above 0 after which the movie counts as stalled.
    static constexpr std::int32_t kStallUpdates = 10;
    static constexpr float kRestartWait = 1;

    /// Plays the "VideoData" row's movie; an unknown id logs and plays nothing.
    void InitVideoData(std::int32_t id, eng::Callback<void()> onPlayStart, eng::Callback<void()> onPlayerEnd);
    void Player();
    void Pause(bool sw);
    void Stop();
    void SetSubtitleChannel(std::int32_t channel);
    void SetSubAudioTrack(std::int32_t channel);
    /// A stall restart is waiting to play the movie again.
    bool restarting() const { return restart_ != eng::RoutineId{}; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    eng::Routine Restart();
    void CancelRestart();
    eng::RoutineId restart_{};
    bool resumeOnEnable_ = false;
};

class REFLECTED BattleBtnVideoController : public eng::Behaviour {
public:
    eng::Handle<eng::MovieScreen> material;
    eng::Handle<eng::TextMeshLabel> subTitle;
    std::int32_t totalFrames = 0;
    eng::Callback<void()> OnPlayStart;
    eng::Callback<void()> OnPlayEnd;
    HIDDEN std::shared_ptr<DataProperty::DataList> videoDataXml;
    bool isShowSubTitle = false;
    bool isPlayStart = false;
    std::int32_t endPlayerValue = 0;  ///< The frame the segment ends at; 0: no segment.

    /// Sets the movie and prepares it without playing.
    void InitVideoData(const std::string &path, eng::Callback<void()> onPlayStart,
                       eng::Callback<void()> onPlayerEnd);
    void Player();
    /// Plays from frame seekValue and pauses at frame endPlayerValue.
    void SetSeekPosition(std::int32_t seekValue, std::int32_t endPlayerValue);
    void Pause(bool sw);
    void Stop();
    void SetSubtitleChannel(std::int32_t channel);
    void SetSubAudioTrack(std::int32_t channel);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void EndSegment();
    std::int32_t segmentStart_ = 0;  ///< The seek frame of the running segment.
    std::int32_t lastSeen_ = -1;     ///< The frame the last update saw in this segment.
    std::int64_t played_ = 0;        ///< Frames played since the seek.
};

class REFLECTED LoginPlayVideo : public eng::Behaviour {
public:
    std::string video1Path;  ///< Plays once.
    std::string video2Path;  ///< Then repeats.
    eng::Handle<eng::MovieScreen> movieControl;

    void PlayVideo();
};
