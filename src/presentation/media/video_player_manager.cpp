/*
 * Plays one listed clip at a time on a shared player, picture and audio source. Set-up builds the
 * name-to-path list, finds the UI nodes and hooks the player's events; a play request then loads
 * the clip and starts preparing it. Playback begins only when the prepared event arrives, and the
 * per-frame update shows the picture and times the skip control. A natural end and a skip share
 * one closing path that runs the end callback, while a failed load or read hides the UI without
 * it.
 */
#include "presentation/media/video_player_manager.h"

#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list.h"
#include "core/tables/data_list_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/content/template.h"
#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/video/video_clip.h"
#include "engine/video/video_player.h"
#include "resources/loader/res_manager.h"
#include "ui/ugui_root.h"

using BrenicLog::LogUtil;

namespace {
constexpr const char *kClass = "VideoPlayerManager";
/// The video clips of the video folder.
constexpr const char *kClipExtension = ".mp4";
/// The picture's colour while no video plays.
constexpr eng::Color kClear{1, 1, 1, 0};
}  // namespace

void VideoPlayerManager::InitAwake() {
    // Rows lacking a name or a path stay out of the list, so asking for one is logged as an
    // unknown key. When two rows share a name, the later path wins.
    if (auto table = DataProperty::DataListManager::Inst().GetDataList("VideoData")) {
        for (int i = 0; i < table->Count(); ++i) {
            auto row = table->GetByIndex(i);
            if (!row) continue;
            std::string name = row->Name().value_or("");
            std::string path = row->GetString("path");
            if (!name.empty() && !path.empty()) VideoList[name] = path;
        }
    }
    // A UI object that is already set is kept. A new one goes under the main UI container, or is
    // given an empty parent handle when there is no container.
    if (!VideoUI) {
        auto tree = ResManager::ResLoad<eng::ObjectTree>("Video/VideoUI");
        auto root = UGUIRoot::Inst();
        if (tree)
            VideoUI = eng::Instantiate(*tree, root && root->MainUIContainer ? root->MainUIContainer->object()
                                                                            : eng::Handle<eng::Object>());
        else
            LogUtil::Error(kClass, "InitAwake", "no template Video/VideoUI");
    }
    // A node that is not found leaves its handle empty, and the colour, button and show steps that
    // test it then do nothing.
    if (VideoUI) {
        if (auto node = VideoUI->transform()->Find("VideoNode/VideoTexture")) VideoTexture = node->object();
        if (auto node = VideoUI->transform()->Find("Pass")) passObj = node->object();
    }
    if (VideoTexture) {
        TextureImg = VideoTexture->GetComponent<eng::RawImage>();
        audiosource = VideoTexture->GetComponent<eng::AudioSource>();
    }
    if (passObj) TextureBtn = passObj->GetComponent<eng::Button>();
    {
        // The player must not try to play on its enable, before it has a clip.
        eng::DeferHooks defer;
        vp = object()->AddComponent<eng::VideoPlayer>();
        vp->playOnAwake = false;
    }
    vp->source = eng::VideoSource::VideoClip;
    // The events are hooked once here and serve every later clip; only the clip and the two stored
    // callbacks change per video.
    vp->prepareCompleted.AddListener(
        eng::Callback<void(eng::Handle<eng::VideoPlayer>)>::Method(this, &VideoPlayerManager::OnPrepare));
    vp->loopPointReached.AddListener(
        eng::Callback<void(eng::Handle<eng::VideoPlayer>)>::Method(this, &VideoPlayerManager::OnEndPlay));
    vp->errorReceived.AddListener(eng::Callback<void(eng::Handle<eng::VideoPlayer>, std::string)>::Method(
        this, &VideoPlayerManager::OnUnreadable));
    if (audiosource) {
        audiosource->playOnAwake = false;
        audiosource->Pause();
    }
    ShowPass(false);
    // The video UI waits hidden until a video plays.
    ShowUI(false);
}

void VideoPlayerManager::ShowPass(bool on) {
    if (passObj) passObj->SetActive(on);
}

void VideoPlayerManager::ShowUI(bool on) {
    if (VideoUI) VideoUI->SetActive(on);
}

