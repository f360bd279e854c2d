/*
 * Connects the client's layers at start-up: each layer declares abstract ports, and the small
 * adapters here implement them by forwarding to managers that live in other layers. WireServices
 * sets up the layers, the device, the folders and the scene source, then stores the adapters in
 * the layers' registries. The adapters hold no state and look their manager up at each call, so
 * they can be installed before the managers exist. Where a manager may be absent, a call does
 * nothing or returns a neutral answer such as false, an empty handle or nullopt. ReleaseServices
 * lets go of the shader bundle and resets the bundle manager, but leaves the ports installed.
 */
#include "shell/wiring.h"
#include "battle/video/local_server.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/hud/title_manager.h"
#include "actors/joystick/joystick.h"
#include "actors/kinds/pc_actor.h"
#include "actors/player.h"
#include "battle/battle_manager.h"
#include "battle/battle_ports.h"
#include "battle/battle_world_port.h"
#include "battle/skill_hit_config.h"
#include "core/language/localization_util.h"
#include "core/ports.h"
#include "core/settings/res_ext.h"
#include "engine/assets/asset.h"
#include "engine/assets/resources.h"
#include "engine/content/json_scene_source.h"
#include "engine/content/template.h"
#include "engine/core/error.h"
#include "engine/device/desktop_device.h"
#include "engine/device/device.h"
#include "engine/io/folders.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "net/connection/net_protocol.h"
#include "net/dispatch/script_host.h"
#include "net/ports.h"
#include "online/net.h"
#include "online/online_ports.h"
#include "online/server_manager.h"
#include "online/shell_port.h"
#include "platform/device/device_grade_port.h"
#include "platform/native_actions.h"
#include "platform/ports.h"
#include "platform/sdk/sdk_util.h"
#include "presentation/effects/effect_fade.h"
#include "presentation/media/cri_atom.h"
#include "presentation/presentation_ports.h"
#include "presentation/shaders/shader_helper.h"
#include "presentation/shaders/shader_variant_collection.h"
#include "presentation/sound/anim_sound_config.h"
#include "presentation/sound/sound_manager.h"
#include "resources/bundles/asset_bundle_manager.h"
#include "resources/loader/res_manager.h"
#include "resources/paths/assets_util.h"
#include "resources/ports.h"
#include "script/lua_loader.h"
#include "script/lua_manager.h"
#include "script/ports.h"
#include "shell/frameworks/framework_manager.h"
#include "shell/game/game_manager.h"
#include "shell/input/input_manager.h"
#include "shell/launch/launch_panels.h"
#include "shell/loading/loading_manager.h"
#include "shell/loading/preload_manager.h"
#include "shell/lua_binder.h"
#include "shell/ports.h"
#include "shell/settings/quality_manager.h"
#include "ui/ports.h"
#include "ui/services/atlas_manager.h"
#include "ui/services/base_image.h"
#include "ui/services/text_mesh_settings.h"
#include "ui/ugui_root.h"
#include "ui/ui.h"
#include "ui/ui_manager.h"
#include "ui/widgets/pick_date_helper.h"
#include "world/backdrop/ui_scene_controller.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"
#include "world/cameras/ui_camera_blur_gaussian.h"
#include "world/effects/effect_unscale_time_util.h"
#include "world/map/map_manager.h"
#include "world/world_ports.h"

