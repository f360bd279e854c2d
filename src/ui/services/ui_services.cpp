/*
 * Implements the UI toolbox as static functions over a little shared state. InitTMPDefaultAssets
 * and SetTMPFallbackFont prepare the text defaults, and InitUIMapping loads the table that GetPath
 * and the script object creators consult for a template's folder. Most of the other calls stand
 * alone: they look up elements by name, wrap text, fill images or start effects. The wait panel is
 * opened and closed through events rather than by direct calls.
 */
#include "resources/loader/res_manager.h"
#include "ui/ui.h"

#include <fmt/format.h>
#include <algorithm>
#include <cwctype>
#include <typeindex>

#include "core/events/event_manager.h"
#include "core/language/localization_util.h"
#include "core/log/log_util.h"
#include "core/ports.h"
#include "core/settings/cfg.h"
#include "core/settings/res_ext.h"
#include "core/tables/data_list_manager.h"
#include "core/text/utf16.h"
#include "engine/core/error.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/texture.h"
#include "engine/scene/layers.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "resources/bundles/bundles.h"
#include "ui/lua_behaviour.h"
#include "ui/services/atlas_manager.h"
#include "ui/services/text_mesh_settings.h"
#include "ui/ui_manager.h"

using BrenicLog::LogUtil;

namespace {

// The short names are the keys that FallbackOrder returns. A name listed there but absent here
// would put an empty entry into the chain, so change both together.
constexpr const char *kFontPaths[][2] = {
    {"CN", "UI/Font/SDFFont_CN/SourceHanSansCN-All-Medium SDF"},
    {"JP", "UI/Font/SDFFont_JP/LINESeedJP_A_TTF_Bd SDF"},
    {"KR", "UI/Font/SDFFont_KR/NanumBarunGothicBold SDF"},
    {"HC", "UI/Font/SDFFont_HC/SourceHanSansHC-Medium SDF"},
    {"EN", "UI/Font/SDFFont_EN/SourceHanSansEN-Medium SDF"},
    {"TH", "UI/Font/SDFFont_TH/CSChatThai SDF"},
    {"Sym", "UI/Font/SDFFont/DynamicFont/Symbola SDFAA"},
    {"dCN", "UI/Font/SDFFont/DynamicFont/SourceHanSansCN-Medium SDFAA"},
    {"dHC", "UI/Font/SDFFont/DynamicFont/SourceHanSansHC-Medium SDFAA"},
    {"dJP", "UI/Font/SDFFont/DynamicFont/LINESeedJP_A_TTF_Bd SDFAA"},
    {"dKR", "UI/Font/SDFFont/DynamicFont/NanumBarunGothicBold SDFAA"},
    {"dTH", "UI/Font/SDFFont/DynamicFont/CSChatThai SDFAA"},
};
constexpr const char *kMainFont = "UI/Font/SDFFont/SourceHanSansCN-Medium SDF";
constexpr const char *kTextMeshBundle = "ui/font/tmp_default_font.ab";

std::shared_ptr<eng::FontAsset> LoadFont(const std::string &path) { return TextMeshFont::Load(path); }

}  // namespace

// ---- Text-mesh assets and fonts ----

void UI::InitTMPDefaultAssets() {
    // Outside bundle mode nothing is loaded, and TextMeshSettings::active keeps whatever it held.
    if (!CFG::assetBundleMode) return;
    auto bundle = ResManager::LoadBundle(kTextMeshBundle);
    if (!bundle) return;
    // Set before the settings are looked up, so the bundle keeps this cache type even when the
    // lookup fails and the method returns.
    bundle->SetCacheType(BundleManager::CacheType::ALWAYS_CACHE);
    // The stored type name must be registered before the bundle is asked for an asset of that
    // type.
    TextMeshSettings::Register();
    auto settings = bundle->LoadAsset<TextMeshSettings>("TMP Settings");
    if (!settings) return;
    // Made active before the sprite sheet is built, so a missing "CurrencyAtlas" costs the inline
    // sprites but not the default font and size.
    TextMeshSettings::active = settings;
    SpriteAtlasAsset::Register();
    // Inline sprite tags in text-mesh labels draw from the currency sheet.
    if (auto currency = bundle->LoadAsset<eng::Sprite>("CurrencyAtlas")) {
        auto sheet = std::make_shared<eng::SpriteAtlas>();
        sheet->name = "CurrencyAtlas";
        // The sheet holds one sprite, filed under the sprite's own name and not under the sheet's.
        sheet->sprites[currency->name()] = currency;
        settings->defaultSpriteAsset = sheet;
    }
}

