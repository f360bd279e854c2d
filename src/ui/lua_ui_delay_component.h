#pragma once
/// Script timers that live and die with a panel or widget object: a function called once
/// after a delay, or again and again at an interval. They count down only while the object
/// is active, are released when it is disabled (unless IsRemoveOnDisable is cleared) or
/// destroyed, and hand every function they drop to the script host's deferred release.
/// Each timer's id is the identity hash of its record; 0 means nothing was scheduled.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/lua/lua_ref.h"
#include "engine/scene/behaviour.h"

enum class REFLECTED ActionType : std::int32_t { DELAY_ACTION = 1, REPEAT_ACTION = 2 };

/// One scheduled call.
class LuaDelayFunctionData {
public:
    /// Seconds left until the next call.
    float time = 0;
    /// None once released.
    eng::LuaFunction func;
    ::ActionType actionType = ::ActionType::DELAY_ACTION;
    /// Counts down with the unscaled frame time.
    bool isIgnoreTimeScale = false;

    virtual ~LuaDelayFunctionData() = default;
    /// Calls the function when it is set and alive.
    void Call();
    /// Hands a live function to the host's deferred release and clears it.
    void Dispose();
    /// The record's identity hash: its id, never 0.
    std::int32_t id() const { return id_; }

private:
    std::int32_t id_;

public:
    LuaDelayFunctionData();
};

class LuaRepeatFunctionData : public LuaDelayFunctionData {
public:
    /// Seconds between calls.
    float repeatTime = 0;
    LuaRepeatFunctionData() { actionType = ::ActionType::REPEAT_ACTION; }
};

class REFLECTED LuaUIDelayComponent : public eng::Behaviour {
public:
    using Record = std::shared_ptr<LuaDelayFunctionData>;

    /// Scheduled actions in the order added; none until the first addition.
    HIDDEN std::optional<std::vector<Record>> list;
    /// Actions to drop at the start of the next step.
    HIDDEN std::optional<std::vector<Record>> remove;
    /// Disabling the object releases all actions.
    bool IsRemoveOnDisable = true;

    ~LuaUIDelayComponent() override;

    /// Calls the function after delay seconds; at once (and answers 0) when delay <= 0.
    std::int32_t AddDelayAction(float delay, const eng::Value &function, bool isIgnoreTimeScale);
    /// Calls the function every interval seconds, first one interval from now (and at
    /// once too when runDirectly).
    std::int32_t AddRepeatAction(std::int32_t interval, const eng::Value &function, bool runDirectly,
                                 bool isIgnoreTimeScale);
    std::int32_t AddRepeatAction(float interval, const eng::Value &function, bool runDirectly,
                                 bool isIgnoreTimeScale);
    /// Releases and drops every action of that id.
    void RemoveAction(std::int32_t id);
    /// Releases every action's function; the records stay, inert.
    void DisposeAllAction();

protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::int32_t AddRepeat(float interval, const eng::Value &function, bool runDirectly,
                           bool isIgnoreTimeScale, const char *method);
    void EnsureLists();
    void LogFailure(const std::string &method, const std::string &what) const;
};
