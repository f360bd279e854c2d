#pragma once
/// Loads and unloads scenes, single or additive, asynchronously with progress, and tells
/// listeners when a scene has loaded. What a scene contains comes from a SceneSource that
/// the content layer installs (JSON files and bundles); the manager only places it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/scene.h"
#include "engine/time/async_operation.h"

namespace eng {

enum class REFLECTED LoadSceneMode { Single, Additive };

/// Produces one scene's contents over several frames.
class SceneBuild {
public:
    virtual ~SceneBuild() = default;
    /// Called once a frame until it returns 1 or more: the share of the work done.
    virtual float Poll() = 0;
    /// Set when the load failed; the scene is then not placed. The text names the file.
    virtual std::string error() const { return ""; }
    /// The scene's name and its index in the package's scene list (-1 when it has none).
    virtual std::string sceneName() const = 0;
    virtual int buildIndex() const { return -1; }
    /// Creates the scene's root objects with Object::CreateInScene(..., scene). Hooks are
    /// deferred meanwhile and run after it returns.
    virtual void Build(Handle<Scene> scene) = 0;
};

/// Finds scenes by name or bundle path.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// A build for the scene, or nullptr when no scene has that name or path.
    virtual std::unique_ptr<SceneBuild> Begin(const std::string &nameOrPath) = 0;
};

/// The operation of one scene load. progress stops at 0.9 while allowSceneActivation is
/// false; scene is set once the load has placed it.
class REFLECTED SceneLoad : public AsyncOperation {
public:
    Handle<Scene> scene;
    std::string error;  ///< Set when the load failed.
};

class REFLECTED SceneManager {
public:
    static void InstallSource(std::shared_ptr<SceneSource> source);

    /// Starts loading; the scene is placed in a later frame. A name no source knows fails
    /// with an error log and an operation that finishes with error set.
    static std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string &nameOrPath,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
    /// Destroys the scene's objects at once and drops it; done in the next frame.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Handle<Scene> scene);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string &name);
    /// An empty loaded scene made in code.
    static Handle<Scene> CreateScene(const std::string &name);

    static Handle<Scene> GetActiveScene();
    static bool SetActiveScene(Handle<Scene> scene);
    /// Loaded scenes in load order, without the scene of objects kept across loads.
    static int sceneCount();
    static Handle<Scene> GetSceneAt(int index);
    static Handle<Scene> GetSceneByName(const std::string &name);
    /// Makes a root object a root of the other scene, at its end.
    static void MoveObjectToScene(Handle<Object> object, Handle<Scene> scene);

    using LoadedListener = Callback<void(Handle<Scene>, LoadSceneMode)>;
    /// Called after a loaded scene's hooks ran, before the load's completions.
    static void AddSceneLoaded(LoadedListener listener);
    static void RemoveSceneLoaded(const LoadedListener &listener);
    using UnloadedListener = Callback<void(Handle<Scene>)>;
    static void AddSceneUnloaded(UnloadedListener listener);
    static void RemoveSceneUnloaded(const UnloadedListener &listener);

    /// The frame loop's step: advances the pending loads.
    HIDDEN static void Poll();
    /// Forgets the loads not yet placed, without finishing them: the world that asked for
    /// them is gone.
    HIDDEN static void DropPendingLoads();
};

}  // namespace eng
