#include "support/test_env.h"

#include "engine/app/engine_assets.h"
#include "engine/assets/resources.h"
#include "engine/io/folders.h"
#include "engine/render/shader.h"
#include "engine/scene/layers.h"

#include <sys/resource.h>
#include <unistd.h>
#include <cstdlib>
#include <system_error>

#if defined(CLIENT_SANITIZE)
// Unloading the GL driver makes its allocations show as leaks; keep every library loaded.
extern "C" int dlclose(void *) { return 0; }
#endif

namespace support {
namespace {

std::filesystem::path &DataDirStorage() {
    static std::filesystem::path dir;
    return dir;
}

void RemoveDataDir() {
    std::error_code ignored;
    std::filesystem::remove_all(DataDirStorage(), ignored);
}

}  // namespace

void PrepareTestProcess() {
    auto base = std::filesystem::temp_directory_path() / ("client-test-" + std::to_string(getpid()));
    // A folder of this name is left by an earlier process of the same id that did not end
    // normally (process ids come round again); its files must not reach this one's tests.
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    std::filesystem::create_directories(base);
    DataDirStorage() = base;
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    std::atexit(RemoveDataDir);
    if (!std::getenv("TEST_VERBOSE")) eng::SetLogToStderr(false);
}

const std::filesystem::path &DataDir() { return DataDirStorage(); }

std::string PicturePath(const std::string &name) {
    const char *folder = std::getenv("UI_PICTURES");
    return ((folder && *folder) ? std::filesystem::path(folder) : DataDir()) / name;
}

std::filesystem::path SourceDir() {
    // Tests run with the checkout's root as working directory.
    return std::filesystem::current_path();
}

LogCapture::LogCapture() {
    sink_ = eng::AddLogSink([this](eng::LogLevel, std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() { eng::RemoveLogSink(sink_); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto &line : lines_) n += line.find(text) != std::string::npos;
    return n;
}

std::filesystem::path NewClientFolders() {
    static int counter = 0;
    std::filesystem::path root = DataDir() / ("case" + std::to_string(++counter));
    std::filesystem::path package = root / "package";
    std::filesystem::create_directories(package / "resources");
    std::filesystem::create_directories(package / "assets");
    eng::Folders::Configure({.package = package, .data = root / "data", .cache = root / "cache"});
    eng::Resources::Rescan();
    return root;
}

namespace {
constexpr int kCharacterLayer = 8;  ///< the game's number for the layer "Character"
}  // namespace

void CopyCharacterShell(const std::filesystem::path &package) {
    // The shell's collider stands on the characters' layer, which the game names at its
    // start (layer 8); a test that named that layer already keeps its own number.
    if (eng::Layers::NameToLayer("Character") < 0) eng::Layers::Define(kCharacterLayer, "Character");
    const std::filesystem::path shell = package / "resources/Character/BasePrefab";
    std::filesystem::create_directories(shell);
    for (const char *name : {"Character.prefab", "HitBounds.prefab"})
        std::filesystem::copy_file(SourceDir() / "sample/content/templates" / name, shell / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

void InstallSampleCharacters(const std::filesystem::path &package) {
    const auto options =
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy(SourceDir() / "sample/content/characters", package / "resources/Character",
                          options);
    std::filesystem::copy(std::filesystem::path(CLIENT_SAMPLE_MODELS) / "Character",
                          package / "resources/Character", options);
    CopyCharacterShell(package);
    eng::InstallEngineAssetTypes();
    eng::Resources::Rescan();
    static bool shaders = false;
    if (shaders) return;
    shaders = true;
    const auto shader = SourceDir() / "sample/content/shaders/Character/K7Character.shader";
    for (const char *name : {"K7CharacterShader", "K7CharacterShader_Head", "K7CharacterShader_Rim_Alpha",
                             "K7CharacterShader_Dissolve", "K7CharacterShader_Head_Dissolve",
                             "K7CharacterShader_Rim_Alpha_Dissolve", "K7CharacterShader_Preview",
                             "K7CharacterShader_Body_Preview"})
        eng::Shader::LoadFile(name, shader.string());
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace support