namespace shell {
namespace {

/// The binding registry as the script host reaches it.
class BinderPort : public ScriptPorts::BinderPort {
public:
    void Bind(eng::LuaState &state) override { LuaBinder::Bind(state); }
};

/// The UI's date picker as the scripts' utilities reach it.
class DatePickerPort : public ScriptPorts::DatePickerPort {
public:
    void PickDate(std::function<void(const std::string &)> picked) override {
        // The lambda holds its own copy of `picked`, so the callback stays valid after this call
        // has returned. Without a helper no picker opens and `picked` is never called.
        if (auto helper = PickDateHelper::Inst())
            helper->PickDate(eng::Callback<void(std::string)>([picked](std::string date) { picked(date); }));
    }
};

/// Text-mesh font assets by resource path, for the dynamic font clear.
class CoreFontPort : public CorePorts::FontPort {
public:
    std::shared_ptr<eng::FontAsset> LoadFontAsset(const std::string &path) override {
        return TextMeshFont::Load(path);
    }
};

/// Localised images set their sprites and textures through the UI's atlas service.
class CoreUIPort : public CorePorts::UIPort {
public:
    void UpdateSpriteImage(eng::Handle<eng::UIImage> image, const std::string &atlas,
                           const std::string &sprite) override {
        UI::UpdateSpriteImage(image, atlas, sprite);
    }
    void UpdateCircleSpriteImage(eng::Handle<eng::UIImage> circleImage, const std::string &atlas,
                                 const std::string &sprite) override {
        // The handle arrives typed as a plain UIImage. One that is really a BaseImage is passed on
        // under that type, so the call below is resolved for BaseImage; any other image goes on as
        // it came.
        if (eng::Handle<BaseImage> image = circleImage.As<BaseImage>())
            UI::UpdateSpriteImage(image, atlas, sprite);
        else
            UI::UpdateSpriteImage(circleImage, atlas, sprite);
    }
    void UpdateRawImageImage(eng::Handle<eng::RawImage> image, const std::string &atlas,
                             const std::string &sprite) override {
        UI::UpdateRawImageImage(image, atlas, sprite);
    }
    void UpdateRawImageTexture(eng::Handle<eng::RawImage> image, const std::string &texturePath) override {
        UI::UpdateRawImageImage(image, texturePath);
    }
};

// Copies by range and not as a C string, so zero bytes inside binary assets survive and the length
// stays right.
std::string Bytes(const eng::TextAsset &asset) { return {asset.bytes().begin(), asset.bytes().end()}; }

/// A text among the package's built-in resources; `unload` drops it from the cache after.
std::optional<std::string> BuiltinText(const std::string &path, bool unload) {
    auto asset = eng::Resources::Load<eng::TextAsset>(path);
    if (!asset) return std::nullopt;
    // The copy has to be taken before the unload below, since the returned text must not depend on
    // an asset that has left the cache. A missing asset gives nullopt, while one that exists but
    // is empty gives an empty string.
    std::string bytes = Bytes(*asset);
    if (unload) eng::Resources::Unload(asset);
    return bytes;
}

/// The resource loader as the core services reach it.
class CoreResourcePort : public CorePorts::ResourcePort {
public:
    std::optional<std::string> LoadTextAssetBytes(const std::string &path, const std::string &ext) override {
        // The extension is handed to the loader along with the path. Unlike BuiltinText, this goes
        // through ResManager, not straight to the package's built-in resources.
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

/// Script functions by dotted name, through the script host while it exists.
eng::Value CallScript(const std::string &function, const eng::Value::List &args) {
    // Looked up at each call, because the ports are installed whether or not a script host exists
    // yet. Without one the call returns an empty value, so a caller cannot take an empty result as
    // proof that the function ran.
    auto host = LuaFramework::LuaManager::Current();
    if (!host) return {};
    return host->CallValues(function, args);
}

// Core services call scripts through this port, so they need not know the script host.
// PlatformScriptPort offers the same call to the platform layer, and both share CallScript.
class CoreScriptPort : public CorePorts::ScriptPort {
public:
    eng::Value Call(const std::string &function, const eng::Value::List &args) override {
        return CallScript(function, args);
    }
};

/// The scripts' tips window, its two buttons calling back into native code.
void ShowScriptTipsWindow(const std::string &tip, const std::string &confirm, const std::string &cancel,
                          std::function<void()> onConfirm, std::function<void()> onCancel) {
    // The native callbacks can only be wrapped for a live script state. With none, no window opens
    // and neither callback ever runs, so a caller must not depend on getting an answer.
    eng::LuaState *state = LuaFramework::LuaManager::GetMainState();
    if (!state) return;
    auto actions = NativeActions::ToScript(*state, {std::move(onConfirm), std::move(onCancel)});
    // The order is part of the contract with the script function: text, confirm label, cancel
    // label, confirm action, cancel action. The two actions keep the order in which they were
    // given to ToScript, so index 0 is confirm and index 1 is cancel.
    CallScript("CShapeInterface.ShowTipsWindow", {eng::Value(tip), eng::Value(confirm), eng::Value(cancel),
                                                  eng::Value::Box(actions[0]), eng::Value::Box(actions[1])});
}

// Gives the platform layer both plain script calls and the tips window. The window goes through
// the same helper as ResourceScriptPort, so the two layers' dialogs behave alike.
class PlatformScriptPort : public PlatformPorts::ScriptPort {
public:
    eng::Value Call(const std::string &function, const eng::Value::List &args) override {
        return CallScript(function, args);
    }
    void ShowTipsWindow(const std::string &tip, const std::string &confirm, const std::string &cancel,
                        std::function<void()> onConfirm, std::function<void()> onCancel) override {
        ShowScriptTipsWindow(tip, confirm, cancel, std::move(onConfirm), std::move(onCancel));
    }
};

/// The in-game download's failures reach the player through the scripts' tips window.
class ResourceScriptPort : public ResourcePorts::ScriptPort {
public:
    void ShowTipsWindow(const std::string &tip, const std::string &confirm, const std::string &cancel,
                        std::function<void()> onConfirm, std::function<void()> onCancel) override {
        ShowScriptTipsWindow(tip, confirm, cancel, std::move(onConfirm), std::move(onCancel));
    }
};

/// The object pools' templates through the resource loader.
class PoolObjectPort : public CorePorts::PoolObjectPort {
public:
    eng::Handle<eng::Object> InstantiateTemplate(const std::string &path) override {
        return OBJ::CreateObject(path, {}, false);
    }
    void SetUnscaleTime(eng::Handle<eng::Object> object, bool useUnscaledTime) override {
        if (!object) return;
        auto util = object->GetComponent<EffectUnscaleTimeUtil>();
        // Only switching on adds the component; switching off one that never ran is moot.
        if (!util && useUnscaledTime) util = object->AddComponent<EffectUnscaleTimeUtil>();
        // An existing component is also told when the flag is false. An object that ran on
        // unscaled time before therefore goes back to scaled time when it is used again.
        if (util) util->SetUnscaleTime(useUnscaledTime);
    }
    void FadeTo(eng::Handle<eng::Object> object, float duration, float opacity) override {
        if (!object) return;
        auto fade = object->GetComponent<EffectFade>();
        // The component is added once and reused for later fades. Unscaled time is set only on one
        // added here, so an EffectFade that the template already carries keeps its own setting.
        if (!fade) {
            fade = object->AddComponent<EffectFade>();
            fade->useUnscaledTime = true;
        }
        fade->FadeTo(duration, opacity);
    }
};

/// The screen size the quality manager recorded and the UI root's reference resolution.
class ScreenPort : public PlatformPorts::ScreenPort {
public:
    // Reads the quality manager's record and not the display, so after a level is applied this is
    // the drawing size of that level, even if the window shows it smaller. It is 0 until
    // QualityManager::Init has run.
    int screenWidth() const override { return QualityManager::screenWidth; }
    int screenHeight() const override { return QualityManager::screenHeight; }
    float referenceHeight() const override {
        // Found, not created: before the title scene there is no UI root.
        auto root = eng::Object::FindComponent<UGUIRoot>();
        // A height of 0 means that there is no UI root yet, so a caller must test for it before
        // dividing by it.
        return root ? root->ReferenceResolution.y : 0.0f;
    }
};

/// Textures through the resource loader, and persistent objects from the package.
class PlatformResourcePort : public PlatformPorts::ResourcePort {
public:
    // Copies the texture pixel by pixel into a plain RGBA buffer that the platform layer can use
    // without engine types. A texture that fails to load gives nullopt, not an image of size zero.
    std::optional<PlatformPorts::Image> LoadTexture(const std::string &path) override {
        auto texture = ResManager::ResLoad<eng::Texture2D>(path);
        if (!texture) return std::nullopt;
        PlatformPorts::Image image;
        image.width = texture->width();
        image.height = texture->height();
        // Four bytes for each pixel: a 2 by 3 image takes 24. The factors are widened to size_t
        // before multiplying, so the product of a large image does not overflow int.
        image.rgba.reserve(std::size_t(image.width) * std::size_t(image.height) * 4);
        // The engine's rows count from the bottom; the port's from the top.
        for (int y = image.height - 1; y >= 0; --y)
            for (int x = 0; x < image.width; ++x) {
                eng::Color c = texture->GetPixel(x, y);
                // The channel order r, g, b, a fixes the byte order of the buffer. Clamping comes
                // before the conversion, because a value such as 1.2 would scale to 306 and not
                // fit in a byte; 0.5 scales to 127.5 and rounds to 128.
                for (float channel : {c.r, c.g, c.b, c.a})
                    image.rgba.push_back(std::uint8_t(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255)));
            }
        return image;
    }
    eng::Handle<eng::Object> CreatePersistentObject(const std::string &templatePath,
                                                    const std::string &name) override {
        // Read from the package's built-in resources and not through ResManager, so this does not
        // rely on any bundle being open. An empty handle comes back if the template is missing or
        // cannot be instantiated.
        auto tree = eng::Resources::Load<eng::ObjectTree>(templatePath);
        if (!tree) return {};
        eng::Handle<eng::Object> object = tree->Instantiate();
        if (!object) return {};
        object->name = name;
        // Without this the object would go away with the scene it was created in at the next scene
        // load.
        eng::Object::KeepAcrossLoads(object);
        return object;
    }
};

/// The steps a change of language triggers, and the device's language.
class CoreLocalizationPort : public CorePorts::LocalizationPort {
public:
    void ChangeSDKLanguage() override { SDKUtil::Inst().ChangeSDKLanguage(); }
    void AtlasCleanup() override { AtlasManager::AtlasCleanup(); }
    void ChangeScene(const std::string &sceneName) override {
        // Without a framework manager there is nothing to carry out the change, and the request is
        // dropped, not stored for later.
        if (auto frameworks = FrameworkManager::Inst()) frameworks->ChangeScene(sceneName);
    }
    std::string SystemLanguageName() override { return eng::SystemLanguage(); }
};

/// The current language as the table loader reads it.
class ResourceLocalizationPort : public ResourcePorts::LocalizationPort {
public:
    std::string CurLocalizationTypeString() override {
        // This port returns a plain string and cannot express "no language", so a missing one
        // becomes an empty string. The table loader has to accept that value.
        return LocalizationUtil::CurLocalizationTypeString().value_or("");
    }
    bool IsDefault() override { return LocalizationUtil::IsDefault(); }
};

/// The resource layer's bundle paths and built-in texts as the script loaders reach them.
class ScriptResourcePort : public ScriptPorts::ResourcePort {
public:
    std::string GetAssetBundlePath(const std::string &bundleName) override {
        return ResService::AssetsUtil::GetAssetBundlePath(bundleName);
    }
    // Read at each call and not stored when the port is made, so a value set after the wiring is
    // still seen.
    std::uint64_t ABOffset() override { return ResService::AssetsUtil::ABOffset; }
    std::optional<std::string> LoadBuiltinText(const std::string &path) override {
        return BuiltinText(path, false);
    }
};

/// The connection's reconnect wait panel: the UI's wait panel.
class NetWaitPanelPort : public NetPorts::WaitPanelPort {
public:
    // The network layer passes the wait type as a plain number to stay free of UI types. The cast
    // checks nothing, so the number must be one that WaitType defines.
    void Wait(int waitType, float seconds) override { UI::Wait(WaitType(waitType), seconds); }
    void CloseWait() override { UI::CloseWait(); }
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
    // Before a connection object exists the answer is simply "not connected"; the calls below
    // likewise do nothing then. Callers can therefore ask at any time without checking for a
    // protocol first.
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
    // UIManager::Inst() yields an object and not a pointer or handle, so there is nothing to test
    // here. Services reached through an arrow can be absent, which is why most of those calls are
    // guarded.
    void InitUIManager() override { UIManager::Inst().Init(); }
    void OnEndScene(bool removeAllPanel) override { UI::OnEndScene(removeAllPanel); }
    void OnStartScene() override { UI::OnStartScene(); }
    void ClearTMPFallbackFont() override { UI::ClearTMPFallbackFont(); }
    void OnRestartLogin() override { UI::OnRestartLogin(); }
    void SetCameraRawImageActive(bool active) override {
        if (auto root = UGUIRoot::Inst()) root->SetCameraRawImageActive(active);
    }
    void ChangeMainUIPos(bool show, bool battle) override { UI::ChangeMainUIPos(show, battle); }
    void CheckLoadingAutoRefresh() override { UIManager::Inst().CheckLoadingAutoRefresh(); }
    bool EscapeKeyClosePanel() override { return UIManager::Inst().EscapeKeyClosePanel(); }
    void JoystickTouchDown(const TouchMsg &msg) override {
        if (auto stick = PLAYER::PlayersJoystick()) stick->OnBgTouchDown(msg);
    }
    void JoystickTouchDrag(const TouchMsg &msg) override {
        if (auto stick = PLAYER::PlayersJoystick()) stick->OnBgTouchDrag(msg);
    }
    bool JoystickTouchUp(const TouchMsg &msg) override {
        // False without a stick; otherwise the stick's own answer decides. The caller cannot tell
        // the two cases apart.
        auto stick = PLAYER::PlayersJoystick();
        return stick && stick->OnBgTouchUp(msg);
    }
};

/// The local player's client walk and its move stick, as the UI set-up reaches them.
class UiPlayerPort : public UIPorts::PlayerPort {
public:
    bool IsFindPathInClient() override { return PLAYER::IsFindPathInClient; }
    void SetJoystick(eng::Handle<eng::Object> joystick) override {
        // An empty object is turned into an empty Joystick handle and still passed on, so PLAYER
        // also hears about a stick that is gone and does not keep the former one unawares.
        PLAYER::SetJoystick(joystick ? joystick->GetComponent<Joystick>() : eng::Handle<Joystick>());
    }
};

/// The input manager's touches, as the move stick asks for them when a pause lifts.
class InputTouchSource : public JoystickTouchSource {
public:
    bool GetTouchByFingerId(int fingerId, TouchMsg &msg) override {
        auto input = InputManager::Inst();
        // Without an input manager the result is false and `msg` is left as it was, so a caller
        // may read it only after true.
        return input && input->GetTouchByFingerId(fingerId, msg);
    }
    void UpdateStartTouchMsg(const TouchMsg &msg) override {
        if (auto input = InputManager::Inst()) input->UpdateStartTouchMsg(msg);
    }
};

/// The server list and the local player's state as the shell reaches them.
class ShellGamePort : public ShellPorts::GamePort {
public:
    void InitServerList() override { ServerManager::Instance()->Init(); }
    // Gives nullopt while no server is selected, which keeps that case apart from a server whose
    // address text is empty.
    std::optional<std::string> CurrentServerIp() override {
        auto item = ServerManager::Instance()->curServerItem;
        if (!item) return std::nullopt;
        return item->ip;
    }
    void ClearPlayer() override { PLAYER::Clear(); }
    void FinishMapTransform() override {
        // Cleared before the early return below, so the transfer ends on every arrival, including
        // one that brings no facing.
        PLAYER::mapTransforming = false;
        // 0 serves as the mark for "no facing waiting", which is also the value the angle is reset
        // to at the end.
        if (PLAYER::tempLookAngle == 0) return;
        // The facing a transfer door gives for the arrival.
        if (eng::Handle<PCActor> own = PLAYER::CurrentActor()) own->SetForward(PLAYER::tempLookAngle);
        // Reset even if there was no actor to turn. Otherwise the old angle would be applied at a
        // later arrival that has nothing to do with it.
        PLAYER::tempLookAngle = 0;
    }
    void InitCharacterManager() override {
        if (auto registry = CharacterManager::Inst()) registry->Init();
    }
    void ClearCharacterQueue() override {
        if (auto registry = CharacterManager::Inst()) registry->ClearQueue();
    }
    void SetJoyStickEnable(bool on) override { PLAYER::SetJoyStickEnable(on); }
    // Returned as a plain Component so that the shell needs no knowledge of Actor. SetPlayerInput
    // takes such a handle back and turns it into an Actor again.
    eng::Handle<eng::Component> ActorOn(eng::Handle<eng::Object> object) override {
        if (!object) return {};
        return object->GetComponent<Actor>();
    }
    void SetPlayerInput(eng::Handle<eng::Component> target) override {
        PLAYER::SetInput(target.As<Actor>(), eng::Vec3(), true);
    }
    void ClearUIScenes() override { UISceneController::ClearAllLoadedScene(); }
    void StartPreload() override { PreloadManager::Inst().StartPreload(); }
    void InitBattle(int dungeonId) override {
        // A battle start without a battle manager is silently dropped, and so are the leave and
        // camera calls below. The local server calls have no such check, since Inst() there gives
        // an object directly.
        if (auto battle = Battle::BattleManager::Inst()) battle->InitBattle(dungeonId);
    }
    void LeaveBattleScene() override {
        if (auto battle = Battle::BattleManager::Inst()) battle->LeaveBattleScene();
    }
    void StartEnterBattleCameraAnim() override {
        if (auto battle = Battle::BattleManager::Inst()) battle->StartEnterBattleCameraAnim();
    }
    bool IsLocalServerStarted() override { return Battle::LocalServer::Inst().IsStart(); }
    void ProcessLocalServer() override { Battle::LocalServer::Inst().Process(); }
    void SetLocalServerStart(bool on) override { Battle::LocalServer::Inst().SetLocalServerStart(on); }
    bool IsBattleVideo() override {
        auto battle = Battle::BattleManager::Inst();
        // Counts as a play-back only if a battle manager exists and says so; no manager means
        // false.
        return battle && battle->IsVideo();
    }
    void WarmUpShaders() override { ShaderHelper::WarmUp(); }
    void StopBgm() override {
        if (auto sound = SoundManager::Inst()) sound->BGMSourceStop();
    }
    void StopSound() override {
        if (auto sound = SoundManager::Inst()) sound->Stop();
    }
    void PlayZoneBgm() override {
        if (auto sound = SoundManager::Inst()) sound->PlayCurZoneSourceBGM();
    }
    void InitAudioConfig(bool bundleMode, const std::string &persistentFolder) override {
        CriAtom::InitCustomConfig(bundleMode, persistentFolder);
    }
    // Writes a static value, so it works before any audio or movie object exists.
    // QualityManager::Init sends the saved display quality here; SetDisplayQuality on its own does
    // not.
    void SetMovieQuality(int level) override { CriAtom::movieQuality = level; }

