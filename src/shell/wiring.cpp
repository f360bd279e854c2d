#include "shell/wiring.h"

#include <memory>

#include "core/ports.h"
#include "engine/content/json_scene_source.h"
#include "engine/core/error.h"
#include "engine/device/desktop_device.h"
#include "engine/io/folders.h"
#include "engine/scene/scene_manager.h"
#include "platform/device/device_grade_port.h"
#include "script/ports.h"
#include "shell/lua_binder.h"

namespace shell {
namespace {

/// The binding registry as the script host reaches it.
class BinderPort : public ScriptPorts::BinderPort {
public:
    void Bind(eng::LuaState &state) override { LuaBinder::Bind(state); }
    void InitDelegates(eng::LuaState &state) override { DelegateFactory::Init(state); }
};

}  // namespace

std::string WireServices(const ClientOptions &options) {
    // The phone's side first: a malformed settings file stops the start before anything
    // else is touched.
    if (!options.settings.empty()) {
        try {
            eng::SetDevice(eng::DesktopDevice::FromSettingsFile(options.settings));
        } catch (const eng::Error &error) {
            return error.what();
        }
    }

    eng::FolderSettings folders;
    folders.package = options.package;
    folders.data = options.data;
    eng::Folders::Configure(folders);
    // Scenes come from the open bundles, then from the package's built-in resources.
    eng::SceneManager::InstallSource(std::make_shared<eng::JsonSceneSource>(eng::Folders::resources()));

    // Ports whose implementation the client holds. The others stay empty, and their
    // callers answer as a client without that layer would.
    ScriptPorts::Installed().binder = std::make_shared<BinderPort>();
    CorePorts::InstalledSettings().device = std::make_shared<DeviceGradePort>();
    return "";
}

}  // namespace shell
