/*
 * Finds sprites by atlas and sprite name and puts them on UI graphics. The atlas name's ending
 * chooses between a packed atlas, instantiated from a template, and a sprite atlas asset read from
 * JSON; each kind has its own process-wide cache, filled on demand. The update methods go through
 * Localised, which tries the current language's variant on top of the plain name. The asset
 * loaders have to be registered before a load, so the loading paths call Register first.
 */
#include "ui/services/atlas_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/language/localization_util.h"
#include "core/log/log_util.h"
#include "core/settings/res_ext.h"
#include "engine/assets/asset_types.h"
#include "engine/content/template.h"
#include "engine/core/error.h"
#include "engine/io/folders.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "resources/loader/res_manager.h"
#include "resources/loader/template_asset.h"
#include "ui/ugui_root.h"

using BrenicLog::LogUtil;

namespace {

// Fetch the map through this function for each use: the revision check runs only here, so a
// reference kept across a package change would still show the old atlases.
std::map<std::string, std::shared_ptr<SpriteAtlasAsset>> &spriteAtlasDict() {
    static std::map<std::string, std::shared_ptr<SpriteAtlasAsset>> dict;
    // Atlases read from a package configured earlier do not answer for the one set now.
    static int revision = eng::Folders::revision();
    if (revision != eng::Folders::revision()) {
        revision = eng::Folders::revision();
        dict.clear();
    }
    return dict;
}
// These are handles to scene components, so an entry can go dead while its key stays. GetTPAtlas
// tests the handle and makes the atlas again.
std::map<std::string, eng::Handle<UGUIAtlas>> &tpAtlasDict() {
    static std::map<std::string, eng::Handle<UGUIAtlas>> dict;
    return dict;
}

// The tail is compared in upper case, so "Hero_tp" counts as packed as well as "Hero_TP". The
// length test keeps the subtraction from wrapping around on shorter names.
bool EndsWithTP(const std::string &name) {
    if (name.size() < AtlasManager::TPAtlasExt.size()) return false;
    std::string tail = name.substr(name.size() - AtlasManager::TPAtlasExt.size());
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return tail == AtlasManager::TPAtlasExt;
}

// CN and NONE use the plain sprite names; other languages look for a variant.
bool OtherLanguage() {
    auto type = LocalizationUtil::CurLocalizationType();
    return type != LocalizationType::CN && type != LocalizationType::NONE;
}

// "btn" becomes "btn_EN" when the language string is "EN", and "btn_" when there is none.
std::string Variant(const std::string &spriteName) {
    return spriteName + "_" + LocalizationUtil::CurLocalizationTypeString().value_or("");
}

}  // namespace

// ---- The sprite atlas asset ----

void SpriteAtlasAsset::Register() {
    // The static's initialiser runs the registration once, however many load paths call this.
    static const bool registered = [] {
        eng::AssetTypes::Register<SpriteAtlasAsset>(
            {std::string(ResExt::SPRITE_ATLAS)}, [](const eng::AssetSource &source) {
                // Exceptions are turned off here, so bad JSON comes back as a discarded value and
                // gets the same error as a missing "texture".
                auto json = nlohmann::json::parse(source.bytes.begin(), source.bytes.end(), nullptr, false);
                if (json.is_discarded() || !json.is_object() || !json.contains("texture"))
                    throw eng::Error(source.origin + ": a sprite atlas needs a \"texture\"");
                auto asset = std::make_shared<SpriteAtlasAsset>();
                asset->set_name(source.name);
                asset->atlas.name = source.name;
                // Loading an atlas loads its texture within the same call, and all its sprites
                // share that one texture.
                auto texture = ResManager::ResLoad<eng::Texture2D>(json["texture"].get<std::string>(),
                                                                   std::string(ResExt::TEXTURE_PNG));
                if (!texture) throw eng::Error(source.origin + ": its texture is missing");
                // An atlas without "sprites" is valid and simply empty.
                if (!json.contains("sprites")) return asset;
                const nlohmann::json &sprites = json["sprites"];
                for (auto &[name, r] : sprites.items()) {
                    // One malformed rectangle fails the whole atlas instead of leaving out a
                    // sprite.
                    if (!r.is_array() || r.size() != 4) throw eng::Error(source.origin + ": sprite " + name);
                    auto sprite = eng::Sprite::Create(texture, {r[0].get<float>(), r[1].get<float>(),
                                                                r[2].get<float>(), r[3].get<float>()});
                    sprite->set_name(name);
                    asset->atlas.sprites[name] = sprite;
                }
                return asset;
            });
        ResExt::AddType(typeid(SpriteAtlasAsset), ResExt::SPRITE_ATLAS);
        // A picture asked for as a sprite is one sprite over the whole picture.
        eng::AssetTypes::Register<eng::Sprite>(
            {std::string(ResExt::TEXTURE_PNG)}, [](const eng::AssetSource &source) {
                eng::Image image = eng::Image::Decode(source.bytes, source.origin);
                // An undecoded picture with no pixels gives no sprite instead of an error.
                if (image.empty()) return std::shared_ptr<eng::Sprite>();
                // The size is read before the image is moved into the texture.
                float w = float(image.width), h = float(image.height);
                auto sprite = eng::Sprite::Create(eng::Texture2D::FromImage(std::move(image), source.name),
                                                  {0, 0, w, h});
                sprite->set_name(source.name);
                return sprite;
            });
        ResExt::AddType(typeid(eng::Sprite), ResExt::TEXTURE_PNG);
        return true;
    }();
    (void)registered;
}

