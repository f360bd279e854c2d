/*
 * Runs scene effect components in a small engine scene and checks them after a set number of
 * frames. The first tests build bare objects for effect groups, the time switch, the fog and
 * projectiles; the last uses a fixture with the player's own character, because there the distance
 * to that character decides what runs. Building order matters throughout, since several components
 * look up their children or camera once and keep the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actors/timeline/base_effect.h"
#include "core/pools/game_object_pool.h"
#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/engine_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/transform.h"
#include "gameplay/own_character.h"
#include "presentation/effects/scroll_uv.h"
#include "script/script_fixture.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"
#include "world/effects/bg_fog_effect.h"
#include "world/effects/bullet_tween.h"
#include "world/effects/effect_unscale_time_util.h"
#include "world/effects/scene_effect_controller.h"

namespace {

using SceneEffects = enginetest::EngineTest;

// The position is a world position set after parenting, so the parent's own place does not shift
// it. A child put at (10, 1, 0) under a parent at (10, 0, 0) ends up with the local offset (0, 1,
// 0) and then moves along with the parent.
eng::Handle<eng::Object> Child(eng::Handle<eng::Object> parent, const char *name, eng::Vec3 at) {
    auto child = eng::Object::Create(name, parent);
    child->transform()->position(at);
    return child;
}

TEST_F(SceneEffects, AGroupMeasuresMeshesByBoundsAndParticlesByPosition) {
    auto group = eng::Object::Create("Group");
    // The group stays inactive until its children and controller are in place, so the controller
    // first runs with the complete set.
    group->SetActive(false);
    auto mesh = Child(group, "Rock", {0, 0, 0})->AddComponent<eng::MeshRenderer>();
    mesh->mesh = eng::Mesh::Quad();  // one unit square about its centre
    auto sparks = Child(group, "Sparks", {4, 1, -6})->AddComponent<eng::ParticleSystem>();
    auto controller = group->AddComponent<SceneEffectController>();
    group->SetActive(true);
    Frames(1);
    ASSERT_EQ(controller->particles.size(), 1u);
    EXPECT_EQ(controller->particles.front(), sparks);
    // The quad spans -0.5 to 0.5 in x and is flat in z, while the particles count as the single
    // point (4, 1, -6). The box therefore runs from -0.5 to 4 in x and from -6 to 0 in z. Its
    // centre is (1.75, -3), and the radius is half the diagonal of 4.5 by 6, which is 3.75. In the
    // two-part values y carries the world's z.
    EXPECT_FLOAT_EQ(controller->min.x, -0.5f);
    EXPECT_FLOAT_EQ(controller->max.x, 4);
    EXPECT_FLOAT_EQ(controller->min.z, -6);
    EXPECT_FLOAT_EQ(controller->mapstart.x, -0.5f);
    EXPECT_FLOAT_EQ(controller->mapend.y, -6);
    EXPECT_FLOAT_EQ(controller->centerPos.x, 1.75f);
    EXPECT_FLOAT_EQ(controller->centerPos.y, -3);
    EXPECT_FLOAT_EQ(controller->r, 0.5f * std::sqrt(6.0f * 6.0f + 4.5f * 4.5f));
}

TEST_F(SceneEffects, AGroupWithoutRenderersKeepsNoRadius) {
    auto group = eng::Object::Create("Empty");
    auto controller = group->AddComponent<SceneEffectController>();
    controller->updateRate = 0;
    Frames(3);
    // With nothing to measure SetBound reports false and the radius stays 0, so a caller can tell
    // an empty group from a measured one.
    EXPECT_FALSE(controller->SetBound());
    EXPECT_EQ(controller->r, 0);
}

TEST_F(SceneEffects, TheTimeSwitchCollectsOnceAndGoesBackToScaledTimeOnDisable) {
    auto effect = eng::Object::Create("Effect");
    auto hidden = Child(effect, "Hidden", {});
    hidden->SetActive(false);
    auto particles = hidden->AddComponent<eng::ParticleSystem>();
    auto animator = Child(effect, "Body", {})->AddComponent<eng::Animator>();
    auto scroll = Child(effect, "Water", {})->AddComponent<ScrollUV>();
    // The place of this line matters: the three parts above exist when the switch wakes and are
    // collected, while the particle system added after it is not.
    auto util = effect->AddComponent<EffectUnscaleTimeUtil>();
    auto late = Child(effect, "Late", {})->AddComponent<eng::ParticleSystem>();
    util->SetUnscaleTime(true);
    EXPECT_TRUE(particles->useUnscaledTime) << "inactive parts too";
    EXPECT_EQ(animator->updateMode, eng::AnimatorUpdateMode::UnscaledTime);
    EXPECT_TRUE(scroll->useUnscaleTime);
    EXPECT_FALSE(late->useUnscaledTime) << "collected once, when it woke";
    // Disabling the switch has to undo its work, otherwise the collected parts would go on
    // ignoring the time scale.
    util->enabled(false);
    EXPECT_FALSE(particles->useUnscaledTime);
    EXPECT_EQ(animator->updateMode, eng::AnimatorUpdateMode::Normal);
    EXPECT_FALSE(scroll->useUnscaleTime);
}

TEST_F(SceneEffects, TheFogFollowsTheCurrentRigsCamera) {
    auto fog = eng::Object::Create("Fog")->AddComponent<BgFogEffect>();
    EXPECT_FALSE(fog->mainCamera) << "no rig yet";
    auto rig = eng::Object::Create("Rig");
    auto camera = Child(rig, "Main", {3, 4, 5})->AddComponent<eng::Camera>();
    auto base = rig->AddComponent<BaseCamera>();
    base->mainCamera = camera;
    eng::Object::Create("Managers")->AddComponent<CameraController>()->curCamera = base;
    // The fog woke before any rig existed and found no camera, so it is told to look again. From
    // then on it takes the camera's position on each frame, as the second move shows.
    fog->ResetMainCamera();
    Frames(1);
    EXPECT_EQ(fog->transform()->position(), eng::Vec3(3, 4, 5));
    camera->transform()->position({1, 1, 1});
    Frames(1);
    EXPECT_EQ(fog->transform()->position(), eng::Vec3(1, 1, 1));
}

TEST_F(SceneEffects, AStraightProjectileFollowsItsMovingTarget) {
    auto target = eng::Object::Create("Target");
    target->transform()->position({10, 0, 0});
    auto hit = Child(target, "Hit", {10, 1, 0});
    auto bullet = eng::Object::Create("Bullet")->AddComponent<BulletTween>();
    bullet->target = target->transform();
    bullet->to = hit->transform();
    bullet->duration = 1;
    Frames(1);
    bullet->Play(BulletTween::BulletType::STRAIGHT);
    // A frame is 0.02 seconds here, so 25 frames are half of the one-second flight and x is about
    // 5 of 10.
    Frames(25);
    EXPECT_NEAR(bullet->transform()->position().x, 5, 0.3f);
    target->transform()->position({10, 0, 20});  // the hit point moves with it
    // This is frame 26, at progress 0.52. The place is worked out afresh from the progress and the
    // current end point, so z becomes about 20 * 0.52 = 10.4 in one step instead of building up
    // gradually.
    Frames(1);
    EXPECT_EQ(bullet->toPos, eng::Vec3(10, 1, 20));
    EXPECT_NEAR(bullet->transform()->position().z, 20 * 0.52f, 0.5f) << "jumps to the new line at once";
    // Together with the 26 frames before, this makes 56 frames or 1.12 seconds, past the end of
    // the flight.
    Frames(30);
    EXPECT_TRUE(bullet->isMoveEnd);
    EXPECT_EQ(bullet->transform()->localPosition(), eng::Vec3()) << "an ended straight flight rests at 0";
    EXPECT_TRUE(bullet->enabled());
}

TEST_F(SceneEffects, AnArcRisesAlongItsCurveAndGivesItsEffectBackToThePool) {
    auto target = eng::Object::Create("Target");
    target->transform()->position({0, 0, 10});
    auto effect = eng::Object::Create("Effect");
    auto pooled = effect->AddComponent<Common::GameObjectPool::EffectRecycleObject>();
    pooled->SetPool(std::make_shared<Common::GameObjectPool::GameObjectPool>(
        eng::Object::Create("Pools"), Common::GameObjectPool::PoolType::EFFECT_POOL, 10, 10));
    // The callback writes to this local through a reference, so it must stay alive until the
    // effect has been recycled.
    bool recycled = false;
    pooled->SetRecycleCallback([&recycled] { recycled = true; });
    auto bullet = Child(effect, "Bullet", {})->AddComponent<BulletTween>();
    // The effect of the timeline that owns the projectile's object.
    auto owner = std::make_shared<Engine::BaseEffect>();
    // The test keeps its own pointer to the owner, which lets it check after the flight that the
    // owner has let go of the pooled object.
    owner->mPrefab = pooled;
    bullet->SetBaseEffect(owner);
    bullet->target = target->transform();
    bullet->to = target->transform();
    bullet->MaxY = 2;
    // The curve gives the height as a share of MaxY over the flight's progress. It peaks at 1
    // halfway, so the top of the arc is 1 * 2 = 2.
    bullet->animationCurve =
        eng::Curve({eng::Keyframe(0, 0), eng::Keyframe(0.25f, 0.75f), eng::Keyframe(0.5f, 1),
                    eng::Keyframe(0.75f, 0.75f), eng::Keyframe(0.9f, 0.3f), eng::Keyframe(1, 0)});
    Frames(1);
    // No duration is set beforehand for the arc: Play derives it from the distance to the target.
    bullet->Play(BulletTween::BulletType::PARABOLA);
    EXPECT_FLOAT_EQ(bullet->duration, 1) << "distance 10 at speed 10";
    EXPECT_FLOAT_EQ(bullet->angle, 45);
    Frames(25);
    EXPECT_NEAR(bullet->transform()->position().y, 2, 0.1f) << "the top of the arc";
    EXPECT_NEAR(bullet->transform()->position().z, 5, 0.3f);
    Frames(30);
    EXPECT_TRUE(bullet->isMoveEnd);
    // Unlike a straight flight, which leaves its component enabled, an ended arc switches itself
    // off.
    EXPECT_FALSE(bullet->enabled());
    EXPECT_TRUE(recycled) << "parked at once";
    EXPECT_FALSE(owner->Prefab()) << "by its effect, which no longer holds it";
    EXPECT_FALSE(effect->activeSelf());
}

/// The local player's own character standing in the zone at the origin.
class NearThePlayer : public scripttest::HostTest {
protected:
    eng::Handle<PCActor> player;

    void SetUp() override {
        HostTest::SetUp();
        CFG::assetBundleMode = false;
        owncharacter::PrepareCharacters(package);
        // The pair is the place on the ground, x and z, as in the SetActorPos calls of the test
        // below.
        player = owncharacter::BuildOwnCharacter({0, 0});
        ASSERT_TRUE(player);
    }
    void TearDown() override {
        owncharacter::ForgetOwnCharacter();
        HostTest::TearDown();
    }
};

TEST_F(NearThePlayer, AnEffectGroupRunsOnlyWhileTheOwnCharacterIsNearAndItsAnimationsResume) {
    auto group = eng::Object::Create("Group");
    group->SetActive(false);
    Child(group, "Rock", {100, 0, 0})->AddComponent<eng::MeshRenderer>()->mesh = eng::Mesh::Quad();
    auto sparks = Child(group, "Sparks", {100, 1, 0})->AddComponent<eng::ParticleSystem>();
    auto flag = Child(group, "Flag", {100, 0, 0});
    auto clips = flag->AddComponent<eng::Animation>();
    auto animator = flag->AddComponent<eng::Animator>();
    auto controller = group->AddComponent<SceneEffectController>();
    // Particles and animations have separate switches and separate offsets; both are turned on
    // with the same offset of 5.
    controller->isParticle = controller->isAni = true;
    controller->offset = controller->aniOffSet = 5;
    controller->updateRate = -1;
    group->SetActive(true);
    Frames(2);
    // The rock spans 99.5 to 100.5 in x and has no depth in z, so the radius is 0.5 and, with the
    // offset, the limit is about 5.5. The character is 100 away at the origin, 3 away at x = 97,
    // and 100 away again after going back.
    ASSERT_GT(controller->r, 0);
    // Particles are switched through their object's active flag, animations through the enabled
    // flag of each component.
    EXPECT_FALSE(sparks->object()->activeSelf()) << "100 units away: off";
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(clips->enabled());

    player->SetActorPos(97, 0);
    Frames(1);
    EXPECT_TRUE(sparks->object()->activeSelf()) << "within its radius and offset: on";
    EXPECT_TRUE(animator->enabled()) << "the animator comes back with the player, so animations resume";
    EXPECT_TRUE(clips->enabled());

    player->SetActorPos(0, 0);
    Frames(1);
    EXPECT_FALSE(sparks->object()->activeSelf());
    EXPECT_FALSE(animator->enabled());
}

}  // namespace
