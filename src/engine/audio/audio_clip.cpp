/*
 * Holds decoded samples and uploads them to the sound device only when a source first asks for a
 * buffer. A clip keeps up to two buffers, one as recorded and one mixed down to mono, both tied to
 * the device generation they were made on. The samples stay in memory, so a clip can be uploaded
 * again after the device changes. The sound and movie decoders are registered here too.
 */
#include "engine/audio/audio_clip.h"

#include <AL/al.h>
#include <AL/alext.h>

#include "engine/assets/asset_types.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/video/media_decoder.h"
#include "engine/video/video_clip.h"

namespace eng {

// Any channel count but 2 is stored as 1, and the samples are not converted, so they must already
// fit. The fallback rate keeps length() from dividing by zero.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : channels_(channels == 2 ? 2 : 1),
      frequency_(frequency > 0 ? frequency : 44100),
      data_(std::move(samples)) {
    set_name(std::move(name));
}

AudioClip::~AudioClip() {
    // Buffers of an earlier device went with it.
    if (device_generation_ != AudioDevice::generation() || !AudioDevice::available()) return;
    if (buffer_) alDeleteBuffers(1, &buffer_);
    if (mono_buffer_) alDeleteBuffers(1, &mono_buffer_);
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                             const std::string &name, const std::string &origin) {
    std::string error;
    auto decoder = MediaDecoder::OpenBytes(std::move(bytes), origin, &error);
    PcmSound sound;
    if (decoder) sound = decoder->DecodeSound(&error);
    // An empty result counts as a failure too, whether opening or decoding caused it.
    if (sound.samples.empty()) {
        LogError("AudioClip: " + error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(name, sound.channels, sound.frequency, std::move(sound.samples));
}

float AudioClip::length() const { return float(samples()) / float(frequency_); }

// A stereo clip with 88200 floats has 44100 frames, which at 44100 Hz last one second.
int AudioClip::samples() const { return int(data_.size() / std::size_t(channels_)); }

unsigned AudioClip::Buffer(bool mono) {
    if (!AudioDevice::available() || data_.empty()) return 0;
    // The old numbers are forgotten without being deleted, since they belong to a device that is
    // gone.
    if (device_generation_ != AudioDevice::generation()) {
        buffer_ = 0;
        mono_buffer_ = 0;
        device_generation_ = AudioDevice::generation();
    }
    // A clip that is already mono uses its one buffer for both kinds of request.
    bool downmix = mono && channels_ == 2;
    unsigned &buffer = downmix ? mono_buffer_ : buffer_;
    if (buffer) return buffer;
    alGenBuffers(1, &buffer);
    if (!downmix) {
        alBufferData(buffer, channels_ == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, data_.data(),
                     ALsizei(data_.size() * sizeof(float)), frequency_);
    } else {
        std::vector<float> mixed(static_cast<std::size_t>(samples()));
        // Averaging keeps the mix in range: left 0.8 and right 0.4 give 0.6.
        for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] = 0.5f * (data_[2 * i] + data_[2 * i + 1]);
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, mixed.data(), ALsizei(mixed.size() * sizeof(float)),
                     frequency_);
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        // Zero also means not made yet, so the next call tries the upload again.
        buffer = 0;
        LogError("AudioClip: the device refused the sound of " + name());
    }
    return buffer;
}

void InstallMediaAssetTypes() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    AssetTypes::Register<AudioClip>(
        {".ogg", ".wav", ".mp3", ".flac", ".opus", ".m4a", ".aac", ".aif", ".aiff"},
        [](const AssetSource &source) -> std::shared_ptr<Asset> {
            // The bytes outlive the decode, which copies the samples out.
            std::shared_ptr<const std::vector<std::uint8_t>> view(std::shared_ptr<void>(), &source.bytes);
            return AudioClip::Decode(view, source.name, source.origin);
        });
    AssetTypes::Register<VideoClip>(
        {".mp4", ".m4v", ".mov", ".webm", ".mkv", ".ogv", ".avi", ".mpg", ".mpeg"},
        [](const AssetSource &source) -> std::shared_ptr<Asset> {
            return VideoClip::Read(source.bytes, source.name, source.origin);
        });
}

}  // namespace eng
