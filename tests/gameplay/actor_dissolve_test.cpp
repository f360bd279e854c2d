/*
 * Plays dissolve effects on characters and moves blob shadows over real frames, then judges them
 * by shader names, state fields and red or dark pixel counts in rendered pictures. Components are
 * created inside an eng::DeferHooks scope, so their fields are filled in before their enabling
 * hooks run at the end of the scope. An effect has therefore already taken its first step when
 * Play returns. The hero is shared between the effects of one test, so each effect has to give the
 * body its normal shader back before the next one is judged.
 */
#include <gtest/gtest.h>

#include "actors/actor.h"
#include "actors/kinds/actor_head_controller.h"
#include "actors/shading/actor_shadow.h"
#include "actors/shading/dissolution_effect.h"
#include "looks_fixture.h"

namespace {

using namespace lookstest;

/// A dissolve look whose mask rises from 0 at the body's left edge to 1 at its right.
std::shared_ptr<eng::Material> DissolveLook() {
    // Dividing by 63.0f, not 64, makes the last texel exactly 1, and the float keeps x / 63 from
    // being cut to 0 by integer division.
    auto mask = std::make_shared<eng::Texture2D>(64, 1);
    for (int x = 0; x < 64; ++x) mask->SetPixel(x, 0, {x / 63.0f, x / 63.0f, x / 63.0f, 1});
    auto look = eng::Material::Create("K7CharacterShader_Dissolve");
    look->SetTexture("_DissolveTex", mask);
    look->SetColor("_EdgeColor", {1, 1, 0, 1});
    look->SetFloat("_EdgeWidth", 0);
    look->SetFloat("_Hardness", 1);
    return look;
}

class Dissolves : public Looks {
protected:
    eng::Handle<TestCharacter> hero;
    void SetUp() override {
        Looks::SetUp();
        // A skip in the base set-up only returns from that function, so it has to be checked here
        // before a character is built.
        if (IsSkipped()) return;
        hero = Character("Hero", 0, {1, 0, 0, 1});
    }
    // The effect's object hangs under the hero, which is how the effect finds the character it
    // plays on. The hooks run as this function returns, so callers see the shaders already
    // swapped, or with a zero duration already restored.
    eng::Handle<DissolutionEffect> Play(float duration, float delay = 0, bool fade = false) {
        auto object = eng::Object::Create("Eff_Dissolve", hero->object());
        eng::DeferHooks defer;
        auto effect = object->AddComponent<DissolutionEffect>();
        effect->dissolutionType = DissolutionType::REAL_BODY_SHOW;
        effect->mat = DissolveLook();
        effect->duration = duration;
        effect->delay = delay;
        effect->useFade = fade;
        // The fade runs from 1.2 s to 1.6 s, so with a dissolve of 1 s it begins only after the
        // dissolve has ended.
        effect->fadeDelay = 1.2f;
        effect->fadeDuration = 0.4f;
        effect->destAlpha = 0.5f;
        return effect;
    }
    std::string BodyShader() const { return hero->bodyRenderer->material()->shader()->name(); }
};

TEST_F(Dissolves, HalfTheBodyIsGoneHalfWayAndItsShadersComeBackWhole) {
    int whole = Find(Picture("dissolve_before"), IsRed).count;
    ASSERT_GT(whole, 100);
    auto effect = Play(1);
    EXPECT_EQ(BodyShader(), "K7CharacterShader_Dissolve");
    Frames(24);  // 0.5 s including the enabling frame's step
    int half = Find(Picture("dissolve_half"), IsRed).count;
    // The mask rises evenly across the body, so at half time about half of the red should be left;
    // the band of 35 to 65 percent leaves room for edges and rounding.
    EXPECT_GT(half, whole * 0.35f);
    EXPECT_LT(half, whole * 0.65f);
    // 55 steps of 0.02 s make 1.1 s, just past the duration of 1 s.
    Frames(30);
    EXPECT_EQ(effect->state, DissolutionState::STOP);
    EXPECT_EQ(BodyShader(), "K7CharacterShader") << "the normal shaders are back";
    EXPECT_NEAR(Find(Picture("dissolve_after"), IsRed).count, whole, whole * 0.05f);
}

TEST_F(Dissolves, DelayKeepsTheNormalShadersAndZeroDurationEndsOnTheFirstStep) {
    auto delayed = Play(0.5f, 0.5f);
    // 20 frames are about 0.4 s, short of the 0.5 s delay; ten more reach about 0.6 s, when the
    // dissolve is running but not yet over.
    Frames(20);
    EXPECT_EQ(BodyShader(), "K7CharacterShader") << "still waiting out the delay";
    Frames(10);
    EXPECT_EQ(BodyShader(), "K7CharacterShader_Dissolve");
    // The first effect is still dissolving here, so it has to go at once, before a second one
    // works on the same body.
    eng::Object::DestroyImmediate(delayed->object());

    auto instant = Play(0);
    EXPECT_EQ(instant->state, DissolutionState::STOP) << "no time: the first step ends it";
    EXPECT_EQ(BodyShader(), "K7CharacterShader");
}

TEST_F(Dissolves, DisablingMidwayRestoresOnceAndAFadeAfterTheEndKeepsTheNormalShaders) {
    auto effect = Play(1);
    Frames(10);
    effect->enabled(false);
    EXPECT_EQ(BodyShader(), "K7CharacterShader");
    EXPECT_EQ(effect->state, DissolutionState::STOP);
    effect->enabled(false);  // a second disable does nothing
    EXPECT_FALSE(effect->isInitEffect);

    auto faded = Play(1, 0, true);
    // About 1.1 s: after the dissolve's end at 1 s, before the fade's start at 1.2 s.
    Frames(55);
    ASSERT_EQ(faded->state, DissolutionState::STOP) << "the dissolve has ended";
    // About 1.4 s in all, inside the fade, so fadeState still reads FADE.
    Frames(15);  // the fade's delay runs out after the end
    EXPECT_EQ(faded->fadeState, DissolutionState::FADE);
    EXPECT_EQ(BodyShader(), "K7CharacterShader") << "the dissolve shaders are not put back";
    EXPECT_FALSE(faded->isInitEffect);

    // A pooled use starts afresh on the next enable, on the character it now plays under.
    faded->enabled(false);
    auto other = Character("Other", 2, {0, 1, 0, 1});
    // The move happens while the effect is disabled, so that the next enable looks for its
    // character under the new parent.
    faded->transform()->SetParent(other->transform(), false);
    faded->enabled(true);
    EXPECT_EQ(BodyShader(), "K7CharacterShader") << "the previous character is left alone";
    EXPECT_EQ(other->bodyRenderer->material()->shader()->name(), "K7CharacterShader_Dissolve");
}

TEST_F(Dissolves, BlobShadowDarkensTheGroundUnderItsNodeAndFreezesBelowFullTime) {
    Ground();
    eng::Handle<ActorShadow> shadow;
    {
        auto quad = Board("Shadow", {}, {0, 0, 0}, {1, 1, 1}, [] {
            auto material = eng::Material::Create("Unlit/Transparent");
            material->SetColor("_Color", {0, 0, 0, 0.7f});
            return material;
        }());
        eng::DeferHooks defer;
        shadow = quad->object()->AddComponent<ActorShadow>();
        shadow->refreshTime = 0.2f;
        shadow->refreshMoveTime = 0.05f;
        shadow->workMode = WorkMode::Dungeon;
        shadow->depth = 2500;
    }
    // The last term turns away dark pixels with a blue tint: (0.1, 0.1, 0.2) passes the three
    // limits, but 0.2 is not below 0.15.
    auto isShadow = [](eng::Color c) {
        return c.r < 0.35f && c.g < 0.35f && c.b < 0.35f && c.b < c.r + 0.05f;
    };
    Frames(1);
    shadow->targetTra = hero->object()->FindChild("Model")->transform();
    shadow->mSkinnedMeshRenderers = {hero->bodyRenderer};
    hero->object()->transform()->position({2, 0, 0});
    Frames(20);
    eng::Image image = Picture("blob_shadow");
    Blob dark = Find(image, isShadow);
    ASSERT_GT(dark.count, 50) << "the ground darkens";
    EXPECT_GT(dark.centreX(), float(kWidth) / 2 + 10) << "under the moved character";
    EXPECT_NEAR(shadow->transform()->position().x, 2, 0.01f);
    EXPECT_GT(shadow->transform()->localScale().x, 0.5f) << "sized from the body's bounds";

    eng::Time::timeScale(0.5f);
    hero->object()->transform()->position({-2, 0, 0});
    Frames(10);
    EXPECT_NEAR(shadow->transform()->position().x, 2, 0.01f) << "frozen below full time";
    eng::Time::timeScale(1);
    Frames(5);
    EXPECT_NEAR(shadow->transform()->position().x, -2, 0.01f);

    // With every mesh gone the last size stays.
    eng::Vec3 size = shadow->transform()->localScale();
    // The shadow's list still holds a handle to the destroyed renderer; 20 frames are 0.4 s, long
    // enough for the 0.2 s refresh to come round and meet it.
    eng::Object::DestroyImmediate(hero->bodyRenderer->object());
    Frames(20);
    EXPECT_NEAR(shadow->transform()->localScale().x, size.x, 1e-3f);
}

// Needs no picture and so uses no fixture: it sets the frame step itself, and at its end destroys
// its objects and resets the clock, which are global. Five frames are 0.1 s, past the 0.05 s move
// interval but well short of the refreshTime of 1 s.
TEST(BlobShadow, HeightShrinksItAndTownModeOnlyResizes) {
    eng::FrameLoop::fixedFrameDelta(0.02f);
    auto target = eng::Object::Create("Body");
    target->transform()->position({3, 5.8f, 1});
    auto object = eng::Object::Create("Shadow");
    eng::Handle<ActorShadow> shadow;
    {
        eng::DeferHooks defer;
        shadow = object->AddComponent<ActorShadow>();
        shadow->refreshTime = 1;
        shadow->refreshMoveTime = 0.05f;
        shadow->maxHeight = 10;
        shadow->workMode = WorkMode::Dungeon;
    }
    eng::FrameLoop::RunFrame();
    shadow->targetTra = target->transform();
    for (int i = 0; i < 5; ++i) eng::FrameLoop::RunFrame();
    EXPECT_FLOAT_EQ(shadow->heightScale, 0.5f) << "5.8 high of at most 10 above 0.8";
    shadow->workMode = WorkMode::Town;
    target->transform()->position({-3, 0, 0});
    for (int i = 0; i < 5; ++i) eng::FrameLoop::RunFrame();
    EXPECT_NEAR(object->transform()->position().x, 3, 1e-4f) << "a town shadow keeps its place";
    eng::SceneWorld::DestroyEverything();
    eng::Time::Reset();
}

}  // namespace

