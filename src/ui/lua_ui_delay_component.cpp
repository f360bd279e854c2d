/*
 * Counts script timers down in the frame step and calls the ones that are due. The add methods
 * append shared records to `list`; a finished, failed or removed record goes to `remove` and is
 * erased when the next Update begins, so `list` never shrinks while Update walks it. Releasing a
 * function and erasing its record are separate steps: a released record may still be listed, but
 * its Call does nothing.
 */
#include "ui/lua_ui_delay_component.h"

#include "core/log/log_util.h"
#include "engine/scene/component.h"
#include "engine/time/time.h"
#include "script/lua_manager.h"
#include "ui/script_clicks.h"

LuaDelayFunctionData::LuaDelayFunctionData() : id_(eng::NextObjectId()) {}

void LuaDelayFunctionData::Call() {
    if (func.alive()) func.Call();
}

void LuaDelayFunctionData::Dispose() {
    // A cleared function ends the call here, so a record may be disposed twice, as happens when
    // RemoveAction releases it and Update does so again before erasing.
    if (!func.alive()) return;
    if (eng::Handle<LuaFramework::LuaManager> host = LuaFramework::LuaManager::Current())
        host->SetClearLuaFunc(func);
    func = eng::LuaFunction();
}

LuaUIDelayComponent::~LuaUIDelayComponent() = default;

// Both lists are created together, which lets the other methods test `list` alone before they use
// `remove`.
void LuaUIDelayComponent::EnsureLists() {
    if (!list) list.emplace();
    if (!remove) remove.emplace();
}

void LuaUIDelayComponent::LogFailure(const std::string &method, const std::string &what) const {
    BrenicLog::LogUtil::Error("LuaUIDelayComponent", method, "gameObject:" + name() + "  ---> " + what);
}

void LuaUIDelayComponent::Update() {
    if (!list) return;
    for (const Record &record : *remove) {
        record->Dispose();
        // The search may find nothing: a delay action that removes itself from its own callback is
        // queued twice, and the first entry has already erased it.
        auto found = std::find(list->begin(), list->end(), record);
        if (found != list->end()) list->erase(found);
    }
    remove->clear();
    // Indexing, not iterators: a call may add actions, which this pass then visits too.
    for (std::size_t i = 0; list && i < list->size(); ++i) {
        // The copied pointer keeps the record alive while its function runs, even if that function
        // adds timers and the vector reallocates.
        Record record = (*list)[i];
        try {
            record->time -=
                record->isIgnoreTimeScale ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
            // A time of exactly 0 is due.
            if (record->time > 0) continue;
            record->Call();
            if (record->actionType == ::ActionType::DELAY_ACTION) {
                remove->push_back(record);
            } else {
                auto *repeat = static_cast<LuaRepeatFunctionData *>(record.get());
                // Adding the interval instead of resetting keeps the overshoot: with an interval
                // of 1, a time of -0.2 becomes 0.8, so the rhythm does not drift. After a long
                // frame the record catches up by one call per step.
                repeat->time += repeat->repeatTime;
            }
        } catch (const std::exception &error) {
            // A throwing action is dropped, repeating ones included, and the pass goes on with the
            // next record.
            remove->push_back(record);
            LogFailure("Update", error.what());
        }
    }
}

void LuaUIDelayComponent::OnDisable() {
    if (IsRemoveOnDisable) DisposeAllAction();
}

void LuaUIDelayComponent::OnDestroy() { DisposeAllAction(); }

std::int32_t LuaUIDelayComponent::AddDelayAction(float delay, const eng::Value &function,
                                                 bool isIgnoreTimeScale) {
    eng::LuaFunction callee = ScriptFunction(function);
    if (!callee.alive()) return 0;
    // Runs without a record, so there is no id to cancel and an error is logged rather than passed
    // to the caller.
    if (delay <= 0) {
        eng::LuaFunction once = callee;
        try {
            once.Call();
        } catch (const std::exception &error) {
            LogFailure("AddDelayAction delay <= 0", error.what());
        }
        once.Dispose();
        return 0;
    }
    EnsureLists();
    auto record = std::make_shared<LuaDelayFunctionData>();
    record->time = delay;
    record->func = callee;
    record->isIgnoreTimeScale = isIgnoreTimeScale;
    list->push_back(record);
    return record->id();
}

std::int32_t LuaUIDelayComponent::AddRepeatAction(std::int32_t interval, const eng::Value &function,
                                                  bool runDirectly, bool isIgnoreTimeScale) {
    return AddRepeat(float(interval), function, runDirectly, isIgnoreTimeScale, "AddRepeatAction(int)");
}

std::int32_t LuaUIDelayComponent::AddRepeatAction(float interval, const eng::Value &function,
                                                  bool runDirectly, bool isIgnoreTimeScale) {
    return AddRepeat(interval, function, runDirectly, isIgnoreTimeScale, "AddRepeatAction(float)");
}

std::int32_t LuaUIDelayComponent::AddRepeat(float interval, const eng::Value &function, bool runDirectly,
                                            bool isIgnoreTimeScale, const char *method) {
    eng::LuaFunction callee = ScriptFunction(function);
    if (!callee.alive()) return 0;
    EnsureLists();
    // This first call comes before the record exists, so the function cannot know its own timer id
    // yet. If it throws, the repeat is scheduled all the same.
    if (runDirectly) {
        try {
            callee.Call();
        } catch (const std::exception &error) {
            LogFailure(method, error.what());
        }
    }
    auto record = std::make_shared<LuaRepeatFunctionData>();
    record->time = record->repeatTime = interval;
    record->func = callee;
    record->isIgnoreTimeScale = isIgnoreTimeScale;
    list->push_back(record);
    return record->id();
}

void LuaUIDelayComponent::RemoveAction(std::int32_t id) {
    if (!list) return;
    for (const Record &record : std::vector(*list)) {
        if (record->id() != id) continue;
        // Releasing at once keeps the function from being called later in a pass already under
        // way; the record itself leaves `list` at the next Update.
        record->Dispose();
        remove->push_back(record);
    }
}

void LuaUIDelayComponent::DisposeAllAction() {
    if (!list) return;
    for (const Record &record : std::vector(*list)) record->Dispose();
}
