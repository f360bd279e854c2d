#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <google/protobuf/descriptor.h>
#include "protocol/id_steps_fixture.h"
#include "protocol/message.h"
#include "protocol/title_request.h"
#include "support/test_env.h"

namespace {

// The ids as the table beside the schema files gives them, by "<stem>.<message>".
std::map<std::string, std::uint32_t> ReadTable() {
    std::ifstream in(support::SourceDir() / "src/protocol/schema/wire_ids.tsv");
    std::map<std::string, std::uint32_t> ids;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream cells(line);
        std::string stem, name;
        std::uint32_t id;
        if (cells >> stem >> name >> id) ids[stem + "." + name] = id;
    }
    return ids;
}

using WireIds = protocol_test::IdStepsTest;

TEST_F(WireIds, EachFileStepStoresTheTableIds) {
    const auto table = ReadTable();
    ASSERT_FALSE(table.empty());
    // Before its step runs, a class has id 0.
    EXPECT_EQ(Message::IdGenerator::Id<Message::ReqTitleWear>::Value, 0u);
    for (auto &step : protocol::AllIdSteps()) {
        step.generateId();
        step.generateId();  // a second run stores the same values
    }
    std::size_t seen = 0;
    for (auto &type : protocol::AllMessageTypes()) {
        const std::string full = type.fullName;
        const auto *descriptor = type.descriptor();
        const std::string stem = descriptor->file()->name().substr(0, descriptor->file()->name().size() - 6);
        auto it = table.find(stem + "." + descriptor->name());
        const std::uint32_t expected = it == table.end() ? 0 : it->second;
        seen += it != table.end();
        EXPECT_EQ(type.wireId(), expected) << full;
    }
    EXPECT_EQ(seen, table.size()) << "every row of the table names a generated class";
}

}  // namespace
