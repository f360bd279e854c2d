// Effects drawn where the effect timeline places them: on the weapon point of the caster,
// at the caster's position under the characters' node, and on the hit point of its
// target; each goes back to its pool at the end of its life and stops drawing.

#include <filesystem>

#include "actors/character_manager.h"
#include "actors/timeline/base_effect.h"
#include "actors/timeline/effect_engine.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"
#include "gameplay/states_fixture.h"
#include "support/test_window.h"

namespace {

using namespace statestest;

constexpr int kWidth = 160, kHeight = 90;

/// Effect templates drawn as one still square particle, coloured by their name.
struct DrawnEffects : EffectTemplates {
    std::vector<eng::Handle<eng::ParticleSystem>> made;
    eng::Handle<eng::Object> InstantiateTemplate(const std::string &path) override {
        auto obj = EffectTemplates::InstantiateTemplate(path);
        if (!obj) return {};
        auto ps = obj->AddComponent<eng::ParticleSystem>();
        ps->loop = true;
        ps->rateOverTime = 0;
        ps->startSpeed = 0;
        ps->startLifetime = 10;
        ps->startSize = 0.4f;
        ps->startColor = path.find("Slash") != std::string::npos  ? eng::Color{1, 0, 0, 1}
                         : path.find("Dead") != std::string::npos ? eng::Color{0, 1, 0, 1}
                                                                  : eng::Color{0, 0, 1, 1};
        ps->sharedMaterial(eng::Material::Create("Unlit/Transparent"));
        made.push_back(ps);
        return obj;
    }
};

class EffectPictures : public StatesTest {
protected:
    eng::Handle<Recording<HeroActor>> caster;
    eng::Handle<Recording<MonsterActor>> target;
    std::shared_ptr<eng::RenderTexture> picture;
    eng::Handle<eng::Camera> camera;
    std::shared_ptr<DrawnEffects> drawn = std::make_shared<DrawnEffects>();

    void SetUp() override {
        templates = drawn;
        StatesTest::SetUp();
        if (!support::OpenTestWindow(kWidth, kHeight)) GTEST_SKIP() << "no GLES 3.0 context";
        picture = std::make_shared<eng::RenderTexture>(kWidth, kHeight);
        auto eye = eng::Object::Create("Camera");
        eye->transform()->position({0, 0, -10});
        camera = eye->AddComponent<eng::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 2;
        camera->backgroundColor = eng::Color::black();
        camera->targetTexture(picture);

        ASSERT_TRUE(CharacterManager::Inst());
        caster = Make<HeroActor, BattleClientLib::HeroInfo>(7, ActorType::Hero);
        caster->transform()->position({-1.5f, 0, 0});
        auto model = eng::Object::Create("Player_M_01", caster->object());
        caster->mObject = model;
        eng::Object::Create("Dummy_Weapon_R", model)->transform()->localPosition({0, 1, 0});
        target = Make<MonsterActor, MonsterInfo>(9, ActorType::Monster, "Monster_Slime_01");
        target->transform()->position({1.5f, 0, 0});
        eng::Object::Create("Dummy_Hit", target->object())->transform()->localPosition({0, -1, 0});
    }

    /// The colour at a world point of the z = 0 plane.
    eng::Color At(const eng::Image &image, float x, float y) const {
        // Four units high (orthographic size 2), as wide as the aspect makes it.
        float aspect = float(kWidth) / kHeight;
        int px = int((x / (4 * aspect) + 0.5f) * kWidth), py = int((y / 4 + 0.5f) * kHeight);
        return image.GetPixel(px, py);
    }
    eng::Image Shoot() {
        // One particle where each shown effect stands now.
        for (auto &ps : drawn->made)
            if (ps && ps->object()->activeInHierarchy()) {
                ps->Stop(true);
                ps->Play();
                ps->Emit(1);
            }
        camera->Render();
        return picture->ReadPixels();
    }
};

TEST_F(EffectPictures, EffectsDrawAtTheirAttachPointsAndVanishAtTheEndOfTheirLife) {
    caster->AddEffectDelay(1000010, 0, false);  // weapon point, red
    caster->AddEffectDelay(1000004, 0, false);  // the caster's position, green, 1.5 s
    auto marked = Engine::EffectFactory::GetEffect(1000014, eng::Handle<BaseActor>(caster));
    marked->SetTarget(eng::Handle<BaseActor>(target));
    caster->mEffEngine->AddEff(marked, false);  // the target's hit point, blue
    Frames(1);
    eng::Image image = Shoot();
    auto out = std::filesystem::path(std::getenv("EFFECT_PICTURE")
                                         ? std::getenv("EFFECT_PICTURE")
                                         : (support::DataDir() / "effects_attached.png").c_str());
    picture->SavePng(out.string());
    EXPECT_GT(At(image, -1.5f, 1).r, 0.5f) << "on the weapon point: " << out;
    EXPECT_GT(At(image, -1.5f, 0).g, 0.5f) << "at the caster";
    EXPECT_GT(At(image, 1.5f, -1).b, 0.5f) << "on the target's hit point";
    EXPECT_LT(At(image, 0, 0).r + At(image, 0, 0).g + At(image, 0, 0).b, 0.1f) << "nothing between them";

    Frames(12);  // 0.8125 s: past the slash's life of 0.6 s, within the death effect's 1.5 s
    image = Shoot();
    picture->SavePng(out.replace_filename("effects_after_slash.png").string());
    EXPECT_LT(At(image, -1.5f, 1).r, 0.1f) << "the slash went back to its pool";
    EXPECT_GT(At(image, -1.5f, 0).g, 0.5f) << "the death effect lives 1.5 s";
}

}  // namespace
