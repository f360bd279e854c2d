// Reading the version lists, writing the local lists, and the start-up diff.
#include "resources_fixture.h"

namespace restest {
namespace {

using ResService::AssetsUtil;
using ResService::ResABData;
using ResService::ResABDelayType;
using ResService::ResTable;
using ResService::ResXmlParserUtil;

class VersionListsTest : public ResourcesTest {
protected:
    /// Leaves a downloaded file and its record in the local list of that id.
    void Record(const std::string &listFile, const std::string &listId, const std::string &name,
                const std::string &bytes) {
        WriteText(ResourcesTest::Downloaded(name), bytes);
        std::string text = ReadText(AssetsUtil::persistPath + listFile);
        if (text.empty()) text = "<idspace id=\"" + listId + "\">\n</idspace>\n";
        text.insert(text.rfind("</idspace>"),
                    "\t<class name=\"" + name + "\" Md5=\"" + Md5Upper(bytes) + "\" />\n");
        WriteText(AssetsUtil::persistPath + listFile, text);
    }
    static std::vector<std::string> WaitNames() {
        std::vector<std::string> names;
        for (const ResABData &entry : *ResXmlParserUtil::waitList) names.push_back(entry.key);
        return names;
    }
};

TEST_F(VersionListsTest, ReadsRowsFirstNameWinningAttributesInAnyCaseUnsafeNamesDropped) {
    support::LogCapture log;
    auto table = ResXmlParserUtil::ParseXml(
        "<idspace id=\"Res\" Version=\"3\">"
        "<class name=\"a.ab\" SIZE=\"5\" Md5=\"AA\" DELAY=\"2\"/>"
        "<class name=\"a.ab\" size=\"9\" md5=\"BB\" delay=\"0\"/>"
        "<class name='sub/b.ogg' size='3000000000' md5='CC' delay='1'/>"
        "<class name=\"../../evil\" size=\"1\" md5=\"DD\" delay=\"0\"/>"
        "<class name=\"/abs\" size=\"1\" md5=\"DD\" delay=\"0\"/>"
        "<class NAME=\"upper\" size=\"1\" md5=\"DD\" delay=\"0\"/>"
        "<class name=\"bad.ab\" size=\"x\" md5=\"EE\" delay=\"0\"/>"
        "</idspace>");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.get("a.ab")->hash, "AA");
    EXPECT_EQ(table.get("a.ab")->size, 5);
    EXPECT_EQ(table.get("a.ab")->abDelayType, ResABDelayType::IN_GAME_RES);
    // Sizes above 2 GiB keep their value.
    EXPECT_EQ(table.get("sub/b.ogg")->size, 3000000000LL);
    EXPECT_TRUE(log.Contains("../../evil"));
    EXPECT_FALSE(ResXmlParserUtil::IsResListText("<html><body>502 Bad Gateway</body></html>"));
    EXPECT_FALSE(ResXmlParserUtil::IsResListText(""));
    EXPECT_TRUE(ResXmlParserUtil::IsResListText("<idspace id=\"Res\" Version=\"1\"></idspace>"));
}

TEST_F(VersionListsTest, LocalListsRoundTripNamesThatNeedEscapingAndEmptyListsLeaveNoFile) {
    ResXmlParserUtil::localResDict = std::make_shared<ResTable>();
    ResXmlParserUtil::localResDict->add({"odd&name\"<x>.ogg", false, 10, "AB", ResABDelayType::IN_GAME_RES});
    ResXmlParserUtil::localResDict->add({"b.ab", false, 10, "CD", ResABDelayType::NONE});
    ResXmlParserUtil::WriteLocalRes();
    const std::string text = ReadText(AssetsUtil::persistPath + "LocalRes.xml");
    EXPECT_EQ(text.substr(0, text.find('\n')), "<idspace id=\"LocalRes\">");
    EXPECT_NE(text.find("\t<class name=\"b.ab\" Md5=\"CD\" />\n"), std::string::npos);
    auto back = ResXmlParserUtil::ParseXml(text);
    ASSERT_EQ(back.size(), 2u);
    ASSERT_TRUE(back.get("odd&name\"<x>.ogg"));
    EXPECT_EQ(back.get("odd&name\"<x>.ogg")->hash, "AB");
    EXPECT_EQ(back.get("b.ab")->size, 0);
    EXPECT_EQ(back.get("odd&name\"<x>.ogg")->abDelayType, ResABDelayType::NONE);
    ResXmlParserUtil::localResDict->clear();
    ResXmlParserUtil::WriteLocalRes();
    EXPECT_FALSE(fs::exists(AssetsUtil::persistPath + "LocalRes.xml"));
}

TEST_F(VersionListsTest, DiffSortsEntriesByTimingAndDropsWhatIsCurrentOrStale) {
    Record("LocalRes.xml", "LocalRes", "done.ab", "done");
    Record("LocalRes.xml", "LocalRes", "stale.ab", "old stale");
    Record("LocalRes.xml", "LocalRes", "gone.ab", "gone");
    Record("LocalInGameRes.xml", "LocalInGameRes", "ingame_done.ab", "ig");
    Record("LocalLazyRes.xml", "LocalLazyRes", "lazy_done.ab", "lz");
    // The package now ships the current copy of a file downloaded earlier in the background.
    Record("LocalInGameRes.xml", "LocalInGameRes", "packaged.ab", "pk");
    const std::string packageList = ListText({{"packaged.ab", "pk"}, {"packaged_old.ab", "v1"}});
    const std::string remote = ListText({
        {"done.ab", "done"},
        {"stale.ab", "new stale"},
        {"new.ab", "new"},
        {"ingame_new.ab", "ign", 2},
        {"ingame_done.ab", "ig", 2},
        {"lazy_new.ab", "lzn", 1},
        {"lazy_done.ab", "lz", 1},
        {"packaged.ab", "pk", 2},
        {"packaged_old.ab", "v2"},
        {"never.ab", "x", 3},
    });
    const std::string pkgList = ListText({{"pkg.ab", "pkg"}});
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml(packageList, remote, pkgList));

