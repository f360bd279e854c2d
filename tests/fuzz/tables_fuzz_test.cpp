// Configuration tables: CSV and XML table texts as the packer and the client's writer
// make them, cut and mutated. A text is registered as a table or refused; every cell of
// what was registered reads without fault.

#include <gtest/gtest.h>

#include <sstream>

#include "core/tables/csv_file_writer.h"
#include "core/tables/csv_reader.h"
#include "core/tables/data_list_manager.h"
#include "core/util/xml_parser.h"
#include "engine/io/files.h"
#include "fuzz/allocation_guard.h"
#include "support/mutator.h"
#include "support/test_env.h"

namespace {

using DataProperty::DataListManager;

constexpr std::uint32_t kSeed = 1503;
constexpr std::size_t kMutants = 1500;

const std::vector<std::string> kCsvTokens = {",", "\"", "\r\n", "\n", "#1#", "\\n", "\"\""};
const std::vector<std::string> kXmlTokens = {
    "<", ">", "<a>", "</a>", "\"", "<!--", "<![CDATA[", "<?", "/>", "&amp;", "=", "&#", "<class id=\"-1\" "};

std::string SampleText(const std::string &name) {
    auto text = eng::ReadTextFile(support::SourceDir() / "sample/content/tables" / name);
    return text ? *text : std::string();
}

/// A table of every column type, written by the client's own CSV writer, with quoted
/// commas, quotes and line breaks.
std::string WrittenTable() {
    std::ostringstream out;
    DataProperty::CsvFileWriter writer(out);
    writer.WriteRow({"", "FuzzTable", "a table of every kind of cell"});
    writer.WriteRow({"ID", "Name", "Count", "Big", "Rate", "Exact", "On", "When", "Note"});
    writer.WriteRow({"int", "string", "int", "long", "float", "double", "bool", "datetime", "string"});
    writer.WriteRow(
        {"1", "one", "-7", "9007199254740993", "0.5", "1e-300", "true", "2026-01-02", "a, \"b\"\nc"});
    writer.WriteRow({"2", "two", "2147483647", "-1", "-0", "3.25", "0", "", "#1#"});
    writer.WriteRow({"", "three", "", "", "", "", "", "", "\\n"});
    return out.str();
}

/// Reads every cell of every registered table in every way, as the scripts may.
void ReadEverything(const std::string &id) {
    auto table = DataListManager::Inst().GetDataList(id);
    if (!table) return;
    const auto columns = table->Columns();
    for (auto &[rowId, row] : table->GetEnumerator()) {
        for (const auto &[column, key] : columns) {
            (void)row->Get(column);
            (void)row->GetString(column);
            (void)row->GetInt(column);
            (void)row->GetLong(column);
            (void)row->GetFloat(column);
            (void)row->GetDouble(column);
            (void)row->GetBoolean(column);
        }
        for (const auto &cell : row->GetEnumerator()) (void)cell;
    }
}

/// The table id a text names in its first record, as the parser reads it.
std::string CsvId(const std::string &text) {
    DataProperty::CSVReader::Cursor cursor(text);
    DataProperty::CSVReader::Record first;
    if (!cursor.Next(first) || first.size() < 2) return {};
    return first[1];
}

}  // namespace

TEST(TablesFuzz, MutatedCsvTablesRegisterOrAreRefused) {
    support::Mutator mutator(kSeed, kCsvTokens);
    support::LogCapture quiet;
    fuzz::ResetLargestAllocation();
    support::FuzzTally all;
    for (const std::string &sample :
         {WrittenTable(), SampleText("Animation.csv"), SampleText("GameClientConfig.csv")}) {
        ASSERT_FALSE(sample.empty());
        ASSERT_TRUE(DataListManager::Inst().ParseCSV("", sample)) << "the sample itself reads";
        auto tally = support::FeedAll(
            mutator.Inputs(sample, kMutants / 3),
            [&](const std::string &input) {
                // Each read through the cursor gives records, whatever the text.
                (void)DataProperty::CSVReader::ParseCSV(input);
                if (DataListManager::Inst().ParseCSV("", input)) ReadEverything(CsvId(input));
            },
            "csv tables");
        all.inputs += tally.inputs;
        all.refused += tally.refused;
        quiet.Clear();
    }
    support::Report("csv tables", all);
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}

TEST(TablesFuzz, MutatedXmlTablesAndListsRegisterOrAreRefused) {
    support::Mutator mutator(kSeed + 1, kXmlTokens);
    support::LogCapture quiet;
    fuzz::ResetLargestAllocation();
    support::FuzzTally tables, lists;
    for (const std::string &sample : {SampleText("ConfigMapping.xml"), SampleText("Channel.xml")}) {
        ASSERT_FALSE(sample.empty());
        ASSERT_TRUE(DataListManager::Inst().Parse("", sample));
        const auto inputs = mutator.Inputs(sample, kMutants / 2);
        auto tally = support::FeedAll(
            inputs,
            [&](const std::string &input) {
                auto result = DataListManager::Inst().ParseXML(input);
                if (result.textId && result.table) {
                    DataListManager::Inst().Register(result.tableId, result.table);
                    ReadEverything(result.tableId);
                }
            },
            "xml tables");
        tables.inputs += tally.inputs;
        tables.refused += tally.refused;
        // The attribute reader of small documents walks the same texts.
        tally = support::FeedAll(
            inputs,
            [&](const std::string &input) {
                auto root = XMLParser().Parse(input);
                for (const char *path : {"idspace>0>class", "idspace>0>class>0", "idspace>0>@id"})
                    (void)root->GetObject(path);
            },
            "xml reader");
        lists.inputs += tally.inputs;
        lists.refused += tally.refused;
        quiet.Clear();
    }
    support::Report("xml tables", tables);
    support::Report("xml reader", lists);
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}
