/*
 * Holds the process-wide folder paths in one static state, which every accessor reaches through
 * Current(). The first access fills in defaults from the environment and the working folder, so
 * reading before Configure works. Configure then replaces the paths in place, creates the two
 * writable folders and raises the revision last.
 */
#include "engine/io/folders.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/io/files.h"

namespace eng {
namespace {

// A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME, the
// app "client" gets /home/u/.local/share/client; without HOME the path starts at the working
// folder.
std::filesystem::path XdgFolder(const char *variable, const char *fallback, const std::string &app) {
    if (const char *value = std::getenv(variable); value && *value) return std::filesystem::path(value) / app;
    const char *home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / fallback / app;
}

struct State {
    std::filesystem::path package;
    std::filesystem::path data;
    std::filesystem::path cache;
    bool configured = false;
    int revision = 0;
};

State &Current() {
    static State state;
    // The defaults are worked out once and leave the revision at 0, so a revision above 0 tells
    // that Configure has run.
    if (!state.configured) {
        state.configured = true;
        FolderSettings defaults;
        state.package = std::filesystem::current_path();
        state.data = XdgFolder("XDG_DATA_HOME", ".local/share", defaults.app);
        state.cache = XdgFolder("XDG_CACHE_HOME", ".cache", defaults.app);
    }
    return state;
}

}  // namespace

void Folders::Configure(const FolderSettings &settings) {
    State &state = Current();
    // An empty setting selects the default anew; it does not keep the folder of an earlier call.
    state.package = settings.package.empty() ? std::filesystem::current_path() : settings.package;
    state.data =
        settings.data.empty() ? XdgFolder("XDG_DATA_HOME", ".local/share", settings.app) : settings.data;
    state.cache =
        settings.cache.empty() ? XdgFolder("XDG_CACHE_HOME", ".cache", settings.app) : settings.cache;
    // A folder that cannot be made is logged and its path stays set, so later file operations
    // there report their own errors. The package is not created.
    for (const auto &folder : {state.data, state.cache})
        if (IoResult made = CreateFolders(folder); !made) LogError(made.error);
    ++state.revision;
}

int Folders::revision() { return Current().revision; }

// The reference points into the static state, so a caller that holds it sees the new path after
// the next Configure.
const std::filesystem::path &Folders::package() { return Current().package; }
std::filesystem::path Folders::resources() { return Current().package / "resources"; }
std::filesystem::path Folders::streaming() { return Current().package / "assets"; }
const std::filesystem::path &Folders::persistent_data() { return Current().data; }
const std::filesystem::path &Folders::cache() { return Current().cache; }

}  // namespace eng
