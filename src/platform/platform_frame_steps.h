#pragma once
/// Drives the platform services from the frame loop: the SDK bridge's release of a held
/// login token, the gallery save's report one frame later, the location attempt's timed
/// waits, and the clearing of notifications when the application comes back. The shell
/// makes it under "GameManager/Managers" at start-up (PlatformFrameSteps::Inst()).

#include "core/singleton/singleton.h"
#include "engine/core/reflect_marks.h"

class REFLECTED PlatformFrameSteps : public core::Singleton<PlatformFrameSteps> {
protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;
};
