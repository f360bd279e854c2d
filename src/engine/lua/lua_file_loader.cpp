/*
 * Resolves script names to files through an ordered list of "?" patterns and reads them whole.
 * ReadFile gets its path from FindFile, where the first pattern that yields a regular file wins,
 * and passes names that may leave the search folders through ConfinePath before opening.
 * PlacesLooked rebuilds the same candidates for the error text, so a change to the lookup in
 * FindFile has to be made there too.
 */
#include "engine/lua/lua_file_loader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/io/confinement.h"

namespace eng {
namespace {

constexpr std::string_view kExtension = ".lua";

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string WithoutExtension(std::string_view name) {
    if (EndsWith(name, kExtension)) name.remove_suffix(kExtension.size());
    return std::string(name);
}

// Puts the name at every "?", so "mods/?/?.lua" with "ui" gives "mods/ui/ui.lua". A "?" inside the
// name stays as it is, since the loop walks the pattern alone.
std::string Fill(const std::string &pattern, const std::string &name) {
    std::string out;
    for (char c : pattern) {
        if (c == '?')
            out += name;
        else
            out += c;
    }
    return out;
}

// The error_code overload answers false for a path that cannot be examined, where the other
// overload would throw.
bool IsRegularFile(const std::string &path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

std::string LuaFileLoader::Pattern(std::string_view folder_or_pattern) {
    std::string pattern(folder_or_pattern);
    if (pattern.find('?') != std::string::npos) return pattern;
    while (pattern.size() > 1 && pattern.back() == '/') pattern.pop_back();
    return pattern + "/?.lua";
}

void LuaFileLoader::AddSearchPath(std::string_view folder_or_pattern) {
    std::string pattern = Pattern(folder_or_pattern);
    // A repeat keeps its first position, so the search order does not change. Pattern has trimmed
    // trailing slashes by now: "scripts" and "scripts/" are both "scripts/?.lua".
    if (std::find(search_paths_.begin(), search_paths_.end(), pattern) != search_paths_.end()) return;
    search_paths_.push_back(std::move(pattern));
}

std::string LuaFileLoader::FindFile(std::string_view name) const {
    if (name.empty()) return "";
    if (std::filesystem::path(name).is_absolute()) {
        std::string full(name);
        if (!EndsWith(full, kExtension)) full += kExtension;
        return IsRegularFile(full) ? full : "";
    }
    std::string stem = WithoutExtension(name);
    for (const std::string &pattern : search_paths_) {
        std::string candidate = Fill(pattern, stem);
        if (IsRegularFile(candidate)) return candidate;
    }
    return "";
}

std::optional<std::string> LuaFileLoader::ReadFile(std::string_view name) {
    // The search folders are the host's; a script names modules inside them. A rooted name,
    // or one that climbs out of them, reads only where scripts may read.
    const std::filesystem::path named(name);
    // Whole path components are compared, so "../a" counts and "a..b" does not.
    const bool leaves =
        named.is_absolute() || std::any_of(named.begin(), named.end(),
                                           [](const std::filesystem::path &part) { return part == ".."; });
    std::string path = FindFile(name);
    if (path.empty()) return std::nullopt;
    if (leaves) path = ConfinePath(path, FileAccess::Read, "require");
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string LuaFileLoader::PlacesLooked(std::string_view name) const {
    std::string out;
    if (std::filesystem::path(name).is_absolute()) {
        std::string full(name);
        if (!EndsWith(full, kExtension)) full += kExtension;
        return "\n\tno file '" + full + "'";
    }
    std::string stem = WithoutExtension(name);
    for (const std::string &pattern : search_paths_) out += "\n\tno file '" + Fill(pattern, stem) + "'";
    return out;
}

}  // namespace eng
