/*
 * Gives each test a fresh scene with one camera, lets it place characters, runs frames and reads
 * the rendered texture back as an image, in which Find measures the pixels of one colour. The view
 * and rig made in SetUp are shared by the helpers, so a character can be bound and a picture taken
 * only after SetUp has run. The shaders stay loaded for the whole process, while TearDown destroys
 * the scene's objects and resets the time.
 */
#pragma once
/// A lit-free little stage for the character look tests: a GL context, a scene camera that
/// draws into a texture, a grey ground and characters built like the base character
/// template (personal camera, axis with its shadow axes, distance camera) with a coloured
/// body board that uses the character shader family from sample/content.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/base_actor.h"
#include "actors/shading/actor_shader_manager.h"
#include "engine/app/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "support/test_env.h"
#include "support/test_window.h"
#include "world/cameras/base_camera.h"

namespace lookstest {

// Used for both the window and the render texture, so pixel positions in a picture run from 0 to
// 239 and from 0 to 179.
constexpr int kWidth = 240, kHeight = 180;

/// A character for the tests: its renderer list is the material control's bound list.
class TestCharacter : public BaseActor {
public:
    // Stays null for a character built with bind = false; the overrides below then do nothing or
    // return null.
    eng::Handle<ActorShaderManager> sm;
    int dissolveStarts = 0, dissolveEnds = 0;
    // Points into the control's own list instead of copying it, so changes show on both sides and
    // the pointer is good only while the control lives.
    std::vector<eng::Handle<eng::Renderer>> *GetActorRendererList() override {
        return sm ? &sm->GetRendererList() : nullptr;
    }
    void UpdateRendererInmmdiate() override {
        if (sm) sm->UpdateRendererImmdiate();
    }
    void SetActorOpacity(float opacity) override {
        if (sm) sm->SetActorOpacity(opacity);
    }
};

// The flag is set before the loading starts, so later calls return at once, even if the first one
// was cut short by an exception. Being a static of an inline function, it is shared by all sources
// that include this header.
inline void LoadCharacterShaders() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    auto file = (support::SourceDir() / "sample/content/shaders/Character/K7Character.shader").string();
    for (const char *name : {"K7CharacterShader", "K7CharacterShader_Head", "K7CharacterShader_Rim_Alpha",
                             "K7CharacterShader_Dissolve", "K7CharacterShader_Head_Dissolve",
                             "K7CharacterShader_Rim_Alpha_Dissolve", "K7CharacterShader_Preview",
                             "K7CharacterShader_Body_Preview"})
        eng::Shader::LoadFile(name, file);
}

/// The neutral values the sample's character materials carry.
inline std::shared_ptr<eng::Material> CharacterMaterial(eng::Color color, const std::string &name = "Body") {
    // A new material for each call, so changing one character's material leaves the others alone.
    auto material = eng::Material::Create("K7CharacterShader");
    material->set_name(name);
    material->SetColor("_Color", color);
    for (const char *one : {"_Opacity", "_Alpha", "_HitGlow", "_Hardness"}) material->SetFloat(one, 1);
    material->SetColor("_HitColor", {1, 1, 1, 1});
    material->SetColor("_ShadowColor", {0, 0, 0, 0});
    material->SetVector("_LightDir", {0, 0, 0, 0});
    material->SetFloat("_Flatten", 0);
    material->SetFloat("_Disslove", 0);
    material->SetFloat("_OutLineWidth", 0);
    return material;
}

class Looks : public ::testing::Test {
protected:
    std::shared_ptr<eng::RenderTexture> target;
    eng::Handle<eng::Camera> view;
    eng::Handle<BaseCamera> rig;

    void SetUp() override {
        // A skip ends SetUp here and the test body does not run, but TearDown still does. It must
        // therefore not use the target, view or rig, which are still null.
        if (!support::OpenTestWindow(kWidth, kHeight, "looks")) GTEST_SKIP() << "no GL context";
        // Time advances 0.02 s a frame whatever the machine's speed, so 50 frames are one second.
        eng::FrameLoop::fixedFrameDelta(0.02f);
        LoadCharacterShaders();
        auto object = eng::Object::Create("ViewCamera");
        {
            // Holds the components' start hooks back until the block ends, when both the camera
            // and the rig exist.
            eng::DeferHooks defer;
            view = object->AddComponent<eng::Camera>();
            rig = object->AddComponent<BaseCamera>();
        }
        rig->mainCamera = view;
        rig->mainUICameraRef = view;
        target = std::make_shared<eng::RenderTexture>(kWidth, kHeight);
        view->targetTexture(target);
        view->backgroundColor = {0, 0, 0.3f, 1};
        view->fieldOfView = 40;
        Pitch(30);
    }
    void TearDown() override {
        eng::SceneWorld::DestroyEverything();
        eng::Time::Reset();
    }

