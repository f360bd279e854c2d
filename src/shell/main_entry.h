#pragma once
/// The client program's entry: parses the command line and runs the game until it quits.

#include <filesystem>
#include <optional>
#include <string>

namespace shell {

/// What the command line asked for.
struct ClientOptions {
    std::filesystem::path package;   ///< The application package folder.
    std::filesystem::path data;      ///< Persistent data; the XDG data folder by default.
    std::filesystem::path settings;  ///< What the phone would answer, and deployment values.
    bool noBundles = false;
    bool headless = false;
    int frames = -1;  ///< -1 runs until quit.
    std::optional<float> fixedDelta;
    std::filesystem::path screenshot;  ///< Of the last frame.
};

/// The outcome of reading the command line: options, or a help text to print, or one
/// line that says what is wrong.
struct ParsedOptions {
    ClientOptions options;
    std::string help;
    std::string error;
};

ParsedOptions ParseClientOptions(int argc, const char *const *argv);

/// The options of the running client (the defaults before RunClient).
const ClientOptions &CurrentOptions();

/// Ends the running client after the current frame with the exit status of a bad settings
/// file (2): the start found settings that it cannot use. `problem` names what is missing;
/// it is logged, and RunClient prints it as its one line.
void EndWithSettingsProblem(const std::string &problem);
/// What EndWithSettingsProblem recorded since the start of RunClient; "" when nothing.
const std::string &SettingsProblem();

/// Parses, checks the package, the settings file and the data folder, and runs frames
/// until quit, the frame limit or SIGINT or SIGTERM. Returns the process's exit status: 0,
/// or 2 for a bad command line, settings file (also one the start finds it cannot use) or data
/// folder, or 1 when the package is
/// missing or has no first scene, or 3 when the screenshot asked for was not written.
int RunClient(int argc, char **argv);

}  // namespace shell
