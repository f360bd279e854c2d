/*
 * Turns sound names into playing clips, using two fixed sources that hold one clip each and a pool
 * that grows for overlapping effects. A name is resolved through the sound table, its clip loaded
 * by GetAudioClip and started by PlayAudio. Pool sources move between useSourceDic and
 * notSourceQueue: GetAudioSource takes one out, and the release callback brings it back through
 * OnRefreshSource. InitAwake has to run first, since it fetches the tables and sets up the fixed
 * sources. The cue sheet methods work apart from this and record added sheets in removeList for
 * later removal.
 */
#include "presentation/sound/sound_manager.h"

#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/log/log_util.h"
#include "core/settings/setting_config.h"
#include "core/tables/data_list_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/error.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "presentation/media/cri_atom.h"
#include "resources/loader/res_manager.h"
#include "world/map/map_manager.h"

using BrenicLog::LogUtil;
using Sound::AudioSourceObjType;

namespace {

constexpr const char *kClass = "SoundManager";
constexpr const char *kMusicFolder = "Sound/BGM/";
constexpr const char *kFootStepSheet = "FT_PC_qianggong_W_01_run_conc";
constexpr int kPlayerSheetCount = 3;

}  // namespace

void SoundManager::InitAwake() {
    // A second manager destroys only its own component and returns before it touches tables,
    // sources or volumes.
    if (Inst().Get() != this) {
        eng::Object::Destroy(eng::Handle<eng::Component>(this));
        return;
    }
    eng::Object::KeepAcrossLoads(object());
    auto &tables = DataProperty::DataListManager::Inst();
    SoundListCsv = tables.GetDataList("Sound");
    CueSheetXml = tables.GetDataList("CueSheet");
    if (!bgmUnitySource) bgmUnitySource = FixedSource("BgmSource", AudioSourceObjType::BGM);
    if (!commonUnitySource) commonUnitySource = FixedSource("CommonSource", AudioSourceObjType::Common);
    // The volumes come last because the music setter reaches only sources that exist by now; the
    // pool value is stored for sounds played later.
    SetBGMSourceVolume(SettingConfig::BGMValue());
    SetPoolSourceVolume(SettingConfig::SEValue());
}

eng::Handle<Sound::AudioSourcePoolObj> SoundManager::FixedSource(const char *childName,
                                                                 AudioSourceObjType type) {
    eng::Handle<AudioSourcePoolObj> source;
    if (auto child = transform()->Find(childName))
        source = child->object()->GetComponent<AudioSourcePoolObj>();
    // A manager made on first use has no template: its two nodes are made as the template has them.
    if (!source) {
        // An existing child that merely lacks the component is reused, so no second node of the
        // same name appears.
        auto child = transform()->Find(childName) ? transform()->Find(childName)->object()
                                                  : eng::Object::Create(childName, object());
        source = child->AddComponent<AudioSourcePoolObj>();
    }
    source->sourceType = type;
    return source;
}

// There are three outcomes: nullopt means nothing more to do, a null clip means the sound is
// skipped for now, and a clip is ready to play. An empty name or switched-off music stops the
// source, while a failed lookup logs an error and leaves the current sound running.
std::optional<std::shared_ptr<eng::AudioClip>> SoundManager::FixedSourceClip(
    const std::string &name, const char *method, eng::Handle<AudioSourcePoolObj> source) {
    // Both fixed sources follow the music switch.
    if (!SettingConfig::BGMOn() || name.empty()) {
        if (source) source->Stop();
        return std::nullopt;
    }
    std::shared_ptr<eng::AudioClip> clip;
    bool skip = false;
    if (!Lookup(name, method, clip, skip)) return std::nullopt;
    // A skipped sound (null) sets the loop flag and plays nothing.
    if (source) source->Source()->loop(IsAudioClipIsLoop(name));
    return clip;
}

// Returns false when the name has no row or its clip did not load. A sound still waiting for its
// download counts as success, with a null clip and skip set.
bool SoundManager::Lookup(const std::string &name, const char *method, std::shared_ptr<eng::AudioClip> &clip,
                          bool &skip) {
    clip = GetAudioClip(name, skip);
    if (!clip && !skip) {
        LogUtil::ErrorFormat(kClass, method, "Sound.csv 配置错误{0}", {eng::Value(name)});
        return false;
    }
    return true;
}

std::shared_ptr<eng::AudioClip> SoundManager::GetAudioClip(const std::string &name, bool &skip) {
    skip = false;
    auto row = SoundListCsv ? SoundListCsv->Get(name) : nullptr;
    if (!row) return nullptr;
    std::string path = row->GetString("Path");
    std::string extension = row->GetString("Extension");
    if (ResManager::IsInGameResWaitListByResPath(path)) {
        // Effects wait for their download; music plays its fallback meanwhile.
        if (path.find(kMusicFolder) == std::string::npos) {
            skip = true;
            return nullptr;
        }
        // Without a fallback the music's own path is still tried.
        std::string fallback = ResManager::GetInGameResFallback(path);
        if (!fallback.empty()) path = fallback;
    }
    return ResManager::ResLoad<eng::AudioClip>(path, extension);
}

