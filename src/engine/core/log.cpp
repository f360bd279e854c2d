/*
 * Sends each log line to standard error with its rich-text tags stripped, then to the sinks, in
 * the order they were added, with the tags intact. The sinks, the id counter and the standard
 * error switch share one state, built on first use.
 */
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

/// The rich-text tags that the log viewer reads, opening (with or without a value) and closing.
constexpr std::string_view kRichTags[] = {"color", "b", "i", "size"};

/// The length of the rich-text tag that starts at `at`, or 0 when none starts there.
std::size_t RichTagLength(std::string_view line, std::size_t at) {
    // For "<color=red>" at 0 the bracket closes at 10, so the length is 11, both brackets counted.
    const std::size_t close = line.find('>', at);
    if (close == std::string_view::npos) return 0;
    std::string_view tag = line.substr(at + 1, close - at - 1);
    if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
    for (std::string_view name : kRichTags) {
        if (!tag.starts_with(name)) continue;
        const std::string_view rest = tag.substr(name.size());
        // The name must end the tag or meet '=': "<bold>" matches "b" but leaves "old", so it
        // stays as text.
        if (rest.empty() || rest.front() == '=') return close - at + 1;
    }
    return 0;
}

}  // namespace

std::string PlainLogLine(std::string_view line) {
    std::string plain;
    plain.reserve(line.size());
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t tag = line[at] == '<' ? RichTagLength(line, at) : 0;
        if (tag > 0) {
            at += tag;
            continue;
        }
        // A '<' that opens no known tag is copied like any other character.
        plain += line[at++];
    }
    return plain;
}

void Log(LogLevel level, std::string_view line) {
    Sinks &state = State();
    if (state.to_stderr) {
        const std::string plain = PlainLogLine(line);
        std::fprintf(stderr, "%s %.*s\n", LevelName(level), int(plain.size()), plain.data());
    }
    // A sink may remove itself or add another while it runs.
    auto snapshot = state.list;
    // A sink removed during this pass still gets this line; one added gets only later lines.
    for (auto &[id, sink] : snapshot) sink(level, line);
}

int AddLogSink(LogSink sink) {
    Sinks &state = State();
    // Ids count up from 1 and are not reused after a removal, so an old id removes nothing.
    state.list.emplace_back(state.next_id, std::move(sink));
    return state.next_id++;
}

void RemoveLogSink(int id) {
    auto &list = State().list;
    std::erase_if(list, [id](const auto &entry) { return entry.first == id; });
}

void SetLogToStderr(bool on) { State().to_stderr = on; }

}  // namespace eng
