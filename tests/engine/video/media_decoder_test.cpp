// The media reader on files as other tools write them: seeks in a movie whose key
// pictures lie far apart land on the picture asked for, also where the file's index of
// key pictures leads elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/video/media_decoder.h"
#include "movie_writer.h"
#include "support/test_env.h"

namespace videotest {
namespace {

/// Reads Matroska's variable-length numbers: an element id keeps its length marker, a
/// size drops it.
struct Ebml {
    std::vector<std::uint8_t> &data;

    std::uint64_t Number(std::size_t &at, bool keepMarker) const {
        const std::uint8_t first = data.at(at);
        int length = 1;
        for (std::uint8_t mask = 0x80; mask && !(first & mask); mask >>= 1) ++length;
        std::uint64_t value = keepMarker ? first : first & ((0x80u >> (length - 1)) - 1);
        for (int i = 1; i < length; ++i) value = value << 8 | data.at(at + std::size_t(i));
        at += std::size_t(length);
        return value;
    }
    struct Element {
        std::uint64_t id;
        std::size_t start, size;
    };
    std::vector<Element> Children(std::size_t start, std::size_t end) const {
        std::vector<Element> found;
        while (start < end) {
            Element e{};
            e.id = Number(start, true);
            e.size = std::size_t(Number(start, false));
            e.start = start;
            found.push_back(e);
            start += e.size;
        }
        return found;
    }
};

/// Points each entry of the file's index of key pictures at the cluster of the next key
/// picture, and the last past every cluster, as a faulty muxer leaves it. The times stay,
/// so a reader that trusts the index starts decoding after the picture it seeks.
void MisplaceIndex(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), {}};
    in.close();
    const Ebml ebml{data};
    const auto top = ebml.Children(0, data.size());
    ASSERT_EQ(top.size(), 2u) << "a header and a segment";
    const std::size_t segment = top[1].start;
    std::vector<std::pair<std::size_t, std::size_t>> positions;  // (offset, length)
    std::size_t cues = 0;
    for (const auto &element : ebml.Children(segment, top[1].start + top[1].size)) {
        if (element.id != 0x1C53BB6B) continue;
        cues = element.start;
        for (const auto &point : ebml.Children(element.start, element.start + element.size))
            for (const auto &track : ebml.Children(point.start, point.start + point.size))
                if (track.id == 0xB7)
                    for (const auto &field : ebml.Children(track.start, track.start + track.size))
                        if (field.id == 0xF1) positions.emplace_back(field.start, field.size);
    }
    ASSERT_GE(positions.size(), 3u) << "an index of key pictures";
    auto read = [&](std::size_t k) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < positions[k].second; ++i) v = v << 8 | data[positions[k].first + i];
        return v;
    };
    std::vector<std::uint64_t> moved;
    for (std::size_t k = 1; k < positions.size(); ++k) moved.push_back(read(k));
    moved.push_back(cues - segment);  // the index itself: no cluster follows it
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const auto [offset, length] = positions[k];
        ASSERT_LT(moved[k] >> (8 * length - 1) >> 1, 1u) << "an entry of the same width";
        for (std::size_t i = 0; i < length; ++i)
            data[offset + i] = std::uint8_t(moved[k] >> (8 * (length - 1 - i)));
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
}

TEST(MediaDecoderSeek, LandsOnEveryPictureOfAMovieWithKeyPicturesFarApart) {
    // VP8 in WebM with a key picture every 60, the last at 540: 16 pictures follow it.
    MovieSpec spec;
    spec.frames = 557;
    spec.fps = 30;
    spec.keyInterval = 60;
    spec.bits = 10;
    spec.webm = true;
    const std::filesystem::path folder = support::DataDir() / "movies";
    std::filesystem::create_directories(folder);
    const struct {
        const char *name;
        bool misplaced;
        bool inMemory;
    } cases[] = {
        {"far_keys.webm", false, false},
        {"misplaced_index.webm", true, false},
        {"misplaced_index_in_memory.webm", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / c.name).string();
        ASSERT_EQ(MovieWriter::Write(path, spec), "");
        if (c.misplaced) MisplaceIndex(path);
        if (HasFatalFailure()) return;
        std::string error;
        std::unique_ptr<eng::MediaDecoder> decoder;
        if (c.inMemory) {
            std::ifstream in(path, std::ios::binary);
            auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                           std::istreambuf_iterator<char>());
            decoder = eng::MediaDecoder::OpenBytes(bytes, path, &error);
        } else {
            decoder = eng::MediaDecoder::OpenFile(path, &error);
        }
        ASSERT_TRUE(decoder) << error;
        ASSERT_TRUE(decoder->Scan(&error)) << error;
        ASSERT_EQ(decoder->frameCount(), spec.frames);

        // Every picture once, in an order that jumps both ways across key pictures.
        int missed = 0;
        for (int step = 0; step < spec.frames && missed < 10; ++step) {
            const int target = (step * 97 + 13) % spec.frames;
            ASSERT_TRUE(decoder->SeekFrame(target)) << target;
            eng::VideoFrame frame;
            int number = -1;
            const bool got = decoder->NextFrame(frame, number);
            const int shown =
                got ? ReadFrameNumber(frame.rgba.data(), frame.width, frame.height, spec.bits) : -1;
            if (got && number == target && shown == target) continue;
            ++missed;
            ADD_FAILURE() << "asked for " << target << ", got "
                          << (got ? "picture " + std::to_string(number) : "none") << " showing " << shown;
        }

        // Past the last picture nothing follows, and a seek back still finds its picture
        // and decodes on from it.
        ASSERT_TRUE(decoder->SeekFrame(spec.frames + 40));
        eng::VideoFrame frame;
        int number = -1;
        EXPECT_FALSE(decoder->NextFrame(frame, number)) << "picture " << number;
        ASSERT_TRUE(decoder->SeekFrame(75));
        for (int expected : {75, 76}) {
            ASSERT_TRUE(decoder->NextFrame(frame, number));
            EXPECT_EQ(number, expected);
            EXPECT_EQ(ReadFrameNumber(frame.rgba.data(), frame.width, frame.height, spec.bits), expected);
        }
    }
}

}  // namespace
}  // namespace videotest
