#pragma once
/// The one owner of music and sound effects. It plays sounds by sound name, the row name
/// of the table "Sound": music on one fixed source, a second fixed "common" source, and a
/// pool of sources for overlapping effects that go back to the pool when their clip ends.
/// It also registers and removes the middleware's cue sheets; the middleware's own playback
/// calls (cues, music, volumes, mutes) do nothing in this client.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "presentation/sound/audio_source_pool_obj.h"

namespace eng {
class AudioClip;
}
namespace DataProperty {
class Data;
class DataList;
}  // namespace DataProperty

/// The values of the "Type" column of the table "CueSheet".
enum class REFLECTED CueSheetType {
    All = 0,
    Story = 1,
    Player = 2,
    Guide = 3,
    Npc = 4,
    Preview = 5,
    HeroActor = 7,
    MonsterActor = 8,
    FootStep = 9,
};

/// A middleware cue: its name in its sheet and the sheet's "CueSheet" row.
class REFLECTED CueData {
public:
    std::string cueName;
    HIDDEN std::shared_ptr<DataProperty::Data> sheetData;
};

class REFLECTED SoundManager : public core::Singleton<SoundManager> {
public:
    using AudioSourcePoolObj = Sound::AudioSourcePoolObj;
    // Scripts get the members marked SCRIPTED alone; the others serve native code.

    /// Sheets that AddCueSheet registered since the last bulk removal.
    std::vector<std::string> removeList;
    // HIDDEN: the manager's caches and pool bookkeeping, which no Part gives content or scripts.
    HIDDEN std::map<std::string, std::shared_ptr<CueData>> cueDataDic;
    HIDDEN std::shared_ptr<DataProperty::DataList> CueSheetXml;
    HIDDEN std::shared_ptr<DataProperty::DataList> SoundListCsv;
    SCRIPTED eng::Handle<AudioSourcePoolObj> bgmUnitySource;
    SCRIPTED eng::Handle<AudioSourcePoolObj> commonUnitySource;
    /// Pooled sources in use, by their instance id.
    HIDDEN std::map<std::int32_t, eng::Handle<AudioSourcePoolObj>> useSourceDic;
    /// Free pooled sources, oldest first.
    HIDDEN std::deque<eng::Handle<AudioSourcePoolObj>> notSourceQueue;
    float curAudioPitch = 1;
    float bgmVolume = 1;
    float poolVolume = 1;

    void InitAwake() override;

    // ---- Music and the common source ----
    SCRIPTED void PlaySourceBGM(const std::string &name);
    SCRIPTED void PlaySourceBGM(const std::shared_ptr<eng::AudioClip> &clip);
    SCRIPTED void PlayCurZoneSourceBGM();
    SCRIPTED void BGMSourceStop();
    SCRIPTED void PlayCommonAudio(const std::string &name);
    SCRIPTED void PlayCommonAudio(const std::shared_ptr<eng::AudioClip> &clip);
    SCRIPTED void CommonStop();

    // ---- Pooled sources ----
    /// The pooled source's id, or -1 when nothing plays.
    SCRIPTED std::int32_t PlayMoreAudio(const std::string &name);
    SCRIPTED std::int32_t PlayMoreAudio(const std::shared_ptr<eng::AudioClip> &clip, bool isLoop);
    SCRIPTED void PlayAudio(const std::shared_ptr<eng::AudioClip> &clip,
                            eng::Handle<AudioSourcePoolObj> source);
    SCRIPTED void SourcePoolStop(std::int32_t id);
    SCRIPTED void SourcePoolStop();
    SCRIPTED void SetAudioPitch(float speed);
    SCRIPTED void SetBGMSourceVolume(float volume);
    SCRIPTED void SetPoolSourceVolume(float volume);
    SCRIPTED bool IsAudioClipIsLoop(const std::string &name);
    // HIDDEN: the lookup and pool steps of the operations above; scripts and content never
    // call them (the Part keeps them from scripts).
    /// The clip of a sound name; `skip` tells a sound left out while its download waits.
    HIDDEN std::shared_ptr<eng::AudioClip> GetAudioClip(const std::string &name, bool &skip);
    HIDDEN eng::Handle<AudioSourcePoolObj> GetAudioSource();
    HIDDEN eng::Handle<AudioSourcePoolObj> CreateAudioSource();
    HIDDEN void OnRefreshSource(AudioSourcePoolObj &source);

    // ---- Cue sheets ----
    SCRIPTED bool CheckCueType(const std::shared_ptr<DataProperty::Data> &sheetData);
    void AddCueSheet(const std::string &name, bool check);
    SCRIPTED void RemoveCueSheet();
    SCRIPTED void RemoveCueSheet(const std::string &name);
    // HIDDEN: the cue cache's lookup, kept from scripts by the Part.
    HIDDEN std::shared_ptr<CueData> GetCueData(const std::string &name);

    // ---- The middleware's playback: each returns at once ----
    SCRIPTED void PlayCue(const std::string &) {}
    SCRIPTED void PlayCue(const std::string &, eng::Value &, const eng::Value &) {}
    SCRIPTED void PlayBGM(const std::string &) {}
    SCRIPTED void PlayActorCue(const std::string &, const eng::Value &) {}
    SCRIPTED void PlayEffectCue(const std::string &, std::int32_t) {}
    SCRIPTED void ClearActorCue() {}
    SCRIPTED void RemoveCueSheetByType(std::int32_t, const std::string &) {}
    SCRIPTED void SFXVolume(float) {}
    SCRIPTED void MusicVolume(float) {}
    SCRIPTED void SetSFXMute(bool) {}
    SCRIPTED void SetBGMMute(bool) {}
    SCRIPTED void Stop() {}
    SCRIPTED void VoiceStop() {}
    SCRIPTED void BGMStop() {}
    SCRIPTED void Pause(const eng::Value &) {}

private:
    eng::Handle<AudioSourcePoolObj> FixedSource(const char *childName, Sound::AudioSourceObjType type);
    /// The clip of a name for the music or the common source, which stops instead while
    /// the music switch is off or the name is empty; none when nothing is to play.
    std::optional<std::shared_ptr<eng::AudioClip>> FixedSourceClip(const std::string &name,
                                                                   const char *method,
                                                                   eng::Handle<AudioSourcePoolObj> source);
    /// Looks the clip up and logs a configuration error for a sound without one; false
    /// when nothing is to play.
    bool Lookup(const std::string &name, const char *method, std::shared_ptr<eng::AudioClip> &clip,
                bool &skip);
};
