#pragma once
/// A sound decoded whole into memory: its samples, channel count, rate and length. Clips
/// load as assets from any sound file FFmpeg reads (".ogg", ".wav", ".mp3" and others);
/// sources play them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/reflect_marks.h"

namespace eng {

class REFLECTED AudioClip : public Asset {
public:
    /// Interleaved float samples in [-1, 1]; channels is 1 or 2.
    HIDDEN AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
    ~AudioClip() override;

    /// Decodes a sound file's bytes; null, with an error naming origin logged, when they
    /// are no sound.
    HIDDEN static std::shared_ptr<AudioClip> Decode(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                    const std::string &name, const std::string &origin);

    /// Seconds at pitch 1.
    float length() const;
    /// Sample frames per channel.
    int samples() const;
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }

    HIDDEN const std::vector<float> &data() const { return data_; }
    /// The sound's buffer on the open device (mixed down to one channel when mono is
    /// set, which positioned sound needs); 0 without a device.
    HIDDEN unsigned Buffer(bool mono);

private:
    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<float> data_;
    unsigned buffer_ = 0;
    unsigned mono_buffer_ = 0;
    int device_generation_ = 0;
};

/// Enters the sound and movie file types in the asset registry (called once at start-up).
void InstallMediaAssetTypes();

}  // namespace eng