    /// The view camera looks down at the origin from the pitch, 12 units away.
    void Pitch(float degrees, float distance = 12) {
        auto t = view->transform();
        // The rotation has to be set first, because the next line reads forward() from it.
        t->eulerAngles({degrees, 0, 0});
        // Backs away from the point (0, 1, 0), the middle of a 2 high body. At 30 degrees and 12
        // units the camera is 12 * sin 30 = 6 above that point, at height 7.
        t->position(eng::Vec3{0, 1, 0} - t->forward() * distance);
    }
    static eng::Handle<eng::MeshRenderer> Board(const std::string &name, eng::Handle<eng::Object> parent,
                                                eng::Vec3 at, eng::Vec3 scale,
                                                std::shared_ptr<eng::Material> material) {
        // Without a parent the board becomes a root object, and its local position is then its
        // world position.
        auto board = parent ? eng::Object::Create(name, parent) : eng::Object::Create(name);
        board->transform()->localPosition(at);
        board->transform()->localScale(scale);
        auto renderer = board->AddComponent<eng::MeshRenderer>();
        renderer->mesh = eng::Mesh::Quad();
        renderer->sharedMaterial(std::move(material));
        return renderer;
    }
    /// A grey ground plane at height 0.
    void Ground() {
        auto material = eng::Material::Create("Unlit/Color");
        material->SetColor("_Color", {0.6f, 0.6f, 0.6f, 1});
        auto ground = Board("Ground", {}, {0, 0, 0}, {30, 30, 1}, material);
        // The quad is made standing upright, so a quarter turn about x lays it flat.
        ground->transform()->eulerAngles({90, 0, 0});
    }
    /// A character at x with a body board 1 wide and 2 high standing on the ground.
    eng::Handle<TestCharacter> Character(const std::string &name, float x, eng::Color color,
                                         bool bind = true) {
        auto root = eng::Object::Create(name);
        root->transform()->position({x, 0, 0});
        eng::Object::Create("PersonalCamera", root)->AddComponent<eng::Camera>();
        auto axis = eng::Object::Create("AxisTransform", root);
        eng::Object::Create("ShadowAxis", axis);
        eng::Object::Create("ShadowBodyAxis", axis);
        auto dist = eng::Object::Create("DistCameraParent", root);
        eng::Object::Create("DistCamera", dist)->AddComponent<eng::Camera>();
        auto model = eng::Object::Create("Model", root);
        // The body is skinned like a built model's; without bones it stays where it stands.
        auto body = eng::Object::Create("Body", model);
        // The quad is centred on its position: height 2 around y = 1 reaches from 0 to 2, so the
        // feet touch the ground.
        body->transform()->localPosition({0, 1, 0});
        body->transform()->localScale({1, 2, 1});
        auto skinned = body->AddComponent<eng::SkinnedMeshRenderer>();
        skinned->sharedMesh = eng::Mesh::Quad();
        skinned->sharedMaterial(CharacterMaterial(color));
        eng::Handle<TestCharacter> character;
        {
            // The renderer, the model and the control are assigned before the hooks of the new
            // components run at the end of the block.
            eng::DeferHooks defer;
            character = root->AddComponent<TestCharacter>();
            character->bodyRenderer = skinned;
            character->mObject = model;
            if (bind) character->sm = root->AddComponent<ActorShaderManager>();
        }
        if (bind) {
            // Runs after the deferred block, once the hooks have run. The refresh comes last, so
            // it finds the model and both cameras in place.
            character->sm->Init(model, root->transform(), {});
            character->sm->lookCamera = view;
            character->sm->curCamera = rig;
            character->sm->UpdateRendererImmdiate();
        }
        return character;
    }
    eng::Image Picture(const std::string &name) {
        // The frame draws what the test changed since the last one, but it also advances the time
        // by 0.02 s, so two pictures in a row are one step apart.
        eng::FrameLoop::RunFrame();
        eng::Image picture = target->ReadPixels();
        picture.SavePng(support::PicturePath(name + ".png"));
        return picture;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::FrameLoop::RunFrame();
    }
};

/// The box around the pixels that match, and how many there are.
struct Blob {
    // The minima start above any pixel position and the maxima below, so the first match sets all
    // four. With no match the box is meaningless: test count before using width or height.
    int count = 0, minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
    double sumX = 0;
    // Both edges belong to the box: 10 to 12 is 3 pixels wide.
    float width() const { return float(maxX - minX + 1); }
    float height() const { return float(maxY - minY + 1); }
    float centreX() const { return count ? float(sumX / count) : -1.0f; }
};

// All matches go into one box, even when they lie apart, so two red characters give a single blob
// that spans both. centreX is the mean over the matching pixels and can differ from the middle of
// the box.
template <class Match>
Blob Find(const eng::Image &image, Match match) {
    Blob blob;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (match(image.GetPixel(x, y))) {
                ++blob.count;
                blob.sumX += x;
                blob.minX = std::min(blob.minX, x);
                blob.maxX = std::max(blob.maxX, x);
                blob.minY = std::min(blob.minY, y);
                blob.maxY = std::max(blob.maxY, y);
            }
    return blob;
}

inline bool IsRed(eng::Color c) { return c.r > 0.5f && c.g < 0.3f && c.b < 0.3f; }
inline bool IsGreen(eng::Color c) { return c.g > 0.4f && c.r < 0.3f && c.b < 0.3f; }

}  // namespace lookstest
