/*
 * Calls each asset family's own registration, render types first; it keeps no state itself, so a
 * repeated call reaches each of those functions again.
 */
#include "engine/app/engine_assets.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/timeline.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/render_assets.h"

namespace eng {

void InstallEngineAssetTypes() {
    InstallRenderAssetTypes();
    InstallMediaAssetTypes();
    AnimationClip::RegisterAssetTypes();
    AnimatorController::RegisterAssetTypes();
    TimelineAsset::RegisterAssetTypes();
}

}  // namespace eng
