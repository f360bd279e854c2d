/*
 * Turns a tag, a class, a method and a message into one line for the engine's log. The plain
 * methods only choose the tag; the Format methods first fill their own text and then call the
 * plain ones. Print maps the tag to an engine level and fills the line pattern.
 */
#include "core/log/log_util.h"

#include "core/log/composite_format.h"
#include "engine/core/log.h"

namespace BrenicLog {
namespace {

std::string_view TagColor(std::string_view tag) {
    if (tag == LogUtil::DEBUG_TAG) return LogUtil::DEBUG_TAG_COLOR;
    if (tag == LogUtil::WARNING_TAG) return LogUtil::WARNING_TAG_COLOR;
    if (tag == LogUtil::ERROR_TAG) return LogUtil::ERROR_TAG_COLOR;
    return LogUtil::INFO_TAG_COLOR;
}

}  // namespace

// The numbering starts at 2 because Print passes the two colours as arguments 0 and 1, which this
// pattern leaves out. Keep both in step.
std::string LogUtil::GetLogFormatStr(std::string_view tag) { return std::string(tag) + " [{2}.{3}]: {4}"; }

void LogUtil::Print(std::string_view tag, std::string_view className, std::string_view methodName,
                    const eng::Value &message) {
    eng::LogLevel level;
    // Debug lines share the engine's Info level, so only the tag tells them apart.
    if (tag == INFO_TAG || tag == DEBUG_TAG) {
        level = eng::LogLevel::Info;
    } else if (tag == WARNING_TAG) {
        level = eng::LogLevel::Warning;
    } else if (tag == ERROR_TAG) {
        level = eng::LogLevel::Error;
    } else {
        return;
    }
    // The message goes in as a value, so braces inside it are never placeholders.
    const eng::Value::List values = {TagColor(tag), CALL_PATH_COLOR, className, methodName, message};
    // For example, tag "[INFO]", class "A", method "B" and message "ok" give "[INFO] [A.B]: ok".
    eng::Log(level, core::CompositeFormat(GetLogFormatStr(tag), values));
}

void LogUtil::Info(std::string_view c, std::string_view m, const eng::Value &message) {
    Print(INFO_TAG, c, m, message);
}
void LogUtil::Debug(std::string_view c, std::string_view m, const eng::Value &message) {
    Print(DEBUG_TAG, c, m, message);
}
void LogUtil::Warning(std::string_view c, std::string_view m, const eng::Value &message) {
    Print(WARNING_TAG, c, m, message);
}
void LogUtil::Error(std::string_view c, std::string_view m, const eng::Value &message) {
    Print(ERROR_TAG, c, m, message);
}

void LogUtil::InfoFormat(std::string_view c, std::string_view m, std::string_view format,
                         const eng::Value::List &args) {
    // The text is filled before Print is reached, so a bad placeholder throws without a line being
    // written.
    Info(c, m, core::CompositeFormat(format, args));
}
void LogUtil::DebugFormat(std::string_view c, std::string_view m, std::string_view format,
                          const eng::Value::List &args) {
    Debug(c, m, core::CompositeFormat(format, args));
}
void LogUtil::WarningFormat(std::string_view c, std::string_view m, std::string_view format,
                            const eng::Value::List &args) {
    Warning(c, m, core::CompositeFormat(format, args));
}
void LogUtil::ErrorFormat(std::string_view c, std::string_view m, std::string_view format,
                          const eng::Value::List &args) {
    Error(c, m, core::CompositeFormat(format, args));
}

}  // namespace BrenicLog
