/*
 * Checks the components that change how an effect looks or is placed: opacity fades, texture
 * scrolling, pose reset, billboards, 2D matrices and dissolves. Many tests build an EffectQuad,
 * add one component and step the clock with Frames(), at 0.02 s a frame. Fades, scrolls and 2D
 * matrices are read back from the renderer's property block, which holds values for one renderer
 * on top of its shared material. The DrawnEffect tests render pictures and compare pixels instead.
 * Where settings must be in place at the enable, the object is set up inactive and activated last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "actors/actor_shader_manager_base.h"
#include "core/pools/game_object_pool.h"
#include "core/ports.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_fixture.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "presentation/effects/br_billboard.h"
#include "presentation/effects/br_material_animation.h"
#include "presentation/effects/eff_2d.h"
#include "presentation/effects/eff_reset_transform.h"
#include "presentation/effects/effect_fade.h"
#include "presentation/effects/scroll_uv.h"
#include "support/test_env.h"

namespace {

using enginetest::EngineTest;

/// An effect object with one quad drawn by the sample's effect shader, which reads
/// "_EffectOpacity" and "_MainTex_ST".
class EffectQuad {
public:
    eng::Handle<eng::Object> root;
    eng::Handle<eng::MeshRenderer> renderer;

    explicit EffectQuad(std::shared_ptr<eng::Texture2D> texture = nullptr) {
        root = eng::Object::Create("Effect");
        auto quad = eng::Object::Create("Quad", root);
        renderer = quad->AddComponent<eng::MeshRenderer>();
        renderer->mesh = eng::Mesh::Quad();
        // Each quad gets a material of its own, so a test can rename it or change its tiling
        // without touching another quad; the shader is shared.
        auto material = std::make_shared<eng::Material>(Shader());
        material->set_name("Effect");
        material->SetColor("_TintColor", eng::Color::white());
        material->SetFloat("_EffectOpacity", 1);
        if (texture) material->mainTexture(std::move(texture));
        renderer->sharedMaterial(material);
    }

    // Reads the renderer's block and not the material: until something has been written to the
    // block this gives 0, although the material's own opacity is 1.
    float Opacity() const {
        eng::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        return block.GetFloat("_EffectOpacity");
    }

    static std::shared_ptr<eng::Shader> Shader() {
        static auto shader = eng::Shader::LoadFile(
            "Effect/AlphaBlend",
            (support::SourceDir() / "sample/content/shaders/Effect/AlphaBlend.shader").string());
        return shader;
    }
};

using EffectFadeTest = EngineTest;

TEST_F(EffectFadeTest, FadesAfterItsDelayFromTheOpacityAtTheCall) {
    EffectQuad effect;
    auto fade = effect.root->AddComponent<EffectFade>();
    Frames(1);
    // Delay 0.5 s, duration 1 s, target 0.
    fade->FadeTo(0.5f, 1, 0);
    Frames(24);  // 0.48 s: still waiting
    EXPECT_FLOAT_EQ(effect.Opacity(), 0) << "nothing written yet";
    EXPECT_GT(fade->delayTime, 0);
    // 24 + 2 frames are 0.52 s, past the delay; -1 then marks that no delay is pending.
    Frames(2);  // the wait ends in one frame, the fade starts on the next
    EXPECT_EQ(fade->delayTime, -1);
    Frames(25);  // half of the 1 s fade
    // 25 frames are 0.5 s, half the way from 1 to 0. One frame moves the opacity by 0.02, so the
    // tolerance of 0.03 allows for a shift of one frame.
    EXPECT_NEAR(effect.Opacity(), 0.5f, 0.03f);
    Frames(30);
    EXPECT_FLOAT_EQ(effect.Opacity(), 0);
    EXPECT_EQ(fade->startTime, -1) << "ended";
}

TEST_F(EffectFadeTest, AZeroDurationIsTransparentOnTheNextFrame) {
    EffectQuad effect;
    auto fade = effect.root->AddComponent<EffectFade>();
    Frames(1);
    fade->FadeTo(0, 0);
    // A zero duration is stored as 0.001 s: above zero, yet shorter than one 0.02 s frame, so the
    // next frame completes the fade.
    EXPECT_FLOAT_EQ(fade->fadeTime, 0.001f);
    Frames(1);
    EXPECT_FLOAT_EQ(effect.Opacity(), 0);
    EXPECT_FLOAT_EQ(fade->curOpacity, 0);
}

// Disabling gives the fade up: curOpacity jumps to the target while the renderers keep what was
// last written, so the two can differ until the next write.
TEST_F(EffectFadeTest, ADisabledFadeDoesNotResumeAndRecordsItsTarget) {
    const struct {
        const char *when;
        float delay;
        int frames;
    } cases[] = {{"while fading", 0, 10}, {"while waiting", 0.5f, 5}};
    for (auto [when, delay, frames] : cases) {
        EffectQuad effect;
        auto fade = effect.root->AddComponent<EffectFade>();
        Frames(1);
        fade->FadeTo(delay, 1, 0.2f);
        Frames(frames);
        // In the waiting case 5 frames are 0.1 s of the 0.5 s delay, so nothing has been written
        // and this is 0.
        float shown = effect.Opacity();
        effect.root->SetActive(false);
        EXPECT_FLOAT_EQ(fade->curOpacity, 0.2f) << when;
        effect.root->SetActive(true);
        // 1.6 s is longer than the 0.5 s delay and the 1 s fade together, so a fade that resumed
        // would show.
        Frames(80);
        EXPECT_FLOAT_EQ(effect.Opacity(), shown) << when << ": the renderers keep the last written value";
        // A new fade starts from the recorded target.
        fade->FadeTo(0.1f, 1);
        EXPECT_FLOAT_EQ(fade->startOpacity, 0.2f) << when;
        eng::Object::Destroy(effect.root);
        Frames(1);
    }
}

TEST_F(EffectFadeTest, KeepsOtherValuesOfTheRenderersBlock) {
    EffectQuad effect;
    eng::MaterialPropertyBlock block;
    block.SetFloat("_Other", 3);
    effect.renderer->SetPropertyBlock(block);
    auto fade = effect.root->AddComponent<EffectFade>();
    // The write has to build on the block the renderer already has; a new block with the opacity
    // alone would drop _Other.
    fade->SetEffectOpacity(0.25f);
    effect.renderer->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_Other"), 3);
    EXPECT_FLOAT_EQ(block.GetFloat("_EffectOpacity"), 0.25f);
}

TEST_F(EffectFadeTest, ScriptsFadeWithOneTwoOrThreeNumbersAndAreRefusedOtherwise) {
    EffectQuad effect;
    auto fade = effect.root->AddComponent<EffectFade>();
    Frames(1);
    eng::LuaState lua;
    eng::LuaClasses::Install(lua, eng::reflect::TypeRegistry::Get()).RegisterAll();
    lua.SetGlobal("fade", eng::Value(eng::Handle<eng::Entity>(fade.Get())));
    // The count of numbers picks the form and the meaning of the first one: a duration when one or
    // two are given, a delay when there are three.
    lua.DoString("fade:FadeTo(0.5)", "=fade");
    EXPECT_FLOAT_EQ(fade->fadeTime, 0.5f);
    EXPECT_FLOAT_EQ(fade->destOpacity, 1) << "one number: the duration, towards full opacity";
    lua.DoString("fade:FadeTo(0.25, 0.3)", "=fade");
    EXPECT_FLOAT_EQ(fade->fadeTime, 0.25f);
    EXPECT_FLOAT_EQ(fade->destOpacity, 0.3f);
    // The direct write is visible at once: no frame runs before the check, and the fade is still
    // in its 2 s delay.
    lua.DoString("fade:FadeTo(2, 1, 0); fade.useUnscaledTime = true; fade:SetEffectOpacity(0.4)", "=fade");
    EXPECT_FLOAT_EQ(fade->delayTime, 2);
    EXPECT_FLOAT_EQ(fade->destOpacity, 0);
    EXPECT_TRUE(fade->useUnscaledTime);
    EXPECT_FLOAT_EQ(effect.Opacity(), 0.4f);
    // pcall turns the refusal into ok = false and a message the test can read. The dot form needs
    // the object passed by hand as the first argument.
    lua.DoString("ok, message = pcall(fade.FadeTo, fade, 1, 2, 3, 4)", "=fade");
    EXPECT_FALSE(lua.GetGlobal("ok").AsBool());
    EXPECT_NE(lua.GetGlobal("message").AsText().find("invalid arguments to method: EffectFade.FadeTo"),
              std::string::npos)
        << lua.GetGlobal("message").AsText();
}

using ScrollUVTest = EngineTest;

TEST_F(ScrollUVTest, OffsetGrowsWithTheClockAndContinuesAfterAReEnable) {
    EffectQuad effect;
    auto material = effect.renderer->sharedMaterial();
    material->SetVector("_MainTex_ST", {2, 3, 0, 0});
    auto scroll = effect.renderer->object()->AddComponent<ScrollUV>();
    Frames(375);  // 7.5 s
    effect.root->SetActive(false);
    Frames(25);
    effect.root->SetActive(true);
    // 375 + 25 + 350 frames are 750, or 15 s, which at 0.1 a second gives 1.5. Leaving out the 0.5
    // s spent disabled would give 1.45, a restart 0.7 and wrapping 0.5.
    Frames(350);  // 15 s since start
    eng::MaterialPropertyBlock block;
    effect.renderer->GetPropertyBlock(block);
    eng::Vec4 st = block.GetVector("_MainTex_ST");
    EXPECT_FLOAT_EQ(st.x, 2);
    EXPECT_FLOAT_EQ(st.y, 3) << "tiling from the shared material";
    EXPECT_NEAR(st.z, 1.5f, 1e-3f);
    EXPECT_NEAR(st.w, 1.5f, 1e-3f) << "not wrapped, not restarted";
    EXPECT_NEAR(scroll->offset.x, eng::Time::time() * 0.1f, 1e-5f);
}

using EffResetTransformTest = EngineTest;

TEST_F(EffResetTransformTest, PutsTheObjectBackOnDisable) {
    auto object = eng::Object::Create("Effect");
    object->transform()->position({1, 2, 3});
    object->transform()->localScale({2, 2, 2});
    // The pose to return to is the one the object has when the component is added, so it must be
    // set before this line; the disable undoes the changes made after it.
    object->AddComponent<EffResetTransform>();
    object->transform()->position({5, 5, 5});
    object->transform()->eulerAngles({0, 90, 0});
    object->transform()->localScale({1, 1, 1});
    object->SetActive(false);
    EXPECT_EQ(object->transform()->position(), eng::Vec3(1, 2, 3));
    EXPECT_EQ(object->transform()->rotation(), eng::Quat::identity());
    EXPECT_EQ(object->transform()->localScale(), eng::Vec3(2, 2, 2));
}

// In these cases "_2D" counts in the middle or at the end of the name, "_2d" only at the end. The
// underscore is needed, so a bare "2D" is refused.
TEST(Eff2DNames, TakesMaterialsNamedFor2D) {
    const struct {
        const char *name;
        bool flat;
    } cases[] = {{"Hit_2d", true},     {"Hit_2D", true}, {"A_2D_Glow", true},
                 {"A_2d_Glow", false}, {"Hit", false},   {"2D", false}};
    for (auto [name, flat] : cases) EXPECT_EQ(Eff2D::Is2DMaterialName(name), flat) << name;
}

using BillboardTest = EngineTest;

TEST_F(BillboardTest, FacesTheMainCameraWithTheChosenAxis) {
    auto cameraObject = eng::Object::Create("Main");
    cameraObject->transform()->position({0, 0, -10});
    cameraObject->AddComponent<eng::Camera>()->isMainCamera = true;
    const struct {
        BRBillboard::AXIS_TYPE front;
        eng::Vec3 towardsCamera;  ///< The local axis that ends up pointing at the camera.
    } cases[] = {{BRBillboard::AXIS_TYPE::AXIS_FORWARD, {0, 0, 1}},
                 {BRBillboard::AXIS_TYPE::AXIS_BACK, {0, 0, -1}},
                 {BRBillboard::AXIS_TYPE::AXIS_UP, {0, 1, 0}}};
    for (auto [front, axis] : cases) {
        auto object = eng::Object::Create("Sprite");
        // Inactive until frontAxis is set, because the check follows the enable directly and no
        // frame runs in between to turn the object again.
        object->SetActive(false);
        object->transform()->position({0, 0, 0});
        auto board = object->AddComponent<BRBillboard>();
        board->frontAxis = front;
        object->SetActive(true);  // faces at once on enable
        eng::Vec3 pointing = object->transform()->TransformDirection(axis);
        // The camera is at z = -10 and the sprite at the origin, so the chosen axis must end up
        // along -z in each case.
        EXPECT_NEAR(pointing.z, -1, 1e-4f) << int(front);
        eng::Object::Destroy(object);
    }
}

TEST_F(BillboardTest, ARandomRollIsDrawnOnEveryEnable) {
    auto cameraObject = eng::Object::Create("Main");
    cameraObject->AddComponent<eng::Camera>()->isMainCamera = true;
    auto object = eng::Object::Create("Sprite");
    auto board = object->AddComponent<BRBillboard>();
    board->ratationMode = BRBillboard::ROTATION::RND;
    std::vector<float> drawn;
    for (int i = 0; i < 4; ++i) {
        object->SetActive(false);
        object->SetActive(true);
        drawn.push_back(board->rndValue);
        EXPECT_GE(board->rndValue, 0);
        EXPECT_LE(board->rndValue, 360);
    }
    // After sorting, the first and last values are equal only if all four draws were the same, so
    // a chance repeat of two does not fail the test.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_NE(drawn.front(), drawn.back());
}

TEST_F(BillboardTest, TheRotateModeSpinsAtItsDegreesPerSecondFromEachEnable) {
    auto cameraObject = eng::Object::Create("Main");
    cameraObject->transform()->position({0, 0, -10});
    cameraObject->AddComponent<eng::Camera>()->isMainCamera = true;
    auto object = eng::Object::Create("Sprite");
    object->SetActive(false);
    auto board = object->AddComponent<BRBillboard>();
    board->ratationMode = BRBillboard::ROTATION::ROTATE;
    board->rotationValue = 180;
    object->SetActive(true);
    // The roll about the local z axis, read from where the local x axis points.
    auto roll = [&] {
        eng::Vec3 right = object->transform()->TransformDirection({1, 0, 0});
        return std::atan2(right.y, right.x) * 180 / 3.14159265f;
    };
    // Facing -z takes the local x axis to -x, where atan2 gives 180 or -180 depending on the sign
    // of a tiny y, hence the absolute value.
    EXPECT_NEAR(std::abs(roll()), 180, 0.5f) << "facing the camera along -z, before any spin";
    Frames(25);  // 0.5 s
    // 180 degrees a second for 0.5 s takes the roll from 180 to 90. One frame is worth 3.6
    // degrees, so the tolerance of 1 would reveal a spin that is a frame off.
    EXPECT_NEAR(std::abs(roll()), 90, 1) << "a quarter turn";
    eng::Vec3 front = object->transform()->TransformDirection({0, 0, 1});
    EXPECT_NEAR(front.z, -1, 1e-4f) << "still facing the camera";
    Frames(25);
    EXPECT_NEAR(std::abs(roll()), 0, 1) << "half a turn, not a frame's worth";
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_NEAR(std::abs(roll()), 180, 0.5f) << "an enable starts the spin over";
}

using Eff2DTest = EngineTest;

TEST_F(Eff2DTest, WritesTheCharactersMatricesWhenItsControllerRefreshed) {
    auto actor = eng::Object::Create("Actor");
    auto manager = actor->AddComponent<ActorShaderManagerBase>();
    auto personal = eng::Object::Create("PersonalCamera", actor);
    personal->transform()->position({0, 2, -5});
    manager->mCam = personal->AddComponent<eng::Camera>();
    manager->mDistCam = eng::Object::Create("DistCamera", actor)->AddComponent<eng::Camera>();
    manager->mAxis = eng::Object::Create("AxisTransform", actor)->transform();
    manager->mAxis->position({1, 2, 3});
    EffectQuad effect;
    effect.renderer->sharedMaterial()->set_name("Glow_2d");
    EffectQuad plain;
    // The plain quad hangs below the same root as the 2D quad, so the material name is what sets
    // them apart. The whole tree, manager included, stands before Eff2D is added.
    plain.root->transform()->SetParent(effect.root->transform());
    effect.root->transform()->SetParent(actor->transform());
    effect.root->AddComponent<Eff2D>();
    Frames(1);
    eng::MaterialPropertyBlock block;
    effect.renderer->GetPropertyBlock(block);
    EXPECT_FALSE(block.Has("_PosM")) << "the controller has not refreshed since";
    // The order matters: the matrices reach the renderers in a frame that follows the controller's
    // refresh, and the frame before it wrote none.
    manager->lastRenderUpdate(1);
    Frames(1);
    effect.renderer->GetPropertyBlock(block);
    ASSERT_TRUE(block.Has("_PosM"));
    // Transforming the origin yields the matrix's translation, which must be the position given to
    // mAxis.
    EXPECT_EQ(block.GetMatrix("_PosM").MultiplyPoint3x4({0, 0, 0}), eng::Vec3(1, 2, 3));
    EXPECT_TRUE(block.Has("_2DCamVP") && block.Has("_2D_V") && block.Has("_AxisM"));
    // The block still holds the first quad's matrices, so the check below relies on
    // GetPropertyBlock replacing the contents rather than adding to them.
    plain.renderer->GetPropertyBlock(block);
    EXPECT_FALSE(block.Has("_PosM")) << "not a 2D material";
}

// ---- drawn ----

/// Columns of four colours, so that a scroll by a quarter moves the picture by a column.
std::shared_ptr<eng::Texture2D> Stripes() {
    auto texture = std::make_shared<eng::Texture2D>(4, 1);
    const eng::Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (int x = 0; x < 4; ++x) texture->SetPixel(x, 0, colours[x]);
    // Point filtering keeps neighbouring colours from blending, and Repeat lets a column that
    // leaves on one side come back on the other.
    texture->filterMode(eng::FilterMode::Point);
    texture->wrapMode(eng::TextureWrapMode::Repeat);
    texture->Apply();
    return texture;
}

class DrawnEffect : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one must stop as well
        // before it uses the camera.
        if (IsSkipped()) return;
        camera->backgroundColor = eng::Color::black();
    }
    eng::Image Shot(const std::string &name) {
        eng::Image image = Shoot();
        image.SavePng(support::PicturePath(name));
        return image;
    }
};

TEST_F(DrawnEffect, AFadeDarkensTheEffectsPixels) {
    EffectQuad effect;
    effect.root->transform()->localScale({2, 2, 1});
    auto fade = effect.root->AddComponent<EffectFade>();
    Frames(1);
    eng::Color before = At(Shot("effect_fade_0.png"), 0, 0);
    fade->FadeTo(1, 0.25f);
    // 1.2 s, past the end of the 1 s fade, so the picture shows the final opacity.
    Frames(60);
    eng::Color after = At(Shot("effect_fade_1.png"), 0, 0);
    EXPECT_NEAR(before.r, 1, 0.02f);
    EXPECT_NEAR(after.r, 0.25f, 0.03f) << "white blended over black at a quarter";
}

TEST_F(DrawnEffect, AScrollMovesTheTextureAcrossTheEffect) {
    EffectQuad effect(Stripes());
    effect.root->transform()->localScale({2, 2, 1});
    auto scroll = effect.renderer->object()->AddComponent<ScrollUV>();
    scroll->MscrollSpeed_X = 0.25f;
    scroll->MscrollSpeed_Y = 0;
    Frames(1);
    eng::Image first = Shot("scroll_uv_0.png");
    Frames(50);  // one more second: a quarter of the texture
    eng::Image second = Shot("scroll_uv_1.png");
    // The column that showed green now shows what lay one column to its right.
    eng::Color was = At(first, -0.4f, 0), now = At(second, -0.4f, 0);
    EXPECT_FALSE(std::abs(was.r - now.r) < 0.1f && std::abs(was.g - now.g) < 0.1f &&
                 std::abs(was.b - now.b) < 0.1f)
        << "the picture moved";
    // At scale 2 the quad spans -1 to 1 and a column is 0.5 wide: -0.4 lies in the second column
    // and -0.9 in the first. A quarter of the texture later, the first shows what the second
    // showed.
    EXPECT_EQ(At(second, -0.9f, 0).r > 0.5f, At(first, -0.4f, 0).r > 0.5f) << "by one column";
}

TEST_F(DrawnEffect, ADissolveCutsAwayWhereTheMaskLiesBelowTheThreshold) {
    auto shader = eng::Shader::LoadFile(
        "Effect/Dissolve", (support::SourceDir() / "sample/content/shaders/Effect/Dissolve.shader").string());
    ASSERT_TRUE(shader);
    auto mask = std::make_shared<eng::Texture2D>(2, 1);
    // The two mask values lie on either side of the threshold of about 0.5 reached in the second
    // picture, and point filtering keeps them from blending into values between.
    mask->SetPixel(0, 0, {0.2f, 0.2f, 0.2f, 1});
    mask->SetPixel(1, 0, {0.8f, 0.8f, 0.8f, 1});
    mask->filterMode(eng::FilterMode::Point);
    mask->Apply();
    auto material = std::make_shared<eng::Material>(shader);
    material->SetColor("_TintColor", eng::Color::white());
    material->SetFloat("_EffectOpacity", 1);
    material->SetTexture("_MaskTex", mask);
    material->SetVector("_MaskTex_ST", {1, 1, 0, 0});
    auto object = eng::Object::Create("Dissolving");
    object->SetActive(false);
    object->transform()->localScale({2, 2, 1});
    auto renderer = object->AddComponent<eng::MeshRenderer>();
    renderer->mesh = eng::Mesh::Quad();
    renderer->sharedMaterial(material);
    auto anim = object->AddComponent<BREffect::BRMaterialAnimation>();
    anim->duration = 1;
    anim->DissolutionMaterial = true;
    // Activated last, so that the duration and the dissolve flag are in place at the first enable.
    object->SetActive(true);
    Frames(1);
    eng::Image whole = Shot("dissolve_0.png");
    // With the frame before, this is 0.52 s of the 1 s run. The first picture was taken at about
    // 0.02, below both mask values, so nothing was cut away yet.
    Frames(25);  // threshold about 0.5
    eng::Image half = Shot("dissolve_1.png");
    EXPECT_GT(At(whole, -0.5f, 0).r, 0.9f);
    EXPECT_GT(At(whole, 0.5f, 0).r, 0.9f);
    EXPECT_LT(At(half, -0.5f, 0).r, 0.1f) << "mask 0.2 lies below the threshold";
    EXPECT_GT(At(half, 0.5f, 0).r, 0.9f) << "mask 0.8 stays";
}

}  // namespace
