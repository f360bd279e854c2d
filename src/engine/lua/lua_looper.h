#pragma once
/// Drives the scripts' per-frame listeners. Scripts add and remove them with
/// `Looper.Add(phase, fn [, self])` and `Looper.Remove(phase, fn [, self])`, the phase
/// being "Update", "LateUpdate" or "FixedUpdate"; a listener receives the frame's delta
/// (after self when given). The frame calls the three phases at their places.

#include <memory>
#include <vector>

#include "engine/lua/lua_ref.h"

namespace eng {

class LuaState;

class LuaLooper {
public:
    enum class Phase { Update, LateUpdate, FixedUpdate };

    /// Installs the script table "Looper" in the state.
    explicit LuaLooper(LuaState &state);
    ~LuaLooper();
    LuaLooper(const LuaLooper &) = delete;
    LuaLooper &operator=(const LuaLooper &) = delete;

    /// Seconds: the scaled frame delta, then the unscaled one (kept for the late phase).
    void Update(float delta, float unscaled_delta);
    void LateUpdate();
    void FixedUpdate(float fixed_delta);

    /// A listener added twice is called once; one added while its phase runs starts with
    /// the next frame, one removed while its phase runs is not called again.
    void Add(Phase phase, LuaFunction function, LuaTable self = {});
    void Remove(Phase phase, const LuaFunction &function, const LuaTable &self = {});
    int ListenerCount(Phase phase) const;

    float delta() const { return delta_; }
    float unscaled_delta() const { return unscaled_delta_; }

private:
    struct Listener {
        LuaFunction function;
        LuaTable self;
        std::shared_ptr<bool> removed;
    };

    void Run(Phase phase, float delta);
    std::vector<Listener> &List(Phase phase) { return lists_[int(phase)]; }

    LuaState &state_;
    LuaRef back_link_;  // the script side's pointer to this looper, cleared at destruction
    std::vector<Listener> lists_[3];
    float delta_ = 0;
    float unscaled_delta_ = 0;
};

}  // namespace eng
