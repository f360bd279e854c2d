// version_diff_scale: the start-up diff of the version lists (parsing the package, remote
// and local lists, sorting the queues, writing the local list) for 50,000 files against
// the same for 5,000. A diff that grows linearly gives 10.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench_util.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/md5.h"
#include "resources/paths/assets_util.h"
#include "resources/update/res_xml_parser_util.h"
#include "table_text.h"

namespace {

using ResService::AssetsUtil;
using ResService::ResXmlParserUtil;

constexpr double kLimit = 13.0;
constexpr int kRounds = 9;

struct Lists {
    std::string package, remote, local;
};

std::string Hash(int i, int generation) {
    return eng::Md5Hex("file " + std::to_string(i) + " v" + std::to_string(generation), eng::HexCase::Upper);
}

/// n remote files (six in ten at start-up, two in game, two on demand); the package ships
/// a tenth, half of them current; seven in ten were downloaded, one in ten of those stale.
Lists MakeLists(int n) {
    Lists lists;
    lists.remote = "<!-- ResVer=\"1\" -->\n<idspace id=\"Res\" Version=\"7\">\n";
    lists.package = "<idspace id=\"Res\" Version=\"1\">\n";
    lists.local = "<idspace id=\"LocalRes\">\n";
    for (int i = 0; i < n; ++i) {
        const std::string name = eng::Md5Hex("bundle/" + std::to_string(i), eng::HexCase::Lower) + ".ab";
        const int delay = i % 10 < 6 ? 0 : (i % 10 < 8 ? 2 : 1);
        lists.remote += "<class name=\"" + name + "\" size=\"" + std::to_string(1000 + i) + "\" md5=\"" +
                        Hash(i, 2) + "\" delay=\"" + std::to_string(delay) + "\"/>\n";
        if (i % 10 == 0)
            lists.package += "<class name=\"" + name + "\" md5=\"" + Hash(i, i % 20 == 0 ? 2 : 1) + "\"/>\n";
        if (i % 10 < 7)
            lists.local += "\t<class name=\"" + name + "\" Md5=\"" + Hash(i, i % 10 == 3 ? 1 : 2) + "\" />\n";
    }
    lists.remote += "</idspace>\n";
    lists.package += "</idspace>\n";
    lists.local += "</idspace>\n";
    return lists;
}

/// Seconds of one diff; queued is the number of files it queued for start-up.
double DiffSeconds(const Lists &lists, std::size_t &queued) {
    const double seconds = bench::Seconds([&lists] {
        eng::WriteFileAtomically(AssetsUtil::persistPath + "LocalRes.xml", std::string_view(lists.local));
        ResXmlParserUtil::waitList->clear();
        ResXmlParserUtil::inGameWaitResDict->clear();
        ResXmlParserUtil::lazyWaitList->clear();
        ResXmlParserUtil::ParseMultiXml(lists.package, lists.remote, "");
    });
    queued = ResXmlParserUtil::waitList->size();
    return seconds;
}

}  // namespace

int main(int argc, char **argv) {
    bool ratiosOnly = bench::RatiosOnly(argc, argv);
    eng::SetLogToStderr(false);
    const auto folder =
        std::filesystem::temp_directory_path() / ("version-diff-" + std::to_string(::getpid()));
    eng::Folders::Configure(
        {.package = folder / "package", .data = folder / "data", .cache = folder / "cache"});
    AssetsUtil::Init();
    const Lists small = MakeLists(5000), large = MakeLists(50000);
    std::size_t smallQueue = 0, largeQueue = 0;
    const bench::Ratio ratio = bench::Interleaved(
        "version_diff_scale", kRounds, [&] { return DiffSeconds(large, largeQueue); },
        [&] { return DiffSeconds(small, smallQueue); });
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (smallQueue == 0 || largeQueue < 9 * smallQueue) {
        std::fprintf(stderr, "version_diff_scale: the diff queued %zu and %zu files\n", smallQueue,
                     largeQueue);
        return 1;
    }
    if (!ratiosOnly)
        std::printf("# 5,000 files %.1f ms, 50,000 files %.1f ms\n", bench::Median(ratio.bottom) * 1e3,
                    bench::Median(ratio.top) * 1e3);
    return bench::Report("version_diff_scale", ratio, kLimit) ? 0 : 1;
}
