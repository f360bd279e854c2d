#pragma once
/// The one exception type of the engine and the game: thrown for what the program cannot
/// go on from (a dead handle, a bad index, malformed data, a script error). The frame
/// loop catches it around each hook, routine and callback, logs it and goes on.

#include <stdexcept>
#include <string>

namespace eng {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string &what) : std::runtime_error(what) {}
};

}  // namespace eng
