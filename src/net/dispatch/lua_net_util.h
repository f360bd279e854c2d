#pragma once
/// The scripts' face of the network: they bind a script function as the reply handler of
/// a wire id and receive every body under it as raw bytes with its result code, send raw
/// request bytes under an id, and load their own compiled schema files.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

class NetProtocol;

namespace LuaFramework {

class REFLECTED LuaNetUtil {
public:
    /// A bound handler: called with the module table (or nil), the result code and the body,
    /// which reaches a script as a byte string.
    using ScriptResponser = eng::Callback<void(const eng::Value &, std::uint16_t, std::string_view)>;

    /// Where the current connection object comes from; the network facade installs it.
    HIDDEN static inline std::function<std::shared_ptr<NetProtocol>()> protocolSource;
    HIDDEN static std::shared_ptr<NetProtocol> curProtocol();
    /// How many bound functions are still held.
    static int LiveFunctionCount();

    /// Binds the function under the id; an id that has a handler (native ones included)
    /// throws eng::Error and the first binding stays.
    static void AddResponser(std::uint32_t id, ScriptResponser function);
    /// As above; the module table is the function's first argument.
    static void AddResponser(std::uint32_t id, ScriptResponser function, eng::Value module);
    /// Sends the bytes as a request body under the id; nothing without a connection.
    static void Send(std::uint32_t id, const std::vector<std::uint8_t> &bytes);
    /// Releases every bound function; their handlers stay bound and ignore their messages.
    static void ClearAllLuaFunction();
    static void ResetCurProtocol();
    /// The bytes of a Base64 text; throws eng::Error for text that is not Base64.
    static std::vector<std::uint8_t> GetLuaByteBuffer(const std::string &text);
    /// The scripts' compiled schema file; throws eng::Error when there is none.
    static std::vector<std::uint8_t> LoadLuaPBFile(const std::string &name);
};

}  // namespace LuaFramework
