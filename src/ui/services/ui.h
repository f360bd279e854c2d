#pragma once
/// The UI toolbox that native code and the scripts share: the text-mesh defaults and the
/// font fallback chain of the current language, the main HUD moved out of sight and back,
/// lookups of named UI elements, the generic panel creator, text wrapping, sprites and
/// textures put into images, UI and character effects from the "UIEffect" table, the
/// shared wait panel and the version text.

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/tables/data_list.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "resources/loader/res_manager.h"

class BaseImage;

enum class REFLECTED WaitType { CommonWait = 1, OfflineWait = 2, ResourceLoad = 10 };

class REFLECTED UI {
public:
    /// A far-off place offered to the scripts; native code does not use it.
    static inline eng::Vec3 hidePosition{0, 10000, 0};
    /// The local scale given to UI effects.
    static inline eng::Vec3 uiEffDefaultScale{108, 108, 108};
    /// The main UI root ("UI Root").
    static inline eng::Handle<eng::Transform> mRoot;
    static inline std::string curVersion;
    /// A slot the scripts read and write.
    static inline eng::Handle<eng::Component> curDungeonResPanel;
    /// The tables "UIMapping" and "DontDestroyPanel".
    static inline std::shared_ptr<DataProperty::DataList> uiPrefabPath;
    static inline std::shared_ptr<DataProperty::DataList> dontDestroyPanelXml;
    /// The main font, whose fallback chain SetTMPFallbackFont fills.
    static inline std::shared_ptr<eng::FontAsset> originFont;
    /// The line break that WordWrap searches and writes.
    static inline std::string _newline = "\n";

    // ---- Text-mesh assets and fonts ----
    static void InitTMPDefaultAssets();
    static void SetTMPFallbackFont();
    static void ClearTMPFallbackFont();
    /// Each channel is taken modulo 256.
    static void ChangeTMPOutlineColor(eng::Handle<eng::TextMeshLabel> label, int r, int g, int b, int a);
    /// The fonts appended after the main font for a language type, by short name.
    HIDDEN static std::vector<std::string> FallbackOrder(int languageType);

    // ---- HUD ----
    static void ChangeMainUIPos(bool isShow, bool isBattle);

    // ---- Element lookups: keyed by the second "_" part of each object's name ----
    static std::map<std::string, eng::Handle<eng::UIImage>> GetImageElement(eng::Handle<eng::Transform> root);
    static std::map<std::string, eng::Handle<eng::Text>> GetTextElement(eng::Handle<eng::Transform> root);
    static std::map<std::string, eng::Handle<eng::TextMeshLabel>> GetTmpTextElement(
        eng::Handle<eng::Transform> root);
    static std::map<std::string, eng::Handle<eng::Button>> GetButtonElement(eng::Handle<eng::Transform> root);
    /// The input-only graphics, and the guide marks (each to its rectangle), by the class
    /// names they are registered under.
    static std::map<std::string, eng::Handle<eng::Component>> GetNoDrawElement(
        eng::Handle<eng::Transform> root);
    static std::map<std::string, eng::Handle<eng::Component>> GetGuideTargetElement(
        eng::Handle<eng::Transform> root);
    static std::map<std::string, eng::Handle<eng::RectTransform>> GetGuideRectTransform(
        eng::Handle<eng::Transform> root);
    /// The components of a registered class (or one derived from it) under the root.
    HIDDEN static std::map<std::string, eng::Handle<eng::Component>> GetElementsOfClass(
        eng::Handle<eng::Transform> root, const std::string &className);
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

    // ---- Panels, generic over the panel component ----
    template <class T>
    HIDDEN static eng::Handle<T> GetPanel(const std::string &name) {
        return Create<T>(name);
    }
    /// "UI/Panel/<name>", else the "UIMapping" folder of the name; none when neither makes
    /// one. A name with neither a template nor a row is an error.
    template <class T>
    HIDDEN static eng::Handle<T> Create(const std::string &name) {
        std::string panel = name.empty() ? std::string(TypeName(typeid(T))) : name;
        if (auto made = CreatePanel<T>("UI/Panel/" + panel)) return made;
        return CreatePanel<T>(MappedFolder(panel) + panel);
    }
    template <class T>
    HIDDEN static eng::Handle<T> CreatePanel(const std::string &path) {
        auto object = CreatePanelObject(path);
        return object ? object->GetComponent<T>() : eng::Handle<T>();
    }
    /// The template at the path under the main root, rotation cleared and scale 1.
    HIDDEN static eng::Handle<eng::Object> CreatePanelObject(const std::string &path);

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
    static void RefershLayout(eng::Handle<eng::RectTransform> rect);
    static void InitUIMapping();
    /// The first object the ray caster hits at the screen point, or none.
    static eng::Handle<eng::Object> GetClickFirstObj(eng::Handle<eng::GraphicRaycaster> raycaster,
                                                     eng::Vec2 position);
    static bool CheckIdleMode() { return false; }
    static void SetVersion(const std::string &resVersion, const std::string &pkgVersion);
    static const std::string &GetVersion() { return curVersion; }

private:
    static std::string MappedFolder(const std::string &name);
    static eng::Value MakeScriptObject(const std::string &path, eng::Handle<eng::Transform> group,
                                       const eng::Vec3 *position);
    static std::string_view TypeName(const std::type_info &type);
    static eng::Handle<eng::Object> MakeEffect(eng::Handle<eng::Transform> parent,
                                               const std::string &effectName, bool character);
};
