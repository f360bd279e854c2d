/*
 * Packs and unpacks gzip data held in memory by driving zlib's stream interface. Compression runs
 * in a single call into a buffer sized for the worst case, while decompression goes chunk by chunk
 * because its output size is unknown beforehand. Both report failure by throwing, after the zlib
 * stream has been ended.
 */
#include "engine/io/gzip.h"

#include <zlib.h>

#include <limits>
#include <string>

#include "engine/core/error.h"

namespace eng {
namespace {

constexpr int kGzipWindow = 15 + 16;  ///< zlib's window bits that select the gzip wrapper.
constexpr std::size_t kChunk = 1 << 16;

/// zlib counts input in 32-bit units; larger arrays are refused rather than cut.
void CheckSize(std::string_view bytes) {
    if (bytes.size() > std::numeric_limits<uInt>::max()) throw Error("gzip: input larger than 4 GiB");
}

}  // namespace

std::vector<std::uint8_t> GzipCompress(std::string_view bytes) {
    CheckSize(bytes);
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Error("gzip: cannot start the compressor");
    // deflateBound gives the largest size the output can take, so one deflate call with Z_FINISH
    // is enough and no loop is needed. The buffer is cut to the real length afterwards.
    std::vector<std::uint8_t> out(deflateBound(&stream, uLong(bytes.size())));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw Error("gzip: compression failed");
    return out;
}

std::vector<std::uint8_t> GzipDecompress(std::string_view bytes, std::size_t limit) {
    CheckSize(bytes);
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK) throw Error("gzip: cannot start the decompressor");
    std::vector<std::uint8_t> out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    std::uint8_t chunk[kChunk];
    int result = Z_OK;
    for (;;) {
        stream.next_out = chunk;
        stream.avail_out = kChunk;
        result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = kChunk - stream.avail_out;
        // Tested before the chunk is appended, so `out` never exceeds the limit and the
        // subtraction cannot wrap. With a limit of 100000, a first chunk of 65536 leaves room for
        // 34464 bytes.
        if (produced > limit - out.size()) {
            inflateEnd(&stream);
            throw Error("gzip: the data expands past " + std::to_string(limit) + " bytes");
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (result == Z_STREAM_END) {
            // Another gzip member may follow the first.
            if (stream.avail_in == 0) break;
            // The reset keeps the input position, so the next round reads the following member's
            // header. Trailing bytes that are no gzip member therefore fail the whole call.
            inflateReset(&stream);
            continue;
        }
        if (result != Z_OK) break;
        // Input used up with room left in the chunk means nothing more can come. If the chunk is
        // full, zlib may still hold output, so the loop goes round again.
        if (stream.avail_in == 0 && stream.avail_out != 0) {
            result = Z_DATA_ERROR;  // the input ended inside the stream
            break;
        }
    }
    // Copied before inflateEnd gives up the stream. zlib may leave no message, as for empty input,
    // and the general text then stands in.
    std::string message = stream.msg ? stream.msg : "truncated or not gzip data";
    inflateEnd(&stream);
    if (result != Z_STREAM_END) throw Error("gzip: " + message);
    return out;
}

std::optional<std::uint32_t> GzipStatedLength(std::string_view bytes) {
    constexpr std::size_t kShortestStream = 18;  ///< A 10-byte header and an 8-byte trailer at the least.
    if (bytes.size() < kShortestStream) return std::nullopt;
    std::uint32_t length = 0;
    // The trailer stores the length with the lowest byte first: 10 27 00 00 (hex) gives 0x2710,
    // which is 10000. Nothing is unpacked, so this is what the data claims, not a measured length.
    for (std::size_t i = 0; i < 4; ++i)
        length |= std::uint32_t(std::uint8_t(bytes[bytes.size() - 4 + i])) << (8 * i);
    return length;
}

}  // namespace eng
