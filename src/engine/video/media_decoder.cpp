/*
 * Turns a movie or sound file, from disk or memory, into RGBA pictures, float sound and timed
 * subtitles with FFmpeg. OpenFile and OpenBytes both end in Open; DecodeSound then takes the sound
 * alone, while Scan reads the file through once for sound, cues, picture count and key pictures
 * and returns to the first picture. SeekFrame chooses where decoding starts, and NextFrame
 * delivers pictures from there, dropping those before the number asked for. They share one
 * demuxer, packet and frame in State, so each moves the read position that the others see.
 */
#include "engine/video/media_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace eng {
namespace {

// Size of the buffer between MemoryInput and the demuxer; a file opened by path uses FFmpeg's own
// I/O instead.
constexpr int kIoBufferSize = 32 * 1024;
/// Pictures above this many pixels a side are refused: a damaged header must not make the
/// player ask for gigabytes.
constexpr int kLargestSide = 8192;
/// Key pictures a seek tries, latest first, before it decodes from the start.
constexpr std::size_t kSeekTries = 3;

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

/// Bytes in memory read through FFmpeg's I/O callbacks.
struct MemoryInput {
    // Shared ownership keeps the bytes alive for as long as the demuxer may read them.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    // Stays between 0 and the size: Read advances it by what it copied, and Seek refuses a target
    // outside.
    std::int64_t position = 0;

    // Copies at most what is left: with 100 bytes left and 32768 asked for, it returns 100, and
    // the next call reports the end. FFmpeg expects AVERROR_EOF there, not 0.
    static int Read(void *opaque, std::uint8_t *buffer, int size) {
        auto *self = static_cast<MemoryInput *>(opaque);
        std::int64_t left = std::int64_t(self->bytes->size()) - self->position;
        if (left <= 0) return AVERROR_EOF;
        int count = int(std::min<std::int64_t>(left, size));
        std::memcpy(buffer, self->bytes->data() + self->position, std::size_t(count));
        self->position += count;
        return count;
    }
    static std::int64_t Seek(void *opaque, std::int64_t offset, int whence) {
        auto *self = static_cast<MemoryInput *>(opaque);
        auto size = std::int64_t(self->bytes->size());
        // This request asks for the length only, so the position must not move.
        if (whence & AVSEEK_SIZE) return size;
        std::int64_t target = offset;
        // AVSEEK_FORCE may be added to whence as a flag; it is masked off so that the plain cases
        // still match.
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                break;
            case SEEK_CUR:
                target = self->position + offset;
                break;
            case SEEK_END:
                target = size + offset;
                break;
            default:
                return -1;
        }
        // A target equal to the size is valid and makes the next Read report the end. A refused
        // seek leaves the position as it was.
        if (target < 0 || target > size) return -1;
        self->position = target;
        return target;
    }
};

/// The text of a decoded subtitle: ASS dialogue lines lose their leading fields and
/// override tags; "\N" becomes a line break.
std::string SubtitleText(const AVSubtitle &subtitle) {
    std::string out;
    // One subtitle may hold several rectangles; their texts are joined with line breaks. Bitmap
    // rectangles add nothing, so a subtitle made of pictures gives an empty string.
    for (unsigned i = 0; i < subtitle.num_rects; ++i) {
        const AVSubtitleRect *rect = subtitle.rects[i];
        std::string piece;
        if (rect->type == SUBTITLE_TEXT && rect->text) {
            piece = rect->text;
        } else if (rect->type == SUBTITLE_ASS && rect->ass) {
            std::string line = rect->ass;
            // "ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text"
            std::size_t at = 0;
            // Steps past eight commas, so commas in the text itself survive:
            // "0,0,Default,,0,0,0,,{\i1}Hi, you" leaves "{\i1}Hi, you", and the loop below reduces
            // that to "Hi, you". A line with fewer commas is skipped.
            for (int commas = 0; commas < 8 && at != std::string::npos; ++commas) {
                at = line.find(',', at);
                if (at != std::string::npos) ++at;
            }
            if (at == std::string::npos) continue;
            bool in_tag = false;
            for (std::size_t c = at; c < line.size(); ++c) {
                char ch = line[c];
                if (ch == '{')
                    in_tag = true;
                else if (ch == '}')
                    in_tag = false;
                else if (in_tag)
                    continue;
                else if (ch == '\\' && c + 1 < line.size() && (line[c + 1] == 'N' || line[c + 1] == 'n')) {
                    piece += '\n';
                    ++c;
                } else if (ch != '\r') {
                    piece += ch;
                }
            }
            while (!piece.empty() && piece.back() == '\n') piece.pop_back();
        }
        if (piece.empty()) continue;
        if (!out.empty()) out += '\n';
        out += piece;
    }
    return out;
}

