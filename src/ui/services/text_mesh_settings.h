#pragma once
/// The text-mesh renderer's stored assets: its settings (the default font, size and the
/// sprite sheet that inline sprite tags draw from) and font assets that name a font
/// family, whose fallback chain the UI services fill.

#include <memory>
#include <string>

#include "engine/assets/data_asset.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

/// Stored as {"type": "FontSettings", "defaultFont": path, "defaultSize": n}.
class TextMeshSettings : public eng::DataAsset {
public:
    std::string defaultFont;
    int defaultSize = 24;
    /// Where inline sprite tags find their sprites.
    std::shared_ptr<eng::SpriteAtlas> defaultSpriteAsset;

    /// The settings in use, in place of the built-in ones.
    static inline std::shared_ptr<TextMeshSettings> active;
    static void Register();
    void Read(const nlohmann::ordered_json &fields) override;
};

/// Stored as {"type": "FontAsset", "family": name, "size": n}: a font of the system's by
/// family name.
class TextMeshFont : public eng::DataAsset {
public:
    std::string family;
    int size = 32;
    std::shared_ptr<eng::FontAsset> fontAsset;

    static void Register();
    /// The font of the text-mesh font asset at a resource path; null when there is none.
    static std::shared_ptr<eng::FontAsset> Load(const std::string &path);
    void Read(const nlohmann::ordered_json &fields) override;
    /// The font file of a family the system provides, or "" when it has none.
    static std::string FamilyFile(const std::string &family);
};
