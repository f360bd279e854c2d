#pragma once
/// The calls that the platform services make up into higher layers: the scripts, the
/// network client, the local player, the server list, resources and the UI. The shell's
/// wiring installs one implementation of each; tests install their own. A port that is
/// not installed answers as an empty game would (no player, no server, not connected).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/value.h"

namespace eng {
class Object;
}

namespace PlatformPorts {

/// The local player's identity and record, as far as the platform services read them.
class PlayerPort {
public:
    struct ActorInfo {
        std::int64_t uid = 0;
        std::optional<std::string> name;  ///< Absent when the record has none.
        int level = 0;
        int militaryRank = 0;
        int sex = 0;
    };
    virtual ~PlayerPort() = default;
    virtual std::string accountName() const = 0;
    virtual void accountName(const std::string &name) = 0;
    /// Above 0 once a role has been chosen.
    virtual std::int64_t uid() const = 0;
    virtual int roleCount() const = 0;
    /// The local player's character, when one is in the world.
    virtual std::optional<ActorInfo> CurrentActor() const = 0;
    /// "" without a guild.
    virtual std::string guildName() const = 0;
};

/// The chosen game server and the server clock.
class ServerPort {
public:
    struct ServerItem {
        int serverId = 0;
        std::optional<std::string> name;
        std::string payNotifyUrl;
    };
    virtual ~ServerPort() = default;
    virtual std::optional<ServerItem> curServerItem() const = 0;
    /// Seconds since 1970-01-01 00:00:00 of the server's current time.
    virtual double GetServerTime() const = 0;
};

/// Script functions called by dotted name.
class ScriptPort {
public:
    virtual ~ScriptPort() = default;
    /// Calls the function; its result, or null.
    virtual eng::Value Call(const std::string &function, const eng::Value::List &args) = 0;
    /// "CShapeInterface.ShowTipsWindow" with its two actions as native callbacks.
    virtual void ShowTipsWindow(const std::string &tip, const std::string &confirm, const std::string &cancel,
                                std::function<void()> onConfirm, std::function<void()> onCancel) = 0;
};

/// The network client's connection state.
class NetPort {
public:
    virtual ~NetPort() = default;
    /// The one connection exists, is connected, and is to the login server.
    virtual bool IsConnectedToBarrack() const = 0;
};

/// The screen as the quality manager recorded it, and the UI root's layout.
class ScreenPort {
public:
    virtual ~ScreenPort() = default;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    /// The UI root's reference resolution height.
    virtual float referenceHeight() const = 0;
};

/// An image from the game's resources, as plain RGBA pixels.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width × height × 4 bytes, rows top first.
};

class ResourcePort {
public:
    virtual ~ResourcePort() = default;
    /// The texture at a resource path; absent when there is none or it is not a texture.
    virtual std::optional<Image> LoadTexture(const std::string &path) = 0;
    /// Instantiates a template from the resources inside the application package and keeps
    /// it across scene loads under the given name; empty when there is no such template.
    virtual eng::Handle<eng::Object> CreatePersistentObject(const std::string &templatePath,
                                                            const std::string &name) = 0;
};

/// The installed ports; each may be null.
struct Ports {
    std::shared_ptr<PlayerPort> player;
    std::shared_ptr<ServerPort> server;
    std::shared_ptr<ScriptPort> script;
    std::shared_ptr<NetPort> net;
    std::shared_ptr<ScreenPort> screen;
    std::shared_ptr<ResourcePort> resources;
};

Ports &Installed();
inline void Install(Ports ports) { Installed() = std::move(ports); }

}  // namespace PlatformPorts