// ---- UGUIAtlas ----

std::shared_ptr<eng::Sprite> UGUIAtlas::GetSprite(const std::string &name) {
    // The dictionary is built at the first lookup and again whenever it is empty. AddSprite
    // touches only the list, so a sprite added after the build is found by name once
    // InitSpriteDict runs again.
    if (spriteDict.empty()) InitSpriteDict();
    auto it = spriteDict.find(name);
    return it == spriteDict.end() ? nullptr : it->second;
}

// Runs in two passes, because a variant may stand before its plain sprite in the list. The first
// enters each sprite under its own name and notes the variants; the second points the plain names
// at them. Of two sprites with the same name the first is kept.
void UGUIAtlas::InitSpriteDict() {
    // The loop below reads each sprite's name, so empty entries have to be gone by then.
    ClearNull();
    std::map<std::string, std::shared_ptr<eng::Sprite>> variants;
    int postfix = LocalizationUtil::GetCurPostfixLength();
    for (const auto &sprite : spriteList) {
        const std::string &name = sprite->name();
        // The length test keeps the count below from going negative. With a postfix length of 2,
        // "btn_EN" has 6 characters and keeps 6 - 2 - 1 = 3, giving "btn".
        if (LocalizationUtil::IsCurrentPostfix(name) && int(name.size()) > postfix) {
            // The base name drops the postfix and the "_" before it.
            std::string base = name.substr(0, name.size() - std::size_t(postfix) - 1);
            variants.emplace(base, sprite);
        }
        spriteDict.emplace(name, sprite);
    }
    // Only plain names that exist are redirected. A variant without a plain sprite is reached by
    // its full name alone.
    for (auto &[base, sprite] : variants)
        if (auto it = spriteDict.find(base); it != spriteDict.end()) it->second = sprite;
}

// Logs a miss for the SetSprite overloads, which then leave the graphic as it was.
std::shared_ptr<eng::Sprite> UGUIAtlas::Found(const std::string &spriteName) {
    auto sprite = GetSprite(spriteName);
    if (!sprite)
        LogUtil::Error("UGUIAtlas", "SetSprite",
                       "图集名：" + owner()->name + " 图片名" + spriteName + " not found");
    return sprite;
}

void UGUIAtlas::SetSprite(eng::Handle<eng::UIImage> image, const std::string &spriteName) {
    if (!image) return;
    if (auto sprite = Found(spriteName)) image->sprite(sprite);
}

void UGUIAtlas::SetSprite(eng::Handle<BaseImage> image, const std::string &spriteName) {
    if (!image) return;
    if (auto sprite = Found(spriteName)) image->sprite(sprite);
}

