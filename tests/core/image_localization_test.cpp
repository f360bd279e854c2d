/*
 * Checks that a localisation component replaces what its image shows as soon as it is created. The
 * component takes the name of the sprite or texture already on the image and passes it with its
 * atlas to the UI port, which finds the variant for the language and sets it. AtlasService plays
 * that port and notes each request. This fixes the order in the tests: language and port first,
 * then the image with its sprite, then the component with its fields set.
 */
#include <gtest/gtest.h>

#include "core/language/image_localization.h"
#include "core/language/localization_util.h"
#include "core/ports.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_fixture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_fixture.h"
#include "support/test_env.h"

namespace {

/// A widget of the UI layer that derives from the engine's image, as the circular image does.
class RoundImage : public eng::UIImage {};

/// The UI service as the localisation components reach it: sprites by atlas and name,
/// the variant with the current postfix first.
struct AtlasService : CorePorts::UIPort {
    std::map<std::string, eng::SpriteAtlas> atlases;
    std::map<std::string, std::shared_ptr<eng::Texture>> textures;
    std::vector<std::string> calls;

    std::shared_ptr<eng::Sprite> Find(const std::string &atlas, const std::string &sprite) {
        auto it = atlases.find(atlas);
        if (it == atlases.end()) return nullptr;
        // Chinese is the default language and has no variants. For the others the postfix is
        // joined on, so flag in English becomes flag_EN. The postfix is read without a check, so a
        // language must have been set before this runs.
        if (LocalizationUtil::CurLocalizationType() != LocalizationType::CN)
            if (auto local =
                    it->second.GetSprite(sprite + "_" + *LocalizationUtil::CurLocalizationTypeString()))
                return local;
        // Without a variant the plain sprite is used, and a name the atlas lacks gives null.
        return it->second.GetSprite(sprite);
    }
    void UpdateSpriteImage(eng::Handle<eng::UIImage> image, const std::string &atlas,
                           const std::string &sprite) override {
        // The request is noted before the lookup and with the name as it came in, so the tests see
        // what the component asked for and not what was found.
        calls.push_back("image " + atlas + "/" + sprite);
        image->sprite(Find(atlas, sprite));
    }
    void UpdateCircleSpriteImage(eng::Handle<eng::UIImage> image, const std::string &atlas,
                                 const std::string &sprite) override {
        calls.push_back("circle " + atlas + "/" + sprite);
        image->sprite(Find(atlas, sprite));
    }
    void UpdateRawImageImage(eng::Handle<eng::RawImage> image, const std::string &atlas,
                             const std::string &sprite) override {
        calls.push_back("raw " + atlas + "/" + sprite);
        // A raw image keeps its old texture when nothing is found, whereas the two methods above
        // would set a null sprite.
        if (auto found = Find(atlas, sprite)) image->texture(found->texture(), {16, 16});
    }
    void UpdateRawImageTexture(eng::Handle<eng::RawImage> image, const std::string &path) override {
        // The path goes through the localisation table first, so the list holds the localised
        // path, even when no texture is stored under it.
        std::string local = LocalizationUtil::GetUITextureLocalization(path);
        calls.push_back("texture " + local);
        if (auto it = textures.find(local); it != textures.end()) image->texture(it->second, {16, 16});
    }
};

// Makes a 4 by 4 sprite of one colour: 16 pixels of 4 bytes, with 1.0 stored as 255. Texture and
// sprite get the same name, which the raw image test relies on.
std::shared_ptr<eng::Sprite> Solid(const std::string &name, eng::Color color) {
    eng::Image pixels;
    pixels.width = pixels.height = 4;
    pixels.rgba.clear();
    for (int i = 0; i < 16; ++i)
        for (float c : {color.r, color.g, color.b, color.a}) pixels.rgba.push_back(std::uint8_t(c * 255));
    auto texture = eng::Texture2D::FromImage(pixels, name);
    auto sprite = eng::Sprite::Create(texture, {0, 0, 4, 4});
    sprite->set_name(name);
    return sprite;
}

/// Adds a component with its fields set before its creation step, as a stored template does.
template <class C, class Set>
eng::Handle<C> Stored(eng::Handle<eng::Object> object, Set set) {
    // Declared outside the block because the creation step runs when the block ends; by the return
    // the component has done its work.
    eng::Handle<C> component;
    {
        // Holds back the creation step while the fields are filled in. Without it the component
        // would look for its sprite before it knew its atlas.
        eng::DeferHooks defer;
        component = object->AddComponent<C>();
        set(*component);
    }
    return component;
}

class ImageLocalizationTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        LocalizationUtil::ResetForTest();
        // English, so that a swap is visible: flag is blue and flag_EN is red.
        LocalizationUtil::SetLocalizationType(LocalizationType::EN);
        auto &atlas = ui->atlases["Common"];
        atlas.name = "Common";
        for (auto sprite :
             {Solid("flag", {0, 0, 1, 1}), Solid("flag_EN", {1, 0, 0, 1}), Solid("coin", {0, 1, 0, 1})})
            atlas.sprites.insert_or_assign(sprite->name(), sprite);
        CorePorts::Installed().ui = ui;
    }
    void TearDown() override {
        // Port and language are shared by the process, so both are cleared for the next test.
        CorePorts::Installed().ui = nullptr;
        LocalizationUtil::ResetForTest();
        UITest::TearDown();
    }
    /// An image object showing a sprite, its localisation component added after.
    template <class Image>
    eng::Handle<Image> Shown(const char *name, const char *sprite, eng::Vec2 at) {
        auto image = Child(root, name, {24, 48}, at)->template AddComponent<Image>();
        // The sprite must be on the image before the component comes, since the component learns
        // its name from it.
        image->sprite(ui->atlases["Common"].GetSprite(sprite));
        return image;
    }
    // Each test gets a new service, so the list of calls starts empty.
    std::shared_ptr<AtlasService> ui = std::make_shared<AtlasService>();
};

