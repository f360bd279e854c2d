// table_load: parsing a CSV table into the registry, against a bare pass that splits the
// same text into fields and converts its numbers.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "bench_util.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/log.h"
#include "table_text.h"

namespace {

// Times two readings of one generated text in interleaved rounds: the registry's ParseCSV, and
// BarePass, which keeps no table and only adds up what it converts. The registry must be emptied
// before each load, outside the timed part. The copy loaded last stays in place, and its row count
// shows that the parser really took in the table.
constexpr double kLimit = 3.0;
constexpr int kRounds = 9;

// Splits on commas and line ends and converts every number by its column's type.
double BarePass(std::string_view text) {
    std::vector<char> kinds;
    // Must follow the column order of kTypes in table_text.h. Int, long and bool all become 'i',
    // since the text writes a bool as 0 or 1.
    for (std::string_view type :
         {"int",   "string", "int",  "int",   "string", "string", "long", "int", "int",    "float",
          "float", "double", "bool", "float", "string", "string", "long", "int", "string", "double"})
        kinds.push_back(type == "string" ? 's' : type == "float" ? 'f' : type == "double" ? 'd' : 'i');
    double sum = 0;
    std::size_t pos = 0;
    int line = 0;
    std::size_t column = 0;
    std::string field;
    // The bound includes text.size(), so a last field with no line end is still read. After a
    // closing line end this gives one empty field, which is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of(",\n", pos);
        if (end == std::string_view::npos) end = text.size();
        field.assign(text.substr(pos, end - pos));
        // The first three lines hold the title, the column names and the types. Empty cells, such
        // as crit in every third row, add nothing.
        if (line >= 3 && column < kinds.size() && !field.empty()) {
            const char *first = field.data();
            const char *last = first + field.size();
            if (kinds[column] == 'i') {
                long long v = 0;
                std::from_chars(first, last, v);
                sum += double(v);
            } else if (kinds[column] == 'f') {
                float v = 0;
                std::from_chars(first, last, v);
                sum += v;
            } else if (kinds[column] == 'd') {
                double v = 0;
                std::from_chars(first, last, v);
                sum += v;
            } else {
                // A string adds its length, so the result depends on these fields too.
                sum += double(field.size());
            }
        }
        if (end < text.size() && text[end] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
        pos = end + 1;
    }
    return sum;
}

}  // namespace

int main(int argc, char **argv) {
    bool ratiosOnly = bench::RatiosOnly(argc, argv);
    eng::SetLogToStderr(false);
    const std::string text = bench::TableText();
    // Volatile, so the compiler can't drop a pass whose sum is otherwise unused.
    volatile double sink = 0;
    auto &registry = DataProperty::DataListManager::Inst();
    bool parsed = true;
    const bench::Ratio ratio = bench::Interleaved(
        "table_load", kRounds,
        [&] {
            // The table's last copy is dropped first, untimed: a load is timed, not a replacement.
            registry.ClearAllData();
            // ParseCSV stands before the &&, so it still runs, and is timed, after an earlier load
            // has failed.
            return bench::Seconds([&] { parsed = registry.ParseCSV("", text) && parsed; });
        },
        [&] { return bench::Seconds([&] { sink = sink + BarePass(text); }); });
    if (!parsed || registry.GetDataList("Units")->Count() != bench::kRows) {
        std::fprintf(stderr, "table_load: the table did not load\n");
        return 1;
    }
    if (!ratiosOnly)
        std::printf("# bare pass %.1f ms, table load %.1f ms\n", bench::Median(ratio.bottom) * 1e3,
                    bench::Median(ratio.top) * 1e3);
    return bench::Report("table_load", ratio, kLimit) ? 0 : 1;
}
