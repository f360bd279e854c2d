// A battle of the sample's units drawn: heroes and slimes stand on their generated models.
#include <gtest/gtest.h>

#include <memory>

#include "actors/character_manager.h"
#include "actors/shading/actor_shader_manager.h"
#include "engine/app/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "gameplay/battle_fixture.h"
#include "support/test_env.h"
#include "support/test_window.h"

namespace battletest {
namespace {

constexpr int kWidth = 240, kHeight = 160;

/// The slime's green and the knight's blue tunic, as the character shader lights them.
bool Slime(eng::Color c) { return c.g > 0.5f && c.r < 0.4f && c.b < 0.45f; }
bool Tunic(eng::Color c) { return c.b > 0.5f && c.r < 0.35f && c.g < 0.5f; }

struct Spot {
    int count = 0;
    double sumX = 0;
    double centre() const { return count ? sumX / count : -1; }
};

template <class Match>
Spot Find(const eng::Image &image, Match match) {
    Spot spot;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (match(image.GetPixel(x, y))) ++spot.count, spot.sumX += x;
    return spot;
}

TEST_F(BattleTest, HeroesAndSlimesStandOnTheirModels) {
    if (!support::OpenTestWindow(kWidth, kHeight, "battle")) GTEST_SKIP() << "no GL context";
    support::InstallSampleCharacters(package);
    ASSERT_TRUE(
        Enter({Unit(kHero, 2, kKnight, 1, 1, 1000), Unit(kSlime, 3, 4001, 2, 0, 1000, {kSlash}, 300101)}));
    // The registry's build queue reaches each unit.
    for (auto id : {kHero, kSlime}) Get(id)->BuildActor();
    for (auto id : {kHero, kSlime}) {
        auto actor = Get(id);
        ASSERT_TRUE(actor->IsCreatedModel()) << id;
        ASSERT_TRUE(actor->bodyRenderer) << id << ": the body's skinned renderer";
        auto *bound = actor->GetActorRendererList();
        ASSERT_TRUE(bound && !bound->empty()) << id << ": the shading binds the model's renderers";
    }

    // A camera before the line, looking across it: the hero on the left, the slime on the right.
    auto camera = eng::Object::Create("View")->AddComponent<eng::Camera>();
    auto target = std::make_shared<eng::RenderTexture>(kWidth, kHeight);
    camera->targetTexture(target);
    camera->backgroundColor = {0, 0, 0, 1};
    camera->fieldOfView = 40;
    camera->transform()->position({0, 1.5f, -7});
    camera->transform()->LookAt({0, 1, 1});
    eng::FrameLoop::RunFrame();
    eng::Image picture = target->ReadPixels();
    picture.SavePng(support::PicturePath("battle_units.png"));

    Spot slime = Find(picture, Slime), hero = Find(picture, Tunic);
    EXPECT_GT(slime.count, 100) << "the slime is drawn in its green";
    EXPECT_GT(hero.count, 50) << "the knight is drawn in its tunic";
    EXPECT_GT(slime.centre(), kWidth / 2.0);
    EXPECT_LT(hero.centre(), kWidth / 2.0);
}

}  // namespace
}  // namespace battletest
