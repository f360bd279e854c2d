#pragma once
/// How the host finds script files. LuaFileUtils reads from the script bundle
/// ("lua/lua.ab", assets named "UI$Panel_Login.bytes") or from search folders, and reads the
/// scripts' schema files from the bundle. LuaLoader applies the script-file suffix first;
/// LuaResLoader, for debug runs from folders, tries the package's built-in "Lua/" texts
/// before the folders. The loader constructed last is the current one.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/lua/lua_file_loader.h"

namespace eng {
class Bundle;
}

namespace LuaFramework {

class LuaFileUtils : public eng::LuaFileLoader {
public:
    /// The script bundle's key in zipMap.
    static constexpr std::string_view kBundleKey = "lua";

    LuaFileUtils();
    ~LuaFileUtils() override;

    /// The loader constructed last, or nullptr once it is gone.
    static LuaFileUtils *Instance();

    /// Read scripts from the script bundle (true) or from the search folders.
    bool beZip = false;
    std::map<std::string, std::shared_ptr<eng::Bundle>> zipMap;
    std::shared_ptr<eng::Bundle> zipFile;  ///< Cached by the first bundle read.

    /// Opens the script bundle from the resource layer's path for the name, at the common
    /// bundle offset, and keeps it under "lua". Only in bundle mode; a bundle that does not
    /// open is not kept.
    void AddBundle(const std::string &bundleName);
    /// A schema file of the scripts from the bundle ("PBLua/Login" is the asset
    /// "PBLua$Login.pb"), or nothing without a bundle or such an asset.
    std::optional<std::string> ReadZipPBFile(const std::string &fileName);
    /// The static form, on the current loader.
    static std::optional<std::string> ReadPBFile(const std::string &fileName);
    /// Whether the current loader reads from the script bundle.
    static bool ReadsFromBundle();
    /// A text of the package's built-in resources by path without extension
    /// ("Lua/PBLua/Login"), or nothing.
    static std::optional<std::string> LoadBuiltinText(const std::string &path);

    /// The bundle read with beZip set, else the folder read.
    std::optional<std::string> ReadFile(std::string_view name) override;
    std::string PlacesLooked(std::string_view name) const override;
    /// Bytecode only from the script bundle, whose digest the signed version list gave.
    bool VouchesForBytecode() const override { return beZip; }

    /// The bundle asset name of a script name ("a/b/c.lua" -> "a$b$c.bytes").
    static std::string BundleAssetName(std::string_view name);
    /// The bundle asset name of a schema file ("PBLua/Login" -> "PBLua$Login.pb").
    static std::string SchemaAssetName(std::string_view name);

    /// Every `from` in the text replaced by `to`.
    static std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
    static bool EndsWith(std::string_view text, std::string_view tail) {
        return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
    }

protected:
    std::optional<std::string> ReadFromBundle(std::string_view name);
    /// The script bundle, cached from zipMap on first use; null without one.
    const std::shared_ptr<eng::Bundle> &ScriptBundle();
};

class LuaLoader : public LuaFileUtils {
public:
    LuaLoader();
    /// Applies the script-file suffix, then reads as the base does.
    std::optional<std::string> ReadFile(std::string_view name) override;
    std::string PlacesLooked(std::string_view name) const override;
};

class LuaResLoader : public LuaFileUtils {
public:
    LuaResLoader();
    /// Applies the suffix, then the built-in text "Lua/" + name without ".lua", then the base.
    std::optional<std::string> ReadFile(std::string_view name) override;
    std::string PlacesLooked(std::string_view name) const override;
};

}  // namespace LuaFramework
