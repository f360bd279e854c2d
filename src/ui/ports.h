#pragma once
/// Calls that the UI layer, panels and widgets alike, makes up into higher layers: the
/// zone and battle cameras, the UI camera's blur, sound, quality and frame rate, shaders,
/// the game manager, the local player, the title nodes, the UI effects, and the pointer
/// listener of an object. The shell's wiring installs the real ones; tests install their
/// own. Every call is pure, so an installer that leaves one out does not compile. A port
/// that is not installed behaves as when its subsystem is absent: no camera, no blur, no
/// sound. The pointer port is never empty: without one a small relay of pointer events
/// stands in.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/callback.h"
#include "engine/core/handle.h"

namespace eng {
class Camera;
class Object;
class RenderTexture;
class Shader;
class Texture;
class Transform;
}  // namespace eng

namespace UIPorts {

/// The camera controller's current zone or battle rig.
class CameraPort {
public:
    virtual ~CameraPort() = default;
    /// A zone or battle camera is current and has a main camera component.
    virtual bool HasMainCamera() = 0;
    virtual bool IsMainCameraEnabled() = 0;
    virtual void SetMainCameraEnabled(bool) = 0;
    /// True when a zone or battle rig is in use.
    virtual bool HasCurrentCamera() = 0;
    /// The camera that casts rays and projects world points for UI overlays of the scene.
    virtual eng::Handle<eng::Camera> MainUICameraRef() = 0;
    /// The texture the scene camera renders into for display inside panels.
    virtual std::shared_ptr<eng::Texture> CameraTexture() = 0;
    /// Plays the named camera animation on the current rig; end runs when it ends.
    virtual void PlayCameraAnim(const std::string &, bool, eng::Callback<void()>) = 0;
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

/// The sound manager.
class SoundPort {
public:
    virtual ~SoundPort() = default;
    /// A sound effect by its name on a pooled source; the source id or -1 when nothing plays.
    virtual int PlayMoreAudio(const std::string &) = 0;
    /// An interface cue by name.
    virtual void PlayCue(const std::string &) = 0;
};

/// The quality settings and the frame-rate switch.
class QualityPort {
public:
    virtual ~QualityPort() = default;
    virtual void SwitchToHighFps() = 0;
    virtual void SwitchToDefaultFps() = 0;
    /// The quality settings have anti-aliasing on.
    virtual bool AntiAliasing() = 0;
};

/// The shader lookup of the presentation layer (bundle shaders first).
class ShaderPort {
public:
    virtual ~ShaderPort() = default;
    virtual std::shared_ptr<eng::Shader> Find(const std::string &name) = 0;
};

/// The game manager.
class GamePort {
public:
    virtual ~GamePort() = default;
    /// The last server ping measured, -1000 before the first.
    virtual int LastPingValue() = 0;
};

/// The UI services' effects, for the widgets.
class EffectPort {
public:
    virtual ~EffectPort() = default;
    /// A UI effect from the effect table under parent; none when the table has no such
    /// effect.
    virtual eng::Handle<eng::Object> AddEffect(eng::Handle<eng::Transform> parent,
                                               const std::string &name) = 0;
};

/// The pointer event listener of an object.
class PointerPort {
public:
    virtual ~PointerPort() = default;
    using ObjectCallback = eng::Callback<void(eng::Handle<eng::Object>)>;
    /// Replaces the click callback.
    virtual void SetClick(eng::Handle<eng::Object> object, ObjectCallback callback) = 0;
    /// Appends to the press and release callbacks.
    virtual void AddDown(eng::Handle<eng::Object> object, ObjectCallback callback) = 0;
    virtual void AddUp(eng::Handle<eng::Object> object, ObjectCallback callback) = 0;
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
    std::shared_ptr<ShaderPort> shaders;
    std::shared_ptr<GamePort> game;
    std::shared_ptr<EffectPort> effects;
    std::shared_ptr<PointerPort> pointer;
};

/// The installed ports; the pointer port is never empty.
Ports &Installed();
void Install(Ports ports);

}  // namespace UIPorts
