#pragma once
/// The scene source of JSON scene files (".scene"): first the scenes of the open bundles
/// (in the order they were opened, by the bundle's own name or path rules), then the files
/// in a folder, found by name ("Login"), by path under the folder ("Scenes/Login.scene")
/// or by a bundle-style path ending in the file name. An optional "scenes.json" in the
/// folder lists scene names in build order and gives each its build index; others have -1.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene_manager.h"

namespace eng {

class ObjectTree;

class JsonSceneSource : public SceneSource {
public:
    static constexpr const char *kExtension = ".scene";

    /// An empty folder: bundles only.
    explicit JsonSceneSource(std::filesystem::path folder);

    std::unique_ptr<SceneBuild> Begin(const std::string &nameOrPath) override;

    /// The scene file for a name or path, if the folder has one.
    std::optional<std::filesystem::path> Find(const std::string &nameOrPath) const;

private:
    int BuildIndex(const std::string &name) const;

    std::filesystem::path folder_;
};

/// A build over JSON text already read: parsing happens in the first poll, so that a
/// malformed file fails the load (naming the file) instead of the call that started it.
class JsonSceneBuild : public SceneBuild {
public:
    /// No text: the file could not be read, which fails the load.
    JsonSceneBuild(std::string name, std::optional<std::string> text, std::string file, int buildIndex);
    ~JsonSceneBuild() override;

    float Poll() override;
    std::string error() const override { return error_; }
    std::string sceneName() const override { return name_; }
    int buildIndex() const override { return build_index_; }
    void Build(Handle<Scene> scene) override;

private:
    std::string name_;
    std::string text_;
    std::string file_;
    int build_index_;
    std::string error_;
    std::shared_ptr<ObjectTree> tree_;
};

}  // namespace eng
