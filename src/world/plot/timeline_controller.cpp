/*
 * Builds a timeline player on its own scene object and takes both down again in Stop. After Stop
 * the handles are empty, so Play does nothing and the duration reads 0.
 */
#include "world/plot/timeline_controller.h"

#include "engine/scene/object.h"
#include "resources/loader/res_manager.h"
#include "world/plot/plot_manager.h"
#include "world/plot/plot_track_kinds.h"

TimelineController::TimelineController(const std::string &path) {
    eng::TimelineAsset::RegisterAssetTypes();
    timelineAsset = ResManager::ResLoad<eng::TimelineAsset>(path);
    // Runs before the player receives the asset, so mismatched tracks are already muted by then.
    if (timelineAsset) PlotTrackKinds::Check(*timelineAsset, path);
    gameObject_ = eng::Object::Create("TimelineController" + path);
    eng::Object::KeepAcrossLoads(gameObject_);
    director = gameObject_->AddComponent<eng::PlayableDirector>();
    // Leaves the start to Play.
    director->playOnAwake = false;
    director->playableAsset(timelineAsset);
    if (eng::Handle<PlotManager> plot = PlotManager::Inst()) plot->SetPlayableDirector(director);
}

void TimelineController::Play() {
    if (director) director->Play();
}

void TimelineController::Stop() {
    if (director) {
        director->Stop();
        director = {};
    }
    if (gameObject_) eng::Object::Destroy(gameObject_);
    gameObject_ = {};
}

float TimelineController::GetDurationSeconds() const { return director ? director->duration() : 0; }
