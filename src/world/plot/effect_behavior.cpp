#include "world/plot/effect_behavior.h"

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "engine/ui/rect_transform.h"
#include "ui/ugui_root.h"
#include "ui/ui.h"
#include "world/map/map_manager.h"

namespace {
using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;
}  // namespace

void EffectBehavior::OnBehaviourPlay(const eng::PlayableFrame &frame) {
    PlotBaseBehavior::OnBehaviourPlay(frame);
    if (isBlackScreen) {
        EventManager::Dispatch(EventConst::PLOT_BLACK_SCENE, fadeTime);
    } else if (isUIEffect) {
        eng::Handle<UGUIRoot> root = UGUIRoot::Inst();
        if (root && root->RootContainer) UI::AddEffect(root->RootContainer->transform(), effectName);
    } else if (isSceneEffect) {
        if (eng::Handle<MapManager> map = MapManager::Inst())
            map->ShowMapEffect(effectName, isHideOtherSceneEffect);
    } else if (isShowWarningMask) {
        EventManager::Dispatch(EventConst::PLOT_SHOW_WARNING_MASK, true);
    } else if (isBlackScreenGlitch) {
        EventManager::Dispatch(EventConst::PLOT_BLACK_SCENE_GLITCH, true);
    }
}

void EffectBehavior::OnBehaviourPause(const eng::PlayableFrame &frame) {
    if (PlotCharacters::Quitting()) return;
    if (isPlaying) {
        if (isShowWarningMask)
            EventManager::Dispatch(EventConst::PLOT_SHOW_WARNING_MASK, false);
        else if (isBlackScreenGlitch)
            EventManager::Dispatch(EventConst::PLOT_BLACK_SCENE_GLITCH, false);
    }
    PlotBaseBehavior::OnBehaviourPause(frame);
}
