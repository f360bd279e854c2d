#pragma once
/// A panel whose behaviour lives in a Lua module of the downloaded scripts: it loads the
/// module named by the panel, forwards every panel hook to the module's function of the
/// same name, binds the panel's buttons and input widgets to module functions and frees
/// those bindings when the panel goes. A panel without a module (no name, or a module that
/// failed to load) does nothing in its hooks but still leaves the registry when destroyed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/lua/lua_ref.h"
#include "ui/ipanel.h"
#include "ui/script_clicks.h"
#include "ui/ui_animation_mode.h"

#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui/widgets/button_feedback.h"
#include "ui/widgets/ui_event_listener.h"

namespace LuaFramework {
class LuaBridge;
}

class REFLECTED Panel_Lua : public IPanel {
public:
    static constexpr const char *kDefaultFolder = "UI/Panel/";

    // Template fields, open to the scripts.
    /// The folder of the panel's module.
    std::string luaFilePath = kDefaultFolder;
    /// The module's file name; also the key of its "UIMapping" row.
    std::string panelName;
    /// The module is a class: its "New" makes the instance the hooks are called on.
    bool isLuaClass = true;
    bool returnLuaTable = true;
    ::UIAnimationMode animationMode = ::UIAnimationMode::None;
    /// The path of the panel's full-screen mask child.
    std::string maskName;

    eng::Handle<eng::Transform> maskNode;
    /// The module set-up has run (it runs once).
    bool isInitLua = false;

    Panel_Lua();
    ~Panel_Lua() override;

    /// The loaded module; none without one.
    /// The module bridge; none until bound and after destruction.
    std::shared_ptr<LuaFramework::LuaBridge> luaBridge() const { return m_luaBridge; }

    /// Loads the module once.
    void InitLuaModule();
    /// The module instance; none without a module.
    eng::Value GetLuaModule();
    /// The same as a table, for native callers.
    HIDDEN eng::LuaTable LuaModule();

    /// Binds a click of the object to the module function; the click sound plays first.
    eng::Handle<UIEventListener> AddClick(eng::Handle<eng::Object> object, const eng::Value &function,
                                          const std::optional<std::string> &soundName = std::nullopt);
    eng::Handle<UIEventListener> AddClick(eng::Handle<eng::Button> button, const eng::Value &function,
                                          const std::optional<std::string> &soundName = std::nullopt);
    eng::Handle<UIEventListener> AddClick(eng::Handle<eng::UIImage> image, const eng::Value &function,
                                          const std::optional<std::string> &soundName = std::nullopt);
    eng::Handle<UIEventListener> AddClick(eng::Handle<eng::Text> label, const eng::Value &function,
                                          const std::optional<std::string> &soundName = std::nullopt);
    eng::Handle<UIEventListener> AddClick(eng::Handle<NoDrawingRayCast> graphic, const eng::Value &function,
                                          const std::optional<std::string> &soundName = std::nullopt);
    /// The child of the panel at that path.
    eng::Handle<UIEventListener> AddClick(const std::string &childName, const eng::Value &function,
                                          const std::optional<std::string> &soundName = std::nullopt);
    void RemoveClick(eng::Handle<eng::Object> object);
    void RemoveClick(eng::Handle<eng::Button> button);
    void RemoveClick(eng::Handle<eng::Text> label);
    void RemoveClick(eng::Handle<eng::UIImage> image);
    void RemoveClick(eng::Handle<NoDrawingRayCast> graphic);
    /// Hands every bound function to the host's deferred release; the listeners stay.
    void ClearClick();
    /// Replaces every listener of the toggle with one that calls the function.
    void OnToggleValueChange(eng::Handle<eng::Toggle> toggle, const eng::Value &function);
    /// Replaces every listener of the dropdown with one that calls the function.
    void OnDropDownChange(eng::Handle<eng::Dropdown> dropdown, const eng::Value &function);
    /// Adds a listener to the field's end of editing; earlier ones stay.
    void OnInputFieldEndEdit(eng::Handle<eng::InputField> field, const eng::Value &function);
    /// Adds a listener to the slider's changes; earlier ones stay.
    void OnSliderChange(eng::Handle<eng::Slider> slider, const eng::Value &function);
    void InitDropdownOptions(eng::Handle<eng::Dropdown> dropdown, const std::string &text);
    /// Plays the panel's own "Opened" and "Closed" clips on open and close.
    void AddClipAnimation();

    // ---- Hooks, forwarded to the module ----
    void OnAwake() override;
    void OnStart() override;
    void OnOpen(const eng::Value &param) override;
    void OnClose() override;
    void OnUpdate() override;
    void OnSetDepth() override;
    void CloseAll() override;
    void OnLoadingAutoHide() override;
    void OnLoadingAutoShow() override;
    void OnLoadingAutoRefresh() override;
    void OnHidePanel() override;
    void OnMoveToPanelNode() override;
    void OnMoveToHideNode() override;

protected:
    void OnDestroy() override;
    /// A close animation takes the panel away; without a module no animation runs, so
    /// hiding deactivates the panel as for a panel without one.
    bool HideDeactivates() const override { return animationMode == ::UIAnimationMode::None || !m_luaBridge; }

private:
    /// Calls a module function as a hook. A script error is logged and the caller goes
    /// on: the registry's open and close requests finish whatever the module does.
    template <class... A>
    void CallModule(std::string_view function, const A &...args);
    eng::Handle<UIEventListener> AddClickOn(eng::Handle<eng::Object> object, const eng::Value &function,
                                            const std::optional<std::string> &soundName);

    std::shared_ptr<LuaFramework::LuaBridge> m_luaBridge;
    ScriptClicks buttons;
};

namespace Engine {

/// Makes script-driven panels from their templates for the panel registry.
class REFLECTED UIFactory {
public:
    /// A new panel from "UI/Panel/<name>" (or its "UIMapping" folder) with its module
    /// loaded and its "OnAwake" run, keyed by the name; none on any failure, logged.
    static eng::Handle<Panel_Lua> GetPanel(const std::string &panelName);
    /// The same without the guard and without the key.
    static eng::Handle<Panel_Lua> GetLuaPanel(const std::string &panelName);
};

}  // namespace Engine
