/*
 * Drives the formation panel the way a player does: mouse moves and presses are injected as screen
 * points, frames are stepped, and the resulting line-up is read back from the tool as text. The
 * fixture converts slot positions into screen points through the panel's own camera and records
 * three formation events in arrival order. Tests that need a drag to stay unfinished inject the
 * input themselves, because the drag helper ends with a release. Slot effects are checked by
 * stepping past their lives, and sounds by the names that appear in the captured log. The last
 * test opens a real window and measures a hero's pixels in the stage's texture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/shading/actor_preview_shader_manager.h"
#include "core/events/event_manager.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_camera.h"
#include "gameplay/preview_fixture.h"
#include "presentation/preview/actor_preview.h"
#include "presentation/preview/formation_grid.h"
#include "presentation/preview/formation_tool.h"
#include "presentation/preview/line_up_hero.h"
#include "support/bus_listeners.h"
#include "support/test_env.h"
#include "support/test_window.h"

namespace {

using Formation::FormationTool;

/// The formation panel on a full-screen overlay of 1920 x 1080, so that a screen point is
/// the image's point and 0.6 of it the render texture's pixel.
class FormationToolTest : public previewtest::PreviewTest {
protected:
    // The screen size and mouse input are set before the panel is built, and the asserted camera
    // and texture are what the point helpers and the pixel test depend on.
    void SetUp() override {
        PreviewTest::SetUp();
        eng::Input::isMobile(false);
        eng::UIScreen::size({1920, 1080});
        auto root = eng::Object::Create("Overlay");
        root->AddComponent<eng::Canvas>();
        auto panel = Panel("Panel_Formation", root);
        ASSERT_TRUE(panel);
        tool = panel->GetComponent<FormationTool>();
        ASSERT_TRUE(tool && tool->curCamera && tool->rt);
        for (const char *name :
             {"UI_FORMATION_HERO_MOVE", "UI_FORMATION_HERO_UPDATE", "UI_FORMATION_HERO_MOVE_END"}) {
            const std::string event = name;
            // The name is copied into the lambda because the listener outlives this pass of the
            // loop. The event's value is ignored; tests compare names and their order.
            listeners.Add(event, [this, event](const eng::Value &) { events.push_back(event); });
        }
        // One frame passes before a test injects its first press.
        Frames(1);
    }
    // The listeners hold a pointer to this fixture, so they go before the base class takes the
    // scene down.
    void TearDown() override {
        listeners.RemoveAll();
        PreviewTest::TearDown();
    }
    /// The screen point that shows this world point in the panel's image.
    eng::Vec2 ScreenOf(eng::Vec3 world) const {
        // The camera answers in render texture pixels, so dividing by 0.6 gives the screen: pixel
        // (576, 324) becomes (960, 540), the middle of 1920 x 1080.
        const eng::Vec3 pixel = tool->curCamera->WorldToScreenPoint(world);
        return {pixel.x / 0.6f, pixel.y / 0.6f};
    }
    // Aims 0.9 above the slot's origin, at the body of the hero standing there. A press here picks
    // the hero up, and a release here counts as dropping onto that hero.
    eng::Vec2 HeroPoint(int slot) const {
        return ScreenOf(tool->positionGrid[std::size_t(slot)]->transform()->position() +
                        eng::Vec3{0, 0.9f, 0});
    }
    /// A point of the slot's ground in front of where its hero stands.
    eng::Vec2 GroundPoint(int slot) const {
        // The sideways and forward offset keeps the point clear of the hero's body, so a release
        // here meets the slot but not its hero. Tests use the difference to tell a swap from a
        // return.
        return ScreenOf(tool->positionGrid[std::size_t(slot)]->transform()->position() +
                        eng::Vec3{0.55f, 0, -0.5f});
    }
    /// Presses at from, drags over a few frames to to, and lets go there.
    void Drag(eng::Vec2 from, eng::Vec2 to) {
        // The pointer is at the start before the button goes down, and a frame passes in between,
        // so the press is seen there and not at the pointer's earlier place.
        eng::Input::InjectMouseMove(from);
        eng::Input::InjectMouseButton(0, true);
        Frames(1);
        for (int step = 1; step <= 4; ++step) {
            // Quarter steps that end exactly on the target: from x 400 to 800 the pointer visits
            // 500, 600, 700 and 800.
            const float t = float(step) / 4;
            eng::Input::InjectMouseMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            Frames(1);
        }
        // The release gets a frame of its own and one more follows before the caller reads the
        // line-up.
        eng::Input::InjectMouseButton(0, false);
        Frames(1);
        Frames(1);
    }
    std::string GuidOn(int slot) const {
        auto hero = tool->positionGrid[std::size_t(slot)]->CurHero;
        return hero ? hero->CurActor->heroGuid : "";
    }

    eng::Handle<FormationTool> tool;
    // Grows over a whole test, so a test clears it before a drag that is to be judged alone.
    std::vector<std::string> events;
    support::BusListeners listeners;
};

TEST_F(FormationToolTest, LaysOutTheTextAndReadsTheLineUpBack) {
    EXPECT_EQ(tool->GetFormationHeroStr(), "");
    EXPECT_EQ(tool->GetHeroLineUps(), "");
    // Entries are separated by a bar and their fields by commas; the first field is the slot,
    // counted from 0, and the second the hero's guid.
    tool->InitLineupHero("0,h10,2,1,0,0,0,1|3,h13,2,2", false);
    EXPECT_EQ(tool->GetFormationHeroStr(), "0,h10|3,h13");
    // The same line-up with slots counted from 1: slots 0 and 3 come out as 1 and 4.
    EXPECT_EQ(tool->GetHeroLineUps(), "1,h10|4,h13");
    EXPECT_EQ(tool->GetLineUpHeroCount(), 2);
    // The answer is the lowest empty slot. With 0 and 3 taken that is 1; once all five are taken
    // it is -1.
    EXPECT_EQ(tool->GetGridPosId(), 1);
    EXPECT_TRUE(tool->GetHeroTransformByActorId("h13"));
    EXPECT_FALSE(tool->GetHeroTransformByActorId("nobody"));
    auto h10 = tool->heroActorDict["h10"];
    EXPECT_EQ(h10->CurActor->mObject->transform()->localScale().x, 2.7f);

    // Fills slots 0 to 4 and gives h10 other look fields, 2,2 in place of 2,1. The preview found
    // under the guid stays the same object while the character inside it is built anew, so code
    // may keep the preview's handle but should read the character through it again.
    tool->InitLineupHero("0,h10,2,2|1,h11,2,1|2,h12,2,1|3,h13,2,1|4,h14,2,1|7,h17,2,1", true);
    EXPECT_EQ(tool->heroActorDict["h10"], h10) << "laid out again, the same preview is reused";
    EXPECT_EQ(h10->CurActor->mObject->name, "Player_F_01") << "rebuilt with the new look";
    EXPECT_EQ(tool->GetGridPosId(), -1);
    EXPECT_FALSE(tool->heroActorDict.contains("h17")) << "a slot outside 0 to 4 places nobody";

    // An empty text clears the grid without destroying the previews: h10 is still a valid handle,
    // its position index is -1 for no slot, and it is hidden through its parent.
    tool->InitLineupHero("", false);
    EXPECT_EQ(tool->GetLineUpHeroCount(), 0);
    EXPECT_FALSE(h10->object()->activeInHierarchy()) << "parked under the hidden pool node";
    EXPECT_EQ(h10->CurPosIndex, -1);
}

TEST_F(FormationToolTest, ARealDragMovesToAnEmptySlotSwapsWithAHeroAndOtherwiseReturns) {
    tool->InitLineupHero("0,A,2,1,0,0,0,1|1,B,2,2|3,C,2,1", false);
    support::LogCapture sounds;

    // A leaves slot 0 for the empty slot 2. The text is written in slot order, so B now comes
    // before A.
    Drag(HeroPoint(0), GroundPoint(2));
    EXPECT_EQ(tool->GetFormationHeroStr(), "1,B|2,A|3,C") << "onto an empty slot: moved";
    // The list was not cleared after the layout, so an exact match also shows that laying out
    // heroes sends none of the three events.
    EXPECT_EQ((std::vector<std::string>{"UI_FORMATION_HERO_MOVE", "UI_FORMATION_HERO_UPDATE",
                                        "UI_FORMATION_HERO_MOVE_END"}),
              events);
    EXPECT_FALSE(tool->IsReplacingHero());
    // -1 means that no press is being followed, so the next one can start a drag.
    EXPECT_EQ(tool->curFingerId, -1);
    auto a = tool->heroActorDict["A"];
    // The hero becomes a child of its new slot, which is why standing on it means a local position
    // of exactly zero.
    EXPECT_EQ(a->transform()->parent(), tool->positionGrid[2]->transform());
    EXPECT_EQ(a->transform()->localPosition(), (eng::Vec3{0, 0, 0})) << "it stands on the slot";
    EXPECT_FALSE(sounds.Contains("formation_HeroPosSet")) << "a move makes no sound";

    events.clear();
    // Released on the body of C, A trades places with it: A goes from 2 to 3 and C from 3 to 2,
    // while B on 1 is untouched.
    Drag(HeroPoint(2), HeroPoint(3));
    EXPECT_EQ(tool->GetFormationHeroStr(), "1,B|2,C|3,A") << "onto another hero: swapped";
    EXPECT_EQ(tool->GetHeroLineUps(), "2,B|3,C|4,A");
    EXPECT_EQ(events.size(), 3u);
    EXPECT_TRUE(sounds.Contains("formation_HeroPosSet"));

    // Slot 3 belongs to A and the release misses A's body, so this is neither a move nor a swap
    // and B goes home.
    Drag(HeroPoint(1), GroundPoint(3));
    EXPECT_EQ(tool->GetFormationHeroStr(), "1,B|2,C|3,A") << "onto an occupied slot's ground: back";
    // Still inside the 1920 x 1080 screen, near its corner, but over none of the slots.
    Drag(HeroPoint(1), {1900, 1060});
    EXPECT_EQ(tool->GetFormationHeroStr(), "1,B|2,C|3,A") << "outside every slot: back";
    EXPECT_EQ(tool->heroActorDict["B"]->transform()->parent(), tool->positionGrid[1]->transform());
    EXPECT_EQ(tool->heroActorDict["B"]->transform()->localPosition(), (eng::Vec3{0, 0, 0}));

    events.clear();
    // Slots 4 and 0 are both empty by now, so the press meets ground with nobody on it.
    Drag(GroundPoint(4), GroundPoint(0));
    EXPECT_TRUE(events.empty()) << "a press on no hero starts no drag";
}

TEST_F(FormationToolTest, AHeroRemovedOrCancelledInMidDragEndsTheDrag) {
    tool->InitLineupHero("0,A,2,1|2,B,2,1", false);
    // Press and first move are injected by hand so that the button is still down when the drag is
    // interrupted.
    eng::Input::InjectMouseMove(HeroPoint(0));
    eng::Input::InjectMouseButton(0, true);
    Frames(1);
    eng::Input::InjectMouseMove(GroundPoint(4));
    Frames(1);
    ASSERT_TRUE(tool->IsReplacingHero());
    // Cancels while the pointer is over empty slot 4 with the button held. The later release there
    // must not count as a drop, so A is still listed on slot 0 afterwards.
    tool->OnInitSwapHero();
    EXPECT_FALSE(tool->IsReplacingHero());
    EXPECT_EQ(tool->heroActorDict["A"]->transform()->localPosition(), (eng::Vec3{0, 0, 0}))
        << "back on its slot";
    eng::Input::InjectMouseButton(0, false);
    Frames(2);
    EXPECT_EQ(tool->GetFormationHeroStr(), "0,A|2,B");

    eng::Input::InjectMouseMove(HeroPoint(2));
    eng::Input::InjectMouseButton(0, true);
    Frames(1);
    // The press alone starts the drag; no movement is needed first.
    ASSERT_TRUE(tool->IsReplacingHero());
    // Unlike a cancel, this takes B out of the dictionary. The move and release that follow must
    // neither reach the removed hero nor put it on slot 4.
    tool->RemoveHero("B");
    EXPECT_FALSE(tool->IsReplacingHero()) << "the removed hero is no longer dragged";
    eng::Input::InjectMouseMove(GroundPoint(4));
    Frames(1);
    eng::Input::InjectMouseButton(0, false);
    Frames(2);
    EXPECT_EQ(tool->GetFormationHeroStr(), "0,A");
    EXPECT_FALSE(tool->heroActorDict.contains("B"));

    // A new layout in mid-drag: the dragged hero is parked and its drop takes no slot.
    eng::Input::InjectMouseMove(HeroPoint(0));
    eng::Input::InjectMouseButton(0, true);
    Frames(1);
    ASSERT_TRUE(tool->IsReplacingHero());
    // Drops what picking A up has sent, so the list holds just what comes from the new layout
    // onwards.
    events.clear();
    tool->InitLineupHero("0,C,2,1", false);
    EXPECT_FALSE(tool->IsReplacingHero());
    eng::Input::InjectMouseMove(GroundPoint(4));
    Frames(1);
    eng::Input::InjectMouseButton(0, false);
    Frames(2);
    EXPECT_EQ(tool->GetFormationHeroStr(), "0,C");
    // A is parked by the new layout, not removed: its entry is still in the dictionary with index
    // -1, and slot 0 belongs to C.
    EXPECT_EQ(tool->heroActorDict["A"]->CurPosIndex, -1);
    EXPECT_TRUE(events.empty()) << "the dropped drag dispatches nothing";
}

TEST_F(FormationToolTest, AGuidPlacedAgainLeavesItsOldSlotAndADisplacedHeroIsParked) {
    tool->InitLineupHero("0,A,2,1|1,B,2,1", false);
    auto b = tool->heroActorDict["B"];
    // A already stands on 0, so placing it on 2 has to empty 0 first. The free slot reported next
    // is therefore 0.
    tool->CreateHero(2, "A", std::string("2,1"), false, false);
    EXPECT_EQ(tool->GetFormationHeroStr(), "1,B|2,A") << "no slot lists A twice";
    EXPECT_EQ(tool->GetGridPosId(), 0);

    // Slot 1 is held by B. The newcomer takes the slot, and B stays in the dictionary without one.
    tool->CreateHero(1, "C", std::string("2,2"), true, true);
    EXPECT_EQ(tool->GetFormationHeroStr(), "1,C|2,A");
    EXPECT_EQ(b->CurPosIndex, -1) << "the displaced hero is parked";
    EXPECT_FALSE(b->object()->activeInHierarchy()) << "out of sight";
    tool->RemoveHero("B");
    // A handle turns false once its object is gone; the frame lets the removal finish before b is
    // tested.
    Frames(1);
    EXPECT_FALSE(b) << "a parked hero is removed by its guid";
    EXPECT_FALSE(tool->heroActorDict.contains("B"));
    // A guid that was never placed is ignored and the line-up stays as it was.
    tool->RemoveHero("nobody");
    EXPECT_EQ(tool->GetFormationHeroStr(), "1,C|2,A");
}

TEST_F(FormationToolTest, SlotEffectsShowHideAndEndAfterTheirLife) {
    auto slot = tool->positionGrid[0];
    ASSERT_TRUE(slot->selectEff && slot->defaultEff && slot->actorChangeEff);
    EXPECT_FALSE(slot->actorChangeEff->activeSelf());
    EXPECT_TRUE(slot->defaultEff->activeSelf());
    EXPECT_EQ(slot->actorChangeEff->transform()->localPosition(), (eng::Vec3{0, 1.7f, 8}));
    support::LogCapture sounds;
    // The effect is already showing at the second call, so the sound's name appears in the log a
    // single time.
    slot->ShowActorChangeEff(true);
    slot->ShowActorChangeEff(true);
    EXPECT_EQ(sounds.Count("formation_HeroPull"), 1) << "shown twice, pulled once";

    // Opening shows the load effect in place of the default one; when its life ends, the default
    // effect comes back by itself.
    tool->OpenFormationRoot();
    ASSERT_TRUE(slot->defaultLoadEff);
    EXPECT_TRUE(slot->defaultLoadEff->activeSelf());
    EXPECT_FALSE(slot->defaultEff->activeSelf());
    Frames(45);  // 0.9 s: past the load effect's 0.8 s
    EXPECT_FALSE(slot->defaultLoadEff->activeSelf());
    EXPECT_TRUE(slot->defaultEff->activeSelf());

    // Slots 0 and 3 get the effect and 9, beyond the last slot, is passed over. The effect is made
    // on first play, so slot 1 still has an empty handle.
    tool->PlayLineupHeroEff("0|3|9");
    ASSERT_TRUE(slot->lineUpEff && tool->positionGrid[3]->lineUpEff);
    EXPECT_FALSE(tool->positionGrid[1]->lineUpEff);
    EXPECT_TRUE(slot->lineUpEff->activeSelf());
    // 65 frames of 0.02 s make 1.3 s, past the end of this effect.
    Frames(65);
    EXPECT_FALSE(slot->lineUpEff->activeSelf());
}

/// The box of the pixels that show a blue shirt; width 0 when there are none.
struct ShirtBox {
    // The edges start inverted, so the first matching pixel sets all four through min and max, and
    // a box that met no pixel still has right below left.
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
    // Both edges belong to the box, hence the 1: left 100 and right 119 are 20 pixels.
    int width() const { return right < left ? 0 : right - left + 1; }
    int height() const { return top < bottom ? 0 : top - bottom + 1; }
};

ShirtBox Shirt(const eng::Image &picture) {
    ShirtBox box;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const eng::Color c = picture.GetPixel(x, y);
            // Blue has to be strong and clearly ahead of the other channels: (0.2, 0.35, 0.6)
            // passes, while a grey of 0.6 in each channel fails.
            if (!(c.b > 0.45f && c.b > c.r + 0.3f && c.b > c.g + 0.2f)) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.bottom = std::min(box.bottom, y);
            box.top = std::max(box.top, y);
        }
    return box;
}

// A hero on the grid is drawn through the view of its own camera and placed by an axis
// scaled for that view's shape; a window that takes another shape after the heroes were
// placed leaves their shape in the stage's texture as it was, also once their matrices
// are written again.
TEST_F(FormationToolTest, AHeroKeepsItsShapeWhenTheWindowTakesAnotherShape) {
    if (!support::OpenTestWindow(1024, 576, "formation")) GTEST_SKIP() << "no GLES 3.0 context";
    tool->InitLineupHero("2,h12,2,1", false);
    Frames(3);
    const ShirtBox wide = Shirt(tool->rt->ReadPixels());
    // Without this check two empty boxes would agree at 0 and the comparison below would pass with
    // no hero drawn.
    ASSERT_GT(wide.width(), 10) << "the hero's shirt shows";

    // The window goes from 16:9 to 4:3. A context was available a moment ago, so a failure here is
    // an error and not a reason to skip.
    ASSERT_TRUE(support::OpenTestWindow(1024, 768, "formation"));
    // The next refresh of the figure's matrices, as a move or a change of scale brings.
    tool->heroActorDict["h12"]->CurActor->sm->UpdateRendererImmdiate();
    Frames(3);
    const eng::Image picture = tool->rt->ReadPixels();
    picture.SavePng(support::PicturePath("formation_after_resize.png"));
    const ShirtBox square = Shirt(picture);
    // Two pixels allow for rounding at the edges. A shape that followed the window would be off by
    // a factor of 4/3, turning a width of 60 into 80 or 45.
    EXPECT_NEAR(square.width(), wide.width(), 2) << "as wide as before";
    EXPECT_NEAR(square.height(), wide.height(), 2) << "as tall as before";
}

}  // namespace
