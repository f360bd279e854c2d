// The per-character timelines in real frames: table animations start, break, near-end and
// end at their authored moments; delayed actions run once, strictly after their time;
// effects start, attach and return to their pool exactly once.

#include "actors/character_manager.h"
#include "actors/timeline/anim_dic.h"
#include "actors/timeline/anim_engine.h"
#include "actors/timeline/anim_info.h"
#include "actors/timeline/base_anim.h"
#include "actors/timeline/base_delay_action.h"
#include "actors/timeline/base_effect.h"
#include "actors/timeline/delay_action_engine.h"
#include "actors/timeline/effect_dic.h"
#include "actors/timeline/effect_engine.h"
#include "actors/timeline/effect_info.h"
#include "engine/scene/transform.h"
#include "gameplay/states_fixture.h"

namespace {

using namespace statestest;
using Engine::BaseAnim;

// Fixture with one hero whose timeline engines are stepped by the frame clock. The callbacks write
// into a single ordered list, so the tests can check how the events of two animations interleave,
// not just that they happened.
class TimelineTest : public StatesTest {
protected:
    eng::Handle<Recording<HeroActor>> actor;
    std::vector<std::string> events;

    void SetUp() override {
        StatesTest::SetUp();
        actor = Make<HeroActor, BattleClientLib::HeroInfo>(3, ActorType::Hero);
    }
    /// Queues a row of the actor's model with callbacks that log under the tag.
    std::shared_ptr<BaseAnim> Queue(const std::string &anim, float delay, const std::string &tag) {
        auto queued =
            std::make_shared<BaseAnim>(eng::Handle<BaseActor>(actor), "Player_M_01", anim, true, delay);
        // The callbacks have to be set before AddAnim: with delay 0 the animation starts inside
        // that call, and a start callback set later would miss it. The tag is captured by value
        // because the lambdas outlive this call.
        queued->OnAnimStart = [this, tag] { events.push_back(tag + " start"); };
        queued->OnCasterAnimDone = [this, tag] { events.push_back(tag + " end"); };
        queued->OnBreakDone = [this, tag] { events.push_back(tag + " break"); };
        actor->mAnimEngine->AddAnim(queued);
        return queued;
    }
    // Empties the log while returning it, so each check sees only what happened since the previous
    // Take.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

TEST_F(TimelineTest, TheAnimationIndexKeepsTheFirstOfTwoEqualRowsAndReadsTheCells) {
    auto &tables = DataProperty::DataListManager::Inst();
    // Rows 1 and 2 share model and animation, and row 3 has no model. In the shake cell "||"
    // separates the items and the third field of an item is its delay.
    ASSERT_TRUE(tables.ParseCSV("Animation.csv",
                                ",Animation,\nID,Name,model_name,anim,len,effect,camera_shake\n"
                                "int,string,string,string,float,string,string\n"
                                "1,a,M,std,0.5,7||x,1:2:0.4||1:2||bad:1:2||2:3:0.1\n"
                                "2,b,M,std,0.9,,\n3,c,,std,1,,\n"));
    // Both indexes are static, so rows from an earlier load would still be there. They are emptied
    // so that Init fills them from this table alone.
    Engine::AnimDic::name2Id.clear();
    Engine::AnimDic::Dic.clear();
    support::LogCapture log;
    Engine::AnimDic::Init();
    EXPECT_EQ(log.Count("Animation"), 1) << "the second (M, std) row is logged";
    auto info = Engine::AnimDic::GetAnimInfo("M", "std");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ID, 1);
    EXPECT_EQ(info->Key, "M_std");
    EXPECT_EQ(*info->Effect, (std::vector<std::int32_t>{7, 0})) << "an item that is not an int reads 0";
    ASSERT_EQ(info->Shakes.size(), 4u);
    // The list is sorted by delay rather than kept in cell order. The malformed "1:2" and
    // "bad:1:2" stay in it with delay -1 and take places 0 and 1, then come 0.1 and 0.4, although
    // 0.4 stands first in the cell.
    EXPECT_FLOAT_EQ(info->Shakes[0].delay, -1) << "two fields or a bad number: NONE, first by delay";
    EXPECT_EQ(info->Shakes[0].type, Engine::CameraShakeType::NONE);
    EXPECT_FLOAT_EQ(info->Shakes[2].delay, 0.1f);
    EXPECT_FLOAT_EQ(info->Shakes[3].delay, 0.4f);
    EXPECT_FALSE(Engine::AnimDic::GetAnimInfo("M", "run")) << "an animation the model does not list";
    EXPECT_FALSE(Engine::AnimDic::GetAnimInfo("Nobody", "std"));
    // The key is model, underscore and animation ("M_std"), but the bare animation name when the
    // model cell is empty.
    EXPECT_EQ(Engine::AnimDic::GetAnimInfo(3)->Key, "std") << "a row without a model, by id";
}

TEST_F(TimelineTest, AnimationsStartAtTheirTimeAndANewerOneBreaksTheCurrent) {
    Queue("std", 0, "std");
    EXPECT_EQ(Take(), std::vector<std::string>({"std start"})) << "delay 0 starts inside AddAnim";
    EXPECT_EQ(actor->mAnimEngine->GetPlayingName(), "std");
    Queue("run", 2 * kFrame, "run");
    Frames(1);
    EXPECT_TRUE(Take().empty());
    Frames(1);
    // The new animation's start callback runs before the break callback of the one it replaces, so
    // a start callback must not assume that the old one has already cleaned up.
    EXPECT_EQ(Take(), std::vector<std::string>({"run start", "std break"})) << "equal time counts";
    // Two due in one step: both start in queue order, the first is broken at once.
    Queue("hit", kFrame, "hit");
    Queue("def", kFrame, "def");
    Frames(1);
    EXPECT_EQ(Take(), std::vector<std::string>({"hit start", "run break", "def start", "hit break"}));
    EXPECT_EQ(actor->mAnimEngine->GetPlayingName(), "def");
    // "def" lasts 0.5 s: 8 frames.
    Frames(7);
    EXPECT_TRUE(Take().empty());
    Frames(1);
    EXPECT_EQ(Take(), std::vector<std::string>({"def end"}));
    EXPECT_EQ(actor->mAnimEngine->GetPlayingName(), "");
    // After an end the two queries differ: the playing name is empty at once, while IsPlaying
    // still answers for the last animation. They can't be swapped for each other.
    EXPECT_TRUE(actor->mAnimEngine->IsPlaying("def")) << "the last one while none is current";
    actor->mAnimEngine->StopAll();
    EXPECT_TRUE(Take().empty()) << "nothing current, nothing queued";
}

TEST_F(TimelineTest, TheNearEndCallbackRepeatsFromTwoTenthsBeforeTheEnd) {
    int nearEnd = 0;
    auto hit = Queue("hit", 0, "hit");  // 0.4 s
    hit->OnCasterAnimBeforeDone = [&] { ++nearEnd; };
    // Two frames make 0.125 s, just past the pre-stage mark at 0.4 / 3.5 = 0.114 s but short of
    // the near-end window, which opens at 0.4 - 0.2 = 0.2 s.
    Frames(2);
    EXPECT_EQ(nearEnd, 0);
    EXPECT_TRUE(hit->PreStageDone) << "past 0.4 / 3.5 s";
    // The third frame, at 0.1875 s, is still outside the window. Frames four to six are inside it
    // and each calls back, so a near-end handler must cope with repeated calls.
    Frames(4);
    EXPECT_EQ(nearEnd, 3) << "at 0.25, 0.3125 and 0.375 s of a 0.4 s animation";
}

TEST_F(TimelineTest, AnAnimationQueuedFromAnEndCallbackStaysCurrent) {
    auto first = Queue("def", 0, "def");
    // Replaces the logging end callback, hence no "def end" in the list below. The engine must let
    // go of the ended animation before calling this: clearing it afterwards would wipe out "std",
    // and keeping it current would log a break.
    first->OnCasterAnimDone = [this] { Queue("std", 0, "std"); };
    Frames(8);
    EXPECT_EQ(Take(), std::vector<std::string>({"def start", "std start"})) << "no break of the ended one";
    EXPECT_EQ(actor->mAnimEngine->GetPlayingName(), "std");
}

TEST_F(TimelineTest, AnAnimationStartsItsEffectsAndSchedulesItsShakes) {
    Queue("skill", 0, "skill");
    // The two lists are added up because an effect that is due starts inside the add and goes to
    // the process list, while a delayed one waits in the add list.
    ASSERT_EQ(actor->mEffEngine->mProcessList.size() + actor->mEffEngine->mAddList.size(), 2u);
    EXPECT_EQ(actor->mDelayActionEngine->mAddList.size(), 2u) << "two shakes";
    Frames(6);
    EXPECT_TRUE(actor->mDelayActionEngine->mAddList.empty()) << "both ran by 0.375 s";
    Take();
    // An unknown id still yields an object, only with an empty Info, so callers must test Info and
    // not the pointer.
    auto unknown = actor->PlayAnimDelay(987654, 0, nullptr, nullptr, nullptr);
    EXPECT_FALSE(unknown->Info);
    EXPECT_EQ(actor->mAnimEngine->GetPlayingName(), "skill") << "an unknown id is ignored";
}

TEST_F(TimelineTest, DelayedActionsRunOnceStrictlyAfterTheirTime) {
    // A separate engine, stepped by hand, gives exact control over the deltas, including a step of
    // 0 that the frame clock would not produce.
    Engine::DelayActionEngine delays;
    delays.SetCaster(eng::Handle<BaseActor>(actor));
    std::vector<int> ran;
    auto add = [&](float delay, int tag) {
        auto action = std::make_shared<Engine::BaseDelayAction>();
        action->delay = delay;
        action->callback = [&ran, tag] { ran.push_back(tag); };
        delays.AddAction(action);
        return action;
    };
    auto zero = add(0, 1);
    EXPECT_TRUE(ran.empty()) << "never inside AddAction";
    delays.Process(0);
    EXPECT_TRUE(ran.empty()) << "not on a step of delta 0";
    // The later action is added first on purpose, to tell scheduling order from time order.
    add(0.5f, 3);
    add(0.25f, 2);
    delays.Process(0.25f);
    EXPECT_EQ(ran, std::vector<int>({1})) << "0.25 equals the start time: waits";
    // The clock is now at 0.75, past both 0.5 and 0.25. They run as 3, 2, the order in which they
    // were added, not the order of their times.
    delays.Process(0.5f);
    EXPECT_EQ(ran, std::vector<int>({1, 3, 2})) << "due ones run in scheduling order";
    // An action scheduled from a callback is visited but not due.
    auto nested = std::make_shared<Engine::BaseDelayAction>();
    // The callback runs at clock 0.85 and schedules tag 5 for that same 0.85. Since the start must
    // be strictly earlier than the clock, it waits for the next step at 0.95. This also keeps an
    // action that reschedules itself with delay 0 from looping within one step.
    nested->callback = [&] { add(0, 5); };
    delays.AddAction(nested);
    delays.Process(0.1f);
    EXPECT_EQ(ran.size(), 3u);
    delays.Process(0.1f);
    EXPECT_EQ(ran.back(), 5);
    delays.Remove(zero);
    delays.Process(1);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), 1), 1) << "ran once; removing it afterwards changes nothing";
}

