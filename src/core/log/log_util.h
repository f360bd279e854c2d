#pragma once
/// The one logger of the client. Every line names the class and method that speaks:
/// "<tag> [<class>.<method>]: <message>", written through the engine's log. It keeps no
/// state, has no level filter and no switch; every call writes one line.

#include <string_view>

#include "engine/core/value.h"

namespace BrenicLog {

class LogUtil {
public:
    static constexpr std::string_view INFO_TAG = "[INFO]";
    static constexpr std::string_view DEBUG_TAG = "[DEBUG]";
    static constexpr std::string_view WARNING_TAG = "[WARNING]";
    static constexpr std::string_view ERROR_TAG = "[ERROR]";
    // Colours of the editor's coloured lines; this build writes plain lines only.
    static constexpr std::string_view INFO_TAG_COLOR = "#FFFFFF";
    static constexpr std::string_view DEBUG_TAG_COLOR = "#29FA10";
    static constexpr std::string_view WARNING_TAG_COLOR = "#F5FA10";
    static constexpr std::string_view ERROR_TAG_COLOR = "#EC432A";
    static constexpr std::string_view CALL_PATH_COLOR = "#10E8FB";
    static constexpr std::string_view TIME_COLOR = "#EFB32C";

    static void Info(std::string_view className, std::string_view methodName, const eng::Value &message);
    static void Debug(std::string_view className, std::string_view methodName, const eng::Value &message);
    static void Warning(std::string_view className, std::string_view methodName, const eng::Value &message);
    static void Error(std::string_view className, std::string_view methodName, const eng::Value &message);

    /// The Format forms fill "{0}", "{1}", ... from args, then write like the plain forms.
    /// A placeholder without its argument throws eng::Error to the caller.
    static void InfoFormat(std::string_view className, std::string_view methodName, std::string_view format,
                           const eng::Value::List &args);
    static void DebugFormat(std::string_view className, std::string_view methodName, std::string_view format,
                            const eng::Value::List &args);
    static void WarningFormat(std::string_view className, std::string_view methodName,
                              std::string_view format, const eng::Value::List &args);
    static void ErrorFormat(std::string_view className, std::string_view methodName, std::string_view format,
                            const eng::Value::List &args);

    /// Writes one line for one of the four tags; any other tag writes nothing.
    static void Print(std::string_view tag, std::string_view className, std::string_view methodName,
                      const eng::Value &message);
    /// The line pattern for a tag: tag + " [{2}.{3}]: {4}".
    static std::string GetLogFormatStr(std::string_view tag);
};

}  // namespace BrenicLog
