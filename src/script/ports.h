#pragma once
/// Calls that the script host makes up into higher layers: the shell's binding registry and
/// the UI's date picker. The shell's wiring installs them; without the registry no class is
/// bound. The resource port is an
/// optional stand-in for the resource layer's bundle paths and built-in texts (tests use
/// it); without it the host asks the resource layer itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class LuaState;
}

namespace ScriptPorts {

/// What the script loaders need of the resource layer.
class ResourcePort {
public:
    virtual ~ResourcePort() = default;
    /// The file of a bundle by its name ("lua/lua.ab"), downloaded or from the package;
    /// "" when there is none.
    virtual std::string GetAssetBundlePath(const std::string &bundleName) = 0;
    /// The byte offset at which every bundle file is opened.
    virtual std::uint64_t ABOffset() = 0;
    /// The bytes of a text asset among the application package's built-in resources,
    /// by path without extension ("Lua/Main"); absent when there is none.
    virtual std::optional<std::string> LoadBuiltinText(const std::string &path) = 0;
};

/// The binding registry: exposes the native classes to a state. The callback constructors
/// are the host's own (DelegateFactory).
class BinderPort {
public:
    virtual ~BinderPort() = default;
    /// Registers every exposed class, module by module.
    virtual void Bind(eng::LuaState &state) = 0;
};

/// The platform's date picker, which the UI layer's manager of it opens.
class DatePickerPort {
public:
    virtual ~DatePickerPort() = default;
    /// Opens the picker; the chosen date comes back later, as text, to `picked`.
    virtual void PickDate(std::function<void(const std::string &)> picked) = 0;
};

struct Ports {
    std::shared_ptr<ResourcePort> resources;
    std::shared_ptr<BinderPort> binder;
    std::shared_ptr<DatePickerPort> datePicker;
};

Ports &Installed();
inline void Install(Ports ports) { Installed() = std::move(ports); }

}  // namespace ScriptPorts
