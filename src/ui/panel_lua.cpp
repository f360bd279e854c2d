/*
 * Drives a UI panel through a Lua module. OnAwake binds the module through a bridge, the hooks
 * then reach it through CallModule, which logs script errors so that the panel's own work
 * continues, and widget listeners look the module up when their event fires. Destruction has a
 * fixed order: release the click functions, run the module's last hook, dispose the bridge, leave
 * the registry. The factory at the end makes such panels from templates.
 */
#include "ui/panel_lua.h"

#include "core/log/log_util.h"
#include "engine/animation/animation.h"
#include "engine/core/error.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "script/lua_bridge.h"
#include "ui/ui.h"
#include "ui/ui_manager.h"
#include "ui/widgets/ui_animation.h"

namespace {

constexpr float kIpadBandHeight = 1080;

template <class C>
eng::Handle<eng::Object> ObjectOf(eng::Handle<C> component) {
    // An empty component gives an empty object handle, so the overloads below need no null check
    // of their own.
    return component ? component->object() : eng::Handle<eng::Object>();
}

}  // namespace

Panel_Lua::Panel_Lua() = default;
Panel_Lua::~Panel_Lua() = default;

void Panel_Lua::InitLuaModule() {
    // The module is set up once: a second run would replace the instance the hooks use.
    if (isInitLua) return;
    // Set before the binding, so an empty name or a failed load is not tried again, and a script
    // that asks for this panel's module while it is still loading gets an empty table instead of
    // starting a second load.
    isInitLua = true;
    if (panelName.empty()) return;
    bool noRow = false;
    std::string path = ScriptClicks::ModulePath(luaFilePath, panelName, noRow);
    // A missing row is only a warning; the path that ModulePath returned is still tried.
    if (noRow)
        BrenicLog::LogUtil::WarningFormat("Panel_Lua", "InitLuaModule", "cannot find {0} in UIMapping.xml",
                                          {eng::Value(panelName)});
    try {
        m_luaBridge = std::make_shared<LuaFramework::LuaBridge>(path, isLuaClass, returnLuaTable);
    } catch (const std::exception &error) {
        // The panel goes on without a module; its hooks then do nothing.
        BrenicLog::LogUtil::Error("Panel_Lua", "InitLuaModule", std::string(error.what()));
        m_luaBridge.reset();
    }
}

eng::LuaTable Panel_Lua::LuaModule() {
    // Binds on demand, so a caller may ask for the module before OnAwake has run.
    if (!isInitLua) InitLuaModule();
    return m_luaBridge ? m_luaBridge->LuaModule() : eng::LuaTable();
}

eng::Value Panel_Lua::GetLuaModule() { return ScriptValue(LuaModule()); }

// The template body can stay in this source file because the method is private and its callers are
// all here.
template <class... A>
void Panel_Lua::CallModule(std::string_view function, const A &...args) {
    if (!m_luaBridge) return;
    try {
        m_luaBridge->Call(function, args...);
    } catch (const std::exception &error) {
        // The hook's name is logged as the method and the panel's name goes in the message, which
        // tells apart panels that fail in the same hook.
        BrenicLog::LogUtil::Error("Panel_Lua", std::string(function), panelName + ": " + error.what());
    }
}

// ---- Hooks ----

void Panel_Lua::OnAwake() {
    // An earlier GetLuaModule call may have bound the module already.
    if (!isInitLua) InitLuaModule();
    // Comes before the bridge check, so a panel without a module is resized too.
    if (UIManager::Inst().isOpenIpadMask && isIPadMask) {
        if (eng::Handle<eng::RectTransform> rect = GetComponent<eng::RectTransform>()) {
            // The x anchors 0 and 1 span the parent's width, while both y anchors at 0.5 leave no
            // vertical stretch, so the y of sizeDelta is the whole height, 1080. The x of
            // sizeDelta is kept.
            rect->anchorMin(eng::Vec2{0, 0.5f});
            rect->anchorMax(eng::Vec2{1, 0.5f});
            rect->sizeDelta(eng::Vec2{rect->sizeDelta().x, kIpadBandHeight});
        }
    }
    if (!m_luaBridge) return;
    // Looked up before the module's hook, so the script can already use maskNode in its OnAwake.
    if (!maskName.empty()) maskNode = transform()->Find(maskName);
    CallModule("OnAwake", object(), eng::Handle<Panel_Lua>(this));
}

