#pragma once
/// The engine's scene state behind Object, Behaviour, SceneManager and the frame loop:
/// every live object, the update lists, the start queue, deferred destruction and hooks.
/// Internal to the engine.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace eng {

struct SceneWorld {
    // Frame phases, in the order the frame loop calls them.
    static void DeliverMessages();
    static void RunStarts();
    static void RunFixedUpdates();
    static void RunUpdates();
    static void RunDelayedCalls();
    static void RunLateUpdates();
    static void RunDestruction();

    static void SendPause(bool paused);
    static void SendQuit();
    /// Destroys every object and scene and frees their memory; scene loads not yet placed
    /// are dropped.
    static void DestroyEverything();

    // Objects.
    static Object *NewObject(std::string name, Object *parent, Scene *scene);
    static Component *Attach(Object &object, std::unique_ptr<Component> component);
    static void SetActive(Object &object, bool active);
    static bool SetParent(Object &child, Object *parent);
    static void MoveToScene(Object &root, Scene &scene);
    static void DestroyObjectNow(Object &object);
    static void DestroyComponentNow(Component &component);
    static void QueueDestroy(Object &object, float delay);
    static void QueueDestroy(Component &component, float delay);

    // Behaviours.
    static void SetEnabled(Behaviour &behaviour, bool on);
    static void StopRoutines(Behaviour &behaviour);

    // Delayed calls.
    static void AddDelayedCall(Behaviour &owner, std::string name, float delay, float rate, bool repeat,
                               std::function<void()> fn);
    static void CancelDelayedCalls(const Behaviour &owner, const std::string *name);
    static bool HasDelayedCall(const Behaviour &owner, const std::string *name);

    static void PostMessage(std::string objectName, std::string method, std::string text);

    // Hook deferral.
    static void HoldHooks();
    static void ReleaseHooks();

    // Scenes.
    static Scene *ActiveScene();
    /// The active scene, made when there is none.
    static Scene *TargetScene();
    static void SetActiveScene(Scene *scene);
    static Scene *AddScene(std::string name, std::string path, int buildIndex);
    static Scene *KeptScene();
    static Scene *KeptSceneIfAny();
    static void MarkLoaded(Scene &scene);
    /// Loaded scenes in order, the kept scene last when it exists.
    static std::vector<Scene *> LoadedScenes();
    static const std::vector<std::unique_ptr<Scene>> &Scenes();
    static void UnloadNow(Scene &scene);

    // Helpers with access to the private state of objects and behaviours.
    static void EnableBehaviour(Behaviour &b);
    static void DisableBehaviour(Behaviour &b);
    /// Puts a started and enabled behaviour in the list of each per-frame hook its class
    /// overrides, after those already there.
    static void JoinUpdates(Behaviour &b);
    static void RemoveFromUpdates(Behaviour &b);
    /// A bit for each per-frame hook (FixedUpdate, Update, LateUpdate) that the behaviour's
    /// class overrides; all of them where the compiler cannot tell.
    static std::uint8_t FrameHooksOf(Behaviour &b);
    /// Asks for the memory that the hooks of the behaviours a few places after i will read.
    static void PrefetchHookTargets(const std::vector<Behaviour *> &list, std::size_t i, std::size_t count);
    static void AwakenObject(Object &object);
    static void RefreshHierarchy(Object &root);
    static void ComputeActive(Object &object, bool parentActive, std::vector<Object *> &on,
                              std::vector<Object *> &off);
    static void DeactivatePass(const std::vector<Object *> &off);
    static void ActivatePass(const std::vector<Object *> &on);
    static void Bury(Object &object);
    static void SetScene(Object &object, Scene *scene);
    static void Detach(Object &object);
};

}  // namespace eng
