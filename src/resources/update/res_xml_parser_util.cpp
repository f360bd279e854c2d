#include "resources/update/res_xml_parser_util.h"

#include <charconv>
#include <exception>
#include <unordered_set>

#include "core/log/log_util.h"
#include "core/util/xml_parser.h"
#include "engine/io/files.h"
#include "resources/paths/assets_util.h"

namespace ResService {

namespace {

using BrenicLog::LogUtil;
constexpr const char *kClass = "ResXmlParserUtil";

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

/// Decodes the predefined entities and character references that the local lists write.
std::string DecodeEntities(const std::string &text) {
    if (text.find('&') == std::string::npos) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string::npos) {
            out += text.substr(i);
            break;
        }
        const std::string name = text.substr(i + 1, end - i - 1);
        static const std::pair<const char *, char> kNamed[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool done = false;
        for (auto [entity, c] : kNamed)
            if (name == entity) {
                out += c;
                done = true;
            }
        if (!done && name.size() > 1 && name[0] == '#') {
            unsigned code = 0;
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const char *first = name.data() + (hex ? 2 : 1);
            auto [ptr, ec] = std::from_chars(first, name.data() + name.size(), code, hex ? 16 : 10);
            if (ec == std::errc() && ptr == name.data() + name.size() && code > 0 && code < 0x80) {
                out += char(code);
                done = true;
            }
        }
        if (!done) {
            out += text.substr(i, end - i + 1);
        }
        i = end;
    }
    return out;
}

std::string EscapeAttribute(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

template <class T>
bool ParseNumber(const std::string &text, T &value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

/// Reads one "class" element; false (logged) when it cannot be used.
bool ReadEntry(const XMLNode &node, ResABData &entry) {
    std::optional<std::string> name, size, md5, delay;
    for (const auto &[key, value] : node.entries) {
        if (key.empty() || key[0] != '@') continue;
        const auto *text = std::get_if<std::string>(&value);
        if (!text) continue;
        const std::string_view attribute = std::string_view(key).substr(1);
        if (attribute == "name")
            name = *text;
        else if (EqualsIgnoreCase(attribute, "size"))
            size = *text;
        else if (EqualsIgnoreCase(attribute, "md5"))
            md5 = *text;
        else if (EqualsIgnoreCase(attribute, "delay"))
            delay = *text;
    }
    if (!name) {
        LogUtil::Error(kClass, "ParseXml", "an entry without a name is dropped");
        return false;
    }
    entry.key = DecodeEntities(*name);
    if (!AssetsUtil::IsSafeRelativeName(entry.key)) {
        LogUtil::Error(kClass, "ParseXml",
                       "an entry whose name leaves the download folder is dropped: " + entry.key);
        return false;
    }
    if (md5) entry.hash = DecodeEntities(*md5);
    if (size && !ParseNumber(*size, entry.size)) {
        LogUtil::Error(kClass, "ParseXml", "size is not a number: " + entry.key + " " + *size);
        return false;
    }
    int delayValue = 0;
    if (delay && !ParseNumber(*delay, delayValue)) {
        LogUtil::Error(kClass, "ParseXml", "delay is not a number: " + entry.key + " " + *delay);
        return false;
    }
    entry.abDelayType = ResABDelayType(delayValue);
    return true;
}

std::string LocalFile(const std::string &name) { return AssetsUtil::persistPath + name; }

void WriteList(const char *method, const std::string &id, const std::string &fileName,
               const std::shared_ptr<ResTable> &table) {
    const std::string path = LocalFile(fileName);
    if (!table || table->empty()) {
        if (eng::FileExists(path)) eng::DeleteFile(path);
        return;
    }
    // The new list replaces the old one in one rename, so a kill never leaves half a list.
    if (auto result = eng::WriteFileAtomically(path, ResXmlParserUtil::LocalListText(id, *table)); !result)
        LogUtil::Error(kClass, method, result.error);
}

bool DownloadedFileExists(const std::string &name) {
    return eng::FileExists(ResXmlParserUtil::GetAssetBundlePath(name, AssetsUtil::LocalAssetPath));
}

}  // namespace

std::optional<ResTable> ResXmlParserUtil::TryParseXml(const std::string &xmlContent) {
    if (xmlContent.empty()) return std::nullopt;
    std::shared_ptr<XMLNode> root;
    try {
        root = XMLParser().Parse(xmlContent);
    } catch (const std::exception &error) {
        LogUtil::Error(kClass, "ParseXml", error.what());
        return std::nullopt;
    }
    if (!root || !root->GetNodeList("idspace")) return std::nullopt;
    ResTable table;
    std::shared_ptr<XMLNodeList> list;
    try {
        list = root->GetNodeList("idspace>0>class");
    } catch (const std::exception &error) {
        LogUtil::Error(kClass, "ParseXml", error.what());
        return table;
    }
    if (!list) return table;
    for (const auto &node : list->items) {
        ResABData entry;
        if (node && ReadEntry(*node, entry)) table.add(entry);
    }
    return table;
}

ResTable ResXmlParserUtil::ParseXml(const std::string &xmlContent) {
    auto table = TryParseXml(xmlContent);
    return table ? std::move(*table) : ResTable();
}

bool ResXmlParserUtil::IsResListText(const std::string &xmlContent) {
    return TryParseXml(xmlContent).has_value();
}

bool ResXmlParserUtil::ParseMultiXml(const std::string &localXml, const std::string &resXml,
                                     const std::string &resPkgXml) {
    auto remoteMain = TryParseXml(resXml);
    std::optional<ResTable> package =
        resPkgXml.empty() ? std::optional<ResTable>(ResTable()) : TryParseXml(resPkgXml);
    if (!remoteMain || !package) {
        // A page that is not a list must not read as an empty list: that would delete
        // every download.
        LogUtil::Error(kClass, "ParseMultiXml", "the remote list is not a version list; nothing is changed");
        return false;
    }
    streamingResDict = std::make_shared<ResTable>(ParseXml(localXml));
    localResDict =
        std::make_shared<ResTable>(ParseXml(ReadPersistFile(AssetsUtil::LocalResXml()).value_or("")));
    localInGameResDict =
        std::make_shared<ResTable>(ParseXml(ReadPersistFile(AssetsUtil::LocalInGameResXml()).value_or("")));
    localCustomLazyResDict =
        std::make_shared<ResTable>(ParseXml(ReadPersistFile(AssetsUtil::LocalLazyResXml()).value_or("")));

    ResTable &remote = *remoteMain;
    package->forEach([&remote](const ResABData &entry) {
        ResABData copy = entry;
        copy.isResPkg = true;
        if (!remote.add(copy))
            LogUtil::Error(kClass, "ParseMultiXml",
                           "both lists name " + entry.key + "; the main list's entry is kept");
    });
    package->clear();

    std::vector<std::string> marked;
    std::unordered_set<std::string> markedSet;
    auto mark = [&](const std::string &name) {
        if (markedSet.insert(name).second) marked.push_back(name);
    };
    remote.forEach([&](const ResABData &entry) {
        const ResABData *packaged = streamingResDict->get(entry.key);
        if (!packaged || packaged->hash != entry.hash) {
            AddWaitList(entry);
            return;
        }
        // The package's copy is current: a download of it is redundant, whichever list
        // recorded it.
        if (localResDict->contains(entry.key) || localInGameResDict->contains(entry.key) ||
            localCustomLazyResDict->contains(entry.key))
            mark(entry.key);
    });
    localResDict->forEach([&](const ResABData &entry) {
        const ResABData *current = remote.get(entry.key);
        if (!current || current->hash != entry.hash) mark(entry.key);
    });

    bool inGameChanged = false, lazyChanged = false;
    for (const std::string &name : marked) {
        localResDict->erase(name);
        inGameChanged = localInGameResDict->erase(name) || inGameChanged;
        lazyChanged = localCustomLazyResDict->erase(name) || lazyChanged;
        AssetsUtil::DeleteAsset(GetAssetBundlePath(name, AssetsUtil::LocalAssetPath));
    }
    WriteLocalRes();
    if (inGameChanged) WriteLocalInGameRes();
    if (lazyChanged) WriteLazyGameRes();

    std::deque<ResABData> kept;
    for (const ResABData &entry : *waitList) {
        const ResABData *local = localResDict->get(entry.key);
        if (local && local->hash == entry.hash && DownloadedFileExists(entry.key)) continue;
        kept.push_back(entry);
    }
    *waitList = std::move(kept);
    return true;
}

void ResXmlParserUtil::AddWaitList(const ResABData &resData) {
    auto recordCurrent = [&resData] {
        if (!localResDict->contains(resData.key)) localResDict->add(resData);
    };
    switch (resData.abDelayType) {
        case ResABDelayType::IN_GAME_RES:
            if (const ResABData *local = localInGameResDict->get(resData.key)) {
                if (local->hash == resData.hash) {
                    recordCurrent();
                } else {
                    waitList->push_back(resData);
                }
            } else if (!AssetsUtil::IsInGameResFinish()) {
                inGameWaitResDict->add(resData);
            } else {
                waitList->push_back(resData);
            }
            break;
        case ResABDelayType::CUSTOM_LOAD:
            if (const ResABData *local = localCustomLazyResDict->get(resData.key)) {
                if (local->hash == resData.hash) {
                    recordCurrent();
                } else {
                    waitList->push_back(resData);
                }
            } else {
                lazyWaitList->push_back(resData);
            }
            break;
        case ResABDelayType::NONE:
            waitList->push_back(resData);
            break;
        default:
            break;
    }
}

std::optional<std::string> ResXmlParserUtil::ReadPersistFile(const std::string &fileName) {
    return eng::ReadTextFile(AssetsUtil::persistPath + fileName);
}

std::string ResXmlParserUtil::GetAssetBundlePath(const std::string &id, const std::string &path) {
    return AssetsUtil::persistPath + "/" + path + "/" + id;
}

std::string ResXmlParserUtil::LocalListText(const std::string &id, const ResTable &table) {
    std::string text = "<idspace id=\"" + id + "\">\n";
    table.forEach([&text](const ResABData &entry) {
        text += "\t<class name=\"" + EscapeAttribute(entry.key) + "\" Md5=\"" + EscapeAttribute(entry.hash) +
                "\" />\n";
    });
    text += "</idspace>\n";
    return text;
}

void ResXmlParserUtil::WriteLocalRes() {
    WriteList("WriteLocalRes", "LocalRes", AssetsUtil::LocalResXml(), localResDict);
}

void ResXmlParserUtil::WriteLocalInGameRes() {
    WriteList("WriteLocalInGameRes", "LocalInGameRes", AssetsUtil::LocalInGameResXml(), localInGameResDict);
}

void ResXmlParserUtil::WriteLazyGameRes() {
    WriteList("WriteLazyGameRes", "LocalLazyRes", AssetsUtil::LocalLazyResXml(), localCustomLazyResDict);
}

bool ResXmlParserUtil::IsLocalBundle(const std::string &name) {
    if (!localResDict || name.empty()) return false;
    return localResDict->contains(name) || (localInGameResDict && localInGameResDict->contains(name)) ||
           (localCustomLazyResDict && localCustomLazyResDict->contains(name));
}

bool ResXmlParserUtil::IsStreamingBundle(const std::string &name) {
    if (!streamingResDict || name.empty()) return false;
    return streamingResDict->contains(name);
}

void ResXmlParserUtil::ValidateAssetBundle() {
    if (!localResDict) return;
    localResDict->forEach([](const ResABData &entry) {
        if (!DownloadedFileExists(entry.key))
            LogUtil::Error(kClass, "ValidateAssetBundle", "missing downloaded file Assets/" + entry.key);
    });
}

void ResXmlParserUtil::Clean() { waitList->clear(); }

}  // namespace ResService