TEST_F(ImageLocalizationTest, ImagesTakeTheSpriteOfTheCurrentLanguageAndDrawIt) {
    auto plain = Shown<eng::UIImage>("Flag", "flag", {-16, 0});
    auto round = Shown<RoundImage>("RoundFlag", "flag", {16, 0});
    Stored<ImageLocalization>(plain->object(), [](ImageLocalization &c) { c.atlas = "Common"; });
    auto circle = Stored<CircleImageLocalization>(round->object(),
                                                  [](CircleImageLocalization &c) { c.atlas = "Common"; });
    EXPECT_EQ(circle->circleImage.Get(), round.Get()) << "found through the engine's image";
    // The components ask for plain flag; the postfix is added behind the port.
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"image Common/flag", "circle Common/flag"}));
    ASSERT_TRUE(plain->sprite() && round->sprite());
    EXPECT_EQ(plain->sprite()->name(), "flag_EN");
    EXPECT_EQ(round->sprite()->name(), "flag_EN");

    // The checks so far need no graphics, so a machine without a context skips only the drawing.
    if (!rendertest::OpenContext()) GTEST_SKIP() << "no GLES 3.0 context on this machine";
    eng::UIScreen::size({float(rendertest::kSize), float(rendertest::kSize)});
    auto camera = eng::Object::Create("Camera")->AddComponent<eng::Camera>();
    camera->orthographic = true;
    camera->backgroundColor = eng::Color{0, 0, 0, 1};
    // Must be on before the frames are drawn, or there is no picture to fetch.
    eng::Graphics::keepLastFrame(true);
    Frames(2);
    const eng::Image &shot = eng::Graphics::lastFrame();
    eng::Graphics::keepLastFrame(false);
    ASSERT_FALSE(shot.empty());
    ASSERT_TRUE(shot.SavePng(support::PicturePath("localised_images.png")));
    // Around a centre of 32, images 24 wide at -16 and 16 cover 4 to 28 and 36 to 60. So 8 and 56
    // lie inside them and 32 in the gap.
    for (int x : {8, 56}) {
        eng::Color c = shot.GetPixel(x, 32);
        EXPECT_GT(c.r, 0.9f) << x << ": the English flag is red";
        EXPECT_LT(c.b, 0.1f) << x;
    }
    EXPECT_LT(shot.GetPixel(32, 32).r, 0.1f) << "between the two images the camera's clear shows";
}

