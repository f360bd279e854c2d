/*
 * Plays cutscene timelines from JSON files in the test package and checks their effects on events,
 * an NPC, the camera, the log and the player. A test starts a cutscene with CreatePlot, steps
 * frames until the timeline reaches a given time, and then looks at what the tracks did. Two
 * events steer it from outside: one reports that a dialog has ended and releases a held timeline,
 * the other stops the cutscene. The second fixture adds the player's own character, which has to
 * be stepped after each frame for its movements to advance.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actors/character_manager.h"
#include "actors/fsm_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "camera_fixture.h"
#include "engine/io/files.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "gameplay/own_character.h"
#include "support/test_env.h"
#include "world/plot/plot_manager.h"
#include "world/plot/timeline_action.h"
#include "world/plot/timeline_controller.h"

namespace {

using namespace cameratest;

constexpr std::int32_t kMessenger = 501;

/// An NPC that notes what the cutscene asks of it.
class RecordingNpc : public NPCActor {
public:
    // Kept in call order. Some tests compare the whole list, others just its last entry, so a
    // newly recorded call can change both.
    std::vector<std::string> calls;

    using Actor::SetForward;
    // The angle is cut to a whole number, which gives "face 90" and not "face 90.000000".
    void SetForward(float angle) override { calls.push_back("face " + std::to_string(int(angle))); }
    void PlayIdleAnim() override { calls.push_back("idle"); }
    // Only notes the request; the object itself stays as it was, so tests look for "hide" in the
    // list and not at the active flag.
    void SetActorActive(bool active) override { calls.push_back(active ? "show" : "hide"); }
    using BaseActor::PlayAnimDelay;
    // Plays nothing. The start and done callbacks run inside the call, so a step that waits for
    // the animation goes on at once; the last callback is never run.
    void PlayAnimDelay(const std::string &name, float, Engine::AnimStart start, Engine::AnimDone done,
                       Engine::AnimDone) override {
        calls.push_back("anim " + name);
        if (start) start();
        if (done) done();
    }
};

/// The events a cutscene raises, with their arguments, in order.
struct EventLog {
    std::vector<std::string> lines;
    // Each callback is kept beside its name because removal needs both. The names are views, so
    // the text given to Watch must outlive the log.
    std::vector<std::pair<std::string_view, eng::Callback<void(const eng::Value &)>>> listeners;

    void Watch(std::initializer_list<std::string_view> names) {
        for (std::string_view name : names) {
            // The callback captures this log's address, so the log must not be copied or moved
            // once it watches something.
            eng::Callback<void(const eng::Value &)> note = [this, name](const eng::Value &arg) {
                // An event without an argument is noted by name alone, as in "CLOSE_ALL_UI"; one
                // with an argument adds a space and its text, as in "SET_PLOT_DIALOG 7".
                lines.push_back(std::string(name) + (arg.is_null() ? "" : " " + arg.ToString()));
            };
            EventManager::AddListener(name, note);
            listeners.emplace_back(name, note);
        }
    }
    // Takes the listeners off again, since an event raised later would otherwise write into a
    // destroyed log.
    ~EventLog() {
        for (auto &[name, note] : listeners) EventManager::RemoveListener(name, note);
    }
    bool Has(const std::string &line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

/// The sample's cutscene in the test package, the zone rig, the messenger NPC of the
/// registry and the cutscene manager.
class Plots : public Cameras {
protected:
    std::filesystem::path content = support::SourceDir() / "sample/content";
    eng::Handle<PlotManager> plot;
    eng::Handle<RecordingNpc> messenger;
    // Shared by the NPC and the registry, so a test can read here what a track wrote to the info,
    // such as speed or plotId.
    std::shared_ptr<NPCInfo> messengerInfo = std::make_shared<NPCInfo>(kMessenger, 0);
    EventLog events;

    void SetUp() override {
        Cameras::SetUp();
        CFG::assetBundleMode = false;
        WritePlot("Plot_Sample", eng::ReadTextFile(content / "data/plot/Plot_Sample.playable").value_or(""));
        // A dialog that slides the back ornament first, and a sound clip at its very end.
        WritePlot("Plot_Back", R"({"tracks": [
          {"name": "Dialog", "type": "DialogTrack", "clips": [{"start": 0.1, "duration": 0.2,
            "behaviour": {"type": "DialogBehavior", "dialogId": 9, "isDialogWithBack": true}}]},
          {"name": "Sound", "type": "PlaySoundTrack", "clips": [{"start": 5, "duration": 0.1,
            "behaviour": {"type": "PlaySoundBehavior", "soundName": "UI_Click", "isStopBgm": true,
                          "stopSoundName": "BGM_Late"}}]}]})");
        // A track of no cutscene kind, and a dialog track holding an effect clip.
        WritePlot("Plot_Wrong", R"({"tracks": [
          {"name": "Odd", "type": "FogTrack", "clips": [{"start": 0, "duration": 1,
            "behaviour": {"type": "EffectBehavior", "isShowWarningMask": true}}]},
          {"name": "Talk", "type": "DialogTrack", "clips": [{"start": 0, "duration": 1,
            "behaviour": {"type": "EffectBehavior", "isBlackScreen": true}}]},
          {"name": "Fine", "type": "EffectTrack", "clips": [{"start": 0, "duration": 1,
            "behaviour": {"type": "EffectBehavior", "isBlackScreenGlitch": true}}]}]})");
        controller->UsePVECamera();
        eng::Handle<CharacterManager> registry = CharacterManager::Inst();
        messenger = eng::Object::Create("Messenger")->AddComponent<RecordingNpc>();
        messenger->mInfo = messengerInfo;
        // Replaces an entry already held under this id, so lookups by the id find the recording
        // NPC.
        registry->mNPCActorList.insert_or_assign(kMessenger, eng::Handle<Actor>(messenger));
        registry->mNPCActorInfoList.insert_or_assign(kMessenger, messengerInfo);
        // An arbitrary id that differs from the default, so that it can be recognised when the NPC
        // takes it over.
        PLAYER::plotId = 12;
        plot = PlotManager::Inst();
        // Must come before CreatePlot, which raises its first events before it returns.
        events.Watch({EventConst::CLOSE_ALL_UI, EventConst::OPEN_UI, EventConst::SET_PLOT_DIALOG,
                      EventConst::STOP_DIALOG, EventConst::PLOT_SHOW_WARNING_MASK,
                      EventConst::PLOT_BLACK_SCENE, EventConst::PLOT_TRANSITION_END});
    }
    // The name has neither folder nor extension: a file written as "Plot_Back" is played as
    // "Plot/Plot_Back".
    void WritePlot(const std::string &name, const std::string &text) {
        eng::WriteFileAtomically(package / "resources/Plot" / (name + ".playable"), text);
    }
    // Gives -1 when no timeline is playing, which no real timeline time equals.
    float Time() const { return plot->curPlayableDirector ? plot->curPlayableDirector->time() : -1; }
    /// Steps frames until the timeline reaches the time (at most 400 frames).
    void RunTo(float seconds) {
        // Also stops when the timeline is dropped, and gives up silently on one held before the
        // wanted time. Arriving here therefore does not prove that the time was reached; the
        // checks that follow must show it.
        for (int i = 0; i < 400 && plot->curPlayableDirector && Time() < seconds; ++i) Frames(1);
    }
};

TEST_F(Plots, ACutsceneFromAFileHoldsAtItsDialogResumesAndEveryTrackActs) {
    support::LogCapture log;
    plot->CreatePlot("Plot/Plot_Sample");
    ASSERT_TRUE(plot->curPlayableDirector);
    // Taken now because the action is gone once the timeline ends, while this handle can still
    // tell whether the object was destroyed.
    eng::Handle<eng::Object> timelineObject = plot->action->controller->gameObject();
    EXPECT_EQ(timelineObject->name, "TimelineControllerPlot/Plot_Sample");
    EXPECT_TRUE(plot->IsPlayPlot());
    // Compares the whole list before any frame has run, so an extra event, a missing one or a
    // changed order fails.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"CLOSE_ALL_UI", "OPEN_UI Panel_PlotUI"}));

    RunTo(0.6f);
    EXPECT_TRUE(events.Has("SET_PLOT_DIALOG 7"));
    EXPECT_EQ(messenger->calls, (std::vector<std::string>{"face 90", "idle"})) << "turned, then stands";
    EXPECT_EQ(messengerInfo->speed, 6) << "walks at the clip's speed";

    // The dialog clip ends at 1.5 while its dialog is open: the timeline holds there.
    RunTo(1.5f);
    // Lets the hold settle before the time is noted. The later comparison is exact, so even one
    // more advancing frame would fail it.
    Frames(2);
    const float held = Time();
    EXPECT_NEAR(held, 1.5f, 0.05f);
    EXPECT_EQ(plot->curPlayableDirector->speed(), 0);
    EXPECT_EQ(plot->gameMode, PlotPlayableDirectorMode::DialogueMoment);
    Frames(20);
    EXPECT_EQ(Time(), held);
    EXPECT_FALSE(events.Has("STOP_DIALOG")) << "a dialog still open does not stop";

    // The id goes as text and matches the dialog raised above. The speed is still 0 right after
    // the event, as the release waits for a frame.
    EventManager::Dispatch(EventConst::ON_PLOT_DIALOG_END, std::string("7"));
    EXPECT_EQ(plot->curPlayableDirector->speed(), 0) << "it goes on the next frame";
    Frames(1);
    EXPECT_EQ(plot->curPlayableDirector->speed(), 1);
    EXPECT_EQ(plot->gameMode, PlotPlayableDirectorMode::GamePlay);

    RunTo(1.7f);
    EXPECT_TRUE(events.Has("PLOT_SHOW_WARNING_MASK true"));
    EXPECT_EQ(messenger->calls.back(), "anim wave");
    RunTo(2.1f);
    // The clip starts at 1.6 and moves 2 units a second in x and 1 in y, so at 2.1 the offset is
    // about (1, 0.5). The checks use the actual time because RunTo can overshoot by part of a
    // frame.
    eng::Vec2 offset = zone->GetCameraRelativeOffset();
    EXPECT_NEAR(offset.x, 2 * (Time() - 1.6f), 0.05f) << "the camera moves toward (2, 1) over its clip";
    EXPECT_NEAR(offset.y, Time() - 1.6f, 0.05f);
    EXPECT_TRUE(events.Has("PLOT_SHOW_WARNING_MASK false"));

    RunTo(2.7f);
    // The test tells that a sound was requested from the log line that carries its name.
    EXPECT_TRUE(log.Contains("配置错误UI_Click")) << "the sound was asked for";
    EXPECT_TRUE(log.Contains("配置错误BGM_Login")) << "and the music switched";
    RunTo(3.1f);
    EXPECT_TRUE(events.Has("PLOT_BLACK_SCENE 0.5"));
    EXPECT_EQ(messenger->calls.back(), "hide");
    EXPECT_EQ(messengerInfo->plotId, 12) << "the NPC joins the player's cutscene";
    RunTo(3.6f);
    EXPECT_TRUE(events.Has("PLOT_TRANSITION_END"));

    // At its end the timeline is dropped; the cutscene stays on until the scripts stop it.
    for (int i = 0; i < 60 && plot->curPlayableDirector; ++i) Frames(1);
    // The loop above is capped at 60 frames, so a timeline that never ends fails here and does not
    // hang the run.
    EXPECT_FALSE(plot->curPlayableDirector);
    EXPECT_FALSE(plot->action);
    EXPECT_TRUE(plot->IsPlayPlot());
    // The object outlives the dropped timeline until a frame has passed.
    Frames(1);
    EXPECT_FALSE(timelineObject) << "its object is destroyed";
    EventManager::Dispatch(EventConst::ON_PLOT_STOP);
    EXPECT_FALSE(plot->IsPlayPlot());
    EXPECT_EQ(messenger->calls.back(), "idle");
    EXPECT_EQ(zone->GetCameraRelativeOffset(), eng::Vec2(0, 0));
    EXPECT_TRUE(zone->isCameraFollow);
}

TEST_F(Plots, ASecondCutsceneStopsTheFirstAndAStopWithNoneOnIsIgnored) {
    EventManager::Dispatch(EventConst::ON_PLOT_STOP);
    EXPECT_FALSE(plot->IsPlayPlot());
    plot->CreatePlot("Plot/Plot_Sample");
    Frames(3);
    // Handles to the first cutscene's parts must be taken before the second replaces them in the
    // manager.
    eng::Handle<eng::PlayableDirector> first = plot->curPlayableDirector;
    eng::Handle<eng::Object> firstObject = plot->action->controller->gameObject();
    plot->CreatePlot("Plot/Plot_Back");
    Frames(1);
    EXPECT_FALSE(first) << "the first timeline no longer plays on unwatched";
    EXPECT_FALSE(firstObject);
    ASSERT_TRUE(plot->action && plot->action->controller);
    EXPECT_TRUE(plot->action->controller->gameObject());
    // Shows that clearing away the first timeline did not also clear or replace the director of
    // the second.
    EXPECT_EQ(plot->curPlayableDirector, plot->action->controller->director);
}

TEST_F(Plots, ABackOrnamentDialogWithNoSlideIsRaisedAtOnceAndAnUnreachedSoundStillSwitchesTheMusic) {
    support::LogCapture log;
    plot->CreatePlot("Plot/Plot_Back");
    // The dialog clip runs from 0.1 to 0.3. This stops just inside it, and the next run goes just
    // past its end.
    RunTo(0.15f);
    EXPECT_TRUE(events.Has("SET_PLOT_DIALOG 9")) << "no character slides an ornament, so none completes";
    RunTo(0.4f);
    EXPECT_TRUE(events.Has("STOP_DIALOG")) << "a dialog that does not hold ends with its clip";
    EXPECT_FALSE(log.Contains("BGM_Late"));
    // Sent long before the sound clip's start at 5 s. The stop has to make up for the clip's music
    // switch but not for its click, which the two log checks below tell apart.
    EventManager::Dispatch(EventConst::ON_PLOT_STOP);
    Frames(1);
    EXPECT_TRUE(log.Contains("配置错误BGM_Late")) << "the music switch of the clip never reached";
    EXPECT_FALSE(log.Contains("配置错误UI_Click"));
}

TEST_F(Plots, TracksOfNoCutsceneKindOrHoldingOtherClipsAreLoggedAndMuted) {
    // Adds to the events already watched by the fixture, and must come before the cutscene starts.
    events.Watch({EventConst::PLOT_BLACK_SCENE_GLITCH});
    support::LogCapture log;
    plot->CreatePlot("Plot/Plot_Wrong");
    RunTo(0.2f);
    EXPECT_TRUE(log.Contains("Plot/Plot_Wrong: track Odd is of no cutscene kind: FogTrack"));
    EXPECT_TRUE(log.Contains("Plot/Plot_Wrong: track Talk holds a clip that is no DialogClip"));
    // The clips on the two rejected tracks ask for effects of their own, so the absence of their
    // events shows that the tracks did not run.
    EXPECT_FALSE(events.Has("PLOT_SHOW_WARNING_MASK true"));
    EXPECT_FALSE(events.Has("PLOT_BLACK_SCENE 0"));
    EXPECT_TRUE(events.Has("PLOT_BLACK_SCENE_GLITCH true")) << "the well-formed track plays";
}

TEST_F(Plots, APathThatIsNoTimelineGivesAPlayerThatIsDroppedOnTheNextFrame) {
    plot->CreatePlot("Plot/Missing");
    // The call itself does not report the failure: the cutscene counts as on, and a frame must
    // pass before the director and action are gone.
    EXPECT_TRUE(plot->IsPlayPlot());
    Frames(1);
    EXPECT_FALSE(plot->curPlayableDirector);
    EXPECT_FALSE(plot->action);
}

/// The same, with the local player's own character built in the zone at (10, 20).
class PlotsWithThePlayer : public Plots {
protected:
    eng::Handle<PCActor> player;

    // The order matters: the base setup supplies the package and the zone, the characters are
    // prepared before one is built, and the zone is given the transform of the finished character.
    void SetUp() override {
        Plots::SetUp();
        // The player's own steps: placed and synced, turned, hidden and shown again, and a
        // dialog that slides the cape aside first and holds the timeline.
        WritePlot("Plot_Player", R"({"tracks": [
          {"name": "Place", "type": "ActorToPosTrack", "clips": [{"start": 0, "duration": 0.4,
            "behaviour": {"type": "ActorToPosBehavior", "isPlayer": true, "endPos": [7, 3], "isSyncPos": true}}]},
          {"name": "Turn", "type": "ActorRotationTrack", "clips": [
            {"start": 0.1, "duration": 0.2, "behaviour": {"type": "ActorRotationBehavior", "isPlayer": true, "angle": 90}},
            {"start": 2, "duration": 0.2, "behaviour": {"type": "ActorRotationBehavior", "isPlayer": true, "angle": 270}}]},
          {"name": "Visible", "type": "PlayerActiveTrack", "clips": [
            {"start": 0.5, "duration": 0.2, "behaviour": {"type": "PlayerActiveBehavior", "isVisible": false}},
            {"start": 0.9, "duration": 0.1, "behaviour": {"type": "PlayerActiveBehavior", "isVisible": true}}]},
          {"name": "Talk", "type": "DialogTrack", "clips": [{"start": 1.1, "duration": 0.5,
            "behaviour": {"type": "DialogBehavior", "dialogId": 4, "requirePause": true, "isDialogWithBack": true}}]}]})");
        owncharacter::PrepareCharacters(package);
        // The start differs from the cutscene's target (7, 3) in both coordinates, so the
        // placement cannot pass by chance.
        player = owncharacter::BuildOwnCharacter({10, 20});
        // A failed ASSERT in a setup makes gtest skip the test body, so the tests can use the
        // player without checking it; the teardown still runs.
        ASSERT_TRUE(player);
        ASSERT_TRUE(player->mBackObject) << "the cape is the back ornament";
        zone->Init(player->transform());
    }
    void TearDown() override {
        // The character goes first, while the scene it was built in still stands.
        owncharacter::ForgetOwnCharacter();
        Plots::TearDown();
    }
    /// Frames as the zone framework runs them: the frame, then the character's step.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            // The character's own movements, such as the sliding cape, advance in this call and
            // not in the frame alone.
            if (player) player->Process(eng::Time::deltaTime());
        }
    }
    void StepTo(float seconds) {
        // Same limits as RunTo, but it also steps the character. With RunTo the timeline would
        // move on while the character stood still.
        for (int i = 0; i < 400 && plot->curPlayableDirector && Time() < seconds; ++i) Step(1);
    }
    eng::Vec3 At() const { return player->transform()->position(); }
};

TEST_F(PlotsWithThePlayer, TheOwnCharacterIsPlacedTurnedHiddenShownAndTalksWithItsCapeAside) {
    plot->CreatePlot("Plot/Plot_Player");
    EXPECT_TRUE(player->IsInPlot());
    EXPECT_FALSE(player->IsSendMovePoint()) << "no move points during a cutscene";

    StepTo(0.2f);
    // The character's second coordinate is the world's z: (7, 3) becomes x = 7 and z = 3.
    EXPECT_EQ(player->mInfo->cPos, (CommonUtility::Vec2{7, 3}));
    EXPECT_NEAR(At().x, 7, 1e-4);
    EXPECT_NEAR(At().z, 3, 1e-4);
    EXPECT_EQ(int(player->lookAngle), 90);
    // Just past the end of the placing clip at 0.4, where the position is synced.
    StepTo(0.45f);
    EXPECT_EQ(player->savePosEnterPlot, (CommonUtility::Vec2{7, 3}))
        << "the synced end is where it returns to";

    StepTo(0.6f);
    EXPECT_FALSE(player->object()->activeSelf()) << "the visibility track hides the own character";
    StepTo(0.95f);
    EXPECT_TRUE(player->object()->activeSelf()) << "and shows it again";

    // The cape slides aside first; the dialog comes when it has arrived.
    StepTo(1.12f);
    EXPECT_TRUE(player->isBackDialog);
    EXPECT_FALSE(events.Has("SET_PLOT_DIALOG 4"));
    Step(17);  // the slide takes 0.3 s
    EXPECT_TRUE(events.Has("SET_PLOT_DIALOG 4"));

    // Still open at the clip's end: the timeline holds; its end slides the cape back.
    StepTo(1.6f);
    Step(3);
    EXPECT_EQ(plot->curPlayableDirector->speed(), 0);
    // The cape's flag drops during the event itself, while the timeline's speed comes back one
    // frame later.
    EventManager::Dispatch(EventConst::ON_PLOT_DIALOG_END, std::string("4"));
    EXPECT_FALSE(player->isBackDialog);
    Step(1);
    EXPECT_EQ(plot->curPlayableDirector->speed(), 1);

    // The second turn starts at 2 s, beyond the hold at 1.6 s, so an angle of 270 also proves that
    // the timeline was released.
    StepTo(2.1f);
    EXPECT_EQ(int(player->lookAngle), 270) << "it goes on after the dialog";
    for (int i = 0; i < 60 && plot->curPlayableDirector; ++i) Step(1);
    // Switched off by hand so that the check after the stop shows that the stop turns it on again.
    zone->SetCamreaFollow(false);
    EventManager::Dispatch(EventConst::ON_PLOT_STOP);
    EXPECT_FALSE(player->IsInPlot());
    EXPECT_TRUE(player->IsSendMovePoint());
    EXPECT_TRUE(zone->isCameraFollow);
    Step(1);
    EXPECT_EQ(player->mInfo->cPos, (CommonUtility::Vec2{7, 3})) << "it stays where the cutscene synced it";
    EXPECT_NEAR(At().x, 7, 1e-4);
    // Guards the next line, which goes through both pointers.
    ASSERT_TRUE(player->fsmManager && player->fsmManager->CurFsmState());
    EXPECT_EQ(player->fsmManager->CurFsmState()->FsmStateType(), BattleClientLib::FsmStateType::IDLE);
}

}  // namespace
