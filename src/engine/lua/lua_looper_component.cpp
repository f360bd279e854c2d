/*
 * Forwards the frame's callbacks to a LuaLooper it owns, with deltas read from Time; before Bind
 * and after OnDestroy they do nothing.
 */
#include "engine/lua/lua_looper_component.h"

#include "engine/lua/lua_looper.h"
#include "engine/time/time.h"

namespace eng {

LuaLooperComponent::LuaLooperComponent() = default;
// Defined here because deleting the looper needs its complete type, which the header only
// declares.
LuaLooperComponent::~LuaLooperComponent() = default;

void LuaLooperComponent::Bind(LuaState &state) { looper_ = std::make_unique<LuaLooper>(state); }

void LuaLooperComponent::FixedUpdate() {
    if (looper_) looper_->FixedUpdate(Time::fixedDeltaTime());
}

void LuaLooperComponent::Update() {
    if (looper_) looper_->Update(Time::deltaTime(), Time::unscaledDeltaTime());
}

void LuaLooperComponent::LateUpdate() {
    if (looper_) looper_->LateUpdate();
}

void LuaLooperComponent::OnDestroy() { looper_.reset(); }

}  // namespace eng
