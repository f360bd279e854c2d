/*
 * Steps three presentation components through engine frames and checks what they leave on
 * renderers, lights and materials. The fade cases build a pet, call its fade manager and read the
 * opacity back from each renderer's property block, so they test what reaches the renderer and not
 * just the manager's own fields. The light case starts transitions in the middle of others to pin
 * down which values each one starts from. The material cases check a colour that is put back on
 * destruction. A frame here is 0.02 s, so 20 frames make 0.4 s, and the expected midpoints rest on
 * that.
 */
#include <gtest/gtest.h>

#include "engine/content/template.h"
#include "engine/engine_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "presentation/shading/map_materials.h"
#include "presentation/shading/pet_shader_manager.h"
#include "presentation/shading/role_light.h"

namespace {

using enginetest::EngineTest;

/// A pet with two parts: one authored fully opaque, one authored at 0.3, and a third
/// whose material has no "_Opacity" at all. The third part starts inactive.
struct Pet {
    eng::Handle<eng::Object> root;
    eng::Handle<eng::MeshRenderer> opaque, faint, plain;
    eng::Handle<PetShaderManager> fade;

    // The third part is switched off before binding, so the renderer count of three in the first
    // test also shows that inactive children are bound.
    Pet() {
        root = eng::Object::Create("Pet");
        opaque = Part("Body", 1);
        faint = Part("Wing", 0.3f);
        plain = Part("Shadow", -1);
        plain->object()->SetActive(false);
        fade = root->AddComponent<PetShaderManager>();
        fade->BindRenderer(root);
        fade->BindRenderer(root);  // a second bind adds nothing
    }
    // A negative opacity leaves "_Opacity" unset on the material. Each part gets a material of its
    // own, so the authored values cannot mix.
    eng::Handle<eng::MeshRenderer> Part(const char *name, float opacity) {
        auto obj = eng::Object::Create(name, root);
        auto renderer = obj->AddComponent<eng::MeshRenderer>();
        renderer->mesh = eng::Mesh::Quad();
        auto material = std::make_shared<eng::Material>(nullptr);
        if (opacity >= 0) material->SetFloat("_Opacity", opacity);
        renderer->sharedMaterial(material);
        return renderer;
    }
    // Reads the renderer's override, not the shared material. The -1 stands for "no override" and
    // cannot be mistaken for an opacity, as the ones used here lie between 0 and 1.
    static float Shown(const eng::Handle<eng::MeshRenderer> &renderer) {
        eng::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        return block.Has("_Opacity") ? block.GetFloat("_Opacity") : -1;
    }
};

using PetFadeTest = EngineTest;

TEST_F(PetFadeTest, FadesOutOnRealTimeAndNeverAboveTheAuthoredOpacity) {
    Pet pet;
    ASSERT_EQ(pet.fade->renderers.size(), 3u);
    int ended = 0;
    eng::Time::timeScale(0);  // a paused game does not stop the fade
    // Going from 1 to 0 in 0.8 s, the fade is at 0.5 after 0.4 s. The opaque part shows 0.5, while
    // the part authored at 0.3 shows the smaller of 0.5 and 0.3.
    pet.fade->FadeTo(0.8f, 0, false, [&] { ++ended; });
    Frames(20);  // 0.4 s
    EXPECT_NEAR(Pet::Shown(pet.opaque), 0.5f, 1e-4f);
    EXPECT_NEAR(Pet::Shown(pet.faint), 0.3f, 1e-4f) << "capped at the material's own opacity";
    EXPECT_EQ(Pet::Shown(pet.plain), -1) << "a material without the property is left alone";
    EXPECT_EQ(ended, 0);
    Frames(21);  // forty summed frame times fall a hair short of 0.8 s
    EXPECT_FLOAT_EQ(Pet::Shown(pet.opaque), 0);
    EXPECT_FLOAT_EQ(Pet::Shown(pet.faint), 0);
    EXPECT_EQ(ended, 1);
    Frames(10);
    EXPECT_EQ(ended, 1) << "the callback runs once";
    EXPECT_FALSE(pet.fade->fading());
    // The time scale is static and must be put back. Every check since it was changed is an
    // EXPECT, which carries on after a failure; an ASSERT added in between could leave the test
    // with time stopped.
    eng::Time::timeScale(1);
}

TEST_F(PetFadeTest, AFadeTurnedBackHalfWayStartsWhereThePetIsAndReachesFullOpacity) {
    Pet pet;
    int shown = 0;
    pet.fade->FadeTo(0.8f, 0, false, nullptr);
    Frames(20);  // half way: 0.5
    pet.fade->FadeTo(0.4f, 1, false, [&] { ++shown; });
    // No frame has run since the second call, so this shows that turning the fade round does not
    // make the opacity jump. From 0.5, half of the 0.4 s way to 1 gives 0.75.
    EXPECT_NEAR(pet.fade->curOpacity, 0.5f, 1e-4f);
    Frames(10);  // half of the way back
    EXPECT_NEAR(Pet::Shown(pet.opaque), 0.75f, 1e-4f);
    Frames(10);
    EXPECT_FLOAT_EQ(Pet::Shown(pet.opaque), 1);
    EXPECT_EQ(shown, 1);
}

TEST_F(PetFadeTest, ZeroDurationsAndDirectOpacities) {
    Pet pet;
    int ended = 0;
    pet.fade->FadeTo(0, 0, true, [&] { ++ended; });
    // A duration of zero still ends by way of a frame, which sets the target and runs the
    // callback.
    Frames(1);
    EXPECT_FLOAT_EQ(Pet::Shown(pet.opaque), 0);
    EXPECT_EQ(ended, 1);

    // Setting an opacity directly ends a fade without its callback.
    pet.fade->FadeTo(1, 1, false, [&] { ++ended; });
    Frames(10);
    pet.fade->SetActorOpacity(0.2f);
    // Ten frames used 0.2 s of the 1 s fade. These sixty cover 1.2 s, so a fade still alive would
    // have reached 1 and raised the count to 2.
    Frames(60);
    EXPECT_FLOAT_EQ(Pet::Shown(pet.opaque), 0.2f);
    EXPECT_EQ(ended, 1);

    // A fade to the value the pet already shows does nothing: no step, no callback.
    pet.fade->FadeTo(0.1f, 0.2f, false, [&] { ++ended; });
    EXPECT_FALSE(pet.fade->fading());
    // Six frames are 0.12 s, longer than the 0.1 s asked for, so a callback that was merely late
    // would show up here.
    Frames(6);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(Pet::Shown(pet.opaque), 0.2f);

    // Destroyed parts are skipped.
    eng::Object::Destroy(pet.faint->object());
    // The frame lets the destruction take effect, so the next call meets a bound renderer whose
    // object is gone.
    Frames(1);
    pet.fade->SetActorOpacity(0.7f);
    EXPECT_FLOAT_EQ(Pet::Shown(pet.opaque), 0.7f);
}

TEST_F(PetFadeTest, ADirectOpacityEndsAFadeAlsoWithoutRenderers) {
    auto holder = eng::Object::Create("NoPet");
    auto fade = holder->AddComponent<PetShaderManager>();
    int ended = 0;
    fade->FadeTo(0.2f, 0, false, [&] { ++ended; });
    Frames(2);
    ASSERT_TRUE(fade->fading());
    fade->SetActorOpacity(0.5f);
    EXPECT_FALSE(fade->fading());
    EXPECT_FLOAT_EQ(fade->curOpacity, 0.5f);
    EXPECT_FLOAT_EQ(fade->destOpacity, 0.5f);
    // Twice the length of the ended fade, to give a late callback time to appear.
    Frames(20);
    EXPECT_EQ(ended, 0) << "the ended fade never calls back";
}

using RoleLightTest = EngineTest;

TEST_F(RoleLightTest, TransitionsStartFromTheirOwnSources) {
    auto obj = eng::Object::Create("Light");
    auto light = obj->AddComponent<eng::Light>();
    auto role = obj->AddComponent<RoleLight>();
    obj->transform()->localPosition({1, 0, 2});
    // The first argument replaces only the height: y goes from 0 to 3 while x stays 1. The
    // intensity 1 and range 5 become the normal values that later transitions start from or return
    // to.
    role->InitLight(3, 1, 5, eng::Color::red());
    EXPECT_EQ(obj->transform()->localPosition().y, 3);
    EXPECT_EQ(obj->transform()->localPosition().x, 1);
    EXPECT_EQ(light->intensity, 1);
    EXPECT_EQ(light->range, 5);

    role->ChangeLight(3, 15);
    Frames(25);  // 0.5 s of the 1 s transition
    EXPECT_NEAR(light->intensity, 2, 0.05f);
    role->ChangeLight(3, 15);  // restarts from the origin values
    Frames(1);
    // After the restart one frame gives 1 + 2 * 0.02 = 1.04, inside the tolerance. Going on from
    // the value reached would give about 2.
    EXPECT_NEAR(light->intensity, 1, 0.05f);
    Frames(60);
    EXPECT_FLOAT_EQ(light->intensity, 3);
    EXPECT_FLOAT_EQ(light->range, 15);
    EXPECT_FALSE(role->isLerp);

    role->ChangeToNormal();
    Frames(25);
    float reached = light->intensity;
    EXPECT_NEAR(reached, 2, 0.05f);
    role->ChangeLight(3, 15);
    role->ChangeToNormal();  // from the values reached, not from the destination
    EXPECT_FLOAT_EQ(role->srcIntensity, reached);
    Frames(60);
    EXPECT_FLOAT_EQ(light->intensity, 1);
    EXPECT_FLOAT_EQ(light->range, 5);
    EXPECT_EQ(light->color, eng::Color::red()) << "the colour is never interpolated";
}

using MapMaterialsTest = EngineTest;

TEST_F(MapMaterialsTest, PutsTheFirstMaterialsSceneColourBackIntoAllOnDestruction) {
    auto first = std::make_shared<eng::Material>(nullptr);
    auto second = std::make_shared<eng::Material>(nullptr);
    first->SetColor("_SceneColor", eng::Color::red());
    second->SetColor("_SceneColor", eng::Color::blue());
    auto scene = eng::Object::Create("Scene");
    // The inactive parent holds back the component's start until its list is filled.
    scene->SetActive(false);
    auto obj = eng::Object::Create("Map", scene);
    auto guard = obj->AddComponent<MapMaterials>();
    guard->mats = {first, second};
    scene->SetActive(true);  // created with its list, as a scene loads it
    // Changed after the guard has started, so the red expected below must come from a stored
    // colour and not from the material's current one.
    first->SetColor("_SceneColor", eng::Color::green());
    eng::Object::Destroy(obj);
    Frames(1);
    EXPECT_EQ(first->GetColor("_SceneColor"), eng::Color::red());
    EXPECT_EQ(second->GetColor("_SceneColor"), eng::Color::red());

    // An empty list does nothing.
    auto empty = eng::Object::Create("Empty");
    empty->AddComponent<MapMaterials>();
    eng::Object::Destroy(empty);
    Frames(1);
    EXPECT_EQ(second->GetColor("_SceneColor"), eng::Color::red());
}

// The guarded list is authored content: a template names it, and a copy of a guarded map
// guards the same materials.
TEST_F(MapMaterialsTest, TheListIsContentThatTemplatesNameAndCopiesKeep) {
    auto tree = eng::ObjectTree::Parse(
        R"({"objects": [{"name": "Map", "components": [{"type": "MapMaterials", "fields": {"mats": []}}]}]})",
        "guard.prefab");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(eng::Instantiate(*tree)->GetComponent<MapMaterials>());

    auto first = std::make_shared<eng::Material>(nullptr);
    auto second = std::make_shared<eng::Material>(nullptr);
    auto obj = eng::Object::Create("Map");
    obj->AddComponent<MapMaterials>()->mats = {first, second};
    auto copy = eng::Instantiate(obj)->GetComponent<MapMaterials>();
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->mats.size(), 2u);
    // Comparing shared pointers compares addresses, so equal but cloned materials would fail.
    EXPECT_EQ(copy->mats[0], first);
    EXPECT_EQ(copy->mats[1], second);
}

}  // namespace
