#pragma once
/// Calls that the network client makes up into higher layers: the wait panel, the gate
/// address of the server list, the login chain's requests, the local player's record of
/// written movement, the local battle server and the script host. The shell's wiring
/// installs the implementations; tests install their own. A port left out does nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace protocol {
class IMessage;
}

namespace NetPorts {

/// The kinds of the wait panel that the network shows.
enum class WaitType : int { OfflineWait = 2 };

/// The wait panel of the UI services.
class WaitPanelPort {
public:
    virtual ~WaitPanelPort() = default;
    /// Shows the panel of the given kind for at most `seconds`.
    virtual void Wait(int waitType, float seconds) = 0;
    virtual void CloseWait() = 0;
};

struct Endpoint {
    std::string ip;
    std::int32_t port = 0;
};

/// The server list's gate of the current login.
class GatePort {
public:
    virtual ~GatePort() = default;
    virtual Endpoint CurrentGate() = 0;
};

/// The native requests of the login chain that the connection states start.
class LoginRequestPort {
public:
    virtual ~LoginRequestPort() = default;
    /// Sends the reconnect login (after its own wait).
    virtual void ReqReconnectLogin() = 0;
    /// Asks the gate for a connection key.
    virtual void RequestBlowFishKey() = 0;
};

/// The local player's record of the last movement the server was sent.
class MovementPort {
public:
    virtual ~MovementPort() = default;
    /// Called when a movement frame is written; does nothing without a local character.
    virtual void OnMoveWritten(float x, float y) = 0;
};

/// The local battle server that answers some requests while a battle video replays.
class LocalBattleServerPort {
public:
    virtual ~LocalBattleServerPort() = default;
    virtual bool IsStart() = 0;
    /// False for the ids that the local server answers itself.
    virtual bool NeedSendServer(std::uint32_t id) = 0;
    virtual void Send(std::uint32_t id, const protocol::IMessage &message) = 0;
    virtual void Send(std::uint32_t id, std::span<const std::uint8_t> body) = 0;
};

/// The script host's loader of the scripts' compiled schema files.
class ScriptHostPort {
public:
    virtual ~ScriptHostPort() = default;
    /// Whether the script loader reads from the script bundle.
    virtual bool ReadsFromBundle() = 0;
    /// The bytes of "PBLua/<name>" in the script bundle; none when absent.
    virtual std::optional<std::string> ReadZipPBFile(const std::string &path) = 0;
    /// The bytes of a built-in text resource, unloaded after reading; none when absent.
    virtual std::optional<std::string> LoadTextResource(const std::string &path) = 0;
};

struct Ports {
    std::shared_ptr<WaitPanelPort> waitPanel;
    std::shared_ptr<GatePort> gate;
    std::shared_ptr<LoginRequestPort> loginRequests;
    std::shared_ptr<MovementPort> movement;
    std::shared_ptr<LocalBattleServerPort> localBattleServer;
    std::shared_ptr<ScriptHostPort> scriptHost;
};

Ports &Installed();
inline void Install(Ports ports) { Installed() = std::move(ports); }

}  // namespace NetPorts
