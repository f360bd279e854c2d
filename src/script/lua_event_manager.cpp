/*
 * Connects script functions to the event bus by wrapping each one in a native callback and turning
 * event ids into bus names. AddListener builds a record and stores it in luaFunctionCache, which
 * keeps it alive, while the callback on the bus refers to it only weakly. Removal takes the record
 * out of both places and hands its function to the host for disposal at a later update. Init
 * supplies the two name tables that EventName reads.
 */
#include "script/lua_event_manager.h"

#include "engine/core/error.h"
#include "script/lua_byte_buffer.h"
#include "script/lua_manager.h"

namespace LuaFramework {
namespace {

// A dead function is refused like a value of another type, so a new record starts with a callable
// function.
eng::LuaFunction FunctionOf(const eng::Value &value) {
    const eng::LuaFunction *function = value.Unbox<eng::LuaFunction>();
    if (!function || !function->alive())
        throw eng::Error("LuaEventManager.AddListener: a function is expected");
    return *function;
}

// Null means no module and gives a dead table, which the callback leaves out; any other value that
// is not a table throws.
eng::LuaTable TableOf(const eng::Value &value) {
    if (value.is_null()) return {};
    const eng::LuaTable *table = value.Unbox<eng::LuaTable>();
    if (!table) throw eng::Error("LuaEventManager.AddListener: the module must be a table");
    return *table;
}

// With a host, the function waits in its queue until LuaManager::Update empties it, so a function
// that is still running is not released under itself. Without a host there is no queue, and it is
// released at once.
void DisposeLater(eng::LuaFunction &function) {
    if (!function.alive()) return;
    if (eng::Handle<LuaManager> host = LuaManager::Current())
        host->SetClearLuaFunc(function);
    else
        function.Dispose();
}

}  // namespace

// Returns the pointer by reference so that Init can set it. The table belongs to the bus and is
// only borrowed here.
const eng::OrderedMap<std::int16_t, std::string> *&LuaEventManager::eventDict() {
    static const eng::OrderedMap<std::int16_t, std::string> *dict = nullptr;
    return dict;
}

const eng::OrderedMap<std::string, std::string> *&LuaEventManager::eventName2Value() {
    static const eng::OrderedMap<std::string, std::string> *dict = nullptr;
    return dict;
}

std::map<std::uintptr_t, LuaEventManager::ListenerRef> &LuaEventManager::luaFunctionCache() {
    static std::map<std::uintptr_t, ListenerRef> cache;
    return cache;
}

void LuaEventManager::Init() {
    eventDict() = &CustomEventSystem::EventManager::GetEventDefDict();
    eventName2Value() = &CustomEventSystem::EventManager::GetEventName2Value();
}

// Works in two steps: the id gives a name, or its decimal text when the table lacks it, and that
// name is then exchanged for its value if it has one. Before Init both tables are null and id 5
// gives "5".
std::string LuaEventManager::EventName(std::int16_t evtId) {
    std::string name;
    if (eventDict() && eventDict()->contains(evtId))
        name = eventDict()->at(evtId);
    else
        name = std::to_string(evtId);
    if (eventName2Value() && eventName2Value()->contains(name)) name = eventName2Value()->at(name);
    return name;
}

void LuaEventManager::GetEvtTypeByDict(std::int16_t evtId, std::string &evtType) {
    evtType = EventName(evtId);
}

const eng::OrderedMap<std::int16_t, std::string> &LuaEventManager::GetEventDefDict() {
    if (!eventDict()) Init();
    return *eventDict();
}

LuaEventManager::ListenerRef LuaEventManager::AddListener(std::int16_t evtId, const eng::Value &func) {
    return AddListener(evtId, func, eng::Value());
}

LuaEventManager::ListenerRef LuaEventManager::AddListener(std::int16_t evtId, const eng::Value &func,
                                                          const eng::Value &module) {
    auto record = std::make_shared<LuaEventListenerRef>();
    record->luaFunc = FunctionOf(func);
    record->luaModule = TableOf(module);
    // The record owns the callback, so a strong pointer captured in it would form a cycle and the
    // record would never be freed.
    std::weak_ptr<LuaEventListenerRef> weak = record;
    // A plain function object: each record's callback is its own, so the same script
    // function added twice runs twice and one removal takes one of them.
    record->callback =
        CustomEventSystem::EventManager::EventListenerDelegate([weak](const eng::Value &param) {
            std::shared_ptr<LuaEventListenerRef> self = weak.lock();
            // A script may still hold a removed record, so the lock can succeed; RemoveListener
            // has emptied luaFunc by then, and the call ends here.
            if (!self || !self->luaFunc.alive()) return;
            eng::LuaFunction function = self->luaFunc;  // stays valid if the listener removes itself
            eng::Value::List args;
            // With a live module and the parameter 5 the function gets (module, 5). With neither
            // it gets no arguments, as a null parameter is left out and not passed as nil.
            if (self->luaModule.alive()) args.push_back(eng::Value::Box(self->luaModule));
            if (!param.is_null()) args.push_back(ToScriptValue(param));
            function.CallValues(args);
        });
    record->evtType = EventName(evtId);
    CustomEventSystem::EventManager::AddListener(record->evtType, record->callback);
    // The record's address is its key, unique for as long as the cache holds the record.
    luaFunctionCache().try_emplace(reinterpret_cast<std::uintptr_t>(record.get()), record);
    return record;
}

void LuaEventManager::RemoveListener(const ListenerRef &listener) {
    if (!listener) return;
    DisposeLater(listener->luaFunc);
    listener->luaFunc = {};
    luaFunctionCache().erase(reinterpret_cast<std::uintptr_t>(listener.get()));
    // Uses the name stored when the listener was added, so removal does not depend on looking the
    // id up again.
    CustomEventSystem::EventManager::RemoveListener(listener->evtType, listener->callback);
}

void LuaEventManager::Dispatch(std::int16_t evtId) { Dispatch(evtId, eng::Value()); }

void LuaEventManager::Dispatch(std::int16_t evtId, const eng::Value &eventParam) {
    CustomEventSystem::EventManager::Dispatch(EventName(evtId), eventParam);
}

bool LuaEventManager::HasListener(std::int16_t evtId) {
    return CustomEventSystem::EventManager::HasListener(EventName(evtId));
}

void LuaEventManager::ClearAllEventListener() {
    std::map<std::uintptr_t, ListenerRef> records;
    // The cache is emptied before the loop, so a removal that happens during it cannot disturb the
    // iteration.
    records.swap(luaFunctionCache());
    for (auto &[key, record] : records) {
        DisposeLater(record->luaFunc);
        CustomEventSystem::EventManager::RemoveListener(record->evtType, record->callback);
    }
}

}  // namespace LuaFramework
