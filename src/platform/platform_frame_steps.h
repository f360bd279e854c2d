#pragma once
/// Drives the gallery save's report one frame later from the frame loop; the SDK bridge,
/// the location and the push notifications are components with frame steps of their own.
/// The shell makes it under "GameManager/Managers" at start-up (PlatformFrameSteps::Inst()).

#include "core/singleton/singleton.h"
#include "engine/core/reflect_marks.h"

class REFLECTED PlatformFrameSteps : public core::Singleton<PlatformFrameSteps> {
protected:
    void Update() override;
};
