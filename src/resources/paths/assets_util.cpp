/*
 * Works out where resources, bundles, server lists and patches are fetched from or stored, and
 * keeps those addresses as state that the methods share. Init sets the local folders and clears
 * the channel addresses, which GetChannelAddr reads on demand; InitClientAddress supplies the
 * route addresses, and the route JSON given to InitRouteText supplies the rest. An empty backup
 * address takes the value of its primary. The remaining helpers scramble bytes, take MD5 values,
 * write files through path confinement and compare a channel configuration with the signature it
 * carries.
 */
#include "resources/paths/assets_util.h"

#include <unicode/unistr.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "engine/app/application.h"
#include "engine/assets/asset.h"
#include "engine/assets/resources.h"
#include "engine/core/error.h"
#include "engine/device/device.h"
#include "engine/io/address.h"
#include "engine/io/confinement.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/md5.h"
#include "engine/io/preferences.h"
#include "platform/sdk/sdk_util.h"
#include "resources/update/res_xml_parser_util.h"

namespace ResService {

namespace {

using BrenicLog::LogUtil;
namespace fs = std::filesystem;

// Preference key shared by Init and SetInGameResState; with a different name here, a state saved
// earlier would read as unfinished.
constexpr const char *kInGameResFinish = "InGameResFinish";
/// Byte positions of each 8-byte block whose bits the scrambler inverts.
constexpr std::uint8_t kScrambleMask[8] = {0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF};

/// Joins with one "/" between, unless the address ends with one already.
std::string PathJoin(const std::string &address, const std::string &name) {
    // An empty address yields the bare name, so no leading "/" turns a relative name into an
    // absolute path.
    if (address.empty() || address.back() == '/') return address + name;
    return address + "/" + name;
}

/// Loads a built-in table text and parses it into the registry.
void ParseBuiltInTable(const std::string &path) {
    // When the asset does not load, the registry stays as it was and later Cell calls see only
    // what it already held.
    auto asset = eng::Resources::Load<eng::TextAsset>(path);
    if (asset) DataProperty::DataListManager::Inst().Parse("", asset->text());
}

// A missing table row reads as "", which is what lets the callers test for empty and substitute
// the primary address.
std::string Cell(const std::string &table, const std::string &row, const std::string &column) {
    auto data = DataProperty::DataListManager::Inst().GetData(table, row);
    return data ? data->GetString(column) : "";
}

/// The text with each maximal invalid UTF-8 subpart replaced by U+FFFD.
std::string LossyUtf8(const std::string &bytes) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), std::int32_t(bytes.size())))
        .toUTF8String(out);
    return out;
}

/// A JSON text in double quotes: the short escapes, and every UTF-16 code unit outside
/// 32-126 as \u with four upper-case hexadecimal digits. The parser hands over valid UTF-8.
void AppendCompactText(std::string &out, const std::string &text) {
    // Upper-case digits are part of the signed form: the MD5 in ChannelConfigSign changes with any
    // byte written here.
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto unit = [&out](std::uint32_t code) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
    };
    out += '"';
    const icu::UnicodeString units =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
    for (std::int32_t i = 0; i < units.length(); ++i) {
        const char16_t code = units.charAt(i);
        switch (code) {
            case u'"':
                out += "\\\"";
                break;
            case u'\\':
                out += "\\\\";
                break;
            case u'\b':
                out += "\\b";
                break;
            case u'\t':
                out += "\\t";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\f':
                out += "\\f";
                break;
            case u'\r':
                out += "\\r";
                break;
            default:
                if (code >= 32 && code <= 126)
                    out += char(code);
                else
                    unit(code);
        }
    }
    out += '"';
}

/// Deeper than any channel configuration; the proof of a deeper text is refused rather
/// than taken down the stack.
constexpr int kMaxCompactDepth = 256;

/// The compact JSON that the channel configuration's proof is taken over: members in
/// their order, no white space, texts escaped outside printable ASCII. False when the
/// value nests deeper than kMaxCompactDepth.
bool AppendCompactJson(std::string &out, const nlohmann::ordered_json &value, int depth = 0) {
    // The outermost value has depth 0, so a value at depth 256 is still written and one at 257 is
    // refused. On refusal the output holds a partial text that the caller must drop.
    if (depth > kMaxCompactDepth) return false;
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ',';
            first = false;
            AppendCompactText(out, it.key());
            out += ':';
            if (!AppendCompactJson(out, it.value(), depth + 1)) return false;
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            if (!AppendCompactJson(out, value[i], depth + 1)) return false;
        }
        out += ']';
    } else if (value.is_string()) {
        AppendCompactText(out, value.get_ref<const std::string &>());
    } else {
        // Numbers, booleans and null take the JSON library's own spelling, so the signature
        // depends on how it prints them.
        out += value.dump();
    }
    return true;
}

}  // namespace

