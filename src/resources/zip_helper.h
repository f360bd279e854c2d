#pragma once
/// The archive services: gzip streams of whole byte arrays, for battle videos, and zip
/// extraction, for the native library patch.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/reflect_marks.h"

namespace Brenic::Core::Common::Helper {

class REFLECTED ZipHelper {
public:
    static std::vector<std::uint8_t> GZipCompress(const std::vector<std::uint8_t> &bytes);
    /// Throws eng::Error for bytes that are not a gzip stream.
    static std::vector<std::uint8_t> GZipDecompress(const std::vector<std::uint8_t> &bytes);
    /// As above, and throws eng::Error as soon as the bytes expand past `limit`.
    HIDDEN static std::vector<std::uint8_t> GZipDecompress(const std::vector<std::uint8_t> &bytes,
                                                           std::size_t limit);
    /// Unpacks the archive below the folder (the current folder when empty). Throws
    /// eng::Error for a missing or damaged archive, a write error, or an entry that would
    /// land outside the folder (then nothing is written).
    static void UnZip(const std::string &zipedFile, const std::string &strDirectory,
                      const std::string &password, bool overWrite);
};

}  // namespace Brenic::Core::Common::Helper
