#include "world/plot/play_sound_behavior.h"

#include "presentation/sound/sound_manager.h"
#include "world/map/map_manager.h"

void PlaySoundBehavior::OnBehaviourPlay(const eng::PlayableFrame &frame) {
    PlotBaseBehavior::OnBehaviourPlay(frame);
    if (eng::Handle<SoundManager> sound = SoundManager::Inst()) {
        if (isPlayBgm)
            sound->PlaySourceBGM(soundName);
        else
            sound->PlayMoreAudio(soundName);
    }
    SwitchMusic();
}

void PlaySoundBehavior::SwitchMusic() {
    if (!isStopBgm) return;
    eng::Handle<SoundManager> sound = SoundManager::Inst();
    if (!sound) return;
    if (!stopSoundName.empty()) {
        sound->PlaySourceBGM(stopSoundName);
        return;
    }
    eng::Handle<MapManager> map = MapManager::Inst();
    sound->PlaySourceBGM(map ? map->GetCurZoneBGM().value_or("") : "");
}

void PlaySoundBehavior::OnBehaviourPause(const eng::PlayableFrame &frame) {
    if (PlotCharacters::Quitting()) return;
    PlotBaseBehavior::OnBehaviourPause(frame);
}

void PlaySoundBehavior::OnPlayableDestroy(const eng::PlayableFrame &) {
    if (PlotCharacters::Quitting()) return;
    if (!isPlayEnd) SwitchMusic();
}
