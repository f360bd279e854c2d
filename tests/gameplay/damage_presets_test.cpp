// The presets of the floating battle numbers: where each places its number, where it
// ends, how far it fades and when it goes back to its pool.

#include <gtest/gtest.h>

#include "actors/hud/damage_tips.h"
#include "actors/hud/damage_tips_animation.h"
#include "core/pools/game_object_pool.h"
#include "engine/app/frame_loop.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

// Each row builds a fresh tip, runs one preset through a member pointer, checks the starting
// state, then runs frames and checks where the number comes to rest.
TEST(DamageTipsPresets, NumbersMoveFadeAndReturnByTheirRows) {
    // endY is a final position, not a distance: PlayerImmune is placed at 20 and ends at 220, a
    // rise of 200, while EnemyHurt stays at -15. Rows that leave out the last value keep the fine
    // tolerance; the two enemy hits widen it to 1.
    const struct {
        const char *name;
        void (DamageTips::*preset)();
        bool image;
        eng::Vec2 placed;
        float endY;
        float endAlpha;
        float poolDelay;
        /// Enemy hits start from a small random nudge.
        float tolerance = 1e-3f;
    } cases[] = {
        {"EnemyHurt", &DamageTips::EnemyHurt, false, {50, -15}, -15, 0.1f, 0.9f, 1},
        {"EnemyCri", &DamageTips::EnemyCri, false, {50, -15}, -15, 0, 1, 1},
        {"EnemyAddHp", &DamageTips::EnemyAddHp, false, {0, 0}, 100, 0, 0.7f},
        {"PlayerAddHp", &DamageTips::PlayerAddHp, false, {0, 0}, 100, 0.4f, 0.7f},
        {"EnemyMiss", &DamageTips::EnemyMiss, true, {-30, 0}, 0, 0, 0.5f},
        {"PlayerMiss", &DamageTips::PlayerMiss, true, {-30, 50}, 50, 0, 0.9f},
        {"EnemyImmune", &DamageTips::EnemyImmune, true, {-30, 0}, 90, 0, 0.5f},
        {"PlayerImmune", &DamageTips::PlayerImmune, true, {0, 20}, 220, 0, 0.9f},
    };
    // A fixed step makes the 60 frames below last exactly 1.2 s, longer than the longest pool
    // delay of 1 s.
    eng::FrameLoop::fixedFrameDelta(0.02f);
    for (const auto &c : cases) {
        auto object = eng::Object::Create("Tip");
        auto pooled = object->AddComponent<Common::GameObjectPool::RecycleObjectComponent>();
        object->AddComponent<DamageTipsAnimation>();
        eng::Handle<eng::Graphic> shown;
        eng::Handle<eng::Text> immuneText;
        if (c.image) {
            auto image = eng::Object::Create("Image", object)->AddComponent<eng::UIImage>();
            // Half transparent on purpose, so that the later check for alpha 1 proves that the
            // preset set it. The text starts at alpha 0 for the same reason.
            image->color({0.2f, 0.3f, 0.4f, 0.5f});
            immuneText = eng::Object::Create("Text", image->object())->AddComponent<eng::Text>();
            immuneText->color({0, 0, 0, 0});
            shown = image;
        } else {
            shown = eng::Object::Create("Label", object)->AddComponent<eng::Text>();
        }
        auto tips = object->AddComponent<DamageTips>();
        // The cast holds because image rows assigned a UIImage to shown just above; label rows
        // skip it.
        if (c.image) tips->damageImage = eng::Handle<eng::UIImage>(static_cast<eng::UIImage *>(shown.Get()));
        tips->Init({}, 0, 0, pooled);
        // An offset from zero shows whether a preset sets or adds its position: adding would put
        // EnemyHurt at (57, -8) instead of (50, -15).
        shown->transform()->localPosition({7, 7, 0});

        (tips.Get()->*c.preset)();
        EXPECT_FLOAT_EQ(pooled->delay, c.poolDelay) << c.name;
        EXPECT_NEAR(shown->transform()->localPosition().x, c.placed.x, c.tolerance)
            << c.name << " starts from zero";
        EXPECT_NEAR(shown->transform()->localPosition().y, c.placed.y, c.tolerance) << c.name;
        EXPECT_FLOAT_EQ(shown->color().a, 1) << c.name << " shows opaque";
        // Among the label rows a delay of 0.7 picks out just the two healing presets. Exact
        // comparison works because both sides come from the same literal.
        if (!c.image && c.poolDelay == 0.7f) {
            EXPECT_EQ(shown->color().r, DamageTips::actorCureColor.r) << c.name << " shows the cure colour";
        }
        pooled->delay = 100;  // Kept past its time, for a look at where it ends.
        for (int i = 0; i < 60; ++i) eng::FrameLoop::RunFrame();
        EXPECT_NEAR(shown->transform()->localPosition().y, c.endY, c.tolerance) << c.name;
        EXPECT_NEAR(shown->color().a, c.endAlpha, 1e-5f) << c.name;
        if (immuneText) {
            EXPECT_EQ(immuneText->color().a, std::string(c.name) == "EnemyImmune" ? 1 : 0)
                << c.name << ": only the enemy's immune text turns opaque white";
        }
        // Clearing the scene within the loop keeps one row's tip from animating during the frames
        // of the next.
        eng::SceneWorld::DestroyEverything();
    }
    eng::Time::Reset();
}

}  // namespace
