#pragma once
/// Plays a full-screen video clip of the table "VideoData" through the engine's video
/// player on a picture inside the main UI, with a skip control shown after the row's
/// "PassTime" seconds of playing. Found in the loaded scenes, never made by its accessor.

#include <map>
#include <memory>
#include <string>

#include "core/singleton/singleton.h"
#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"

namespace eng {
class AudioSource;
class Button;
class Object;
class RawImage;
class VideoClip;
class VideoPlayer;
}  // namespace eng

class REFLECTED VideoPlayerManager : public core::SingletonCustom<VideoPlayerManager> {
public:
    HIDDEN std::map<std::string, std::string> VideoList;  ///< Row name -> "path".
    eng::Handle<eng::RawImage> TextureImg;
    eng::Handle<eng::Button> TextureBtn;
    HIDDEN eng::Handle<eng::VideoPlayer> vp;
    HIDDEN std::shared_ptr<eng::VideoClip> Vc;
    HIDDEN eng::Handle<eng::Object> VideoUI;
    HIDDEN eng::Handle<eng::Object> VideoTexture;
    HIDDEN eng::Handle<eng::AudioSource> audiosource;
    HIDDEN eng::Callback<void()> OnPlayStart;
    HIDDEN eng::Callback<void()> OnPlayEnd;
    HIDDEN bool isPass = false;
    HIDDEN float passTime = 0;
    HIDDEN float timer = 0;
    HIDDEN eng::Handle<eng::Object> passObj;

    PROPERTY eng::Handle<eng::VideoPlayer> VP() const { return vp; }

    void PlayeVideo(const std::string &videoName, float PlayerbackSpeed, eng::Callback<void()> onPlayStart,
                    eng::Callback<void()> onPlayEnd);
    void OnPrepare(eng::Handle<eng::VideoPlayer> player);
    /// End reached, or skipped: always acts on the manager's own player.
    void OnEndPlay(eng::Handle<eng::VideoPlayer> player);
    void OnPassClick();

protected:
    void InitAwake() override;
    void Update() override;

private:
    /// The player could not read the prepared clip.
    void OnUnreadable(eng::Handle<eng::VideoPlayer> player, std::string error);
    void Abandon();
    void ShowPass(bool on);
    void ShowUI(bool on);
};
