#pragma once
/// The scripts' side of the event bus. Scripts name events by 16-bit ids: 0 to 121 are the
/// EventConst names in order, any other id names the event of its decimal text ("300").
/// A script listener is called with its module table (when given and alive) and then the
/// event's argument (when not null). Removed listeners' functions are disposed at the
/// next frame, so a listener may remove itself while it runs.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/events/event_manager.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "engine/lua/lua_ref.h"

namespace LuaFramework {

class REFLECTED LuaEventManager {
public:
    /// One script listener, handed to the script to remove it later.
    class REFLECTED LuaEventListenerRef {
    public:
        std::string evtType;
        HIDDEN CustomEventSystem::EventManager::EventListenerDelegate callback;
        HIDDEN eng::LuaFunction luaFunc;
        HIDDEN eng::LuaTable luaModule;
    };
    using ListenerRef = std::shared_ptr<LuaEventListenerRef>;

    /// Takes the bus's id-to-name and name-to-value tables (the host calls it at creation).
    static void Init();
    /// The event name of an id; the out form of the binding layer.
    static void GetEvtTypeByDict(std::int16_t evtId, std::string &evtType);
    static std::string EventName(std::int16_t evtId);
    static const eng::OrderedMap<std::int16_t, std::string> &GetEventDefDict();

    /// `func` must be a script function; `module` a table or nil.
    static ListenerRef AddListener(std::int16_t evtId, const eng::Value &func, const eng::Value &module);
    static ListenerRef AddListener(std::int16_t evtId, const eng::Value &func);
    static void RemoveListener(const ListenerRef &listener);
    static void Dispatch(std::int16_t evtId);
    static void Dispatch(std::int16_t evtId, const eng::Value &eventParam);
    static bool HasListener(std::int16_t evtId);
    /// Removes every script listener; native listeners stay.
    static void ClearAllEventListener();

    /// Listeners added and not removed.
    HIDDEN static std::size_t ListenerCount() { return luaFunctionCache().size(); }

private:
    static const eng::OrderedMap<std::int16_t, std::string> *&eventDict();
    static const eng::OrderedMap<std::string, std::string> *&eventName2Value();
    static std::map<std::uintptr_t, ListenerRef> &luaFunctionCache();
};

}  // namespace LuaFramework
