#pragma once
/// What the gameplay layers ask of the shell above them: the scene loading that the
/// enter-scene reply starts and its after-login flag, the game manager's server ping and
/// its return to the login screen, and the effect preloading of the characters queued
/// for creation. The shell's wiring installs the real one; tests install their own. Not
/// installed, nothing loads, nothing is pinged and nobody returns to the login screen.

#include <memory>

#include "engine/core/handle.h"

class Actor;
namespace Message {
class ResEnterScene;
}

namespace OnlinePorts {

class ShellPort {
public:
    virtual ~ShellPort() = default;
    /// LoadingManager.StartLoading with the decoded enter-scene reply.
    virtual void StartLoading(const Message::ResEnterScene &reply) = 0;
    /// LoadingManager.SetLoadingAfterLoginState and IsLoadingAfterLogin.
    virtual void SetLoadingAfterLoginState() = 0;
    virtual bool IsLoadingAfterLogin() = 0;
    /// GameManager.StartPingServer and GameManager.LoginErrorBackToLogin.
    virtual void StartPingServer() = 0;
    virtual void LoginErrorBackToLogin() = 0;
    /// PreloadManager.AddPreloadActorEffect.
    virtual void AddPreloadActorEffect(eng::Handle<Actor> actor) = 0;
};

/// The installed port; none until the wiring (or a test) sets one.
std::shared_ptr<ShellPort> &InstalledShell();
/// The installed port, or one that does nothing.
ShellPort &Shell();

}  // namespace OnlinePorts