// Must run before persistPath is used: GetAssetBundlePath and CleanLocalCacheFilesOnQuit build on
// it. The folder paths end in "/" because file names are appended to them directly.
void AssetsUtil::Init() {
    IsCleanCacheFilesOnQuit = false;
    // The channel address is read from this start's package on its first use.
    ChannelAddr1.clear();
    // Clearing the primary is what makes GetChannelAddr read the table again.
    ChannelAddr2.clear();
    const std::string data = eng::Folders::persistent_data().string();
    persistPath = data + "/Res/";
    relicVideoSavePath = data + "/Video/";
    androidPatchSavePath = data + "/AndroidPatch/";
    isFinishInGameResState = eng::Preferences::Shared().GetInt(kInGameResFinish, 0) == 1;
}

std::string AssetsUtil::GetChannelAddr(bool isUseBackupAddr) {
    // An empty primary address means "not read yet". If the table has no primary value, it stays
    // empty and each call parses the table again.
    if (ChannelAddr1.empty()) {
        ParseBuiltInTable("XML/Local/ChannelAddress");
        ChannelAddr1 = Cell("ChannelAddress", "channelAddress", "value");
        ChannelAddr2 = Cell("ChannelAddress", "channelAddress2", "value");
        if (ChannelAddr2.empty()) ChannelAddr2 = ChannelAddr1;
    }
    return isUseBackupAddr ? ChannelAddr2 : ChannelAddr1;
}

void AssetsUtil::InitClientAddress() {
    const std::string abbr = SDKUtil::Inst().CurChannelCategoryAbbr.value_or("");
    // The suffix selects only which text is loaded; either text is expected to define a table
    // named "ClientAddress", since the cells are read under that name. With the suffix "x" the
    // path is "XML/Local/ClientAddress_x".
    ParseBuiltInTable(abbr.empty() ? "XML/Local/ClientAddress" : "XML/Local/ClientAddress_" + abbr);
    RouteAddr1 = Cell("ClientAddress", "routeAddress", "value");
    RouteAddr2 = Cell("ClientAddress", "routeAddress2", "value");
    if (RouteAddr2.empty()) RouteAddr2 = RouteAddr1;
}

void AssetsUtil::InitRouteData(const nlohmann::ordered_json &json) {
    // The mere presence of "rgx_log" switches the flag off; its value is not looked at.
    // IsInGameResFinish depends on this flag too.
    openRGXLog = !HasKey(&json, "rgx_log");
    ResAddr1 = GetStringValue(&json, "resAddr");
    ResAddr2 = GetStringValue(&json, "resAddr2");
    if (ResAddr2.empty()) ResAddr2 = ResAddr1;
    ResPkgAddr1 = GetStringValue(&json, "resPkgAddr");
    ResPkgAddr2 = GetStringValue(&json, "resPkgAddr2");
    if (ResPkgAddr2.empty()) ResPkgAddr2 = ResPkgAddr1;
    // The list name is appended without a separator, so the address has to end with its own. The
    // backup is tested before the name is added, because afterwards it could no longer show that
    // the key was empty.
    ServerListAddr1 = GetStringValue(&json, "serverListAddr") + ServerListXml();
    const std::string backup = GetStringValue(&json, "serverListAddr2");
    ServerListAddr2 = backup.empty() ? ServerListAddr1 : backup + ServerListXml();
    // Unlike the addresses above, the patch addresses keep their earlier values when the route has
    // no such key.
    if (HasKey(&json, "androidPathAddr")) AndroidPatchUrl = GetStringValue(&json, "androidPathAddr");
    if (HasKey(&json, "androidPathAddr2")) AndroidPatchBackUpUrl = GetStringValue(&json, "androidPathAddr2");
    if (AndroidPatchBackUpUrl.empty()) AndroidPatchBackUpUrl = AndroidPatchUrl;
}

bool AssetsUtil::InitRouteText(const std::string &text) {
    // With exceptions turned off, malformed text gives a discarded value. That, or a top level
    // that is no object, returns false and leaves all addresses unchanged.
    auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return false;
    InitRouteData(json);
    return true;
}

std::string AssetsUtil::GetRouteAddr(const std::string &filename, bool isUseBackupAddr) {
    return PathJoin(isUseBackupAddr ? RouteAddr2 : RouteAddr1, filename);
}

std::string AssetsUtil::GetResXmlAddr(bool isUseAddr2) {
    // Plain concatenation, unlike GetRouteAddr: the separator must come from the address or the
    // file name.
    return (isUseAddr2 ? ResAddr2 : ResAddr1) + ResXml();
}