void UGUIAtlas::SetSprite(eng::Handle<eng::RawImage> image, const std::string &spriteName) {
    if (!image) return;
    // A raw image takes a texture, not a sprite, so it gets the sprite's texture together with the
    // size of its rectangle.
    if (auto sprite = Found(spriteName)) image->texture(sprite->texture(), sprite->rect().size());
}

void UGUIAtlas::AddSprite(std::shared_ptr<eng::Sprite> sprite) {
    // Duplicates are told by pointer, not by name: two different sprites with one name both stay
    // in the list.
    if (std::find(spriteList.begin(), spriteList.end(), sprite) == spriteList.end())
        spriteList.push_back(sprite);
}

void UGUIAtlas::ClearNull() { std::erase(spriteList, nullptr); }

// Removes the sprite that the name currently answers with. Where a language variant has taken over
// the plain name, it is the variant that leaves the list.
void UGUIAtlas::Clear(const std::string &name) {
    auto sprite = GetSprite(name);
    if (!sprite) return;
    spriteDict.erase(name);
    std::erase(spriteList, sprite);
}

// ---- AtlasManager ----

eng::Handle<UGUIAtlas> AtlasManager::GetTPAtlas(const std::string &atlasName) {
    auto &dict = tpAtlasDict();
    // A dead handle falls through to a new instantiation, which overwrites the entry below.
    if (auto it = dict.find(atlasName); it != dict.end() && it->second) return it->second;
    SpriteAtlasAsset::Register();
    TemplateAsset::Register();
    auto tmpl = ResManager::ResLoad<TemplateAsset>(TPAtlasPath + atlasName);
    // Failures are not remembered, so the next request tries the load again and logs again.
    if (!tmpl) {
        LogUtil::ErrorFormat("AtlasManager", "GetTPAtlas", "找不到图集：{0}", {atlasName});
        return {};
    }
    eng::Handle<eng::Object> parent;
    // Without a main root or its atlas node the parent stays none and the atlas is instantiated
    // without one.
    if (auto root = UGUIRoot::Inst(); root && root->AtlasPrefabNode) parent = root->AtlasPrefabNode->object();
    auto object = eng::Instantiate(*tmpl->tree, parent);
    eng::Handle<UGUIAtlas> atlas = object ? object->GetComponent<UGUIAtlas>() : eng::Handle<UGUIAtlas>();
    // Only an instance that carries the component is cached.
    if (atlas) dict[atlasName] = atlas;
    return atlas;
}

// Says nothing about a miss and does not cache it; GetSprite does the logging.
std::shared_ptr<SpriteAtlasAsset> AtlasManager::CachedSpriteAtlas(const std::string &atlasName) {
    auto &dict = spriteAtlasDict();
    if (auto it = dict.find(atlasName); it != dict.end()) return it->second;
    SpriteAtlasAsset::Register();
    auto asset = ResManager::ResLoad<SpriteAtlasAsset>(atlasPath + atlasName);
    if (asset) dict[atlasName] = asset;
    return asset;
}

std::shared_ptr<eng::Sprite> AtlasManager::GetSprite(const std::string &atlasName,
                                                     const std::string &spriteName) {
    if (EndsWithTP(atlasName)) {
        auto atlas = GetTPAtlas(atlasName);
        // GetTPAtlas has already logged a missing atlas, so this branch stays silent. A missing
        // sprite is not logged in either branch; that is left to the callers.
        return atlas ? atlas->GetSprite(spriteName) : nullptr;
    }
    auto asset = CachedSpriteAtlas(atlasName);
    if (!asset) {
        LogUtil::ErrorFormat("AtlasManager", "GetSprite", "找不到图集：{0}", {atlasName});
        return nullptr;
    }
    return asset->atlas.GetSprite(spriteName);
}

// The variant wins when it exists, even if the plain sprite does not; otherwise the plain result
// stands. With "EN" set, "btn" is looked up first and then "btn_EN".
std::shared_ptr<eng::Sprite> AtlasManager::Localised(const std::string &atlasName,
                                                     const std::string &spriteName) {
    auto sprite = GetSprite(atlasName, spriteName);
    if (OtherLanguage())
        if (auto variant = GetSprite(atlasName, Variant(spriteName))) sprite = variant;
    return sprite;
}

