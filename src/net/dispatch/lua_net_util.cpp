#include "net/dispatch/lua_net_util.h"

#include <google/protobuf/io/coded_stream.h>

#include "engine/core/error.h"
#include "engine/crypto/bytes.h"
#include "net/connection/net_protocol.h"

namespace LuaFramework {
namespace {

std::weak_ptr<NetProtocol> &Current() {
    static std::weak_ptr<NetProtocol> current;
    return current;
}

std::vector<std::shared_ptr<NetPorts::ScriptFunction>> &Functions() {
    static std::vector<std::shared_ptr<NetPorts::ScriptFunction>> functions;
    return functions;
}

std::shared_ptr<NetProtocol> TakeProtocol() {
    auto protocol = Current().lock();
    if (!protocol && LuaNetUtil::protocolSource) {
        protocol = LuaNetUtil::protocolSource();
        Current() = protocol;
    }
    return protocol;
}

}  // namespace

std::shared_ptr<NetProtocol> LuaNetUtil::curProtocol() { return Current().lock(); }

const std::vector<std::shared_ptr<NetPorts::ScriptFunction>> &LuaNetUtil::luaFuncList() {
    return Functions();
}

void LuaNetUtil::AddResponser(std::uint32_t id, std::shared_ptr<NetPorts::ScriptFunction> function) {
    auto protocol = TakeProtocol();
    if (!protocol) throw eng::Error("LuaNetUtil: no network to bind message " + std::to_string(id));
    if (protocol->HasResponser(id))
        throw eng::Error("LuaNetUtil: message " + std::to_string(id) + " already has a handler");
    if (function && function->IsAlive()) Functions().push_back(function);
    protocol->AddResponser(id, [function](std::uint16_t code, protocol::InputStream &stream) {
        if (!function || !function->IsAlive()) return false;
        const void *data = nullptr;
        int size = 0;
        // The dispatcher points the stream at exactly the body; an empty body has no buffer.
        if (!stream.GetDirectBufferPointer(&data, &size)) size = 0;
        function->CallWithBytes(code, {static_cast<const std::uint8_t *>(data), std::size_t(size)});
        return true;
    });
}

void LuaNetUtil::Send(std::uint32_t id, const std::string &bytes) {
    auto protocol = TakeProtocol();
    if (!protocol) return;
    protocol->Send(id, {reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()});
}

void LuaNetUtil::ClearAllLuaFunction() {
    auto functions = std::move(Functions());
    Functions().clear();
    for (auto &function : functions)
        if (function->IsAlive()) function->Release();
}

void LuaNetUtil::ResetCurProtocol() { Current() = protocolSource ? protocolSource() : nullptr; }

std::string LuaNetUtil::GetLuaByteBuffer(const std::string &text) {
    auto bytes = eng::Base64Decode(text);
    if (!bytes) throw eng::Error("GetLuaByteBuffer: the text is not Base64");
    return {bytes->begin(), bytes->end()};
}

std::string LuaNetUtil::LoadLuaPBFile(const std::string &name) {
    auto host = NetPorts::Installed().scriptHost;
    if (!host) throw eng::Error("LoadLuaPBFile: no script host");
    auto bytes = host->ReadsFromBundle() ? host->ReadZipPBFile("PBLua/" + name)
                                         : host->LoadTextResource("Lua/PBLua/" + name);
    if (!bytes) throw eng::Error("LoadLuaPBFile: no schema file " + name);
    return *bytes;
}

}  // namespace LuaFramework