void SoundManager::PlaySourceBGM(const std::string &name) {
    auto clip = FixedSourceClip(name, "PlaySourceBGM", bgmUnitySource);
    if (clip) PlaySourceBGM(*clip);
}

// Stopping a source clears its clip, so the same music can start again after a stop.
void SoundManager::PlaySourceBGM(const std::shared_ptr<eng::AudioClip> &clip) {
    // The music that plays already is not started again.
    if (!clip || !bgmUnitySource || bgmUnitySource->Source()->clip() == clip) return;
    PlayAudio(clip, bgmUnitySource);
}

void SoundManager::PlayCurZoneSourceBGM() {
    // A zone without music, or no map yet, stops the music.
    eng::Handle<MapManager> maps = MapManager::Inst();
    // The empty name is what makes FixedSourceClip stop the source.
    PlaySourceBGM(maps ? maps->GetCurZoneBGM().value_or("") : std::string());
}

void SoundManager::BGMSourceStop() {
    if (bgmUnitySource) bgmUnitySource->Stop();
}

void SoundManager::PlayCommonAudio(const std::string &name) {
    auto clip = FixedSourceClip(name, "PlayCommonAudio", commonUnitySource);
    if (clip) PlayCommonAudio(*clip);
}

// Unlike music, a clip that is already playing here is stopped and started again.
void SoundManager::PlayCommonAudio(const std::shared_ptr<eng::AudioClip> &clip) {
    PlayAudio(clip, commonUnitySource);
}

void SoundManager::CommonStop() {
    if (commonUnitySource) commonUnitySource->Stop();
}

// Returns an id for SourcePoolStop, or -1 when nothing plays. The id names the source, not the
// clip, so after the release it may belong to another sound.
std::int32_t SoundManager::PlayMoreAudio(const std::string &name) {
    if (!SettingConfig::SEOn() || name.empty()) return -1;
    std::shared_ptr<eng::AudioClip> clip;
    bool skip = false;
    if (!Lookup(name, "PlayMoreAudio", clip, skip) || skip) return -1;
    return PlayMoreAudio(clip, IsAudioClipIsLoop(name));
}

std::int32_t SoundManager::PlayMoreAudio(const std::shared_ptr<eng::AudioClip> &clip, bool isLoop) {
    if (!clip) return -1;
    auto source = GetAudioSource();
    auto audio = source->Source();
    // The loop flag must be set before PlayAudio, where it decides whether a release timer starts.
    // Pitch and volume are set anew because a reused source still has those of its last sound.
    audio->loop(isLoop);
    audio->pitch(curAudioPitch);
    audio->volume(poolVolume);
    PlayAudio(clip, source);
    return source->GetInstanceID();
}

void SoundManager::PlayAudio(const std::shared_ptr<eng::AudioClip> &clip,
                             eng::Handle<AudioSourcePoolObj> source) {
    if (!clip || !source) return;
    auto audio = source->Source();
    audio->Stop();
    audio->clip(clip);
    audio->Play();
    // This comes last because the release delay is read from the clip just set. The fixed sources
    // get no callback and keep their clip until it is replaced or stopped.
    if (source->sourceType == AudioSourceObjType::PoolObj)
        source->SetAudioBackCall([this](AudioSourcePoolObj &released) { OnRefreshSource(released); });
}

// A new source is made only when none is idle: three overlapping sounds need three, and a fourth
// that starts after one was released reuses that one. The source idle longest goes first.
eng::Handle<Sound::AudioSourcePoolObj> SoundManager::GetAudioSource() {
    eng::Handle<AudioSourcePoolObj> source;
    if (notSourceQueue.empty()) {
        source = CreateAudioSource();
    } else {
        source = notSourceQueue.front();
        notSourceQueue.pop_front();
        // Undoes the switching off done in OnRefreshSource.
        source->SetObjActive(true);
        source->SetEnabled(true);
    }
    useSourceDic[source->GetInstanceID()] = source;
    source->Source()->loop(false);
    return source;
}

eng::Handle<Sound::AudioSourcePoolObj> SoundManager::CreateAudioSource() {
    auto node = eng::Object::Create("SourcePoolObj_", object());
    node->name += std::to_string(node->slot());
    auto source = node->AddComponent<AudioSourcePoolObj>();
    source->sourceType = AudioSourceObjType::PoolObj;
    return source;
}

// Runs as the release callback, whether the clip ended or was stopped, and makes the source
// available to GetAudioSource again.
void SoundManager::OnRefreshSource(AudioSourcePoolObj &source) {
    useSourceDic.erase(source.GetInstanceID());
    notSourceQueue.emplace_back(&source);
    source.sourceType = AudioSourceObjType::PoolObj;
    source.SetObjActive(false);
    source.SetEnabled(false);
}

