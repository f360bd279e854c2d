#pragma once
/// Where the client keeps its files: the application package (read-only: built-in
/// resources in "resources/", streaming files in "assets/"), the persistent data folder,
/// and the cache folder. The program sets them once at start-up from its command line;
/// until then they follow the XDG folders of the user.

#include <filesystem>
#include <string>

namespace eng {

struct FolderSettings {
    std::filesystem::path package;  ///< The application package folder.
    std::filesystem::path data;     ///< Persistent data; empty: $XDG_DATA_HOME/<app>.
    std::filesystem::path cache;    ///< Cache; empty: $XDG_CACHE_HOME/<app>.
    std::string app = "client";     ///< Folder name under the XDG folders.
};

class Folders {
public:
    /// Sets the folders and creates the data and cache folders.
    static void Configure(const FolderSettings &settings);

    static const std::filesystem::path &package();
    /// Built-in resources inside the package.
    static std::filesystem::path resources();
    /// The package's streaming files; "jar:file://<package>!assets/..." addresses them.
    static std::filesystem::path streaming();
    static const std::filesystem::path &persistent_data();
    static const std::filesystem::path &cache();
    /// Counts the calls of Configure, so that what was read from the folders is read again
    /// after the package was set anew, also at the same path.
    static int revision();
};

}  // namespace eng
