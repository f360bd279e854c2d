/*
 * Finds resources by path, trying a memory cache, then the asset bundles when bundle mode is on,
 * then the application package, and caches what it finds unless it is a text. InitResData starts
 * the configuration: it loads the mapping from table names to files, and CustomParseConfig then
 * turns a table name into a parsed table. In bundle mode the resource and bundle path tables have
 * to be parsed before any load by resource path. Other methods unload resources, tell whether a
 * bundle is still awaited during play, and build scene objects from templates. Screens, sound and
 * language are reached through ResourcePorts, whose members may be absent.
 */
#include "resources/loader/res_manager.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "core/language/localization_util.h"
#include "core/log/log_util.h"
#include "core/settings/res_ext.h"
#include "core/tables/data_list_manager.h"
#include "engine/assets/asset_request.h"
#include "engine/assets/bundle.h"
#include "engine/assets/resources.h"
#include "engine/content/template.h"
#include "engine/core/error.h"
#include "engine/io/folders.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/object.h"
#include "platform/sdk/sdk_util.h"
#include "resources/bundles/asset_bundle_manager.h"
#include "resources/loader/template_asset.h"
#include "resources/paths/assets_util.h"
#include "resources/ports.h"
#include "resources/update/res_service_custom_handler.h"
#include "resources/update/res_service_in_game_handler.h"
#include "resources/update/res_xml_parser_util.h"

namespace {

using BrenicLog::LogUtil;
using BundleManager::AssetBundleManager;
using BundleManager::Bundles;
using BundleManager::CacheType;
using DataProperty::DataListManager;
using ResService::AssetsUtil;
using ResService::ResXmlParserUtil;

constexpr const char *kClass = "ResManager";
constexpr int kEffectPool = 2;

bool IsText(const std::type_info &type) { return type == typeid(eng::TextAsset); }

/// A resource inside the application package. A text with an extension is read from the
/// file of exactly that extension.
std::shared_ptr<eng::Asset> LoadPackage(const std::string &path, const std::string &ext,
                                        const std::type_info &type, eng::AssetFilter filter) {
    if (IsText(type) && !ext.empty()) {
        auto file = eng::Resources::FindFile(path, ext);
        if (!file) return nullptr;
        auto bytes = eng::Resources::ReadBytes(*file);
        if (!bytes) return nullptr;
        return std::make_shared<eng::TextAsset>(AssetBundleManager::GetResLastPath(path), std::move(*bytes));
    }
    // Other types are found by path and type alone; the extension plays no part here.
    return eng::Resources::Load(path, type, filter);
}

/// Assets cached from a package configured earlier do not answer for the one set now.
void ForgetAnEarlierPackage() {
    // Takes its first value on the first call, so that call clears nothing; later calls clear the
    // cache once for each change of revision. ResLoad, ResLoadAsync and CheckExist call this
    // before they look into the cache.
    static int revision = eng::Folders::revision();
    if (revision == eng::Folders::revision()) return;
    revision = eng::Folders::revision();
    ResManager::loadedObjectCache.clear();
}

void StoreInCache(const std::string &path, const std::shared_ptr<eng::Asset> &asset,
                  const std::type_info &type) {
    // The cache key is the path without its extension, so an .xml and a .csv text of the same path
    // would answer for each other; texts stay out. A failed load is not stored either, and the
    // next request tries again.
    if (!asset || IsText(type)) return;
    // Keeps the first entry: when two asynchronous loads of one path both finish, the later one
    // leaves the cache as it is.
    ResManager::loadedObjectCache.try_emplace(path, asset);
}

// A missing bundle and a missing entry both give nothing, which LoadConfigStringFromAB and
// ParseXmlText pass along quietly, so the callers need no checks between the steps.
std::optional<std::vector<std::uint8_t>> TextBytes(const std::shared_ptr<Bundles> &bundle,
                                                   const std::string &name) {
    if (!bundle) return std::nullopt;
    auto asset = bundle->LoadAsset<eng::TextAsset>(name);
    if (!asset) return std::nullopt;
    return asset->bytes();
}

std::shared_ptr<Bundles> OpenAlwaysCached(const std::string &bundlePath) {
    // Null outside bundle mode, and the callers below take that as an empty source.
    auto bundle = ResManager::LoadBundle(bundlePath);
    if (bundle) bundle->SetCacheType(CacheType::ALWAYS_CACHE);
    return bundle;
}

void ParseXmlText(const std::optional<std::string> &text) {
    if (text) DataListManager::Inst().Parse("", *text);
}

std::string CurrentLanguage() {
    auto &port = ResourcePorts::Installed().localization;
    return port ? port->CurLocalizationTypeString() : "";
}

// Without a localization port the game counts as running in its default language, so
// CustomParseConfig uses the base files.
bool IsDefaultLanguage() {
    auto &port = ResourcePorts::Installed().localization;
    return !port || port->IsDefault();
}

}  // namespace

