/*
 * Turns an address string into a local path, a network mark or an error text, without looking at
 * the disk. Prefixes are tried in order and the first match decides. A bad address comes back as
 * Kind::Invalid with the reason.
 */
#include "engine/io/address.h"

#include "engine/io/folders.h"

namespace eng {
namespace {

constexpr std::string_view kFile = "file://";
constexpr std::string_view kJar = "jar:file://";

// The prefix must be lower case already: only the text is folded, and only its ASCII letters.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

ResolvedAddress Invalid(std::string_view address, std::string why) {
    return {ResolvedAddress::Kind::Invalid, {}, std::string(address) + ": " + why};
}

ResolvedAddress LocalFile(std::filesystem::path path) {
    return {ResolvedAddress::Kind::LocalFile, std::move(path), {}};
}

ResolvedAddress ResolveJar(std::string_view address) {
    std::string_view rest = address.substr(kJar.size());
    std::size_t bang = rest.find('!');
    if (bang == std::string_view::npos) return Invalid(address, "no \"!\" after the package");
    std::filesystem::path package(rest.substr(0, bang));
    std::string_view inner = rest.substr(bang + 1);
    while (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    if (inner.empty()) return LocalFile(package);
    // Normalizing first folds inner climbs, so only a name that really leaves keeps a leading
    // "..": "assets/a/../b" becomes "assets/b" and passes, "assets/../../b" becomes "../b" and is
    // refused.
    std::filesystem::path name = std::filesystem::path(inner).lexically_normal();
    if (name.is_absolute() || (!name.empty() && *name.begin() == ".."))
        return Invalid(address, "the name leaves the package");
    return LocalFile(package / name);
}

}  // namespace

ResolvedAddress ResolveAddress(std::string_view address) {
    if (address.empty()) return Invalid(address, "empty address");
    if (StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://"))
        return {ResolvedAddress::Kind::Network, {}, {}};
    if (StartsWithNoCase(address, kJar)) return ResolveJar(address);
    if (StartsWithNoCase(address, kFile)) {
        std::string_view path = address.substr(kFile.size());
        if (path.empty()) return Invalid(address, "no file named");
        return LocalFile(std::filesystem::path(path));
    }
    if (address.find("://") != std::string_view::npos) return Invalid(address, "unsupported scheme");
    return LocalFile(std::filesystem::path(address));
}

// With "a.txt" appended, ResolveJar yields assets/a.txt below the package folder.
std::string StreamingFolderAddress() { return std::string(kJar) + Folders::package().string() + "!assets/"; }

}  // namespace eng