void AtlasManager::UpdateSpriteImage(eng::Handle<eng::UIImage> image, const std::string &atlasName,
                                     const std::string &spriteName) {
    if (!image) {
        LogUtil::ErrorFormat("AtlasManager", "UpdateSpriteImage", "Image为空 atlas:{0} sprite:{1}",
                             {atlasName, spriteName});
        return;
    }
    if (auto sprite = Localised(atlasName, spriteName)) {
        image->sprite(sprite);
        return;
    }
    LogUtil::ErrorFormat("AtlasManager", "UpdateSpriteImage", "找不到图集小图: 图集名：{0} 图片名：{1}   {2}",
                         {atlasName, spriteName, image->owner()->name});
}

void AtlasManager::UpdateSpriteImage(eng::Handle<eng::Button> button, const std::string &atlasName,
                                     const std::string &spriteName) {
    if (!button) {
        LogUtil::Error("AtlasManager", "UpdateSpriteImage", "Button为空");
        return;
    }
    auto sprite = Localised(atlasName, spriteName);
    // The whole state is copied, changed in one field and written back, so the button's other
    // state sprites survive. tempState is shared by all calls and has to be refilled from the
    // button each time.
    tempState = button->spriteState();
    // A miss clears the pressed sprite.
    tempState.pressedSprite = sprite;
    button->spriteState(tempState);
    if (!sprite)
        LogUtil::ErrorFormat("AtlasManager", "UpdateSpriteImage", "找不到图集小图: 图集名：{0} 图片名：{1}",
                             {atlasName, spriteName});
}

void AtlasManager::UpdateSpriteImage(eng::Handle<BaseImage> image, const std::string &atlasName,
                                     const std::string &spriteName) {
    if (!image) {
        LogUtil::Error("AtlasManager", "UpdateSpriteImage", "CircleImage为空");
        return;
    }
    if (auto sprite = Localised(atlasName, spriteName)) {
        image->sprite(sprite);
        return;
    }
    LogUtil::ErrorFormat("AtlasManager", "UpdateSpriteImage", "找不到图集小图: 图集名：{0} 图片名：{1}",
                         {atlasName, spriteName});
}

void AtlasManager::UpdateSpriteImage(eng::Handle<eng::RawImage> image, const std::string &atlasName,
                                     const std::string &spriteName) {
    if (!image) {
        LogUtil::Error("AtlasManager", "UpdateSpriteImage", "RawImage为空");
        return;
    }
    if (auto sprite = Localised(atlasName, spriteName)) {
        // A sprite without a texture passes a zero size. A 64 by 32 sprite cut from a 512 by 512
        // texture passes that texture with the size 64 by 32.
        image->texture(sprite->texture(), sprite->texture() ? sprite->rect().size() : eng::Vec2{});
        return;
    }
    LogUtil::ErrorFormat("AtlasManager", "UpdateSpriteImage", "找不到图集小图: 图集名：{0} 图片名：{1}",
                         {atlasName, spriteName});
}

// Warms the cache that CachedSpriteAtlas reads, so a later GetSprite need not load. An atlas
// already cached starts no request.
void AtlasManager::CheckSpriteAtlas(const std::string &atlasName) {
    if (spriteAtlasDict().contains(atlasName)) return;
    SpriteAtlasAsset::Register();
    std::string path = atlasPath + atlasName;
    ResManager::ResLoadAsync(path, typeid(SpriteAtlasAsset), &eng::IsAssetOf<SpriteAtlasAsset>,
                             [atlasName, path](std::shared_ptr<eng::Asset> loaded) {
                                 auto asset = std::dynamic_pointer_cast<SpriteAtlasAsset>(loaded);
                                 // A failed load leaves no entry, so a later call can ask again.
                                 if (!asset) {
                                     LogUtil::ErrorFormat("AtlasManager", "CheckSpriteAtlas",
                                                          "cannot find atlas Prefab '{0}' ", {path});
                                     return;
                                 }
                                 // The map is fetched anew, which applies the revision check at
                                 // arrival. emplace keeps an entry that a direct load put there in
                                 // the meantime, so callers go on sharing that atlas.
                                 spriteAtlasDict().emplace(atlasName, asset);
                             });
}