namespace {

// The package's map from each bundle entry to the content file it was packed from, which
// error texts name; a package without one (or with a damaged one) keeps the entry names.
constexpr std::string_view kSourceNamesFile = "sources.json";

void LoadSourceNames() {
    auto text = eng::Resources::ReadText(kSourceNamesFile);
    if (!text) return;
    // Parsing with exceptions turned off gives a discarded value for damaged text; that is no
    // object, so it ends in the warning below and start-up goes on.
    const nlohmann::json map = nlohmann::json::parse(*text, nullptr, false);
    if (!map.is_object() || !map.contains("entries") || !map["entries"].is_object()) {
        LogUtil::Warning(kClass, "InitAwake", std::string(kSourceNamesFile) + " is not a map of entries");
        return;
    }
    std::unordered_map<std::string, std::string> names;
    // Entries whose source is not a string are skipped one by one; the rest of the map still
    // counts.
    for (const auto &[entry, source] : map["entries"].items())
        if (source.is_string()) names.emplace(entry, source.get<std::string>());
    eng::Bundle::SetSourceNames(std::move(names));
}

// The name a table's messages go by: its content file when the package's map knows it.
std::string TableSource(const std::string &path, const char *extension) {
    return eng::Bundle::SourceName(path + extension).value_or(path + extension);
}

}  // namespace

void ResManager::InitAwake() {
    TemplateAsset::Register();
    LoadSourceNames();
    if (auto object = this->object(); object && !object->parent()) eng::Object::KeepAcrossLoads(object);
}

void ResManager::OnApplicationQuit() { CFG::IsApplicationQuit = true; }

namespace {

const eng::reflect::TypeRef *AssetClassNamed(const std::string &type, const std::string &path) {
    const eng::reflect::TypeRef *asset = eng::reflect::TypeRegistry::Get().FindAssetClass(type);
    if (!asset) LogUtil::Error(kClass, "ResLoad", type + " is no asset class, path:" + path);
    return asset;
}

}  // namespace

std::shared_ptr<eng::Asset> ResManager::ResLoad(const std::string &path, const std::string &type) {
    const eng::reflect::TypeRef *asset = AssetClassNamed(type, path);
    // The reflected class supplies both the runtime type and the filter that the typed overload
    // needs.
    return asset ? ResLoad(path, *asset->asset_type, asset->asset_filter) : nullptr;
}

std::shared_ptr<eng::Asset> ResManager::ResLoad(const std::string &path, const std::string &ext,
                                                const std::string &type) {
    const eng::reflect::TypeRef *asset = AssetClassNamed(type, path);
    return asset ? ResLoad(path, ext, *asset->asset_type, asset->asset_filter) : nullptr;
}

std::shared_ptr<eng::Asset> ResManager::ResLoad(const std::string &path, const std::type_info &type,
                                                eng::AssetFilter filter) {
    // The type alone picks the extension here; a type without one ends the load with null.
    auto ext = ResExt::GetExtByType(type);
    if (!ext) {
        LogUtil::Error(kClass, "ResLoad", "无法获取资源文件扩展名 path:" + path);
        return nullptr;
    }
    return ResLoad(path, *ext, type, filter);
}

std::shared_ptr<eng::Asset> ResManager::ResLoad(const std::string &path, const std::string &ext,
                                                const std::type_info &type, eng::AssetFilter filter) {
    ForgetAnEarlierPackage();
    // Texts skip this lookup since they are not stored. For the rest the path alone is the key;
    // type and extension are not compared.
    if (!IsText(type))
        if (auto it = loadedObjectCache.find(path); it != loadedObjectCache.end()) return it->second;
    std::shared_ptr<eng::Asset> asset;
    if (CFG::assetBundleMode) asset = AssetBundleManager::ResLoad(path, ext, type, filter);
    // The package also answers in bundle mode, for what the bundles do not have.
    if (!asset) asset = LoadPackage(path, ext, type, filter);
    StoreInCache(path, asset, type);
    return asset;
}

