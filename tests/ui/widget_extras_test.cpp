/*
 * Checks smaller widgets and effects on the shared test canvas: text links, animations, clipping,
 * polygon images, child instances and camera textures. Most cases build an object under root,
 * start the behaviour, run frames and read the widget's state back. The timed cases count in
 * frames of 0.02 s, so a frame count stands for a duration. The camera case also needs a GL
 * context and is skipped where there is none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "ui/widgets/camera_textures.h"
#include "ui/widgets/hyperlink_text.h"
#include "ui/widgets/image_effects.h"
#include "ui/widgets/ui_animation.h"
#include "widget_fixture.h"

using namespace eng;

namespace {

class WidgetExtrasTest : public widgettest::WidgetTest {};

TEST_F(WidgetExtrasTest, ATappedTextMeshLinkHandsOnItsPositionThenItsId) {
    auto object = Child(root, "Notice", {300, 40});
    auto text = object->AddComponent<TextMeshLabel>();
    text->font(LatinFont());
    text->fontSize(20);
    text->alignment(TextAnchor::MiddleLeft);
    text->text("See <link=\"shop\">SHOP</link> now");
    auto selector = object->AddComponent<TMPUTextLinkSelector>();
    std::vector<std::string> heard;
    selector->linkPos = [&heard](Vec3 at) { heard.push_back("pos " + std::to_string(int(at.z))); };
    selector->linkCallback = [&heard](std::string id) { heard.push_back("id " + id); };
    // The link boxes exist once the text has been laid out, which this frame does.
    Frames(1);
    const auto &links = text->generator().links();
    ASSERT_EQ(links.size(), 1u);
    ASSERT_FALSE(links[0].boxes.empty());
    // The 300-wide label starts at x -150 and the text is aligned left, so -140 is ten pixels into
    // it and ahead of the link.
    Tap(Screen({-140, 0}));  // On "See".
    EXPECT_TRUE(heard.empty());
    // The box is in the label's own coordinates. As the label sits at the centre of the canvas,
    // Screen can turn them into pixels directly.
    Tap(Screen(links[0].boxes[0].center()));
    EXPECT_EQ(heard, (std::vector<std::string>{"pos 0", "id shop"}));
}

TEST_F(WidgetExtrasTest, UIAnimationCallsItsEndWhenTheClipHasRun) {
    auto object = Object::Create("Anim");
    auto player = object->AddComponent<Animation>();
    auto clip = std::make_shared<AnimationClip>();
    clip->length(0.1f);
    player->AddClip(clip, "Opened");
    auto anim = object->AddComponent<UIAnimation>();
    std::vector<std::string> heard;
    anim->Play(
        "Opened", [&heard] { heard.push_back("start"); }, [&heard] { heard.push_back("end"); });
    EXPECT_EQ(heard, std::vector<std::string>{"start"});
    // The clip lasts 0.1 s, or five frames. Four frames reach 0.08 s and must not end it; two more
    // reach 0.12 s and must.
    Frames(4);
    EXPECT_EQ(heard.size(), 1u);
    Frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "end"}));

    anim->Play("Opened", {}, [&heard] { heard.push_back("stopped"); });
    // With true, Stop calls the waiting end at once, so no frame is needed before the check.
    anim->Stop(true);
    EXPECT_EQ(heard.back(), "stopped");
    anim->Play("Opened", {}, [&heard] { heard.push_back("dropped"); });
    anim->enabled(false);
    anim->enabled(true);
    // Ten frames are twice the clip's length, so an end that had survived the disabling would have
    // been called by now.
    Frames(10);
    EXPECT_EQ(heard.back(), "stopped") << "disabling drops the waiting end";
}

TEST_F(WidgetExtrasTest, RollTMPUKeepsTheTagsWhileDigitsRunAhead) {
    auto text = Child(root, "Gold", {200, 40})->AddComponent<TextMeshLabel>();
    UIAnimationController::RollTMPU(text, 0.2f, "<b>1234</b>");
    // Five frames are 0.1 s, half of the 0.2 s roll, so the text is caught while digits are still
    // changing.
    Frames(5);
    const std::string middle = text->text();
    EXPECT_EQ(middle.substr(0, 3), "<b>");
    EXPECT_EQ(middle.substr(middle.size() - 4), "</b>");
    // Eleven characters: three for the opening tag, four digits and four for the closing tag. A
    // constant length means the text does not grow as it rolls.
    EXPECT_EQ(middle.size(), std::string("<b>1234</b>").size()) << "each character still to come is a digit";
    Frames(10);
    EXPECT_EQ(text->text(), "<b>1234</b>");
}

TEST_F(WidgetExtrasTest, AnObjectShakeTurnsBothWaysAndEndsWhereItBegan) {
    auto object = Child(root, "Bell", {10, 10});
    UIAnimationController::StartObjectShake(object, {0, 0, 20});
    float most = 0;
    // 55 frames are 1.1 s, long enough for the shake to finish before the final rotation is
    // checked.
    for (int i = 0; i < 55; ++i) {
        Frames(1);
        float z = object->transform()->localEulerAngles().z;
        // Angles come back as 0 to 360, so a swing of -15 reads as 345; folding it makes the
        // largest swing comparable on both sides.
        if (z > 180) z -= 360;
        most = std::max(most, std::abs(z));
    }
    EXPECT_GT(most, 1);
    EXPECT_LE(most, 20.01f);
    // A quaternion's w is the cosine of half the angle, so 1 means no rotation is left.
    EXPECT_NEAR(object->transform()->localRotation().w, 1, 1e-5);
}

TEST_F(WidgetExtrasTest, ATextMeshTextIsClippedThroughItsMaterial) {
    auto mask = Child(root, "Clip", {100, 60})->AddComponent<UIEffectMask>();
    // The label is a child of the mask and twice as wide, so there is text to cut off on both
    // sides.
    auto textObject = Child(mask->object(), "Label", {200, 40});
    auto text = textObject->AddComponent<TextMeshLabel>();
    text->material(Material::Create("Unlit/Transparent"));
    textObject->AddComponent<UITextMeshProCustomMask>()->UseCustomMask(true);
    Frames(2);
    // The limits are screen pixels: the 100 x 60 mask around (160, 120) has its left edge at 110
    // and its top at 150.
    EXPECT_FLOAT_EQ(text->material()->GetFloat("_MinX"), widgettest::kWidth / 2.0f - 50);
    EXPECT_FLOAT_EQ(text->material()->GetFloat("_MaxY"), widgettest::kHeight / 2.0f + 30);
}

TEST_F(WidgetExtrasTest, APolygonImageTakesItsSpritesPivot) {
    auto image = Child(root, "Shape", {10, 10})->AddComponent<PolygonImage>();
    // The sprite covers the whole 40 x 20 texture, and its pivot is off centre so that it cannot
    // be mistaken for a default.
    image->sprite(Sprite::Create(std::make_shared<Texture2D>(40, 20), Rect(0, 0, 40, 20), {0.25f, 0.75f}));
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform().pivot(), (Vec2{0.25f, 0.75f}));
    EXPECT_EQ(image->rectTransform().sizeDelta(), (Vec2{40, 20}));
}

TEST_F(WidgetExtrasTest, AddChildPlacesAnInstanceUnderItsParent) {
    auto tree = ObjectTree::Parse(
        R"({"objects": [{"name": "Row", "components": [{"type": "eng.Transform", "fields": {"localPosition": [5, 6, 7], "localScale": [2, 2, 2]}}]}]})",
        "row.prefab");
    auto parent = Child(root, "List", {10, 10});
    parent->layer(5);
    auto row = UGUITools::AddChild(parent, tree);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->transform()->parent(), parent->transform());
    // The template's (5, 6, 7) and scale of 2 are replaced by zero and one, and the layer below is
    // taken from the parent.
    EXPECT_EQ(row->transform()->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(row->transform()->localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(row->layer(), 5);
    // A null template gives an empty handle and does not throw.
    EXPECT_FALSE(UGUITools::AddChild(parent, std::shared_ptr<ObjectTree>()));
}

TEST_F(WidgetExtrasTest, CapturedAndPreviewTexturesComeFromTheirCameras) {
    if (!OpenScreen()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    auto object = Object::Create("Preview");
    auto camera = object->AddComponent<Camera>();
    camera->backgroundColor = {0, 1, 0, 1};
    // The rect is x, y, width and height, so the picture is 8 x 4 whatever the size of the screen.
    auto shot = CaptureCameraTools::CaptureCamera({camera}, Rect(2, 2, 8, 4));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 8);
    EXPECT_EQ(shot->height(), 4);
    EXPECT_FALSE(camera->targetTexture()) << "the cameras are given back";

    Handle<RawImage> image;
    Handle<ThrowingTool> tool;
    {
        // The hooks run when this scope closes, which is why the handles are declared outside it
        // and the checks follow the brace.
        DeferHooks defer;  // The tool wakes with its camera and image set.
        image = Child(root, "View", {100, 100})->AddComponent<RawImage>();
        tool = Object::Create("Throwing")->AddComponent<ThrowingTool>();
        tool->previewCamera = camera;
        tool->targetImage = image;
    }
    ASSERT_TRUE(tool->texture());
    EXPECT_EQ(tool->texture()->width(), 1400);
    // One texture is shared: the camera draws into it and the image shows it, so both have to
    // point at the tool's.
    EXPECT_EQ(camera->targetTexture(), tool->texture());
    EXPECT_EQ(image->texture(), tool->texture());
    // Disabling takes the texture from the camera before giving it back. The count of zero also
    // covers what CaptureCamera borrowed earlier in this case.
    tool->enabled(false);
    EXPECT_FALSE(tool->texture());
    EXPECT_FALSE(camera->targetTexture());
    EXPECT_EQ(RenderTexture::temporaryInUse(), 0);
}

}  // namespace
