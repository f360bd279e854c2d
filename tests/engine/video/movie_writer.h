/*
 * Encodes a short test movie into a file and reads the frame numbers back from decoded pictures. A
 * MovieSpec says what goes in; MovieWriter::Write hands it to Run, which adds and opens the
 * streams, writes the header, then all pictures, all sounds, all subtitle lines and the trailer.
 * The readers sample the same block grid that Run paints, so kBlock ties both sides together. The
 * order in which tracks are opened matters, because Run later finds them by position in tracks_.
 */
#pragma once
// Writes small movies for the tests with FFmpeg's own encoders: pictures that show their
// frame number as a row of black and white blocks, sine tones as sound tracks, and
// subtitle lines.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace videotest {

/// Blocks across the picture: bit i of the frame number, lowest first.
constexpr int kBits = 6;
// Side of a block in pixels. Run paints with it and the readers sample with it, so a new value
// changes both.
constexpr int kBlock = 16;

struct MovieSpec {
    int frames = 30;
    int fps = 10;
    int keyInterval = 8;        ///< Pictures between key pictures, so that seeks decode forward.
    // Six bits give a picture 96 pixels wide and the numbers 0 to 63; frame 64 would read as 0
    // again.
    int bits = kBits;           ///< Blocks across the picture, so frames up to 2^bits - 1 show.
    // WebM accepts neither PCM sound nor SubRip text, so tones and subtitles belong with Matroska.
    bool webm = false;          ///< VP8 in WebM, as web movies come, instead of MPEG-4 in Matroska.
    std::vector<double> tones;  ///< One mono sound track per tone, in hertz.
    struct Line {
        // Both in seconds from the start of the movie.
        double start, end;
        std::string text;
    };
    std::vector<Line> subtitles;  ///< One subtitle channel, when not empty.
};

inline MovieSpec Spec(int frames, std::vector<double> tones = {},
                      std::vector<MovieSpec::Line> subtitles = {}) {
    MovieSpec spec;
    spec.frames = frames;
    spec.tones = std::move(tones);
    spec.subtitles = std::move(subtitles);
    return spec;
}

/// The frame number shown by an RGBA picture of this kind (rows from the bottom).
inline int ReadFrameNumber(const std::uint8_t *rgba, int width, int height, int bits = kBits) {
    int number = 0;
    // The blocks fill the whole height, so the middle row reads the same whichever way up the rows
    // are stored.
    int y = height / 2;
    for (int bit = 0; bit < bits; ++bit) {
        // The middle of the block, away from edges that compression blurs: bit 2 is read at x = 2
        // * 16 + 8 = 40. Frame 5 is binary 101, so it is bright at x = 8 and x = 40.
        int x = bit * kBlock + kBlock / 2;
        // A picture narrower than the bits asked for leaves the higher bits at zero.
        if (x >= width) break;
        if (rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4] > 128) number |= 1 << bit;
    }
    return number;
}

/// The same from a texture's pixels.
template <class Texture>
int ReadFrameNumber(const Texture &texture) {
    int number = 0;
    // Has no width check, unlike the overload above: the last column read is 5 * 16 + 8 = 88, so
    // the texture must be as wide as the default spec makes it.
    for (int bit = 0; bit < kBits; ++bit)
        if (texture.GetPixel(bit * kBlock + kBlock / 2, texture.height() / 2).r > 0.5f) number |= 1 << bit;
    return number;
}

class MovieWriter {
public:
    /// Writes the movie as Matroska (or WebM); an empty text on success, else what failed.
    static std::string Write(const std::string &path, const MovieSpec &spec) {
        // The writer lives only for this call; its destructor flushes and closes the file before
        // the caller gets the result, so the movie can be opened at once.
        MovieWriter writer;
        return writer.Run(path, spec);
    }

private:
    // Plain pointers, copied freely. The stream belongs to format_ and goes with it; the codec
    // context is freed through the entry in tracks_.
    struct Track {
        AVStream *stream = nullptr;
        AVCodecContext *codec = nullptr;
    };
    AVFormatContext *format_ = nullptr;
    // The pictures are at 0, tone i is at 1 + i, and the subtitles, if there are any, come last.
    std::vector<Track> tracks_;
    // One packet serves all writes, since av_interleaved_write_frame takes over its data and
    // leaves it blank.
    AVPacket *packet_ = av_packet_alloc();

    ~MovieWriter() {
        for (auto &track : tracks_) avcodec_free_context(&track.codec);
        if (format_) {
            // Run opens the file itself, and avformat_free_context does not close it, so this has
            // to come first.
            if (format_->pb) avio_closep(&format_->pb);
            avformat_free_context(format_);
        }
        av_packet_free(&packet_);
    }