void ResManager::ResLoadAsync(const std::string &path, const std::type_info &type, eng::AssetFilter filter,
                              ObjectCallback onLoadFinish) {
    auto ext = ResExt::GetExtByType(type);
    if (!ext) LogUtil::Error(kClass, "ResLoadAsync", " 无法获取资源文件扩展名 path:" + path);
    // Unlike in ResLoad, a type without an extension does not end the load: it goes on with an
    // empty one, so the callback still hears the outcome.
    ResLoadAsync(path, ext.value_or(""), type, filter, std::move(onLoadFinish));
}

void ResManager::ResLoadAsync(const std::string &path, const std::string &ext, const std::type_info &type,
                              eng::AssetFilter filter, ObjectCallback onLoadFinish) {
    ForgetAnEarlierPackage();
    if (!IsText(type))
        if (auto it = loadedObjectCache.find(path); it != loadedObjectCache.end()) {
            // A cached asset is delivered before this call returns, so a caller must be ready for
            // its callback to run at once.
            if (onLoadFinish) onLoadFinish(it->second);
            return;
        }
    // The callbacks run after this call has ended. A pointer is enough, because type_info objects
    // live until the program ends.
    const std::type_info *wanted = &type;
    // Both routes end here, so storing in the cache and telling the caller happen in the same
    // order whichever source answered. The callback gets null when nothing was found.
    auto finish = [path, wanted, onLoadFinish](std::shared_ptr<eng::Asset> asset) {
        StoreInCache(path, asset, *wanted);
        if (onLoadFinish) onLoadFinish(asset);
    };
    if (CFG::assetBundleMode) {
        AssetBundleManager::ResLoadAsync(
            path, ext, type, filter, [path, ext, wanted, filter, finish](std::shared_ptr<eng::Asset> asset) {
                // The package is read on the spot inside the callback, not as a second
                // asynchronous load.
                if (!asset) asset = LoadPackage(path, ext, *wanted, filter);
                finish(asset);
            });
        return;
    }
    auto request = eng::Resources::LoadAsync(path, type, filter);
    request->OnCompleted([finish](eng::AsyncOperation &operation) {
        // The cast holds because the operation comes from LoadAsync, whose requests are
        // AssetRequests.
        finish(static_cast<eng::AssetRequest &>(operation).asset());
    });
}

// Loads nothing itself: it makes sure that the bundle behind the path has been asked for and then
// calls loadFinish, after which the caller can load. A path without a bundle, or one whose bundle
// is local or streaming, gets its callback before this returns.
void ResManager::ResLazyLoad(const std::string &path, eng::Callback<void()> loadFinish) {
    const std::string bundlePath = AssetBundleManager::GetBundlePathByResPath(path);
    if (!bundlePath.empty()) {
        const std::string name = AssetsUtil::GetBundleFileName(bundlePath);
        if (!ResXmlParserUtil::IsLocalBundle(name) && !ResXmlParserUtil::IsStreamingBundle(name)) {
            if (auto &ui = ResourcePorts::Installed().ui) ui->Wait(kWaitResourceLoad, kWaitSeconds);
            auto handler = ResService::ResServiceCustomHandler::Inst();
            // Closes the wait screen before the caller goes on, so a screen opened by loadFinish
            // is not closed by mistake.
            auto done = [loadFinish] {
                if (auto &ui = ResourcePorts::Installed().ui) ui->CloseWait();
                if (loadFinish) loadFinish();
            };
            if (handler) {
                handler->AddTask(bundlePath, done);
            } else {
                // With no handler to take the task, finishing at once keeps the wait screen from
                // staying up and the caller from waiting for nothing.
                done();
            }
            return;
        }
    }
    if (loadFinish) loadFinish();
}

// In bundle mode the path is first taken as a bundle's path; if no bundle opens or it cannot list
// its assets, the same path is read from the package. The results do not enter the cache.
std::vector<std::shared_ptr<eng::Asset>> ResManager::ResLoadAll(const std::string &path) {
    if (CFG::assetBundleMode)
        if (auto bundle = LoadBundle(path))
            if (auto all = bundle->LoadAllAssets()) return *all;
    return eng::Resources::LoadAll(path, typeid(eng::Asset), &eng::IsAssetOf<eng::Asset>);
}

