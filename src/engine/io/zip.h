#pragma once
/// Zip archives: reading (from a file at a byte offset, or from memory), writing, and
/// unpacking into a folder. Every error names the archive.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/files.h"

namespace eng {

/// An open zip archive for reading. Entry order is the archive's own.
class ZipReader {
public:
    /// Opens the archive that starts `offset` bytes into the file and runs to its end.
    /// Null on failure, with a reason that names the file in `error`.
    static std::unique_ptr<ZipReader> OpenFile(const std::filesystem::path &path, std::uint64_t offset,
                                               std::string *error);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    /// Entry names as stored, folders with their trailing "/".
    const std::vector<std::string> &names() const { return names_; }
    bool Contains(std::string_view name) const;
    /// The entry's bytes; nullopt with a reason (archive and entry named) when it is
    /// missing, damaged or cannot be decrypted.
    std::optional<Bytes> Read(std::string_view name, std::string *error = nullptr) const;
    /// The password used for encrypted entries; empty means none.
    void SetPassword(const std::string &password);
    const std::string &label() const { return label_; }

private:
    struct Archive;
    ZipReader(std::unique_ptr<Archive> archive, std::string label);

    std::unique_ptr<Archive> archive_;
    std::string label_;
    std::vector<std::string> names_;
};

/// Builds a zip archive entry by entry. Finish gives the archive's bytes;
/// WriteTo replaces a file with them atomically.
class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    /// Adds a file entry; a later entry of the same name replaces the earlier one.
    void Add(std::string_view name, std::string_view bytes);
    void AddFolder(std::string_view name);
    /// The archive's bytes. Throws eng::Error when the archive cannot be formed.
    Bytes Finish();
    IoResult WriteTo(const std::filesystem::path &path);

private:
    struct Entry {
        std::string name;
        std::string bytes;
        bool folder = false;
    };
    std::vector<Entry> entries_;
};

/// Unpacks every entry below `folder` (the current folder when empty), creating the
/// entries' folders. An existing file is replaced when `overwrite`, else kept. Entries
/// whose names would land outside the folder (absolute, or climbing with "..") are
/// refused and the whole unpacking fails before anything is written. Files written
/// before another error stay. The password opens encrypted entries; empty means none.
IoResult Unzip(const std::filesystem::path &archive, const std::filesystem::path &folder,
               const std::string &password, bool overwrite);

}  // namespace eng
