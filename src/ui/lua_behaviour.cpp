/*
 * Binds a component to a script module: engine callbacks are forwarded to module functions through
 * a bridge, and clicks are registered in buttons with script functions as handlers. The bridge is
 * made at most once, by Awake or by an earlier LuaModule call, and is disposed in OnDestroy.
 * Without a bridge the forwarded callbacks do nothing, while click registration still works and
 * its handlers receive an empty table.
 */
#include "ui/lua_behaviour.h"

#include "core/log/log_util.h"
#include "engine/core/error.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "script/lua_bridge.h"

namespace {

// Turns a component handle into its object's handle; an empty component gives an empty object
// handle instead of a dereference.
template <class C>
eng::Handle<eng::Object> ObjectOf(eng::Handle<C> component) {
    return component ? component->object() : eng::Handle<eng::Object>();
}

}  // namespace

LuaBehaviour::LuaBehaviour() = default;
LuaBehaviour::~LuaBehaviour() = default;

void LuaBehaviour::InitLuaModule() {
    if (isInitLua) return;
    // Set before anything can fail, so each outcome counts as the one attempt. An empty panelName
    // uses it up too, which means the name, path and class flags must be in place before the first
    // call.
    isInitLua = true;
    if (panelName.empty()) return;
    bool noRow = false;
    std::string path = ScriptClicks::ModulePath(luaFilePath, panelName, noRow);
    try {
        m_luaBridge = std::make_shared<LuaFramework::LuaBridge>(path, isLuaClass, returnLuaTable);
    } catch (const std::exception &error) {
        // Attempted once: the component stays without a module and does not retry.
        BrenicLog::LogUtil::Error("LuaBehaviour", "InitLuaModule", std::string(error.what()));
        m_luaBridge.reset();
    }
}

// Creates the module on demand, so a caller may ask before Awake has run. The result is an empty
// table when there was no name, when loading failed, or once OnDestroy has taken the bridge.
eng::LuaTable LuaBehaviour::LuaModule() {
    InitLuaModule();
    return m_luaBridge ? m_luaBridge->LuaModule() : eng::LuaTable();
}

eng::Value LuaBehaviour::GetLuaModule() { return ScriptValue(LuaModule()); }

// Exceptions from the call are not caught here and leave through the engine callback that made it.
void LuaBehaviour::CallModule(std::string_view function) {
    if (m_luaBridge) m_luaBridge->Call(function);
}

void LuaBehaviour::Awake() {
    InitLuaModule();
    // Calls the bridge directly because CallModule passes no arguments, and this function receives
    // the object and the component.
    if (m_luaBridge) m_luaBridge->Call("OnAwake", object(), eng::Handle<LuaBehaviour>(this));
}

void LuaBehaviour::Start() { CallModule("OnStart"); }
void LuaBehaviour::OnEnable() { CallModule("OnEnable"); }
void LuaBehaviour::OnDisable() { CallModule("OnDisable"); }
void LuaBehaviour::Update() { CallModule(LuaFramework::LuaBridge::kOnUpdate); }
void LuaBehaviour::LateUpdate() { CallModule(LuaFramework::LuaBridge::kOnLateUpdate); }

void LuaBehaviour::OnDestroy() {
    if (!m_luaBridge) return;
    // Takes the bridge out of the member first. While the script's OnDestroy runs, LuaModule
    // already yields an empty table, and since isInitLua stays true no second bridge can be made.
    // The local pointer keeps the bridge alive until it is disposed.
    std::shared_ptr<LuaFramework::LuaBridge> bridge = std::move(m_luaBridge);
    try {
        bridge->Call("OnDestroy");
    } catch (const std::exception &) {
        // Disposal has to happen on the failing path as well, before the same exception is passed
        // on.
        bridge->Dispose();
        throw;
    }
    bridge->Dispose();
}

eng::Handle<UIEventListener> LuaBehaviour::AddClickOn(eng::Handle<eng::Object> object,
                                                      const eng::Value &function,
                                                      const std::string &soundName) {
    eng::Handle<LuaBehaviour> self(this);
    // The module table is fetched when the getter is called, not at registration. The captured
    // handle turns into an empty table once the component is destroyed, so a listener that
    // outlives it does not touch freed memory.
    return buttons.Add(object, ScriptFunction(function), soundName,
                       [self] { return self ? self->LuaModule() : eng::LuaTable(); });
}

eng::Handle<UIEventListener> LuaBehaviour::AddClick(eng::Handle<eng::Object> object,
                                                    const eng::Value &function,
                                                    const std::string &soundName) {
    return AddClickOn(object, function, soundName);
}
eng::Handle<UIEventListener> LuaBehaviour::AddClick(eng::Handle<eng::Button> button,
                                                    const eng::Value &function,
                                                    const std::string &soundName) {
    return AddClickOn(ObjectOf(button), function, soundName);
}
eng::Handle<UIEventListener> LuaBehaviour::AddClick(eng::Handle<eng::UIImage> image,
                                                    const eng::Value &function,
                                                    const std::string &soundName) {
    return AddClickOn(ObjectOf(image), function, soundName);
}
eng::Handle<UIEventListener> LuaBehaviour::AddClick(eng::Handle<eng::Text> label, const eng::Value &function,
                                                    const std::string &soundName) {
    return AddClickOn(ObjectOf(label), function, soundName);
}
eng::Handle<UIEventListener> LuaBehaviour::AddClick(eng::Handle<NoDrawingRayCast> graphic,
                                                    const eng::Value &function,
                                                    const std::string &soundName) {
    return AddClickOn(ObjectOf(graphic), function, soundName);
}
eng::Handle<UIEventListener> LuaBehaviour::AddClick(const std::string &childName, const eng::Value &function,
                                                    const std::string &soundName) {
    // Tested before the child lookup: an empty name or a dead function gives an empty listener
    // handle and registers nothing. A missing child ends the same way.
    if (childName.empty() || !ScriptFunction(function).alive()) return {};
    eng::Handle<eng::Transform> child = transform()->Find(childName);
    if (!child) return {};
    return AddClickOn(child->object(), function, soundName);
}

// Removal goes by object, not by component. A click added through a button can therefore be
// removed through a label on the same object, as both overloads pass on the same handle.
void LuaBehaviour::RemoveClick(eng::Handle<eng::Object> object) { buttons.Remove(object); }
void LuaBehaviour::RemoveClick(eng::Handle<eng::Button> button) { buttons.Remove(ObjectOf(button)); }
void LuaBehaviour::RemoveClick(eng::Handle<eng::Text> label) { buttons.Remove(ObjectOf(label)); }
void LuaBehaviour::RemoveClick(eng::Handle<eng::UIImage> image) { buttons.Remove(ObjectOf(image)); }
void LuaBehaviour::RemoveClick(eng::Handle<NoDrawingRayCast> graphic) { buttons.Remove(ObjectOf(graphic)); }

void LuaBehaviour::ClearClick() { buttons.Clear(false); }

void LuaBehaviour::InitDropdownOptions(eng::Handle<eng::Dropdown> dropdown, const std::string &text) {
    ScriptClicks::InitDropdownOptions(dropdown, text);
}
