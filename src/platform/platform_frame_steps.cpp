#include "platform/platform_frame_steps.h"

#include "engine/time/time.h"
#include "platform/location/localtion_helper.h"
#include "platform/push/push_manager.h"
#include "platform/sdk/sdk_util.h"
#include "platform/share/share_util.h"

void PlatformFrameSteps::Update() {
    SDKUtil::Inst().Update();
    ShareUtil::Update();
    LocaltionHelper::Inst().Update(eng::Time::deltaTime());
}

void PlatformFrameSteps::OnApplicationPause(bool paused) { PushManager::Inst().OnApplicationPause(paused); }
