/*
 * Builds small trees of graphics under the fixture's root, runs frames and checks the vertices,
 * batches, pixels and raycast hits that come out. Most tests follow one path: components are
 * added, Frames or Rebuild makes the meshes, and the results are read from the canvas or the
 * graphic. Expected numbers follow from an 800 x 600 screen whose centre (400, 300) is the root's
 * origin; canvas vertices are in screen units, a graphic's own mesh is centred on its rectangle.
 * Vertices and indices follow drawing order, so fixed offsets such as vertex 4 or index 6 depend
 * on the order in which children are added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"
#include "engine/ui/image.h"
#include "engine/ui/raster.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"
#include "support/test_env.h"

using namespace eng;
using uitest::Quad;
using uitest::UITest;

namespace {

/// Counts its mesh passes.
class CountingQuad : public Graphic {
public:
    int passes = 0;

protected:
    void OnPopulateMesh(VertexHelper &vh) override {
        ++passes;
        // The base class still has to fill the mesh: the tests that count passes also read the
        // four vertices each quad adds to the canvas.
        Graphic::OnPopulateMesh(vh);
    }
};

// Leaves the helper untouched, so the graphic has a rectangle but no geometry. The hit test uses
// it to show that raycasts go by the rectangle and not by the mesh.
class EmptyGraphic : public Graphic {
protected:
    void OnPopulateMesh(VertexHelper &) override {}
};

// Makes an opaque white 30 x 30 sprite with 10 pixel borders, which cut it into nine 10 x 10
// cells. The cell edges therefore lie at uv 1/3 and 2/3, the values that the slicing checks and
// the mask test's sampler rely on.
std::shared_ptr<Sprite> Sheet9x9() {
    Image pixels;
    pixels.width = pixels.height = 30;
    pixels.rgba.assign(30 * 30 * 4, 255);
    auto sprite = Sprite::Create(Texture2D::FromImage(pixels, "frame"), {0, 0, 30, 30});
    sprite->border = {10, 10, 10, 10};
    return sprite;
}

}  // namespace

// Separates two kinds of change. A move is applied to vertices that already exist, while a colour
// is written into the mesh and so needs another pass, but only if the value differs from the one
// held.
TEST_F(UITest, UnchangedGraphicsAreNotRebuiltAndMovedOnesAre) {
    auto a = Child(root, "A", {10, 10})->AddComponent<CountingQuad>();
    auto b = Child(root, "B", {10, 10}, {50, 0})->AddComponent<CountingQuad>();
    Frames(3);
    EXPECT_EQ(a->passes, 1);
    EXPECT_EQ(b->passes, 1);
    // Two quads of four vertices. The check is fatal because index 4, B's first vertex, is read
    // below.
    ASSERT_EQ(canvas->drawVertices().size(), 8u);
    b->transform()->localPosition({60, 0, 0});
    Frames(1);
    EXPECT_EQ(b->passes, 1) << "a move re-places vertices without a new mesh";
    // B's left edge: the centre 400 plus the new offset 60, less half of the width 10, gives 455.
    EXPECT_NEAR(canvas->drawVertices()[4].position.x, 400 + 55, 1e-3f);
    a->color(Color::red());
    Frames(1);
    EXPECT_EQ(a->passes, 2);
    a->color(Color::red());
    Frames(1);
    EXPECT_EQ(a->passes, 2) << "writing the same colour changes nothing";
}

/// The Chinese font loaded afresh, so that its glyph atlas has its first size whatever an
/// earlier case in the process grew.
std::shared_ptr<Font> ChineseFont() { return Font::Load("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"); }

/// A label of the font on a new rectangle.
Handle<Text> ChineseLabel(Handle<Object> object, const std::shared_ptr<Font> &font, int fontSize) {
    auto label = object->AddComponent<Text>();
    label->font(font);
    label->fontSize(fontSize);
    return label;
}

TEST_F(UITest, TextsLaidOutBeforeTheirAtlasGrewTakeTheGlyphsNewPlaces) {
    auto label = ChineseLabel(Child(root, "Label", {200, 60}), ChineseFont(), 24);
    auto font = label->font();
    ASSERT_TRUE(font);
    label->text("\xE4\xB8\xAD");  // one Chinese character
    Frames(1);
    const float before = canvas->drawVertices().at(0).uv0.x;
    // Another text's glyphs fill the atlas until it doubles; placed glyphs move in uv.
    for (char32_t c = U'\u4E00'; font->atlasSize() == Font::kFirstAtlasSize; ++c)
        font->GetGlyph(c, 48, false);
    // Looked up after the atlas has grown, so it holds the current uv. U+4E2D is the character the
    // label shows, and 24 is the label's size; another size would be a different glyph with its
    // own place.
    const Glyph *glyph = font->GetGlyph(U'\u4E2D', 24, false);
    ASSERT_TRUE(glyph);
    Frames(1);
    const float after = canvas->drawVertices().at(0).uv0.x;
    // Shows that the growth really moved the glyph. If the place had stayed the same, the
    // comparison below would pass even with stale vertices.
    EXPECT_NE(after, before);
    // The smallest x of the four corners is the quad's left edge, whichever corner comes first,
    // and that is what the glyph's uv.x gives.
    EXPECT_NEAR(std::min({canvas->drawVertices()[0].uv0.x, canvas->drawVertices()[1].uv0.x,
                          canvas->drawVertices()[2].uv0.x, canvas->drawVertices()[3].uv0.x}),
                glyph->uv.x, 1e-6f)
        << "the label's quad reads the glyph where the grown atlas holds it";
}

// The harder order of the case above: the growth happens while the frame is being built, after the
// first label has already taken its uvs. Those uvs have to be put right before the frame ends,
// since just one frame runs between the change and the checks.
TEST_F(UITest, ATextThatGrowsTheAtlasLeavesNoTextBuiltBeforeItInTheSameFrameAtTheOldPlaces) {
    auto first = ChineseLabel(Child(root, "First", {200, 60}), ChineseFont(), 24);
    auto font = first->font();
    ASSERT_TRUE(font);
    first->text("\xE4\xB8\xAD");  // one Chinese character, drawn first
    auto second = ChineseLabel(Child(root, "Second", {1900, 1000}), font, 90);
    // Draws the first label with its old character while the second is still empty, so that the
    // next frame contains both changes.
    Frames(1);
    // In one frame the first label changes and the second, laid out after it, brings so many
    // new glyphs that the atlas grows.
    first->text("\xE5\x9B\xBD");  // another one
    // The loop writes each code point as three UTF-8 bytes, a form that fits U+0800 to U+FFFF.
    // U+6000 gives 0xE0 | 6 = E6, then 80 and 80. The 200 characters differ, so each needs a glyph
    // of its own.
    std::string many;
    for (char32_t c = U'\u6000'; c < U'\u6000' + 200; ++c)
        many += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    second->text(many);
    // Must be read before the frame: the atlas grows during it, and the assertion that follows
    // compares against this size.
    const int size = font->atlasSize();
    Frames(1);
    ASSERT_GT(font->atlasSize(), size) << "the second label grew the atlas";
    // U+56FD is the character written to the first label above. Asking for it after the frame
    // gives its place in the grown atlas.
    const Glyph *glyph = font->GetGlyph(U'\u56FD', 24, false);
    ASSERT_TRUE(glyph);
    // The first label was added first, so its quad is vertices 0 to 3. The checked at() calls
    // throw on a shorter list, before the unchecked reads of the y values.
    const auto &v = canvas->drawVertices();
    EXPECT_NEAR(std::min({v.at(0).uv0.x, v.at(1).uv0.x, v.at(2).uv0.x, v.at(3).uv0.x}), glyph->uv.x, 1e-6f)
        << "the first label's quad reads its glyph where the grown atlas holds it";
    EXPECT_NEAR(std::min({v[0].uv0.y, v[1].uv0.y, v[2].uv0.y, v[3].uv0.y}), glyph->uv.y, 1e-6f);
}

// Each modifier works on the mesh the one before it left, and puts its copies ahead of what it was
// given. The count would be 40 in either order, so the positions and colours at the end of the
// list are what prove the order.
TEST_F(UITest, MeshModifiersRunInComponentOrderBehindTheOriginal) {
    auto object = Child(root, "Label", {10, 10});
    auto quad = object->AddComponent<Quad>();
    auto shadow = object->AddComponent<Shadow>();
    shadow->effectDistance({2, -2});
    object->AddComponent<Outline>();
    Frames(1);
    // Shadow doubles the quad, then the outline makes four copies of both plus the pair.
    const auto &v = quad->mesh().vertices();
    ASSERT_EQ(v.size(), 4u * 2 * 5);
    EXPECT_EQ(quad->mesh().indices().size(), 6u * 2 * 5);
    // The last four vertices are the untouched quad, drawn on top of its effects. Before them come
    // the shadow's four, and before those the outline's four copies of that pair, 32 vertices.
    const UIVertex &original = v[v.size() - 4];
    EXPECT_EQ(original.color, Color::white());
    EXPECT_NEAR(original.position.x, -5, 1e-4f);
    const UIVertex &shadowed = v[v.size() - 8];
    // The quad's left edge -5 moved by the effect distance 2. The half alpha checked next comes
    // from the shadow's default colour, as the test sets none.
    EXPECT_NEAR(shadowed.position.x, -3, 1e-4f);
    EXPECT_NEAR(shadowed.color.a, 0.5f, 1e-4f);
}

// A and B follow each other without a texture change, so they share one batch of 2 x 6 indices.
// The image's own texture starts the second batch. D belongs to the nested canvas and adds nothing
// to the outer one.
TEST_F(UITest, DrawsBatchByTextureAndNestedCanvasesDrawApart) {
    auto sprite = Sheet9x9();
    QuadAt(root, "A", {10, 10});
    QuadAt(root, "B", {10, 10});
    Child(root, "C", {10, 10})->AddComponent<UIImage>()->sprite(sprite);
    auto nested = Child(root, "Popup", {100, 100});
    auto popup = nested->AddComponent<Canvas>();
    popup->overrideSorting(true);
    popup->sortingOrder(5);
    QuadAt(nested, "D", {10, 10});
    Frames(1);
    ASSERT_EQ(canvas->drawBatches().size(), 2u);
    EXPECT_EQ(canvas->drawBatches()[0].indexCount, 12);
    EXPECT_EQ(canvas->drawBatches()[1].texture, sprite->texture());
    EXPECT_EQ(popup->drawVertices().size(), 4u);
    auto order = Canvas::SortedCanvases();
    ASSERT_EQ(order.size(), 2u);
    // The list runs from the lowest sorting order to the highest, so the popup with order 5 comes
    // last.
    EXPECT_EQ(order.back(), popup.Get());
}

TEST_F(UITest, GroupAlphaMultipliesDownUnlessIgnored) {
    auto outer = Child(root, "Outer", {100, 100});
    outer->AddComponent<CanvasGroup>()->alpha(0.5f);
    auto inner = Child(outer, "Inner", {50, 50});
    inner->AddComponent<CanvasGroup>()->alpha(0.5f);
    inner->AddComponent<Quad>();
    Frames(1);
    // 0.5 of the outer group times 0.5 of the inner one. Once the inner group ignores its parents,
    // its own 0.5 is all that is left.
    EXPECT_NEAR(canvas->drawVertices()[0].color.a, 0.25f, 1e-5f);
    inner->GetComponent<CanvasGroup>()->ignoreParentGroups(true);
    Frames(1);
    EXPECT_NEAR(canvas->drawVertices()[0].color.a, 0.5f, 1e-5f);
}

TEST_F(UITest, SlicedImageKeepsBordersAndTiledRepeats) {
    auto image = Child(root, "Frame", {100, 60})->AddComponent<UIImage>();
    image->sprite(Sheet9x9());
    image->type(ImageType::Sliced);
    // Rebuild makes the mesh at once, so this test needs no frame. It has to be called again after
    // each property change before the mesh is read.
    image->Rebuild();
    const auto &v = image->mesh().vertices();
    ASSERT_EQ(v.size(), 9u * 4);
    // The lower-left corner cell stays 10 x 10 with the border's uvs.
    EXPECT_NEAR(v[2].position.x - v[0].position.x, 10, 1e-4f);
    // The 10 pixel border of a 30 pixel sprite ends at uv 10 / 30, although the image itself is
    // 100 wide.
    EXPECT_NEAR(v[2].uv0.x, 1.f / 3, 1e-4f);
    image->fillCenter(false);
    image->Rebuild();
    EXPECT_EQ(image->mesh().vertices().size(), 8u * 4);

    image->type(ImageType::Tiled);
    image->Rebuild();
    // Width 100 takes three whole tiles and one cut to 10, height 60 takes two rows: 4 x 2 tiles
    // of four vertices.
    EXPECT_EQ(image->mesh().vertices().size(), 4u * 4 * 2) << "100 x 60 in 30 x 30 tiles";
    image->type(ImageType::Filled);
    image->fillAmount(0.25f);
    image->Rebuild();
    // A quarter of the width 100 is 25, measured from the left edge at -50.
    EXPECT_NEAR(image->mesh().vertices()[2].position.x, -50 + 25, 1e-4f);
    image->fillMethod(FillMethod::Radial360);
    image->fillAmount(0.5f);
    image->Rebuild();
    EXPECT_GE(image->mesh().vertices().size(), 4u);
    image->SetNativeSize();
    EXPECT_NEAR(image->rectTransform().rect().width, 30, 1e-4f);
}

TEST_F(UITest, MaskedSlicedImageRendersOnlyInsideTheMask) {
    // A red sliced frame with a white centre, half outside a mask on the right.
    auto mask_object = Child(root, "Mask", {200, 200}, {-100, 0});
    mask_object->AddComponent<Quad>()->color({0, 0, 0.5f, 1});
    mask_object->AddComponent<Mask>();
    auto frame = Child(mask_object, "Frame", {120, 80}, {100, 0})->AddComponent<UIImage>();
    frame->sprite(Sheet9x9());
    frame->type(ImageType::Sliced);
    frame->color(Color::red());
    Frames(1);
    uitest::Picture picture(800, 600);
    // Texture: the border ring is opaque, the centre half transparent.
    auto sampler = [](Vec2 uv) {
        // The sprite's borders end at a third of the texture, so uvs strictly between 1/3 and 2/3
        // on both axes are the centre cell.
        bool centre = uv.x > 1.f / 3 && uv.x < 2.f / 3 && uv.y > 1.f / 3 && uv.y < 2.f / 3;
        return centre ? 0.5f : 1.0f;
    };
    const auto &order = canvas->drawOrder();
    ASSERT_EQ(order.size(), 2u);
    // The mask's plain quad is the first six indices; the rest is the textured frame.
    const auto &indices = canvas->drawIndices();
    picture.Fill(canvas->drawVertices(), indices, 0, 6);
    picture.Fill(canvas->drawVertices(), indices, 6, int(indices.size()) - 6, sampler);
    // Written before the pixel checks, so the picture is there to look at even when one of them
    // fails.
    ASSERT_TRUE(picture.SavePng(uitest::PicturePath("ui_masked_sliced.png")));
    // Mask spans x 200..400; the frame x 340..460, y 260..340.
    EXPECT_EQ(picture.at(345, 300), Color::red()) << "left border inside the mask";
    EXPECT_EQ(picture.at(300, 300), Color(0, 0, 0.5f, 1)) << "mask graphic";
    EXPECT_EQ(picture.at(420, 300), Color::black()) << "clipped outside the mask";
    // The frame's centre starts at x 350, after the 10 pixel border, and the mask ends at 400. At
    // 390 half of red lies over half of the mask's blue 0.5, giving red 0.5 and blue 0.25.
    Color centre = picture.at(390, 300);
    EXPECT_NEAR(centre.r, 0.5f, 0.02f) << "half-transparent centre over the mask graphic";
    EXPECT_NEAR(centre.b, 0.25f, 0.02f);
    EXPECT_EQ(picture.at(390, 265), Color::red()) << "bottom border keeps its 10 pixels";

    // Not maskable, the frame draws whole past the mask.
    frame->maskable(false);
    Frames(1);
    uitest::Picture spilled(800, 600);
    // Starts at index 6 again and so leaves out the mask's quad. The half-transparent centre then
    // lies over plain black.
    spilled.Fill(canvas->drawVertices(), canvas->drawIndices(), 6, int(canvas->drawIndices().size()) - 6,
                 sampler);
    EXPECT_EQ(spilled.at(455, 300), Color::red()) << "right border outside the mask";
    EXPECT_NEAR(spilled.at(420, 300).r, 0.5f, 0.02f) << "centre outside the mask";
}

TEST_F(UITest, HitsHonourMasksGroupsPaddingAndEmptyMeshes) {
    auto mask = Child(root, "Mask", {100, 100});
    mask->AddComponent<Quad>();
    mask->AddComponent<Mask>();
    // Covers x 250 to 550 and y 290 to 310, while the mask covers x 350 to 450. The point at x 520
    // is thus inside the graphic but outside its mask.
    auto wide = Child(mask, "Wide", {300, 20})->AddComponent<EmptyGraphic>();
    Frames(1);
    auto hits = events->RaycastAll({400, 300});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject, wide->object()) << "an empty mesh takes hits, topmost first";
    hits = events->RaycastAll({520, 300});
    EXPECT_TRUE(hits.empty()) << "outside the mask";
    wide->raycastPadding = {0, 0, 0, 15};
    // A padding of 15 at the top leaves y 290 to 295 of the 20 high strip, so at 308 the mask's
    // own quad is the one hit. No frame runs between these changes and the raycasts, which
    // therefore read the current values.
    EXPECT_EQ(events->RaycastAll({400, 308}).size(), 1u) << "padding shrinks the top";
    mask->AddComponent<CanvasGroup>()->blocksRaycasts(false);
    EXPECT_TRUE(events->RaycastAll({400, 300}).empty());
}

TEST_F(UITest, CameraCanvasFillsTheViewAndTakesHitsThroughTheCamera) {
    auto camera = std::make_shared<FixedUICamera>();
    camera->pixels = {800, 600};
    camera->view_projection = FixedUICamera::Perspective({0, 0, -10}, 60, {800, 600}, 0.1f, 100);
    canvas->worldCamera(camera);
    canvas->planeDistance = 5;
    canvas->renderMode(RenderMode::ScreenSpaceCamera);
    QuadAt(root, "Quad", {100, 100});
    Frames(1);
    // The canvas keeps screen-sized units on a plane 5 in front of the camera.
    auto corners = root->GetComponent<RectTransform>()->GetWorldCorners();
    // The camera stands at z -10 and the canvas plane is 5 ahead of it, hence -5. That the corner
    // then projects to pixel (0, 0) shows the canvas scaled to fill the view at this distance.
    EXPECT_NEAR(corners[0].z, -5, 1e-3f);
    Vec2 lower_left = RectTransformUtility::WorldToScreenPoint(camera.get(), corners[0]);
    EXPECT_NEAR(lower_left.x, 0, 0.05f);
    EXPECT_NEAR(lower_left.y, 0, 0.05f);
    // The quad covers x 350 to 450 and y 250 to 350 in pixels, so (440, 340) is inside and (460,
    // 300) is past its right edge.
    EXPECT_EQ(events->RaycastAll({440, 340}).size(), 1u);
    EXPECT_TRUE(events->RaycastAll({460, 300}).empty());
}

TEST_F(UITest, SceneCamerasStandBehindTheUICameraInterface) {
    auto object = Object::Create("Camera");
    auto scene_camera = object->AddComponent<Camera>();
    scene_camera->depth = 3;
    SceneUICamera seen(scene_camera);
    EXPECT_EQ(seen.depth(), 3);
    EXPECT_EQ(seen.pixelSize().x, float(scene_camera->pixelWidth()));
    // A point in front of the camera projects inside its pixels.
    object->transform()->position({0, 0, -10});
    // The camera was moved after the wrapper was made, so the wrapper has to read the transform as
    // it is now. A point straight ahead lands at half of the pixel size.
    Vec3 screen = seen.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(screen.x, seen.pixelSize().x / 2, 0.5f);
    EXPECT_NEAR(screen.y, seen.pixelSize().y / 2, 0.5f);
}
