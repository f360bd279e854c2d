#pragma once
/// The static entry of the UI: sets the two roots up once when the game starts, clears the
/// panels, titles and pop-ups at every scene end and on the return to the login, and makes
/// panels from their templates. Its other services (fonts, element lookups, images, effects,
/// texts) are declared here too and live in ui/services/.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui/widgets/button_feedback.h"
#include "ui/widgets/guide_helper.h"

namespace DataProperty {
class DataList;
}

enum class REFLECTED WaitType { CommonWait = 1, OfflineWait = 2, ResourceLoad = 10 };

class BaseImage;

class REFLECTED UI {
public:
    /// A far-off place offered to the scripts; native code does not use it.
    static inline eng::Vec3 hidePosition{0, 10000, 0};
    /// The local scale given to UI effects.
    static inline eng::Vec3 uiEffDefaultScale{108, 108, 108};
    /// The transform of "UI Root".
    static inline eng::Handle<eng::Transform> mRoot;
    static inline std::string curVersion;
    /// A slot the scripts read and write.
    static inline eng::Handle<eng::Component> curDungeonResPanel;
    /// The table "UIMapping": a folder per panel, list item or widget name.
    HIDDEN static inline std::shared_ptr<DataProperty::DataList> uiPrefabPath;
    /// The table "DontDestroyPanel": panel object names that survive a scene end.
    HIDDEN static inline std::shared_ptr<DataProperty::DataList> dontDestroyPanelXml;
    /// The main font, whose fallback chain SetTMPFallbackFont fills.
    HIDDEN static inline std::shared_ptr<eng::FontAsset> originFont;
    /// The line break that WordWrap searches and writes.
    static inline std::string _newline = "\n";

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

    // ---- Text-mesh assets and fonts ----
    static void InitTMPDefaultAssets();
    static void SetTMPFallbackFont();
    static void ClearTMPFallbackFont();
    /// Each channel is taken modulo 256.
    static void ChangeTMPOutlineColor(eng::Handle<eng::TextMeshLabel> label, int r, int g, int b, int a);
    /// The fonts appended after the main font for a language type, by short name.
    HIDDEN static std::vector<std::string> FallbackOrder(int languageType);

    // ---- Element lookups: keyed by the second "_" part of each object's name ----
    static std::map<std::string, eng::Handle<eng::UIImage>> GetImageElement(eng::Handle<eng::Transform> root);
    static std::map<std::string, eng::Handle<eng::Text>> GetTextElement(eng::Handle<eng::Transform> root);
    static std::map<std::string, eng::Handle<eng::TextMeshLabel>> GetTmpTextElement(
        eng::Handle<eng::Transform> root);
    static std::map<std::string, eng::Handle<eng::Button>> GetButtonElement(eng::Handle<eng::Transform> root);
    static std::map<std::string, eng::Handle<NoDrawingRayCast>> GetNoDrawElement(
        eng::Handle<eng::Transform> root);
    /// The guide marks under the root, and each mark's rectangle.
    static std::map<std::string, eng::Handle<GuideTargetObj>> GetGuideTargetElement(
        eng::Handle<eng::Transform> root);
    static std::map<std::string, eng::Handle<eng::RectTransform>> GetGuideRectTransform(
        eng::Handle<eng::Transform> root);
    /// Any component type, inactive objects included.
    template <class T>
    HIDDEN static std::map<std::string, eng::Handle<T>> GetUIElement(eng::Handle<eng::Transform> root) {
        std::map<std::string, eng::Handle<T>> out;
        if (!root) return out;
        for (auto &component : root->owner()->GetComponentsInChildren<T>(true))
            if (auto key = ElementKey(component->owner()->name)) out[*key] = component;
        return out;
    }
    /// The second "_" part of a name; none for a name without "_".
    HIDDEN static std::optional<std::string> ElementKey(const std::string &name);

    // ---- Paths ----
    /// The "UIMapping" row's folder for the name, else the root path; then the name.
    static std::string GetPath(const std::string &rootPath, const std::string &name);

    // ---- Script objects ----
    /// The template at the path under the group, at the position (the template's own when
    /// none is given), rotation cleared and scale 1; answers its script component's module
    /// table. A template that cannot be made is an error to the caller.
    static eng::Value CreateLuaBehaviourObj(const std::string &path, eng::Handle<eng::Transform> group);
    static eng::Value CreateLuaBehaviourObj(const std::string &path, eng::Handle<eng::Transform> group,
                                            eng::Vec3 position);
    static eng::Value CreateLuaListItem(const std::string &name, eng::Handle<eng::Transform> group);
    static eng::Value CreateLuaListItem(const std::string &name, eng::Handle<eng::Transform> group,
                                        eng::Vec3 position);
    static eng::Value CreateLuaWidget(const std::string &name, eng::Handle<eng::Transform> group);
    static eng::Value CreateLuaWidget(const std::string &name, eng::Handle<eng::Transform> group,
                                      eng::Vec3 position);