// Each chain starts with the font of the language itself, so characters that several fonts contain
// are drawn in the local style; "Sym" comes last as the final resort. For CN, HK, JP and KR the
// matching "d" font also leads the "d" group.
std::vector<std::string> UI::FallbackOrder(int languageType) {
    switch (LocalizationType(languageType)) {
        case LocalizationType::CN:
            return {"CN", "HC", "JP", "KR", "EN", "TH", "dCN", "dHC", "dJP", "dKR", "dTH", "Sym"};
        case LocalizationType::HK:
            return {"HC", "CN", "JP", "KR", "EN", "TH", "dHC", "dCN", "dJP", "dKR", "dTH", "Sym"};
        case LocalizationType::JP:
            return {"JP", "CN", "HC", "KR", "EN", "TH", "dJP", "dCN", "dHC", "dKR", "dTH", "Sym"};
        case LocalizationType::KR:
            return {"KR", "CN", "HC", "JP", "EN", "TH", "dKR", "dCN", "dHC", "dJP", "dTH", "Sym"};
        // Thai puts EN straight after its own font, and its "dTH" stays at the end of the "d"
        // group.
        case LocalizationType::TH:
            return {"TH", "EN", "CN", "HC", "JP", "KR", "dCN", "dHC", "dJP", "dKR", "dTH", "Sym"};
        // These languages share one chain, led by EN.
        case LocalizationType::EN:
        case LocalizationType::DE:
        case LocalizationType::RU:
        case LocalizationType::FR:
        case LocalizationType::PT:
        case LocalizationType::ES:
        case LocalizationType::IT:
        case LocalizationType::IND:
        case LocalizationType::VN:
            return {"EN", "CN", "HC", "JP", "KR", "TH", "dCN", "dHC", "dJP", "dKR", "dTH", "Sym"};
        // A language type without a case of its own gets the CN order without the EN font, eleven
        // entries instead of twelve.
        default:
            return {"CN", "HC", "JP", "KR", "TH", "dCN", "dHC", "dJP", "dKR", "dTH", "Sym"};
    }
}

void UI::SetTMPFallbackFont() {
    std::map<std::string, std::shared_ptr<eng::FontAsset>> fonts;
    // Every font of the table is loaded whatever the language is; the language decides just the
    // order below.
    for (auto &[key, path] : kFontPaths) fonts[key] = LoadFont(path);
    originFont = LoadFont(kMainFont);
    // Without the main font there is nothing to hang the chain on, and originFont stays null,
    // which turns ClearTMPFallbackFont into a no-op.
    if (!originFont) return;
    std::vector<std::shared_ptr<eng::FontAsset>> chain;
    // A font that failed to load keeps its place as none.
    for (const auto &key : FallbackOrder(int(LocalizationUtil::CurLocalizationType())))
        chain.push_back(fonts[key]);
    // Replaces the whole previous chain, so calling this again after a language change does not
    // pile up entries.
    originFont->SetFallbacks(std::move(chain));
}

void UI::ClearTMPFallbackFont() {
    // The main font itself stays in originFont, and a later SetTMPFallbackFont builds the chain
    // anew.
    if (originFont) originFont->SetFallbacks({});
}

void UI::ChangeTMPOutlineColor(eng::Handle<eng::TextMeshLabel> label, int r, int g, int b, int a) {
    if (!label) return;
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 255, then 1.0. A value of 256 wraps to 0, not to full strength.
    auto channel = [](int v) { return float(((v % 256) + 256) % 256) / 255.f; };
    label->outlineColor({channel(r), channel(g), channel(b), channel(a)});
}

// ---- Element lookups ----