std::string AssetsUtil::GetResPkgXmlAddr(bool isUseAddr2) {
    return (isUseAddr2 ? ResPkgAddr2 : ResPkgAddr1) + ResPkgXml();
}

std::string AssetsUtil::GetBundleFileName(const std::string &bundlePath) {
    if (!IsAssetBundlePathHash) return bundlePath;
    // The explicit optional picks the lower-case MD5 overload, which gives none only for none, so
    // the dereference always has a value.
    return *GetMd5(std::optional<std::string>(bundlePath)) + AssetBundleSuffix;
}

std::string AssetsUtil::GetAssetBundlePath(const std::string &path) {
    const std::string name = GetBundleFileName(path);
    // The lookup takes the final file name, hashed when hashing is on, not the bundle path. A
    // bundle listed as local is read from the data folder, any other from the streaming folder.
    if (ResXmlParserUtil::IsLocalBundle(name)) return PathJoin(persistPath, "Assets/" + name);
    return PathJoin(GetStreamingAssetLoadPath(), streamingResPath + name);
}

std::string AssetsUtil::GetStreamingAssetLoadPath() { return eng::StreamingFolderAddress(); }

std::string AssetsUtil::textSignKey() { return eng::GetDevice().Setting(kSignKeySetting).value_or(""); }

std::optional<std::string> AssetsUtil::GetMd5(const std::optional<std::string> &input) {
    if (!input) return std::nullopt;
    return eng::Md5Hex(*input, eng::HexCase::Lower);
}

std::string AssetsUtil::GetMd5(const std::vector<std::uint8_t> &bytes) {
    // Upper case here and in the stream overload, lower case in the text overload: results of
    // different overloads do not compare equal as strings.
    return eng::ToHex(eng::Md5(bytes.data(), bytes.size()), eng::HexCase::Upper);
}

std::string AssetsUtil::GetMd5(std::istream &file) {
    // A stream that cannot be hashed gives "", so callers should not take an empty result for a
    // digest.
    return eng::Md5Hex(file, eng::HexCase::Upper).value_or("");
}

// Scrambles and restores alike, since XOR and inversion undo themselves and the block split
// depends only on the length. With 16 bytes, the first 8 use the mask and the last 8 are the tail;
// with 17, two blocks use the mask and one byte is the tail.
std::vector<std::uint8_t> AssetsUtil::LoadByteData(const std::vector<std::uint8_t> &arr) {
    std::vector<std::uint8_t> out(arr.size());
    std::size_t start = 0;
    // A block keeps its pattern only while at least one byte follows it; the tail, 1 to
    // 8 bytes, is inverted whole.
    for (; start + 8 < arr.size(); start += 8)
        for (std::size_t i = 0; i < 8; ++i) out[start + i] = std::uint8_t(arr[start + i] ^ kScrambleMask[i]);
    for (std::size_t i = start; i < arr.size(); ++i) out[i] = std::uint8_t(~arr[i]);
    return out;
}

std::string AssetsUtil::LoadByteData(const std::string &arr) {
    auto out = LoadByteData(std::vector<std::uint8_t>(arr.begin(), arr.end()));
    return std::string(out.begin(), out.end());
}

void AssetsUtil::WriteFile(const std::string &filePath, const std::string &data) {
    // Confinement comes first and its result is the path written, so the caller's own spelling
    // never reaches the file system.
    const std::string file =
        eng::ConfinePath(filePath, eng::FileAccess::Write, "ResService.AssetsUtil.WriteFile");
    if (auto result = eng::WriteFileAtomically(file, std::string_view(data)); !result)
        throw eng::Error(result.error);
}

void AssetsUtil::WriteFile(const std::string &filePath, const std::vector<std::uint8_t> &data) {
    const std::string file =
        eng::ConfinePath(filePath, eng::FileAccess::Write, "ResService.AssetsUtil.WriteFile");
    if (auto result = eng::WriteFileAtomically(file, data); !result) throw eng::Error(result.error);
}

bool AssetsUtil::WriteLocalAsset(const std::string &strPath, const std::vector<std::uint8_t> &bytes) {
    // A script's path outside the data folder is refused as an error, not reported as a
    // failed write.
    const std::string file =
        eng::ConfinePath(strPath, eng::FileAccess::Write, "ResService.AssetsUtil.WriteLocalAsset");
    // The new content replaces the old in one rename, so the old file is not deleted first.
    try {
        WriteFile(file, bytes);
        return true;
    } catch (const eng::Error &error) {
        LogUtil::Error("AssetsUtil", "WriteLocalAsset",
                       "WriteLocalAsset " + std::string(error.what()) + " strPath " + strPath +
                           " bytes len " + std::to_string(bytes.size()));
        return false;
    }
}