void VideoPlayerManager::PlayeVideo(const std::string &videoName, float PlayerbackSpeed,
                                    eng::Callback<void()> onPlayStart, eng::Callback<void()> onPlayEnd) {
    // The skip state is reset before the lookup, but an unknown name returns before the UI, the
    // clip or the stored callbacks are touched.
    timer = 0;
    isPass = false;
    ShowPass(false);
    auto listed = VideoList.find(videoName);
    if (listed == VideoList.end()) {
        LogUtil::Error(kClass, "PlayeVideo", "VideoList does not contain the corresponding key");
        return;
    }
    ShowUI(true);
    // Until its first picture the video shows nothing, not a white screen.
    if (TextureImg) TextureImg->color(kClear);
    auto row = DataProperty::DataListManager::Inst().GetData("VideoData", videoName);
    // Without a row the delay is 0, so the skip control appears on the first update that finds the
    // video playing.
    passTime = row ? row->GetFloat("PassTime") : 0;
    Vc = ResManager::ResLoad<eng::VideoClip>(listed->second, kClipExtension);
    if (TextureBtn) {
        // The old listeners go first; otherwise each replay would add another and one click would
        // call the handler several times.
        TextureBtn->onClick.RemoveAllListeners();
        TextureBtn->onClick.AddListener(
            eng::Callback<void()>::Method(this, &VideoPlayerManager::OnPassClick));
    }
    if (!Vc) {
        LogUtil::Error(kClass, "PlayeVideo", "There is no video in the video folder");
        Abandon();
        return;
    }
    // The callbacks are stored only once a clip is loaded, and before Prepare, whose completion
    // handler reads OnPlayStart.
    OnPlayStart = std::move(onPlayStart);
    OnPlayEnd = std::move(onPlayEnd);
    vp->clip(Vc);
    vp->playbackSpeed(PlayerbackSpeed);
    vp->audioOutputMode = eng::VideoAudioOutputMode::AudioSource;
    vp->SetTargetAudioSource(0, audiosource);
    vp->Prepare();
}

// Starts picture and sound together once the clip is ready, then reports the start.
void VideoPlayerManager::OnPrepare(eng::Handle<eng::VideoPlayer> player) {
    if (player) player->Play();
    if (audiosource) audiosource->Play();
    if (OnPlayStart) OnPlayStart();
}

void VideoPlayerManager::Update() {
    // Time spent preparing is not counted, because the timer advances only while the player is
    // playing.
    if (!vp || !vp->isPlaying()) return;
    if (TextureImg) {
        // White undoes the transparent tint set when the video was requested, so the picture
        // becomes visible only now.
        TextureImg->color(eng::Color::white());
        if (auto texture = vp->texture())
            TextureImg->texture(texture, {float(texture->width()), float(texture->height())});
    }
    timer += eng::Time::deltaTime();
    // The flag makes this happen once per video. With a passTime of 2.5 and updates of 0.5
    // seconds, the control appears on the fifth playing update.
    if (!isPass && timer >= passTime) {
        isPass = true;
        ShowPass(true);
    }
}

void VideoPlayerManager::OnEndPlay(eng::Handle<eng::VideoPlayer>) {
    if (TextureImg) TextureImg->color(kClear);
    if (vp) vp->Stop();
    if (audiosource) audiosource->Stop();
    // Taken out first: an end callback may start the next video.
    auto ended = std::move(OnPlayEnd);
    OnPlayEnd = {};
    timer = 0;
    isPass = false;
    ShowPass(false);
    if (TextureBtn) TextureBtn->onClick.RemoveAllListeners();
    ShowUI(false);
    // Runs last, since hiding the UI after it would also hide a video the callback had just
    // started.
    if (ended) ended();
}

void VideoPlayerManager::OnUnreadable(eng::Handle<eng::VideoPlayer>, std::string) {
    // The player has logged what it could not read. The clip will neither play nor end.
    OnPlayStart = {};
    // Abandon leaves the stored callbacks alone, so they are dropped here.
    OnPlayEnd = {};
    Abandon();
}

void VideoPlayerManager::Abandon() {
    // Nothing will play or end, and there is nothing to skip: the video UI goes away
    // again instead of covering the screen, and no callback runs.
    timer = 0;
    isPass = false;
    ShowPass(false);
    if (TextureBtn) TextureBtn->onClick.RemoveAllListeners();
    ShowUI(false);
}

void VideoPlayerManager::OnPassClick() {
    // Clicks count only after the skip delay. OnEndPlay clears the flag, so a second click does
    // nothing, and a skip runs the same end callback as a natural end.
    if (isPass) OnEndPlay(vp);
}