std::optional<std::string> ResManager::ResLoadScene(const std::string &path) {
    if (!CFG::assetBundleMode) return std::nullopt;
    return AssetBundleManager::ResLoadScene(path);
}

// Looks only into memory: null means the asset is not cached, not that the resource does not
// exist.
std::shared_ptr<eng::Asset> ResManager::CheckExist(const std::string &path) {
    ForgetAnEarlierPackage();
    auto it = loadedObjectCache.find(path);
    return it == loadedObjectCache.end() ? nullptr : it->second;
}

std::shared_ptr<Bundles> ResManager::LoadBundle(const std::string &bundlePath) {
    if (!CFG::assetBundleMode) return nullptr;
    return AssetBundleManager::LoadBundle(bundlePath);
}

std::shared_ptr<eng::BundleOpenOperation> ResManager::LoadBundleAsync(const std::string &name, bool isMixPath,
                                                                      BundleCallback onLoadFinish) {
    return AssetBundleManager::LoadBundleAsync(name, isMixPath, std::move(onLoadFinish));
}

void ResManager::UnloadRes(const std::string &path) {
    auto it = loadedObjectCache.find(path);
    if (it == loadedObjectCache.end()) return;
    // Holds the asset while its entry is erased; the iterator and the map's own reference are gone
    // after that, and Unload still needs the asset.
    auto asset = it->second;
    loadedObjectCache.erase(it);
    eng::Resources::Unload(asset);
}

void ResManager::UnloadAllRes() {
    // The cache lets go first, so that the sweep at the end can find assets nobody else holds.
    loadedObjectCache.clear();
    auto &presentation = ResourcePorts::Installed().presentation;
    if (presentation) presentation->ClearPool(kEffectPool);
    if (presentation) presentation->BGMSourceStop();
    AssetBundleManager::UnloadUnusedAssetBundle();
    DataListManager::Inst().CheckDataListCache();
    // The sweep runs as a routine of the manager; without an instance everything above still
    // happens and only the sweep is left out.
    if (auto manager = Inst()) manager->StartRoutine(UnloadAllResClear());
}

eng::Routine ResManager::UnloadAllResClear() {
    // The sweep waits unloadResDelay seconds, so UnloadAllRes returns well before unused assets
    // are gone.
    co_await eng::Seconds(unloadResDelay);
    auto sweep = eng::Resources::UnloadUnusedAsync();
    co_await sweep;
    // Assets are freed as their last holder lets go; there is no separate collection.
    co_await eng::EndOfFrame();
}

// True while a bundle is listed as awaited during play and the handler does not report it through
// IsCurGetRes. Once all in-game resources are finished the answer is false without a look at the
// list.
bool ResManager::IsInGameResWaitList(const std::string &bundlePath) {
    if (AssetsUtil::IsInGameResFinish()) return false;
    const std::string name = AssetsUtil::GetBundleFileName(bundlePath);
    auto &waiting = ResXmlParserUtil::inGameWaitResDict;
    // The list itself may be absent, which counts as nothing awaited.
    if (!waiting || !waiting->contains(name)) return false;
    auto handler = ResService::ResServiceInGameHandler::Inst();
    // With no handler a listed bundle counts as still waiting.
    return !(handler && handler->IsCurGetRes(name));
}

bool ResManager::IsInGameResWaitListByResPath(const std::string &resPath) {
    if (AssetsUtil::IsInGameResFinish()) return false;
    const std::string bundlePath = AssetBundleManager::GetBundlePathByResPath(resPath);
    // A path that belongs to no bundle has nothing to wait for.
    if (bundlePath.empty()) return false;
    return IsInGameResWaitList(bundlePath);
}

// The path itself is the key of the fallback table. An empty result means that no fallback is
// known, so a caller has to test for it before loading.
std::string ResManager::GetInGameResFallback(const std::string &path) {
    auto row = DataListManager::Inst().GetData("InGameResFallbackConfig", path);
    if (!row) {
        LogUtil::Error(kClass, "GetInGameResFallback", "cannot find res fallback. key:" + path);
        return "";
    }
    return row->GetString("FallbackRes");
}

// ---- Configuration ----

