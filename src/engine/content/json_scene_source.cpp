/*
 * Finds a scene by name or path, in the open bundles first and then in the folder, and hands its
 * text to a build object. Parsing waits for the first Poll, which ends with either a tree or an
 * error text and reports completion both ways. Build makes the objects, polling first if that has
 * not happened, and throws the stored error when there is no tree.
 */
#include "engine/content/json_scene_source.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/bundle.h"
#include "engine/content/template.h"
#include "engine/core/error.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// No value means the file could not be opened. An empty file gives "", which fails later as
// malformed JSON instead.
std::optional<std::string> ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Lower(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

/// "Assets/Scenes/Login.scene", "Scenes/Login" and "Login" all name "Login".
std::string SceneStem(const std::string &nameOrPath) {
    std::filesystem::path p(nameOrPath);
    std::string file = p.filename().string();
    std::string ext = Lower(p.extension().string());
    // Other suffixes belong to the name: "Level.1" stays whole, while "Level.unity" becomes
    // "Level".
    if (ext == JsonSceneSource::kExtension || ext == ".unity" || ext == ".json") return p.stem().string();
    return file;
}

}  // namespace

JsonSceneSource::JsonSceneSource(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Tries the path as given, then with the extension added, then a search of all subfolders by file
// name alone. With Scenes/Login.scene on disk, "Assets/Scenes/login.unity" misses both direct
// tries, is cut to "login" and matches as "login.scene".
std::optional<std::filesystem::path> JsonSceneSource::Find(const std::string &nameOrPath) const {
    if (nameOrPath.empty() || folder_.empty()) return std::nullopt;
    // Names come from scripts too: they stay inside the folder.
    std::filesystem::path asked(nameOrPath);
    if (asked.is_absolute()) return std::nullopt;
    for (const auto &part : asked)
        if (part == "..") return std::nullopt;
    std::error_code ec;
    // A path under the folder, with or without the extension.
    std::filesystem::path direct = folder_ / nameOrPath;
    if (direct.extension() == kExtension && std::filesystem::is_regular_file(direct, ec)) return direct;
    std::filesystem::path with = folder_ / (nameOrPath + kExtension);
    if (std::filesystem::is_regular_file(with, ec)) return with;
    // Otherwise the first file (in path order) whose name matches, ignoring case.
    std::string wanted = Lower(SceneStem(nameOrPath) + kExtension);
    std::vector<std::filesystem::path> found;
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && Lower(it->path().filename().string()) == wanted)
            found.push_back(it->path());
    if (found.empty()) return std::nullopt;
    // Directory iteration has no fixed order, so sorting keeps the choice among equal names
    // stable.
    std::sort(found.begin(), found.end());
    return found.front();
}

int JsonSceneSource::BuildIndex(const std::string &name) const {
    if (folder_.empty()) return -1;
    auto text = ReadFile(folder_ / "scenes.json");
    if (!text) return -1;
    // With exceptions off, malformed text gives a discarded value, which is no array and so
    // reaches the same log message.
    nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
    if (!list.is_array()) {
        LogError(fmt::format("{}: expected a list of scene names", (folder_ / "scenes.json").string()));
        return -1;
    }
    // The index counts every entry, texts or not: in ["A", 5, "B"], "B" has index 2.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].is_string() && list[i].get<std::string>() == name) return int(i);
    return -1;
}

std::unique_ptr<SceneBuild> JsonSceneSource::Begin(const std::string &nameOrPath) {
    for (const std::shared_ptr<Bundle> &bundle : Bundle::OpenBundles()) {
        auto stored = bundle->FindScene(nameOrPath);
        if (!stored) continue;
        std::string name = std::filesystem::path(*stored).stem().string();
        return std::make_unique<JsonSceneBuild>(name, bundle->ReadText(*stored),
                                                bundle->file().string() + ":" + *stored, BuildIndex(name));
    }
    if (folder_.empty()) return nullptr;
    auto path = Find(nameOrPath);
    if (!path) return nullptr;
    // The name comes from the file found, not from the request, so asking for "login" still looks
    // up "Login" in scenes.json.
    std::string name = path->stem().string();
    return std::make_unique<JsonSceneBuild>(name, ReadFile(*path), path->string(), BuildIndex(name));
}

JsonSceneBuild::JsonSceneBuild(std::string name, std::optional<std::string> text, std::string file,
                               int buildIndex)
    : name_(std::move(name)), text_(text.value_or("")), file_(std::move(file)), build_index_(buildIndex) {
    if (!text) error_ = file_ + ": cannot be read";
}

JsonSceneBuild::~JsonSceneBuild() = default;

float JsonSceneBuild::Poll() {
    // The outcome is settled once: the text is cleared after the first parse, so a second one
    // would have nothing to read.
    if (tree_ || !error_.empty()) return 1;
    try {
        tree_ = ObjectTree::Parse(text_, file_);
        if (!tree_->sceneName().empty()) name_ = tree_->sceneName();
    } catch (const Error &e) {
        error_ = e.what();
    }
    text_.clear();
    return 1;
}

void JsonSceneBuild::Build(Handle<Scene> scene) {
    if (!tree_) Poll();
    if (!tree_) throw Error(error_);
    tree_->BuildInScene(scene);
}

}  // namespace eng
