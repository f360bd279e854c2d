#pragma once
/// The wire id of each message class: 0 until the id step of the class's schema file
/// (`<File>_IdGenerator::GenerateId`) has stored it. Classes themselves carry no id.

#include <cstdint>

namespace Message {

struct IdGenerator {
    template <class T>
    struct Id {
        static inline std::uint32_t Value = 0;
    };
};

}  // namespace Message