/// Converts decoded sound to interleaved floats of at most two channels.
class SoundConverter {
public:
    ~SoundConverter() { swr_free(&swr_); }

    // Appends one decoded frame to out. The first frame sets up the resampler and fixes the
    // channels and frequency of out, so one converter serves one stream and one output. It returns
    // false when the setup or a conversion fails.
    bool Append(const AVFrame &frame, PcmSound &out) {
        if (!swr_) {
            // Mono stays mono, and anything above two channels is mixed down to stereo: 6 gives 2,
            // and a missing count of 0 gives 1.
            int channels = std::clamp(frame.ch_layout.nb_channels, 1, 2);
            AVChannelLayout layout{}, input{};
            av_channel_layout_default(&layout, channels);
            // Some streams give a channel count without saying which speaker is which. The
            // resampler needs a real layout, so the default one for that count stands in.
            if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame.ch_layout.nb_channels <= 0)
                av_channel_layout_default(&input, std::max(frame.ch_layout.nb_channels, 1));
            else
                av_channel_layout_copy(&input, &frame.ch_layout);
            // The sample rate is the same on both sides, so only the sample format and the
            // channels change.
            int code = swr_alloc_set_opts2(&swr_, &layout, AV_SAMPLE_FMT_FLT, frame.sample_rate, &input,
                                           AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr);
            av_channel_layout_uninit(&input);
            // The standard down-mix adds the centre and the surrounds to each front channel
            // at -3 dB; scaled so that each side's weights sum to one, no mix of full-scale
            // channels leaves [-1, 1]. Float output is not scaled unless asked.
            if (code >= 0) code = av_opt_set_double(swr_, "rematrix_maxval", 1.0, 0);
            if (code < 0 || swr_init(swr_) < 0) return false;
            out.channels = channels;
            out.frequency = frame.sample_rate;
        }
        // This is an upper bound, so the output grows by it first and is cut to the real count
        // afterwards. With 1000 floats present, stereo, room 1024 and 1000 made, the size goes to
        // 3048 and then back to 3000.
        int room = swr_get_out_samples(swr_, frame.nb_samples);
        if (room <= 0) return true;
        std::size_t at = out.samples.size();
        out.samples.resize(at + std::size_t(room) * std::size_t(out.channels));
        auto *target = reinterpret_cast<std::uint8_t *>(out.samples.data() + at);
        int made = swr_convert(swr_, &target, room, const_cast<const std::uint8_t **>(frame.extended_data),
                               frame.nb_samples);
        if (made < 0) return false;
        out.samples.resize(at + std::size_t(made) * std::size_t(out.channels));
        // A float decoder may overshoot full scale a little; clips promise [-1, 1].
        for (std::size_t i = at; i < out.samples.size(); ++i)
            out.samples[i] = std::clamp(out.samples[i], -1.0f, 1.0f);
        return true;
    }

private:
    // Null until the first frame arrives, since only a decoded frame tells the real format.
    SwrContext *swr_ = nullptr;
};

// Returns an opened decoder that the caller must release with avcodec_free_context, or null when
// there is no decoder for the stream or it does not open.
AVCodecContext *OpenCodec(AVStream *stream) {
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext *context = avcodec_alloc_context3(codec);
    if (!context) return nullptr;
    // One thread: decoding runs on the main thread, and the results stay repeatable.
    context->thread_count = 1;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    context->pkt_timebase = stream->time_base;
    return context;
}

}  // namespace

const std::uint8_t *VideoFrame::Pixel(int x, int y) const {
    // Outside the picture the result is null. Inside, pixel (1, 2) of a picture 4 wide starts at
    // byte (2 * 4 + 1) * 4 = 36. Row 0 is the bottom row in frames filled by ReceiveFrame.
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
}

