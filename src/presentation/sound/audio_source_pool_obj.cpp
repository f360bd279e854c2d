/*
 * Wraps an audio source and tells its owner when a clip is done. The release timer and Stop both
 * end in OnAudioBackCall. The clip and loop flag must be set before SetAudioBackCall, which reads
 * both.
 */
#include "presentation/sound/audio_source_pool_obj.h"

#include "engine/audio/audio_clip.h"
#include "engine/scene/object.h"

namespace Sound {

eng::Handle<eng::AudioSource> AudioSourcePoolObj::Source() {
    if (audioSource) return audioSource;
    audioSource = object()->GetComponent<eng::AudioSource>();
    if (!audioSource) {
        audioSource = object()->AddComponent<eng::AudioSource>();
        audioSource->playOnAwake = false;
    }
    return audioSource;
}

void AudioSourcePoolObj::SetAudioBackCall(AudioBack callback) {
    audioBack = std::move(callback);
    auto source = Source();
    // A looping clip has no end to wait for, so it gets no timer and is released by Stop.
    if (source->loop() || !source->clip()) return;
    Invoke(kReleaseCall, source->clip()->length(), [this] { OnAudioBackCall(); });
}

void AudioSourcePoolObj::OnAudioBackCall() {
    // Taken out first: the callback may hand the source out again.
    AudioBack callback = std::move(audioBack);
    audioBack = nullptr;
    if (callback) callback(*this);
    if (auto source = Source()) source->clip(nullptr);
    // After an early Stop the timer is still pending and would otherwise release the source's next
    // clip.
    CancelInvoke(kReleaseCall);
}

void AudioSourcePoolObj::SetSourceVolume(float volume) { Source()->volume(volume); }

void AudioSourcePoolObj::SetObjActive(bool active) { object()->SetActive(active); }

void AudioSourcePoolObj::SetEnabled(bool on) { Source()->enabled(on); }

void AudioSourcePoolObj::Stop() {
    Source()->Stop();
    OnAudioBackCall();
}

}  // namespace Sound
