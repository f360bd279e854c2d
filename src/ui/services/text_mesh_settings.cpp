/*
 * Reads text-mesh settings and font assets from JSON and turns a family name into a loaded font.
 * Register ties each class to its stored type name, Read fills an object from its fields, and
 * TextMeshFont::Load runs both for a resource path and hands out the finished font asset. Font
 * assets of one file share a single eng::Font.
 */
#include "ui/services/text_mesh_settings.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "core/settings/res_ext.h"
#include "engine/core/error.h"
#include "engine/text/font.h"
#include "resources/loader/res_manager.h"

namespace {

/// The families the client's font packages install.
constexpr const char *kFamilies[][2] = {
    {"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
};

}  // namespace

void TextMeshSettings::Register() {
    static const bool registered = [] {
        eng::RegisterDataAssetType<TextMeshSettings>("FontSettings");
        return true;
    }();
    (void)registered;
}

void TextMeshSettings::Read(const nlohmann::ordered_json &fields) {
    defaultFont = fields.value("defaultFont", std::string());
    defaultSize = fields.value("defaultSize", 24);
}

void TextMeshFont::Register() {
    static const bool registered = [] {
        eng::RegisterDataAssetType<TextMeshFont>("FontAsset");
        ResExt::AddType(typeid(TextMeshFont), ResExt::SERILIZER_OBJECT);
        return true;
    }();
    (void)registered;
}

std::string TextMeshFont::FamilyFile(const std::string &family) {
    // A family counts as found when its name matches exactly and its file exists; otherwise the
    // caller gets "".
    for (auto &[name, file] : kFamilies)
        if (family == name && std::filesystem::exists(file)) return file;
    return "";
}

void TextMeshFont::Read(const nlohmann::ordered_json &fields) {
    family = fields.value("family", std::string());
    size = fields.value("size", 32);
    std::string file = FamilyFile(family);
    if (file.empty()) throw eng::Error("no font of the family \"" + family + "\" on this system");
    // Many font assets name one family; its file is read once.
    static std::map<std::string, std::weak_ptr<eng::Font>> loaded;
    // The map holds weak pointers, so a font lives as long as some asset uses it and is read again
    // after that.
    auto font = loaded[file].lock();
    if (!font) {
        font = eng::Font::Load(file);
        loaded[file] = font;
    }
    fontAsset = std::make_shared<eng::FontAsset>();
    fontAsset->font = font;
    if (!fontAsset->font) throw eng::Error("the font file " + file + " cannot be read");
}

std::shared_ptr<eng::FontAsset> TextMeshFont::Load(const std::string &path) {
    // The type must be known before the resource is parsed.
    Register();
    auto asset = ResManager::ResLoad<TextMeshFont>(path, ".asset");
    return asset ? asset->fontAsset : nullptr;
}
