#pragma once
/// A component with an enabled flag, per-frame hooks, routines and delayed calls.
///
/// Hook order: Awake (creation) and OnEnable run inside AddComponent, instantiation and
/// activation, after the stored fields are set; on an inactive object they wait for its
/// first activation. Start runs once, before the first update. Each frame: FixedUpdate
/// (0.02 s steps), Update, then LateUpdate after all updates. OnDisable runs on disable,
/// deactivation, destruction and quit; OnDestroy last. A hook may deactivate, disable or
/// destroy its own object; an exception from a hook is logged with its place and the frame
/// goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/value.h"
#include "engine/scene/component.h"
#include "engine/time/routine.h"

namespace eng {

class RoutineHandle;

class REFLECTED Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void enabled(bool on);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Runs the routine at once to its first wait; it then belongs to this component.
    HIDDEN RoutineId StartRoutine(Routine routine);
    /// The scripts' form: starts a routine that a method of this component handed them.
    RoutineId StartRoutine(std::shared_ptr<RoutineHandle> routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    /// Calls the public method of that name after delay scaled seconds. Calls stack, fire
    /// while the object is inactive or this component disabled, and die with it.
    void Invoke(const std::string &method, float delay);
    /// Calls fn after delay; method names the call for CancelInvoke and IsInvoking.
    HIDDEN void Invoke(const std::string &method, float delay, std::function<void()> fn);
    /// Calls the method after delay, then every rate seconds.
    void InvokeRepeating(const std::string &method, float delay, float rate);
    HIDDEN void InvokeRepeating(const std::string &method, float delay, float rate, std::function<void()> fn);
    /// Cancels every pending call of this component, or all of one name.
    void CancelInvoke();
    void CancelInvoke(const std::string &method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string &method) const;

    /// Calls a public method of this component by name through the type registry, with
    /// one argument or none (a null value). False when its class has no such method; what
    /// the method throws goes to the caller.
    bool SendMessage(const std::string &method, const Value &argument = Value());

protected:
    Behaviour();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// True when the application goes to the background, false when it comes back.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

private:
    friend struct SceneWorld;
    friend std::vector<detail::RoutineState *> &detail::RoutineList(Behaviour &);
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enable_called_ = false;  ///< OnEnable ran and OnDisable has not since.
    bool start_queued_ = false;
    bool updating_ = false;  ///< Started and enabled: in the lists of the per-frame hooks it has.
    /// Which per-frame hooks (FixedUpdate, Update, LateUpdate) its class overrides, once
    /// looked up: a frame calls only those.
    std::uint8_t frame_hooks_ = 0;
    bool frame_hooks_known_ = false;
    int hook_index_[3] = {-1, -1, -1};  ///< Place in each per-frame hook's list, -1 when absent.
    std::vector<detail::RoutineState *> routines_;
};

}  // namespace eng
