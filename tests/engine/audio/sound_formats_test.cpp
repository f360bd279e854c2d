// Sounds read as their formats give them: surround sound mixed down to two channels within
// [-1, 1], and an MP3 file's encoder delay and padding, which its header states, left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "audio_fixture.h"
#include "engine/video/media_decoder.h"
#include "support/test_env.h"

namespace audiotest {
namespace {

// Decodes a sound held in memory. GoogleTest's fatal ASSERT needs a function returning void, so a
// failed open is recorded with EXPECT and an empty sound is returned by hand.
eng::PcmSound DecodeBytes(const std::string &bytes, const std::string &name) {
    std::string error;
    auto decoder = eng::MediaDecoder::OpenBytes(
        std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()), name, &error);
    EXPECT_TRUE(decoder) << error;
    if (!decoder) return {};
    eng::PcmSound sound = decoder->DecodeSound(&error);
    EXPECT_FALSE(sound.samples.empty()) << error;
    return sound;
}

TEST(SoundFormats, SixChannelsMixDownToTwoWithinFullScale) {
    // 5.1 in the file's order: front left, front right, centre, low frequencies, two surrounds.
    constexpr int kChannels = 6, kFrames = 4800;
    // High enough that two channels simply added in step would reach 1.41, so the mix has to scale
    // its sum down to stay within full scale.
    constexpr double kPeak = 0.705;
    const struct {
        const char *what;
        int loud[kChannels];  // 1 where the channel carries the tone
        double left, right;   // the least peak each side must reach; 0: silent
    } cases[] = {
        {"the tone on every channel", {1, 1, 1, 1, 1, 1}, 0.5, 0.5},
        {"front left alone", {1, 0, 0, 0, 0, 0}, 0.25, 0},
        {"centre alone", {0, 0, 1, 0, 0, 0}, 0.15, 0.15},
        {"right surround alone", {0, 0, 0, 0, 0, 1}, 0, 0.15},
    };
    for (const auto &c : cases) {
        std::vector<std::int16_t> samples;
        // The samples are interleaved, one value per channel for each frame. 4800 frames are 0.1
        // s, or 44 whole periods of the tone, so its peaks are well covered.
        for (int i = 0; i < kFrames; ++i) {
            const double v = kPeak * std::sin(2 * M_PI * 440 * i / kRate);
            for (int ch = 0; ch < kChannels; ++ch)
                samples.push_back(std::int16_t(c.loud[ch] ? v * 32767 : 0));
        }
        const eng::PcmSound sound = DecodeBytes(Wav(kChannels, kRate, samples), "surround.wav");
        ASSERT_EQ(sound.channels, 2) << c.what;
        // Mixing down changes the number of channels, not the length.
        ASSERT_EQ(sound.frames(), kFrames) << c.what;
        double left = 0, right = 0;
        for (int i = 0; i < sound.frames(); ++i) {
            left = std::max(left, double(std::abs(sound.samples[std::size_t(2 * i)])));
            right = std::max(right, double(std::abs(sound.samples[std::size_t(2 * i + 1)])));
        }
        EXPECT_LE(std::max(left, right), 1.0) << c.what << ": the mix leaves full scale";
        // A mix that merely clipped its sum at 1.0 would meet the check above; this bound of 0.715
        // catches it.
        EXPECT_LE(std::max(left, right), kPeak + 0.01) << c.what << ": louder than any channel";
        for (auto [peak, least, side] :
             {std::tuple{left, c.left, "left"}, std::tuple{right, c.right, "right"}}) {
            if (least > 0) {
                EXPECT_GE(peak, least) << c.what << " on the " << side;
            } else {
                EXPECT_LT(peak, 0.01) << c.what << " stays off the " << side;
            }
        }
    }
}

/// Writes frames of a mono tone as MP3 with FFmpeg's encoder and muxer, whose header
/// states the encoder's delay and padding; an empty text, or what failed.
std::string WriteMp3(const std::string &path, int frames, int rate) {
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
    if (!codec) return "no MP3 encoder";
    AVFormatContext *format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mp3", path.c_str()) < 0) return "no MP3 muxer";
    AVCodecContext *encoder = avcodec_alloc_context3(codec);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    // Frees what has been allocated and hands its argument through, so each exit from here on can
    // be a single return. The output is closed before the format context that holds it is freed,
    // and only if it was opened.
    auto finish = [&](std::string result) {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        if (format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
        return result;
    };
    encoder->sample_rate = rate;
    // Takes the first sample format the encoder lists; the loop that fills the frames writes
    // whichever of the types it turns out to be.
    encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16P;
    av_channel_layout_default(&encoder->ch_layout, 1);
    encoder->bit_rate = 128000;
    // With a time base of one sample, a frame's pts is simply the index of its first sample.
    encoder->time_base = AVRational{1, rate};
    if (avcodec_open2(encoder, codec, nullptr) < 0) return finish("encoder");
    AVStream *stream = avformat_new_stream(format, nullptr);
    // The parameters are copied after the encoder is opened, since opening fills in some of them.
    avcodec_parameters_from_context(stream->codecpar, encoder);
    stream->time_base = encoder->time_base;
    if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return finish("cannot create the file");
    if (avformat_write_header(format, nullptr) < 0) return finish("header");
    // Sends one frame and writes the packets that are ready, which may be none, as the encoder
    // holds sound back. A null frame tells it that the sound has ended.
    auto drain = [&](AVFrame *input) {
        if (avcodec_send_frame(encoder, input) < 0) return false;
        while (avcodec_receive_packet(encoder, packet) == 0) {
            // The muxer may choose its own time base for the stream when it writes the header, so
            // packet times are converted to it.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = 0;
            // The call takes over the packet's data and leaves the packet blank, ready to receive
            // the next one.
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
        return true;
    };
    for (int at = 0; at < frames; at += encoder->frame_size) {
        // The encoder may still hold the previous buffer, so each round drops this reference and
        // gets a new one. Unreferencing also resets the frame's fields, which is why they are all
        // set again.
        av_frame_unref(frame);
        frame->format = encoder->sample_fmt;
        frame->sample_rate = rate;
        av_channel_layout_default(&frame->ch_layout, 1);
        frame->nb_samples = std::min(encoder->frame_size, frames - at);
        if (av_frame_get_buffer(frame, 0) < 0) return finish("frame");
        for (int s = 0; s < frame->nb_samples; ++s) {
            const double v = 0.5 * std::sin(2 * M_PI * 440 * (at + s) / rate);
            // With a single channel, planar and interleaved layouts are the same in memory, so
            // both forms of a format share a branch and write to the first plane.
            if (encoder->sample_fmt == AV_SAMPLE_FMT_FLTP || encoder->sample_fmt == AV_SAMPLE_FMT_FLT)
                reinterpret_cast<float *>(frame->data[0])[s] = float(v);
            else if (encoder->sample_fmt == AV_SAMPLE_FMT_S32P || encoder->sample_fmt == AV_SAMPLE_FMT_S32)
                reinterpret_cast<std::int32_t *>(frame->data[0])[s] = std::int32_t(v * 2147483647.0);
            else
                reinterpret_cast<std::int16_t *>(frame->data[0])[s] = std::int16_t(v * 32767);
        }
        frame->pts = at;
        if (!drain(frame)) return finish("sound");
    }
    // Without this flush, the packets the encoder still holds would be missing from the end of the
    // file.
    if (!drain(nullptr)) return finish("sound end");
    // The padding is known only once the last packet is written; the trailer step goes back and
    // completes the header with it.
    if (av_write_trailer(format) < 0) return finish("trailer");
    return finish("");
}

TEST(SoundFormats, AnMp3KeepsTheSourceLengthWithoutTheEncodersDelayAndPadding) {
    const auto folder = support::DataDir() / "sounds";
    std::filesystem::create_directories(folder);
    // Frame counts that leave the last MP3 frame short, or fill it.
    for (int frames : {68545, 44100, 1152 * 20}) {
        const std::string path = (folder / ("tone_" + std::to_string(frames) + ".mp3")).string();
        // With 1152 samples to an MP3 frame, 68545 is 59 frames and 577 samples, 44100 is 38
        // frames and 324 samples, and the last count fills 20 frames exactly.
        ASSERT_EQ(WriteMp3(path, frames, 44100), "");
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const eng::PcmSound sound = DecodeBytes(bytes, path);
        EXPECT_EQ(sound.channels, 1);
        EXPECT_EQ(sound.frames(), frames) << path;
        // The tone starts at once: the first samples follow the sine, not the encoder's silence.
        ASSERT_GT(sound.frames(), 100);
        // Sample 40 of the source is 0.5 * sin(2 * pi * 440 * 40 / 44100), about 0.30; delay left
        // in at the front would put near silence here.
        EXPECT_GT(std::abs(sound.samples[40]), 0.1f) << path;
    }
}

}  // namespace
}  // namespace audiotest
