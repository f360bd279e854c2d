#pragma once
/// Bounds what scripts may take of the program: how long one call from native code may
/// run, how much memory the state's heap may hold, and the program's end (a stop signal or
/// a closed window stops the script that runs). A count hook checks the time and the stop
/// request while script code runs; an allocator in front of the machine's own refuses
/// what would take the heap past its bound, which the script sees as an out-of-memory
/// error. The machine's compiler stays off, since no hook runs inside compiled code, and
/// scripts can neither take the hook away nor turn the compiler on nor attach callbacks to
/// its events, which run with hooks off; an xpcall handler is passed over while a call is
/// being stopped, since it would run inside the hook.

#include <chrono>
#include <cstddef>
#include <string>

struct lua_State;
struct lua_Debug;

namespace eng {

class LuaLimits {
public:
    static constexpr double kDefaultCallSeconds = 5;
    static constexpr std::size_t kDefaultHeapBytes = std::size_t(256) << 20;

    /// Installs the hook and the allocator on a machine whose libraries are open, before
    /// any script runs. The limits must outlive the machine: it frees through them.
    explicit LuaLimits(lua_State *L);
    LuaLimits(const LuaLimits &) = delete;
    LuaLimits &operator=(const LuaLimits &) = delete;

    /// Seconds one call from native code may run, the scripts' nested calls included.
    double callSeconds() const { return call_seconds_; }
    void callSeconds(double seconds);
    /// Bytes the heap may hold while scripts run.
    std::size_t heapBytes() const { return heap_bytes_; }
    void heapBytes(std::size_t bytes);
    /// Bytes the heap holds now.
    std::size_t heapUsed() const { return used_; }
    /// True from the moment a call is stopped (its time ran out, or the program ends)
    /// until it has returned to native code.
    bool stopping() const { return hurried_; }

    /// Counts a call from native code into scripts while it lives; the outermost one starts
    /// the clock.
    class Call {
    public:
        explicit Call(LuaLimits &limits) : limits_(limits) {
            if (limits_.depth_++ == 0) limits_.Begin();
        }
        ~Call() {
            if (--limits_.depth_ == 0) limits_.End();
        }
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

    private:
        LuaLimits &limits_;
    };

    /// The text of a failed call's error: an allocation refused at the bound says so.
    std::string Explain(int status, std::string message) const;
    /// After a failed outermost call that met the heap's bound: the collector (which the
    /// script may have stopped) runs again and takes the garbage.
    void Recover();

private:
    using Clock = std::chrono::steady_clock;

    static void Hook(lua_State *L, lua_Debug *debug);
    static void *Allocate(void *self, void *block, std::size_t old_size, std::size_t new_size);
    void Begin();
    void End();
    void Check(lua_State *L);
    /// Calls the hook at every instruction, so that a script's own protected calls cannot
    /// hold on to a call that is to end.
    void Hurry(lua_State *L);

    lua_State *L_;
    void *(*allocate_)(void *, void *, std::size_t, std::size_t) = nullptr;
    void *allocate_data_ = nullptr;
    double call_seconds_ = kDefaultCallSeconds;
    std::size_t heap_bytes_ = kDefaultHeapBytes;
    std::size_t used_ = 0;
    int depth_ = 0;
    Clock::time_point start_;
    double last_probe_ = 0;  ///< Seconds into the call.
    bool stop_at_start_ = false;
    bool refused_ = false;  ///< An allocation was refused at the bound during the call.
    bool hurried_ = false;
};

}  // namespace eng