TEST_F(ImageLocalizationTest, ChineseKeepsTheDefaultAndAnImageWithoutSpriteIsLeftAlone) {
    LocalizationUtil::SetLocalizationType(LocalizationType::CN);
    auto plain = Shown<eng::UIImage>("Flag", "flag", {});
    Stored<ImageLocalization>(plain->object(), [](ImageLocalization &c) { c.atlas = "Common"; });
    ASSERT_TRUE(plain->sprite());
    EXPECT_EQ(plain->sprite()->name(), "flag");

    auto empty = Child(root, "Empty", {8, 8})->AddComponent<eng::UIImage>();
    // Added without fields: with no sprite on the image there is no name to ask for, so the atlas
    // does not matter.
    empty->object()->AddComponent<ImageLocalization>();
    EXPECT_FALSE(empty->sprite());
    // The one call belongs to the first image.
    EXPECT_EQ(ui->calls.size(), 1u);
}

TEST_F(ImageLocalizationTest, ComponentsWithoutTheirImageLogAndDoNothing) {
    support::LogCapture log;
    auto object = Child(root, "Bare", {8, 8});
    object->AddComponent<ImageLocalization>();
    object->AddComponent<CircleImageLocalization>();
    object->AddComponent<RawImageLocalization>();
    // The messages name the object and the image type that was not found. They are compared as
    // text, so a change of wording has to be made here too.
    for (const char *line : {"[ImageLocalization.Awake]: gameObject:Bare 找不到Image组件",
                             "[CircleImageLocalization.Awake]: gameObject:Bare 找不到CircleImage组件",
                             "[RawImageLocalization.Awake]: gameObject:Bare 找不到RawImage组件"})
        EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_TRUE(ui->calls.empty());
}

TEST_F(ImageLocalizationTest, RawImagesLoadTheLocalisedTextureOrTheSpriteOfTheirTexture) {
    ui->textures["UI/Texture/Banner"] = Solid("banner", {1, 1, 0, 1})->texture();
    auto byPath = Child(root, "Banner", {16, 16})->AddComponent<eng::RawImage>();
    // Here atlas holds the path of a whole texture. With isUITexture set to false, as below, it is
    // the name of an atlas.
    Stored<RawImageLocalization>(byPath->object(),
                                 [](RawImageLocalization &c) { c.atlas = "UI/Texture/Banner"; });
    EXPECT_EQ(byPath->texture(), ui->textures["UI/Texture/Banner"]) << "no table row: the path stands";

    auto bySprite = Child(root, "Flag", {16, 16})->AddComponent<eng::RawImage>();
    // The component has only this texture's name, flag, to find the sprite by.
    bySprite->texture(ui->atlases["Common"].GetSprite("flag")->texture(), {4, 4});
    Stored<RawImageLocalization>(bySprite->object(), [](RawImageLocalization &c) {
        c.atlas = "Common";
        c.isUITexture = false;
    });
    EXPECT_EQ(bySprite->texture(), ui->atlases["Common"].GetSprite("flag_EN")->texture());

    support::LogCapture log;
    auto bare = Child(root, "NoTexture", {16, 16})->AddComponent<eng::RawImage>();
    // No texture means no name to look up, so the component logs an error and makes no request;
    // the list below holds only the two earlier ones.
    Stored<RawImageLocalization>(bare->object(), [](RawImageLocalization &c) { c.isUITexture = false; });
    EXPECT_TRUE(log.Contains("[ERROR] [RawImageLocalization.Awake]: gameObject:NoTexture"));
    EXPECT_FALSE(bare->texture());
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"texture UI/Texture/Banner", "raw Common/flag"}));
}

}  // namespace
