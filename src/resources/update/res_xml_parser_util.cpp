/*
 * Turns version list text into tables of bundle entries and, at start-up, compares the remote
 * lists with what ships in the package and what was downloaded before. Text runs through ScanList,
 * which hands the attributes of each listed element to ReadEntry; TryParseXml collects the results
 * and rejects text that is cut short. ParseMultiXml then fills the shared static tables, queues
 * entries through AddWaitList, deletes stale files and rewrites the local lists through WriteList.
 * Those tables are null until ParseMultiXml first succeeds, so it has to run before AddWaitList;
 * the bundle queries answer false until then.
 */
#include "resources/update/res_xml_parser_util.h"

#include <charconv>
#include <exception>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/log/log_util.h"
#include "engine/io/confinement.h"
#include "engine/io/files.h"
#include "resources/paths/assets_util.h"

namespace ResService {

namespace {

using BrenicLog::LogUtil;
constexpr const char *kClass = "ResXmlParserUtil";

// Folds ASCII letters only, so the result does not depend on the locale and other bytes must match
// exactly. It lets ReadEntry accept both "md5" and the "Md5" that LocalListText writes.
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
std::string DecodeEntities(std::string_view text) {
    // The text is decoded in one pass and the output is not looked at again, so "&amp;lt;" becomes
    // "&lt;" and not "<".
    if (text.find('&') == std::string_view::npos) return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        // Without a later semicolon nothing in the remainder can be a reference, so it is copied
        // as it stands, ampersand included.
        if (end == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        static const std::pair<const char *, char> kNamed[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool done = false;
        for (auto [entity, c] : kNamed)
            if (name == entity) {
                out += c;
                done = true;
            }
        if (!done && name.size() > 1 && name[0] == '#') {
            // Only references to ASCII characters above zero are decoded: "#x41" is read as
            // hexadecimal 65 and gives "A", while "#233" is past the 0x80 limit and stays as
            // written. Comparing ptr with the end rejects trailing characters, as in "#65z".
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
        // Stops on the semicolon; the loop's own increment then steps past it.
        i = end;
    }
    return out;
}

// Escapes the five characters that DecodeEntities restores, so a key or hash survives being
// written by LocalListText and read back by ReadEntry. Each input character is replaced once, so
// the ampersands added here are not escaped again.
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

// Succeeds only when the whole text is the number. from_chars skips no leading spaces and takes no
// plus sign, so " 12", "+12", "12k" and an empty text all fail, as does a number too large for T.
template <class T>
bool ParseNumber(std::string_view text, T &value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

/// The attributes of one element, in document order, as written.
using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

/// Reads one "class" element; false (logged) when it cannot be used.
bool ReadEntry(const Attributes &attributes, ResABData &entry) {
    // The optionals tell an absent attribute from an empty one: without "size" the entry keeps its
    // default, but an empty "size" fails ParseNumber and drops the entry. If an attribute is
    // repeated, the last one wins. Only "name" must match in case.
    std::optional<std::string> name, size, md5, delay;
    for (const auto &[attribute, text] : attributes) {
        if (attribute == "name")
            name = std::string(text);
        else if (EqualsIgnoreCase(attribute, "size"))
            size = std::string(text);
        else if (EqualsIgnoreCase(attribute, "md5"))
            md5 = std::string(text);
        else if (EqualsIgnoreCase(attribute, "delay"))
            delay = std::string(text);
    }
    if (!name) {
        LogUtil::Error(kClass, "ParseXml", "an entry without a name is dropped");
        return false;
    }
    entry.key = DecodeEntities(*name);
    // The check has to follow the decoding, since "..&#47;" turns into "../" only then. The key is
    // later joined to the download folder by GetAssetBundlePath, and ParseMultiXml deletes files
    // at that path.
    if (!AssetsUtil::IsSafeRelativeName(entry.key)) {
        LogUtil::Error(kClass, "ParseXml",
                       "an entry whose name leaves the download folder is dropped: " + entry.key);
        return false;
    }
    if (md5) entry.hash = DecodeEntities(*md5);
    if (size && !ParseNumber(*size, entry.size)) {
        LogUtil::Error(kClass, "ParseXml", "size is not a number: " + entry.key + " " + std::string(*size));
        return false;
    }
    int delayValue = 0;
    if (delay && !ParseNumber(*delay, delayValue)) {
        LogUtil::Error(kClass, "ParseXml", "delay is not a number: " + entry.key + " " + std::string(*delay));
        return false;
    }
    // An absent "delay" counts as 0. The cast takes any integer without a range check, so code
    // that switches on the type must expect values outside its cases, as AddWaitList does.
    entry.abDelayType = ResABDelayType(delayValue);
    return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/// Reads a version list in one pass, without building a tree (the elements that
/// "idspace>0>class" names in the general reader), so that lists of tens of
/// thousands of files read in time proportional to their length. It calls onClass with
/// the attributes of each "class" element directly inside the first top-level "idspace",
/// in document order, skipping comments, processing instructions and declarations.
/// False when the text has no top-level "idspace" element or ends before that element
/// closes: a list cut short by a dropped connection is not a list.
template <class F>
bool ScanList(std::string_view text, F &&onClass) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    // The number of elements open at this point: 0 at the top level, 1 directly inside the list. A
    // "class" nested deeper, or under another top-level element, is therefore not reported.
    int depth = 0;
    bool inList = false, listSeen = false;
    // Holds views into the text and is reused for each tag, so onClass must copy whatever it wants
    // to keep, as ReadEntry does.
    Attributes attributes;
    // Moves past the next end marker, or to the end of the text if there is none; the main loop
    // then stops and the scan returns false.
    auto skipTo = [&](std::string_view end) {
        const std::size_t at = text.find(end, i);
        i = at == std::string_view::npos ? n : at + end.size();
    };
    while (i < n) {
        const std::size_t open = text.find('<', i);
        if (open == std::string_view::npos) break;
        i = open + 1;
        // Comments and CDATA are tested before the general "!" case, which stops at the first ">"
        // and would resume in the middle of a comment such as "<!-- a > b -->".
        if (text.compare(open, 4, "<!--") == 0) {
            skipTo("-->");
            continue;
        }
        if (text.compare(open, 9, "<![CDATA[") == 0) {
            skipTo("]]>");
            continue;
        }
        if (i < n && (text[i] == '?' || text[i] == '!')) {
            skipTo(text[i] == '?' ? "?>" : ">");
            continue;
        }
        if (i < n && text[i] == '/') {
            // An end tag without its ">" means the text was cut, even if it is the list's own. End
            // tags are counted and their names are not compared; the one that brings the depth
            // back to 0 closes the list.
            if (text.find('>', i) == std::string_view::npos) return false;
            skipTo(">");
            if (depth > 0) --depth;
            if (depth == 0 && inList) return true;
            continue;
        }
        std::size_t nameEnd = i;
        while (nameEnd < n && !IsSpace(text[nameEnd]) && text[nameEnd] != '>' && text[nameEnd] != '/')
            ++nameEnd;
        const std::string_view element = text.substr(i, nameEnd - i);
        i = nameEnd;
        attributes.clear();
        bool selfClosing = false;
        while (i < n) {
            while (i < n && IsSpace(text[i])) ++i;
            if (i >= n) break;
            if (text[i] == '>') {
                ++i;
                break;
            }
            if (text[i] == '/' && i + 1 < n && text[i + 1] == '>') {
                selfClosing = true;
                i += 2;
                break;
            }
            std::size_t attEnd = i;
            while (attEnd < n && !IsSpace(text[attEnd]) && text[attEnd] != '=' && text[attEnd] != '>' &&
                   text[attEnd] != '/')
                ++attEnd;
            const std::string_view attribute = text.substr(i, attEnd - i);
            i = attEnd;
            while (i < n && IsSpace(text[i])) ++i;
            std::string_view value;
            if (i < n && text[i] == '=') {
                ++i;
                while (i < n && IsSpace(text[i])) ++i;
                if (i < n && (text[i] == '"' || text[i] == '\'')) {
                    const char quote = text[i];
                    // Searches for the same quote that opened the value, so the other quote and
                    // ">" may stand inside it. If it is not closed, the value takes the rest of
                    // the text and the scan ends with false.
                    const std::size_t close = text.find(quote, i + 1);
                    const std::size_t stop = close == std::string_view::npos ? n : close;
                    value = text.substr(i + 1, stop - i - 1);
                    i = stop == n ? n : stop + 1;
                } else {
                    std::size_t valueEnd = i;
                    while (valueEnd < n && !IsSpace(text[valueEnd]) && text[valueEnd] != '>') ++valueEnd;
                    value = text.substr(i, valueEnd - i);
                    i = valueEnd;
                }
            } else if (attribute.empty()) {
                // Only a "/" that does not end the tag gets here, since "=" is taken by the branch
                // above. Without this step the loop would stay on the same character forever.
                ++i;  // A stray character inside a tag.
                continue;
            }
            if (!attribute.empty()) attributes.emplace_back(attribute, value);
        }
        if (depth == 0 && element == "idspace" && !listSeen) {
            listSeen = inList = true;
        } else if (depth == 1 && inList && element == "class") {
            // A tag cut off by the end of the text is also reported, with the attributes read so
            // far. The scan then returns false and TryParseXml discards the table, so callers of
            // onClass must not act on entries before the result is known.
            onClass(attributes);
        }
        // A self-closing element has no end tag to lower the depth again, so it must not raise it.
        // A self-closing "idspace" at the top level is a complete list with no entries.
        if (!selfClosing)
            ++depth;
        else if (depth == 0 && inList)
            return true;
    }
    return false;
}

// Adds no separator, unlike GetAssetBundlePath; persistPath and the name are joined as they are.
std::string LocalFile(const std::string &name) { return AssetsUtil::persistPath + name; }

void WriteList(const char *method, const std::string &id, const std::string &fileName,
               const std::shared_ptr<ResTable> &table) {
    const std::string path = LocalFile(fileName);
    // An empty list is stored as no file at all. ParseMultiXml reads a missing file as empty text,
    // which ParseXml turns into an empty table without logging an error.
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
    ResTable table;
    // A guess at the entry count to limit regrowth: 9600 bytes of text reserve room for 100
    // entries. A wrong guess costs only memory or time.
    table.reserve(xmlContent.size() / 96);
    const bool isList = ScanList(xmlContent, [&table](const Attributes &attributes) {
        ResABData entry;
        if (ReadEntry(attributes, entry)) table.add(std::move(entry));
    });
    // Entries gathered before the cut are thrown away with the table, so a caller sees a whole
    // list or none. Single entries refused by ReadEntry do not make the list fail.
    if (!isList) return std::nullopt;
    return table;
}

ResTable ResXmlParserUtil::ParseXml(const std::string &xmlContent) {
    auto table = TryParseXml(xmlContent);
    if (table) return std::move(*table);
    if (!xmlContent.empty()) LogUtil::Error(kClass, "ParseXml", "not a whole version list; read as empty");
    return ResTable();
}

// Runs the full parse and drops the table, so it costs as much as reading the list and logs the
// same entry errors. A list without entries still counts as one.
bool ResXmlParserUtil::IsResListText(const std::string &xmlContent) {
    return TryParseXml(xmlContent).has_value();
}

bool ResXmlParserUtil::ParseMultiXml(const std::string &localXml, const std::string &resXml,
                                     const std::string &resPkgXml) {
    // Both remote texts are parsed before any shared table is assigned, so the early return leaves
    // the earlier state in place. An empty package text means there is no second list and is
    // accepted.
    auto remoteMain = TryParseXml(resXml);
    std::optional<ResTable> package =
        resPkgXml.empty() ? std::optional<ResTable>(ResTable()) : TryParseXml(resPkgXml);
    if (!remoteMain || !package) {
        // A page that is not a list must not read as an empty list: that would delete
        // every download.
        LogUtil::Error(kClass, "ParseMultiXml", "the remote list is not a version list; nothing is changed");
        return false;
    }
    // Each load creates a new table instead of refilling the old one, so a pointer taken earlier
    // from a getter such as GetLocalResDict keeps showing the old entries.
    streamingResDict = std::make_shared<ResTable>(ParseXml(localXml));
    localResDict =
        std::make_shared<ResTable>(ParseXml(ReadPersistFile(AssetsUtil::LocalResXml()).value_or("")));
    localInGameResDict =
        std::make_shared<ResTable>(ParseXml(ReadPersistFile(AssetsUtil::LocalInGameResXml()).value_or("")));
    localCustomLazyResDict =
        std::make_shared<ResTable>(ParseXml(ReadPersistFile(AssetsUtil::LocalLazyResXml()).value_or("")));

    ResTable &remote = *remoteMain;
    remote.reserve(remote.size() + package->size());
    package->forEach([&remote](const ResABData &entry) {
        ResABData copy = entry;
        copy.isResPkg = true;
        if (!remote.add(copy))
            LogUtil::Error(kClass, "ParseMultiXml",
                           "both lists name " + entry.key + "; the main list's entry is kept");
    });
    package->clear();

    // Names are collected first and erased later, because erasing inside localResDict's own
    // forEach would change the table being walked. The set keeps a name found by both passes from
    // being handled twice.
    std::vector<std::string> marked;
    std::unordered_set<std::string> markedSet;
    markedSet.reserve(localResDict->size());
    auto mark = [&](const std::string &name) {
        if (markedSet.insert(name).second) marked.push_back(name);
    };
    // An entry is queued unless the package ships it with the same hash. With hash A in the
    // package and B in the remote list, the entry goes to AddWaitList; with B in both, any
    // recorded download of it is marked for deletion.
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
    // Marks downloads that the remote lists no longer name or name with another hash. Entries
    // AddWaitList has just recorded carry the remote hash, so they stay.
    localResDict->forEach([&](const ResABData &entry) {
        const ResABData *current = remote.get(entry.key);
        if (!current || current->hash != entry.hash) mark(entry.key);
    });

    bool inGameChanged = false, lazyChanged = false;
    for (const std::string &name : marked) {
        localResDict->erase(name);
        // The erase stands before the "||" so that it runs for each name; the other way round, the
        // first change would short-circuit the remaining erases.
        inGameChanged = localInGameResDict->erase(name) || inGameChanged;
        lazyChanged = localCustomLazyResDict->erase(name) || lazyChanged;
        AssetsUtil::DeleteAsset(GetAssetBundlePath(name, AssetsUtil::LocalAssetPath));
    }
    // Written without a changed flag, because AddWaitList may have added entries to this table
    // even when nothing was marked.
    WriteLocalRes();
    if (inGameChanged) WriteLocalInGameRes();
    if (lazyChanged) WriteLazyGameRes();

    // Drops queued entries whose current file is already on disk. A recorded hash B matching
    // remote hash B with the file present is removed; if the file is missing, it stays queued. The
    // result is moved into the existing deque, so holders of the GetWaitList pointer see it. The
    // in-game and on-demand queues are not filtered.
    std::deque<ResABData> kept;
    for (const ResABData &entry : *waitList) {
        const ResABData *local = localResDict->get(entry.key);
        if (local && local->hash == entry.hash && DownloadedFileExists(entry.key)) continue;
        kept.push_back(entry);
    }
    *waitList = std::move(kept);
    return true;
}

// Picks the queue for an entry the package cannot supply. An in-game or on-demand entry already
// recorded with the same hash needs no download and is copied into localResDict; one recorded with
// another hash joins the start-up queue, so it is renewed there.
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
        // A delay number that matches none of the cases is put in no queue.
        default:
            break;
    }
}

std::optional<std::string> ResXmlParserUtil::ReadPersistFile(const std::string &fileName) {
    const std::string file = eng::ConfinePath(AssetsUtil::persistPath + fileName, eng::FileAccess::Read,
                                              "ResService.ResXmlParserUtil.ReadPersistFile");
    return eng::ReadTextFile(file);
}

std::string ResXmlParserUtil::GetAssetBundlePath(const std::string &id, const std::string &path) {
    return AssetsUtil::persistPath + "/" + path + "/" + id;
}

// Writes only the name and hash, so size and delay are back at their defaults when a local list is
// read again. The id goes in unescaped and must contain no markup characters; the writers here
// pass fixed words.
std::string ResXmlParserUtil::LocalListText(const std::string &id, const ResTable &table) {
    std::string text = "<idspace id=\"" + id + "\">\n";
    // One allocation for the whole list: about the entry's texts and the fixed parts.
    std::size_t length = text.size() + 16;
    // Each line has 26 fixed characters, so 32 leaves a little room for escapes; more escapes than
    // that merely cause a reallocation.
    table.forEach([&length](const ResABData &entry) { length += entry.key.size() + entry.hash.size() + 32; });
    text.reserve(length);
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

// Answers from the recorded lists without touching the disk, so a file removed since then still
// counts as local.
bool ResXmlParserUtil::IsLocalBundle(const std::string &name) {
    if (!localResDict || name.empty()) return false;
    return localResDict->contains(name) || (localInGameResDict && localInGameResDict->contains(name)) ||
           (localCustomLazyResDict && localCustomLazyResDict->contains(name));
}

bool ResXmlParserUtil::IsStreamingBundle(const std::string &name) {
    if (!streamingResDict || name.empty()) return false;
    return streamingResDict->contains(name);
}

// Only logs entries of localResDict whose file is missing; it compares no hashes and repairs
// nothing.
void ResXmlParserUtil::ValidateAssetBundle() {
    if (!localResDict) return;
    localResDict->forEach([](const ResABData &entry) {
        if (!DownloadedFileExists(entry.key))
            LogUtil::Error(kClass, "ValidateAssetBundle",
                           "AssetBundle校验失败：" +
                               ResXmlParserUtil::GetAssetBundlePath(entry.key, AssetsUtil::LocalAssetPath));
    });
}

// Empties the start-up queue in place, so shared holders see it emptied too. The other queues and
// the tables keep their contents.
void ResXmlParserUtil::Clean() { waitList->clear(); }

}  // namespace ResService
