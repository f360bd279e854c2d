/*
 * Checks the image widgets and the image helpers. The slider and gradient tests rebuild a graphic
 * by hand and read its mesh, so they need no drawn picture; the polygon test counts taps on two
 * stacked objects, and the mask test draws a frame and reads its pixels, which needs a graphics
 * context. The material test puts its own shader lookup behind the UI ports to count how often a
 * material is made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/folders.h"
#include "engine/render/render_assets.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/event_handlers.h"
#include "ui/widgets/image_effects.h"
#include "widget_fixture.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

/// Hands a component's click on as a count.
class ClickCount : public UIBehaviour, public IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData &) override { ++clicks; }
};

class ImageEffectsTest : public widgettest::WidgetTest {
protected:
    /// A sprite of w x h pixels with left and right caps of cap pixels.
    static std::shared_ptr<Sprite> CappedSprite(float w, float h, float cap) {
        auto sprite = Sprite::Create(std::make_shared<Texture2D>(int(w), int(h)), Rect(0, 0, w, h));
        // With no top or bottom border the sprite is cut into columns: 30 pixels with caps of 10
        // give uv ranges of 0 to 1/3, 1/3 to 2/3 and 2/3 to 1.
        sprite->border = {cap, 0, cap, 0};
        return sprite;
    }
    static std::string Sample(const std::string &path) {
        return (support::SourceDir() / "sample/content" / path).string();
    }
};

// A bar of 15 units has room for one whole cap of 10 and 5 units of the other. The direction picks
// the whole one: the left cap for left to right, the right cap for right to left. The cropped cap
// shows half of its third of the texture, so its uv range is 1/6 wide.
TEST_F(ImageEffectsTest, ASliderShorterThanItsCapsCropsTheCapAtItsOuterEdge) {
    const struct {
        SliderImage::Direction direction;
        float wholeFrom, wholeTo;  ///< The x range of the whole cap.
        float cropFrom, cropTo;    ///< The cropped cap's x range and uv range.
        float cropU0, cropU1;
    } cases[] = {
        // Sprite of 30 pixels with 10-pixel caps: inner uvs 1/3 and 2/3.
        {SliderImage::Direction::LEFT_TO_RIGHT, 0, 10, 10, 15, 2.0f / 3, 2.0f / 3 + 1.0f / 6},
        {SliderImage::Direction::RIGHT_TO_LEFT, 5, 15, 0, 5, 1.0f / 6, 1.0f / 3},
    };
    for (const auto &c : cases) {
        auto object = Child(root, "Bar", {15, 10});
        // With the pivot in the corner the mesh runs from x = 0 to 15, which is what the table of
        // cases is written in.
        object->GetComponent<RectTransform>()->pivot({0, 0});
        auto bar = object->AddComponent<SliderImage>();
        bar->sprite(CappedSprite(30, 10, 10));
        bar->type(ImageType::Sliced);
        bar->direction = c.direction;
        bar->Rebuild();
        const auto &v = bar->mesh().vertices();
        // The ranges start inside out, so the first quad sets both ends, and a range that no quad
        // reaches fails its check with 1e9.
        float wholeMin = 1e9f, wholeMax = -1e9f, cropMin = 1e9f, cropMax = -1e9f, u0 = 1e9f, u1 = -1e9f;
        // Each quad is four vertices, with v[q] and v[q + 2] at opposite corners. Adding 3 to q,
        // rather than subtracting from the unsigned size, keeps an empty mesh from wrapping
        // around.
        for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
            const float x0 = v[q].position.x, x1 = v[q + 2].position.x;
            // A quad of no width draws nothing, but its uvs could still widen the ranges gathered
            // below.
            if (x1 - x0 <= 0) continue;
            // Whatever does not fit the whole cap's range counts as cropped, so a misplaced quad
            // shows up as a failure: one from 8 to 12 in the first case would pull cropMin down to
            // 8 instead of 10.
            const bool whole = x0 >= c.wholeFrom - 1e-4f && x1 <= c.wholeTo + 1e-4f;
            if (whole) {
                wholeMin = std::min(wholeMin, x0);
                wholeMax = std::max(wholeMax, x1);
            } else {
                cropMin = std::min(cropMin, x0);
                cropMax = std::max(cropMax, x1);
                u0 = std::min(u0, v[q].uv0.x);
                u1 = std::max(u1, v[q + 2].uv0.x);
            }
        }
        EXPECT_FLOAT_EQ(wholeMin, c.wholeFrom);
        EXPECT_FLOAT_EQ(wholeMax, c.wholeTo);
        EXPECT_FLOAT_EQ(cropMin, c.cropFrom);
        EXPECT_FLOAT_EQ(cropMax, c.cropTo);
        EXPECT_NEAR(u0, c.cropU0, 1e-5) << "the cap shows its inner half";
        EXPECT_NEAR(u1, c.cropU1, 1e-5);
        // Destroyed at once, so that the next case's bar does not share the root with this one.
        Object::DestroyImmediate(object);
    }
}

// At 100 units both caps of 10 fit with 80 left for the middle, so nothing is cropped and the
// vertices must lie where the plain sliced image puts them.
TEST_F(ImageEffectsTest, AWideSliderDrawsLikeASlicedImage) {
    auto a = Child(root, "A", {100, 10})->AddComponent<SliderImage>();
    auto b = Child(root, "B", {100, 10})->AddComponent<UIImage>();
    for (Handle<UIImage> image : {Handle<UIImage>(a), b}) {
        image->sprite(CappedSprite(30, 10, 10));
        image->type(ImageType::Sliced);
        image->Rebuild();
    }
    // The loop below indexes both meshes by the first one's count, so unequal sizes have to stop
    // the test here.
    ASSERT_EQ(a->mesh().vertices().size(), b->mesh().vertices().size());
    for (std::size_t i = 0; i < a->mesh().vertices().size(); ++i)
        EXPECT_EQ(a->mesh().vertices()[i].position, b->mesh().vertices()[i].position);
}

TEST_F(ImageEffectsTest, AGradientRunsFromTheLeftEdgeToTheRight) {
    auto object = Child(root, "Shade", {100, 20});
    auto quad = object->AddComponent<uitest::Quad>();
    auto gradient = object->AddComponent<UIGradientController>();
    gradient->_gradientColor.colorKeys = {{Color::black(), 0}, {Color::white(), 1}};
    // The colour keys are a plain field and assigning them notifies nobody, so the graphic has to
    // be marked stale before it is rebuilt.
    quad->SetVerticesDirty();
    quad->Rebuild();
    // The quad is centred on its origin, so its vertices lie at x = -50 and 50, and the sign of x
    // tells the black edge from the white one.
    for (const UIVertex &v : quad->mesh().vertices())
        EXPECT_NEAR(v.color.r, v.position.x < 0 ? 0 : 1, 1e-6) << v.position.x;

    // No width: every vertex reads the gradient at -offset, which holds the first key.
    object->GetComponent<RectTransform>()->sizeDelta({0, 20});
    gradient->_offset = 0.5f;
    // White is the first key now. The gradient is read at -0.5, before that key, so both edges
    // must show red 1; the left edge had 0 in the first pass, so old colours cannot satisfy the
    // check.
    gradient->_gradientColor.colorKeys = {{Color::white(), 0}, {Color::black(), 1}};
    quad->SetVerticesDirty();
    quad->Rebuild();
    for (const UIVertex &v : quad->mesh().vertices()) EXPECT_NEAR(v.color.r, 1, 1e-6);
}

TEST_F(ImageEffectsTest, ATapOutsideThePolygonFallsThroughToWhatLiesBelow) {
    auto below = Child(root, "Below", {100, 100});
    below->AddComponent<uitest::Quad>();
    auto underneath = below->AddComponent<ClickCount>();
    // Created after its sibling, this square covers it and is offered the tap first.
    auto shaped = Child(root, "Shaped", {100, 100});
    shaped->AddComponent<CustomImage>();
    auto onTop = shaped->AddComponent<ClickCount>();
    // A triangle over the lower-left half of the square.
    shaped->AddComponent<PolygonCollider2D>()->points = {{-50, -50}, {50, -50}, {-50, 50}};
    Frames(1);
    // The triangle's long side is the line x + y = 0. This point sums to -60 and lies inside; the
    // later one at (30, 30) sums to 60 and lies outside, though still within the square.
    Tap(Screen({-30, -30}));
    EXPECT_EQ(onTop->clicks, 1);
    EXPECT_EQ(underneath->clicks, 0);
    Tap(Screen({30, 30}));
    EXPECT_EQ(onTop->clicks, 1) << "outside the triangle";
    EXPECT_EQ(underneath->clicks, 1) << "the tap reached the graphic below";
}

TEST_F(ImageEffectsTest, AMaskedImageLeavesThePixelsOutsideTheClipUntouched) {
    if (!OpenScreen()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    const fs::path package = support::DataDir() / "package";
    fs::create_directories(package / "resources/UI/Material/ImageMaskMat");
    fs::copy_file(Sample("materials/CustomImageMaskMat.mat"),
                  package / "resources/UI/Material/ImageMaskMat/CustomImageMaskMat.mat",
                  fs::copy_options::overwrite_existing);
    // The folders, asset types and shader are all set up before a component that draws with the
    // mask material exists, as that material is found through the package folder.
    Folders::Configure(
        {.package = package, .data = support::DataDir() / "data", .cache = support::DataDir() / "cache"});
    InstallRenderAssetTypes();
    ASSERT_TRUE(Shader::LoadFile("UI/CustomImageMask", Sample("shaders/UI/CustomImageMask.shader")));

    // A red image twice as wide as the mask that holds it.
    auto maskObject = Child(root, "Clip", {100, 100});
    auto mask = maskObject->AddComponent<UIEffectMask>();
    auto imageObject = Child(maskObject, "Wide", {200, 80});
    imageObject->AddComponent<UIImage>()->color({1, 0, 0, 1});
    imageObject->AddComponent<UIImageCustomMask>()->useMask = true;
    Frames(1);
    ASSERT_TRUE(UIImageCustomMask::customImageMaskMat()) << "the shared material loads by its path";
    // The mask reports its edges in screen pixels: half the 100-unit clip on either side of the
    // middle of the screen.
    EXPECT_FLOAT_EQ(mask->MinX(), widgettest::kWidth / 2.0f - 50);
    EXPECT_FLOAT_EQ(mask->MaxY(), widgettest::kHeight / 2.0f + 50);

    const Image &shot = Shot("image_clip");
    auto red = [&shot](Vec2 at) { return shot.GetPixel(int(at.x), int(at.y)).r > 0.9f; };
    EXPECT_TRUE(red(Screen({0, 0})));
    // Near the corner but within both limits: the clip ends at x = 50 and the image at y = 40.
    EXPECT_TRUE(red(Screen({45, 30})));
    EXPECT_FALSE(red(Screen({60, 0}))) << "inside the image, outside the clip";
    EXPECT_FALSE(red(Screen({-90, 0})));
    int outside = 0;
    for (int y = 0; y < widgettest::kHeight; ++y)
        for (int x = 0; x < widgettest::kWidth; ++x) {
            // Testing x is enough, since the image is 80 high and the clip 100, so the clip cuts
            // it at the sides alone.
            const bool inClip = std::abs(x + 0.5f - widgettest::kWidth / 2.0f) < 50;
            // Far stricter than the 0.9 used above, so that even a faint trace of red beyond the
            // clip is counted.
            if (!inClip && shot.GetPixel(x, y).r > 0.01f) ++outside;
        }
    EXPECT_EQ(outside, 0);

    // The clip stays where it was measured until the scripts measure it again.
    maskObject->GetComponent<RectTransform>()->anchoredPosition({40, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(mask->MinX(), widgettest::kWidth / 2.0f - 50);
    mask->UpdateSize();
    // The move of 40 units shifts the left edge from -50 to -10 relative to the middle of the
    // screen.
    EXPECT_FLOAT_EQ(mask->MinX(), widgettest::kWidth / 2.0f - 10);
}

TEST_F(ImageEffectsTest, GreyAndAdditiveMaterialsComeFromTheShaderLookup) {
    class Shaders : public UIPorts::ShaderPort {
    public:
        std::vector<std::string> asked;
        // Logs each request and answers every name with the same shader, so the materials can be
        // made without the shaders they ask for.
        std::shared_ptr<Shader> Find(const std::string &name) override {
            asked.push_back(name);
            return Shader::Find("Unlit/Transparent");
        }
    };
    auto shaders = std::make_shared<Shaders>();
    UIPorts::Ports ports;
    ports.shaders = shaders;
    UIPorts::Install(ports);
    auto image = Child(root, "Icon", {10, 10})->AddComponent<UIImage>();
    UGUITools::SetImageGray(image, true);
    ASSERT_TRUE(image->material());
    EXPECT_EQ(image->material(), UGUITools::GetUIGrayMat()) << "made once";
    UGUITools::SetImageGray(image, false);
    EXPECT_FALSE(image->material());
    UGUITools::SetImageAddMat(image);
    EXPECT_EQ(image->material(), UGUITools::GetUIAddMat());
    // Each material was fetched twice, once by the setter and once by the getter, yet its shader
    // was looked up once, so the material is kept between calls.
    EXPECT_EQ(shaders->asked, (std::vector<std::string>{"UI/Gray", "UI/ColorAdditive"}));
    UGUITools::SetImageAlpha(image, 0.25f);
    EXPECT_FLOAT_EQ(image->color().a, 0.25f);
    UGUITools::SetImageGray({}, true);  // A missing image does nothing.
}

TEST_F(ImageEffectsTest, ClearAllChildrenEmptiesATransformAtOnce) {
    auto parent = Child(root, "List", {10, 10});
    for (int i = 0; i < 3; ++i) Child(parent, "Row", {1, 1});
    UGUITools::ClearAllChildren(parent->transform());
    // Read without running a frame: children merely queued for destruction would still count as 3
    // here.
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

}  // namespace