// Owns the FFmpeg objects of one open file. Any of them may still be null when opening stops
// halfway, and the destructor copes with that.
struct MediaDecoder::State {
    MemoryInput memory;
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *video = nullptr;
    SwsContext *scaler = nullptr;
    AVPacket *packet = nullptr;
    /// The first picture packet read after a seek, which the decoder takes next.
    AVPacket *pending = nullptr;
    AVFrame *frame = nullptr;
    std::int64_t video_start = 0;
    bool draining = false;
    std::string path;

    ~State() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        av_packet_free(&pending);
        avcodec_free_context(&video);
        // The demuxer is closed before the I/O context that it reads through. Closing it leaves a
        // context supplied by the caller alone, so that one is released separately below.
        avformat_close_input(&format);
        if (io) {
            // FFmpeg may have replaced the buffer given at creation, so the one the context holds
            // now is freed, not the first pointer.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

MediaDecoder::MediaDecoder() : state_(std::make_unique<State>()) {}
MediaDecoder::~MediaDecoder() = default;

std::unique_ptr<MediaDecoder> MediaDecoder::OpenFile(const std::string &path, std::string *error) {
    std::unique_ptr<MediaDecoder> decoder(new MediaDecoder());
    decoder->origin_ = path;
    decoder->state_->path = path;
    if (!decoder->Open(error)) return nullptr;
    return decoder;
}

std::unique_ptr<MediaDecoder> MediaDecoder::OpenBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                      const std::string &origin, std::string *error) {
    std::unique_ptr<MediaDecoder> decoder(new MediaDecoder());
    decoder->origin_ = origin;
    if (!bytes || bytes->empty()) {
        if (error) *error = origin + ": empty file";
        return nullptr;
    }
    State &state = *decoder->state_;
    // The bytes must be in place before Open, which already reads through the callbacks.
    state.memory.bytes = std::move(bytes);
    auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
    // The callbacks keep the address of state.memory. State lives on the heap and stays put, so
    // that address holds for the decoder's life. The zero and the null write callback make the
    // context read-only.
    state.io = avio_alloc_context(buffer, kIoBufferSize, 0, &state.memory, &MemoryInput::Read, nullptr,
                                  &MemoryInput::Seek);
    if (!state.io) {
        // The context takes over the buffer only when it is created, so here it must be freed by
        // hand.
        av_free(buffer);
        if (error) *error = origin + ": out of memory";
        return nullptr;
    }
    if (!decoder->Open(error)) return nullptr;
    return decoder;
}

bool MediaDecoder::Fail(std::string *error, const std::string &why) const {
    if (error) *error = origin_ + ": " + why;
    return false;
}

// Opens the demuxer over the memory context or the path and reads the stream descriptions. Open
// uses it the first time and Rewind again later, so it touches neither the picture decoder nor the
// packets.
bool MediaDecoder::OpenInput(std::string *error) {
    State &state = *state_;
    state.format = avformat_alloc_context();
    if (!state.format) return Fail(error, "out of memory");
    if (state.io) state.format->pb = state.io;
    // A path names a local file: never an address of another protocol (a socket, a web
    // address, a list of other files to join).
    AVDictionary *options = nullptr;
    if (!state.io) av_dict_set(&options, "protocol_whitelist", "file", 0);
    int code = avformat_open_input(&state.format, state.io ? "" : state.path.c_str(), nullptr, &options);
    // The open leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (code < 0) {
        state.format = nullptr;  // freed by the failed open
        return Fail(error, "not a sound or movie file (" + AvErrorText(code) + ")");
    }
    // Some formats tell their stream details only in the packets, so this reads ahead. FFmpeg
    // keeps those packets for av_read_frame, and none are lost to the later passes.
    code = avformat_find_stream_info(state.format, nullptr);
    if (code < 0) return Fail(error, "unreadable streams (" + AvErrorText(code) + ")");
    return true;
}

