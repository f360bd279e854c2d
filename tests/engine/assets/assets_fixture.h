/*
 * Writes the package folder and the bundle files that the asset tests read, below the test data
 * folder. MakePackage also makes its folder the current one, so it comes before any load, and a
 * second call in a test replaces the first package.
 */
#pragma once
// A package folder and bundle files made fresh for each test.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/zip.h"
#include "support/test_env.h"

namespace assets_test {

// Old files go first, so none from an earlier run is found. The resources folder is made even for
// an empty list, and the rescan comes last, when the files are in place.
inline std::filesystem::path MakePackage(const std::string &name,
                                         const std::vector<std::pair<std::string, std::string>> &files) {
    auto package = support::DataDir() / "packages" / name;
    std::filesystem::remove_all(package);
    for (const auto &[file, content] : files) eng::WriteFileAtomically(package / "resources" / file, content);
    std::filesystem::create_directories(package / "resources");
    eng::Folders::Configure({.package = package, .data = support::DataDir() / "data", .cache = {}});
    eng::Resources::Rescan();
    return package;
}

/// Writes a bundle file: `prefix` bytes, then a zip of the entries.
inline std::filesystem::path MakeBundle(const std::filesystem::path &file,
                                        const std::vector<std::pair<std::string, std::string>> &entries,
                                        std::size_t prefix = 100) {
    eng::ZipWriter writer;
    for (const auto &[name, content] : entries) writer.Add(name, content);
    // Filler before the zip; a bundle must be opened with this same length as its offset.
    eng::Bytes bytes(prefix, 0xAB);
    eng::Bytes archive = writer.Finish();
    bytes.insert(bytes.end(), archive.begin(), archive.end());
    eng::WriteFileAtomically(file, bytes);
    return file;
}

}  // namespace assets_test
