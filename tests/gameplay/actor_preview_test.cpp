/*
 * Builds actor previews directly and through the one-model tool, then checks the objects, facings,
 * animations and pixels that come out. The first group puts a preview component on a fresh object
 * and reads its model, weapon handles and clip back. The second drives a tool found on a panel,
 * whose camera draws the model into a texture that the panel's image shows. Steps within a test
 * build on each other: handles saved before a change are compared with those after it. Frames are
 * stepped only where work is deferred, as with destroying a replaced preview or drawing.
 */
#include <gtest/gtest.h>

#include "actors/records/actor_model_data.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"
#include "gameplay/preview_fixture.h"
#include "presentation/preview/actor_preview.h"
#include "presentation/preview/actor_preview_tool.h"
#include "support/test_window.h"

namespace {

using previewtest::kShieldMaiden;
using previewtest::kSwordsman;

// The parser also writes a guid through its second argument. It is dropped here because these
// tests call the component directly, and the choice by guid is tested through the tool.
ActorModelData Look(const char *text) {
    std::string guid;
    return ModelFashionDataUtil::GetModelDataByStr(text, guid);
}

class ActorPreviewTest : public previewtest::PreviewTest {
protected:
    // The model exists as soon as this returns: the tests read mObject straight after it, with no
    // frame stepped in between.
    eng::Handle<ActorPreview> Build(const char *look) {
        auto holder = eng::Object::Create("Preview");
        auto preview = holder->AddComponent<ActorPreview>();
        preview->InitHeroActor(Look(look), {});
        return preview;
    }
    // An empty object handle gives an empty transform handle instead of being dereferenced, so the
    // result can be asserted before the parent's name is read.
    static eng::Handle<eng::Transform> Parent(eng::Handle<eng::Object> obj) {
        return obj ? obj->transform()->parent() : eng::Handle<eng::Transform>();
    }
};

// Three looks go through one component: swordsman, shield maiden, then shield maiden again. A
// handle that differs from the saved one means a rebuild, an equal one means reuse.
TEST_F(ActorPreviewTest, BuildsTheBodyWithItsWeaponsOnTheirBonesAndChangesOnlyWhatDiffers) {
    auto preview = Build(kSwordsman);
    ASSERT_TRUE(preview->mObject);
    EXPECT_EQ(preview->mObject->name, "Player_M_01");
    EXPECT_EQ(preview->transform()->GetChild(0), preview->mObject->transform())
        << "the model is the first child";
    ASSERT_TRUE(preview->mWeaponObject_R);
    EXPECT_FALSE(preview->mWeaponObject_L);
    EXPECT_EQ(preview->mWeaponObject_R->name, "Weapon_Sword_01");
    ASSERT_TRUE(Parent(preview->mWeaponObject_R));
    EXPECT_EQ(Parent(preview->mWeaponObject_R)->object()->name, "Dummy_Weapon_R");
    EXPECT_EQ(preview->forward.y, -50) << "every model starts facing right";
    EXPECT_EQ(preview->GetActorMoveTypeByForward(), Actor::MoveType::Right);
    EXPECT_EQ(preview->GetCurAnimId(), "astd") << "no side idle clip in the list: astd";

    // Set before the body changes, to show where the scale lives: the preview's own transform
    // still reads 3 afterwards while the new model's root reads 1.
    preview->SetModelScale(3);
    auto firstBody = preview->mObject;
    auto sword = preview->mWeaponObject_R;
    preview->ChangeHeroActor(Look(kShieldMaiden), {});
    EXPECT_NE(preview->mObject, firstBody);
    EXPECT_EQ(preview->mObject->name, "Player_F_01");
    EXPECT_EQ(preview->transform()->localScale().x, 3) << "the own object carries the scale";
    EXPECT_EQ(preview->mObject->transform()->localScale().x, 1) << "the new root keeps its template scale";
    ASSERT_TRUE(preview->mWeaponObject_R && preview->mWeaponObject_L);
    EXPECT_NE(preview->mWeaponObject_R, sword) << "a changed weapon list binds again";
    EXPECT_EQ(Parent(preview->mWeaponObject_R)->object()->name, "Dummy_Weapon_R");
    EXPECT_EQ(Parent(preview->mWeaponObject_L)->object()->name, "Dummy_Weapon_L");
    // A matching bone name alone could also belong to the replaced body; this ties the shield to
    // the new one.
    EXPECT_TRUE(Parent(preview->mWeaponObject_L)->IsChildOf(preview->mObject->transform()));

    auto body = preview->mObject;
    auto shield = preview->mWeaponObject_L;
    // Moves the preview off its idle first. Without this, the idle check at the end would pass
    // even if the repeated look never touched the animation.
    preview->PlayAnim("run", false);
    preview->ChangeHeroActor(Look(kShieldMaiden), {});
    EXPECT_EQ(preview->mObject, body) << "the same look rebuilds nothing";
    EXPECT_EQ(preview->mWeaponObject_L, shield);
    EXPECT_TRUE(preview->IsShowMount()) << "body 2 rides its horse";
    EXPECT_EQ(preview->GetCurAnimId(), "stdR_fly") << "but it returns to its idle, seated on the horse";
}

// The order of the rows matters. Right and Down are two unmirrored facings in a row, so a sign
// that merely flipped on each call would come out as -1 at Down.
TEST_F(ActorPreviewTest, FacingsMirrorTheLeftSideOnly) {
    auto preview = Build(kSwordsman);
    const struct {
        Actor::MoveType type;
        float yaw, zSign;
        bool side;
    } cases[] = {{Actor::MoveType::Left, -130, -1, true},
                 {Actor::MoveType::Up, 180, 1, false},
                 {Actor::MoveType::Left, -130, -1, true},
                 {Actor::MoveType::Right, -50, 1, true},
                 {Actor::MoveType::Down, 0, 1, false}};
    for (const auto &c : cases) {
        preview->SetForwardByMoveType(c.type);
        EXPECT_EQ(preview->forward.y, c.yaw);
        // Compares only the sign of the z scale, since mirroring shows there; its size is not
        // checked.
        EXPECT_EQ(preview->mObject->transform()->localScale().z > 0 ? 1.0f : -1.0f, c.zSign) << c.yaw;
        // True for both side facings, Right as well as Left, and false for Up and Down.
        EXPECT_EQ(preview->IsCurAngleLeft(), c.side) << c.yaw;
    }
    // Truncation goes towards zero: -80.7 becomes -80, where rounding down would give -81. As -80
    // is none of the four facing yaws (-130, 180, -50, 0), the way back to a move type gives None.
    preview->SetForward(-80.7f);
    EXPECT_EQ(preview->forward.y, -80) << "without a head the angle is the yaw, truncated";
    EXPECT_EQ(preview->GetActorMoveTypeByForward(), Actor::MoveType::None);
}

// The return value carries the result: a positive length when a clip starts, 0 when nothing does.
TEST_F(ActorPreviewTest, PlaysAnAnimationOnceUnlessForcedAndNothingWhileHidden) {
    auto preview = Build(kSwordsman);
    EXPECT_GT(preview->PlayAnim("run", false), 0);
    EXPECT_EQ(preview->PlayAnim("run", false), 0) << "the current animation again";
    EXPECT_GT(preview->PlayAnim("run", true), 0) << "forced, it gives the length again";
    preview->object()->SetActive(false);
    EXPECT_EQ(preview->GetCurAnimId(), "NONE") << "disabling resets the animation";
    // Forced on purpose, so that the 0 can only come from the object being hidden and not from the
    // check for a repeated clip.
    EXPECT_EQ(preview->PlayAnim("walk", true), 0);
    EXPECT_EQ(preview->GetCurAnimId(), "NONE");
    preview->object()->SetActive(true);
    EXPECT_EQ(preview->GetCurAnimId(), "astd") << "enabling plays the idle again";
    EXPECT_EQ(preview->PlayAnim("unmapped", false), 0) << "a clip the controller lacks";
}

// InitActor takes a model id where InitHeroActor takes a look. The look record therefore stays at
// zero, which the tool's test relies on when it asks for model 501 twice.
TEST_F(ActorPreviewTest, APlainModelHasNoLookAndNoParts) {
    auto holder = eng::Object::Create("Slime");
    auto preview = holder->AddComponent<ActorPreview>();
    preview->InitActor(501, {});
    ASSERT_TRUE(preview->mObject);
    EXPECT_EQ(preview->mObject->name, "Monster_Slime_01");
    EXPECT_EQ(preview->actorModelData.bodyModelId, 0);
    EXPECT_FALSE(preview->mWeaponObject_R || preview->mWeaponObject_L);
    EXPECT_EQ(preview->GetActorRendererList(), nullptr) << "built without a camera: no material control";

    // The captured text is not examined, only the outcome: model id 0 and a default look both
    // leave the preview without a model.
    support::LogCapture log;
    auto empty = eng::Object::Create("Nobody")->AddComponent<ActorPreview>();
    empty->InitActor(0, {});
    empty->InitHeroActor(ActorModelData{}, {});
    EXPECT_FALSE(empty->mObject);
}

// ---- The one-model tool ----

class PreviewToolTest : public previewtest::PreviewTest {};

TEST_F(PreviewToolTest, TheSameGuidChangesInPlaceAnotherReplacesAndTheOldGoesLater) {
    auto panel = Panel("Panel_ActorPreview");
    ASSERT_TRUE(panel);
    auto tool = panel->GetComponent<ActorPreviewTool>();
    // The texture and the camera must exist as soon as the panel does, because the checks below
    // dereference them before any frame has run.
    ASSERT_TRUE(tool && tool->rt && tool->actorCamera);
    EXPECT_EQ(tool->actorCamera->targetTexture(), tool->rt);
    EXPECT_EQ(tool->targetImage->texture(), tool->rt);
    EXPECT_EQ(tool->actorPreviewNode->localPosition(), (eng::Vec3{5000, 5000, 0}));

    tool->CreateHeroActor(kSwordsman);
    auto first = tool->curActorPreview;
    ASSERT_TRUE(first && first->mObject);
    EXPECT_EQ(first->object()->name, "1");
    EXPECT_EQ(first->transform()->parent(), tool->actorPreviewNode);
    tool->CreateHeroActor(kShieldMaiden);
    EXPECT_EQ(tool->curActorPreview, first) << "same guid, other parts: changed in place";
    EXPECT_EQ(first->mObject->name, "Player_F_01");

    tool->AddEffect(999);
    EXPECT_EQ(tool->lastEffId, 999) << "recorded although no effect was made";
    // A look with another guid, so the tool makes a new preview instead of changing the old one.
    tool->CreateHeroActor("2,2,1");
    ASSERT_NE(tool->curActorPreview, first);
    EXPECT_FALSE(first->object()->activeSelf()) << "hidden at once";
    // By the times in the messages a frame is 0.02 s: 10 frames make 0.2 s, and 20 more make 0.6
    // s, past the 0.5 s after which the old preview goes.
    Frames(10);
    EXPECT_TRUE(first) << "still there at 0.2 s";
    Frames(20);
    EXPECT_FALSE(first) << "destroyed after 0.5 s";

    auto hero = tool->curActorPreview;
    tool->CreateActor(101);
    EXPECT_EQ(tool->curActorPreview, hero) << "the shown hero's body: nothing happens";
    tool->CreateActor(501);
    auto slime = tool->curActorPreview;
    EXPECT_EQ(slime->object()->name, "#501");
    // The shown slime's record holds body model 0, which does not match 501, so the shortcut that
    // kept the hero for 101 does not apply.
    tool->CreateActor(501);
    EXPECT_NE(tool->curActorPreview, slime) << "a plain model has a zero record and is always replaced";

    // Only the camera lets go of the texture here; the image keeps its reference while the panel
    // is off.
    panel->SetActive(false);
    EXPECT_FALSE(tool->actorCamera->targetTexture()) << "the texture is held only while enabled";
    EXPECT_EQ(tool->targetImage->texture(), tool->rt);
}

/// What a model draws: the sample's figures are boards until they carry models; a figure
/// without a renderer gets a coloured board here so that the picture has something to show.
void BoardIfBare(eng::Handle<eng::Object> obj, eng::Vec3 at, eng::Vec3 size, eng::Color color) {
    if (!obj->GetComponentsInChildren<eng::Renderer>(false).empty()) return;
    auto board = eng::Object::Create("Board", obj);
    board->transform()->localPosition(at);
    board->transform()->localScale(size);
    auto renderer = board->AddComponent<eng::MeshRenderer>();
    renderer->mesh = eng::Mesh::Quad();
    auto material = eng::Material::Create("Unlit/Color");
    material->SetColor("_Color", color);
    renderer->sharedMaterial(material);
}

// Each colour channel may differ by less than 0.06, about 15 steps of 255, and alpha is ignored.
// Red 0.10 against 0.15 is near; 0.10 against 0.17 is not, however well the others match.
bool Near(eng::Color a, eng::Color b) {
    return std::abs(a.r - b.r) < 0.06f && std::abs(a.g - b.g) < 0.06f && std::abs(a.b - b.b) < 0.06f;
}

TEST_F(PreviewToolTest, ThePanelsImageShowsTheModelWithItsWeaponOnTheBone) {
    constexpr int kScreen = 1024;
    // Skips before any object is made, since the pixel checks need a real graphics context.
    if (!support::OpenTestWindow(kScreen, kScreen, "preview")) GTEST_SKIP() << "no GLES 3.0 context";
    // The UI is given the window's pixel size, so that rtSize can be used as a number of pixels
    // when the panel's image is sampled.
    eng::UIScreen::size({float(kScreen), float(kScreen)});
    auto root = eng::Object::Create("Overlay");
    root->AddComponent<eng::Canvas>();
    auto panel = Panel("Panel_ActorPreview", root);
    auto tool = panel->GetComponent<ActorPreviewTool>();
    // The window's own camera, cleared to black under the panel.
    auto screen = eng::Object::Create("Screen")->AddComponent<eng::Camera>();
    // With an empty mask this camera draws no objects and only clears, and its low depth puts that
    // clear ahead of cameras with a higher depth.
    screen->cullingMask = 0;
    screen->depth = -10;
    screen->backgroundColor = eng::Color::black();

    tool->CreateHeroActor(kSwordsman);
    auto hero = tool->curActorPreview;
    ASSERT_TRUE(hero && hero->mObject && hero->mWeaponObject_R);
    // The body comes before its weapon. The weapon hangs below the body, so a board added to it
    // first would be found as the body's renderer and the body would get none.
    BoardIfBare(hero->mObject, {0, 0.9f, 0}, {0.6f, 1.6f, 1}, {0.9f, 0.1f, 0.1f, 1});
    BoardIfBare(hero->mWeaponObject_R, {0, 0.3f, -0.05f}, {0.25f, 0.8f, 1}, {0.1f, 0.9f, 0.1f, 1});
    // Has to be on before the frames run, because lastFrame is read from them afterwards.
    eng::Graphics::keepLastFrame(true);
    Frames(3);

    const eng::Color clear = tool->actorCamera->backgroundColor;
    eng::Image picture = tool->rt->ReadPixels();
    ASSERT_FALSE(picture.empty());
    picture.SavePng(support::PicturePath("actor_preview_rt.png"));
    // Bound by reference, so it follows the newest frame: the second look, two frames later, uses
    // it without fetching it again. The texture's picture is a copy and has to be read anew.
    const eng::Image &shot = eng::Graphics::lastFrame();
    ASSERT_FALSE(shot.empty());
    shot.SavePng(support::PicturePath("actor_preview_panel.png"));

    auto bone = hero->mObject->transform()->Find("Bip001/Dummy_Weapon_R");
    ASSERT_TRUE(bone);
    EXPECT_EQ(hero->mWeaponObject_R->transform()->position(), bone->position())
        << "the weapon hangs on its bone";
    // Where the texture shows a point of the stage, and where the panel's image shows it.
    auto look = [&](eng::Vec3 world, eng::Vec3 lift) {
        const eng::Vec3 p = tool->actorCamera->WorldToScreenPoint(world + lift);
        const int tx = int(p.x), ty = int(p.y);
        const float size = tool->rtSize.x;  // the image is rtSize wide, centred on the screen
        // A share of the texture's width becomes an offset from the screen's centre. With a size
        // of 400, a point three quarters across the texture lands at 512 + 0.25 * 400 = 612.
        const int sx = int(kScreen / 2 + (p.x / float(tool->rt->width()) - 0.5f) * size);
        const int sy = int(kScreen / 2 + (p.y / float(tool->rt->height()) - 0.5f) * size);
        return std::pair{picture.GetPixel(tx, ty), shot.GetPixel(sx, sy)};
    };
    // The lift of 0.9 is the height at which BoardIfBare centred the body's board.
    auto [bodyInTexture, bodyOnScreen] = look(hero->mObject->transform()->position(), {0, 0.9f, 0});
    EXPECT_FALSE(Near(bodyInTexture, clear)) << "the body shows";
    EXPECT_TRUE(Near(bodyOnScreen, bodyInTexture));
    // The preview shows the hero from its left, where the body hides the weapon in its right
    // hand: the weapon is looked at again with the body's own renderers off.
    for (auto &renderer : hero->mObject->GetComponentsInChildren<eng::Renderer>(true))
        if (!renderer->transform()->IsChildOf(hero->mWeaponObject_R->transform())) renderer->enabled(false);
    // Switching the renderers off changes neither image until the scene is drawn again.
    Frames(2);
    picture = tool->rt->ReadPixels();
    // Lifts along the weapon's own up axis because the bone may be turned. The board is 0.8 high
    // around 0.3, so it spans -0.1 to 0.7 and a lift of 0.15 falls on it.
    auto [weaponInTexture, weaponOnScreen] =
        look(bone->position(), hero->mWeaponObject_R->transform()->up() * 0.15f);
    EXPECT_FALSE(Near(weaponInTexture, clear)) << "the weapon shows at its bone";
    EXPECT_TRUE(Near(weaponOnScreen, weaponInTexture)) << "the panel's image shows the texture";
    EXPECT_FALSE(Near(weaponInTexture, bodyInTexture)) << "weapon and body are told apart";
    // The switch is static and would otherwise stay on for the tests that follow.
    eng::Graphics::keepLastFrame(false);
}

}  // namespace