    // ---- Text, in UTF-16 units ----
    /// Breaks lines longer than width at white space; the input's own breaks stay.
    static std::string WordWrap(const std::string &text, int width);
    static int BreakLine(const std::string &text, int pos, int max);
    HIDDEN static std::u16string WordWrap16(const std::u16string &text, int width);
    HIDDEN static int BreakLine16(const std::u16string &text, int pos, int max);

    // ---- Images ----
    static void UpdateSpriteImage(eng::Handle<eng::UIImage> image, const std::string &atlasName,
                                  const std::string &spriteName);
    static void UpdateSpriteImage(eng::Handle<BaseImage> image, const std::string &atlasName,
                                  const std::string &spriteName);
    /// The button's pressed sprite from an atlas.
    static void UpdateSpriteStatePressed(eng::Handle<eng::Button> button, const std::string &atlasName,
                                         const std::string &spriteName);
    static void UpdateRawImageImage(eng::Handle<eng::RawImage> image, const std::string &atlasName,
                                    const std::string &spriteName);
    static void UpdateRawImageImage(eng::Handle<eng::RawImage> image, const std::string &imagePath);
    static void UpdateRawImageTextureAsync(eng::Handle<eng::RawImage> image, const std::string &imagePath);

    // ---- Effects ----
    static eng::Handle<eng::Object> AddEffect(eng::Handle<eng::Transform> parent,
                                              const std::string &effectName);
    static eng::Handle<eng::Object> AddEffect(eng::Handle<eng::Transform> parent,
                                              const std::string &effectName, eng::Vec3 position);
    static eng::Handle<eng::Object> AddEffect(eng::Handle<eng::Transform> parent,
                                              const std::string &effectName, bool isOpen);
    static eng::Handle<eng::Object> AddEffectUnscaleTime(eng::Handle<eng::Transform> parent,
                                                         const std::string &effectName);
    static eng::Handle<eng::Object> AddCharacterEffect(eng::Handle<eng::Transform> parent,
                                                       const std::string &effectName);

    // ---- Wait panel and the rest ----
    static void Wait(WaitType type, float seconds);
    /// The open parameter of the wait panel: its kind's number, "|", the seconds.
    static std::string WaitParam(WaitType type, float seconds);
    static void CloseWait();
    /// The registry shows the panel now.
    static bool IsShowPanel(const std::string &name);
    static void RefershLayout(eng::Handle<eng::RectTransform> rect);
    static void InitUIMapping();
    /// The first object the ray caster hits at the screen point, or none.
    static eng::Handle<eng::Object> GetClickFirstObj(eng::Handle<eng::GraphicRaycaster> raycaster,
                                                     eng::Vec2 position);
    static bool CheckIdleMode() { return false; }
    static void SetVersion(const std::string &resVersion, const std::string &pkgVersion);
    static const std::string &GetVersion() { return curVersion; }

    // ---- HUD position ----
    /// Moves the HUD and the title nodes back to the origin (isShow) or far off; in a
    /// battle also shrinks the titles, root container and damage numbers.
    static void ChangeMainUIPos(bool isShow, bool isBattle);

    // ---- Panels ----
    /// A new panel of component type T from "UI/Panel/<name>", else from the folder of
    /// the name's "UIMapping" row; none when neither template gives one. A name without a
    /// row whose template is not under "UI/Panel/" throws.
    template <class T>
    HIDDEN static eng::Handle<T> GetPanel(const std::string &name) {
        return Create<T>(name);
    }
    template <class T>
    HIDDEN static eng::Handle<T> Create(const std::string &name) {
        return ComponentOf<T>(CreatePanelObject(name.empty() ? eng::ReadableTypeName(typeid(T)) : name));
    }
    /// The template at the path, instantiated under the main root with rotation and scale
    /// reset; its T component or none.
    template <class T>
    HIDDEN static eng::Handle<T> CreatePanel(const std::string &path) {
        return ComponentOf<T>(InstantiatePanel(path));
    }

private:
    static std::string MappedFolder(const std::string &name);
    static eng::Value MakeScriptObject(const std::string &path, eng::Handle<eng::Transform> group,
                                       const eng::Vec3 *position);
    static eng::Handle<eng::Object> MakeEffect(eng::Handle<eng::Transform> parent,
                                               const std::string &effectName, bool character);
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
