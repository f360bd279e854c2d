#pragma once
/// The engine's log: one line a message, to standard error and to any installed sinks.
/// The game's logger formats its lines and writes them here; tests capture them.

#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

/// Writes one line at the given level.
void Log(LogLevel level, std::string_view line);

inline void LogError(std::string_view line) { Log(LogLevel::Error, line); }
inline void LogWarning(std::string_view line) { Log(LogLevel::Warning, line); }
inline void LogInfo(std::string_view line) { Log(LogLevel::Info, line); }

using LogSink = std::function<void(LogLevel, std::string_view)>;

/// Adds a sink that sees every line; returns an id for RemoveLogSink.
int AddLogSink(LogSink sink);
void RemoveLogSink(int id);

/// The line as a terminal shows it: without the colour, bold, italic and size tags that the
/// in-game log viewer draws as rich text. Other text in angle brackets stays.
std::string PlainLogLine(std::string_view line);

/// Standard error can be silenced while sinks still receive lines (tests do this).
void SetLogToStderr(bool on);

}  // namespace eng