class EffectTest : public TimelineTest {
protected:
    // The returned pointer keeps the effect readable after the timeline has dropped it. An empty
    // Prefab() then shows that its object is no longer held.
    std::shared_ptr<Engine::BaseEffect> Add(std::int32_t id, float delay = 0) {
        return actor->AddEffectDelay(id, delay, false);
    }
};

TEST_F(EffectTest, EffectsStartAndEndStrictlyPastTheirTimesAndGoBackOnce) {
    auto hit = Add(1000003);  // life 0.5
    ASSERT_TRUE(hit && hit->Prefab());
    EXPECT_TRUE(hit->Prefab()->object()->activeSelf()) << "shown inside AddEff";
    auto wave = Add(1000011);  // delay 0.2, life 0.8
    EXPECT_EQ(actor->mEffEngine->mAddList.size(), 1u);
    Frames(3);
    EXPECT_EQ(actor->mEffEngine->mAddList.size(), 1u) << "0.1875 is before the start at 0.2";
    Frames(1);
    EXPECT_TRUE(actor->mEffEngine->mAddList.empty()) << "0.25 is past it";
    Frames(3);
    EXPECT_TRUE(hit->Prefab()) << "0.4375 s into a life of 0.5";
    Frames(1);
    EXPECT_FALSE(hit->Prefab()) << "back in the pool by its own countdown at 0.5";
    // Two clocks end an effect. The object's own countdown returns it at 0.5 s, while the timeline
    // needs to be strictly past 0.5 and drops its entry one frame later, at 0.5625 s. The entry
    // left is the wave.
    Frames(1);
    EXPECT_EQ(actor->mEffEngine->mProcessList.size(), 1u) << "the timeline dropped the one without object";
    EXPECT_TRUE(wave->Prefab());

    // The pooled object returns by its own countdown first; the effect never touches it again.
    auto scene = actor->AddEffectDelay(1000013, 0, false);  // life -1
    ASSERT_TRUE(scene);
    EXPECT_FLOAT_EQ(scene->mInfo->Life, Engine::EffectInfo::kEndlessLife);
    auto object = scene->Prefab();
    // Returns the object behind the effect's back, as its countdown would. The next effect then
    // gets the very same object, so the pointer alone can't tell the first effect whether it still
    // owns it.
    object->Recycle();
    auto reused = Add(1000013);
    EXPECT_EQ(reused->Prefab(), object) << "the pool gave it to the next effect";
    scene->Stop();
    EXPECT_TRUE(object->enabled()) << "the first effect did not hand back the second one's object";
}

