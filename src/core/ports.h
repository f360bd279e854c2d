#pragma once
/// Calls that the core services make up into higher layers. The shell's wiring installs
/// the implementations; tests install their own.

// ---- Ports of the general utilities, the word filter and the localisation ----
// (math, text, util, language, pools)

#include <memory>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/value.h"

namespace eng {
class Object;
class UIImage;
class RawImage;
class FontAsset;
}  // namespace eng

namespace CorePorts {

/// Script functions by dotted name.
class ScriptPort {
public:
    virtual ~ScriptPort() = default;
    virtual eng::Value Call(const std::string &function, const eng::Value::List &args) = 0;
};

/// The resource loader and the resource utilities.
class ResourcePort {
public:
    virtual ~ResourcePort() = default;
    /// The bytes of a text asset by path and extension through the resource loader
    /// (bundles, then the package); absent when there is none.
    virtual std::optional<std::string> LoadTextAssetBytes(const std::string &path,
                                                          const std::string &ext) = 0;
    /// The stored bytes of a configuration text turned back into plain bytes.
    virtual std::string LoadByteData(const std::string &bytes) = 0;
    /// The text of a text asset inside the application package only.
    virtual std::optional<std::string> LoadPackageText(const std::string &path) = 0;
    /// Registers the table loader and parses the start-up tables again.
    virtual void InitResData() = 0;
};

/// Text-mesh font assets through the resource loader.
class FontPort {
public:
    virtual ~FontPort() = default;
    /// The font asset at a resource path; null when there is none.
    virtual std::shared_ptr<eng::FontAsset> LoadFontAsset(const std::string &path) = 0;
};

/// The UI service's sprite and texture setting (UI.UpdateSpriteImage and
/// UI.UpdateRawImageImage), which prefers the sprite named with the current postfix.
class UIPort {
public:
    virtual ~UIPort() = default;
    virtual void UpdateSpriteImage(eng::Handle<eng::UIImage> image, const std::string &atlas,
                                   const std::string &sprite) = 0;
    /// The form for the circular image widget, which derives from the engine's image.
    virtual void UpdateCircleSpriteImage(eng::Handle<eng::UIImage> circleImage, const std::string &atlas,
                                         const std::string &sprite) = 0;
    /// The raw image shows the named sprite's whole texture.
    virtual void UpdateRawImageImage(eng::Handle<eng::RawImage> image, const std::string &atlas,
                                     const std::string &sprite) = 0;
    /// The raw image shows the texture at the localised path.
    virtual void UpdateRawImageTexture(eng::Handle<eng::RawImage> image, const std::string &texturePath) = 0;
};

/// Steps of the shell, the UI and the platform bridge that the localisation triggers.
class LocalizationPort {
public:
    virtual ~LocalizationPort() = default;
    /// The platform SDK bridge's language hook.
    virtual void ChangeSDKLanguage() = 0;
    virtual void AtlasCleanup() = 0;
    virtual void ChangeScene(const std::string &sceneName) = 0;
    /// The device language's name as the engine spells it ("English", "ChineseSimplified").
    virtual std::string SystemLanguageName() = 0;
};

/// Scene objects the object pools make and the effect components they drive.
class PoolObjectPort {
public:
    virtual ~PoolObjectPort() = default;
    /// Loads the scene-object template at path through the resource loader and
    /// instantiates it at the scene root; empty when there is no such template.
    virtual eng::Handle<eng::Object> InstantiateTemplate(const std::string &path) = 0;
    /// Switches the effect parts below the object to unscaled time; the unscaled-time
    /// component is added when the flag is true and the object has none.
    virtual void SetUnscaleTime(eng::Handle<eng::Object> object, bool useUnscaledTime) = 0;
    /// Fades every renderer below the object to opacity over duration seconds of
    /// unscaled time; the fader is added on first use.
    virtual void FadeTo(eng::Handle<eng::Object> object, float duration, float opacity) = 0;
};

struct Ports {
    std::shared_ptr<ScriptPort> script;
    std::shared_ptr<ResourcePort> resources;
    std::shared_ptr<LocalizationPort> localization;
    std::shared_ptr<PoolObjectPort> pools;
    std::shared_ptr<FontPort> fonts;
    std::shared_ptr<UIPort> ui;
};

Ports &Installed();
inline void Install(Ports ports) { Installed() = std::move(ports); }

}  // namespace CorePorts

// ---- Ports of the user settings ----
// (settings)

namespace CorePorts {

/// The sound manager (SoundManager), as the user settings reach it.
class SoundPort {
public:
    virtual ~SoundPort() = default;
    /// Sets the music volume through SoundManager::Inst, which creates the manager unless
    /// the application quits. False when there is no sound manager.
    virtual bool MusicVolume(float volume) = 0;
};

/// The device information that the user settings read.
class DevicePort {
public:
    virtual ~DevicePort() = default;
    /// The device grade: the name of a row of the table "DisplayQuality".
    virtual std::string GetDeviceGrade() = 0;
};

struct SettingsPorts {
    std::shared_ptr<SoundPort> sound;
    std::shared_ptr<DevicePort> device;
};

SettingsPorts &InstalledSettings();
inline void Install(SettingsPorts ports) { InstalledSettings() = std::move(ports); }

}  // namespace CorePorts