void Panel_Lua::OnStart() { CallModule("OnStart"); }
void Panel_Lua::OnUpdate() { CallModule(LuaFramework::LuaBridge::kOnUpdate); }
void Panel_Lua::OnSetDepth() { CallModule("OnSetDepth"); }
void Panel_Lua::OnLoadingAutoHide() { CallModule("OnLoadingAutoHide"); }
void Panel_Lua::OnLoadingAutoShow() { CallModule("OnLoadingAutoShow"); }
void Panel_Lua::OnLoadingAutoRefresh() { CallModule("OnLoadingAutoRefresh"); }
void Panel_Lua::OnHidePanel() { CallModule("OnHidePanel"); }
void Panel_Lua::OnMoveToPanelNode() { CallModule("OnMoveToPanelNode"); }
void Panel_Lua::OnMoveToHideNode() { CallModule("OnMoveToHideNode"); }

void Panel_Lua::OnOpen(const eng::Value &param) {
    if (!m_luaBridge) return;
    // The hook runs before animationMode and maskName are read, so a script can still choose the
    // animation for this opening, for instance by calling AddClipAnimation.
    CallModule("OnOpen", param);
    // Opening also ends a close tween still running, so the panel stays open.
    UIAnimationController::OpenUI(animationMode, eng::Handle<Panel_Lua>(this), maskName);
}

void Panel_Lua::OnClose() {
    if (!m_luaBridge) return;
    // As on opening, the script runs first and may change the animation; an error in it does not
    // keep the close animation from starting.
    CallModule("OnClose");
    UIAnimationController::CloseUI(animationMode, eng::Handle<Panel_Lua>(this), maskName);
}

void Panel_Lua::CloseAll() {
    if (!m_luaBridge) return;
    // Hiding comes first, so the module's CloseAll runs after the panel was told to hide. No close
    // animation is started here.
    SetVisible(false);
    CallModule("CloseAll");
}

void Panel_Lua::OnDestroy() {
    // The click functions are handed over while the bridge still exists, before the module's last
    // hook runs.
    ClearClick();
    if (m_luaBridge) {
        // A failing script still lets the panel leave the registry.
        CallModule("OnDestroy");
        // Must follow the hook, which still needs the bridge to reach the module.
        m_luaBridge->Dispose();
    }
    // Also a panel without a module leaves the registry, so that no dead entry stays.
    DestroyPanel();
}

// ---- Bindings ----

eng::Handle<UIEventListener> Panel_Lua::AddClickOn(eng::Handle<eng::Object> object,
                                                   const eng::Value &function,
                                                   const std::optional<std::string> &soundName) {
    // The callback holds a handle, not a bare pointer, and fetches the module when it is run. Once
    // the panel is gone the handle tests false and the callback yields an empty table.
    eng::Handle<Panel_Lua> self(this);
    return buttons.Add(object, ScriptFunction(function), soundName,
                       [self] { return self ? self->LuaModule() : eng::LuaTable(); });
}

eng::Handle<UIEventListener> Panel_Lua::AddClick(eng::Handle<eng::Object> object, const eng::Value &function,
                                                 const std::optional<std::string> &soundName) {
    return AddClickOn(object, function, soundName);
}
// The component overloads reduce to the owning object, so a button and an image on the same object
// address the same binding, in RemoveClick as well.
eng::Handle<UIEventListener> Panel_Lua::AddClick(eng::Handle<eng::Button> button, const eng::Value &function,
                                                 const std::optional<std::string> &soundName) {
    return AddClickOn(ObjectOf(button), function, soundName);
}
eng::Handle<UIEventListener> Panel_Lua::AddClick(eng::Handle<eng::UIImage> image, const eng::Value &function,
                                                 const std::optional<std::string> &soundName) {
    return AddClickOn(ObjectOf(image), function, soundName);
}
eng::Handle<UIEventListener> Panel_Lua::AddClick(eng::Handle<eng::Text> label, const eng::Value &function,
                                                 const std::optional<std::string> &soundName) {
    return AddClickOn(ObjectOf(label), function, soundName);
}
eng::Handle<UIEventListener> Panel_Lua::AddClick(eng::Handle<NoDrawingRayCast> graphic,
                                                 const eng::Value &function,
                                                 const std::optional<std::string> &soundName) {
    return AddClickOn(ObjectOf(graphic), function, soundName);
}
eng::Handle<UIEventListener> Panel_Lua::AddClick(const std::string &childName, const eng::Value &function,
                                                 const std::optional<std::string> &soundName) {
    // An empty name or a dead function ends here with an empty handle, before the child is
    // searched for.
    if (childName.empty() || !ScriptFunction(function).alive()) return {};
    eng::Handle<eng::Transform> child = transform()->Find(childName);
    if (!child) return {};
    return AddClickOn(child->object(), function, soundName);
}

