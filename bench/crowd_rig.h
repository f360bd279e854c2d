#pragma once
// The crowd benchmarks' rig: other players enter the sample's meadow as a region broadcast
// enters them (the registry binds their records and builds their characters over frames,
// with the sample's models), walk back and forth along the meadow's corridors as the
// server's moves send them, with their walk animation, and leave as a region broadcast
// removes them. A frame is the engine's frame followed by the registry's step, as the zone
// framework runs it.
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/player.h"
#include "core/settings/setting_config.h"
#include "engine/app/frame_loop.h"
#include "engine/time/time.h"
#include "gameplay/own_character.h"
#include "gameplay/world_fixture.h"
#include "protocol/share_model.h"

namespace crowd {

/// The most walkers a benchmark enters; all of them are shown.
constexpr int kMostWalkers = 500;
constexpr float kFrameSeconds = 1.0f / 60;
/// Frames that the leaving players are given to be removed.
constexpr int kRemovalFrames = 600;
/// Frames run before timing, so that every walker is built and on its way.
constexpr int kWarmFrames = 60;
/// The first instance id of the walkers, above the own character's.
constexpr std::int32_t kFirstId = 2001;
constexpr float kSpeed = 2;  ///< Map units a second, as the sample's server walks them.

using CommonUtility::Vec2;

/// Straight corridors of the meadow's walkable cells, walked end to end and back.
const std::pair<Vec2, Vec2> kRoutes[] = {
    {{1, 8}, {9, 8}}, {{2, 7}, {10, 7}}, {{1, 2}, {1, 8}},
    {{2, 1}, {2, 6}}, {{1, 1}, {7, 1}},  {{6, 3}, {6, 1}},
};

/// One walker: its character's id, and the corner it was last sent to.
struct Walker {
    std::int32_t id = 0;
    std::pair<Vec2, Vec2> route;
    bool outward = true;
};

/// The world tests' meadow with the sample's characters, run outside a test runner.
class CrowdRig : public worldtest::WorldTest {
public:
    /// False when the sample's tables, models or meadow could not be set up.
    bool Up() {
        SetUp();
        if (!map) return false;
        owncharacter::PrepareCharacters(package);
        EnterMeadow();
        // Every walker is shown: the limit on shown players would hide all but a few.
        SettingConfig::mShownPcCountLevel = 0;
        SettingConfig::PlayerShownHigh = kMostWalkers + 1;
        registry = CharacterManager::Inst();
        registry->OnEnterZone();
        eng::FrameLoop::fixedFrameDelta(kFrameSeconds);
        return registry && owncharacter::BuildOwnCharacter({2, 1}) && !testing::Test::HasFailure();
    }
    void Down() {
        if (registry) registry->OnLeaveZone();
        TearDown();
    }
    void TestBody() override {}

    /// Players enter until count walk; their characters are built one a frame, as the
    /// registry builds them, and each starts on its route.
    bool Populate(int count) {
        const int before = present;
        for (; present < count; ++present) {
            if (int(walkers.size()) <= present) walkers.emplace_back();
            Walker &walker = walkers[std::size_t(present)];
            walker.id = kFirstId + present;
            walker.route = kRoutes[std::size_t(present) % std::size(kRoutes)];
            walker.outward = present % 2 == 0;
            Enter(walker);
        }
        if (before == count) return true;
        // A build waits 0.1 s after its turn: frames enough for every queued build.
        const int buildFrames = (count - before) + int(0.2f / kFrameSeconds) + kWarmFrames;
        for (int f = 0; f < buildFrames; ++f) Frame();
        for (int i = 0; i < present; ++i) {
            const Walker &walker = walkers[std::size_t(i)];
            eng::Handle<Actor> actor = registry->GetActorById(walker.id);
            // One that reached its corner in the last frame starts its next leg in the next.
            const bool turning =
                actor && (actor->mPosition == walker.route.first || actor->mPosition == walker.route.second);
            if (!actor || !actor->isCreatedActor ||
                (!turning && (!actor->isMoving || actor->mCurrentAnim != "walk"))) {
                std::fprintf(stderr, "crowd: walker %d is not built and walking\n", walker.id);
                return false;
            }
        }
        return true;
    }