    // Needs format_ to exist. The caller fills in the codec's settings between this and Open, as
    // they are fixed once the encoder is open.
    Track Add(const AVCodec *codec) {
        Track track;
        track.stream = avformat_new_stream(format_, nullptr);
        track.codec = avcodec_alloc_context3(codec);
        return track;
    }

    bool Open(Track &track) {
        // Such containers keep the codec's setup data in their header instead of in the packets.
        // The encoder makes that data while opening, so the flag must be set before.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) track.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(track.codec, track.codec->codec, nullptr) < 0) return false;
        // Copied after opening, so that the setup data made there reaches the stream.
        if (avcodec_parameters_from_context(track.stream->codecpar, track.codec) < 0) return false;
        track.stream->time_base = track.codec->time_base;
        tracks_.push_back(track);
        return true;
    }

    // Sends one frame and writes the packets that are ready; a null frame tells the encoder to
    // give up what it still holds. Receiving stops when the encoder wants more input or has ended.
    bool Drain(Track &track, AVFrame *frame) {
        if (avcodec_send_frame(track.codec, frame) < 0) return false;
        while (avcodec_receive_packet(track.codec, packet_) == 0) {
            // With 10 frames a second, picture 3 becomes 300 in a stream that counts milliseconds.
            av_packet_rescale_ts(packet_, track.codec->time_base, track.stream->time_base);
            packet_->stream_index = track.stream->index;
            if (av_interleaved_write_frame(format_, packet_) < 0) return false;
        }
        return true;
    }