void Panel_Lua::RemoveClick(eng::Handle<eng::Object> object) { buttons.Remove(object); }
void Panel_Lua::RemoveClick(eng::Handle<eng::Button> button) { buttons.Remove(ObjectOf(button)); }
void Panel_Lua::RemoveClick(eng::Handle<eng::Text> label) { buttons.Remove(ObjectOf(label)); }
void Panel_Lua::RemoveClick(eng::Handle<eng::UIImage> image) { buttons.Remove(ObjectOf(image)); }
void Panel_Lua::RemoveClick(eng::Handle<NoDrawingRayCast> graphic) { buttons.Remove(ObjectOf(graphic)); }

void Panel_Lua::ClearClick() { buttons.Clear(true); }

void Panel_Lua::OnToggleValueChange(eng::Handle<eng::Toggle> toggle, const eng::Value &function) {
    if (!toggle) return;
    // Clears listeners added from anywhere, native code included, so binding again replaces the
    // former function instead of adding a second call.
    toggle->onValueChanged.RemoveAllListeners();
    // ClearClick does not reach this listener, as it is not kept in `buttons`. After the panel's
    // destruction the handle check is what makes it do nothing.
    eng::Handle<Panel_Lua> self(this);
    toggle->onValueChanged.AddListener([self, toggle, function](bool on) {
        // The module table goes first, as the self argument of a Lua method, then the widget and
        // its new value; the other widget bindings use the same order.
        if (self) ScriptFunction(function).Call(self->LuaModule(), toggle, on);
    });
}

void Panel_Lua::OnDropDownChange(eng::Handle<eng::Dropdown> dropdown, const eng::Value &function) {
    if (!dropdown) return;
    dropdown->onValueChanged.RemoveAllListeners();
    eng::Handle<Panel_Lua> self(this);
    // The script receives the index as the dropdown reports it, with no shift to Lua's counting
    // from 1.
    dropdown->onValueChanged.AddListener([self, dropdown, function](int index) {
        if (self) ScriptFunction(function).Call(self->LuaModule(), dropdown, index);
    });
}

void Panel_Lua::OnInputFieldEndEdit(eng::Handle<eng::InputField> field, const eng::Value &function) {
    if (!field) return;
    eng::Handle<Panel_Lua> self(this);
    // Nothing is cleared beforehand, so binding two functions to one field makes both run at each
    // end of editing.
    field->onEndEdit.AddListener([self, field, function](std::string text) {
        if (self) ScriptFunction(function).Call(self->LuaModule(), field, text);
    });
}

void Panel_Lua::OnSliderChange(eng::Handle<eng::Slider> slider, const eng::Value &function) {
    if (!slider) return;
    eng::Handle<Panel_Lua> self(this);
    // Listeners add up here too: a panel that binds its slider on every opening would call the
    // function once more per change after each one.
    slider->onValueChanged.AddListener([self, slider, function](float value) {
        if (self) ScriptFunction(function).Call(self->LuaModule(), slider, value);
    });
}

void Panel_Lua::InitDropdownOptions(eng::Handle<eng::Dropdown> dropdown, const std::string &text) {
    ScriptClicks::InitDropdownOptions(dropdown, text);
}

void Panel_Lua::AddClipAnimation() {
    animationMode = ::UIAnimationMode::Customize;
    eng::Handle<eng::Animation> clips = GetComponent<eng::Animation>();
    // Reuses an Animation the template already carries, with its clips; a newly added one has none
    // until they are assigned.
    if (!clips) clips = object()->AddComponent<eng::Animation>();
    // Keeps the clips from starting by themselves when the panel appears; open and close decide
    // when they play.
    clips->playAutomatically = false;
}

// ---- Factory ----

namespace Engine {

eng::Handle<Panel_Lua> UIFactory::GetPanel(const std::string &panelName) {
    // An empty name returns an empty handle without a log entry, unlike the failures below.
    if (panelName.empty()) return {};
    auto fail = [&panelName](const std::string &why) {
        BrenicLog::LogUtil::Error("UIFactory", "GetPanel", "CreatePanel panelName: " + panelName + " " + why);
        return eng::Handle<Panel_Lua>();
    };
    try {
        eng::Handle<Panel_Lua> panel = UI::GetPanel<Panel_Lua>(panelName);
        // A template that is missing or carries no script panel fails like a throw does.
        if (!panel) return fail("no Panel_Lua template found");
        // The key is set after the panel has been built, so the module's OnAwake runs before it is
        // in place.
        panel->panelKey = panelName;
        return panel;
    } catch (const std::exception &error) {
        return fail(error.what());
    }
}

eng::Handle<Panel_Lua> UIFactory::GetLuaPanel(const std::string &panelName) {
    // Exceptions reach the caller here, and an empty result is returned without a log entry.
    return UI::GetPanel<Panel_Lua>(panelName);
}

}  // namespace Engine
