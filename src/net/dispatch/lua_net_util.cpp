#include "net/dispatch/lua_net_util.h"

#include <google/protobuf/io/coded_stream.h>

#include "engine/core/error.h"
#include "engine/crypto/bytes.h"
#include "net/connection/net_protocol.h"
#include "net/ports.h"
#include "script/lua_byte_buffer.h"

namespace LuaFramework {
namespace {

/// One bound script function; released bindings keep their place in the handler table.
struct Binding {
    LuaNetUtil::ScriptResponser function;
    eng::Value module;
    bool released = false;
};

std::weak_ptr<NetProtocol> &Current() {
    static std::weak_ptr<NetProtocol> current;
    return current;
}

/// Every live binding, so that they can be released together.
std::vector<std::shared_ptr<Binding>> &luaFuncList() {
    static std::vector<std::shared_ptr<Binding>> list;
    return list;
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

int LuaNetUtil::LiveFunctionCount() { return int(luaFuncList().size()); }

void LuaNetUtil::AddResponser(std::uint32_t id, ScriptResponser function) {
    AddResponser(id, std::move(function), eng::Value());
}

void LuaNetUtil::AddResponser(std::uint32_t id, ScriptResponser function, eng::Value module) {
    auto protocol = TakeProtocol();
    if (!protocol) throw eng::Error("LuaNetUtil: no network to bind message " + std::to_string(id));
    if (protocol->HasResponser(id))
        throw eng::Error("LuaNetUtil: message " + std::to_string(id) + " already has a handler");
    auto binding = std::make_shared<Binding>(Binding{std::move(function), std::move(module)});
    if (binding->function) luaFuncList().push_back(binding);
    protocol->AddResponser(id, [binding](std::uint16_t code, protocol::InputStream &stream) {
        if (binding->released || !binding->function) return false;
        const void *data = nullptr;
        int size = 0;
        // The dispatcher points the stream at exactly the body; an empty body has no buffer.
        if (!stream.GetDirectBufferPointer(&data, &size)) size = 0;
        // The record is reused once this returns: the body goes to the script in a pooled
        // buffer, which comes back to the pool after the call, also when the script fails.
        struct Pooled {
            LuaByteBuffer buffer;
            ~Pooled() { LuaByteBufferPool::Recycle(buffer); }
        } pooled{LuaByteBufferPool::Get(static_cast<const std::uint8_t *>(data), size)};
        const LuaByteBuffer &buffer = pooled.buffer;
        // The binding may be released from inside the call; the callback lives until it returns.
        auto function = binding->function;
        function(binding->module, code,
                 std::string_view(reinterpret_cast<const char *>(buffer.buffer->data()),
                                  std::size_t(buffer.Length)));
        return true;
    });
}

void LuaNetUtil::Send(std::uint32_t id, const std::vector<std::uint8_t> &bytes) {
    auto protocol = TakeProtocol();
    if (!protocol) return;
    protocol->Send(id, bytes);
}

void LuaNetUtil::ClearAllLuaFunction() {
    auto bindings = std::move(luaFuncList());
    luaFuncList().clear();
    for (auto &binding : bindings) {
        binding->released = true;
        binding->function = {};
        binding->module = eng::Value();
    }
}

void LuaNetUtil::ResetCurProtocol() { Current() = protocolSource ? protocolSource() : nullptr; }

std::vector<std::uint8_t> LuaNetUtil::GetLuaByteBuffer(const std::string &text) {
    auto bytes = eng::Base64Decode(text);
    if (!bytes) throw eng::Error("GetLuaByteBuffer: the text is not Base64");
    return *bytes;
}

std::vector<std::uint8_t> LuaNetUtil::LoadLuaPBFile(const std::string &name) {
    auto host = NetPorts::Installed().scriptHost;
    if (!host) throw eng::Error("LoadLuaPBFile: no script host");
    auto bytes = host->ReadsFromBundle() ? host->ReadZipPBFile("PBLua/" + name)
                                         : host->LoadTextResource("Lua/PBLua/" + name);
    if (!bytes) throw eng::Error("LoadLuaPBFile: no schema file " + name);
    return {bytes->begin(), bytes->end()};
}

}  // namespace LuaFramework
