#pragma once
// Sound tests mix on a loopback device and read the samples back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/engine_fixture.h"

namespace audiotest {

constexpr int kRate = 48000;

/// A mono sine tone.
inline std::shared_ptr<eng::AudioClip> Tone(double hertz, double seconds, float amplitude = 0.25f) {
    std::vector<float> samples(std::size_t(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * float(std::sin(2 * M_PI * hertz * double(i) / kRate));
    return std::make_shared<eng::AudioClip>("tone", 1, kRate, std::move(samples));
}

/// A 16-bit PCM WAV file.
inline std::string Wav(int channels, int rate, const std::vector<std::int16_t> &samples) {
    std::string out;
    auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&out](std::uint16_t v) {
        out += char(v & 0xFF);
        out += char(v >> 8);
    };
    std::uint32_t data = std::uint32_t(samples.size() * 2);
    out += "RIFF";
    put32(36 + data);
    out += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(std::uint16_t(channels));
    put32(std::uint32_t(rate));
    put32(std::uint32_t(rate * channels * 2));
    put16(std::uint16_t(channels * 2));
    put16(16);
    out += "data";
    put32(data);
    for (auto s : samples) put16(std::uint16_t(s));
    return out;
}

/// Root mean square of one channel (0 left, 1 right) of interleaved stereo.
inline double Rms(const std::vector<float> &mix, int channel) {
    double sum = 0;
    std::size_t n = mix.size() / 2;
    for (std::size_t i = 0; i < n; ++i)
        sum += double(mix[2 * i + std::size_t(channel)]) * mix[2 * i + std::size_t(channel)];
    return n ? std::sqrt(sum / double(n)) : 0;
}

/// The tone's frequency in the left channel, from its upward zero crossings.
inline double Frequency(const std::vector<float> &mix) {
    int crossings = 0;
    std::size_t n = mix.size() / 2;
    for (std::size_t i = 1; i < n; ++i)
        if (mix[2 * (i - 1)] < 0 && mix[2 * i] >= 0) ++crossings;
    return crossings * double(kRate) / double(n);
}

class AudioTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(eng::AudioDevice::OpenLoopback(kRate));
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::AudioDevice::Close();
    }
    /// Mixes this many seconds.
    static std::vector<float> Mix(double seconds) { return eng::AudioDevice::Render(int(seconds * kRate)); }
};

}  // namespace audiotest