void ResManager::InitResData() {
    // Set before the first table is read, so that the hook is in place for every table lookup that
    // follows.
    DataListManager::CustomParseConfig = eng::Callback<void(const std::string &)>(
        [](const std::string &name) { ResManager::CustomParseConfig(name); });
    if (CFG::assetBundleMode) {
        AssetBundleManager::Initialize();
        InitAllConfigFromAB();
    } else {
        auto mapping = ResLoad<eng::TextAsset>("Config/Client/ConfigMapping", ".xml");
        // The mapping has to be parsed before the next line, which finds the file of "InitXml"
        // through it; InitXmls in turn needs that table to fill the start lists.
        if (mapping) DataListManager::Inst().Parse("Config/Client/" + mapping->name(), mapping->text());
        CustomParseConfig("InitXml");
        mInitList = DataListManager::Inst().GetDataList("InitXml");
        InitXmls();
    }
    ResLoadList(mOpenInitData, "");
    // Reads a table, so it comes after the configuration has been parsed.
    InitVersionConfig();
    SDKUtil::Inst().ChangeSDKLanguage();
}

// Turns a table name into a loaded table: the mapping row gives path and type, the current
// language may replace the path, and the text goes to the parser for its type. A name without a
// row, a row without a path and a file that does not load all end quietly, leaving the table
// unparsed.
void ResManager::CustomParseConfig(const std::string &name) {
    // The mapping tables cannot be found through themselves, so their ids stop here.
    if (name.empty() || name == DataListManager::CONFIG_MAPPING_ID ||
        name == DataListManager::CONFIG_MAPPING_RUN_TIME_ID)
        return;
    auto &registry = DataListManager::Inst();
    auto row = registry.GetData(DataListManager::CONFIG_MAPPING_ID, name);
    // The run-time mapping built by InitConfigFromLocal is asked only when the fixed one does not
    // know the name.
    if (!row) row = registry.GetData(DataListManager::CONFIG_MAPPING_RUN_TIME_ID, name);
    if (!row) return;
    std::string path = row->GetString("path");
    const std::string type = row->GetString("type");
    const std::string language = CurrentLanguage();
    // The row carries one column per language, named after it. With path "A/Item" and a column en
    // "A/Item_en", the second is loaded when en is current and not the default; otherwise, or when
    // the column is empty, "A/Item" is.
    const std::string localized = language.empty() ? "" : row->GetString(language);
    if (path.empty()) return;
    if (!localized.empty() && !IsDefaultLanguage()) path = localized;
    const bool csv = type == "csv";
    auto asset = ResLoad<eng::TextAsset>(path, csv ? ".csv" : ".xml");
    if (!asset) return;
    // In bundle mode the bytes go through LoadByteData before they are text, also when ResLoad had
    // to take the file from the package.
    const std::string text = CFG::assetBundleMode ? *LoadConfigStringFromAB(asset->bytes()) : asset->text();
    // The path only names the table in messages here: the text is never empty when it is given.
    const std::string source = text.empty() ? "" : TableSource(path, csv ? ".csv" : ".xml");
    if (csv) {
        registry.ParseCSV(source, text);
        return;
    }
    try {
        registry.Parse(source, text);
    } catch (const std::exception &error) {
        // Adds the table's source to the message, which tells which of many tables broke the
        // start. Errors from ParseCSV above leave without this addition.
        throw eng::Error(source + ": " + error.what());
    }
}

void ResManager::InitXmls() {
    if (!mInitList) return;
    for (auto &[id, row] : mInitList->GetEnumerator()) {
        // Type 1 tables are loaded by InitResData, type 2 tables by OnEnterWorldResLoad; a row
        // with another value goes into neither list. The names are appended to what the lists
        // already hold.
        const int timeType = row->GetInt("time_type");
        if (timeType == 1) mOpenInitData.push_back(row->GetString("name"));
        if (timeType == 2) mEnterInitData.push_back(row->GetString("name"));
    }
}

void ResManager::ResLoadList(const std::vector<std::string> &list, const std::string &basePath) {
    (void)basePath;
    // The caller passes a member list by reference. The loop walks a copy, so a change to that
    // list during a parse cannot invalidate it.
    const std::vector<std::string> ids = list;
    for (const std::string &id : ids) CustomParseConfig(id);
}

void ResManager::OnEnterWorldResLoad() { ResLoadList(mEnterInitData, ""); }