    std::string Run(const std::string &path, const MovieSpec &spec) {
        // The container is chosen by name, so the path's extension has no say in it.
        if (avformat_alloc_output_context2(&format_, nullptr, spec.webm ? "webm" : "matroska", path.c_str()) <
            0)
            return "no muxer";
        const int width = spec.bits * kBlock, height = 16;
        const AVCodec *encoder = avcodec_find_encoder(spec.webm ? AV_CODEC_ID_VP8 : AV_CODEC_ID_MPEG4);
        if (!encoder) return "no video encoder";
        Track video = Add(encoder);
        video.codec->width = width;
        video.codec->height = height;
        video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick per picture, so a picture's timestamp is simply its number.
        video.codec->time_base = AVRational{1, spec.fps};
        video.codec->framerate = AVRational{spec.fps, 1};
        video.codec->gop_size = spec.keyInterval;
        // Without B-frames the packets leave the encoder in the order they are shown.
        video.codec->max_b_frames = 0;
        if (spec.webm) {
            // Constant quality, high enough that every block reads as black or white.
            video.codec->bit_rate = 2000000;
            av_opt_set_int(video.codec->priv_data, "crf", 4, 0);
            // The key pictures fall only where the interval puts them.
            video.codec->keyint_min = spec.keyInterval;
        } else {
            // A fixed quantizer of 2, close to the finest, keeps the blocks near pure black and
            // white.
            video.codec->flags |= AV_CODEC_FLAG_QSCALE;
            video.codec->global_quality = FF_QP2LAMBDA * 2;
        }
        if (!Open(video)) return "video encoder";
        video.stream->avg_frame_rate = AVRational{spec.fps, 1};

        const int rate = 8000;
        std::vector<Track> sounds;
        for (std::size_t i = 0; i < spec.tones.size(); ++i) {
            Track sound = Add(avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE));
            sound.codec->sample_rate = rate;
            sound.codec->sample_fmt = AV_SAMPLE_FMT_S16;
            av_channel_layout_default(&sound.codec->ch_layout, 1);
            sound.codec->time_base = AVRational{1, rate};
            if (!Open(sound)) return "sound encoder";
            sounds.push_back(sound);
        }
        Track text{};
        if (!spec.subtitles.empty()) {
            text = Add(avcodec_find_encoder(AV_CODEC_ID_SUBRIP));
            text.codec->time_base = AVRational{1, 1000};
            // The subtitle encoders want the styles header that decoders write.
            static const char header[] =
                "[Script Info]\r\nScriptType: v4.00+\r\n\r\n[V4+ Styles]\r\nFormat: Name, Fontname\r\n"
                "Style: Default,Arial\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, Text\r\n";
            // The codec context frees this with FFmpeg's own allocator, so it must come from
            // there. The final zero is copied too but not counted in the size.
            text.codec->subtitle_header = static_cast<std::uint8_t *>(av_mallocz(sizeof header));
            std::memcpy(text.codec->subtitle_header, header, sizeof header);
            text.codec->subtitle_header_size = int(sizeof header - 1);
            if (!Open(text)) return "subtitle encoder";
        }
        // Opened only after the encoders, so a failure up to here leaves no file behind.
        if (avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return "cannot create the file";
        if (avformat_write_header(format_, nullptr) < 0) return "header";
        // Stream time bases may change when the header is written.

        AVFrame *picture = av_frame_alloc();
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        av_frame_get_buffer(picture, 0);
        for (int n = 0; n < spec.frames; ++n) {
            // The encoder may still refer to the last picture's buffer; this copies it if so,
            // before it is painted over.
            av_frame_make_writable(picture);
            // 235 and 16 are white and black in limited-range video. For n = 5, columns 0 to 15
            // and 32 to 47 turn white. Rows are linesize apart, which can exceed the width.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    picture->data[0][y * picture->linesize[0] + x] = ((n >> (x / kBlock)) & 1) ? 235 : 16;
            // The colour planes have half the width and height; 128 means no colour.
            for (int y = 0; y < height / 2; ++y)
                for (int x = 0; x < width / 2; ++x) {
                    picture->data[1][y * picture->linesize[1] + x] = 128;
                    picture->data[2][y * picture->linesize[2] + x] = 128;
                }
            picture->pts = n;
            if (!Drain(tracks_[0], picture)) return "picture";
        }
        if (!Drain(tracks_[0], nullptr)) return "picture end";
        av_frame_free(&picture);

        // The sound lasts as long as the pictures: 30 frames at 10 a second give 24000 samples.
        const int total = rate * spec.frames / spec.fps;
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            Track &sound = tracks_[1 + i];
            const int chunk = 800;
            // Chunks of 0.1 s, the last one shorter if need be. The sine is taken from at + s, so
            // it runs on unbroken from chunk to chunk. PCM holds nothing back, so no null frame
            // follows.
            for (int at = 0; at < total; at += chunk) {
                AVFrame *frame = av_frame_alloc();
                frame->format = AV_SAMPLE_FMT_S16;
                frame->sample_rate = rate;
                av_channel_layout_default(&frame->ch_layout, 1);
                frame->nb_samples = std::min(chunk, total - at);
                av_frame_get_buffer(frame, 0);
                auto *samples = reinterpret_cast<std::int16_t *>(frame->data[0]);
                for (int s = 0; s < frame->nb_samples; ++s)
                    samples[s] = std::int16_t(8000 * std::sin(2 * M_PI * spec.tones[i] * (at + s) / rate));
                frame->pts = at;
                bool ok = Drain(sound, frame);
                av_frame_free(&frame);
                if (!ok) return "sound";
            }
        }
        if (!spec.subtitles.empty()) {
            Track &track = tracks_.back();
            for (const auto &line : spec.subtitles) {
                // The fields of an ASS event before its text: read order, layer, style, name,
                // three margins and effect. The text comes last, so it may contain commas. The
                // rect points into this string, which must outlive the encoding.
                std::string ass = "0,0,Default,,0,0,0,," + line.text;
                AVSubtitleRect rect{};
                rect.type = SUBTITLE_ASS;
                rect.ass = ass.data();
                AVSubtitleRect *rects[] = {&rect};
                AVSubtitle subtitle{};
                subtitle.num_rects = 1;
                subtitle.rects = rects;
                subtitle.start_display_time = 0;
                subtitle.end_display_time = std::uint32_t((line.end - line.start) * 1000);
                subtitle.pts = std::int64_t(line.start * AV_TIME_BASE);
                std::uint8_t buffer[1024];
                // Subtitles do not go through send and receive, so the packet is built by hand. A
                // line that does not fit the buffer, or encodes to nothing, ends the movie with an
                // error.
                int size = avcodec_encode_subtitle(track.codec, buffer, sizeof buffer, &subtitle);
                if (size <= 0) return "subtitle";
                av_packet_unref(packet_);
                av_new_packet(packet_, size);
                std::memcpy(packet_->data, buffer, std::size_t(size));
                // The encoded bytes hold only the text; when the line shows and for how long is
                // carried by the packet. A line from 1.5 to 2.25 s gets 1500 and 750 in
                // milliseconds.
                packet_->pts = packet_->dts = av_rescale_q(std::int64_t(line.start * 1000),
                                                           AVRational{1, 1000}, track.stream->time_base);
                packet_->duration = av_rescale_q(std::int64_t((line.end - line.start) * 1000),
                                                 AVRational{1, 1000}, track.stream->time_base);
                packet_->stream_index = track.stream->index;
                if (av_interleaved_write_frame(format_, packet_) < 0) return "subtitle packet";
            }
        }
        // Writes out the packets still queued and finishes the file's index.
        if (av_write_trailer(format_) < 0) return "trailer";
        return "";
    }
};

}  // namespace videotest