std::optional<std::string> UI::ElementKey(const std::string &name) {
    // "Img_Icon_2" has its separators at 3 and 8, so four characters from index 4 give "Icon".
    // "Img_Icon" gives the same key, and "Img_" gives an empty key rather than none.
    auto first = name.find('_');
    if (first == std::string::npos) return std::nullopt;
    auto second = name.find('_', first + 1);
    return name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// As in the other lookups built on GetUIElement, a null root gives an empty map, and of two
// objects with the same key the one visited later stays.
std::map<std::string, eng::Handle<eng::UIImage>> UI::GetImageElement(eng::Handle<eng::Transform> root) {
    return GetUIElement<eng::UIImage>(root);
}

std::map<std::string, eng::Handle<eng::Text>> UI::GetTextElement(eng::Handle<eng::Transform> root) {
    // A lookup by the eng::Text type can return text-mesh labels as well, so they are filtered out
    // by their dynamic type.
    auto all = GetUIElement<eng::Text>(root);
    // Text-mesh labels have their own lookup.
    std::erase_if(all,
                  [](const auto &entry) { return dynamic_cast<eng::TextMeshLabel *>(entry.second.Get()); });
    return all;
}

std::map<std::string, eng::Handle<eng::TextMeshLabel>> UI::GetTmpTextElement(
    eng::Handle<eng::Transform> root) {
    return GetUIElement<eng::TextMeshLabel>(root);
}

std::map<std::string, eng::Handle<eng::Button>> UI::GetButtonElement(eng::Handle<eng::Transform> root) {
    return GetUIElement<eng::Button>(root);
}

std::map<std::string, eng::Handle<NoDrawingRayCast>> UI::GetNoDrawElement(eng::Handle<eng::Transform> root) {
    return GetUIElement<NoDrawingRayCast>(root);
}

std::map<std::string, eng::Handle<GuideTargetObj>> UI::GetGuideTargetElement(
    eng::Handle<eng::Transform> root) {
    return GetUIElement<GuideTargetObj>(root);
}

std::map<std::string, eng::Handle<eng::RectTransform>> UI::GetGuideRectTransform(
    eng::Handle<eng::Transform> root) {
    std::map<std::string, eng::Handle<eng::RectTransform>> out;
    // Keeps the key of each guide mark and swaps the mark for the rectangle on the same object.
    for (auto &[key, mark] : GetGuideTargetElement(root)) out[key] = mark->GetComponent<eng::RectTransform>();
    return out;
}

// ---- Script objects ----

eng::Value UI::MakeScriptObject(const std::string &path, eng::Handle<eng::Transform> group,
                                const eng::Vec3 *position) {
    auto object = OBJ::CreateUIObject(path, group, false);
    // Raised before anything touches the object, so callers need no null check on the template.
    if (!object) throw eng::Error("UI.CreateLuaBehaviourObj: cannot make " + path);
    auto transform = object->transform();
    // A null pointer means that no position was given, which leaves the template's own in place;
    // rotation and scale are reset in both cases.
    if (position) transform->localPosition(*position);
    transform->localRotation({});
    transform->localScale({1, 1, 1});
    // An object without a script component is still created and stays under the group; the caller
    // then gets an empty value.
    auto script = object->GetComponent<LuaBehaviour>();
    // The component loads its module on first use.
    return script ? script->GetLuaModule() : eng::Value();
}

eng::Value UI::CreateLuaBehaviourObj(const std::string &path, eng::Handle<eng::Transform> group) {
    return MakeScriptObject(path, group, nullptr);
}
eng::Value UI::CreateLuaBehaviourObj(const std::string &path, eng::Handle<eng::Transform> group,
                                     eng::Vec3 position) {
    // The address of the by-value parameter is good for the length of this call, which is all
    // MakeScriptObject needs.
    return MakeScriptObject(path, group, &position);
}
eng::Value UI::CreateLuaListItem(const std::string &name, eng::Handle<eng::Transform> group) {
    // List items and widgets go through GetPath, so a "UIMapping" row can move one to another
    // folder; CreateLuaBehaviourObj takes its path as given.
    return MakeScriptObject(GetPath("UI/ListItem/", name), group, nullptr);
}
eng::Value UI::CreateLuaListItem(const std::string &name, eng::Handle<eng::Transform> group,
                                 eng::Vec3 position) {
    return MakeScriptObject(GetPath("UI/ListItem/", name), group, &position);
}
eng::Value UI::CreateLuaWidget(const std::string &name, eng::Handle<eng::Transform> group) {
    return MakeScriptObject(GetPath("UI/Widget/", name), group, nullptr);
}
eng::Value UI::CreateLuaWidget(const std::string &name, eng::Handle<eng::Transform> group,
                               eng::Vec3 position) {
    return MakeScriptObject(GetPath("UI/Widget/", name), group, &position);
}

// ---- Paths and panels ----

std::string UI::MappedFolder(const std::string &name) {
    // Before InitUIMapping has filled the table each name counts as unmapped, and GetPath falls
    // back to the root path without an error.
    if (!uiPrefabPath) return "";
    auto row = uiPrefabPath->Get(name);
    return row ? row->GetString("path") : "";
}

std::string UI::GetPath(const std::string &rootPath, const std::string &name) {
    std::string folder = MappedFolder(name);
    // No separator is added, so both the root path and the table's folder must end in "/":
    // "UI/Widget/" and "Foo" give "UI/Widget/Foo".
    return (folder.empty() ? rootPath : folder) + name;
}

// ---- Text ----

int UI::BreakLine16(const std::u16string &text, int pos, int max) {
    // Searches backwards from the last unit that fits, so pos + max must not exceed the text's
    // length. For "hello world" with pos 0 and max 8 the search starts at index 7, finds the space
    // at 5, steps back to 4 and returns 5, the length of "hello".
    int last = pos + max - 1;
    int i = last;
    while (i >= pos && !std::iswspace(text[std::size_t(i)])) --i;
    // No white space in the window: the word is cut at the full width.
    if (i < pos) return max;
    // Step back over the run of white space.
    while (i >= pos && std::iswspace(text[std::size_t(i)])) --i;
    // Nothing but white space lies before the break point, so there is no text to keep; WordWrap16
    // must handle this 0 or it would not advance.
    if (i < pos) return 0;
    return i - pos + 1;
}

// Handles the text one input line at a time and cuts each into pieces of at most width units. With
// width 8, "one two three" first yields "one two"; the space after it is skipped, a line break is
// written, and "three" fits as the rest.
std::u16string UI::WordWrap16(const std::u16string &text, int width) {
    if (width < 1) return text;
    const std::u16string newline = CommonUtility::ToUtf16(_newline);
    std::u16string out;
    int length = int(text.size()), pos = 0;
    while (pos < length) {
        auto found = text.find(newline, std::size_t(pos));
        // The current line ends at eol, and next is where the following one starts. Without a
        // further break both are the text's length, which ends the outer loop.
        int eol = found == std::u16string::npos ? length : int(found);
        int next = found == std::u16string::npos ? length : eol + int(newline.size());
        if (eol > pos) {
            while (pos < eol) {
                int len = eol - pos;
                bool broken = len > width;
                if (broken) {
                    // Here more than width units remain before eol, so the window BreakLine16
                    // reads stays inside the text.
                    len = BreakLine16(text, pos, width);
                    // A line that starts with white space longer than the width breaks
                    // nowhere; take the whole width rather than loop.
                    if (len == 0) len = width;
                }
                out.append(text, std::size_t(pos), std::size_t(len));
                pos += len;
                while (pos < eol && std::iswspace(text[std::size_t(pos)])) ++pos;
                // A broken piece followed only by white space ends the line, whose own
                // break (if any) follows: no blank line, and none added at the end.
                if (broken && pos < eol) out += newline;
            }
            // The input's own line break stays: dropping it would run a line that fits
            // into the next one and merge two paragraphs.
            if (found != std::u16string::npos) out += newline;
        } else {
            // A line break right at pos is an empty line and is kept: "a", two breaks and "b" come
            // out unchanged.
            out += newline;
        }
        pos = next;
    }
    return out;
}

std::string UI::WordWrap(const std::string &text, int width) {
    // A width below 1 means no wrapping, and the text skips the conversion to UTF-16 and back.
    if (width < 1) return text;
    return CommonUtility::FromUtf16(WordWrap16(CommonUtility::ToUtf16(text), width));
}

int UI::BreakLine(const std::string &text, int pos, int max) {
    auto units = CommonUtility::ToUtf16(text);
    // A window outside the text gets the same answer as one without white space, since BreakLine16
    // indexes without checks. A window that ends exactly at the text's end is still searched.
    if (pos < 0 || max < 1 || pos + max > int(units.size())) return max;
    return BreakLine16(units, pos, max);
}

// ---- Images ----

void UI::UpdateSpriteImage(eng::Handle<eng::UIImage> image, const std::string &atlasName,
                           const std::string &spriteName) {
    AtlasManager::UpdateSpriteImage(image, atlasName, spriteName);
}

void UI::UpdateSpriteImage(eng::Handle<BaseImage> image, const std::string &atlasName,
                           const std::string &spriteName) {
    AtlasManager::UpdateSpriteImage(image, atlasName, spriteName);
}

void UI::UpdateSpriteStatePressed(eng::Handle<eng::Button> button, const std::string &atlasName,
                                  const std::string &spriteName) {
    AtlasManager::UpdateSpriteImage(button, atlasName, spriteName);
}

void UI::UpdateRawImageImage(eng::Handle<eng::RawImage> image, const std::string &atlasName,
                             const std::string &spriteName) {
    AtlasManager::UpdateSpriteImage(image, atlasName, spriteName);
}

void UI::UpdateRawImageImage(eng::Handle<eng::RawImage> image, const std::string &imagePath) {
    // The localized path is the one loaded and also the one logged, so the message shows what was
    // really looked for.
    std::string path = LocalizationUtil::GetUITextureLocalization(imagePath);
    auto texture = ResManager::ResLoad<eng::Texture2D>(path, std::string(ResExt::TEXTURE_PNG));
    // A null image and a missing texture end in the same log message; for a null image the object
    // name in it is empty.
    if (texture && image) {
        image->texture(texture, {float(texture->width()), float(texture->height())});
        return;
    }
    LogUtil::ErrorFormat("UI", "UpdateRawImageImage", "cannot find texture '{0}' gameObject:{1}",
                         {path, image ? image->owner()->name : std::string()});
}

void UI::UpdateRawImageTextureAsync(eng::Handle<eng::RawImage> image, const std::string &imagePath) {
    // Checked up front so that no load is started for an image that is not there.
    if (!image) {
        LogUtil::Error("UI", "UpdateRawImageTextureAsync", "RawImage is null");
        return;
    }
    std::string path = LocalizationUtil::GetUITextureLocalization(imagePath);
    ResManager::ResLoadAsync(
        path, std::string(ResExt::TEXTURE_PNG), typeid(eng::Texture2D), &eng::IsAssetOf<eng::Texture2D>,
        [image, path](std::shared_ptr<eng::Asset> loaded) {
            // The cast gives null for a failed load as well as for an asset of another type, so
            // both reach the error below. The image is tested again because it may have gone while
            // the load was running.
            auto texture = std::dynamic_pointer_cast<eng::Texture2D>(loaded);
            if (texture && image) {
                image->texture(texture, {float(texture->width()), float(texture->height())});
                return;
            }
            LogUtil::ErrorFormat("UI", "UpdateRawImageTextureAsync",
                                 " cannot find texture '{0}' gameObject:{1}",
                                 {path, image ? image->owner()->name : std::string()});
        });
}

// ---- Effects ----

eng::Handle<eng::Object> UI::MakeEffect(eng::Handle<eng::Transform> parent, const std::string &effectName,
                                        bool character) {
    // Used in the log messages alone, to name the public method that was called.
    const char *method = character ? "AddCharacterEffect" : "AddEffect";
    auto row = DataProperty::DataListManager::Inst().GetData("UIEffect", effectName);
    if (!row) {
        LogUtil::ErrorFormat("UI", method, "ui effectName [{0}] not find. ", {effectName});
        return {};
    }
    // The table row supplies the path, and the localization step may swap it for the current
    // language's variant.
    std::string path = LocalizationUtil::GetUIEffectLocalization(row->GetString("Path"));
    auto effect = OBJ::CreateObject(path, parent, true);
    if (!effect) {
        LogUtil::Error("UI", method, "Add UI effect is null. " + path);
        return {};
    }
    auto transform = effect->transform();
    // Character effects start at scale 1 in the parent's origin. UI effects get the shared default
    // scale and keep the template's position, which some AddEffect overloads then set.
    if (character) {
        transform->localScale({1, 1, 1});
        transform->localPosition({});
    } else {
        transform->localScale(uiEffDefaultScale);
    }
    int layer = eng::Layers::NameToLayer(character ? "CharacterEffect" : "UI");
    // A negative index means the layer name is unknown, and the effect keeps its layers. When the
    // root is already on the right layer its children are not visited.
    if (layer >= 0 && effect->layer() != layer) {
        // Walks the whole subtree with an explicit stack, since setting the layer on one object is
        // not relied on to reach its children.
        std::vector<eng::Object *> stack{effect.Get()};
        while (!stack.empty()) {
            eng::Object *o = stack.back();
            stack.pop_back();
            o->layer(layer);
            for (eng::Object *child : o->children()) stack.push_back(child);
        }
    }
    float life = row->GetFloat("Life");
    // The removal is scheduled here, so the returned handle should be checked before use once the
    // life has passed. A life of 0 or less schedules nothing, and removing the effect is then up
    // to its owner.
    if (life > 0) eng::Object::Destroy(effect, life);
    return effect;
}

eng::Handle<eng::Object> UI::AddEffect(eng::Handle<eng::Transform> parent, const std::string &effectName) {
    return MakeEffect(parent, effectName, false);
}

eng::Handle<eng::Object> UI::AddEffect(eng::Handle<eng::Transform> parent, const std::string &effectName,
                                       eng::Vec3 position) {
    auto effect = AddEffect(parent, effectName);
    // Applied after creation, over the position the template brought along.
    if (effect) effect->transform()->localPosition(position);
    return effect;
}

eng::Handle<eng::Object> UI::AddEffect(eng::Handle<eng::Transform> parent, const std::string &effectName,
                                       bool isOpen) {
    auto effect = AddEffect(parent, effectName);
    if (!effect) return {};
    effect->transform()->localPosition({});
    // A closed effect is created all the same and then switched off; its life, if the row has one,
    // was already scheduled in MakeEffect.
    effect->SetActive(isOpen);
    return effect;
}

eng::Handle<eng::Object> UI::AddEffectUnscaleTime(eng::Handle<eng::Transform> parent,
                                                  const std::string &effectName) {
    // Without an installed pool service the effect is still returned, but it follows the game's
    // normal time.
    auto effect = AddEffect(parent, effectName);
    // The effect keeps playing while the game's time is slowed or stopped.
    if (auto &pools = CorePorts::Installed().pools; effect && pools) pools->SetUnscaleTime(effect, true);
    return effect;
}

eng::Handle<eng::Object> UI::AddCharacterEffect(eng::Handle<eng::Transform> parent,
                                                const std::string &effectName) {
    return MakeEffect(parent, effectName, true);
}

// ---- Wait panel and the rest ----

std::string UI::WaitParam(WaitType type, float seconds) {
    // The shortest text that reads back as the same number, as the runtime writes it.
    return std::to_string(int(type)) + "|" + fmt::format("{}", seconds);
}

void UI::Wait(WaitType type, float seconds) {
    CustomEventSystem::EventManager::Dispatch(
        "OPEN_UI", eng::Value::Box(UIParams("Panel_Wait", eng::Value(WaitParam(type, seconds)))));
}

bool UI::IsShowPanel(const std::string &name) { return UIManager::Inst().IsShowPanel(name); }

// The name must match the one Wait sends; the kind of wait plays no part in closing.
void UI::CloseWait() { CustomEventSystem::EventManager::Dispatch("CLOSE_UI", eng::Value("Panel_Wait")); }

void UI::RefershLayout(eng::Handle<eng::RectTransform> rect) {
    if (rect) eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

// Call this before creating panels or script objects by name, since MappedFolder reads the table
// it stores.
void UI::InitUIMapping() { uiPrefabPath = DataProperty::DataListManager::Inst().GetDataList("UIMapping"); }

eng::Handle<eng::Object> UI::GetClickFirstObj(eng::Handle<eng::GraphicRaycaster> raycaster,
                                              eng::Vec2 position) {
    if (!raycaster) return {};
    std::vector<eng::RaycastResult> results;
    raycaster->Raycast(position, results);
    // The answer is the first entry in the order the ray caster filled the list; no sorting is
    // done here.
    return results.empty() ? eng::Handle<eng::Object>() : results.front().gameObject;
}

void UI::SetVersion(const std::string &resVersion, const std::string &pkgVersion) {
    // With version "1.2", resources "34" and package "5" this gives "Ver:1.2 Res:34 Pkg:5"; until
    // the first call GetVersion answers an empty text.
    curVersion = "Ver:" + CFG::version + " Res:" + resVersion + " Pkg:" + pkgVersion;
}