// Builds the tables that loading by path depends on, so the first files are taken from bundles
// under fixed paths. Only after AllResource and BundlePath are parsed and InitAllResources has run
// is the mapping loaded through ResLoad.
void ResManager::InitAllConfigFromAB() {
    auto &registry = DataListManager::Inst();
    auto xml = OpenAlwaysCached("xml/client_xml.ab");
    ParseXmlText(LoadConfigStringFromAB(TextBytes(xml, "ConfigCache")));
    ParseXmlText(LoadConfigStringFromAB(TextBytes(xml, LocalizationUtil::LocalizationConfigFileName)));
    auto csv = OpenAlwaysCached("csv/client_csv.ab");
    // A missing entry becomes an empty text, so the client half and the model half can each stand
    // alone.
    const std::string allClient = LoadConfigStringFromAB(TextBytes(csv, "AllResource_Client")).value_or("");
    const std::string pathClient = LoadConfigStringFromAB(TextBytes(csv, "BundlePath_Client")).value_or("");
    // The table is there only if the text parsed above defined it; it is then kept from expiring.
    if (auto cache = registry.GetDataList(DataListManager::CONFIG_CACHE_ID)) cache->SetKeepCache(true);
    // Opened without the permanent cache setting that the xml and csv bundles get.
    auto model = LoadBundle("config/all_resource_model.ab");
    const std::string allModel = LoadConfigStringFromAB(TextBytes(model, "AllResource_Model")).value_or("");
    const std::string pathModel = LoadConfigStringFromAB(TextBytes(model, "BundlePath_Model")).value_or("");
    // The halves are joined with nothing between them, so the client text has to end its last row
    // with a line break of its own.
    registry.ParseCSV("AllResource", allClient + allModel);
    registry.ParseCSV("BundlePath", pathClient + pathModel);
    InitResEditorConfig(model);
    AssetBundleManager::InitAllResources();
    auto mapping = ResLoad<eng::TextAsset>("Config/Client/ConfigMapping", ".xml");
    if (mapping)
        registry.Parse("Config/Client/" + mapping->name(), *LoadConfigStringFromAB(mapping->bytes()));
}

void ResManager::InitVersionConfig() {
    // Without a version row CFG::version keeps the value it had.
    if (auto row = DataListManager::Inst().GetData("GameClientConfig", "Version"))
        CFG::version = row->GetString("default");
}

std::optional<std::string> ResManager::LoadConfigStringFromAB(
    const std::optional<std::vector<std::uint8_t>> &arr) {
    // Passing the missing value through lets callers tell a missing entry from an empty text.
    if (!arr) return std::nullopt;
    auto restored = AssetsUtil::LoadByteData(*arr);
    return std::string(restored.begin(), restored.end());
}

void ResManager::InitResEditorConfig(const std::shared_ptr<Bundles> &clientResBundle) {
    // InitAllConfigFromAB hands in the model bundle. If it did not open, TextBytes gives nothing
    // and the table is left out.
    if (auto text = LoadConfigStringFromAB(TextBytes(clientResBundle, "BattleEffect")))
        DataListManager::Inst().ParseCSV("BattleEffect", *text);
}

void ResManager::LoadBaseAssetBundle() {
    if (!CFG::assetBundleMode) return;
    auto shaders = OpenAlwaysCached("shader/shader_model.ab");
    // Null is passed on when the shader bundle did not open, so the port has to accept that.
    if (auto &presentation = ResourcePorts::Installed().presentation)
        presentation->SetShaderBundle(shaders ? shaders->assetBundle : nullptr);
    OpenAlwaysCached("other/builtin_res.ab");
    OpenAlwaysCached("character/character_base.ab");
    OpenAlwaysCached("scene/grid_data.ab");
    if (auto &ui = ResourcePorts::Installed().ui) {
        ui->InitTMPDefaultAssets();
        ui->SetTMPFallbackFont();
    }
}

