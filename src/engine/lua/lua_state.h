#pragma once
/// The one script state of the process: the virtual machine with its standard libraries,
/// the JSON, pattern and socket modules, 64-bit integers, a replaceable file loader and
/// protected calls that turn script errors into eng::Error with the script's traceback.
/// Every call is bounded in time and heap, and stops when the program is to end.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/value.h"
#include "engine/lua/lua_ref.h"

struct lua_State;

namespace eng {

class LuaFileLoader;
class LuaLimits;

class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState &) = delete;
    LuaState &operator=(const LuaState &) = delete;

    /// The state that owns a raw machine, or nullptr.
    static LuaState *From(lua_State *L);
    lua_State *raw() const { return L_; }
    /// The height of the stack; every call leaves it as it found it.
    int stack_top() const;

    /// The pattern module as "lpeg".
    void OpenLpeg();
    /// The JSON module as "cjson" and its error-free variant as "cjson.safe".
    void OpenCJson();
    /// The socket and mime cores as preloaded "socket.core" and "mime.core"; the script
    /// halves ("socket", "mime", "ltn12") come from the system's installed modules.
    void OpenSocket();
    bool socket_open() const { return socket_open_; }

    /// How long a call may run and how much the heap may hold (engine/lua/lua_limits.h).
    LuaLimits &limits() const { return *limits_; }

    /// Installs the loader that finds script files; `require` and DoFile go through it.
    void SetLoader(std::unique_ptr<LuaFileLoader> loader);
    LuaFileLoader &loader() const { return *loader_; }

    /// Runs a chunk of text. A compile or run error throws eng::Error with the message
    /// and the script's traceback.
    void DoString(std::string_view code, std::string_view chunk_name = "=(string)");
    /// Runs a script file found by the loader and returns all its results. Without a
    /// file: "cannot open NAME: No such file or directory" and the places looked at.
    std::vector<Value> DoFile(std::string_view name);
    /// As DoFile, but the chunk is named by the file name itself, without the mark of a
    /// file chunk.
    std::vector<Value> DoModuleFile(std::string_view name);

    /// The function named by a dotted path ("Module.Func", "A.B.Func" or a global), or a
    /// dead reference. A miss is logged as "Lua function NAME not exists" unless quiet.
    LuaFunction GetFunction(std::string_view dotted, bool quiet = false);
    /// The table named by a dotted path, or a dead reference.
    LuaTable GetTable(std::string_view dotted);
    /// The global table.
    LuaTable Globals();

    void SetGlobal(std::string_view name, const Value &value);
    Value GetGlobal(std::string_view name);

    /// A full garbage collection.
    void Collect();

    /// Converts between engine values and the stack. A value's table, function or
    /// object boxed as itself is pushed as that; a result that is a table or function
    /// becomes a boxed LuaTable or LuaFunction.
    void Push(const Value &value) { Push(L_, value); }
    Value ToValue(int index) { return ToValue(L_, index); }
    /// The same on the stack of one of the state's threads (a running coroutine).
    void Push(lua_State *thread, const Value &value);
    Value ToValue(lua_State *thread, int index);

    /// Pushes how a boxed value of this type enters scripts (objects, records, lists);
    /// the class tables install them for every exposed type.
    using BoxPusher = std::function<bool(lua_State *, const Value &)>;
    void AddBoxPusher(BoxPusher pusher) { box_pushers_.push_back(std::move(pusher)); }
    /// Reads a userdata that is not a 64-bit box (the class tables read their objects).
    using ValueReader = std::function<Value(lua_State *, int)>;
    void SetValueReader(ValueReader reader) { value_reader_ = std::move(reader); }

    /// Calls the function on the stack at `base` with the values above it, under a
    /// protected call with the traceback handler; leaves `results` values (or all of
    /// them for -1) and returns how many. Restores the stack and throws on error.
    int ProtectedCall(int arguments, int results);

    /// Pushes a native function as a script value. The state makes one closure for each
    /// function and pushes that one again, since a new closure on every native call into
    /// scripts would be garbage that the collector's heap grows by.
    void PushKeptFunction(int (*function)(lua_State *));

    /// Keeps a helper (such as the class tables) alive until the state has closed, so that
    /// nothing the scripts still hold can outlive it.
    void Keep(std::shared_ptr<void> attachment) { attachments_.push_back(std::move(attachment)); }

    /// Identity token shared with references, reset when the state closes.
    const std::shared_ptr<detail::LuaCore> &core() const { return core_; }

private:
    std::vector<Value> RunChunk(std::string_view name, std::string_view chunk_name);
    void PushPath(std::string_view dotted);  // the value at the path, or nil
    static int Searcher(lua_State *L);

    lua_State *L_ = nullptr;
    std::unique_ptr<LuaLimits> limits_;  // destroyed after the machine, which frees through it
    std::shared_ptr<detail::LuaCore> core_;
    std::vector<std::shared_ptr<void>> attachments_;  // destroyed after the machine
    std::unique_ptr<LuaFileLoader> loader_;
    std::vector<BoxPusher> box_pushers_;
    std::unordered_map<int (*)(lua_State *), int> kept_functions_;  // function to registry reference
    ValueReader value_reader_;
    bool socket_open_ = false;
};

}  // namespace eng