// Prepares the shared packets and frame and, when there is a real video stream, its decoder. A
// file with sound alone opens too. After a failure the half-built State releases whatever was
// made.
bool MediaDecoder::Open(std::string *error) {
    State &state = *state_;
    if (!OpenInput(error)) return false;
    state.packet = av_packet_alloc();
    state.pending = av_packet_alloc();
    state.frame = av_frame_alloc();
    if (!state.packet || !state.pending || !state.frame) return Fail(error, "out of memory");
    // The container's duration is in microseconds: 2500000 becomes 2.5 seconds. An unknown
    // duration is not positive and leaves the field alone.
    if (state.format->duration > 0) duration_ = double(state.format->duration) / AV_TIME_BASE;

    int video = av_find_best_stream(state.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0) {
        AVStream *stream = state.format->streams[video];
        // A cover picture inside a sound file is no movie.
        if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            state.video = OpenCodec(stream);
            if (!state.video) return Fail(error, "no decoder for its picture");
            video_stream_ = video;
            width_ = state.video->width;
            height_ = state.video->height;
            // The average rate comes first, then FFmpeg's guess from the timestamps, then 25. A
            // rate of 30000/1001 gives about 29.97.
            AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
            frame_rate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
            // Frame numbers count from the stream's first time, which need not be 0.
            state.video_start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
            if (width_ <= 0 || height_ <= 0) return Fail(error, "a picture without size");
            if (width_ > kLargestSide || height_ > kLargestSide)
                return Fail(error, "a picture too large to show");
        }
    }
    return true;
}

// Decodes the best audio stream from the current read position to the end of the file, so only a
// freshly opened decoder yields the whole sound. On failure the result has no samples and error
// says why.
PcmSound MediaDecoder::DecodeSound(std::string *error) {
    PcmSound sound;
    State &state = *state_;
    if (!state.format) {
        if (error) *error = origin_ + ": the file cannot be read again";
        return sound;
    }
    int index = av_find_best_stream(state.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        if (error) *error = origin_ + ": no sound in the file";
        return sound;
    }
    AVCodecContext *codec = OpenCodec(state.format->streams[index]);
    if (!codec) {
        if (error) *error = origin_ + ": no decoder for its sound";
        return sound;
    }
    SoundConverter converter;
    bool failed = false;
    // A packet may yield no frame or several, so frames are taken until the decoder wants more
    // input. A failed conversion ends the whole decode, unlike a damaged packet.
    auto drain = [&] {
        while (avcodec_receive_frame(codec, state.frame) == 0) {
            if (!converter.Append(*state.frame, sound)) failed = true;
            av_frame_unref(state.frame);
        }
    };
    while (!failed && av_read_frame(state.format, state.packet) >= 0) {
        if (state.packet->stream_index == index) {
            // A damaged packet is skipped: the rest of the sound may still decode.
            if (avcodec_send_packet(codec, state.packet) == 0) drain();
        }
        av_packet_unref(state.packet);
    }
    // A null packet tells the decoder that the input has ended, and it then gives out the frames
    // it held back.
    avcodec_send_packet(codec, nullptr);
    drain();
    avcodec_free_context(&codec);
    if (failed || sound.samples.empty()) {
        if (error) *error = origin_ + ": the sound cannot be decoded";
        return PcmSound{};
    }
    return sound;
}

