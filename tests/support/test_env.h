#pragma once
/// Per-process test set-up: a private data folder, and a log capture that tests read.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace support {

/// Makes the process's data folder and silences standard error unless TEST_VERBOSE is set.
void PrepareTestProcess();

/// A fresh folder for this test process, removed at exit.
const std::filesystem::path &DataDir();

/// Where a test keeps a picture: the folder in UI_PICTURES when set (to look at them),
/// else the test's own data folder.
std::string PicturePath(const std::string &name);

/// A new client's folders for one test case under the data folder: its root, with an
/// empty package (resources and assets) the engine's folders and resources now read.
std::filesystem::path NewClientFolders();

/// The checkout's root, for reading fixtures under tests/ and sample/.
std::filesystem::path SourceDir();

/// Copies the sample's character shell and hit-bounds templates into a package's
/// "resources/Character/BasePrefab", where the loader finds a character's shell.
void CopyCharacterShell(const std::filesystem::path &package);
/// Copies the sample's character templates, clips and controllers with their generated
/// models and the character shell into a package, under "resources/Character", and loads
/// the asset types and the character shader family that they use.
void InstallSampleCharacters(const std::filesystem::path &package);

/// The process's highest resident size so far, in KiB (each test runs in its own process).
long PeakResidentKiB();

/// The resident size that a case bounded to `plainKiB` may reach in this build: under the
/// address sanitizer, whose shadow memory and quarantine of freed blocks grow a process,
/// four times as much, still well below the gigabytes an unbounded body takes.
constexpr long ResidentBoundKiB(long plainKiB) {
#ifdef __SANITIZE_ADDRESS__
    return plainKiB * 4;
#else
    return plainKiB;
#endif
}

/// Collects log lines while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const std::vector<std::string> &lines() const { return lines_; }
    /// True when some captured line contains the text.
    bool Contains(std::string_view text) const;
    /// How many captured lines contain the text.
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    int sink_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace support
