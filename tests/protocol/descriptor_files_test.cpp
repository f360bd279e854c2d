#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "protocol/error_code.h"
#include "protocol/message.h"

namespace {

// The build writes the descriptor files beside the generated classes: <build>/generated/protocol/descriptors.
std::filesystem::path DescriptorDir() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() /
           "generated/protocol/descriptors";
}

std::string ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The scripts and the local server load these files: each must be the descriptor that the
// classes are built on, without JSON names.
TEST(DescriptorFiles, MatchTheDescriptorsOfTheClasses) {
    std::set<const google::protobuf::FileDescriptor *> files{
        Message::Model::ErrorCodeReflection::Descriptor()};
    for (auto &type : protocol::AllMessageTypes()) files.insert(type.descriptor()->file());
    ASSERT_GE(files.size(), 2u);
    for (const auto *file : files) {
        const std::string stem = file->name().substr(0, file->name().size() - std::string(".proto").size());
        const std::string bytes = ReadFile(DescriptorDir() / (stem + ".pb"));
        google::protobuf::FileDescriptorProto expected;
        file->CopyTo(&expected);
        EXPECT_EQ(bytes, expected.SerializeAsString()) << stem;
        google::protobuf::FileDescriptorProto loaded;
        ASSERT_TRUE(loaded.ParseFromString(bytes)) << stem;
        for (auto &message : loaded.message_type())
            for (auto &field : message.field())
                EXPECT_FALSE(field.has_json_name()) << stem << "." << message.name();
    }
}

}  // namespace
