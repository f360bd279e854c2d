#pragma once
/// Characters for the state machine and timeline tests: a character kind that records what
/// its states ask of it and steps its machine and timelines every frame, over the sample's
/// `Animation` and `BattleEffect` tables, with an effect pool whose templates are plain
/// objects.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "actors/fsm_manager.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "actors/timeline/anim_dic.h"
#include "actors/timeline/effect_dic.h"
#include "core/pools/game_object_pool.h"
#include "core/ports.h"
#include "core/tables/data_list_manager.h"
#include "engine/app/frame_loop.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/time/time.h"
#include "support/test_env.h"

namespace statestest {

/// Records the calls the states make on a character, and ticks like a shown character:
/// the machine (follow-up rule first when nothing is pending), then the timelines.
template <class Kind>
class Recording : public Kind {
public:
    std::vector<std::string> calls;
    /// Follow-ups of ended states, as the kind's rule would request them.
    std::map<BattleClientLib::FsmStateType, BattleClientLib::FsmStateType> followUps;
    bool morphOnce = false;
    float morphTime = 0;

    void PlayIdleAnim() override { calls.push_back("idle"); }
    float PlayAnim(const std::string &anim, bool) override {
        calls.push_back("play " + anim);
        return 0;
    }
    bool OnActorMorphSkill(float &animTime) override {
        if (!morphOnce) return false;
        morphOnce = false;
        animTime = morphTime;
        calls.push_back("morph");
        return true;
    }
    void ActorBornStart() override { calls.push_back("born start"); }
    void ActorBornEnd() override { calls.push_back("born end"); }
    void OnMoveStart(RunType type) override { calls.push_back("move start " + std::to_string(int(type))); }
    void OnMove(float) override {}
    void OnMoveStop() override { calls.push_back("move stop"); }
    void OnDead() override { calls.push_back("on dead"); }
    void SetActorActive(bool active) override { calls.push_back(active ? "active" : "inactive"); }
    void SetActorObjectActive(bool active) override { calls.push_back(active ? "shown" : "hidden"); }
    std::int32_t GetId() override { return this->mInfo ? this->mInfo->id : 0; }
    std::string GetBaseModelName() override { return this->baseModelName; }

    void Update() override { Tick(eng::Time::deltaTime()); }
    void Tick(float delta) {
        auto &fsm = this->fsmManager;
        if (fsm) {
            if (fsm->NextStateType() == BattleClientLib::FsmStateType::BASE && fsm->CurFsmState()->isEnd) {
                auto follow = followUps.find(fsm->CurFsmState()->fsmStateType);
                if (follow != followUps.end()) fsm->SetNextFsmStateType(follow->second);
            }
            fsm->Update(delta);
        }
        this->ProcessEngine(delta);
    }
    /// The calls made since the last look, then forgets them.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

/// Templates of the pools: a plain object for every "Effect/" path and every path under prefix.
struct EffectTemplates : CorePorts::PoolObjectPort {
    int made = 0;
    /// The paths that have templates.
    std::string prefix = "Effect/";
    eng::Handle<eng::Object> InstantiateTemplate(const std::string &path) override {
        if (path.rfind("Effect/", 0) != 0 && path.rfind(prefix, 0) != 0) return {};
        ++made;
        return eng::Object::Create(path);
    }
    void SetUnscaleTime(eng::Handle<eng::Object>, bool) override {}
    void FadeTo(eng::Handle<eng::Object>, float, float) override {}
};

class StatesTest : public ::testing::Test {
protected:
    /// Seconds a frame; exact in binary, so that time sums are exact.
    static constexpr float kFrame = 0.0625f;

    void SetUp() override {
        eng::FrameLoop::fixedFrameDelta(kFrame);
        CorePorts::Installed().pools = templates;
        auto root = eng::Object::Create("GameManager");
        eng::Object::Create("Managers", root);
        auto &tables = DataProperty::DataListManager::Inst();
        auto folder = support::SourceDir() / "sample/content/tables";
        for (const char *table : {"Animation", "BattleEffect", "CommanderClientConfig",
                                  "CommanderSceneDisplayCharacter", "GameClientConfig"})
            ASSERT_TRUE(tables.ParseCSV((folder / (std::string(table) + ".csv")).string(), "")) << table;
        // The row caches live for the process; each test reads the tables afresh.
        Engine::AnimDic::Dic.clear();
        Engine::AnimDic::name2Id.clear();
        Engine::EffectDic::Dic.clear();
        Engine::EffectDic::name2Id.clear();
    }
    void TearDown() override {
        eng::SceneWorld::DestroyEverything();
        eng::Time::Reset();
        CorePorts::Installed().pools = nullptr;
    }

    /// A character of the kind with a record of that kind, its timelines and machine.
    template <class Kind, class Info = ActorInfo>
    eng::Handle<Recording<Kind>> Make(std::int32_t id, ActorType type,
                                      const std::string &model = "Player_M_01") {
        auto obj = eng::Object::Create("Actor_" + std::to_string(id));
        eng::Handle<Recording<Kind>> actor = obj->AddComponent<Recording<Kind>>();
        auto info = std::make_shared<Info>();
        info->id = id;
        info->type = type;
        info->hp = 100;
        actor->mInfo = info;
        actor->baseModelName = model;
        actor->InitEffEngine();
        actor->InitAnimEngine();
        actor->InitDelayActionEngine();
        actor->fsmManager = std::make_shared<BattleClientLib::FsmManager>(eng::Handle<Actor>(actor));
        return actor;
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::FrameLoop::RunFrame();
    }
    static BattleClientLib::FsmStateType Current(const eng::Handle<Actor> &actor) {
        return actor->fsmManager->CurFsmState()->fsmStateType;
    }

    std::shared_ptr<EffectTemplates> templates = std::make_shared<EffectTemplates>();
};

}  // namespace statestest