    EXPECT_EQ(WaitNames(), (std::vector<std::string>{"stale.ab", "new.ab", "packaged_old.ab", "pkg.ab"}));
    EXPECT_TRUE(ResXmlParserUtil::waitList->back().isResPkg);
    EXPECT_TRUE(ResXmlParserUtil::inGameWaitResDict->contains("ingame_new.ab"));
    ASSERT_EQ(ResXmlParserUtil::lazyWaitList->size(), 1u);
    EXPECT_EQ(ResXmlParserUtil::lazyWaitList->front().key, "lazy_new.ab");
    // Current background and on-demand files count as downloaded.
    EXPECT_TRUE(ResXmlParserUtil::IsLocalBundle("ingame_done.ab"));
    EXPECT_TRUE(ResXmlParserUtil::localResDict->contains("lazy_done.ab"));
    // Stale, vanished and packaged downloads are deleted and forgotten in every list.
    for (const char *name : {"stale.ab", "gone.ab", "packaged.ab"}) {
        EXPECT_FALSE(fs::exists(Downloaded(name))) << name;
        EXPECT_FALSE(ResXmlParserUtil::IsLocalBundle(name)) << name;
    }
    EXPECT_TRUE(fs::exists(Downloaded("done.ab")));
    EXPECT_EQ(ReadText(AssetsUtil::persistPath + "LocalInGameRes.xml").find("packaged.ab"),
              std::string::npos);
    const std::string local = ReadText(AssetsUtil::persistPath + "LocalRes.xml");
    EXPECT_NE(local.find("done.ab"), std::string::npos);
    EXPECT_EQ(local.find("stale.ab"), std::string::npos);
    EXPECT_TRUE(ResXmlParserUtil::IsStreamingBundle("packaged.ab"));
}

TEST_F(VersionListsTest, APageThatIsNotAListChangesNothing) {
    Record("LocalRes.xml", "LocalRes", "keep.ab", "keep");
    const std::string before = ReadText(AssetsUtil::persistPath + "LocalRes.xml");
    const std::string whole = ListText({{"other.ab", "other", 0}, {"keep.ab", "keep", 0}});
    // A list cut short, before its end tag or inside an entry, would drop "keep.ab".
    const std::string cutLists[] = {whole.substr(0, whole.find("<class name=\"keep.ab\"")),
                                    whole.substr(0, whole.find("keep.ab") + 3),
                                    whole.substr(0, whole.rfind("</idspace>") + 5)};
    for (const std::string &cut : cutLists) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(ResXmlParserUtil::IsResListText(cut));
        EXPECT_FALSE(ResXmlParserUtil::ParseMultiXml("", cut, ""));
        EXPECT_FALSE(ResXmlParserUtil::ParseMultiXml("", ListText({}), cut));
    }
    EXPECT_FALSE(ResXmlParserUtil::ParseMultiXml("", "<html>error</html>", ""));
    EXPECT_FALSE(ResXmlParserUtil::ParseMultiXml("", ListText({}), "<html>error</html>"));
    EXPECT_TRUE(fs::exists(Downloaded("keep.ab")));
    EXPECT_EQ(ReadText(AssetsUtil::persistPath + "LocalRes.xml"), before);
    EXPECT_TRUE(ResXmlParserUtil::waitList->empty());
}

TEST_F(VersionListsTest, AfterTheBackgroundDownloadNewInGameFilesComeAtStartUp) {
    AssetsUtil::InitRouteText(R"({"rgx_log":""})");
    AssetsUtil::SetInGameResState(true);
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", ListText({{"ig.ab", "ig", 2}}), ""));
    EXPECT_EQ(WaitNames(), std::vector<std::string>{"ig.ab"});
    EXPECT_TRUE(ResXmlParserUtil::inGameWaitResDict->empty());
}

TEST_F(VersionListsTest, AListedButMissingFileIsQueuedAgain) {
    Record("LocalRes.xml", "LocalRes", "lost.ab", "lost");
    fs::remove(Downloaded("lost.ab"));
    support::LogCapture log;
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", ListText({{"lost.ab", "lost"}}), ""));
    EXPECT_EQ(WaitNames(), std::vector<std::string>{"lost.ab"});
    ResXmlParserUtil::ValidateAssetBundle();
    EXPECT_TRUE(log.Contains("AssetBundle校验失败："));
    EXPECT_TRUE(log.Contains("Assets/lost.ab"));
}

}  // namespace
}  // namespace restest
