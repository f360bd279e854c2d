#include <gtest/gtest.h>

#include <cmath>

#include "actors/actor.h"
#include "actors/actor_shadow_ctrl.h"
#include "actors/character_manager.h"
#include "actors/shading/actor_preview_shader_manager.h"
#include "actors/shading/actor_shader_manager.h"
#include "looks_fixture.h"

namespace {

using namespace lookstest;

TEST_F(Looks, CharacterKeepsItsProportionsWhateverTheCameraPitch) {
    Character("Flat", -1.5f, {1, 0, 0, 1});
    Character("Plain", 1.5f, {0, 1, 0, 1}, false);
    struct Shape {
        float flat, plain;
    } shapes[2];
    const float pitches[2] = {15, 65};
    for (int i = 0; i < 2; ++i) {
        Pitch(pitches[i]);
        eng::Image image = Picture("shading_pitch_" + std::to_string(int(pitches[i])));
        Blob red = Find(image, IsRed), green = Find(image, IsGreen);
        ASSERT_GT(red.count, 50) << "the flattened character is drawn at pitch " << pitches[i];
        ASSERT_GT(green.count, 50) << "the plain character is drawn at pitch " << pitches[i];
        shapes[i] = {red.height() / red.width(), green.height() / green.width()};
    }
    EXPECT_NEAR(shapes[1].flat / shapes[0].flat, 1.0f, 0.08f) << "the card is always seen from one pitch";
    EXPECT_LT(shapes[1].plain / shapes[0].plain, 0.7f) << "a plain board foreshortens, for contrast";
}

TEST_F(Looks, PlanarShadowDarkensTheGroundAndMovesWithTheLight) {
    Ground();
    auto character = Character("Hero", 0, {1, 0, 0, 1});
    auto &sm = *character->sm;
    auto isShadow = [](eng::Color c) { return c.r < 0.4f && c.g < 0.4f && c.b < 0.4f && c.b < c.r + 0.05f; };
    sm.UpdateActorShadow({2, 2, 0}, {0, 0, 0, 0.8f});
    EXPECT_EQ(Find(Picture("shadow_none"), isShadow).count, 0) << "without its character nothing is written";

    sm.actor = character->object()->AddComponent<Actor>();
    sm.UpdateActorShadow({2, 2, 0}, {0, 0, 0, 0.8f});
    eng::Image left = Picture("shadow_light_right");
    sm.UpdateActorShadow({-2, 2, 0}, {0, 0, 0, 0.8f});
    eng::Image right = Picture("shadow_light_left");
    Blob a = Find(left, isShadow), b = Find(right, isShadow);
    ASSERT_GT(a.count, 30) << "the ground darkens";
    ASSERT_GT(b.count, 30);
    EXPECT_LT(a.centreX(), float(kWidth) / 2 - 5) << "light from +x throws the shadow to -x";
    EXPECT_GT(b.centreX(), float(kWidth) / 2 + 5);
}

TEST_F(Looks, AGrazingLightThrowsAShadowNoLongerThanASteepOne) {
    Ground();
    auto character = Character("Hero", 0, {1, 0, 0, 1});
    auto &sm = *character->sm;
    sm.actor = character->object()->AddComponent<Actor>();
    auto isShadow = [](eng::Color c) { return c.r < 0.4f && c.g < 0.4f && c.b < 0.4f && c.b < c.r + 0.05f; };
    // The scenes' lights lie close to the ground; the shadow reaches at most 0.8 per unit of
    // height along the light's compass direction, as a light of (0.8, 1, 0) throws it.
    sm.UpdateActorShadow({0.8f, 1, 0}, {0, 0, 0, 0.8f});
    Blob steep = Find(Picture("shadow_steep"), isShadow);
    sm.UpdateActorShadow({20, 2, 0}, {0, 0, 0, 0.8f});
    Blob grazing = Find(Picture("shadow_grazing"), isShadow);
    ASSERT_GT(steep.count, 30);
    ASSERT_GT(grazing.count, 30);
    EXPECT_NEAR(grazing.width(), steep.width(), 3) << "no streak across the ground";
    EXPECT_NEAR(grazing.centreX(), steep.centreX(), 3);
    EXPECT_LT(grazing.centreX(), float(kWidth) / 2 - 5) << "still thrown away from the light";
}

TEST_F(Looks, ATranslucentShadowDarkensTheGroundOnceWhereShadowsOverlap) {
    Ground();
    // Two bodies on one spot throw the same shadow, as a character's body, head and cape do.
    for (const char *name : {"Hero", "Twin"}) {
        auto character = Character(name, 0, {1, 0, 0, 1});
        character->sm->actor = character->object()->AddComponent<Actor>();
        character->sm->UpdateActorShadow({2, 2, 0}, {0, 0, 0, 0.5f});
    }
    float darkest = 1;
    Blob shadow = Find(Picture("shadow_overlap"), [&](eng::Color c) {
        bool grey = std::abs(c.r - c.g) < 0.03f && std::abs(c.g - c.b) < 0.03f && c.r < 0.55f;
        if (grey) darkest = std::min(darkest, c.r);
        return grey;
    });
    ASSERT_GT(shadow.count, 30) << "the ground darkens";
    // The ground is 0.6 grey: half-dark once is 0.3, twice 0.15.
    EXPECT_GT(darkest, 0.27f) << "overlapping shadows do not darken the ground twice";
    EXPECT_LT(darkest, 0.33f) << "the shadow is drawn at its colour's opacity";
}

TEST_F(Looks, ShadowDirectionWritesSkipChangesBelowTheirThresholds) {
    auto character = Character("Hero", 0, {1, 0, 0, 1});
    auto &sm = *character->sm;
    auto actor = character->object()->AddComponent<Actor>();
    sm.actor = actor;
    // A value that another component set in the renderer's block stays beside the shadow's.
    eng::MaterialPropertyBlock others;
    others.SetFloat("_EffectOpacity", 0.25f);
    sm.GetRendererList().front()->SetPropertyBlock(others);
    auto written = [&] {
        eng::MaterialPropertyBlock block;
        sm.GetRendererList().front()->GetPropertyBlock(block);
        return block.GetVector("_LightDir");
    };
    sm.UpdateActorShadow(eng::Vec3{1, 2, 0});
    EXPECT_FLOAT_EQ(written().x, 1);
    sm.UpdateActorShadow(eng::Vec3{1.005f, 2, 0});
    EXPECT_FLOAT_EQ(written().x, 1) << "0.005 away with the same height: nothing written";
    actor->viewPosition.y = 0.002f;
    sm.UpdateActorShadow(eng::Vec3{1.005f, 2, 0});
    EXPECT_FLOAT_EQ(written().x, 1.005f) << "a height change of 0.002 writes";
    EXPECT_FLOAT_EQ(written().w, 0.002f);

    sm.isNoShadow = true;
    sm.SetActorShadowColor({0, 0, 0, 0.5f});
    eng::MaterialPropertyBlock block;
    sm.GetRendererList().front()->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_ShadowFalloff"), 1) << "the falloff follows the no-shadow flag";
    EXPECT_FLOAT_EQ(block.GetFloat("_EffectOpacity"), 0.25f);
}

TEST_F(Looks, TheShadowLightBlendsEveryRegisteredCharacter) {
    auto character = Character("Hero", 0, {1, 0, 0, 1});
    auto actor = character->object()->AddComponent<Actor>();
    actor->sm = character->sm;
    character->sm->actor = actor;
    auto managers = eng::Object::Create("Registry");
    auto registry = managers->AddComponent<CharacterManager>();
    registry->mActorList[7] = actor;
    auto tools = eng::Object::Create("MapEditorTools");
    eng::Handle<ActorShadowCtrl> light;
    {
        eng::DeferHooks defer;
        light = tools->AddComponent<ActorShadowCtrl>();
        light->lightDir = {0, 4, 0};
        light->shadowColor = {0, 0, 0, 1};
    }
    light->SetAllActorShadow({4, 8, 0}, {1, 0, 0, 0});
    const struct {
        float factor, x, r;
    } cases[] = {{0, 0, 0}, {0.5f, 2, 0.5f}, {1, 4, 1}, {1.5f, 4, 1}, {-1, 0, 0}};
    for (auto [factor, x, r] : cases) {
        light->UpdateActorShadowTransition(factor);
        EXPECT_FLOAT_EQ(character->sm->curForwardShadow.x, x) << factor;
        EXPECT_FLOAT_EQ(character->sm->curShadowColor.r, r) << factor;
    }
    light->UpdateActorShadowTransition(1);
    light->SetDefaultShadow();
    EXPECT_FLOAT_EQ(character->sm->curForwardShadow.x, 0) << "back to the scene's values at once";
    EXPECT_FLOAT_EQ(character->sm->curForwardShadow.y, 4);
}

TEST_F(Looks, HitGlowTintsOnlyTheHitCharacterAndTurnsBack) {
    auto hit = Character("Hit", -1.5f, {0.5f, 0.5f, 0.5f, 1});
    Character("Other", 1.5f, {0.5f, 0.5f, 0.5f, 1});
    hit->sm->StartHitGlow({1, 0.2f, 0.2f, 1}, 2, 0.3f, 0.05f);
    eng::Image glowing;
    for (int i = 0; i < 6; ++i) glowing = Picture("hit_glow");
    Blob tinted = Find(glowing, IsRed);
    auto grey = [](eng::Color c) {
        return c.r > 0.3f && std::fabs(c.r - c.g) < 0.05f && std::fabs(c.r - c.b) < 0.05f;
    };
    EXPECT_GT(tinted.count, 50);
    EXPECT_LT(tinted.centreX(), float(kWidth) / 2) << "the hit character glows";
    Blob untouched = Find(glowing, grey);
    EXPECT_GT(untouched.count, 50);
    EXPECT_GT(untouched.centreX(), float(kWidth) / 2) << "the other one stays grey";

    Frames(30);
    eng::Image after = Picture("hit_glow_after");
    EXPECT_EQ(Find(after, IsRed).count, 0) << "the glow blends back to white";
}

TEST_F(Looks, HitGlowHoldsTwoTenthsForTinyTimesAndTransitionZeroWritesNothing) {
    auto character = Character("Hero", 0, {1, 1, 1, 1});
    auto &sm = *character->sm;
    sm.StartHitGlow({1, 0, 0, 1}, 2, 0.01f, 0.05f);
    EXPECT_FLOAT_EQ(sm.hitGlowTime, 0.2f);
    sm.StartHitGlow({1, 0, 0, 1}, 2, 0.02f, 0.05f);
    EXPECT_FLOAT_EQ(sm.hitGlowTime, 0.02f);

    sm.StartHitGlow({1, 0, 0, 1}, 3, 0.3f, 0);
    Frames(5);
    eng::MaterialPropertyBlock block;
    sm.GetRendererList().front()->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_HitGlow"), 1) << "a zero transition writes nothing";
}

TEST_F(Looks, SelectionPulseOverridesTheHitGlowAndKeepsItsPhase) {
    auto character = Character("Target", 0, {1, 1, 1, 1});
    auto &sm = *character->sm;
    sm.StartSelectGlow();
    Frames(25);  // half a second: a quarter of the way into the pulse curve's loop
    float phase = sm.selectGlowStartTime;
    sm.StartSelectGlow();
    EXPECT_FLOAT_EQ(sm.selectGlowStartTime, phase) << "a second start keeps the phase";
    sm.StartHitGlow({1, 0, 0, 1}, 4, 1, 0.02f);
    Frames(3);
    eng::MaterialPropertyBlock block;
    sm.GetRendererList().front()->GetPropertyBlock(block);
    EXPECT_LT(block.GetFloat("_HitGlow"), 1.5f) << "the pulse is what is on screen";
    EXPECT_GT(block.GetFloat("_HitGlow"), 0.7f);
    sm.StopSelectGlow();
    sm.GetRendererList().front()->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_HitGlow"), 1);
}

TEST_F(Looks, FadesRunToTheirExactTargetAlsoFromInsideAnotherFade) {
    auto character = Character("Hero", 0, {1, 1, 1, 1});
    auto &sm = *character->sm;
    auto opacity = [&] {
        eng::MaterialPropertyBlock block;
        sm.GetRendererList().front()->GetPropertyBlock(block);
        return block.GetFloat("_Opacity");
    };
    sm.FadeTo(0.2f, 0.5f, false);
    Frames(5);  // half-way: about 0.75
    EXPECT_NEAR(opacity(), 0.75f, 0.06f);
    sm.FadeTo(0.2f, 1, false);
    Frames(12);
    EXPECT_FLOAT_EQ(opacity(), 1) << "a fade back to the start value ends opaque";
    EXPECT_FALSE(sm.IsFading());

    sm.FadeTo(0.3f, 0.1f, false);
    Frames(20);
    EXPECT_FLOAT_EQ(opacity(), 0.1f) << "the exact target is stored";
    sm.FadeTo(0, 0.6f, false);
    Frames(1);
    EXPECT_FLOAT_EQ(opacity(), 0.6f) << "zero duration reaches the target on the next frame";

    // A material whose own opacity is lower caps the fade.
    sm.GetRendererList().front()->sharedMaterial()->SetFloat("_Opacity", 0.5f);
    sm.FadeTo(0.1f, 1, false);
    Frames(10);
    EXPECT_FLOAT_EQ(opacity(), 0.5f);
}

TEST_F(Looks, DestroyedRenderersAreDroppedOnceAndRemoveRenderTakesTheFirstMatch) {
    auto character = Character("Hero", 0, {1, 1, 1, 1});
    auto &sm = *character->sm;
    auto model = character->object()->FindChild("Model");
    for (const char *name : {"Weapon", "Back", "Mount"})
        Board(name, model, {0, 0, 0}, {1, 1, 1}, CharacterMaterial({1, 1, 1, 1}, name));
    sm.BindRenderer(model);
    ASSERT_EQ(sm.GetRendererList().size(), 4u) << "each renderer binds once";
    eng::Object::DestroyImmediate(model->FindChild("Body"));
    eng::Object::DestroyImmediate(model->FindChild("Back"));
    sm.FadeTo(0.1f, 0.5f, false);
    Frames(2);
    ASSERT_EQ(sm.GetRendererList().size(), 2u);
    EXPECT_EQ(sm.GetRendererList()[0]->object()->name, "Weapon");
    EXPECT_EQ(sm.GetRendererList()[1]->object()->name, "Mount");

    eng::Object::DestroyImmediate(model->FindChild("Weapon"));
    sm.RemoveRender("Mount");
    ASSERT_EQ(sm.GetRendererList().size(), 1u) << "the destroyed entry before the named one goes";
    EXPECT_EQ(sm.GetRendererList()[0]->object()->name, "Mount");
}

TEST_F(Looks, PreviewStandingStillWritesItsMatricesOnce) {
    ActorShaderManagerBase::isUpdateRenderForward = false;
    auto root = eng::Object::Create("Preview");
    eng::Object::Create("PersonalCamera", root)->AddComponent<eng::Camera>();
    auto axis = eng::Object::Create("AxisTransform", root);
    eng::Object::Create("ShadowAxis", axis);
    eng::Object::Create("ShadowBodyAxis", axis);
    auto dist = eng::Object::Create("DistCameraParent", root);
    eng::Object::Create("DistCamera", dist)->AddComponent<eng::Camera>();
    auto model = eng::Object::Create("Model", root);
    Board("Model", model, {0, 1, 0}, {1, 2, 1}, CharacterMaterial({1, 0, 0, 1}));
    eng::Handle<ActorPreviewShaderManager> preview;
    {
        eng::DeferHooks defer;
        root->AddComponent<TestCharacter>();
        preview = root->AddComponent<ActorPreviewShaderManager>();
    }
    preview->InitPreview(model, root->transform(), view);
    ASSERT_EQ(preview->GetRendererList().size(), 1u);
    EXPECT_EQ(preview->GetRendererList()[0]->material()->shader()->name(), "K7CharacterShader_Body_Preview");
    Frames(1);
    double first = preview->lastRenderUpdate();
    EXPECT_GT(first, 0);
    Frames(5);
    EXPECT_EQ(preview->lastRenderUpdate(), first) << "nothing moved: nothing written";
    root->transform()->position({0.5f, 0, 0});
    Frames(1);
    EXPECT_NE(preview->lastRenderUpdate(), first);

    // The shadow fades with the opacity: from 1 to 0.5 the alpha starts near twice its own.
    preview->SetActorShadowConfig(0, 0.07f, {0, 0, 0, 0.4f});
    preview->FadeTo(1, 0.5f, false);
    Frames(1);
    eng::MaterialPropertyBlock block;
    preview->GetRendererList()[0]->GetPropertyBlock(block);
    EXPECT_NEAR(block.GetColor("_ShadowColor").a, 0.8f, 0.03f);
    Frames(60);
    preview->GetRendererList()[0]->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetColor("_ShadowColor").a, 0.4f);
    EXPECT_FLOAT_EQ(block.GetFloat("_Opacity"), 0.5f);
    Picture("preview_shadow");
    ActorShaderManagerBase::isUpdateRenderForward = true;
}

}  // namespace