// Reads every packet once and decodes sound and subtitles, but only counts the pictures. It
// appends to the track lists, so they must be empty on entry. SeekFrame relies on the key pictures
// gathered here.
bool MediaDecoder::Scan(std::string *error) {
    State &state = *state_;
    if (!state.format) {
        if (error) *error = origin_ + ": the file cannot be read again";
        return false;
    }
    const unsigned count = state.format->nb_streams;
    std::vector<AVCodecContext *> codecs(count, nullptr);
    std::vector<int> audio_slot(count, -1), subtitle_slot(count, -1);
    std::vector<std::unique_ptr<SoundConverter>> converters;
    for (unsigned i = 0; i < count; ++i) {
        AVStream *stream = state.format->streams[i];
        auto type = stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO) {
            codecs[i] = OpenCodec(stream);
            // The slot indexes both audio_tracks_ and converters, so the two must grow together. A
            // stream without a decoder keeps its slot and stays an empty track, which leaves the
            // numbering in file order.
            audio_slot[i] = int(audio_tracks_.size());
            audio_tracks_.emplace_back();
            converters.push_back(std::make_unique<SoundConverter>());
        } else if (type == AVMEDIA_TYPE_SUBTITLE) {
            codecs[i] = OpenCodec(stream);
            subtitle_slot[i] = int(subtitles_.size());
            subtitles_.emplace_back();
        }
    }
    frame_count_ = 0;
    keys_.clear();
    while (av_read_frame(state.format, state.packet) >= 0) {
        AVPacket &packet = *state.packet;
        int s = packet.stream_index;
        if (s == video_stream_) {
            // One packet counts as one picture; nothing is decoded for the count.
            ++frame_count_;
            const std::int64_t time = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
            // A key picture without any time could not be sought, so it is left out of the list.
            if ((packet.flags & AV_PKT_FLAG_KEY) && time != AV_NOPTS_VALUE)
                keys_.push_back({FrameNumberOf(time), time});
        } else if (s >= 0 && unsigned(s) < count && codecs[s]) {
            AVStream *stream = state.format->streams[s];
            if (audio_slot[s] >= 0) {
                if (avcodec_send_packet(codecs[s], &packet) == 0) {
                    while (avcodec_receive_frame(codecs[s], state.frame) == 0) {
                        converters[audio_slot[s]]->Append(*state.frame, audio_tracks_[audio_slot[s]]);
                        av_frame_unref(state.frame);
                    }
                }
            } else if (subtitle_slot[s] >= 0) {
                AVSubtitle subtitle{};
                int got = 0;
                if (avcodec_decode_subtitle2(codecs[s], &subtitle, &got, &packet) >= 0 && got) {
                    // The packet time is in stream units and the display times are milliseconds
                    // after it. With a time base of 1/1000, packet time 5000 and display 0 to
                    // 1500, the cue runs from 5.0 to 6.5 seconds.
                    double base =
                        packet.pts != AV_NOPTS_VALUE ? double(packet.pts) * av_q2d(stream->time_base) : 0;
                    SubtitleCue cue;
                    cue.start = base + subtitle.start_display_time / 1000.0;
                    // Without a usable end time the packet's own duration sets the end: a duration
                    // of 2000 at 1/1000 makes the cue above end at 7.0.
                    if (subtitle.end_display_time > subtitle.start_display_time)
                        cue.end = base + subtitle.end_display_time / 1000.0;
                    else
                        cue.end = base + double(packet.duration) * av_q2d(stream->time_base);
                    cue.text = SubtitleText(subtitle);
                    if (!cue.text.empty()) subtitles_[subtitle_slot[s]].push_back(std::move(cue));
                    avsubtitle_free(&subtitle);
                }
            }
        }
        av_packet_unref(state.packet);
    }
    for (unsigned i = 0; i < count; ++i) {
        if (audio_slot[i] >= 0 && codecs[i]) {
            // Audio decoders may still hold samples after the last packet; without this flush the
            // end of each track would be missing.
            avcodec_send_packet(codecs[i], nullptr);
            while (avcodec_receive_frame(codecs[i], state.frame) == 0) {
                converters[audio_slot[i]]->Append(*state.frame, audio_tracks_[audio_slot[i]]);
                av_frame_unref(state.frame);
            }
        }
        avcodec_free_context(&codecs[i]);
    }
    if (hasVideo() && frame_count_ == 0) {
        if (error) *error = origin_ + ": the movie has no pictures";
        return false;
    }
    // The header's duration may fall short of the pictures: 100 pictures at 25 a second make it at
    // least 4 seconds.
    if (frame_count_ > 0 && frame_rate_ > 0) duration_ = std::max(duration_, frame_count_ / frame_rate_);
    // The pass above left the reader at the end, so the movie goes back to its first picture.
    // SeekFrame gives false for a file without video, which still counts as success here.
    return SeekFrame(0) || !hasVideo();
}

