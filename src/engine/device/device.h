#pragma once
/// The phone's side of the application: its SDK, device queries, push notifications,
/// location, web view, patch loader and crash reporter, all reached as static methods
/// called by class name and method name with a list of arguments. Asynchronous answers
/// come back later, on the main thread, as a message to a scene object by name: the
/// object's name, a method name and one text (usually a JSON object).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace eng {

/// One answer the phone's side sends back to the game.
struct DeviceMessage {
    std::string object;  ///< Name of the scene object that receives it.
    std::string method;  ///< Method of that object.
    std::string text;
};

class Device {
public:
    using Receiver = std::function<void(const DeviceMessage &)>;

    virtual ~Device() = default;

    /// Calls a static method; the result is null for a method that returns nothing.
    virtual Value CallStatic(std::string_view class_name, std::string_view method,
                             const Value::List &args) = 0;

    /// A deployment value of the phone's side (a key, an address), absent when not set.
    virtual std::optional<std::string> Setting(std::string_view key) const = 0;

    /// Where answers go. The shell routes them to the engine's message by object name.
    void SetReceiver(Receiver receiver) { receiver_ = std::move(receiver); }

    /// Runs once a frame on the main thread: delivers the answers that are due.
    virtual void Poll() = 0;

protected:
    /// Hands one answer to the receiver; dropped when none is set.
    void Deliver(const DeviceMessage &message) const {
        if (receiver_) receiver_(message);
    }

private:
    Receiver receiver_;
};

/// The device's language as the engine names it ("English", "ChineseSimplified", ...):
/// the device's setting "systemLanguage" when it has one, else the process's locale
/// (LC_ALL, LC_MESSAGES, then LANG); "Unknown" when neither names a known language.
std::string SystemLanguage();

/// The process's device. Until one is installed, a desktop device with no settings.
Device &GetDevice();
/// Installs a device (tests and the shell's start-up); the old one is dropped. Its answers
/// go to the scene as engine messages until SetReceiver says otherwise, and it is polled
/// once a frame.
void SetDevice(std::unique_ptr<Device> device);

}  // namespace eng
