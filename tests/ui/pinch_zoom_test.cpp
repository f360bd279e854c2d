/*
 * Pinches a minimap and a large board with made-up touches and checks that the zoom keeps the
 * point between the fingers in place and stays within its bounds. The position under the fingers
 * is compared before and after as a fraction of the picture, and, where a drawing context exists,
 * as a pixel of a texture whose colours encode position. Touches are queued and take effect when a
 * frame runs, so finger moves are followed by Frames. The minimap finds its own parts, while the
 * board's tool is handed them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/frame_loop.h"
#include "engine/scene/transform.h"
#include "ui/touch_fixture.h"
#include "ui/widgets/gesture_scale_tool.h"
#include "ui/widgets/touch_mini_map.h"

using namespace eng;

namespace {

/// A map picture whose texels tell where they are: red grows to the right, green upwards.
std::shared_ptr<Texture2D> MapTexture() {
    Image pixels;
    // With 256 texels a side, a texel's column and row each fit one byte, so red and green hold
    // the exact position.
    pixels.width = pixels.height = 256;
    pixels.rgba.resize(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            std::uint8_t *p = &pixels.rgba[std::size_t(y * 256 + x) * 4];
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            p[2] = 128;
            p[3] = 255;
        }
    return Texture2D::FromImage(pixels, "map");
}

bool SameTexel(Color a, Color b) {
    // Lets red and green differ by two texel steps but not three, which leaves room for filtering.
    // Blue is the same across the picture and would tell nothing.
    return std::fabs(a.r - b.r) < 2.5f / 255 && std::fabs(a.g - b.g) < 2.5f / 255;
}

class PinchTest : public touchtest::TouchTest {
protected:
    /// Two fingers spread apart around a point, a few pixels each frame.
    static void Spread(Vec2 centre, int frames, float step, float start = 14) {
        // The fingers land in a frame of their own, so the first Moved frame has an earlier
        // position to be compared with; the number of zoom steps is therefore the frames argument.
        Touch(0, TouchPhase::Began, centre - Vec2{start, start});
        Touch(1, TouchPhase::Began, centre + Vec2{start, start});
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            // Measured from the start and equal on both sides, so the midpoint stays exactly at
            // the centre. With a start of 14 and a step of 6 the offsets are 20, 26, 32 and 38.
            float d = start + step * float(i);
            Touch(0, TouchPhase::Moved, centre - Vec2{d, d});
            Touch(1, TouchPhase::Moved, centre + Vec2{d, d});
            Frames(1);
        }
    }
    static void Lift() {
        Touch(0, TouchPhase::Ended, {});
        Touch(1, TouchPhase::Ended, {});
        Frames(1);
    }
    // The result is in the rectangle's own unscaled units, counted from its pivot. Callers divide
    // by the size and add the pivot, which gives a fraction that stays comparable when the scale
    // or the pivot changes.
    static Vec2 LocalUnder(const RectTransform &rect, Vec2 screen) {
        Vec2 local;
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, nullptr, local);
        return local;
    }
};

class MiniMapTest : public PinchTest {
protected:
    /// A minimap of a 200 x 200 frame at the screen's centre showing a picture of its size.
    Handle<TouchMiniMap> MiniMap() {
        auto map_root = Child(root, "MiniMap", {200, 200});
        auto frame = Child(map_root, "Scroll", {200, 200});
        frame->AddComponent<UIImage>()->color({0, 0, 0, 1});
        // A mask clips to the graphic on its own object, so the image above has to be there.
        frame->AddComponent<Mask>();
        auto picture_object = Child(frame, "RawImage_MiniMap", {200, 200});
        picture = picture_object->AddComponent<RawImage>();
        picture->texture(MapTexture(), {256, 256});
        auto scroll = frame->AddComponent<ScrollRect>();
        scroll->content = picture->GetComponent<RectTransform>();
        // Added last, when the frame, the picture and the scroll view it works with are in place.
        auto map = map_root->AddComponent<TouchMiniMap>();
        Frames(1);
        return map;
    }
    Handle<RawImage> picture;
};

}  // namespace

TEST_F(MiniMapTest, ThePointUnderTwoPinchingFingersStaysPut) {
    // Without a drawing context the pixel checks are left out, but the geometric ones still run.
    bool drawing = StartDrawing();
    auto map = MiniMap();
    const Vec2 centre{240, 230};
    Vec2 before = LocalUnder(picture->rectTransform(), centre) / 200.f + picture->rectTransform().pivot();
    Frames(1);
    Color seen;
    if (drawing) seen = LastFrame("ui_minimap_before.png").GetPixel(240, 230);

    Spread(centre, 4, 6);
    EXPECT_FLOAT_EQ(picture->transform()->localScale().x, 1.4f) << "four steps of 0.1";
    // A pinch must not end as a tap on the map when the fingers lift.
    EXPECT_FALSE(map->canClickImage);
    Vec2 after = LocalUnder(picture->rectTransform(), centre) / 200.f + picture->rectTransform().pivot();
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    if (drawing) {
        const Image &shot = LastFrame("ui_minimap_zoomed.png");
        Color now = shot.GetPixel(240, 230);
        EXPECT_TRUE(SameTexel(now, seen)) << "the same texel under the fingers: " << now.r * 255 << ","
                                          << now.g * 255 << " was " << seen.r * 255 << "," << seen.g * 255;
    }
    Lift();
}

TEST_F(MiniMapTest, PinchingClampsTheScaleAndOneFingerPansOnlyWhenZoomed) {
    auto map = MiniMap();
    auto scroll = map->scroll;
    EXPECT_TRUE(scroll->enabled()) << "with no finger down the frame's view is on";
    Swipe({200, 200}, {230, 200}, 2);
    EXPECT_TRUE(map->canClickImage) << "a moving finger at scale 1 may still tap";

    // The widget's own figure and the transform are set together, so the next step starts from one
    // consistent scale.
    map->changeScale = 1.45f;
    picture->transform()->localScale({1.45f, 1.45f, 1.45f});
    Spread({200, 200}, 2, 6);
    EXPECT_FLOAT_EQ(map->changeScale, 1.5f) << "1.55 is clamped, and stays at the top";
    Lift();
    Swipe({200, 200}, {230, 200}, 2);
    EXPECT_FALSE(map->canClickImage) << "a moving finger on a zoomed map pans, it does not tap";
}

TEST(MiniMapPinch, TheSquaredDistanceRatioDecides) {
    using S = TouchMiniMap::ScaleType;
    // These cases fix the thresholds between narrow bounds: a squared ratio of 1.0404 (102 against
    // 100) is still no pinch and 1.0609 is one, while 0.9526 is none and 0.9409 shrinks.
    const struct {
        float spread;  ///< Distance now, against 100 a frame ago.
        S type;
    } cases[] = {{102, S::Nil}, {97.6f, S::Nil}, {103, S::Magnify}, {97, S::Shrink}};
    for (auto [spread, type] : cases) {
        Vec2 p0{0, 0}, p1{spread, 0};
        // The last argument is the finger's movement in this frame, so the previous position is p1
        // - d1, at distance 100.
        Vec2 d1{spread - 100, 0};
        EXPECT_EQ(TouchMiniMap::PinchTest(p0, {}, p1, d1), type) << spread;
    }
}

TEST_F(MiniMapTest, ZoomingOutPinsThePictureToTheFramesEdge) {
    auto map = MiniMap();
    // Zoom in around the right-hand side, then pinch in until the left edge would come
    // inside the frame: the picture is pulled back onto the frame's left edge.
    Spread({260, 200}, 4, 6);
    Touch(0, TouchPhase::Began, {200, 200});
    Touch(1, TouchPhase::Began, {300, 200});
    Frames(1);
    // The fingers start 100 apart and go to 90, 70, 50 and 30. Even the first squared ratio, 0.81,
    // is well inside the shrinking range, so each frame is a zoom step.
    for (float d = 45; d > 5; d -= 10) {
        Touch(0, TouchPhase::Moved, {250 - d, 200});
        Touch(1, TouchPhase::Moved, {250 + d, 200});
        Frames(1);
    }
    Lift();
    float scale = picture->transform()->localScale().x;
    EXPECT_LT(scale, 1.4f);
    auto &rect = picture->rectTransform();
    // The local position is where the pivot sits, so the left edge lies the scaled width times the
    // pivot to its left: at scale 1.2 and pivot 0.5 that is 120.
    float left = picture->transform()->localPosition().x - 200 * scale * rect.pivot().x;
    EXPECT_LE(left, map->scrollLeft + 1e-3f) << "the picture still covers the frame's left edge";
}

// Turns on the global mobile flag for the gesture tool and puts it back afterwards, so that other
// fixtures do not inherit it.
class GestureTest : public PinchTest {
protected:
    void SetUp() override {
        PinchTest::SetUp();
        Input::isMobile(true);
    }
    void TearDown() override {
        Input::isMobile(false);
        PinchTest::TearDown();
    }
    /// A board of 800 x 800 under the screen's canvas, panned by the game's scroll view.
    Handle<GestureScaleTool> Board() {
        auto frame = Child(root, "Frame", {400, 400});
        auto board_object = Child(frame, "Board", {800, 800});
        board = board_object->GetComponent<RectTransform>();
        board_object->AddComponent<RawImage>()->texture(MapTexture(), {256, 256});
        pan = frame->AddComponent<ScrollRectDrag>();
        pan->content = board;
        // The scroll view itself sets no bounds on the board here, so the limits seen in these
        // tests come from the tool.
        pan->movementType = MovementType::Unrestricted;
        auto tool = frame->AddComponent<GestureScaleTool>();
        tool->mRectTransform = board;
        tool->mScrollRect = pan;
        Frames(1);
        return tool;
    }
    Handle<RectTransform> board;
    Handle<ScrollRectDrag> pan;
};

TEST_F(GestureTest, ThePointUnderTwoPinchingFingersStaysPutAndThePivotComesBack) {
    bool drawing = StartDrawing();
    auto tool = Board();
    int calls = 0;
    tool->SetChangeScaleBackCall([&calls](Value) { ++calls; });
    const Vec2 centre{250, 180};
    Vec2 before = LocalUnder(*board, centre) / 800.f + board->pivot();
    Frames(1);
    Color seen;
    if (drawing) seen = LastFrame("ui_gesture_before.png").GetPixel(250, 180);
    Spread(centre, 10, 5);
    float expected = 1;
    // Mirrors the tool's step: 1.2 times the scale once above 1, times 0.02. From 1 it goes to
    // 1.024, then 1.048576, and after ten steps to about 1.268.
    for (int i = 0; i < 10; ++i) expected += (expected > 1 ? 1.2f * expected : 1.2f) * 0.02f;
    EXPECT_NEAR(board->transform()->localScale().x, expected, 1e-4f);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(tool->mCurCameraMode, GestureScaleMode::Up);
    EXPECT_FALSE(pan->enabled()) << "no panning during a pinch";
    // The fingers are still down here, so the pivot is restored after a zoom step and does not
    // wait for the release.
    EXPECT_EQ(board->pivot(), (Vec2{0.5f, 0.5f}));
    Vec2 after = LocalUnder(*board, centre) / 800.f + board->pivot();
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    if (drawing) {
        EXPECT_TRUE(SameTexel(LastFrame("ui_gesture_zoomed.png").GetPixel(250, 180), seen));
    }
    Lift();
    Frames(1);
    EXPECT_TRUE(pan->enabled());
}

TEST_F(GestureTest, ZoomSpeedFollowsTheScaleAndTheBoundsHold) {
    auto tool = Board();
    // Up to scale 1 the speed is a flat 1.2; above it the speed grows with the scale, 1.25 * 1.2 =
    // 1.5.
    const struct { float scale, speed; } speeds[] = {{0.8f, 1.2f}, {1.25f, 1.5f}};
    for (auto [scale, speed] : speeds) {
        tool->SetScale(scale);
        EXPECT_FLOAT_EQ(tool->SpeedForScale(), speed) << scale;
    }
    FrameLoop::fixedFrameDelta(0.05f);
    Frames(1);
    tool->SetScale(1.49f);
    // No fingers are down in this test, so the step size that ChangeScale uses is filled in by
    // hand. From 1.49 the step is 1.788 * 0.05, about 0.09, which would pass 1.5 and is cut there.
    tool->scaleDelta = tool->SpeedForScale();
    tool->ChangeScale(GestureScaleMode::Up);
    EXPECT_FLOAT_EQ(tool->GetNowScale(), 1.5f);
    // Anchored position stays inside the limits after a step.
    board->anchoredPosition({5000, -5000});
    tool->ChangeScale(GestureScaleMode::Down);
    // The position was pushed past the upper limit in x and the lower one in y, so one step tests
    // both ends.
    EXPECT_FLOAT_EQ(board->anchoredPosition().x, tool->posLimitMax.x);
    EXPECT_FLOAT_EQ(board->anchoredPosition().y, tool->posLimitMin.y);
}

TEST_F(GestureTest, AGlideToAPointOutsideTheLimitsEndsAtTheNearestLimit) {
    auto tool = Board();
    // Just x is out of range: it ends at the limit, while y keeps its requested 10, so the target
    // is clamped per axis.
    tool->PlayNodeMoveByLocalPos({9000, 10, 0}, {1, 1, 1}, 0.2f);
    Frames(2);
    EXPECT_FALSE(pan->horizontal) << "the panning view holds still while the board glides";
    // With the two frames above this makes 17, enough to outlast the 0.2 s glide.
    Frames(15);
    EXPECT_FLOAT_EQ(board->transform()->localPosition().x, tool->posLimitMax.x);
    EXPECT_FLOAT_EQ(board->transform()->localPosition().y, 10);
    EXPECT_TRUE(pan->horizontal);
    tool->ResetState();
    EXPECT_EQ(tool->mCurCameraMode, GestureScaleMode::None);
    EXPECT_EQ(board->transform()->localPosition(), (Vec3{0, 0, 0}));
}
