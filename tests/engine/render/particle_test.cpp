/*
 * Counts live particles while simulated frames pass, then checks the pixels of one drawn particle.
 * The systems come from one helper with a rate of 10 a second and a lifetime of 2 s, so the
 * expected counts follow from elapsed time alone.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/time/time.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

eng::Handle<eng::ParticleSystem> MakeSystem(const char *name, bool unscaled) {
    auto object = eng::Object::Create(name);
    auto ps = object->AddComponent<eng::ParticleSystem>();
    ps->rateOverTime = 10;
    ps->startLifetime = 2;
    // Without speed a particle stays where it was born, so the drawing test knows it is at the
    // origin.
    ps->startSpeed = 0;
    ps->useUnscaledTime = unscaled;
    ps->sharedMaterial(eng::Material::Create("Unlit/Transparent"));
    return ps;
}

using ParticleTime = enginetest::EngineTest;

TEST_F(ParticleTime, EmitsByRateAndFollowsItsTimeScale) {
    auto scaled = MakeSystem("Scaled", false);
    auto unscaled = MakeSystem("Unscaled", true);
    Frames(50);  // one second
    EXPECT_NEAR(scaled->particleCount(), 10, 1);
    EXPECT_NEAR(unscaled->particleCount(), 10, 1);

    eng::Time::timeScale(0);
    Frames(50);
    EXPECT_NEAR(scaled->particleCount(), 10, 1) << "scaled time stands still";
    EXPECT_NEAR(unscaled->particleCount(), 20, 1);
    eng::Time::timeScale(1);

    unscaled->Stop();
    EXPECT_FALSE(unscaled->isPlaying());
    // At 50 frames a second this is 2.2 s, longer than the 2 s lifetime. The scaled system runs
    // again and settles at its ceiling of 10 x 2 = 20.
    Frames(110);  // past every lifetime
    EXPECT_EQ(unscaled->particleCount(), 0);
    EXPECT_NEAR(scaled->particleCount(), 20, 1) << "a lifetime of 2 s at 10 a second";

    scaled->Pause();
    int held = scaled->particleCount();
    Frames(10);
    EXPECT_EQ(scaled->particleCount(), held);
    scaled->Stop(true);
    EXPECT_EQ(scaled->particleCount(), 0);
}

TEST_F(RenderTest, ParticleDrawsAsACameraFacingQuad) {
    auto ps = MakeSystem("Sparks", false);
    ps->startSize = 0.5f;
    // No particles come from the rate, so Emit alone decides the count of one.
    ps->rateOverTime = 0;
    ps->Simulate(0);
    ps->Emit(1);
    ASSERT_EQ(ps->particleCount(), 1);
    eng::Image image = Shoot();
    EXPECT_NEAR(At(image, 0, 0).r, 1, 0.05f);
    // A size of 0.5 reaches 0.25 from the centre, so this point is background.
    EXPECT_NEAR(At(image, 0.5f, 0.5f).r, 0, 0.05f);
    // Turned away, the camera still sees its face.
    camera->transform()->position({0, 0, 5});
    camera->transform()->rotation(eng::Quat::Euler(0, 180, 0));
    EXPECT_NEAR(At(Shoot(), 0, 0).r, 1, 0.05f);
}

}  // namespace
}  // namespace rendertest
