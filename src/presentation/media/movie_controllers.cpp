#include "presentation/media/movie_controllers.h"

#include <string>

#include "core/log/log_util.h"
#include "core/settings/setting_config.h"
#include "core/tables/data.h"
#include "core/tables/data_list.h"
#include "core/tables/data_list_manager.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/video/movie_player.h"
#include "engine/video/movie_screen.h"
#include "presentation/media/cri_atom.h"

using BrenicLog::LogUtil;

namespace {

/// The middleware's set-file step without a binder: the path goes through the movie
/// lookup of the file layer.
void SetMovieFile(eng::MoviePlayer &player, const std::string &path, eng::MovieSetMode mode) {
    player.SetFile(CriAtom::GetCustomMoviePath(path), mode);
}

std::shared_ptr<eng::MoviePlayer> PlayerOf(const eng::Handle<eng::MovieScreen> &screen) {
    return screen ? screen->player() : nullptr;
}

template <class T>
eng::Handle<T> ChildComponent(eng::Transform &parent, const char *name) {
    auto child = parent.Find(name);
    return child ? child->object()->GetComponent<T>() : eng::Handle<T>();
}

/// Takes a callback out of its field and runs it, so that a callback which starts the
/// next movie keeps the callbacks it sets.
void RunOnce(eng::Callback<void()> &field) {
    auto callback = std::move(field);
    field = {};
    if (callback) callback();
}

}  // namespace

float MovieVolume() { return SettingConfig::BGMOn() ? SettingConfig::BGMValue() : 0.0f; }

// ---- PlayVideoController ----

void PlayVideoController::Awake() {
    if (auto screen = transform()->Find("Image_VideoMat")) {
        material = screen->object()->GetComponent<eng::MovieScreen>();
        if (auto image = screen->object()->GetComponent<eng::UIImage>()) image->sprite(nullptr);
    }
    subTitle = ChildComponent<eng::TextMeshLabel>(*transform(), "Text_subtitle");
    videoDataXml = DataProperty::DataListManager::Inst().GetDataList("VideoData");
}

void PlayVideoController::OnEnable() {
    isShowSubTitle = false;
    // A restart cut short by hiding the panel plays the movie again once it is shown.
    if (resumeOnEnable_) {
        resumeOnEnable_ = false;
        Player();
    }
}

void PlayVideoController::OnDisable() {
    // Deactivation ends the component's routines; a waiting restart is remembered instead
    // of leaving the movie stopped and its end never reported.
    if (restarting()) {
        CancelRestart();
        resumeOnEnable_ = true;
    }
}

void PlayVideoController::CancelRestart() {
    if (restart_ != eng::RoutineId{}) StopRoutine(restart_);
    restart_ = {};
    resumeOnEnable_ = false;
}

void PlayVideoController::InitVideoData(std::int32_t id, eng::Callback<void()> onPlayStart,
                                        eng::Callback<void()> onPlayerEnd) {
    CancelRestart();
    isPlayStart = false;
    OnPlayStart = {};
    OnPlayEnd = {};
    auto row = videoDataXml ? videoDataXml->Get(id) : nullptr;
    if (!row) {
        LogUtil::Error("PlayVideoController", "InitVideoData",
                       "VideoData Is Null --- voidId: " + std::to_string(id));
        return;
    }
    OnPlayStart = std::move(onPlayStart);
    OnPlayEnd = std::move(onPlayerEnd);
    auto player = PlayerOf(material);
    if (!player) return;
    SetMovieFile(*player, row->GetString("path"), eng::MovieSetMode::New);
    material->Play();
}

void PlayVideoController::Player() {
    if (!material) return;
    material->Play();
    material->player()->SetVolume(MovieVolume());
    moivePauseFrameCount = 0;
}

eng::Routine PlayVideoController::Restart() {
    if (material) material->Stop();
    co_await eng::Seconds(kRestartWait);
    restart_ = {};
    Player();
}

void PlayVideoController::Update() {
    auto player = PlayerOf(material);
    if (!player) return;
    const auto status = player->status();
    if (status == eng::MovieStatus::Playing) {
        if (!isPlayStart) {
            isPlayStart = true;
            if (OnPlayStart) OnPlayStart();
        }
        auto info = player->frameInfo();
        int frame = info ? info->frameNo : -1;
        if (player->IsPaused()) {
            // A paused movie shows one frame on purpose; that is no stall.
        } else if (frame > 0 && frame == lastFrameNo) {
            if (++moivePauseFrameCount >= kStallUpdates) {
                CancelRestart();
                moivePauseFrameCount = 0;
                restart_ = StartRoutine(Restart());
            }
        } else {
            moivePauseFrameCount = 0;
        }
        lastFrameNo = frame;
    } else if (status == eng::MovieStatus::PlayEnd) {
        material->Stop();
    } else if (OnPlayEnd && status == eng::MovieStatus::Stop && !restarting()) {
        // While a stall restart waits the stop is ours: the movie has not ended.
        OnPlayStart = {};
        RunOnce(OnPlayEnd);
    }
    if (isShowSubTitle && subTitle) subTitle->text(player->subtitleBuffer());
}

