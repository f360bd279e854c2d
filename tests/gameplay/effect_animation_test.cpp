/*
 * Runs the material and transform effect animations on a small quad and checks what they leave on
 * the renderer and the transform. A test builds an inactive object, sets the component's fields,
 * activates it and steps frames of 0.02 s, so that times can be counted in frames. Material
 * results are read from the renderer's property block, transform results from the object itself.
 * The cases cover delay, end, looping, enabling again, disabling and the timing taken from a
 * shared config.
 */
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "presentation/effects/br_base_config.h"
#include "presentation/effects/br_material_animation.h"
#include "presentation/effects/br_transform_animation.h"

namespace {

using BREffect::BRMaterialAnimation;
using BREffect::BRTransformAnimation;
using Axis = BRTransformAnimation::TransformAnimAxis;

// The helpers read through the renderer member, which Effect() replaces on each call, so they see
// the latest effect only. A test that builds its object without Effect() has to read its own
// renderer.
class EffectAnimation : public enginetest::EngineTest {
protected:
    /// An inactive object with a quad whose material has "_TintColor" black; the caller
    /// adds and sets components, then activates it.
    eng::Handle<eng::Object> Effect() {
        auto object = eng::Object::Create("Effect");
        // Inactive before any component is added, so that the enable code does not run while the
        // fields still have their defaults.
        object->SetActive(false);
        renderer = object->AddComponent<eng::MeshRenderer>();
        renderer->mesh = eng::Mesh::Quad();
        auto material = std::make_shared<eng::Material>(nullptr);
        material->SetColor("_TintColor", eng::Color::black());
        renderer->sharedMaterial(material);
        return object;
    }
    // Reads the per-renderer override, not the material: the colour set on the shared material in
    // Effect() does not count as animation output.
    eng::Color Tint() const {
        eng::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        return block.GetColor("_TintColor");
    }
    // In this vector z and w are the u and v offsets, the parts that scrolling and the offset
    // animation move.
    eng::Vec4 MainST() const {
        eng::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        return block.GetVector("_MainTex_ST");
    }
    // Between the two keys the red channel equals the position in the gradient, so a tint of 0.5
    // means half a pass.
    static eng::Gradient BlackToWhite() {
        eng::Gradient g;
        g.colorKeys = {{eng::Color::black(), 0}, {eng::Color::white(), 1}};
        return g;
    }
    eng::Handle<eng::MeshRenderer> renderer;
};

// The effect is visible between 0.5 s and 1.5 s after the enable. The steps add up to 25, 27, 52,
// 74 and 76 frames, which puts the last two checks at 1.48 s and 1.52 s, on either side of the
// end.
TEST_F(EffectAnimation, TheRendererWaitsOutTheDelayAndHidesAfterThePass) {
    auto object = Effect();
    auto anim = object->AddComponent<BRMaterialAnimation>();
    anim->delayTime = 0.5f;
    anim->duration = 1;
    anim->gradientColor = BlackToWhite();
    object->SetActive(true);
    EXPECT_FALSE(renderer->enabled()) << "hidden during the delay";
    Frames(25);  // 0.5 s: not yet more than the delay
    EXPECT_FALSE(renderer->enabled());
    Frames(2);
    EXPECT_TRUE(renderer->enabled());
    Frames(25);  // about half of the pass
    EXPECT_NEAR(Tint().r, 0.5f, 0.05f);
    Frames(22);  // 1.48 s since the enable
    EXPECT_TRUE(renderer->enabled());
    Frames(2);  // 1.52 s
    EXPECT_FALSE(renderer->enabled()) << "hidden on the first frame past delay + duration";
    EXPECT_TRUE(anim->isPlayEnd);

    // Every enable starts over.
    object->SetActive(false);
    // With a delay set, the enable clears both flags, and the start flag stays false until the
    // delay has passed again.
    object->SetActive(true);
    EXPECT_FALSE(anim->isPlayEnd);
    EXPECT_FALSE(anim->isStartAnim);
}

TEST_F(EffectAnimation, WithoutDelayTheFirstUpdateRunsInTheEnableAtRateZero) {
    auto object = Effect();
    auto anim = object->AddComponent<BRMaterialAnimation>();
    anim->duration = 1;
    anim->gradientColor = BlackToWhite();
    // Red instead of black, because a black start could not be told from a tint that was never
    // written.
    anim->gradientColor.colorKeys[0].color = {1, 0, 0, 1};
    object->SetActive(true);
    EXPECT_TRUE(anim->isStartAnim);
    EXPECT_FLOAT_EQ(Tint().r, 1) << "the gradient's start colour, written within the enable";
    EXPECT_FLOAT_EQ(Tint().g, 0);
}

// The duration is left unset. The rate must come back as 0 rather than from a division by zero,
// and the first frame is already past the end, so the quad is hidden.
TEST_F(EffectAnimation, AZeroDurationGivesRateZeroAndEndsOnTheFirstFrame) {
    auto object = Effect();
    auto anim = object->AddComponent<BRMaterialAnimation>();
    anim->gradientColor = BlackToWhite();
    object->SetActive(true);
    EXPECT_FLOAT_EQ(anim->CalcElapsedRate(), 0);
    EXPECT_FALSE(anim->isPlayEnd);
    Frames(1);
    EXPECT_TRUE(anim->isPlayEnd);
    EXPECT_FALSE(renderer->enabled());
}

TEST_F(EffectAnimation, ALoopKeepsScrollingAndColouringButStopsTheOffsetAndDissolve) {
    auto object = Effect();
    auto anim = object->AddComponent<BRMaterialAnimation>();
    anim->duration = 0.5f;
    anim->loop = true;
    anim->gradientColor = BlackToWhite();
    // The wrap mode is what lets the colour start again: without it the curve would hold its last
    // value once the pass is over.
    anim->aniCurve.postWrapMode = eng::WrapMode::Loop;
    anim->uvSpeedEnable = true;
    // Scrolling runs along v and the offset along u, so w and z show the two effects separately.
    anim->speedY = 1;
    anim->uvOffsetEnable = true;
    anim->destOffset = {2, 0};
    anim->uvOffsetYAniCurve.keys.clear();  // only u moves to its offset
    anim->DissolutionMaterial = true;
    object->SetActive(true);
    Frames(50);  // 1 s: two passes
    EXPECT_TRUE(anim->isPlayEnd);
    EXPECT_TRUE(renderer->enabled()) << "a loop stays shown";
    eng::Vec4 st = MainST();
    // Taken after the first pass has ended, so any later change would mean that the dissolve still
    // runs.
    float threshold = anim->dissolutionThreshold;
    EXPECT_NEAR(st.w, 1, 0.05f) << "scrolled for a second";
    EXPECT_NEAR(st.z, 2, 0.1f) << "the offset reached its target";
    // Ten frames add 0.2 s. Scrolling gains about 0.2, above the 0.15 asked for, and the colour
    // stands at 1.2 / 0.5 = 2.4 passes, which wraps to 0.4 and stays below 0.6.
    Frames(10);
    EXPECT_GT(MainST().w, st.w + 0.15f) << "keeps scrolling";
    EXPECT_FLOAT_EQ(MainST().z, st.z) << "the offset stopped";
    EXPECT_FLOAT_EQ(anim->dissolutionThreshold, threshold) << "the dissolve stopped";
    EXPECT_LT(Tint().r, 0.6f) << "the looping curve runs the colour again";
}

TEST_F(EffectAnimation, ScrollingGoesOnFromWhereItStoodWhenAPooledEffectIsEnabledAgain) {
    auto object = Effect();
    auto anim = object->AddComponent<BRMaterialAnimation>();
    anim->duration = 1;
    anim->uvSpeedEnable = true;
    anim->speedX = 1;
    anim->uvOffsetEnable = false;
    object->SetActive(true);
    // 20 frames at speed 1 scroll about 0.4. Had the enable reset the vector, the single frame
    // after it would show only about 0.02.
    Frames(20);
    float scrolled = MainST().z;
    EXPECT_GT(scrolled, 0.3f);
    object->SetActive(false);
    object->SetActive(true);
    Frames(1);
    EXPECT_GE(MainST().z, scrolled) << "the texture vector is set from tiling and offset only at start";
}

// The object is built by hand because the material from Effect() has "_TintColor". With no colour
// property to find, the name stays empty and nothing may be written to the block.
TEST_F(EffectAnimation, AMaterialWithoutAColourPropertyIsLeftAlone) {
    auto object = eng::Object::Create("Plain");
    object->SetActive(false);
    auto plain = object->AddComponent<eng::MeshRenderer>();
    auto material = std::make_shared<eng::Material>(nullptr);
    // A material without a shader still has the engine's "_Color"; take it away.
    material->Clear();
    plain->sharedMaterial(material);
    auto anim = object->AddComponent<BRMaterialAnimation>();
    anim->duration = 1;
    object->SetActive(true);
    Frames(5);
    eng::MaterialPropertyBlock block;
    plain->GetPropertyBlock(block);
    EXPECT_TRUE(anim->colorName.empty());
    EXPECT_FALSE(block.Has("_TintColor") || block.Has("_Color"));
}

TEST_F(EffectAnimation, TransformAxesFollowTheirFlagsAndReturnToTheOriginOnDisable) {
    auto object = Effect();
    auto anim = object->AddComponent<BRTransformAnimation>();
    anim->duration = 1;
    anim->originLocalPos = {1, 1, 1};
    anim->positionAnimEnable = true;
    anim->positionAxis = int(Axis::X) | int(Axis::Z);
    // Pins the combined flags as a plain number, so renumbering the enum fails here.
    EXPECT_EQ(anim->positionAxis, 10);
    // Added to the origin in proportion to the rate: at half a pass x is 1 + 2 * 0.5 = 2 and z is
    // 2.5. The 5 for y must have no effect, since Y is not flagged.
    anim->relativeLocalPos = {2, 5, 3};
    anim->rotationAnimEnable = true;
    anim->rotationAxis = int(Axis::Y);
    anim->originLocalAngle = {10, 0, 20};
    anim->relativeLocalAngle = {0, 90, 0};
    anim->scaleAnimEnable = true;
    anim->relativeScale = 2;
    object->transform()->localPosition({0, 7, 0});
    object->SetActive(true);
    Frames(25);  // half a pass
    // Disturbs the two angles without a flag in the middle of the run. Unlike position, where such
    // an axis keeps its value, the next frame must put them back to the origin's 10 and 20.
    object->transform()->localEulerAngles({33, object->transform()->localEulerAngles().y, 44});
    Frames(1);
    eng::Vec3 p = object->transform()->localPosition();
    // Read after the last frame, so the expected values follow the animation's own clock and not a
    // frame count.
    float r = anim->CalcElapsedRate();
    EXPECT_NEAR(p.x, 1 + 2 * r, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 7) << "an axis without its flag keeps its value";
    EXPECT_NEAR(p.z, 1 + 3 * r, 1e-4f);
    eng::Vec3 a = object->transform()->localEulerAngles();
    EXPECT_NEAR(a.x, 10, 0.01f) << "the origin's angle, whatever else set it";
    EXPECT_NEAR(a.z, 20, 0.01f);
    EXPECT_NEAR(a.y, 90 * r, 0.05f);
    // relativeScale is the size reached at the end, not an amount added: with 2 the scale runs
    // from 1 to 2, hence 1 + r.
    EXPECT_NEAR(object->transform()->localScale().x, 1 + r, 1e-4f);

    // Disabling restores the whole origin, flagged or not: y goes from 7 back to 1.
    object->SetActive(false);
    EXPECT_EQ(object->transform()->localPosition(), eng::Vec3(1, 1, 1));
    EXPECT_EQ(object->transform()->localScale(), eng::Vec3(1, 1, 1));
}

// Only angles above 180 are folded, by taking off 360: 190 becomes -170 and 360 becomes 0. Exactly
// 180 stays, and nothing is folded at the lower end, so -200 passes unchanged.
TEST_F(EffectAnimation, AnglesAboveAHalfTurnComeBackNegative) {
    const struct { float in, out; } cases[] = {{190, -170}, {180, 180}, {-200, -200}, {360, 0}};
    for (auto [in, out] : cases) EXPECT_FLOAT_EQ(BRTransformAnimation::CheckAngle(in), out) << in;
}

TEST_F(EffectAnimation, TheTransformAnimationTakesItsTimingFromTheBaseConfig) {
    auto object = Effect();
    auto config = object->AddComponent<BREffect::BRBaseConfig>();
    config->delayTime = 0.3f;
    config->duration = 2;
    config->loop = true;
    config->render = renderer;
    config->sortingOrder = 7;
    auto anim = object->AddComponent<BRTransformAnimation>();
    // Called by hand because the object is never activated in this test. It copies the timing and
    // the renderer from the config on the same object.
    anim->OnInitBRConfig();
    EXPECT_FLOAT_EQ(anim->delayTime, 0.3f);
    EXPECT_FLOAT_EQ(anim->duration, 2);
    EXPECT_TRUE(anim->loop);
    EXPECT_EQ(anim->render, eng::Handle<eng::Renderer>(renderer));
    // The sorting order reaches the renderer through this call, so it has to come after the config
    // has been read.
    anim->OnValidate();
    EXPECT_EQ(renderer->sortingOrder, 7);
}

}  // namespace