    bool HasCurrentCamera() override {
        eng::Handle<CameraController> cameras = CameraController::Inst();
        // Both parts are needed: a controller can exist while it has no current camera, for which
        // CurCamera gives an empty handle.
        return cameras && cameras->CurCamera();
    }
    void SetActiveCameras(bool on) override {
        if (eng::Handle<BaseCamera> current = CurrentCamera()) current->SetActiveCameras(on);
    }
    void NoCameraMode() override {
        if (eng::Handle<CameraController> cameras = CameraController::Inst()) cameras->NoCameraMode();
    }
    // QualityManager::SizeOf asks for this when the engine has no main camera. Giving nullopt
    // instead of a made-up number lets it go on to the window's own shape.
    std::optional<float> CurrentCameraAspect() override {
        eng::Handle<BaseCamera> current = CurrentCamera();
        if (!current || !current->mainCamera) return std::nullopt;
        return current->mainCamera->aspect();
    }
    std::optional<eng::Ray> TapRay(eng::Vec3 screen) override {
        eng::Handle<BaseCamera> current = CurrentCamera();
        // The ray is cast from the rig's UI reference camera, not from its world camera, so that
        // camera is the one that has to exist. Without it there is no ray, and nullopt keeps a
        // caller from using a meaningless one.
        if (!current || !current->mainUICameraRef) return std::nullopt;
        return current->mainUICameraRef->ScreenPointToRay(screen);
    }
    void UseCameraMSAA(bool on) override {
        // The switch reaches only a controller that exists at this moment. Nothing here remembers
        // it, so a controller created later does not learn of it through this call.
        if (eng::Handle<CameraController> cameras = CameraController::Inst()) cameras->UseCameraMSAA(on);
    }
    void CullingMaskHidenEffect(bool hide) override {
        if (eng::Handle<CameraController> cameras = CameraController::Inst())
            cameras->CullingMaskHidenEffect(hide);
    }
    bool IsSavedScene(const std::string &scene) override {
        eng::Handle<MapManager> map = MapManager::Inst();
        // Without a map manager no scene can be cached, so this and UseCachedScene answer false,
        // and the caller can treat the scene as one still to be loaded.
        return map && map->IsSavedScene(scene);
    }
    bool UseCachedScene(const std::string &scene) override {
        eng::Handle<MapManager> map = MapManager::Inst();
        return map && map->UseCachedScene(scene);
    }
    void ClearCacheScene() override {
        if (eng::Handle<MapManager> map = MapManager::Inst()) map->ClearCacheScene();
    }
    bool IsDungeonMap() override {
        eng::Handle<MapManager> map = MapManager::Inst();
        return map && map->IsDungeonMap();
    }
    bool IsLastDungeonMap() override {
        eng::Handle<MapManager> map = MapManager::Inst();
        return map && map->CheckLastSceneIsDungeon();
    }

private:
    // The one place that walks from the controller to the current rig. It gives an empty handle if
    // either is missing, so callers need a single test for both.
    static eng::Handle<BaseCamera> CurrentCamera() {
        eng::Handle<CameraController> cameras = CameraController::Inst();
        return cameras ? cameras->CurCamera() : eng::Handle<BaseCamera>();
    }
};

/// The quality settings' scene texture size, as the camera controller asks for it.
/// The dungeon entry's scene load, for the battle play-back.
class BattleShellPort : public BattlePorts::ShellPort {
public:
    void StartBattleSimulation(std::int32_t dungeonId) override {
        // Without a loading manager the play-back does not start, and the caller gets no sign of
        // it.
        if (auto loading = LoadingManager::Inst()) loading->StartBattleSimulation(dungeonId);
    }
    bool IsZoneFramework() override {
        auto frameworks = FrameworkManager::Inst();
        return frameworks && frameworks->IsZoneFramework();
    }
};

// Lets the world layer read the scene texture size and load UI scenes without depending on the
// shell's managers.
class WorldShellPort : public WorldPorts::ShellPort {
public:
    // Reads the quality manager's current field at each call. The quality manager sets width and
    // height before it sends the resolution refresh event, so a listener that asks from its
    // handler gets a matching pair of new values.
    int MapTextureWidth() override { return QualityManager::MapTextureWidth(); }
    int MapTextureHeight() override { return QualityManager::MapTextureHeight(); }
    void LoadUISceneAsync(const std::string &sceneName,
                          std::function<void(eng::Handle<UISceneController>)> callback) override {
        // Without a loading manager the callback is dropped and never called, not even with an
        // empty handle, so a caller must not block its progress on it.
        if (auto loading = LoadingManager::Inst()) loading->LoadUISceneAsync(sceneName, std::move(callback));
    }
};

/// The scene loading, the game manager and the preloading as the world-entry handlers
/// and the character registry reach them.
class OnlineShellPort : public OnlinePorts::ShellPort {
public:
    void StartLoading(const Message::ResEnterScene &reply) override {
        if (auto loading = LoadingManager::Inst()) loading->StartLoading(reply);
    }
    void SetLoadingAfterLoginState() override {
        if (auto loading = LoadingManager::Inst()) loading->SetLoadingAfterLoginState();
    }
    bool IsLoadingAfterLogin() override {
        auto loading = LoadingManager::Inst();
        // False without a loading manager, the same answer as for a load that does not follow a
        // login.
        return loading && loading->IsLoadingAfterLogin();
    }
    void StartPingServer() override {
        if (auto game = GameManager::Inst()) game->StartPingServer();
    }
    void LoginErrorBackToLogin() override {
        if (auto game = GameManager::Inst()) game->LoginErrorBackToLogin();
    }
    void AddPreloadActorEffect(eng::Handle<Actor> actor) override {
        PreloadManager::Inst().AddPreloadActorEffect(actor);
    }
};

/// The launch tips dialog as the library patch asks for its restart.
class LaunchTipsPort : public ResourcePorts::UiPort {
public:
    void Wait(int waitType, float seconds) override { UI::Wait(WaitType(waitType), seconds); }
    void CloseWait() override { UI::CloseWait(); }
    void InitTMPDefaultAssets() override { UI::InitTMPDefaultAssets(); }
    void SetTMPFallbackFont() override { UI::SetTMPFallbackFont(); }
    void OnOpenTipsWithSingleBtn(const std::string &detail, const std::string &button,
                                 std::function<void()> action) override {
        // If the panel is not there, the dialog is not shown and `action` is not run. The restart
        // it stands for therefore happens only through the dialog.
        if (auto tips = Panel_StartGameTips::Inst())
            tips->OnOpenTipsWithSingleBtn(detail, button, std::move(action));
    }
};

// Fills the registries that need the shell's own managers. Each registry shares ownership of its
// port through shared_ptr, so the ports live on after this function returns.
void InstallShellPorts() {
    ShellPorts::Installed().ui = std::make_shared<ShellUiPort>();
    ShellPorts::Installed().net = std::make_shared<ShellNetPort>();
    ShellPorts::Installed().game = std::make_shared<ShellGamePort>();
    WorldPorts::Installed().shell = std::make_shared<WorldShellPort>();
    OnlinePorts::InstalledShell() = std::make_shared<OnlineShellPort>();
    Battle::InstallBattleWorldPort();
    BattlePorts::Installed().shell = std::make_shared<BattleShellPort>();
    // Installed only if the slot is empty, so a port that was put there earlier is kept. The other
    // slots here are overwritten without a test.
    if (!ResourcePorts::Installed().ui) ResourcePorts::Installed().ui = std::make_shared<LaunchTipsPort>();
}

// ---- The UI layer's ports ----

/// Sound effects for the panels and the widgets alike.
class UiSoundPort : public UIPorts::SoundPort {
public:
    int PlayMoreAudio(const std::string &name) override {
        auto sound = SoundManager::Inst();
        // Without a sound manager there is no playing sound to refer to, and -1 is returned
        // instead.
        return sound ? sound->PlayMoreAudio(name) : -1;
    }
    void PlayCue(const std::string &cue) override {
        if (auto sound = SoundManager::Inst()) sound->PlayCue(cue);
    }
};

// Lets the UI layer look shaders up by name through the same helper that holds the shader bundle.
class UiShaderPort : public UIPorts::ShaderPort {
public:
    std::shared_ptr<eng::Shader> Find(const std::string &name) override { return ShaderHelper::Find(name); }
};

// Gives the UI the last measured ping without a dependency on the game manager.
class UiGamePort : public UIPorts::GamePort {
public:
    int LastPingValue() override {
        auto game = GameManager::Inst();
        // With no game manager there is no measurement to read, so the fixed -1000 goes back in
        // its place.
        return game ? game->lastPingValue : -1000;
    }
};

class UiEffectPort : public UIPorts::EffectPort {
public:
    eng::Handle<eng::Object> AddEffect(eng::Handle<eng::Transform> parent, const std::string &name) override {
        return UI::AddEffect(parent, name);
    }
};

/// The current zone or battle rig: the panels switch its world camera off under
/// full-screen panels; the widgets cast rays through its UI reference camera, show its
/// texture and play its camera animations.
class UiCameraPort : public UIPorts::CameraPort {
public:
    bool HasMainCamera() override { return bool(MainCamera()); }
    // False for a camera that is switched off and also for one that is missing. HasMainCamera
    // tells the two apart.
    bool IsMainCameraEnabled() override {
        eng::Handle<eng::Camera> camera = MainCamera();
        return camera && camera->enabled();
    }
    void SetMainCameraEnabled(bool enabled) override {
        if (eng::Handle<eng::Camera> camera = MainCamera()) camera->enabled(enabled);
    }
    // Asks for the rig, not for its world camera. A rig whose mainCamera is empty answers true
    // here and false in HasMainCamera.
    bool HasCurrentCamera() override { return bool(Current()); }
    eng::Handle<eng::Camera> MainUICameraRef() override {
        eng::Handle<BaseCamera> current = Current();
        return current ? current->mainUICameraRef : eng::Handle<eng::Camera>();
    }
    std::shared_ptr<eng::Texture> CameraTexture() override {
        eng::Handle<CameraController> controller = CameraController::Inst();
        return controller ? controller->CameraTexture() : nullptr;
    }
    void PlayCameraAnim(const std::string &name, bool turn, eng::Callback<void()> end) override {
        // `end` is handed to the rig, which is then in charge of it. Without a rig it is dropped
        // and not called, so a caller must not wait for it unless HasCurrentCamera holds.
        if (eng::Handle<BaseCamera> current = Current()) current->PlayCameraAnim(name, turn, std::move(end));
    }

private:
    static eng::Handle<BaseCamera> Current() {
        eng::Handle<CameraController> controller = CameraController::Inst();
        return controller ? controller->CurCamera() : eng::Handle<BaseCamera>();
    }
    // Goes through Current() so that a missing controller, a missing rig and a rig without a world
    // camera all end in the same empty handle.
    static eng::Handle<eng::Camera> MainCamera() {
        eng::Handle<BaseCamera> current = Current();
        return current ? current->mainCamera : eng::Handle<eng::Camera>();
    }
};

/// Blurred screenshots for panels come from the blur capture on the main UI root's camera,
/// added there on first use. Without that camera or its shader a panel is handed no
/// picture at once, so it shows without a backdrop rather than waiting.
class UiBlurPort : public UIPorts::BlurPort {
public:
    // The receiver gets its answer in one of two ways: from the capture if one is ready, or at
    // once as a null picture. An empty receiver is skipped in the second case, because calling an
    // empty function object is an error.
    void EnableBlurRender(Receiver receiver) override {
        if (eng::Handle<UICameraBlurGaussian> blur = Capture())
            blur->EnableBlurRender(std::move(receiver));
        else if (receiver)
            receiver(nullptr);
    }
    void CloseBlurRender() override {
        // Uses the same lookup as EnableBlurRender, so closing when no blur was ever requested can
        // add the component. It is added switched off, so that leaves no capture running.
        if (eng::Handle<UICameraBlurGaussian> blur = Capture()) blur->CloseBlurRender();
    }

private:
    static eng::Handle<UICameraBlurGaussian> Capture() {
        // Searched for at each call and not kept, because the root is found by its path in the
        // scene and may not be there yet.
        eng::Handle<eng::Object> camera = eng::Object::Find("UI Root/Camera");
        if (!camera) return {};
        eng::Handle<UICameraBlurGaussian> blur = camera->GetComponent<UICameraBlurGaussian>();
        if (!blur) {
            blur = camera->AddComponent<UICameraBlurGaussian>();
            // A component added here starts switched off, so that it does no work on the camera
            // before a blur is asked for. One that the scene placed keeps the state it has.
            blur->enabled(false);
        }
        // The title scene places the capture; its shader comes from the shader bundle.
        if (!blur->CameraBlurShader) blur->CameraBlurShader = ShaderHelper::Find("Camera/CameraBlurGaussian");
        // Without a shader the component stays on the camera, but callers see an empty handle and
        // fall back. The next call finds the component and tries the shader again, so blurring
        // starts to work once the shader can be found.
        return blur->CameraBlurShader ? blur : eng::Handle<UICameraBlurGaussian>();
    }
};

// Passes the frame rate switches on to the quality manager, which decides whether they apply.
class UiQualityPort : public UIPorts::QualityPort {
public:
    void SwitchToHighFps() override { QualityManager::SwitchToHighFps(); }
    void SwitchToDefaultFps() override { QualityManager::SwitchToDefaultFps(); }
    // Asks the display for the samples in force, not the player's setting.
    // QualityManager::SetAntiAliasing combines the two, so at level 1 this is false even with the
    // setting on.
    bool AntiAliasing() override { return eng::Display::antiAliasing() > 0; }
};

/// The head-up title nodes that the title holders find under the main UI root.
class UiTitlePort : public UIPorts::TitlePort {
public:
    void InitRootNode(eng::Handle<eng::Transform> root) override { TitleManager::InitRootNode(root); }
    eng::Handle<eng::Transform> ActorTitleNode() override { return TitleManager::ActorTitleNode; }
    eng::Handle<eng::Transform> ActorEmojiNode() override { return TitleManager::ActorEmojiNode; }
    eng::Handle<eng::Transform> PlayerTitleNode() override { return TitleManager::PlayerTitleNode; }
};

// Fills the UI layer's registry in one go. Widgets look their ports up there, so this has to run
// before the first panel that uses one.
void InstallWidgetPorts() {
    UIPorts::Ports &ports = UIPorts::Installed();
    ports.titles = std::make_shared<UiTitlePort>();
    ports.sound = std::make_shared<UiSoundPort>();
    ports.camera = std::make_shared<UiCameraPort>();
    ports.quality = std::make_shared<UiQualityPort>();
    ports.blur = std::make_shared<UiBlurPort>();
    ports.shaders = std::make_shared<UiShaderPort>();
    ports.game = std::make_shared<UiGamePort>();
    ports.effects = std::make_shared<UiEffectPort>();
    ports.player = std::make_shared<UiPlayerPort>();
    // The move stick keeps its touch source apart from UIPorts, so it is installed through its own
    // function.
    JoystickTouchSource::Install(std::make_shared<InputTouchSource>());
}

/// The game's layers: scenes and templates name them, and the code finds them by name.
void DefineGameLayers() {
    // Each number is the layer's index and each name the key by which it is found. Both halves
    // have to agree with what scenes and templates use, so changing one here alone would put their
    // objects on the wrong layer.
    static constexpr std::pair<int, const char *> kLayers[] = {
        {8, "Character"},    {9, "ClickRayObj"},      {10, "Tok"},
        {11, "PlayerActor"}, {12, "CharacterEffect"}, {13, "SceneEffect"},
        {14, "Map"},         {15, "AirWall"},         {16, "FormationGrid"},
    };
    for (const auto &[layer, name] : kLayers) eng::Layers::Define(layer, name);
}

}  // namespace

// The shader helper lets go of its bundle first, so that it does not still refer to one when the
// bundle manager is reset. Reversing the two would leave it pointing at a bundle whose manager has
// already been cleared.
void ReleaseServices() {
    ShaderHelper::SetShaderBundle(nullptr);
    BundleManager::AssetBundleManager::Reset();
}

// Returns an empty string on success and the error's text on failure, so the caller has to test
// the result before going on. Call it before scenes are loaded or ports are used, as both rely on
// what is set up here.
std::string WireServices(const ClientOptions &options) {
    DefineGameLayers();
    // The phone's side first: a malformed settings file stops the start before anything
    // else is touched.
    if (!options.settings.empty()) {
        try {
            // The file is read in full before SetDevice is called, so a file that throws leaves
            // the present device in place. Only eng::Error becomes a returned text; any other
            // exception passes through to the caller.
            eng::SetDevice(eng::DesktopDevice::FromSettingsFile(options.settings));
        } catch (const eng::Error &error) {
            return error.what();
        }
    }

    eng::FolderSettings folders;
    folders.package = options.package;
    folders.data = options.data;
    // Has to come before the scene source below, which takes its resource folder from this
    // configuration.
    eng::Folders::Configure(folders);
    // Scenes come from the open bundles, then from the package's built-in resources.
    eng::SceneManager::InstallSource(std::make_shared<eng::JsonSceneSource>(eng::Folders::resources()));

    // Ports whose implementation the client holds. The others stay empty, and their
    // callers answer as a client without that layer would.
    CorePorts::Installed().resources = std::make_shared<CoreResourcePort>();
    // Safe to install before the script host is created, since CallScript looks the host up when
    // called.
    CorePorts::Installed().script = std::make_shared<CoreScriptPort>();
    CorePorts::Installed().pools = std::make_shared<PoolObjectPort>();
    CorePorts::Installed().localization = std::make_shared<CoreLocalizationPort>();
    CorePorts::Installed().ui = std::make_shared<CoreUIPort>();
    CorePorts::Installed().fonts = std::make_shared<CoreFontPort>();
    // The settings have a registry of their own, apart from the one that holds the other core
    // ports.
    CorePorts::InstalledSettings().device = std::make_shared<DeviceGradePort>();
    PlatformPorts::Installed().script = std::make_shared<PlatformScriptPort>();
    PlatformPorts::Installed().screen = std::make_shared<ScreenPort>();
    PlatformPorts::Installed().resources = std::make_shared<PlatformResourcePort>();
    ResourcePorts::Installed().localization = std::make_shared<ResourceLocalizationPort>();
    ResourcePorts::Installed().script = std::make_shared<ResourceScriptPort>();
    ScriptPorts::Installed().resources = std::make_shared<ScriptResourcePort>();
    // The script host reaches the binding registry through this port, so it must be in place
    // before a script state is to be bound.
    ScriptPorts::Installed().binder = std::make_shared<BinderPort>();
    ScriptPorts::Installed().datePicker = std::make_shared<DatePickerPort>();
    NetPorts::Installed().scriptHost = std::make_shared<ScriptHostPort>();
    NetPorts::Installed().waitPanel = std::make_shared<NetWaitPanelPort>();
    online::InstallOnlinePorts();
    presentation::InstallPresentationPorts();
    // These two come after the lower layers' ports and complete the wiring with the adapters that
    // forward to the shell, the world and the UI.
    InstallShellPorts();
    InstallWidgetPorts();
    // The skill hit and animation sound configurations are serialised data objects, which
    // the resource loader finds by their type under the data-asset extension.
    ResExt::AddType(typeid(Battle::SkillHitConfig), ResExt::SERILIZER_OBJECT);
    // The mapping is keyed by C++ type, so it has to be registered before the first load of such
    // an asset. Another serialised data type would need a line of its own here.
    ResExt::AddType(typeid(Sound::AnimSoundConfig), ResExt::SERILIZER_OBJECT);
    ResExt::AddType(typeid(ShaderVariantCollection), ResExt::SHADER_VAR);
    // The empty text is the sign of success; the settings file's failure above is the one case
    // that returns a message.
    return "";
}

}  // namespace shell
