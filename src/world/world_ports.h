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
    virtual int MapTextureWidth() { return 0; }
    virtual int MapTextureHeight() { return 0; }
    /// The loading manager's backdrop scene load; the callback gets the scene's controller.
    virtual void LoadUISceneAsync(const std::string &sceneName,
                                  std::function<void(eng::Handle<UISceneController>)> callback) {
        (void)sceneName, (void)callback;
    }
};

struct Ports {
    std::shared_ptr<ShellPort> shell;
};

Ports &Installed();
/// The installed shell port, or one that does nothing.
ShellPort &Shell();

}  // namespace WorldPorts
