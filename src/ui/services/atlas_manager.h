#pragma once
/// Sprites by atlas name and sprite name, put into images, a button's pressed state and
/// raw images, preferring the current language's variant of a sprite. Names ending in
/// "_TP" are packed atlases: a template under "UIShare/UIAtlas_TP/" whose root lists its
/// sprites, made once under the main root's atlas node; any other name is a sprite atlas
/// under "UIShare/UIAtlas/". Both caches live for the whole process.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "ui/services/base_image.h"

/// A sprite atlas: sprites cut from one texture, stored as ".spriteatlas" text:
/// {"texture": "<texture path>", "sprites": {"<name>": [x, y, width, height], ...}} with
/// the rectangles in pixels from the lower-left corner.
class SpriteAtlasAsset : public eng::Asset {
public:
    eng::SpriteAtlas atlas;
    static void Register();
};

/// The component at the root of a packed atlas's template.
class REFLECTED UGUIAtlas : public eng::Behaviour {
public:
    /// Filled on the template.
    std::vector<std::shared_ptr<eng::Sprite>> spriteList;

    /// The sprite of that name; the current language's variant under the plain name.
    std::shared_ptr<eng::Sprite> GetSprite(const std::string &name);
    void InitSpriteDict();
    void SetSprite(eng::Handle<eng::UIImage> image, const std::string &spriteName);
    void SetSprite(eng::Handle<BaseImage> image, const std::string &spriteName);
    void SetSprite(eng::Handle<eng::RawImage> image, const std::string &spriteName);
    void AddSprite(std::shared_ptr<eng::Sprite> sprite);
    void ClearNull();
    /// Empties the list, not the dictionary.
    void ClearAll() { spriteList.clear(); }
    int GetSpriteCount() const { return int(spriteList.size()); }
    void Clear(const std::string &name);

private:
    std::shared_ptr<eng::Sprite> Found(const std::string &spriteName);
    std::map<std::string, std::shared_ptr<eng::Sprite>> spriteDict;
};

class REFLECTED AtlasManager {
public:
    static inline const std::string atlasPath = "UIShare/UIAtlas/";
    static inline const std::string TPAtlasPath = "UIShare/UIAtlas_TP/";
    static inline const std::string TPAtlasExt = "_TP";

    static eng::Handle<UGUIAtlas> GetTPAtlas(const std::string &atlasName);
    static std::shared_ptr<eng::Sprite> GetSprite(const std::string &atlasName,
                                                  const std::string &spriteName);
    static void UpdateSpriteImage(eng::Handle<eng::UIImage> image, const std::string &atlasName,
                                  const std::string &spriteName);
    /// The button's pressed sprite; a miss clears it.
    static void UpdateSpriteImage(eng::Handle<eng::Button> button, const std::string &atlasName,
                                  const std::string &spriteName);
    static void UpdateSpriteImage(eng::Handle<BaseImage> image, const std::string &atlasName,
                                  const std::string &spriteName);
    /// The raw image shows the sprite's whole texture.
    static void UpdateSpriteImage(eng::Handle<eng::RawImage> image, const std::string &atlasName,
                                  const std::string &spriteName);
    /// Loads a sprite atlas in the background, once.
    static void CheckSpriteAtlas(const std::string &atlasName);
    /// Nothing: atlases outlive a language change.
    static void AtlasCleanup() {}

    /// The button's four state sprites, reused for each update.
    HIDDEN static inline eng::SpriteState tempState;
    HIDDEN static std::shared_ptr<SpriteAtlasAsset> CachedSpriteAtlas(const std::string &atlasName);

private:
    static std::shared_ptr<eng::Sprite> Localised(const std::string &atlasName,
                                                  const std::string &spriteName);
};
