#pragma once
/// Gives a scene object its behaviour through a script module: finds the module's file
/// from its panel name, binds it through a module bridge, forwards the component's life
/// events to the module's hooks, and offers the scripts click handlers with a click sound
/// and the filling of dropdown options from a text. UI pieces made from templates carry it.

#include <memory>
#include <optional>
#include <string>

#include "engine/lua/lua_ref.h"
#include "engine/scene/behaviour.h"
#include "ui/script_clicks.h"

#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui/widgets/button_feedback.h"
#include "ui/widgets/ui_event_listener.h"

namespace LuaFramework {
class LuaBridge;
}

class REFLECTED LuaBehaviour : public eng::Behaviour {
public:
    /// The click sound when a script leaves the name out.
    static constexpr const char *kDefaultClickSound = "common_ButtonClick";

    /// The folder of the module's script file.
    std::string luaFilePath = "UI/";
    /// The module's name; also the row name in "UIMapping".
    std::string panelName;
    bool isLuaClass = true;
    bool returnLuaTable = true;
    /// The binding was attempted (once, also when it failed).
    bool isInitLua = false;

    LuaBehaviour();
    ~LuaBehaviour() override;

    /// The module bridge; none until bound and after destruction.
    std::shared_ptr<LuaFramework::LuaBridge> luaBridge() const { return m_luaBridge; }

    void InitLuaModule();
    /// The module table; none without a bridge.
    eng::Value GetLuaModule();
    /// The same as a table, for native callers.
    HIDDEN eng::LuaTable LuaModule();

    eng::Handle<UIEventListener> AddClick(eng::Handle<eng::Object> object, const eng::Value &function,
                                          const std::string &soundName = kDefaultClickSound);
    eng::Handle<UIEventListener> AddClick(eng::Handle<eng::Button> button, const eng::Value &function,
                                          const std::string &soundName = kDefaultClickSound);
    eng::Handle<UIEventListener> AddClick(eng::Handle<eng::UIImage> image, const eng::Value &function,
                                          const std::string &soundName = kDefaultClickSound);
    eng::Handle<UIEventListener> AddClick(eng::Handle<eng::Text> label, const eng::Value &function,
                                          const std::string &soundName = kDefaultClickSound);
    eng::Handle<UIEventListener> AddClick(eng::Handle<NoDrawingRayCast> graphic, const eng::Value &function,
                                          const std::string &soundName = kDefaultClickSound);
    /// The child at that path under this component's transform.
    eng::Handle<UIEventListener> AddClick(const std::string &childName, const eng::Value &function,
                                          const std::string &soundName = kDefaultClickSound);
    void RemoveClick(eng::Handle<eng::Object> object);
    void RemoveClick(eng::Handle<eng::Button> button);
    void RemoveClick(eng::Handle<eng::Text> label);
    void RemoveClick(eng::Handle<eng::UIImage> image);
    void RemoveClick(eng::Handle<NoDrawingRayCast> graphic);
    /// Disposes every click function now and empties the map; the listeners stay.
    void ClearClick();
    void InitDropdownOptions(eng::Handle<eng::Dropdown> dropdown, const std::string &text);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void CallModule(std::string_view function);
    eng::Handle<UIEventListener> AddClickOn(eng::Handle<eng::Object> object, const eng::Value &function,
                                            const std::string &soundName);

    std::shared_ptr<LuaFramework::LuaBridge> m_luaBridge;
    ScriptClicks buttons;
};