namespace {

TEST_F(Dissolves, AZoneCharactersHeadPiecesDissolveOnTheHeadVariant) {
    auto root = eng::Object::Create("Player");
    auto head = eng::Object::Create("HeadRoot", root);
    auto piece =
        Board("HeadObj", head, {0, 2.3f, 0}, {0.6f, 0.6f, 1}, CharacterMaterial({1, 0, 0, 1}, "Hero_Face"));
    // The look is made with the plain dissolve shader, so the head variant expected below has to
    // come from the shader the piece wears now.
    piece->sharedMaterial()->shader(eng::Shader::Find("K7CharacterShader_Head"));
    auto body = Board("Body", root, {0, 1, 0}, {1, 2, 1}, CharacterMaterial({1, 0, 0, 1}));
    eng::Handle<Actor> actor;
    {
        eng::DeferHooks defer;
        actor = root->AddComponent<Actor>();
        actor->headCtrl = root->AddComponent<ActorHeadController>();
        actor->headCtrl->headRoot = head->transform();
    }
    auto skinned = body->object()->AddComponent<eng::SkinnedMeshRenderer>();
    actor->bodyRenderer = skinned;
    auto object = eng::Object::Create("Eff_Dissolve", root);
    eng::Handle<DissolutionEffect> effect;
    {
        // This scope closes only after headRoot and bodyRenderer are set, because the effect
        // collects its renderers as it is enabled: headRenderer is checked before a frame has run.
        eng::DeferHooks defer;
        effect = object->AddComponent<DissolutionEffect>();
        effect->dissolutionType = DissolutionType::REAL_BODY_SHOW;
        effect->mat = DissolveLook();
        effect->duration = 1;
    }
    ASSERT_EQ(effect->headRenderer.size(), 1u);
    EXPECT_EQ(piece->material()->shader()->name(), "K7CharacterShader_Head_Dissolve");
    Frames(60);
    EXPECT_EQ(piece->material()->shader()->name(), "K7CharacterShader_Head")
        << "back on the normal head shader";
}

}  // namespace