bool AssetsUtil::DeleteAsset(const std::string &strFilePath) {
    const std::string file =
        eng::ConfinePath(strFilePath, eng::FileAccess::Write, "ResService.AssetsUtil.DeleteAsset");
    // False covers both an absent file and a failed deletion; only the failure is logged.
    if (!eng::FileExists(file)) return false;
    if (auto result = eng::DeleteFile(file); !result) {
        LogUtil::Error("AssetsUtil", "DeleteAsset", "DeleteAsset error " + result.error);
        return false;
    }
    return true;
}

void AssetsUtil::FixClientCacheFiles() {
    // Deletes nothing itself: it raises the flag for the clean-up at quit and saves the in-game
    // download as unfinished before asking to quit.
    IsCleanCacheFilesOnQuit = true;
    SetInGameResState(false);
    eng::Application::Quit();
}

void AssetsUtil::CleanLocalCacheFilesOnQuit() {
    // Removes the three local lists, not the bundles. A missing file is skipped and a failed
    // deletion is logged, so one bad file does not keep the others from being removed.
    for (const std::string &name : {LocalResXml(), LocalInGameResXml(), LocalLazyResXml()}) {
        const std::string file = persistPath + name;
        if (!eng::FileExists(file)) continue;
        if (auto result = eng::DeleteFile(file); !result)
            LogUtil::Error("AssetsUtil", "CleanLocalCacheFilesOnQuit",
                           "CleanLocalCacheFilesOnQuit error " + result.error);
    }
}

void AssetsUtil::SetInGameResState(bool isFinish) {
    isFinishInGameResState = isFinish;
    auto &preferences = eng::Preferences::Shared();
    preferences.SetInt(kInGameResFinish, isFinish ? 1 : 0);
    // Saved at once because FixClientCacheFiles quits straight after this call.
    preferences.Save();
}

bool AssetsUtil::IsInGameResFinish() { return !openRGXLog && isFinishInGameResState; }

bool AssetsUtil::HasKey(const nlohmann::ordered_json *data, const std::string &keyName) {
    if (!data || keyName.empty() || !data->is_object()) return false;
    return data->contains(keyName);
}

std::string AssetsUtil::GetStringValue(const nlohmann::ordered_json *data, const std::string &keyName) {
    // This check must precede the lookup: on a constant JSON object, operator[] requires the key
    // to exist.
    if (!HasKey(data, keyName)) return "";
    const auto &value = (*data)[keyName];
    // Values are not converted: the number 5 is logged and read as "", the same result as a
    // missing key, which is silent.
    if (!value.is_string()) {
        LogUtil::Error("AssetsUtil", "GetStringValue",
                       "JsonData Error: key:" + keyName + ",   Exception ==> the value is not a text");
        return "";
    }
    return value.get<std::string>();
}

std::string AssetsUtil::ChannelConfigSign(const std::string &configText) {
    auto json = nlohmann::ordered_json::parse(configText, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return "";
    // Time is taken out before it is blanked, as it enters the hash separately at the end.
    const std::string time = GetStringValue(&json, "time");
    // Existing members keep their position when blanked, and absent ones are appended. So
    // {"a":1,"time":"5","key":"x"} is signed as {"a":1,"time":"","key":""}, with "5" added after
    // the sign key.
    json["time"] = "";
    json["key"] = "";
    std::string compact;
    if (!AppendCompactJson(compact, json)) {
        LogUtil::Error("AssetsUtil", "ChannelConfigSign", "the channel configuration nests too deep");
        return "";
    }
    // Scrambled bytes are rarely valid UTF-8: the opening "{" (0x7B) becomes 0x84, which cannot
    // start a character and turns into U+FFFD. The hash covers this replaced text, so the step
    // cannot be left out.
    const std::string restored = LossyUtf8(LoadByteData(compact));
    return eng::Md5Hex(restored + textSignKey() + time, eng::HexCase::Lower);
}

bool AssetsUtil::CheckChannelConfig(const std::string &configText) {
    auto json = nlohmann::ordered_json::parse(configText, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return false;
    const std::string key = GetStringValue(&json, "key");
    // ChannelConfigSign returns "" on failure, so without the empty test a configuration lacking a
    // key would match a failed signature. The comparison is case-sensitive and expects lower-case
    // digits.
    return !key.empty() && key == ChannelConfigSign(configText);
}

bool AssetsUtil::IsSafeRelativeName(const std::string &name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // Including the position at the very end catches a trailing slash: for "a/" the start reaches
    // 2, equal to the size, and the empty last part is refused. For "a" it also reaches 2, past
    // the size 1, and the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool AssetsUtil::IsPlainPathPart(const std::string &name) {
    // Adds to the relative-name rules that there is just one part: "a" passes, "a/b" does not.
    return IsSafeRelativeName(name) && name.find('/') == std::string::npos;
}

}  // namespace ResService