void PlayVideoController::OnApplicationPause(bool paused) {
    if (isPlayStart && material) material->Pause(paused);
}

void PlayVideoController::SetSubtitleChannel(std::int32_t channel) {
    isShowSubTitle = true;
    if (auto player = PlayerOf(material)) player->SetSubtitleChannel(channel);
}

void PlayVideoController::SetSubAudioTrack(std::int32_t channel) {
    if (auto player = PlayerOf(material)) player->SetSubAudioTrack(channel);
}

void PlayVideoController::Pause(bool sw) {
    if (material) material->Pause(sw);
}

void PlayVideoController::Stop() {
    // A stop asked for by the scripts holds: a waiting stall restart does not play the movie
    // again, and the stop counts as the movie's end.
    CancelRestart();
    if (material) material->Stop();
}

// ---- BattleBtnVideoController ----

void BattleBtnVideoController::OnEnable() { isShowSubTitle = false; }

void BattleBtnVideoController::InitVideoData(const std::string &path, eng::Callback<void()> onPlayStart,
                                             eng::Callback<void()> onPlayerEnd) {
    isPlayStart = false;
    OnPlayStart = std::move(onPlayStart);
    OnPlayEnd = std::move(onPlayerEnd);
    auto player = PlayerOf(material);
    if (!player) return;
    SetMovieFile(*player, path, eng::MovieSetMode::New);
    player->Prepare();
}

void BattleBtnVideoController::Player() {
    if (!material) return;
    material->Play();
    material->player()->SetVolume(MovieVolume());
}

void BattleBtnVideoController::SetSeekPosition(std::int32_t seekValue, std::int32_t endValue) {
    endPlayerValue = endValue;
    auto player = PlayerOf(material);
    if (!player) return;
    if (player->status() != eng::MovieStatus::Playing) material->Play();
    material->Stop();
    player->SetSeekPosition(seekValue);
    segmentStart_ = seekValue;
    lastSeen_ = -1;
    played_ = 0;
}

void BattleBtnVideoController::EndSegment() {
    material->Pause(true);
    endPlayerValue = 0;
    isPlayStart = false;
    if (OnPlayEnd) OnPlayEnd();
}

void BattleBtnVideoController::Update() {
    auto player = PlayerOf(material);
    if (!player) return;
    auto movie = player->movieInfo();
    if (movie && totalFrames == 0) totalFrames = movie->totalFrames;
    const auto status = player->status();
    if (OnPlayStart && status == eng::MovieStatus::Playing && !isPlayStart) {
        isPlayStart = true;
        OnPlayStart();
    }
    if (status == eng::MovieStatus::Stop && endPlayerValue != 0) material->Play();
    if (OnPlayEnd && player->status() == eng::MovieStatus::PlayEnd) {
        isPlayStart = false;
        OnPlayEnd();
    }
    auto frame = player->frameInfo();
    if (frame && endPlayerValue != 0 && player->status() == eng::MovieStatus::Playing) {
        // The segment ends once the frames played since the seek reach or pass the end
        // frame, so a frame that no update sees does not lose the end.
        const int total = totalFrames;
        auto wrap = [total](std::int64_t n) { return total > 0 ? ((n % total) + total) % total : n; };
        const int now = frame->frameNo;
        played_ += wrap(now - (lastSeen_ < 0 ? segmentStart_ : lastSeen_));
        lastSeen_ = now;
        std::int64_t length = wrap(std::int64_t(endPlayerValue) - segmentStart_);
        if (played_ >= length) EndSegment();
    }
    if (isShowSubTitle && subTitle) subTitle->text(player->subtitleBuffer());
}

void BattleBtnVideoController::SetSubtitleChannel(std::int32_t channel) {
    isShowSubTitle = true;
    if (auto player = PlayerOf(material)) player->SetSubtitleChannel(channel);
}

void BattleBtnVideoController::SetSubAudioTrack(std::int32_t channel) {
    if (auto player = PlayerOf(material)) player->SetSubAudioTrack(channel);
}

void BattleBtnVideoController::Pause(bool sw) {
    if (material) material->Pause(sw);
}

void BattleBtnVideoController::Stop() {
    if (material) material->Stop();
}

// ---- LoginPlayVideo ----

void LoginPlayVideo::PlayVideo() {
    auto player = PlayerOf(movieControl);
    if (!player) return;
    player->SetVolume(MovieVolume());
    SetMovieFile(*player, video1Path, eng::MovieSetMode::Append);
    player->Start();
    SetMovieFile(*player, video2Path, eng::MovieSetMode::AppendRepeatedly);
    player->Start();
}
