/*
 * Keeps a single pending-panel slot in front of the UI camera's blur port. A new request
 * overwrites the slot, and the manager's lookup is cached in a static handle that is searched
 * again whenever it tests empty.
 */
#include "ui/blur_effect_manager.h"

#include "engine/scene/object.h"
#include "ui/ipanel.h"

namespace {
constexpr const char *kUICameraPath = "UI Root/Camera";
}

eng::Handle<BlurEffectManager> BlurEffectManager::Instance() {
    if (!_instance) _instance = eng::Object::FindComponent<BlurEffectManager>();
    return _instance;
}

void BlurEffectManager::Awake() {
    if (!uiCameraBlur && eng::Object::Find(kUICameraPath)) uiCameraBlur = UIPorts::Installed().blur;
}

bool BlurEffectManager::EnableBlurScreenshot(eng::Handle<IPanel> panel,
                                             UIPorts::BlurPort::Receiver callback) {
    // Recorded before the port check, so a false return leaves the panel in the slot until the
    // caller clears it.
    curPanel = panel;
    if (!uiCameraBlur) return false;
    uiCameraBlur->EnableBlurRender(std::move(callback));
    return true;
}

void BlurEffectManager::ClearCurPanel(eng::Handle<IPanel> panel) {
    if (curPanel && panel && curPanel == panel) curPanel = {};
}

void BlurEffectManager::ClearCallBack(eng::Handle<IPanel> panel) {
    if (curPanel && panel && curPanel != panel) return;
    curPanel = {};
    if (uiCameraBlur) uiCameraBlur->CloseBlurRender();
}
