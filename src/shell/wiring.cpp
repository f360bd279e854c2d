#include "shell/wiring.h"

#include <memory>

#include "actors/player.h"
#include "core/ports.h"
#include "engine/assets/asset.h"
#include "engine/assets/resources.h"
#include "engine/content/json_scene_source.h"
#include "engine/core/error.h"
#include "engine/device/desktop_device.h"
#include "engine/io/folders.h"
#include "engine/scene/scene_manager.h"
#include "net/connection/net_protocol.h"
#include "net/dispatch/script_host.h"
#include "net/ports.h"
#include "online/net.h"
#include "online/online_ports.h"
#include "online/server_manager.h"
#include "platform/device/device_grade_port.h"
#include "resources/loader/res_manager.h"
#include "resources/paths/assets_util.h"
#include "resources/ports.h"
#include "script/lua_loader.h"
#include "script/ports.h"
#include "shell/launch/launch_panels.h"
#include "shell/lua_binder.h"
#include "shell/ports.h"
#include "ui/ugui_root.h"
#include "ui/ui.h"
#include "ui/ui_manager.h"

namespace shell {
namespace {

/// The binding registry as the script host reaches it.
class BinderPort : public ScriptPorts::BinderPort {
public:
    void Bind(eng::LuaState &state) override { LuaBinder::Bind(state); }
};

std::string Bytes(const eng::TextAsset &asset) { return {asset.bytes().begin(), asset.bytes().end()}; }

/// A text among the package's built-in resources; `unload` drops it from the cache after.
std::optional<std::string> BuiltinText(const std::string &path, bool unload) {
    auto asset = eng::Resources::Load<eng::TextAsset>(path);
    if (!asset) return std::nullopt;
    std::string bytes = Bytes(*asset);
    if (unload) eng::Resources::Unload(asset);
    return bytes;
}

/// The resource loader as the core services reach it.
class CoreResourcePort : public CorePorts::ResourcePort {
public:
    std::optional<std::string> LoadTextAssetBytes(const std::string &path, const std::string &ext) override {
        auto asset = ResManager::ResLoad<eng::TextAsset>(path, ext);
        if (!asset) return std::nullopt;
        return Bytes(*asset);
    }
    std::string LoadByteData(const std::string &bytes) override {
        return ResService::AssetsUtil::LoadByteData(bytes);
    }
    std::optional<std::string> LoadPackageText(const std::string &path) override {
        return BuiltinText(path, false);
    }
    void InitResData() override { ResManager::InitResData(); }
};

/// The resource layer's bundle paths and built-in texts as the script loaders reach them.
class ScriptResourcePort : public ScriptPorts::ResourcePort {
public:
    std::string GetAssetBundlePath(const std::string &bundleName) override {
        return ResService::AssetsUtil::GetAssetBundlePath(bundleName);
    }
    std::uint64_t ABOffset() override { return ResService::AssetsUtil::ABOffset; }
    std::optional<std::string> LoadBuiltinText(const std::string &path) override {
        return BuiltinText(path, false);
    }
};

/// The script loader's schema files as the network's message dispatch reaches them.
class ScriptHostPort : public LuaFramework::LuaFileUtilsHost {
public:
    // The schema texts are read once; keep them out of the resource cache afterwards.
    std::optional<std::string> LoadTextResource(const std::string &path) override {
        return BuiltinText(path, true);
    }
};

// ---- The shell's own seams into the layers below ----

/// The network facade as the game manager and the framework manager reach it.
class ShellNetPort : public ShellPorts::NetPort {
public:
    void Init() override { NET::Init(); }
    void Terminate() override { NET::Terminate(); }
    void Process(float deltaTime) override { NET::Process(deltaTime); }
    void StartConnectBarrack() override { NET::StartConnectBarrack(); }
    void SetLoginCacheState(bool on) override { NET::SetLoginCacheState(on); }
    bool IsConnected() override { return NET::Protocol() && NET::Protocol()->IsConnected(); }
    void Disconnect() override {
        if (auto protocol = NET::Protocol()) protocol->Disconnect();
    }
    void SendHeartBeat(bool force) override {
        if (auto protocol = NET::Protocol()) protocol->SendHeartBeat(force);
    }
};

/// The UI roots and the panel registry as the shell reaches them.
class ShellUiPort : public ShellPorts::UiPort {
public:
    void InitScene() override { UI::InitScene(); }
    void InitUIManager() override { UIManager::Inst().Init(); }
    void OnEndScene(bool removeAllPanel) override { UI::OnEndScene(removeAllPanel); }
    void OnStartScene() override { UI::OnStartScene(); }
    void OnRestartLogin() override { UI::OnRestartLogin(); }
    void SetCameraRawImageActive(bool active) override {
        if (auto root = UGUIRoot::Inst()) root->SetCameraRawImageActive(active);
    }
    void ChangeMainUIPos(bool show, bool battle) override { UI::ChangeMainUIPos(show, battle); }
    void CheckLoadingAutoRefresh() override { UIManager::Inst().CheckLoadingAutoRefresh(); }
    bool EscapeKeyClosePanel() override { return UIManager::Inst().EscapeKeyClosePanel(); }
};

/// The server list and the local player's state as the shell reaches them.
class ShellGamePort : public ShellPorts::GamePort {
public:
    void InitServerList() override { ServerManager::Instance().Init(); }
    std::optional<std::string> CurrentServerIp() override {
        auto item = ServerManager::Instance().curServerItem;
        if (!item) return std::nullopt;
        return item->ip;
    }
    void ClearPlayer() override { PLAYER::Clear(); }
    void FinishMapTransform() override { PLAYER::mapTransforming = false; }
};

/// The launch tips dialog as the library patch asks for its restart.
class LaunchTipsPort : public ResourcePorts::UiPort {
public:
    void Wait(int, float) override {}
    void CloseWait() override {}
    void InitTMPDefaultAssets() override {}
    void SetTMPFallbackFont() override {}
    void OnOpenTipsWithSingleBtn(const std::string &detail, const std::string &button,
                                 std::function<void()> action) override {
        if (auto tips = Panel_StartGameTips::Inst())
            tips->OnOpenTipsWithSingleBtn(detail, button, std::move(action));
    }
};

void InstallShellPorts() {
    ShellPorts::Installed().ui = std::make_shared<ShellUiPort>();
    ShellPorts::Installed().net = std::make_shared<ShellNetPort>();
    ShellPorts::Installed().game = std::make_shared<ShellGamePort>();
    if (!ResourcePorts::Installed().ui) ResourcePorts::Installed().ui = std::make_shared<LaunchTipsPort>();
}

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
    CorePorts::Installed().resources = std::make_shared<CoreResourcePort>();
    CorePorts::InstalledSettings().device = std::make_shared<DeviceGradePort>();
    ScriptPorts::Installed().resources = std::make_shared<ScriptResourcePort>();
    ScriptPorts::Installed().binder = std::make_shared<BinderPort>();
    NetPorts::Installed().scriptHost = std::make_shared<ScriptHostPort>();
    online::InstallOnlinePorts();
    InstallShellPorts();
    return "";
}

}  // namespace shell
