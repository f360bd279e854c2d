/*
 * Compares a loaded timeline with a fixed table that pairs a track's class name with its clip name
 * and a type test for the clips' behaviour. Check walks the asset's tracks, looks each one up
 * through Find and lets the test judge its clips. A mismatch changes only the muted flag of that
 * track, so the rest of the cutscene can still play.
 */
#include "world/plot/plot_track_kinds.h"

#include <string>

#include "core/log/log_util.h"
#include "engine/animation/timeline.h"
#include "world/plot/camera_behavior.h"
#include "world/plot/character_behaviors.h"
#include "world/plot/dialog_behavior.h"
#include "world/plot/effect_behavior.h"
#include "world/plot/play_sound_behavior.h"
#include "world/plot/start_and_end_behavior.h"

namespace PlotTrackKinds {

namespace {

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing. A class derived
// from B passes as well.
template <class B>
bool Holds(const eng::PlayableBehaviour &behaviour) {
    return dynamic_cast<const B *>(&behaviour) != nullptr;
}

// "StarAndEndTrack" holds "StartAndEndClip": the two names differ as authored.
constexpr Kind kKinds[] = {
    {"ActorRotationTrack", "ActorRotationClip", &Holds<ActorRotationBehavior>},
    {"ActorToPosTrack", "ActorToPosClip", &Holds<ActorToPosBehavior>},
    {"CameraTrack", "CameraClip", &Holds<CameraBehavior>},
    {"DialogTrack", "DialogClip", &Holds<DialogBehavior>},
    {"EffectTrack", "EffectClip", &Holds<EffectBehavior>},
    {"PlayAnimTrack", "PlayAnimClip", &Holds<PlayAnimBehavior>},
    {"PlayerActiveTrack", "PlayerActiveClip", &Holds<PlayerActiveBehavior>},
    {"PlaySoundTrack", "PlaySoundClip", &Holds<PlaySoundBehavior>},
    {"SetNpcActiveTrack", "SetNpcActiveClip", &Holds<SetNpcActiveBehavior>},
    {"StarAndEndTrack", "StartAndEndClip", &Holds<StartAndEndBehavior>},
};

}  // namespace

// Matches the name exactly, so "StarAndEndTrack" is found and "StartAndEndTrack" gives null. The
// result points into the static table and must not be freed.
const Kind *Find(std::string_view trackKind) {
    for (const Kind &kind : kKinds)
        if (kind.track == trackKind) return &kind;
    return nullptr;
}

void Check(eng::TimelineAsset &asset, std::string_view path) {
    for (eng::TrackAsset &track : asset.tracks) {
        const Kind *kind = Find(track.kind);
        std::string problem;
        if (!kind) {
            problem = "track " + track.name + " is of no cutscene kind: " + track.kind;
        } else {
            // The first bad clip settles the track, so one message is logged however many clips
            // are wrong. A clip without a behaviour counts as bad, while a track without clips
            // passes.
            for (const eng::TimelineClip &clip : track.clips)
                if (!clip.temp || !kind->holds(*clip.temp)) {
                    problem = "track " + track.name + " holds a clip that is no " + std::string(kind->clip);
                    break;
                }
        }
        if (problem.empty()) continue;
        BrenicLog::LogUtil::Error("TimelineController", "TimelineController",
                                  std::string(path) + ": " + problem);
        track.muted = true;
    }
}

}  // namespace PlotTrackKinds
