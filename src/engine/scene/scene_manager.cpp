/*
 * Runs scene loads through a queue: LoadSceneAsync gets a build from the source and appends it,
 * Poll advances the front one, and Place puts the finished build into the world. Unloading takes
 * effect inside the call, while its operation finishes at the next Poll. The queue, the source and
 * the listeners sit in one shared Manager without a lock, so calls must not overlap across
 * threads.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <deque>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/time/guard.h"

namespace eng {
namespace {

// Holds either a build or an error known at request time; Poll reports that error when the entry's
// turn comes.
struct PendingLoad {
    std::shared_ptr<SceneLoad> operation;
    std::unique_ptr<SceneBuild> build;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::string nameOrPath;
    std::string error;
};

struct Manager {
    std::shared_ptr<SceneSource> source;
    std::deque<PendingLoad> loads;
    std::vector<std::shared_ptr<AsyncOperation>> unloads;
    std::vector<SceneManager::LoadedListener> loaded;
    std::vector<SceneManager::UnloadedListener> unloaded;
};

Manager &M() {
    static Manager *manager = new Manager;  // outlives statics that hold operations
    return *manager;
}

void TellUnloaded(Scene &scene) {
    // Iterates over a copy, because a listener may add or remove listeners while it runs.
    auto listeners = M().unloaded;
    Handle<Scene> handle(&scene);
    for (auto &listener : listeners)
        RunGuarded([] { return "scene-unloaded listener"; }, [&] { listener(handle); });
}

void Unload(Scene &scene) {
    SceneWorld::UnloadNow(scene);
    TellUnloaded(scene);
}

void Fail(PendingLoad &load, const std::string &error) {
    LogError("scene load '" + load.nameOrPath + "': " + error);
    load.operation->error = error;
    load.operation->Finish();
}

/// Places a finished build. False when it threw; the half-made scene is then dropped.
void Place(PendingLoad &load) {
    // Old scenes go only once the new build's polling is complete, so a load that fails earlier
    // leaves them in place.
    if (load.mode == LoadSceneMode::Single) {
        // Everything but the objects kept across loads goes first.
        for (Scene *scene : SceneWorld::LoadedScenes())
            if (scene != SceneWorld::KeptSceneIfAny()) Unload(*scene);
    }
    Scene *scene = SceneWorld::AddScene(load.build->sceneName(), load.nameOrPath, load.build->buildIndex());
    Handle<Scene> handle(scene);
    bool built = false;
    {
        // Deferred hooks run when this block ends: after the scene is marked loaded and possibly
        // made active, but before the loaded listeners are called.
        DeferHooks hold;
        built = RunGuarded([&] { return "building scene '" + load.nameOrPath + "'"; },
                           [&] { load.build->Build(handle); });
        if (built) {
            SceneWorld::MarkLoaded(*scene);
            // An additive scene becomes active only when there is no active scene.
            if (load.mode == LoadSceneMode::Single || !SceneWorld::ActiveScene())
                SceneWorld::SetActiveScene(scene);
        } else {
            // Bypasses Unload, so unloaded listeners hear nothing of a scene that was never
            // announced as loaded.
            SceneWorld::UnloadNow(*scene);
        }
    }
    if (!built) {
        load.operation->error = "the scene could not be built";
        load.operation->Finish();
        return;
    }
    // Set before the listeners and Finish, so completions can already read the scene.
    load.operation->scene = handle;
    auto listeners = M().loaded;
    for (auto &listener : listeners)
        RunGuarded([] { return "scene-loaded listener"; }, [&] { listener(handle, load.mode); });
    load.operation->Finish();
}

}  // namespace

void SceneManager::InstallSource(std::shared_ptr<SceneSource> source) { M().source = std::move(source); }

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string &nameOrPath, LoadSceneMode mode) {
    Manager &m = M();
    PendingLoad load;
    load.operation = std::make_shared<SceneLoad>();
    load.mode = mode;
    load.nameOrPath = nameOrPath;
    if (!m.source)
        load.error = "no scene source is installed";
    else if (!(load.build = m.source->Begin(nameOrPath)))
        load.error = "no such scene";
    // Keeps a share of the operation, since the next line moves load away.
    auto operation = load.operation;
    m.loads.push_back(std::move(load));
    return operation;
}

void SceneManager::Poll() {
    Manager &m = M();
    // Takes the list out first: a completion that unloads another scene adds to the fresh list,
    // which waits for the next Poll.
    auto unloads = std::move(m.unloads);
    m.unloads.clear();
    for (auto &op : unloads) op->Finish();
    // One load at a time, in the order asked.
    while (!m.loads.empty()) {
        PendingLoad &load = m.loads.front();
        if (!load.error.empty()) {
            // Leaves the queue before Finish runs completions, which may ask for further loads. A
            // failure costs no frame, as the loop goes straight on to the next entry.
            PendingLoad failed = std::move(load);
            m.loads.pop_front();
            Fail(failed, failed.error);
            continue;
        }
        float done = 0;
        bool polled = RunGuarded([&] { return "scene load '" + load.nameOrPath + "'"; },
                                 [&] { done = load.build->Poll(); });
        // The build's own error text is asked for only when its Poll did not throw.
        std::string error = polled ? load.build->error() : "the load failed";
        if (!error.empty()) {
            PendingLoad failed = std::move(load);
            m.loads.pop_front();
            Fail(failed, error);
            continue;
        }
        if (done < 1) {
            // Scales the build's share to the range below 0.9, so 0.5 shows as 0.45; a negative
            // share counts as 0.
            load.operation->SetProgress(0.9f * std::max(done, 0.0f));
            return;
        }
        load.operation->SetProgress(0.9f);
        // A load held here stays at the front, so later loads wait behind it.
        if (!load.operation->allowSceneActivation) return;
        PendingLoad ready = std::move(load);
        m.loads.pop_front();
        Place(ready);
        // Give the placed scene a frame before the next load.
        return;
    }
}

// Queued unload operations are kept and still finish at the next Poll.
void SceneManager::DropPendingLoads() { M().loads.clear(); }

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Handle<Scene> scene) {
    auto op = std::make_shared<AsyncOperation>();
    if (Scene *s = scene.Get())
        Unload(*s);
    else
        LogWarning("unload of a scene that is not loaded");
    // An empty handle also gets an operation that finishes, so a caller waiting on it is not
    // stuck.
    M().unloads.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string &name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

Handle<Scene> SceneManager::CreateScene(const std::string &name) {
    Scene *scene = SceneWorld::AddScene(name, "", -1);
    SceneWorld::MarkLoaded(*scene);
    if (!SceneWorld::ActiveScene()) SceneWorld::SetActiveScene(scene);
    return Handle<Scene>(scene);
}

Handle<Scene> SceneManager::GetActiveScene() { return Handle<Scene>(SceneWorld::ActiveScene()); }

bool SceneManager::SetActiveScene(Handle<Scene> scene) {
    Scene *s = scene.Get();
    // Refuses a scene still being built, because it is marked loaded only after Build returns.
    if (!s || !s->isLoaded()) return false;
    SceneWorld::SetActiveScene(s);
    return true;
}

namespace {
// Count, index and name lookups all use this list, so an index from GetSceneAt can shift after an
// unload.
std::vector<Scene *> Listed() {
    auto scenes = SceneWorld::LoadedScenes();
    std::erase(scenes, SceneWorld::KeptSceneIfAny());
    return scenes;
}
}  // namespace

int SceneManager::sceneCount() { return int(Listed().size()); }

Handle<Scene> SceneManager::GetSceneAt(int index) {
    auto scenes = Listed();
    if (index < 0 || index >= int(scenes.size())) return {};
    return Handle<Scene>(scenes[std::size_t(index)]);
}

Handle<Scene> SceneManager::GetSceneByName(const std::string &name) {
    // The first scene matching by name or path wins, so with duplicates the earlier one is
    // returned.
    for (Scene *scene : Listed())
        if (scene->name() == name || scene->path() == name) return Handle<Scene>(scene);
    return {};
}

void SceneManager::MoveObjectToScene(Handle<Object> object, Handle<Scene> scene) {
    Object *o = object.Get();
    Scene *s = scene.Get();
    if (o && s) SceneWorld::MoveToScene(*o, *s);
}

void SceneManager::AddSceneLoaded(LoadedListener listener) { M().loaded.push_back(std::move(listener)); }

// Removes every equal entry, so a listener added twice is gone after one call.
void SceneManager::RemoveSceneLoaded(const LoadedListener &listener) { std::erase(M().loaded, listener); }

void SceneManager::AddSceneUnloaded(UnloadedListener listener) {
    M().unloaded.push_back(std::move(listener));
}

void SceneManager::RemoveSceneUnloaded(const UnloadedListener &listener) {
    std::erase(M().unloaded, listener);
}

}  // namespace eng
