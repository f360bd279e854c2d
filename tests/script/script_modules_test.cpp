/*
 * Tests the modules that join native code and scripts: the event bus, the protocol encoder, pooled
 * byte buffers and the bridge that drives a Lua module from C++. Most cases start the host with a
 * small Main script, act from one side and look at the effect on the other, often through the Lua
 * global result. Listener and function handles point into the Lua state, so they are used only
 * while the host lives, and removed ones are disposed in the next frame. Native listeners that
 * capture local variables are taken off the bus before their test ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/events/event_manager.h"
#include "engine/core/error.h"
#include "protocol/login_request.h"
#include "script/lua_bridge.h"
#include "script/lua_byte_buffer.h"
#include "script/lua_event_manager.h"
#include "script_fixture.h"

namespace {

using LuaFramework::LuaBridge;
using LuaFramework::LuaByteBuffer;
using LuaFramework::LuaByteBufferPool;
using LuaFramework::LuaManager;
using scripttest::HostTest;

// Opens the file in binary mode so that no byte is translated. A file that cannot be opened gives
// an empty string and no error here; the schema load in the script is then what fails.
std::string ReadDescriptor(const std::string &stem) {
    std::ifstream in(std::string(CLIENT_PROTOCOL_DESCRIPTORS) + "/" + stem + ".pb", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ScriptModules : public HostTest {
protected:
    // Puts Main.lua in place and starts the host, so it can be used once per test, before any call
    // to Run.
    void StartWith(const std::string &main) {
        UseFolder({{"start.lua", "return ''"}, {"Main.lua", main}});
        Start();
    }
    // The chunk must assign the global result. The value survives between calls, so a chunk that
    // forgets to set it would return the previous answer. The '=' in the chunk name makes Lua show
    // plain "test" as the source in error messages.
    std::string Run(const std::string &code) {
        Lua().DoString(code, "=test");
        return Global("result");
    }
};

TEST_F(ScriptModules, ScriptsListenToAndRaiseEventsById) {
    // note writes each call as one comma-joined entry and shows a table by its tag. The listener
    // for 121 was added with mod as a third argument, which the event manager passes ahead of the
    // event's own arguments.
    StartWith(R"(
        local M = LuaFramework.LuaEventManager
        seen = {}
        function note(...) local parts = {} for i = 1, select('#', ...) do
            local v = select(i, ...) parts[#parts + 1] = type(v) == 'table' and (v.tag or 'table') or tostring(v) end
            seen[#seen + 1] = table.concat(parts, ',') end
        mod = { tag = 'mod' }
        pause = M.AddListener(0, note)
        withModule = M.AddListener(121, note, mod)
        own = M.AddListener(500, note)
    )");
    using CustomEventSystem::EventManager;
    // Native code raises events by name and scripts by id. Id 0 stands for ON_APPLICATION_PAUSE
    // and 121 for FISH_START, while 500 has no name and travels as the text "500".
    EventManager::Dispatch("ON_APPLICATION_PAUSE", eng::Value(true));
    EventManager::Dispatch("FISH_START");
    Lua().DoString("LuaFramework.LuaEventManager.Dispatch(500, 'x')");
    Lua().DoString("LuaFramework.LuaEventManager.Dispatch(121, 7)");
    // In order of dispatch: pause gives "true", FISH_START gives only the module "mod", 500 gives
    // "x", and 121 with 7 gives "mod,7".
    EXPECT_EQ(Run("result = table.concat(seen, ' ')"), "true mod x mod,7");
    // A native listener hears what a script raises under its name.
    std::string heard;
    EventManager::EventListenerDelegate native([&](const eng::Value &v) { heard = v.AsText(); });
    EventManager::AddListener("500", native);
    Lua().DoString("LuaFramework.LuaEventManager.Dispatch(500, 'y')");
    // The delegate captures heard by reference, so it must not stay on the bus after the test.
    EventManager::RemoveListener("500", native);
    EXPECT_EQ(heard, "y");
    // An id with a known event maps to that event's name, any other to its decimal text.
    EXPECT_EQ(LuaFramework::LuaEventManager::EventName(1), "ON_APPLICATION_PLAY");
    EXPECT_EQ(LuaFramework::LuaEventManager::EventName(300), "300");
}

TEST_F(ScriptModules, RemovedListenersStopAndAreDisposedAtTheNextFrame) {
    // The listener once removes itself while its own event is being dispatched, so the bus has to
    // cope with a list that changes during the walk. twice is registered two times under one
    // event, and each registration counts separately.
    StartWith(R"(
        local M = LuaFramework.LuaEventManager
        count = 0
        function once() count = count + 1 M.RemoveListener(selfRef) end
        selfRef = M.AddListener(500, once)
        twice = function() count = count + 10 end
        a = M.AddListener(501, twice) b = M.AddListener(501, twice)
    )");
    // A reference to the function itself, so each events() below counts the listeners afresh.
    auto &events = LuaFramework::LuaEventManager::ListenerCount;
    EXPECT_EQ(events(), 3u);
    Lua().DoString("LuaFramework.LuaEventManager.Dispatch(500) LuaFramework.LuaEventManager.Dispatch(500)");
    Lua().DoString("LuaFramework.LuaEventManager.Dispatch(501)");
    // The first dispatch of 500 adds 1 and the second finds no listener; 501 runs twice through
    // both registrations and adds 10 each time: 1 + 20 = 21.
    EXPECT_EQ(Run("result = count"), "21");
    // The removed function is only queued here. It is still running when it removes itself, so
    // disposal waits for the next frame.
    EXPECT_EQ(LuaManager::Current()->clearLuaFuncDict.size(), 1u);
    Frames(1);
    EXPECT_TRUE(LuaManager::Current()->clearLuaFuncDict.empty());
    // The bus keeps the name's entry after its last listener went.
    EXPECT_EQ(Run("result = LuaFramework.LuaEventManager.HasListener(500)"), "true");
    // Clearing takes the script listeners only.
    int native = 0;
    CustomEventSystem::EventManager::EventListenerDelegate counter([&](const eng::Value &) { ++native; });
    CustomEventSystem::EventManager::AddListener("501", counter);
    LuaFramework::LuaEventManager::ClearAllEventListener();
    Lua().DoString("LuaFramework.LuaEventManager.Dispatch(501)");
    CustomEventSystem::EventManager::RemoveListener("501", counter);
    // The count stays at 21 while the native counter reaches 1: the event was raised, but no
    // script listener was left to hear it.
    EXPECT_EQ(Run("result = count"), "21");
    EXPECT_EQ(native, 1);
    EXPECT_EQ(events(), 0u);
}

TEST_F(ScriptModules, AListenerErrorReachesTheDispatcher) {
    StartWith(R"(
        LuaFramework.LuaEventManager.AddListener(600, function() error('listener broke') end)
        later = 0
        LuaFramework.LuaEventManager.AddListener(600, function() later = later + 1 end)
    )");
    // An error in a listener leaves Dispatch and ends the round, so the listener added after it
    // does not run and later stays 0.
    EXPECT_THROW(CustomEventSystem::EventManager::Dispatch("600"), eng::Error);
    EXPECT_EQ(Global("later"), "0");
    EXPECT_EQ(Lua().stack_top(), 0);
}

// The guid is 2^53 + 1, the first whole number a double cannot hold; as a plain Lua number it
// would turn into 9007199254740992, so it travels as an int64 value. An empty message that was
// sent decodes to a table and an unset one to nil, whereas the unset text field RetailID reads as
// empty text between the brackets of "33[]".
TEST_F(ScriptModules, ProtocolModulesEncodeAndDecodeWithWholeGuids) {
    StartWith("");
    // Lua strings may hold any byte, so the descriptor files can be handed over as ordinary
    // globals.
    Lua().SetGlobal("loginSchema", eng::Value(ReadDescriptor("LoginRequest")));
    Lua().SetGlobal("shareSchema", eng::Value(ReadDescriptor("ShareModel")));
    // The file is loaded before the one it imports.
    EXPECT_EQ(Run(R"(
        assert(luapb.load(loginSchema)) assert(luapb.load(shareSchema)) assert(luapb.load(shareSchema))
        local guid = luapb.conv.int64('9007199254740993')
        bytes = pb.encode('Message.ReqRoleEnterWorld', { RoleGuid = guid, LanguageId = 3, MobileType = 'desk',
            DeviceInfo = {} })
        local back = pb.decode('Message.ReqRoleEnterWorld', bytes)
        result = luapb.conv.tostring(back.RoleGuid) .. ' ' .. back.LanguageId .. ' ' .. back.MobileType
            .. ' ' .. tostring(back.RoleGuid == guid) .. ' ' .. type(back.DeviceInfo) .. ' ' .. tostring(back.AccountInfo)
    )"),
              "9007199254740993 3 desk true table nil");
    // The native class reads the same bytes.
    std::string bytes = Lua().GetGlobal("bytes").AsText();
    // Parsing the script's output with the C++ class checks the wire format itself, which a round
    // trip within Lua could not do.
    auto message = Message::ReqRoleEnterWorld::Parser.ParseFrom(bytes);
    EXPECT_EQ(message->RoleGuid(), 9007199254740993LL);
    EXPECT_EQ(message->LanguageId(), 3);
    // Repeated fields and defaults.
    EXPECT_EQ(Run(R"(
        local b = pb.encode('Message.ReqServerList', { Account = 'a', ZoneIds = { 1, 2, 3 } })
        local t = pb.decode('Message.ReqServerList', b)
        result = #t.ZoneIds .. t.ZoneIds[3] .. '[' .. t.RetailID .. ']'
    )"),
              "33[]");
    EXPECT_EQ(Run("result = luapb.has('Message.ReqUserLogin') and not luapb.has('Message.Nope')"), "true");
}

TEST_F(ScriptModules, ProtocolModulesRefuseBadInput) {
    StartWith("");
    Lua().SetGlobal("shareSchema", eng::Value(ReadDescriptor("ShareModel")));
    Lua().DoString("assert(luapb.load(shareSchema))");
    // 2^40 does not fit a 32-bit field, and 1.5 is a number but no integer, so the two get
    // different messages. The doubled backslashes leave '\255' for Lua to read: three bytes that
    // each announce a further byte, so the first number never ends.
    const struct {
        const char *code, *error;
    } cases[] = {
        {"pb.encode('Message.Model.PositionInfo', { Z = 1 })", "has no field Z"},
        {"pb.encode('Message.Model.PositionInfo', { X = 'a' })", "a number is expected"},
        {"pb.encode('Message.Model.ModelInfo', { FashionId = 2^40 })", "out of range"},
        {"pb.encode('Message.Model.ModelInfo', { FashionId = 1.5 })", "an integer is expected"},
        {"pb.encode('Nope.Type', {})", "unknown message type Nope.Type"},
        {"pb.decode('Message.Model.PositionInfo', '\\255\\255\\255')", "not a valid"},
        {"luapb.conv.int64('12x')", "not a decimal integer"},
    };
    for (auto [code, error] : cases) {
        try {
            Lua().DoString(code, "=test");
            ADD_FAILURE() << code;
        } catch (const eng::Error &e) {
            EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << code << ": " << e.what();
        }
    }
    // A bad descriptor is reported as nil plus a message and not raised, which is why scripts wrap
    // luapb.load in assert.
    EXPECT_EQ(Run("local ok, err = luapb.load('not a descriptor') result = tostring(ok) .. ' ' .. err"),
              "nil luapb.load: the bytes are not a descriptor file");
    EXPECT_EQ(Lua().stack_top(), 0);
}

TEST_F(ScriptModules, TextConstantsHeldAsViewsReadAsText) {
    StartWith("");
    EXPECT_EQ(Run("result = CustomEventSystem.EventConst.ON_APPLICATION_PAUSE"), "ON_APPLICATION_PAUSE");
    EXPECT_EQ(Run("result = CustomEventSystem.EventConst.FISH_START"), "FISH_START");
    // The assignment raises an error inside pcall; tostring looks only at the first of pcall's
    // results, the success flag.
    EXPECT_EQ(Run("result = tostring(pcall(function() CustomEventSystem.EventConst.FISH_START = 'x' end))"),
              "false")
        << "a constant is read-only";
}

TEST_F(ScriptModules, PooledBuffersReuseZeroedArrays) {
    const std::string body = "abcdef";
    LuaByteBuffer first = LuaByteBufferPool::Get(body);
    // Length is the size of the content, while the array behind it keeps its pooled size of 8192.
    // Readers must go through bytes(), which stops at Length.
    EXPECT_EQ(first.Length, 6);
    EXPECT_EQ(first.buffer->size(), 8192u);
    EXPECT_EQ(first.bytes(), body);
    // A second reference to the array, kept so that its content and identity can be checked after
    // it has gone back to the pool.
    auto array = first.buffer;
    LuaByteBufferPool::Recycle(first);
    LuaByteBufferPool::Recycle(first);  // a second return of the same buffer is ignored
    EXPECT_EQ(LuaByteBufferPool::Count(), 1u);
    EXPECT_EQ((*array)[0], 0);
    // Takes the only pooled array, so the next Get finds the pool empty and has to allocate.
    // Because recycling cleared the array, nothing of "abcdef" is left in it.
    LuaByteBuffer again = LuaByteBufferPool::Get("");
    LuaByteBuffer fresh = LuaByteBufferPool::Get("xy");
    EXPECT_EQ(again.buffer, array);
    EXPECT_EQ(again.Length, 0);
    EXPECT_TRUE(std::all_of(array->begin(), array->end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_NE(fresh.buffer, array);
    // A body beyond a pooled array is carried whole, and not pooled afterwards.
    std::string large(9000, 'z');
    LuaByteBuffer big = LuaByteBufferPool::Get(large);
    EXPECT_EQ(big.bytes(), large);
    LuaByteBufferPool::Recycle(big);
    EXPECT_EQ(LuaByteBufferPool::Count(), 0u);
}

TEST_F(ScriptModules, ABufferReachesScriptsAsItsValidBytesInCallsAndEvents) {
    StartWith(R"(
        got = {}
        function Take(bytes) got[#got + 1] = #bytes .. ':' .. bytes end
        LuaFramework.LuaEventManager.AddListener(600, function(bytes) Take(bytes) end)
    )");
    // The explicit length of 3 keeps the zero byte and the 'c'; without it the string would end
    // after 'a'.
    LuaByteBuffer buffer = LuaByteBufferPool::Get(std::string("a\0c", 3));
    LuaManager::Inst()->Call("Take", buffer);
    // The event bus carries a generic value, so the buffer is boxed, and the script must still
    // receive a string of 3 bytes and not the whole array.
    CustomEventSystem::EventManager::Dispatch("600", eng::Value::Box(buffer));
    // Recycling clears the array, yet the strings gathered in got keep their content, which shows
    // that Lua holds copies of its own.
    LuaByteBufferPool::Recycle(buffer);
    // In a Lua pattern '%z' matches the zero byte, which is made visible as '0'. gsub also returns
    // a count, and the assignment to a single variable drops it.
    EXPECT_EQ(Run("result = table.concat(got, ' '):gsub('%z', '0')"), "3:a0c 3:a0c");
}

TEST_F(ScriptModules, ABridgeDrivesAModuleAndItsInstance) {
    // Three kinds of module: one whose New makes an instance, one that returns no table, and one
    // whose New returns nothing.
    UseFolder({{"start.lua", "return ''"},
               {"Main.lua", ""},
               {"UI/Panel_Class.lua", R"(
        local C = { count = 0 }
        C.__index = C
        function C:New() return setmetatable({ tag = 'instance' }, C) end
        function C:OnUpdate() self.count = self.count + 1 end
        function C:Hello(a, b) return self.tag .. a .. b end
        return C)"},
               {"UI/Panel_Empty.lua", "x = 1"},
               {"UI/Panel_NoInstance.lua", R"(
        local C = { tag = 'class' }
        function C:New() end
        function C:Hello() return self.tag end
        return C)"}});
    Start();
    LuaBridge bridge("UI/Panel_Class", true, true);
    ASSERT_TRUE(bridge.IsInitLuaModule());
    // The text begins with the instance's own tag, so Hello got the object made by New as self,
    // ahead of the two arguments.
    EXPECT_EQ(bridge.Invoke<std::string>("Hello", 1, std::string("b")), "instance1b");
    eng::LuaFunction update = bridge.GetLuaFunction("OnUpdate");
    bridge.Call("OnUpdate");
    bridge.Call("OnUpdate");
    EXPECT_TRUE(update.alive());  // the cached hook stays
    // The count is read from the table the bridge drives. Both calls raised the same instance's
    // count, from the class default 0 to 2.
    EXPECT_EQ(bridge.LuaModule().Get("count").AsInt(), 2);
    bridge.Call("Missing");  // skipped
    // tag exists but is a string, so no function handle comes back.
    EXPECT_FALSE(bridge.GetLuaFunction("tag"));
    bridge.Dispose();
    // Dispose also ends handles that callers still hold, so a stored hook has to be tested with
    // alive() before use.
    EXPECT_FALSE(update.alive());
    EXPECT_FALSE(bridge.IsInitLuaModule());

    LuaBridge empty("UI/Panel_Empty", true, true);
    // A module that returns no table leaves the bridge without a module, and its calls give
    // defaults. A file that does not exist makes the constructor throw instead.
    EXPECT_FALSE(empty.IsInitLuaModule());
    EXPECT_EQ(empty.Invoke<int>("Hello"), 0);
    EXPECT_THROW(LuaBridge("UI/Nope", true, true), eng::Error);

    // A class whose New makes no instance is driven as the class table itself.
    LuaBridge classOnly("UI/Panel_NoInstance", true, true);
    ASSERT_TRUE(classOnly.IsInitLuaModule());
    EXPECT_EQ(classOnly.Invoke<std::string>("Hello"), "class");
    EXPECT_FALSE(classOnly.GetLuaFunction("OnUpdate"));
    classOnly.Call("OnUpdate");  // no hook: nothing happens
}

TEST_F(ScriptModules, TheFirstModuleStartsTheHost) {
    UseFolder({{"start.lua", "return ''"},
               {"Main.lua", "function Main() mainRan = true end"},
               {"UI/Panel_First.lua", "return { Hello = function(self) return 'first' end }"}});
    // The precondition of the test: no host may exist yet, or the bridge would simply find it.
    ASSERT_FALSE(LuaManager::Current());
    // The constructor alone brings up the host, which includes running Main, before it loads its
    // own module.
    LuaBridge bridge("UI/Panel_First", false, true);
    ASSERT_TRUE(LuaManager::Current());
    EXPECT_EQ(Global("mainRan"), "true");
    EXPECT_EQ(bridge.Invoke<std::string>("Hello"), "first");
}

TEST_F(ScriptModules, StringFormatTakesAFixedNumberOfArguments) {
    StartWith("");
    // A placeholder with no matching value stays in the text as it is.
    EXPECT_EQ(Run("result = LuaFramework.LuaStringUtil.StringFormat('{0}')"), "{0}");
    EXPECT_EQ(Run("result = LuaFramework.LuaStringUtil.StringFormat('{1}-{0}', 'a', 2)"), "2-a");
    EXPECT_EQ(Run("result = LuaFramework.LuaStringUtil.StringFormat('{11}', 0,1,2,3,4,5,6,7,8,9,10,11)"),
              "11");
    // Ten values are refused although two and twelve are accepted: the count has to match one of
    // the bound forms.
    EXPECT_THROW(Lua().DoString("LuaFramework.LuaStringUtil.StringFormat('{0}', 0,1,2,3,4,5,6,7,8,9)"),
                 eng::Error);
}

}  // namespace
