// table_memory: the memory a loaded CSV table holds (all that the process holds more once it
// is loaded), against the size of its text.
#include <cstdio>
#include <cstring>

#include "bench_util.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/log.h"
#include "table_text.h"

namespace {

constexpr double kLimit = 4.0;

}  // namespace

int main(int argc, char **argv) {
    bool ratiosOnly = bench::RatiosOnly(argc, argv);
    eng::SetLogToStderr(false);
    auto &registry = DataProperty::DataListManager::Inst();
    std::size_t held = 0;
    std::size_t textSize = 0;
    {
        const std::string text = bench::TableText();
        textSize = text.size();
        // Register the cache table first so that the measure holds only the table itself.
        registry.GetDataList(DataProperty::DataListManager::CONFIG_CACHE_ID);
        std::size_t before = bench::ResidentBytes();
        if (!registry.ParseCSV("", text)) {
            std::fprintf(stderr, "table_memory: the table did not load\n");
            return 1;
        }
        held = bench::ResidentBytes() - before;
    }
    if (registry.GetDataList("Units")->Count() != bench::kRows) return 1;
    if (!ratiosOnly) std::printf("# text %zu bytes, table holds %zu bytes\n", textSize, held);
    return bench::Report("table_memory", double(held) / double(textSize), kLimit) ? 0 : 1;
}
