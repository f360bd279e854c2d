#pragma once
/// Valid wire forms for the fuzz pass: a message of a generated class, filled with random
/// values through its descriptor and written by the client's own writer.

#include <string>

#include "protocol/message.h"
#include "protocol/random_message.h"

namespace fuzz {

inline std::string WrittenSample(const protocol::MessageType &type, support::RandomMessages &random) {
    auto message = type.create();
    const std::string filled = random.Make(type.descriptor())->SerializeAsString();
    protocol::ParseInto(*message, filled.data(), filled.size());
    return protocol::ToBytes(*message);
}

}  // namespace fuzz