// Builds the run-time mapping straight from the CSV files of the Excel folders beside the project,
// so CustomParseConfig can find tables that the fixed mapping does not name. It leaves everything
// as it is when the folders hold no base files.
void ResManager::InitConfigFromLocal() {
    namespace fs = std::filesystem;
    // The language names are gathered before the folders are read, because
    // CheckConfigFileLocalization compares file names with this list.
    allL10N.clear();
    auto languages = DataListManager::Inst().GetDataList("LocalizationConfig");
    // The default language has no files of its own, whichever language is current.
    const std::string defaultLanguage = LocalizationUtil::DefaultLocalizationTypeString();
    if (languages)
        for (auto &[id, row] : languages->GetEnumerator()) {
            const std::string name = row->Name().value_or("");
            if (!name.empty() && name != defaultLanguage && row->GetBoolean("Enabled"))
                allL10N.push_back(name);
        }
    std::map<std::string, std::string> baseFiles, languageFiles;
    const fs::path data = eng::Folders::package();
    for (const char *folder : {"/../../../Excel/Client/", "/../../../Excel/Server/_output/"}) {
        const fs::path root = fs::path(data.string() + folder);
        std::error_code error;
        if (!fs::is_directory(root, error)) continue;
        // Errors are taken as codes, not exceptions: a folder that cannot be read ends its walk,
        // and the files found so far still count.
        for (auto it = fs::recursive_directory_iterator(root, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_regular_file() || it->path().extension() != ".csv") continue;
            // With en enabled, "Item_en.csv" goes to the language files under "Item_en" and
            // "Item.csv" to the base files under "Item". A stem met again replaces the earlier
            // path, so the second folder wins over the first.
            const std::string stem = it->path().stem().string();
            std::string file = it->path().generic_string();
            (CheckConfigFileLocalization(stem) ? languageFiles : baseFiles)[stem] = file;
        }
    }
    if (baseFiles.empty()) return;
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<idspace id=\"ConfigMapping_RunTime\">\n";
    // Only base files get a row; a language file without its base file is left out. The maps are
    // sorted, so the rows come in name order.
    for (auto &[name, path] : baseFiles) {
        std::string languagesText;
        // Joins the two maps again: base "Item" and language en look for "Item_en" and, if found,
        // add an attribute named en with its path. That is the column CustomParseConfig reads for
        // the current language.
        for (const std::string &language : allL10N)
            if (auto it = languageFiles.find(name + "_" + language); it != languageFiles.end())
                languagesText += language + "=\"" + it->second + "\" ";
        text += "<class name=\"" + name + "\" path=\"" + path + "\" type=\"csv\" " + languagesText + "/>\n";
    }
    text += "</idspace>";
    DataListManager::Inst().Parse("", text);
}

// Looks only at what follows the last underscore: "Item_Drop_en" is tested as "en", while
// "Item_Drop" is tested as "Drop" and stays a base file unless a language has that name.
bool ResManager::CheckConfigFileLocalization(const std::string &fileName) {
    if (fileName.empty()) return false;
    const auto underscore = fileName.rfind('_');
    if (underscore == std::string::npos) return false;
    const std::string suffix = fileName.substr(underscore + 1);
    for (const std::string &language : allL10N)
        if (language == suffix) return true;
    return false;
}

// ---- OBJ ----

namespace {

void ResetLocal(eng::Transform &transform) {
    transform.localPosition(eng::Vec3(0, 0, 0));
    transform.localRotation(eng::Quat::identity());
    transform.localScale(eng::Vec3(1, 1, 1));
}

eng::Handle<eng::Object> MakeCopy(const std::string &path) {
    // Registered here too, so making a copy does not depend on InitAwake having run.
    TemplateAsset::Register();
    auto asset = ResManager::ResLoad<TemplateAsset>(path);
    // An empty handle stands for a template that is missing or has no tree; both creators return
    // it unchanged.
    if (!asset || !asset->tree) return {};
    // The loaded template stays in the cache and is shared; each call makes a new object from its
    // tree.
    return eng::Instantiate(*asset->tree);
}

}  // namespace

eng::Handle<eng::Object> OBJ::CreateObject(const std::string &path, eng::Handle<eng::Transform> parent,
                                           bool isResetTransform) {
    auto copy = MakeCopy(path);
    // Without a parent the copy is returned as it was made, and isResetTransform has no effect.
    if (!copy || !parent) return copy;
    copy->transform()->SetParent(parent, true);
    // Local values are relative to the parent, so the reset has to come after SetParent.
    if (isResetTransform) ResetLocal(*copy->transform());
    return copy;
}

// Differs from CreateObject in two ways: SetParent gets false as its second argument, and a copy
// whose template was saved inactive is switched on. Without a parent neither happens.
eng::Handle<eng::Object> OBJ::CreateUIObject(const std::string &path, eng::Handle<eng::Transform> parent,
                                             bool isResetTransform) {
    auto copy = MakeCopy(path);
    if (!copy || !parent) return copy;
    copy->transform()->SetParent(parent, false);
    if (!copy->activeSelf()) copy->SetActive(true);
    if (isResetTransform) ResetLocal(*copy->transform());
    return copy;
}
