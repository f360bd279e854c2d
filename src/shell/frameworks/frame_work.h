#pragma once
/// A scene framework: the per-scene behaviour of the main loop. The framework manager makes
/// one for each scene it loads and drives it through its loaded-scene, begin, process and
/// end steps. The base switches the scene cameras off from the begin step to the first
/// process frame and quits through the platform on a back key that closed no panel.

#include <string>

#include "engine/core/reflect_marks.h"

class REFLECTED IFrameWork {
public:
    virtual ~IFrameWork() = default;

    bool m_isUpdated_Prime = false;
    bool m_isEnable = false;

    virtual std::string ID() const { return "None"; }
    virtual bool IsInBattle() { return false; }

    // What the manager calls.
    void OnBeginScene();
    void OnLoadedScene() { LoadedScene(); }
    void OnEndScene() { EndScene(); }
    void OnProcess(float deltaTime);
    void CheckInput();

protected:
    virtual void Process(float deltaTime) { (void)deltaTime; }
    virtual void OnPrimeUpdate() {}
    virtual void BeginScene() {}
    virtual void LoadedScene() {}
    virtual void EndScene() {}
};
