/*
 * Passes each Update on to ShareUtil::StepSaveResult and keeps no state itself.
 */
#include "platform/platform_frame_steps.h"

#include "platform/share/share_util.h"

void PlatformFrameSteps::Update() { ShareUtil::StepSaveResult(); }
