/*
 * Forwards to the engine's gzip and zip functions; UnZip also turns a returned failure into a
 * thrown eng::Error.
 */
#include "resources/zip_helper.h"

#include "engine/core/error.h"
#include "engine/io/gzip.h"
#include "engine/io/zip.h"

namespace Brenic::Core::Common::Helper {

std::vector<std::uint8_t> ZipHelper::GZipCompress(const std::vector<std::uint8_t> &bytes) {
    return eng::GzipCompress(eng::AsChars(bytes));
}

std::vector<std::uint8_t> ZipHelper::GZipDecompress(const std::vector<std::uint8_t> &bytes) {
    return eng::GzipDecompress(eng::AsChars(bytes));
}

std::vector<std::uint8_t> ZipHelper::GZipDecompress(const std::vector<std::uint8_t> &bytes,
                                                    std::size_t limit) {
    return eng::GzipDecompress(eng::AsChars(bytes), limit);
}

void ZipHelper::UnZip(const std::string &zipedFile, const std::string &strDirectory,
                      const std::string &password, bool overWrite) {
    std::string folder = strDirectory;
    // Ends the folder with a slash, so "patch" becomes "patch/". An empty folder is left alone,
    // because a lone slash would mean the file system root instead of the current folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (auto result = eng::Unzip(zipedFile, folder, password, overWrite); !result)
        throw eng::Error(result.error);
}

}  // namespace Brenic::Core::Common::Helper
