#pragma once
/// The static entry of the UI: sets the two roots up once when the game starts, clears the
/// panels, titles and pop-ups at every scene end and on the return to the login, and makes
/// panels from their templates. Its other services (fonts, element lookups, images, effects,
/// texts) are declared here too and live in ui/services/.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace DataProperty {
class DataList;
}

class REFLECTED UI {
public:
    /// The transform of "UI Root".
    static inline eng::Handle<eng::Transform> mRoot;
    /// The table "UIMapping": a folder per panel, list item or widget name.
    HIDDEN static inline std::shared_ptr<DataProperty::DataList> uiPrefabPath;
    /// The table "DontDestroyPanel": panel object names that survive a scene end.
    HIDDEN static inline std::shared_ptr<DataProperty::DataList> dontDestroyPanelXml;

    // ---- Scene set-up ----
    /// Places the roots, keeps them across scene loads, takes the two tables, fits the
    /// notch insets, hands the title nodes over and creates the joystick. Runs once.
    static void InitScene();
    /// Brings back the panels kept across a dungeon trip.
    static void OnStartScene();
    /// Destroys the titles, damage numbers, pop-ups and the panels that do not survive,
    /// resets the depth counters and hides what stays registered.
    static void OnEndScene(bool removeAllPanel);
    /// Appends every direct child's object of the node to the list.
    static void ClearNode(eng::Handle<eng::Transform> node, std::vector<eng::Handle<eng::Object>> &list);
    /// Appends the direct children named "...Panel_..." that do not survive the scene end.
    static void ClearPanelNode(eng::Handle<eng::Transform> panelNode,
                               std::vector<eng::Handle<eng::Object>> &list, bool removeAllPanel);
    /// Clears the HUD, announcements and messages on the return to the login.
    static void OnRestartLogin();
    /// Destroys every head-up title now.
    static void ClearTitle();
    static eng::Handle<eng::Transform> GetRoot() { return mRoot; }

    // ---- HUD position ----
    /// Moves the HUD and the title nodes back to the origin (isShow) or far off; in a
    /// battle also shrinks the titles, root container and damage numbers.
    static void ChangeMainUIPos(bool isShow, bool isBattle);

    // ---- Panels ----
    /// A new panel of component type T from "UI/Panel/<name>", else from the folder of
    /// the name's "UIMapping" row; none when neither template gives one. A name without a
    /// row whose template is not under "UI/Panel/" throws.
    template <class T>
    static eng::Handle<T> GetPanel(const std::string &name) {
        return Create<T>(name);
    }
    template <class T>
    static eng::Handle<T> Create(const std::string &name) {
        return ComponentOf<T>(CreatePanelObject(name.empty() ? eng::ReadableTypeName(typeid(T)) : name));
    }
    /// The template at the path, instantiated under the main root with rotation and scale
    /// reset; its T component or none.
    template <class T>
    static eng::Handle<T> CreatePanel(const std::string &path) {
        return ComponentOf<T>(InstantiatePanel(path));
    }

private:
    /// The made object's T; an object without one is destroyed, so no stray copy stays.
    template <class T>
    static eng::Handle<T> ComponentOf(eng::Handle<eng::Object> made) {
        if (!made) return {};
        eng::Handle<T> component = made->GetComponent<T>();
        if (!component) eng::Object::DestroyImmediate(made);
        return component;
    }
    HIDDEN static eng::Handle<eng::Object> CreatePanelObject(const std::string &name);
    HIDDEN static eng::Handle<eng::Object> InstantiatePanel(const std::string &path);
};
