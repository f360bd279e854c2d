#pragma once
/// Where scripts may reach on the machine: files below the persistent data folder (reads
/// also below the application package) and requests over http and https. The script
/// state's own file functions and every native call that takes a path or an address from a
/// script ask here. Paths are resolved part by part, each link followed as it is met, so a
/// link inside the data folder that points out, or whose target does not exist yet, is
/// caught before anything is opened.
///
/// Native calls confine only what a script asks of them: the binding layer marks each
/// script call with a ScriptCallScope, and the game's own native code (a screenshot path
/// given on the command line, the package's streaming files read by address) passes as it
/// stands.

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

enum class FileAccess {
    Read,   ///< Reading or testing whether a file exists: the data folder or the package.
    Write,  ///< Writing, deleting, renaming or making folders: the data folder alone.
};

/// Where a path resolved to, or why it is refused.
struct ConfinedPath {
    std::filesystem::path path;  ///< Absolute, links resolved; empty when refused.
    std::string refusal;         ///< Empty when allowed.

    explicit operator bool() const { return refusal.empty(); }
};

/// Resolves a path for a script, whoever calls. A relative path is taken below the data
/// folder. The folders themselves are no file a script may name; only what lies below.
ConfinedPath ConfineForScripts(std::string_view path, FileAccess access);

/// Why a script may not request the address; empty for an http or https address.
std::string AddressRefusalForScripts(std::string_view address);

/// Marks a native call that a script makes, for as long as it lives on this thread.
class ScriptCallScope {
public:
    ScriptCallScope();
    ~ScriptCallScope();
    ScriptCallScope(const ScriptCallScope &) = delete;
    ScriptCallScope &operator=(const ScriptCallScope &) = delete;

    /// Whether a script's call is running on this thread.
    static bool active();
};

/// For a native call that scripts reach: while a script is calling, the path resolved inside
/// its bounds, or an eng::Error that gives the reason (logged first, with `call` naming the
/// native call); for native callers, the path as given. The result is what to open.
[[nodiscard]] std::string ConfinePath(std::string_view path, FileAccess access, std::string_view call);

/// The same for an address that a native call requests: while a script is calling, an
/// eng::Error (logged) unless it is an http or https address.
void ConfineAddress(std::string_view address, std::string_view call);

/// Logs the refusal of a script's call and gives the text of the error to raise.
std::string ReportRefusal(std::string_view call, std::string_view reason);

}  // namespace eng
