#pragma once
/// Whole-file reads and writes. Every file the client rewrites goes through
/// WriteFileAtomically, so a crash or a kill leaves either the old or the new content,
/// never a mix or an empty file.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

using Bytes = std::vector<std::uint8_t>;

/// The outcome of a file operation; `error` names the file and the system's reason.
struct IoResult {
    bool ok = true;
    std::string error;

    explicit operator bool() const { return ok; }
    static IoResult Fail(std::string text) { return {false, std::move(text)}; }
};

/// The whole file, or nullopt (with the reason in `error` when given).
std::optional<Bytes> ReadFile(const std::filesystem::path &path, std::string *error = nullptr);
std::optional<std::string> ReadTextFile(const std::filesystem::path &path, std::string *error = nullptr);

/// Replaces the file with exactly these bytes: they are written to a temporary file in
/// the same folder, flushed to the disk, and renamed over the old file. Creates missing
/// folders. On failure the old file is untouched.
IoResult WriteFileAtomically(const std::filesystem::path &path, const void *data, std::size_t size);
inline IoResult WriteFileAtomically(const std::filesystem::path &path, const Bytes &bytes) {
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}
inline IoResult WriteFileAtomically(const std::filesystem::path &path, std::string_view text) {
    return WriteFileAtomically(path, text.data(), text.size());
}

/// Removes a file. A missing file is an error here, so callers can tell the cases apart.
IoResult DeleteFile(const std::filesystem::path &path);
/// Creates the folder and its parents; an existing folder is no error.
IoResult CreateFolders(const std::filesystem::path &path);

bool FileExists(const std::filesystem::path &path);
bool FolderExists(const std::filesystem::path &path);
/// Last write time as seconds since the epoch, or nullopt when the file is missing.
std::optional<std::time_t> LastWriteTime(const std::filesystem::path &path);

}  // namespace eng
