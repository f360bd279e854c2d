/*
 * Covers text from font files and UTF-8 decoding through layout to the drawn picture.
 * TextGenerator turns a string and its settings into four vertices per visible glyph, and the UI
 * labels hold such a generator and build their mesh from it. Glyph images come from an atlas that
 * each font fills on request. The Latin and Chinese fonts are shared between tests, so a test that
 * gives one of them fallbacks has to take them away again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/render/texture.h"
#include "engine/text/font.h"
#include "engine/text/text_generator.h"
#include "engine/ui/image.h"
#include "engine/ui/raster.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"
#include "support/test_env.h"

using namespace eng;
using uitest::UITest;

namespace {

// The tests need these two fonts installed at these paths.
const char *kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *kChineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::shared_ptr<Font> Latin() {
    // Loaded once and kept for the whole run, so changes to the font outlast the test that makes
    // them.
    static auto font = Font::Load(kLatinFont);
    return font;
}
std::shared_ptr<Font> Chinese() {
    static auto font = Font::Load(kChineseFont);
    return font;
}

// Uses the Chinese font, which covers the Latin letters in these tests too, so no fallback is
// involved.
TextSettings Box(float w, float h, int size = 20) {
    TextSettings s;
    s.font = Chinese();
    s.fontSize = size;
    s.rect = {0, 0, w, h};
    return s;
}

}  // namespace

// An unknown tag is ordinary text: "<nope>" shows its six characters. An empty string still
// succeeds, with no vertices.
TEST(TextLayout, FourVerticesPerVisibleGlyphNoneForSpacesOrTags) {
    ASSERT_TRUE(Chinese());
    const struct {
        const char *text;
        int glyphs;
    } cases[] = {
        {"ab c", 3}, {"<b>ab</b> <color=#ff0000>c</color>", 3}, {"中文 字", 3}, {"", 0}, {"<nope>", 6}};
    for (auto c : cases) {
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, Box(500, 100)));
        EXPECT_EQ(g.vertices().size(), std::size_t(c.glyphs) * 4) << c.text;
        EXPECT_EQ(g.characterCountVisible(), c.glyphs) << c.text;
    }
    TextGenerator g;
    g.Populate("A<color=#00ff0080>B</color>", Box(500, 100));
    const auto &v = g.vertices();
    ASSERT_EQ(v.size(), 8u);
    // Top-left, top-right, bottom-right, bottom-left.
    EXPECT_LT(v[0].position.x, v[1].position.x);
    EXPECT_EQ(v[0].position.y, v[1].position.y);
    EXPECT_GT(v[1].position.y, v[2].position.y);
    EXPECT_EQ(v[2].position.x, v[1].position.x);
    EXPECT_EQ(v[3].position.x, v[0].position.x);
    // Vertex 4 is the first one of B. The tag's last two digits are alpha: hex 80 is 128 out of
    // 255.
    EXPECT_EQ(v[4].color, Color(0, 1, 0, 128.f / 255));
    EXPECT_EQ(v[0].color, Color::white());
}

TEST(TextLayout, WrapsWordsAndIdeographsAlignsAndTruncates) {
    TextSettings s = Box(120, 200);
    TextGenerator g;
    g.Populate("hello world again", s);
    EXPECT_EQ(g.lineCount(), 2) << "breaks at spaces";
    // Twelve ideographs of 20 units each fit six to a line of 120, hence two lines.
    g.Populate("中文中文中文中文中文中文", s);
    EXPECT_EQ(g.lineCount(), 2) << "ideographs break anywhere";
    float line = Chinese()->LineHeight(20);
    // Room for one and a half lines shows one whole line. The preferred height still counts both,
    // as it measures the text and not what was kept.
    s.rect.height = line * 1.5f;
    g.Populate("中文中文中文中文中文中文", s);
    EXPECT_EQ(g.lineCount(), 1);
    EXPECT_EQ(g.characterCountVisible(), 6) << "the line that does not fit is cut";
    EXPECT_NEAR(g.preferredHeight(), line * 2, 0.01f);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    g.Populate("中文中文中文中文中文中文", s);
    EXPECT_EQ(g.characterCountVisible(), 12);

    TextSettings right = Box(300, 100);
    right.alignment = {1, 1};
    g.Populate("ab", right);
    // Vertex 5 is the top right of the second glyph: 4 vertices for "a", then index 1. The
    // tolerance of 3 allows for the space between the glyph's ink and its advance.
    EXPECT_NEAR(g.vertices()[5].position.x, 300, 3) << "right edge of the last glyph";
    EXPECT_NEAR(TextGenerator::PreferredWidth("ab", right), g.preferredWidth(), 1e-4f);
}

TEST(TextLayout, FallbackFontsFillMissingGlyphsAndCanChange) {
    ASSERT_TRUE(Latin());
    ASSERT_FALSE(Latin()->HasCharacter(U'中'));
    TextSettings s = Box(500, 100);
    s.font = Latin();
    FontAsset asset;
    asset.font = Latin();
    // Setting fallbacks on the asset reaches the shared Latin font, which the settings use
    // directly. Emptying them first makes sure the Chinese character has nowhere to come from, so
    // it yields no quad.
    asset.SetFallbacks({});
    TextGenerator g;
    g.Populate("A中", s);
    EXPECT_EQ(g.characterCountVisible(), 1);
    auto fallback = std::make_shared<FontAsset>();
    fallback->font = Chinese();
    asset.SetFallbacks({fallback});
    g.Populate("A中", s);
    ASSERT_EQ(g.characterCountVisible(), 2);
    EXPECT_EQ(g.vertices()[0].font, Latin().get());
    EXPECT_EQ(g.vertices()[4].font, Chinese().get());
    // Restores the shared font for the tests that run later.
    asset.SetFallbacks({});
}

TEST(TextLayout, CorruptFontIsAnErrorNamingTheFile) {
    auto path = support::DataDir() / "broken.ttf";
    // The temporary stream is closed at the end of this statement, so the whole content is on disk
    // before Load() opens it.
    std::ofstream(path) << "not a font at all";
    support::LogCapture log;
    EXPECT_FALSE(Font::Load(path.string()));
    EXPECT_TRUE(log.Contains(path.string())) << "the file is named";
    EXPECT_FALSE(Font::Load((support::DataDir() / "missing.ttf").string()));
    EXPECT_TRUE(log.Contains("missing.ttf"));
}

TEST(TextLayout, LengthsCountUtf16Units) {
    // The last four bytes are one character above U+FFFF, which takes a surrogate pair: 1 + 1 + 2
    // = 4.
    EXPECT_EQ(Utf16Length("a中\xF0\x9F\x98\x80"), 4);
    // The literal is split because a hex escape takes as many hex digits as follow, and "b" is
    // one. The invalid byte becomes a single U+FFFD and decoding goes on after it.
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b"),
              (std::u32string{U'a', 0xFFFD, U'b'}));
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("中文")), "中文");
}

TEST_F(UITest, WrappedChineseAndEnglishTextRendersWithAFallbackGlyph) {
    auto latin = Latin();
    latin->fallbacks = {Chinese()};
    auto object = Child(root, "Label", {220, 120});
    auto label = object->AddComponent<Text>();
    label->font(latin);
    label->fontSize(24);
    label->text("Hello <color=#ffcc00>world</color> 你好世界和平");
    Frames(1);
    const TextGenerator &gen = label->generator();
    EXPECT_EQ(gen.lineCount(), 2);
    // Five letters, five letters and six ideographs; spaces and tags add nothing.
    EXPECT_EQ(label->visibleCharacterCount(), 16);
    EXPECT_GT(label->preferredWidth(), 220);

    // Draw each glyph from its own font's atlas.
    uitest::Picture picture(800, 600);
    const auto &v = gen.vertices();
    Mat4 m = object->transform()->localToWorldMatrix();
    int covered_latin = 0, covered_chinese = 0;
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
        std::vector<UIVertex> quad;
        // Generator vertices are in the label's own space, so they are moved to world space, which
        // here matches the picture's pixels.
        for (int k = 0; k < 4; ++k)
            quad.push_back({m.MultiplyPoint3x4(v[i + std::size_t(k)].position), v[i + std::size_t(k)].color,
                            v[i + std::size_t(k)].uv});
        const Font *font = v[i].font;
        (font == Chinese().get() ? covered_chinese : covered_latin)++;
        picture.Fill(quad, {0, 1, 2, 2, 3, 0}, 0, 6, [font](Vec2 uv) {
            // A uv of exactly 1 would give an index of size, one past the last texel, so both
            // coordinates are clamped. The atlas holds one byte of coverage per texel.
            int size = font->atlasSize();
            int x = std::clamp(int(uv.x * float(size)), 0, size - 1);
            int y = std::clamp(int(uv.y * float(size)), 0, size - 1);
            return float(font->atlas()[std::size_t(y * size + x)]) / 255.0f;
        });
    }
    // Done before the checks, because the ASSERT below returns early when it fails and would leave
    // the shared font changed.
    latin->fallbacks.clear();
    EXPECT_EQ(covered_latin, 10);
    EXPECT_EQ(covered_chinese, 6);
    ASSERT_TRUE(picture.SavePng(uitest::PicturePath("ui_text.png")));
    // Ink in the first line's left part (white "Hello"), yellow in "world", and on the second line.
    auto ink = [&](int x0, int x1, int y0, int y1, Color want) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Color c = picture.at(x, y);
                // Red only has to be bright, as both wanted colours have full red. Blue tells them
                // apart: 1 for white, 0 for the yellow.
                if (c.r > 0.5f && std::fabs(c.g - want.g) < 0.2f && std::fabs(c.b - want.b) < 0.2f) ++n;
            }
        return n;
    };
    // The label spans x 290..510, y 240..360; lines run down from the top.
    EXPECT_GT(ink(250, 320, 320, 360, Color::white()), 50) << "Hello";
    EXPECT_GT(ink(330, 420, 320, 360, {1, 0.8f, 0}), 50) << "world in yellow";
    EXPECT_GT(ink(250, 400, 280, 320, Color::white()), 100) << "Chinese on the second line";
    EXPECT_EQ(ink(250, 550, 240, 270, Color::white()), 0) << "nothing below the two lines";
}

TEST_F(UITest, TextMeshLabelFindsLinksAndDrawsSpritesOutlineAndGradient) {
    auto asset = std::make_shared<FontAsset>();
    asset->font = Chinese();
    auto atlas = std::make_shared<SpriteAtlas>();
    Image pixels;
    pixels.width = pixels.height = 64;
    pixels.rgba.assign(64 * 64 * 4, 255);
    auto coin = Sprite::Create(Texture2D::FromImage(pixels, "coins"), {32, 0, 32, 32});
    atlas->sprites.insert_or_assign("coin", coin);
    auto object = Child(root, "Label", {400, 60});
    auto label = object->AddComponent<TextMeshLabel>();
    label->fontAsset(asset);
    label->spriteAsset = atlas;
    label->fontSize(20);
    label->text("Go <link=\"shop\">to shop</link> <sprite name=coin>");
    Frames(1);
    const TextGenerator &gen = label->generator();
    ASSERT_EQ(gen.links().size(), 1u);
    // The link's text has seven characters, but the space has no box.
    ASSERT_EQ(gen.links()[0].boxes.size(), 6u) << "t o s h o p";
    EXPECT_EQ(label->linkText(0), "to shop");
    ASSERT_EQ(gen.sprites().size(), 1u);
    // A point on the link's first glyph, in screen pixels (the canvas is the screen).
    Rect box = gen.links()[0].boxes[0];
    Vec3 world = object->transform()->TransformPoint({box.center().x, box.center().y, 0});
    EXPECT_EQ(label->FindIntersectingLink({world.x, world.y}, nullptr), 0);
    EXPECT_EQ(label->linkId(0), "shop");
    // 40 pixels lower is clear of the text, and a miss returns -1.
    EXPECT_EQ(label->FindIntersectingLink({world.x, world.y - 40}, nullptr), -1);
    // Sprite uvs come from the atlas: the right half of the sheet's lower half.
    const auto &mesh = label->mesh().vertices();
    int glyphs = gen.characterCountVisible();
    // The sprite counts as a visible character: 2 for "Go", 6 for the link and 1 for the coin make
    // 9 quads, or 36 vertices.
    ASSERT_EQ(int(mesh.size()), glyphs * 4);
    // The sprite comes last in the text, so the last vertex is its bottom-left corner, at 32 / 64
    // = 0.5 of the sheet's width.
    EXPECT_NEAR(mesh.back().uv0.x, 0.5f, 1e-4f);
    // ...and they draw from the sheet, the glyphs from the font's atlas.
    const auto &batches = canvas->drawBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].texture, label->mainTexture());
    EXPECT_EQ(batches[1].texture, coin->texture());
    EXPECT_EQ(batches[1].indexCount, 6) << "one quad";

    label->outlineWidth(1);
    label->enableVertexGradient(true);
    label->colorGradient(Color::red(), Color::red(), Color::blue(), Color::blue());
    // Rebuilds the mesh at once, so the new settings can be checked without running a frame.
    label->Rebuild();
    ASSERT_EQ(int(label->mesh().vertices().size()), glyphs * 4 * 5)
        << "four outline copies behind the glyphs";
    // The outline copies come first so that the glyphs draw over them. Skipping four copies of
    // glyphs * 4 vertices lands on the first real glyph, while vertex 0 belongs to a copy and has
    // the outline's black.
    const UIVertex &top_left = label->mesh().vertices()[std::size_t(glyphs * 4 * 4)];
    EXPECT_EQ(top_left.color, Color::red());
    EXPECT_EQ(label->mesh().vertices()[std::size_t(glyphs * 4 * 4 + 2)].color, Color::blue());
    EXPECT_EQ(label->mesh().vertices()[0].color, Color::black());
}

TEST(FontAtlas, ClearingDynamicGlyphsEmptiesTheAtlasAndGlyphsComeBack) {
    auto font = Font::Load(kChineseFont);
    ASSERT_TRUE(font);
    // Enough large glyphs to make the atlas grow past its first size.
    for (char32_t c = U'一'; c < U'一' + 200; ++c) font->GetGlyph(c, 48, false);
    ASSERT_GT(font->atlasSize(), Font::kFirstAtlasSize);
    int version = font->atlasVersion();

    font->ClearDynamicGlyphs();
    EXPECT_EQ(font->atlasSize(), Font::kFirstAtlasSize);
    EXPECT_GT(font->atlasVersion(), version) << "textures upload the emptied atlas";
    EXPECT_TRUE(
        std::all_of(font->atlas().begin(), font->atlas().end(), [](std::uint8_t v) { return v == 0; }));

    // The glyph is requested anew, since clearing wiped its pixels. This call both places it and
    // draws it, as the count of non-zero texels confirms.
    const Glyph *again = font->GetGlyph(U'中', 48, false);
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(again->uv.x, 1.0f / 256) << "placed from the atlas's first corner";
    EXPECT_GT(std::count_if(font->atlas().begin(), font->atlas().end(), [](std::uint8_t v) { return v > 0; }),
              0);
}
