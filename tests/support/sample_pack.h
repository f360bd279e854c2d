#pragma once
/// The content packer run over a content folder (the sample's by default), as the tests
/// that need a packed client package and a server folder run it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace support {

struct PackOptions {
    std::filesystem::path content{};   ///< Empty: the sample's content.
    std::filesystem::path package{};   ///< The client package it writes.
    std::filesystem::path server{};    ///< The content server's folder it writes.
    std::filesystem::path settings{};  ///< The client settings file it writes.
    std::string baseUrl{};             ///< The content server's address; empty: the packer's own.
    std::optional<int> gamePort{};     ///< The game server's port in the packed server list.
    bool loose = false;                ///< Plain files instead of bundles.
    /// The publisher's key; empty: "publisher/content-signing-key.pem" in the settings file's
    /// folder, apart from everything that ships.
    std::filesystem::path signingKey{};
    std::optional<std::uint64_t> contentVersion{};  ///< Empty: the recipe's.
};

/// The packer's command line for these options, its output silenced.
std::string PackCommand(const PackOptions &options);

/// Runs the packer; true when it succeeded. `command` receives the command line, for a
/// failure message.
bool PackContent(const PackOptions &options, std::string *command = nullptr);

}  // namespace support
