#include "engine/core/log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace eng {
namespace {

struct Sinks {
    std::vector<std::pair<int, LogSink>> list;
    int next_id = 1;
    bool to_stderr = true;
};

Sinks &State() {
    static Sinks sinks;
    return sinks;
}

const char *LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warning:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
}

}  // namespace

void Log(LogLevel level, std::string_view line) {
    Sinks &state = State();
    if (state.to_stderr) std::fprintf(stderr, "%s %.*s\n", LevelName(level), int(line.size()), line.data());
    // A sink may remove itself or add another while it runs.
    auto snapshot = state.list;
    for (auto &[id, sink] : snapshot) sink(level, line);
}

int AddLogSink(LogSink sink) {
    Sinks &state = State();
    state.list.emplace_back(state.next_id, std::move(sink));
    return state.next_id++;
}

void RemoveLogSink(int id) {
    auto &list = State().list;
    std::erase_if(list, [id](const auto &entry) { return entry.first == id; });
}

void SetLogToStderr(bool on) { State().to_stderr = on; }

}  // namespace eng
