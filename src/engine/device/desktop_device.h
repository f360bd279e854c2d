#pragma once
/// The phone's side on a desktop: every call is recorded, answered at once with the
/// result the settings give for "Class.method", and may schedule answers that arrive
/// frames later through Poll, as a phone's SDK would call back. Tests script it and read
/// back what was called.
///
/// Settings (the "device" member of the settings file):
///   { "results": { "Class.method": <JSON value>, ... },
///     "answers": { "Class.method": [ { "object": "...", "method": "...",
///                                      "text": <text or JSON object>, "frames": 1 } ] },
///     "values":  { "key": "text", ... } }

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/device/device.h"

namespace eng {

/// One recorded call.
struct DeviceCall {
    std::string class_name;
    std::string method;
    Value::List args;
    std::int64_t frame = 0;  ///< The Poll count when the call was made.
};

class DesktopDevice : public Device {
public:
    /// A scheduled answer: sent `frames` polls after the call that triggered it (at least one).
    struct Answer {
        DeviceMessage message;
        int frames = 1;
    };

    DesktopDevice() = default;

    /// Reads the "device" member of a settings text. A malformed text throws eng::Error naming `origin`.
    static std::unique_ptr<DesktopDevice> FromSettingsText(std::string_view text, std::string_view origin);
    /// Reads a settings file; a missing or malformed file throws eng::Error naming it.
    static std::unique_ptr<DesktopDevice> FromSettingsFile(const std::filesystem::path &path);

    Value CallStatic(std::string_view class_name, std::string_view method, const Value::List &args) override;
    std::optional<std::string> Setting(std::string_view key) const override;
    void Poll() override;

    /// Scripting: the result of a method, replacing what the settings gave.
    void SetResult(std::string_view class_name, std::string_view method, Value result);
    /// Scripting: the answers a call of the method schedules, replacing the settings' ones.
    void SetAnswers(std::string_view class_name, std::string_view method, std::vector<Answer> answers);
    void SetValue(std::string_view key, std::string value);
    /// Sends a message at the next Poll as if the phone had sent it unasked.
    void Send(DeviceMessage message, int frames = 1);

    const std::vector<DeviceCall> &calls() const { return calls_; }
    /// The recorded calls of one method, in order.
    std::vector<DeviceCall> CallsOf(std::string_view class_name, std::string_view method) const;
    /// Answers scheduled and not yet delivered.
    std::size_t pending() const { return pending_.size(); }

private:
    struct Pending {
        DeviceMessage message;
        std::int64_t due = 0;
    };

    static std::string Key(std::string_view class_name, std::string_view method);

    std::map<std::string, Value, std::less<>> results_;
    std::map<std::string, std::vector<Answer>, std::less<>> answers_;
    std::map<std::string, std::string, std::less<>> values_;
    std::vector<DeviceCall> calls_;
    std::deque<Pending> pending_;
    std::int64_t polls_ = 0;
};

}  // namespace eng
