/*
 * Holds back a scene's frames until its begin step has run, then turns the cameras back on once,
 * in the first frame, before the back key and the scene's own work get their turn.
 */
#include "shell/frameworks/frame_work.h"

#include "engine/input/input.h"
#include "platform/sdk/sdk_util.h"
#include "shell/ports.h"

void IFrameWork::OnBeginScene() {
    m_isEnable = true;
    BeginScene();
    if (ShellPorts::Game().HasCurrentCamera()) ShellPorts::Game().SetActiveCameras(false);
}

void IFrameWork::OnProcess(float deltaTime) {
    if (!m_isEnable) return;
    if (!m_isUpdated_Prime) {
        if (ShellPorts::Game().HasCurrentCamera()) ShellPorts::Game().SetActiveCameras(true);
        // Set before the hook and reset nowhere here, so OnPrimeUpdate runs once per framework
        // object.
        m_isUpdated_Prime = true;
        OnPrimeUpdate();
    }
    CheckInput();
    Process(deltaTime);
}

void IFrameWork::CheckInput() {
    if (!eng::Input::GetKeyDown(eng::KeyCode::Escape)) return;
    if (!ShellPorts::Ui().EscapeKeyClosePanel()) SDKUtil::Inst().GameQuit();
}