TEST_F(EffectTest, EffectRowsReadTheirCellsAndABrokenPositionIsZero) {
    auto &tables = DataProperty::DataListManager::Inst();
    // Row 5 has negative times and a complete position, row 6 a position with two numbers, row 7
    // one with a word in it, and row 8 leaves the type and the position empty.
    ASSERT_TRUE(tables.ParseCSV("BattleEffect.csv",
                                ",BattleEffect,\nID,Name,Path,Delay,Life,EffectType,Dummy,Attach,EffectPos\n"
                                "int,string,string,float,float,int,string,int,string\n"
                                "5,Ok,Effect/A,-1,-1,6,,6,1|2|3\n6,Short,Effect/A,0,1,0,,6,1|2\n"
                                "7,Word,Effect/A,0,1,0,,6,1|x|3\n8,Bare,Effect/A,0,1,,,,\n"));
    support::LogCapture log;
    auto ok = Engine::EffectDic::GetEffect("Ok");
    ASSERT_TRUE(ok);
    EXPECT_FLOAT_EQ(ok->Delay, 0) << "a delay below 0 reads 0";
    EXPECT_FLOAT_EQ(ok->Life, Engine::EffectInfo::kEndlessLife);
    EXPECT_EQ(ok->EffectPos, (eng::Vec3{1, 2, 3}));
    EXPECT_EQ(Engine::EffectDic::GetEffect(5), ok) << "one record by name and by id";
    EXPECT_EQ(Engine::EffectDic::GetEffect(6)->EffectPos, (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(Engine::EffectDic::GetEffect(7)->EffectPos, (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(log.Count("EffectPos"), 2);
    auto bare = Engine::EffectDic::GetEffect(8);
    // The type decides who survives a death: a row wrongly read as a death effect would keep
    // playing when the others are ended.
    EXPECT_NE(bare->EffectType, Engine::EffectType::DEAD_EFFECT) << "an absent type is never a death effect";
    EXPECT_FALSE(Engine::EffectDic::GetEffect(99));
    // The logged text says that BattleEffect does not contain id 99.
    EXPECT_TRUE(log.Contains("BattleEffect中不包含id：99"));
}

TEST_F(EffectTest, ADeathEndsAllButDeathEffectsAndRemoveTakesTheFirst) {
    // The first two share an id to show that RemoveEff takes one entry, the earlier. The last has
    // a delay of 0.2 s and, as no frame is run here, is still waiting when the death comes.
    auto a = Add(1000003), b = Add(1000003), dead = Add(1000004), late = Add(1000011);
    actor->RemoveEff(1000003);
    EXPECT_FALSE(a->Prefab());
    EXPECT_TRUE(b->Prefab());
    actor->mEffEngine->End(Engine::BreakType::Dead);
    EXPECT_FALSE(b->Prefab());
    EXPECT_FALSE(late->Prefab()) << "a waiting one goes back without being shown";
    EXPECT_TRUE(dead->Prefab()) << "death effects play out their life";
}

TEST_F(EffectTest, EffectsAttachInEachModeAndMirrorWithTheModel) {
    auto characters = CharacterManager::Inst();
    ASSERT_TRUE(characters);
    auto model = eng::Object::Create("Player_M_01", actor->object());
    actor->mObject = model;
    auto weapon = eng::Object::Create("Dummy_Weapon_R", model);
    weapon->transform()->localPosition({1, 2, 0});
    auto target = Make<MonsterActor, MonsterInfo>(9, ActorType::Monster, "Monster_Slime_01");
    target->transform()->position({5, 0, 5});
    auto hitPoint = eng::Object::Create("Dummy_Hit", target->object());
    hitPoint->transform()->localPosition({0, 1, 0});
    // Caster and target stand at different places, so a position taken from the wrong one would
    // show in the checks below.
    actor->transform()->position({-2, 0, 0});
    // A negative z scale is what mirrors a model. Only the caster's is mirrored, which lets the
    // target modes show whose model they follow.
    model->transform()->localScale({1, 1, -1});

    struct Case {
        std::int32_t id;
        const char *parent;  ///< Name of the object the effect ends up under.
        // Under the weapon point the sign stays positive because the mirrored model is already a
        // parent; a second negative scale would cancel it. Under the characters' node nothing
        // above mirrors the effect, so it must carry the sign itself.
        float zScaleSign;
    };
    const Case cases[] = {
        {1000010, "Dummy_Weapon_R", 1},  // Caster: under the weapon point, forward of the caster
        {1000004, "Actors", -1},         // CasterPos: under the characters' node, mirrored
        {1000013, "Actors", -1},         // ScenePos
    };
    for (const Case &c : cases) {
        auto eff = Add(c.id);
        ASSERT_TRUE(eff && eff->Prefab()) << c.id;
        eng::Handle<eng::Transform> self = eff->Prefab()->transform();
        EXPECT_EQ(self->parent()->object()->name, c.parent) << c.id;
        EXPECT_FLOAT_EQ(self->localScale().z > 0 ? 1.0f : -1.0f, c.zScaleSign) << c.id;
    }
    auto scene = Add(1000013);
    EXPECT_EQ(scene->Prefab()->transform()->localPosition(), (eng::Vec3{0, 5, 2})) << "EffectPos";

    // Target modes take the caster's base target; without one there is no start point and
    // the object goes back at once.
    auto lost = Add(1000014);
    EXPECT_FALSE(lost->Prefab());
    // The factory hands out an effect that has not started. SetTarget has to come before AddEff,
    // which starts an effect without delay at once and needs the target to find its start point.
    auto direct = Engine::EffectFactory::GetEffect(1000014, eng::Handle<BaseActor>(actor));
    direct->SetTarget(eng::Handle<BaseActor>(target));
    actor->mEffEngine->AddEff(direct, false);
    ASSERT_TRUE(direct->Prefab());
    EXPECT_EQ(direct->Prefab()->transform()->parent(), hitPoint->transform());
    auto pos = Engine::EffectFactory::GetEffect(1000011, eng::Handle<BaseActor>(actor));
    pos->SetTarget(eng::Handle<BaseActor>(target));
    // Started directly, without the engine, so the row's delay of 0.2 s does not have to pass
    // first.
    pos->Start();
    EXPECT_EQ(pos->Prefab()->transform()->parent()->object()->name, "Actors") << "TargetPos";
    EXPECT_GT(pos->Prefab()->transform()->localScale().z, 0) << "mirrored by the target's unmirrored model";
    auto centre = Engine::EffectFactory::GetEffect(1000012, eng::Handle<BaseActor>(actor));
    centre->Start();
    EXPECT_EQ(centre->Prefab()->transform()->position(), actor->transform()->position())
        << "TargetCentrePos outside a battle action: the caster's position";
}

}  // namespace