    /// Players leave until count walk, as a region broadcast removes them.
    bool Trim(int count) {
        if (present <= count) return true;
        for (int i = count; i < present; ++i) registry->RemoveActorAsync(walkers[std::size_t(i)].id);
        const int leaving = present;
        present = count;
        auto gone = [&] {
            for (int i = count; i < leaving; ++i)
                if (registry->GetActorById(walkers[std::size_t(i)].id)) return false;
            return true;
        };
        for (int f = 0; f < kRemovalFrames && !gone(); ++f) Frame();
        if (!gone()) {
            std::fprintf(stderr, "crowd: the leaving players were not removed\n");
            return false;
        }
        for (int f = 0; f < kWarmFrames; ++f) Frame();
        return true;
    }

    /// Players enter or leave until count walk; false, and failed set, when they did not.
    bool Crowd(int count) {
        if (count > present ? Populate(count) : Trim(count)) return true;
        failed = true;
        return false;
    }

    bool failed = false;

    /// One zone frame: the engine's frame, the registry's step, then the server's next
    /// moves for the walkers that reached their corner.
    void Frame() {
        eng::FrameLoop::RunFrame();
        registry->OnProcess(eng::Time::deltaTime());
        for (int i = 0; i < present; ++i) {
            Walker &walker = walkers[std::size_t(i)];
            eng::Handle<Actor> actor = registry->GetActorById(walker.id);
            if (!actor || !actor->isCreatedActor) continue;
            const Vec2 corner = walker.outward ? walker.route.second : walker.route.first;
            if (actor->mPosition != corner) continue;
            walker.outward = !walker.outward;
            Send(actor, walker);
        }
    }

    /// The walkers' characters that are built.
    std::vector<eng::Handle<Actor>> Characters() const {
        std::vector<eng::Handle<Actor>> built;
        for (int i = 0; i < present; ++i)
            if (eng::Handle<Actor> actor = registry->GetActorById(walkers[std::size_t(i)].id);
                actor && actor->isCreatedActor)
                built.push_back(actor);
        return built;
    }

private:
    eng::Handle<CharacterManager> registry;
    std::vector<Walker> walkers;
    int present = 0;  ///< The walkers in the zone: the first ones of walkers.

    /// The player's unit in a region broadcast: the sample's body and hair, a sword and a
    /// cape, at the start of its leg.
    void Enter(const Walker &walker) {
        const Vec2 from = walker.outward ? walker.route.first : walker.route.second;
        auto unit = std::make_unique<Message::Model::UnitInfo>();
        unit->InstanceId(walker.id);
        unit->UnitType(1);
        unit->Id(1);
        unit->RoleGuid((std::int64_t(1) << 40) + walker.id);
        unit->MoveSpeed(kSpeed);
        auto pos = std::make_unique<Message::Model::PositionInfo>();
        pos->X(from.x);
        pos->Y(from.y);
        unit->Postion(std::move(pos));
        auto look = std::make_unique<Message::Model::ModelInfo>();
        look->BodyId(1);
        look->HairId(1);
        look->WeaponId(1);
        look->BackId(1);
        unit->Model(std::move(look));
        Message::Model::UnitRegionInfo region;
        region.UnitInfo(std::move(unit));
        registry->BindActorInfo(region);
        registry->CheckLimitToShowPC(walker.id, false);
        if (eng::Handle<Actor> actor = registry->GetActorById(walker.id)) Send(actor, walker);
    }

    /// The server's move of the walker toward the other end of its leg.
    static void Send(const eng::Handle<Actor> &actor, const Walker &walker) {
        const Vec2 from = walker.outward ? walker.route.first : walker.route.second;
        const Vec2 to = walker.outward ? walker.route.second : walker.route.first;
        actor->SetSpeed(kSpeed);
        actor->SetupMovement(from.x, from.y, to.x, to.y, false);
    }
};

}  // namespace crowd
