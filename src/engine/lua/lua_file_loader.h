#pragma once
/// Finds and reads script files for the script state. The base reads from search folders;
/// a game installs a subclass that reads from its own packages (bundles, built-in
/// resources) and falls back to this one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class LuaFileLoader {
public:
    virtual ~LuaFileLoader() = default;

    /// A folder to search, or a pattern with "?" where the name goes. A folder becomes
    /// "folder/?.lua". A pattern already present is not added twice.
    void AddSearchPath(std::string_view folder_or_pattern);
    const std::vector<std::string> &search_paths() const { return search_paths_; }

    /// The bytes of a script file, or nothing. `name` is a path with "/" between folders,
    /// with or without ".lua".
    virtual std::optional<std::string> ReadFile(std::string_view name);

    /// The places that ReadFile looked at for a name, one "\n\tno file 'PLACE'" each,
    /// for the error of a file that was not found.
    virtual std::string PlacesLooked(std::string_view name) const;

    /// True when what ReadFile returns came through a package whose digests a signed list
    /// vouched for; only then may a chunk be bytecode. The base reads plain folders.
    virtual bool VouchesForBytecode() const { return false; }

    /// The path that ReadFile would read from disk, or "" when none exists.
    std::string FindFile(std::string_view name) const;

private:
    static std::string Pattern(std::string_view folder_or_pattern);

    std::vector<std::string> search_paths_;
};

}  // namespace eng
