#pragma once
/// The network client's static facade. It owns the one connection object, builds it at
/// network start, binds the native reply handlers and the scripts' handlers to wire ids,
/// connects the request events of the event bus to the native request senders, and hands
/// the per-frame step and a few queries on to the connection. The native requests are in
/// `NET::GAME_REQ` (net_game_req.h), the native reply handlers in `NET::GAME_RES`
/// (net_game_res.h). Everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/reflect_marks.h"
#include "protocol/message.h"

class NetProtocol;
namespace NetWork {
class NetMsgInStream;
}

class REFLECTED NET {
public:
    class GAME_REQ;
    class GAME_RES;

    /// Bytes of the socket's receive buffer.
    static inline std::int32_t MAX_RECV_BUFFER_SIZE = 51200;
    /// Bytes of a record's body buffer and of a pooled input stream; the largest body.
    static inline std::int32_t MAX_BUFFER_SIZE = 8192;

    /// The connection object; null before Init and after Terminate.
    HIDDEN static std::shared_ptr<NetProtocol> Protocol() { return mProtocol; }
    HIDDEN static std::shared_ptr<NetProtocol> GetProtocol() { return mProtocol; }

    /// New connection object, its set-up, the native handlers, the scripts' handlers and
    /// the request listeners, in that order. A running network is stopped first.
    static void Init();
    /// Removes the listeners, closes the link and drops the connection object.
    static void Terminate();
    /// Releases the scripts' handler functions, points the script network face at the
    /// current connection and has "CShapeInterface.ReBindProtocol" bind them again.
    static void BindLua();
    /// Adds the 13 request listeners; UnRegister removes them.
    static void Register();
    static void UnRegister();
    /// Closes the link; the connection states then reconnect as after any loss.
    static void Reconnect();
    /// Connected to whichever server; the connect state is not looked at.
    PROPERTY static bool IsConnectedToGate();
    /// Connected, to the login server.
    PROPERTY static bool IsConnectedToBarrack();
    static void Process(float deltaTime);
    static void StartConnectBarrack();
    /// Runs the handler bound to the id on the stream, then returns the stream to its
    /// pool; false when no handler is bound.
    HIDDEN static bool ParseServerMsg(std::uint32_t id, std::uint16_t errorCode,
                                      const std::shared_ptr<NetWork::NetMsgInStream> &stream);
    static void SetLoginCacheState(bool isCache);
    static void ClearLoginCacheMsg();
    static void FlushCacheMsg();
    /// The public key text of "CShapeInterface.GetPublicKey"; throws eng::Error when the
    /// script gives none.
    HIDDEN static std::string GetPublicKey();
    /// The reply handler of ResReconnectLogin.
    HIDDEN static bool OnResReconnectLogin(std::uint16_t errorCode, protocol::InputStream &stream);

private:
    static inline std::shared_ptr<NetProtocol> mProtocol;
};
