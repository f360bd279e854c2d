// table_memory: the heap a loaded CSV table holds, against the size of its text.
#include <malloc.h>

#include <cstdio>
#include <cstring>

#include "bench_util.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/log.h"
#include "table_text.h"

namespace {

constexpr double kLimit = 4.0;

std::size_t HeapInUse() { return mallinfo2().uordblks; }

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
        std::size_t before = HeapInUse();
        if (!registry.ParseCSV("", text)) {
            std::fprintf(stderr, "table_memory: the table did not load\n");
            return 1;
        }
        held = HeapInUse() - before;
    }
    if (registry.GetDataList("Units")->Count() != bench::kRows) return 1;
    double ratio = double(held) / double(textSize);
    if (!ratiosOnly) std::printf("# text %zu bytes, table holds %zu bytes\n", textSize, held);
    std::printf("table_memory %.2f %.0f\n", ratio, kLimit);
    return ratio <= kLimit ? 0 : 1;
}
