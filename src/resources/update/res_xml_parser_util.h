#pragma once
/// The resource version lists: the package's own "Res.xml", the remote "Res.xml" and
/// "Res_Pkg.xml", and the three local lists of what was downloaded. At start-up the diff
/// sorts the remote entries into the start-up, in-game and on-demand queues, deletes
/// stale downloads and writes the local list back; afterwards it answers whether a
/// bundle file is downloaded or ships in the package.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "resources/update/res_ab_data.h"

namespace ResService {

class REFLECTED ResXmlParserUtil {
public:
    HIDDEN static inline std::shared_ptr<ResTable> streamingResDict;
    HIDDEN static inline std::shared_ptr<ResTable> localResDict;
    HIDDEN static inline std::shared_ptr<ResTable> localInGameResDict;
    HIDDEN static inline std::shared_ptr<ResTable> localCustomLazyResDict;
    HIDDEN static inline std::shared_ptr<std::deque<ResABData>> waitList =
        std::make_shared<std::deque<ResABData>>();
    HIDDEN static inline std::shared_ptr<ResTable> inGameWaitResDict = std::make_shared<ResTable>();
    HIDDEN static inline std::shared_ptr<std::vector<ResABData>> lazyWaitList =
        std::make_shared<std::vector<ResABData>>();

    /// The entries of a list text by name; empty for a text that does not parse.
    HIDDEN static ResTable ParseXml(const std::string &xmlContent);
    /// The same, or none when the text has no "idspace" root (an error page, say).
    HIDDEN static std::optional<ResTable> TryParseXml(const std::string &xmlContent);
    /// True when the text is a version list (it has an "idspace" root element).
    static bool IsResListText(const std::string &xmlContent);
    /// The start-up diff. False, changing nothing, when the remote main list (or a
    /// package list that is not empty) is not a version list.
    static bool ParseMultiXml(const std::string &localXml, const std::string &resXml,
                              const std::string &resPkgXml);
    HIDDEN static void AddWaitList(const ResABData &resData);
    /// The file's text in the local resource root, or none.
    static std::optional<std::string> ReadPersistFile(const std::string &fileName);
    static std::string GetAssetBundlePath(const std::string &id, const std::string &path);
    static void WriteLocalRes();
    static void WriteLocalInGameRes();
    static void WriteLazyGameRes();
    /// The text a local list is written as.
    HIDDEN static std::string LocalListText(const std::string &id, const ResTable &table);

    HIDDEN static std::shared_ptr<ResTable> GetLocalResDict() { return localResDict; }
    HIDDEN static std::shared_ptr<ResTable> GetSteamingResDict() { return streamingResDict; }
    HIDDEN static std::shared_ptr<ResTable> GetLocalInGameResDict() { return localInGameResDict; }
    HIDDEN static std::shared_ptr<ResTable> GetLocalCustomLazyResDict() { return localCustomLazyResDict; }
    HIDDEN static std::shared_ptr<std::deque<ResABData>> GetWaitList() { return waitList; }
    HIDDEN static std::shared_ptr<ResTable> GetInGameList() { return inGameWaitResDict; }
    HIDDEN static std::shared_ptr<std::vector<ResABData>> GetLazyList() { return lazyWaitList; }

    static bool IsLocalBundle(const std::string &name);
    static bool IsStreamingBundle(const std::string &name);
    static void ValidateAssetBundle();
    static void Clean();
};

}  // namespace ResService
