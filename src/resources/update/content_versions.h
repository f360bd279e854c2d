#pragma once
/// The highest content version the client has taken of each signed text, kept in the
/// persistent data folder ("ContentVersions.json", an object of file name to version) so
/// that a text signed for an older version, replayed by a server later, is refused. A
/// publisher goes back by publishing the older content under a higher version.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ResService {

class ContentVersions {
public:
    static constexpr const char *kFileName = "ContentVersions.json";
    /// Versions are JSON numbers, exact up to 2^53.
    static constexpr std::uint64_t kMaxVersion = (std::uint64_t(1) << 53) - 1;

    static std::filesystem::path Path();
    /// The highest version taken of the file of that name; none before the first.
    static std::optional<std::uint64_t> Highest(const std::string &fileName);
    /// Records that a text of that name and version was taken; a lower version than the
    /// one kept changes nothing. False (logged) when the record cannot be written.
    static bool Accept(const std::string &fileName, std::uint64_t version);
};

}  // namespace ResService