// An id not in use, such as the -1 of a sound that did not play, is ignored.
void SoundManager::SourcePoolStop(std::int32_t id) {
    auto found = useSourceDic.find(id);
    if (found != useSourceDic.end() && found->second) found->second->Stop();
}

void SoundManager::SourcePoolStop() {
    // Each stop takes its source out of the table.
    std::vector<eng::Handle<AudioSourcePoolObj>> inUse;
    // Walking a copy is needed because erasing the current entry would invalidate the loop's
    // iterator.
    for (const auto &[id, source] : useSourceDic) inUse.push_back(source);
    for (auto &source : inUse)
        if (source) source->Stop();
}

// Changes the pool sounds now playing and, through curAudioPitch, those started later. The music
// and common sources are not in the table and keep their pitch.
void SoundManager::SetAudioPitch(float speed) {
    for (const auto &[id, source] : useSourceDic)
        if (source && source->sourceType == AudioSourceObjType::PoolObj) source->Source()->pitch(speed);
    curAudioPitch = speed;
}

void SoundManager::SetBGMSourceVolume(float volume) {
    bgmVolume = volume;
    if (bgmUnitySource) bgmUnitySource->SetSourceVolume(volume);
    if (commonUnitySource) commonUnitySource->SetSourceVolume(volume);
}

void SoundManager::SetPoolSourceVolume(float volume) {
    poolVolume = volume;
    // Idle sources are left out; they take poolVolume when PlayMoreAudio next uses them.
    for (const auto &[id, source] : useSourceDic)
        if (source) source->SetSourceVolume(volume);
}

bool SoundManager::IsAudioClipIsLoop(const std::string &name) {
    auto row = SoundListCsv ? SoundListCsv->Get(name) : nullptr;
    return row && row->GetBoolean("IsLoop");
}

// Returns true once it has passed at least one sheet to AddCueSheet, and false for a null row or
// an empty name.
bool SoundManager::CheckCueType(const std::shared_ptr<DataProperty::Data> &sheetData) {
    if (!sheetData) {
        LogUtil::Error(kClass, "CheckCueType", "CheckCueType  sheetData is null !!!!!!!!!!!!");
        return false;
    }
    std::string name;
    switch (CueSheetType(sheetData->GetInt("Type"))) {
        case CueSheetType::FootStep:
            name = kFootStepSheet;
            break;
        case CueSheetType::Player: {
            // The own record carries the base id from login on, before the character stands.
            auto own = PLAYER::CurrentActorInfo();
            std::int32_t baseId = own ? own->baseId : 0;
            // The base id picks the column: id 2 reads "FileName_Job2", and a stem "abc" there
            // adds "abc_01", "abc_02" and "abc_03". Without an own record, column "FileName_Job0"
            // is read.
            std::string stem = sheetData->GetString("FileName_Job" + std::to_string(baseId));
            for (int part = 1; part <= kPlayerSheetCount; ++part)
                AddCueSheet(stem + "_0" + std::to_string(part), false);
            return true;
        }
        default:
            name = sheetData->Name().value_or("");
            break;
    }
    if (name.empty()) return false;
    AddCueSheet(name, false);
    return true;
}

// With check set, a name missing from the cue sheet table is ignored. Each add puts the name on
// removeList, even a repeated one, so the full removal makes one remove call per add.
void SoundManager::AddCueSheet(const std::string &name, bool check) {
    if (check && (!CueSheetXml || !CueSheetXml->Get(name))) return;
    CriAtom::AddCueSheet(name, "Sound/" + name + ".acb", "Sound/" + name + ".awb", nullptr);
    removeList.push_back(name);
}

void SoundManager::RemoveCueSheet() {
    for (const auto &name : removeList) CriAtom::RemoveCueSheet(name);
    removeList.clear();
}

// Leaves removeList as it is, so a later full removal names this sheet again.
void SoundManager::RemoveCueSheet(const std::string &name) { CriAtom::RemoveCueSheet(name); }

// Results are cached by name, but a miss is not, so an unknown name is looked up each time.
// sheetData can be null when the sheet id has no row; CheckCueType logs that case and returns
// false.
std::shared_ptr<CueData> SoundManager::GetCueData(const std::string &name) {
    if (auto cached = cueDataDic.find(name); cached != cueDataDic.end()) return cached->second;
    auto row = SoundListCsv ? SoundListCsv->Get(name) : nullptr;
    if (!row) return nullptr;
    std::int32_t sheetId = row->GetInt("CueSheetID");
    if (sheetId < 1) return nullptr;
    auto data = std::make_shared<CueData>();
    // For a sound with a cue sheet, the "Path" column is used as the cue name, not as a file to
    // load.
    data->cueName = row->GetString("Path");
    data->sheetData = CueSheetXml ? CueSheetXml->Get(sheetId) : nullptr;
    cueDataDic[name] = data;
    return data;
}