// Turns a stream time into a picture number: 3600 at a time base of 1/90000 is 0.04 seconds, which
// is picture 1 at 25 a second. No time gives -1, which lies below any skip_before_ set here, so
// NextFrame passes over such a picture.
int MediaDecoder::FrameNumberOf(std::int64_t pts) const {
    if (pts == AV_NOPTS_VALUE) return -1;
    AVRational base = state_->format->streams[video_stream_]->time_base;
    double seconds = double(pts - state_->video_start) * av_q2d(base);
    // Rounding absorbs coarse timestamps: at 30 a second picture 1 may be stored as 33 ms, which
    // gives 0.99 and must not become 0.
    double number = std::round(seconds * frame_rate_);
    // Written this way round so that a NaN also ends up as 0, along with times before the stream's
    // start.
    if (!(number >= 0)) return 0;
    // Capped before the cast, because converting a double beyond the range of int is undefined.
    return number > 1e9 ? 1000000000 : int(number);
}

// Places the reader at a key picture at or before the one asked for and leaves the rest to
// NextFrame. Nothing is decoded here, and a negative number means the first picture.
bool MediaDecoder::SeekFrame(int frameNumber) {
    if (!hasVideo()) return false;
    frameNumber = std::max(frameNumber, 0);
    AVStream *stream = state_->format->streams[video_stream_];
    // Where to start decoding: the key pictures at or before the one asked for, latest
    // first. A file's own index may lead a seek past its key picture (or past the last
    // one to nothing), so a start that lands after the picture gives way to an earlier one.
    std::vector<std::int64_t> starts;
    // With keys at 0, 50, 100, 150 and 200 and picture 120 asked for, the starts are 100, 50 and
    // 0.
    for (auto key = keys_.rbegin(); key != keys_.rend() && starts.size() < kSeekTries; ++key)
        if (key->frame <= frameNumber) starts.push_back(key->time);
    // Before Scan has found any keys, the time is estimated from the frame rate: picture 50 at 25
    // a second is 2 seconds, or 180000 units of 1/90000 past the start.
    if (keys_.empty())
        starts.push_back(state_->video_start +
                         av_rescale_q(std::int64_t(std::llround(frameNumber / frame_rate_ * AV_TIME_BASE)),
                                      AVRational{1, AV_TIME_BASE}, stream->time_base));
    bool landed = false;
    // LandedAtOrBefore runs only after a seek that worked, since it reads from the new position.
    for (std::int64_t time : starts)
        if ((landed = SeekTo(time) && LandedAtOrBefore(frameNumber))) break;
    // From the start of the file, every picture comes in order.
    if (!landed && !Rewind()) return false;
    // Decoding from key 100 for picture 120 makes NextFrame drop 100 to 119, which are needed only
    // to build the later ones.
    skip_before_ = frameNumber;
    return true;
}

