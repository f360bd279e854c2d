#pragma once
/// Calls that the world makes up into the shell: the size of the scene cameras' render
/// texture that the quality settings chose, and the loading of backdrop scenes. The
/// shell's wiring installs the real ones; tests install their own. Not installed, the
/// size is 0 by 0 and no backdrop scene loads.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/handle.h"

class UISceneController;

namespace WorldPorts {

class ShellPort {
public:
    virtual ~ShellPort() = default;
    /// The quality settings' map texture size, in pixels.
    virtual int MapTextureWidth() = 0;
    virtual int MapTextureHeight() = 0;
    /// The loading manager's backdrop scene load; the callback gets the scene's controller.
    virtual void LoadUISceneAsync(const std::string &sceneName,
                                  std::function<void(eng::Handle<UISceneController>)> callback) = 0;
};

/// What the camera animations ask of the battle playback. Not installed: no battle runs,
/// the camera is not fixed, the battle speed is 1 and no unit action is current.
class BattlePort {
public:
    virtual ~BattlePort() = default;
    /// The battle manager's fixed-camera switch.
    virtual bool IsFixedCamera() = 0;
    /// The battle manager's speed, the time scale the battle runs at.
    virtual float BattleSpeed() = 0;
    /// Whether a unit action is current, and whether its hit (numbered from 1) was dodged.
    virtual bool HasCurrentAction() = 0;
    virtual bool IsHitMiss(int hitIndex) = 0;
};

struct Ports {
    std::shared_ptr<ShellPort> shell;
    std::shared_ptr<BattlePort> battle;
};

Ports &Installed();
/// The installed shell port, or one that does nothing.
ShellPort &Shell();
/// The installed battle port, or one that answers as when no battle runs.
BattlePort &Battle();

}  // namespace WorldPorts
