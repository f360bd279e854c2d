#pragma once
/// Calls that the widgets make up into the game's higher layers (sound, shaders, the scene
/// camera, quality, the game manager) and across to the UI services, roots and pointer
/// listener. The shell's wiring installs the implementations; tests install their own. A
/// missing port makes its calls do nothing (and its queries answer none), except the
/// pointer wiring, which falls back to a small relay of pointer events.

#include <memory>
#include <string>

#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/math/vector.h"

namespace eng {
class Camera;
class Object;
class Shader;
class Texture;
class Transform;
}  // namespace eng

namespace UIWidgetPorts {

/// The sound manager.
class SoundPort {
public:
    virtual ~SoundPort() = default;
    /// A sound effect by its name on a pooled source; the source id or -1.
    virtual int PlayMoreAudio(const std::string &name) = 0;
    /// An interface cue by name.
    virtual void PlayCue(const std::string &cue) = 0;
};

/// The shader lookup of the presentation layer (bundle shaders first).
class ShaderPort {
public:
    virtual ~ShaderPort() = default;
    virtual std::shared_ptr<eng::Shader> Find(const std::string &name) = 0;
};

/// The camera manager's current scene camera.
class CameraPort {
public:
    virtual ~CameraPort() = default;
    /// True when a zone or battle camera is in use.
    virtual bool HasCurrentCamera() = 0;
    /// The camera that casts rays and projects world points for UI overlays of the scene.
    virtual eng::Handle<eng::Camera> MainUICameraRef() = 0;
    /// The texture the scene camera renders into for display inside panels.
    virtual std::shared_ptr<eng::Texture> CameraTexture() = 0;
    /// Plays the named camera animation on the current camera; end runs when it ends.
    virtual void PlayCameraAnim(const std::string &name, bool turn, eng::Callback<void()> end) = 0;
};

/// The quality settings.
class QualityPort {
public:
    virtual ~QualityPort() = default;
    virtual bool AntiAliasing() = 0;
};

/// The UI services' effects.
class UIPort {
public:
    virtual ~UIPort() = default;
    /// A UI effect from the effect table under parent; none when the table has no such
    /// effect.
    virtual eng::Handle<eng::Object> AddEffect(eng::Handle<eng::Transform> parent,
                                               const std::string &name) = 0;
};

/// The game manager.
class GamePort {
public:
    virtual ~GamePort() = default;
    /// The last server ping measured, -1000 before the first.
    virtual int LastPingValue() = 0;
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

struct Ports {
    std::shared_ptr<SoundPort> sound;
    std::shared_ptr<ShaderPort> shaders;
    std::shared_ptr<CameraPort> camera;
    std::shared_ptr<QualityPort> quality;
    std::shared_ptr<UIPort> ui;
    std::shared_ptr<GamePort> game;
    std::shared_ptr<PointerPort> pointer;
};

/// The installed ports; the pointer port is never empty.
Ports &Installed();
void Install(Ports ports);

}  // namespace UIWidgetPorts