// Moves the demuxer to a time in stream units and resets the decoder to match. Where the seek
// really landed is checked separately by LandedAtOrBefore.
bool MediaDecoder::SeekTo(std::int64_t time) {
    State &state = *state_;
    // A packet kept from an earlier seek belongs to another place in the file and must not reach
    // the decoder.
    av_packet_unref(state.pending);
    if (av_seek_frame(state.format, video_stream_, time, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // The decoder still holds reference pictures from the old position, and after a drain it takes
    // no input until it is flushed.
    avcodec_flush_buffers(state.video);
    state.draining = false;
    return true;
}

// Looks at the first picture packet after a seek and accepts the place only if that is a key
// picture not later than the one asked for. Packets of other streams on the way are dropped, and
// the end of the file counts as a miss.
bool MediaDecoder::LandedAtOrBefore(int frameNumber) {
    State &state = *state_;
    while (av_read_frame(state.format, state.packet) >= 0) {
        if (state.packet->stream_index != video_stream_) {
            av_packet_unref(state.packet);
            continue;
        }
        const std::int64_t time = state.packet->pts != AV_NOPTS_VALUE ? state.packet->pts : state.packet->dts;
        const bool key = state.packet->flags & AV_PKT_FLAG_KEY;
        // A key picture without a time cannot be compared, so it is accepted.
        if (key && (time == AV_NOPTS_VALUE || FrameNumberOf(time) <= frameNumber)) {
            // The packet has left the demuxer, so it is kept for NextFrame; without it the decoder
            // would start after its key picture.
            av_packet_move_ref(state.pending, state.packet);
            return true;
        }
        av_packet_unref(state.packet);
        return false;
    }
    return false;
}

// Closes and reopens the input but keeps the picture decoder. The streams are new objects
// afterwards, so an AVStream pointer taken before this call must not be used after it.
bool MediaDecoder::Rewind() {
    State &state = *state_;
    av_packet_unref(state.pending);
    // Reading the file anew leaves no state of the demuxer's earlier seeks behind.
    avformat_close_input(&state.format);
    // The memory context outlives the closed demuxer and is used again, so it has to go back to
    // the first byte.
    if (state.io) avio_seek(state.io, 0, SEEK_SET);
    std::string error;
    if (!OpenInput(&error)) {
        // The file went away under the movie: nothing more is read from it.
        video_stream_ = -1;
        return false;
    }
    avcodec_flush_buffers(state.video);
    state.draining = false;
    return true;
}

// Converts the picture in state.frame to RGBA at its own size and writes its number. The caller
// releases the decoded frame. False means a size out of range or no converter for the format.
bool MediaDecoder::ReceiveFrame(VideoFrame &frame, int &frameNumber) {
    State &state = *state_;
    AVFrame *decoded = state.frame;
    // Open checked the size in the header, but each picture carries its own and may differ.
    if (decoded->width <= 0 || decoded->height <= 0 || decoded->width > kLargestSide ||
        decoded->height > kLargestSide)
        return false;
    // The converter is reused while size and pixel format stay the same and rebuilt when they
    // change.
    state.scaler = sws_getCachedContext(state.scaler, decoded->width, decoded->height,
                                        AVPixelFormat(decoded->format), decoded->width, decoded->height,
                                        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!state.scaler) return false;
    frame.width = decoded->width;
    frame.height = decoded->height;
    const int stride = frame.width * 4;
    frame.rgba.resize(std::size_t(stride) * std::size_t(frame.height));
    // Rows from the bottom: the scaler writes the top row last by walking backwards.
    std::uint8_t *planes[4] = {frame.rgba.data() + std::size_t(stride) * std::size_t(frame.height - 1),
                               nullptr, nullptr, nullptr};
    // For a picture 2 wide and 3 high the stride is 8: the top row goes to byte 16, the next to 8
    // and the bottom one to 0.
    int strides[4] = {-stride, 0, 0, 0};
    sws_scale(state.scaler, decoded->data, decoded->linesize, 0, decoded->height, planes, strides);
    frameNumber = FrameNumberOf(decoded->best_effort_timestamp);
    return true;
}

// Delivers the next wanted picture, feeding the decoder until one comes out. The kept packet goes
// in first, then the packets from the file, then the end mark. False means the end or an error.
bool MediaDecoder::NextFrame(VideoFrame &frame, int &frameNumber) {
    if (!hasVideo()) return false;
    State &state = *state_;
    for (;;) {
        int code = avcodec_receive_frame(state.video, state.frame);
        if (code == 0) {
            int number = FrameNumberOf(state.frame->best_effort_timestamp);
            // The test is not for equality, since the exact number may be missing: when 120 is
            // asked for and the file goes from 119 to 122, picture 122 is delivered.
            bool keep = number >= skip_before_;
            bool made = keep && ReceiveFrame(frame, frameNumber);
            av_frame_unref(state.frame);
            if (!keep) continue;
            // Once a picture has been delivered the seek is done, and later ones pass whatever
            // their number.
            if (made) skip_before_ = 0;
            return made;
        }
        if (code == AVERROR_EOF) return false;
        if (code != AVERROR(EAGAIN)) return false;
        // The decoder wants input, but the end mark has already been sent, so there is nothing
        // left to give it.
        if (state.draining) return false;
        // A released packet has neither data nor side data, which is how an empty pending is told
        // from a kept one.
        if (state.pending->data || state.pending->side_data_elems) {
            avcodec_send_packet(state.video, state.pending);
            av_packet_unref(state.pending);
            continue;
        }
        if (av_read_frame(state.format, state.packet) < 0) {
            // Decoders hold pictures back to reorder them, so the last ones come out only after
            // the end mark. SeekTo and Rewind clear the flag again.
            state.draining = true;
            avcodec_send_packet(state.video, nullptr);
            continue;
        }
        if (state.packet->stream_index == video_stream_) avcodec_send_packet(state.video, state.packet);
        av_packet_unref(state.packet);
    }
}

}  // namespace eng
