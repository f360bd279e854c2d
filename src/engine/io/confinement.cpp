#include "engine/io/confinement.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/io/folders.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// As the system's own resolution: more links than this on one path is a loop.
constexpr int kMaxLinks = 40;

thread_local int scriptCalls = 0;

struct Resolution {
    fs::path path;
    std::string refusal;
};

/// Resolves an absolute path part by part: each link is replaced by its resolved target
/// before the next part is looked at, so ".." after a link climbs from where the link
/// really points. A link whose target does not exist is refused: a file made through it
/// would land wherever the target names. Parts below a missing one are taken as they
/// stand; none of them can be a link.
Resolution Resolve(const fs::path &absolute, int &links) {
    fs::path current = absolute.root_path();
    bool missing = false;
    for (const fs::path &part : absolute.relative_path()) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = current.parent_path();
            // Climbing back out of missing parts reaches real ones again, links among them.
            std::error_code ignored;
            if (missing) missing = fs::symlink_status(current, ignored).type() == fs::file_type::not_found;
            continue;
        }
        fs::path next = current / part;
        if (missing) {
            current = std::move(next);
            continue;
        }
        std::error_code error;
        const fs::file_status status = fs::symlink_status(next, error);
        if (status.type() == fs::file_type::not_found) {
            missing = true;
            current = std::move(next);
            continue;
        }
        if (error) return {{}, fmt::format("'{}' cannot be looked at: {}", next.string(), error.message())};
        if (status.type() != fs::file_type::symlink) {
            current = std::move(next);
            continue;
        }
        if (++links > kMaxLinks)
            return {{}, fmt::format("'{}' passes through too many links", absolute.string())};
        const fs::path target = fs::read_symlink(next, error);
        if (error)
            return {{}, fmt::format("the link '{}' cannot be read: {}", next.string(), error.message())};
        Resolution followed = Resolve(target.is_absolute() ? target : current / target, links);
        if (!followed.refusal.empty()) return followed;
        std::error_code ignored;
        if (!fs::exists(followed.path, ignored))
            return {{},
                    fmt::format("'{}' passes through the link '{}', whose target does not exist",
                                absolute.string(), next.string())};
        current = std::move(followed.path);
    }
    return {current, {}};
}

fs::path ResolvedFolder(const fs::path &folder) {
    int links = 0;
    std::error_code ignored;
    Resolution resolved = Resolve(fs::absolute(folder, ignored), links);
    return resolved.refusal.empty() ? resolved.path : fs::path();
}

/// Whether `path` lies strictly below `root`, comparing whole parts.
bool Below(const fs::path &path, const fs::path &root) {
    // A folder at the top of the file system would bound nothing.
    if (root.empty() || root == root.root_path()) return false;
    auto [rootAt, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    // A root with a trailing separator ends in an empty part.
    if (rootAt != root.end() && !(std::next(rootAt) == root.end() && rootAt->empty())) return false;
    return std::any_of(pathAt, path.end(), [](const fs::path &part) { return !part.empty(); });
}

std::string_view SchemeOf(std::string_view address) {
    const std::size_t colon = address.find("://");
    return colon == std::string_view::npos ? std::string_view() : address.substr(0, colon);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

ConfinedPath ConfineForScripts(std::string_view path, FileAccess access) {
    if (path.empty()) return {{}, "an empty path names no file"};
    if (path.find('\0') != std::string_view::npos) return {{}, "a path may not hold a NUL byte"};
    const fs::path data = ResolvedFolder(Folders::persistent_data());
    if (data.empty()) return {{}, "the data folder cannot be resolved"};
    // A relative name is taken below the data folder, not the working folder.
    const fs::path given(path);
    int links = 0;
    Resolution resolved = Resolve(given.is_absolute() ? given : data / given, links);
    if (!resolved.refusal.empty()) return {{}, resolved.refusal};
    if (Below(resolved.path, data)) return {resolved.path, {}};
    if (access == FileAccess::Read) {
        if (Below(resolved.path, ResolvedFolder(Folders::package()))) return {resolved.path, {}};
        return {{},
                fmt::format(
                    "'{}' lies outside the data folder and the package; scripts may read files only there",
                    std::string(path))};
    }
    return {{},
            fmt::format("'{}' lies outside the data folder; scripts may use files only there",
                        std::string(path))};
}

std::string AddressRefusalForScripts(std::string_view address) {
    const std::string_view scheme = SchemeOf(address);
    if (EqualsIgnoringCase(scheme, "http") || EqualsIgnoringCase(scheme, "https")) {
        if (address.size() > scheme.size() + 3 && address.find('\0') == std::string_view::npos) return {};
        return fmt::format("'{}' names no host", std::string(address));
    }
    if (scheme.empty())
        return fmt::format("'{}' is no web address; scripts request only over http and https",
                           std::string(address));
    return fmt::format("'{}' is a {} address; scripts request only over http and https", std::string(address),
                       std::string(scheme));
}

ScriptCallScope::ScriptCallScope() { ++scriptCalls; }
ScriptCallScope::~ScriptCallScope() { --scriptCalls; }
bool ScriptCallScope::active() { return scriptCalls > 0; }

std::string ReportRefusal(std::string_view call, std::string_view reason) {
    std::string text = fmt::format("{}: refused: {}", call, reason);
    LogError(text);
    return text;
}

namespace {

/// Logs the refusal with the call's name and raises it; the binding layer puts the name
/// of the method the script called before the text.
[[noreturn]] void Refuse(std::string_view call, std::string_view reason) {
    ReportRefusal(call, reason);
    throw Error(fmt::format("refused: {}", reason));
}

}  // namespace

std::string ConfinePath(std::string_view path, FileAccess access, std::string_view call) {
    if (!ScriptCallScope::active()) return std::string(path);
    ConfinedPath confined = ConfineForScripts(path, access);
    if (!confined) Refuse(call, confined.refusal);
    return confined.path.string();
}

void ConfineAddress(std::string_view address, std::string_view call) {
    if (!ScriptCallScope::active()) return;
    const std::string refusal = AddressRefusalForScripts(address);
    if (!refusal.empty()) Refuse(call, refusal);
}

}  // namespace eng
