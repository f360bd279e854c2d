#pragma once
/// Where the hot-update side finds things: the download addresses with their backups,
/// the names of the list and patch files, the local folders, the file of every bundle,
/// the MD5 helpers, file writing, the flag of the finished in-game download, the repair
/// of the local lists on quit, and the configuration byte scrambler.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/reflect_marks.h"

namespace ResService {

class REFLECTED AssetsUtil {
public:
    static inline std::uint64_t ABOffset = 100;
    static inline bool IsAssetBundlePathHash = true;
    static inline const std::string AssetBundleSuffix = ".ab";
    static inline const std::string AssetBundles = "AssetBundles";

    // The addresses and folders the client sets read-only to scripts, so that no script
    // moves where content comes from or where files go.
    READ_ONLY static inline std::string ChannelAddr1, ChannelAddr2;
    READ_ONLY static inline std::string RouteAddr1, RouteAddr2;
    READ_ONLY static inline std::string ResAddr1, ResAddr2;
    READ_ONLY static inline std::string ResPkgAddr1, ResPkgAddr2;
    READ_ONLY static inline std::string ServerListAddr1, ServerListAddr2;
    READ_ONLY static inline std::string AndroidPatchUrl, AndroidPatchBackUpUrl;

    static inline std::string LocalInGameResPattern = "<idspace.* id=\"LocalInGameRes\">";
    static inline std::string LocalLazyPattern = "<idspace.* id=\"LocalLazyRes\">";
    static inline std::string ResVersionPattern = "<idspace.* id=\"Res\" Version=\"(.*?)\">";
    static inline std::string ResShortVersionPattern = "<!-- ResVer=\"(.*?)\" -->";

    /// The settings key of the channel configuration's salt.
    static constexpr const char *kSignKeySetting = "textSignKey";

    READ_ONLY static inline std::string persistPath;
    READ_ONLY static inline std::string relicVideoSavePath;
    READ_ONLY static inline std::string androidPatchSavePath;
    READ_ONLY static inline std::string dataPath;
    READ_ONLY static inline std::string LocalAssetPath = "Assets";
    READ_ONLY static inline std::string ResPkgPath = "ResPkg";
    READ_ONLY static inline std::string streamingResPath = "LocalRes/";
    /// True when the route text has no "rgx_log": the quiet mode.
    static inline bool openRGXLog = false;
    static inline bool IsCleanCacheFilesOnQuit = false;
    static inline bool isFinishInGameResState = false;

    PROPERTY static std::string RouteTxt() { return "route.txt"; }
    PROPERTY static std::string ResXml() { return "Res.xml"; }
    PROPERTY static std::string ResPkgXml() { return "Res_Pkg.xml"; }
    PROPERTY static std::string LocalResXml() { return "LocalRes.xml"; }
    PROPERTY static std::string LocalInGameResXml() { return "LocalInGameRes.xml"; }
    PROPERTY static std::string LocalLazyResXml() { return "LocalLazyRes.xml"; }
    PROPERTY static std::string ServerListXml() { return "ServerList.xml"; }
    PROPERTY static std::string ServerListConfigTxt() { return "config.txt"; }
    PROPERTY static std::string RelicVideoXml() { return "DownloadDiskVideo.xml"; }
    PROPERTY static std::string RelicVideoResXml() { return "DiskVideo_Res.xml"; }
    PROPERTY static std::string AndroidPatchRoute() { return "patch_route.txt"; }
    PROPERTY static std::string AndroidPatchFile() { return "AndroidPatch.txt"; }
    PROPERTY static std::string LocalAndroidPatchFile() { return "LocalAndroidPatch.txt"; }

    /// The local folders and the in-game flag; runs once at start-up.
    static void Init();
    static void InitClientAddress();
    HIDDEN static void InitRouteData(const nlohmann::ordered_json &json);
    /// The same from the route text; false when it is not a JSON object.
    static bool InitRouteText(const std::string &text);
    static std::string GetChannelAddr(bool isUseBackupAddr);
    static std::string GetRouteAddr(const std::string &filename, bool isUseBackupAddr);
    static std::string GetResXmlAddr(bool isUseAddr2);
    static std::string GetResPkgXmlAddr(bool isUseAddr2);
    static std::string GetLocalPersistPath() { return persistPath; }
    static std::string GetRelicResPath() { return relicVideoSavePath; }
    static std::string GetAndroidPatchSavePatch() { return androidPatchSavePath; }
    /// The bundle's file name: the lower-case MD5 of its path and ".ab", or the path.
    static std::string GetBundleFileName(const std::string &bundlePath);
    static std::string GetAssetBundlePath(const std::string &path);
    static std::string GetStreamingAssetLoadPath();
    /// The channel configuration's salt, from the deployment's settings. HIDDEN: a secret of
    /// the deployment that only the start-up's channel check uses; no Part gives it to scripts.
    HIDDEN static std::string textSignKey();

    /// Lower-case hex MD5 of the text's UTF-8 bytes; none for none.
    static std::optional<std::string> GetMd5(const std::optional<std::string> &input);
    /// Upper-case hex MD5 of bytes.
    static std::string GetMd5(const std::vector<std::uint8_t> &bytes);
    HIDDEN static std::string GetMd5(std::istream &file);

    /// The configuration byte scrambler: applying it twice gives the input back.
    static std::vector<std::uint8_t> LoadByteData(const std::vector<std::uint8_t> &arr);
    HIDDEN static std::string LoadByteData(const std::string &arr);

    /// Replaces the file; errors are thrown to the caller.
    static void WriteFile(const std::string &filePath, const std::string &data);
    static void WriteFile(const std::string &filePath, const std::vector<std::uint8_t> &data);
    /// Replaces the file whole, so that a kill leaves the old or the new file.
    static bool WriteLocalAsset(const std::string &strPath, const std::vector<std::uint8_t> &bytes);
    static bool DeleteAsset(const std::string &strFilePath);
    static void FixClientCacheFiles();
    static void CleanLocalCacheFilesOnQuit();
    static void SetInGameResState(bool isFinish);
    static bool IsInGameResFinish();

    HIDDEN static bool HasKey(const nlohmann::ordered_json *data, const std::string &keyName);
    HIDDEN static std::string GetStringValue(const nlohmann::ordered_json *data, const std::string &keyName);

    // HIDDEN: the start-up's channel check, done with the deployment's salt; given to
    // scripts it would sign any configuration. No Part gives scripts these two.
    /// The channel configuration's proof: the lower-case MD5 that "key" must equal.
    HIDDEN static std::string ChannelConfigSign(const std::string &configText);
    /// True when the configuration's "key" equals its proof.
    HIDDEN static bool CheckChannelConfig(const std::string &configText);

    /// A list's file name that stays inside its folder: relative, no "." or ".." part,
    /// no back-slash or NUL; sub-folders are allowed.
    static bool IsSafeRelativeName(const std::string &name);
    /// One plain path part: no "/", no "." or "..".
    static bool IsPlainPathPart(const std::string &name);
};

}  // namespace ResService
