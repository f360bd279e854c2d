#pragma once
/// Calls that the UI layer makes up into higher layers: the zone and battle cameras, the
/// UI camera's blur, sound, the frame-rate switch, the local player and the title nodes.
/// The shell's wiring installs the real ones; tests install their own. A port that is
/// not installed behaves as when its subsystem is absent: no camera, no blur, no sound.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/handle.h"

namespace eng {
class Object;
class RenderTexture;
class Transform;
}  // namespace eng

namespace UIPorts {

/// The camera controller's current zone or battle camera.
class CameraPort {
public:
    virtual ~CameraPort() = default;
    /// A zone or battle camera is current and has a main camera component.
    virtual bool HasMainCamera() = 0;
    virtual bool IsMainCameraEnabled() = 0;
    virtual void SetMainCameraEnabled(bool enabled) = 0;
};

/// The blur effect on the UI camera: one blurred screenshot per request.
class BlurPort {
public:
    using Receiver = std::function<void(std::shared_ptr<eng::RenderTexture>)>;
    virtual ~BlurPort() = default;
    /// Queues the receiver; on the next rendered frame it is handed a blurred copy of the
    /// screen, which it then owns.
    virtual void EnableBlurRender(Receiver receiver) = 0;
    /// Drops every waiting receiver.
    virtual void CloseBlurRender() = 0;
};

class SoundPort {
public:
    virtual ~SoundPort() = default;
    /// Plays a sound effect by name; the source id or -1 when nothing plays.
    virtual int PlayMoreAudio(const std::string &soundName) = 0;
};

class QualityPort {
public:
    virtual ~QualityPort() = default;
    virtual void SwitchToHighFps() = 0;
    virtual void SwitchToDefaultFps() = 0;
};

/// The local player and its joystick.
class PlayerPort {
public:
    virtual ~PlayerPort() = default;
    /// The local player walks a path that the client found.
    virtual bool IsFindPathInClient() = 0;
    /// The joystick object that the UI set-up created under "JoyStickNode".
    virtual void SetJoystick(eng::Handle<eng::Object> joystick) = 0;
};

/// The head-up title nodes of the title manager.
class TitlePort {
public:
    virtual ~TitlePort() = default;
    /// Takes the title nodes from the main UI root's "Title/..." children.
    virtual void InitRootNode(eng::Handle<eng::Transform> root) = 0;
    virtual eng::Handle<eng::Transform> ActorTitleNode() = 0;
    virtual eng::Handle<eng::Transform> ActorEmojiNode() = 0;
    virtual eng::Handle<eng::Transform> PlayerTitleNode() = 0;
};

struct Ports {
    std::shared_ptr<CameraPort> camera;
    std::shared_ptr<BlurPort> blur;
    std::shared_ptr<SoundPort> sound;
    std::shared_ptr<QualityPort> quality;
    std::shared_ptr<PlayerPort> player;
    std::shared_ptr<TitlePort> titles;
};

Ports &Installed();
inline void Install(Ports ports) { Installed() = std::move(ports); }

}  // namespace UIPorts
