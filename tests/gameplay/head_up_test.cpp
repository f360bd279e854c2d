/*
 * Checks the widgets that hang over characters and targets: life bars, titles, emoji pop-ups,
 * floating numbers and target marks. The HeadUp fixture draws the UI into a small texture, so a
 * test can bind a widget to a world point, run frames, and then check either the widget's fields
 * or the pixels. Other tests build bare objects without that camera setup, or load the sample's
 * templates, tables and atlases and compare them with what the widgets look up. Widget trees are
 * built children first, so that a component finds its nodes whenever it looks for them. Tables,
 * ports, the PLAYER fields and the scene are global, so what one test sets there can reach the
 * next unless it is put back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "actors/actor.h"
#include "actors/hud/damage_buff_tips.h"
#include "actors/hud/damage_nature_tips.h"
#include "actors/hud/damage_tips.h"
#include "actors/hud/damage_tips_animation.h"
#include "actors/hud/damage_tips_new.h"
#include "actors/hud/hub_target_controller.h"
#include "actors/hud/life_bar.h"
#include "actors/hud/play_emoticon.h"
#include "actors/hud/screen_pin.h"
#include "actors/hud/target_mark.h"
#include "actors/hud/title_goods.h"
#include "actors/hud/title_manager.h"
#include "actors/hud/title_nick_name.h"
#include "actors/hud/title_pc.h"
#include "actors/hud/title_world_emoji.h"
#include "actors/kinds/monster_actor.h"
#include "actors/kinds/npc_actor.h"
#include "actors/kinds/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/shading/actor_shader_manager.h"
#include "camera_fixture.h"
#include "core/events/event_manager.h"
#include "core/pools/game_object_pool.h"
#include "core/ports.h"
#include "core/settings/constants.h"
#include "core/tables/data_list_manager.h"
#include "core/texts/text.h"
#include "engine/app/engine_assets.h"
#include "engine/content/template.h"
#include "engine/io/files.h"
#include "engine/render/texture.h"
#include "engine/scene/layers.h"
#include "engine/text/font.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_camera.h"
#include "resources/loader/res_manager.h"
#include "support/bus_listeners.h"
#include "support/sample_pack.h"
#include "support/test_env.h"
#include "support/test_window.h"
#include "ui/ui.h"

namespace {

using cameratest::Cameras;
// Size of both the test window and the UI texture. The pixel positions and counts that the tests
// expect hold at this size; the middle column, for example, is 120.
constexpr int kWidth = 240, kHeight = 160;
// The UI camera's culling mask admits this layer alone, so an object left on another layer does
// not reach the texture.
constexpr int kUILayer = 5;

/// The camera rigs with the zone rig current, and a camera-mode UI root whose camera
/// draws into a texture the tests read.
class HeadUp : public Cameras {
protected:
    // Widgets are parented to its RootContainer, whose local coordinates count pixels from the
    // middle of the picture.
    eng::Handle<UGUIRoot> root;
    std::shared_ptr<eng::RenderTexture> uiTarget;
    // Stays false where no test window could be opened. Tests that read pixels then skip
    // themselves, while those that check transforms and flags still run.
    bool drawing = false;

    // The base SetUp has to run first, because the controller and zone used below come from the
    // Cameras fixture.
    void SetUp() override {
        Cameras::SetUp();
        drawing = support::OpenTestWindow(kWidth, kHeight, "head-up");
        controller->UsePVECamera();
        auto rig = zone->mainCamera->transform();
        // Six up, ten back and pitched 30 degrees down, the view ray meets the ground after 12
        // units, at about z 0.4. The world origin therefore lies near the middle of the screen,
        // and positive x falls in the right half.
        rig->position({0, 6, -10});
        rig->eulerAngles({30, 0, 0});
        // The second camera takes the same pose, so both look at the test's world points from one
        // place.
        zone->mainUICameraRef->transform()->position(rig->position());
        zone->mainUICameraRef->transform()->rotation(rig->rotation());
        root = eng::Object::FindComponent<UGUIRoot>();
        auto uiRoot = root->object();
        uiRoot->layer(kUILayer);
        auto cameraObject = eng::Object::Create("Camera", uiRoot);
        // Set back along z, so that widgets at z 0 lie in front of the camera.
        cameraObject->transform()->localPosition({0, 0, -100});
        auto uiCamera = cameraObject->AddComponent<eng::Camera>();
        uiCamera->orthographic = true;
        // Orthographic size is half the visible height: 160 / 2 = 80 units above and below the
        // centre. One UI unit then covers exactly one pixel, which the pixel checks rely on.
        uiCamera->orthographicSize = float(kHeight) / 2;
        uiCamera->cullingMask = 1 << kUILayer;
        uiCamera->depth = 50;
        // On black, a red or green pixel in the picture can come from nothing but a widget.
        uiCamera->backgroundColor = eng::Color::black();
        uiTarget = std::make_shared<eng::RenderTexture>(kWidth, kHeight);
        uiCamera->targetTexture(uiTarget);
        root->UICamera = uiCamera;
        auto canvas = uiRoot->AddComponent<eng::Canvas>();
        canvas->renderMode(eng::RenderMode::ScreenSpaceCamera);
        canvas->worldCamera(std::make_shared<eng::SceneUICamera>(uiCamera));
        auto container = eng::Object::Create("RootContainer", uiRoot);
        container->layer(kUILayer);
        root->RootContainer = container->AddComponent<eng::RectTransform>();
        // Anchors at opposite corners with no extra size stretch the container over its whole
        // parent.
        root->RootContainer->anchorMin({0, 0});
        root->RootContainer->anchorMax({1, 1});
        root->RootContainer->sizeDelta({0, 0});
        Frames(1);
    }

public:
    // Public because EmojiTitles, a free function, builds its tree through it. The layer is set on
    // each object separately, and the RectTransform gives callers something to size.
    static eng::Handle<eng::Object> UIObject(const std::string &name, eng::Handle<eng::Object> parent) {
        auto object = eng::Object::Create(name, parent);
        object->layer(kUILayer);
        object->AddComponent<eng::RectTransform>();
        return object;
    }

protected:
    /// Runs frames until the given game seconds have passed.
    static void RunFor(float seconds) {
        // Measures game time instead of counting frames, so it stops at the first frame that
        // reaches the time and may overrun by up to one frame.
        for (float start = eng::Time::time(); eng::Time::time() - start < seconds;) Frames(1);
    }
    // Runs a frame before reading, so that changes made just before the call are in the picture.
    // Each picture therefore also moves animations on by one frame, which counts in tests that
    // time a fade or a rise. The image is saved under the given name as well, for looking at by
    // eye.
    eng::Image Picture(const std::string &name) {
        Frames(1);
        eng::Image picture = uiTarget->ReadPixels();
        picture.SavePng(support::PicturePath(name + ".png"));
        return picture;
    }
    /// Mean x of the reddish pixels, -1 without any.
    static float RedCentre(const eng::Image &image, int *count = nullptr) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                eng::Color c = image.GetPixel(x, y);
                // Green and blue must both stay low, so white, grey and yellow pixels do not count
                // as red.
                if (c.r > 0.5f && c.g < 0.3f && c.b < 0.3f) sum += x, ++n;
            }
        if (count) *count = n;
        // Without a red pixel there is nothing to divide by; -1 lies left of every real column, so
        // it cannot be mistaken for a position.
        return n ? float(sum / n) : -1.0f;
    }

    /// A life bar as its template builds it: Node/hpNode with a red health background and
    /// Node/shieldNode.
    eng::Handle<LifeBar> MakeLifeBar() {
        auto bar = UIObject("LifeBar", root->RootContainer->object());
        auto node = UIObject("Node", bar);
        auto hp = UIObject("hpNode", node);
        hp->AddComponent<eng::CanvasGroup>();
        auto background = UIObject("HpBg", hp)->AddComponent<eng::UIImage>();
        // The colour that RedCentre looks for when it locates the bar.
        background->color({1, 0, 0, 1});
        auto slider = UIObject("Slider", hp);
        slider->AddComponent<eng::Slider>();
        // The fill is built with zero alpha, leaving the red background behind it visible to the
        // pixel checks.
        UIObject("HpImager", UIObject("Fill Area", slider))
            ->AddComponent<eng::UIImage>()
            ->color({0, 0, 0, 0});
        UIObject("shieldNode", node)->AddComponent<eng::CanvasGroup>();
        // Added after the whole tree stands, so the nodes it needs exist by the time it searches
        // for them.
        auto lifeBar = bar->AddComponent<LifeBar>();
        // No character is bound here. A test either gives the bar a world point through
        // BindPosition or calls Init again with an actor.
        lifeBar->Init({}, 0, 2);
        return lifeBar;
    }
};

// Follows one bar through three states: shown left of the centre, shown right of it, and faded
// out. Each is judged by the red pixels, so both the projection and the drawing are covered.
TEST_F(HeadUp, LifeBarFollowsItsPointOnScreenShowsWhileHealthChangesAndFadesWhenStill) {
    if (!drawing) GTEST_SKIP() << "no GL context";
    auto bar = MakeLifeBar();
    bar->BindPosition({-2, 0, 0});
    // 90 of 100 is neither full nor empty; either end would keep the bar hidden and leave no
    // pixels to find.
    bar->SetHpNode(90, 100);
    int count = 0;
    float left = RedCentre(Picture("life_bar_left"), &count);
    ASSERT_GT(count, 50) << "a changing health value shows the bar";
    EXPECT_LT(left, float(kWidth) / 2);

    bar->BindPosition({2, 0, 0});
    // A value different from the last one, so the bar counts as changing and stays visible at its
    // new point.
    bar->SetHpNode(80, 100);
    float right = RedCentre(Picture("life_bar_right"), &count);
    EXPECT_GT(right, float(kWidth) / 2) << "the bar moves with its point";
    EXPECT_GT(right - left, 30);

    // The same value for two seconds fades the bar out in a fifth of one.
    for (int i = 0; i < 105; ++i) {
        bar->SetHpNode(80, 100);
        Frames(1);
    }
    // Either state is accepted, because the exact frame on which the still time runs out is not
    // fixed: the fade may be under way or already over.
    EXPECT_TRUE(bar->isPlayHpHideAni || !bar->hpNode->activeSelf());
    Frames(12);
    EXPECT_FALSE(bar->hpNode->activeSelf());
    // The pixels are checked as well as the flag, so a bar that is marked hidden but still drawn
    // would fail.
    RedCentre(Picture("life_bar_faded"), &count);
    EXPECT_EQ(count, 0);
}

TEST_F(HeadUp, LifeBarNeverShowsFullOrEmptyHealthAndFadesANegativeOne) {
    auto bar = MakeLifeBar();
    // Both ends of the range: 0 of 100 and 100 of 100 each leave the health node inactive.
    for (long long value : {0LL, 100LL}) {
        bar->SetHpNode(value, 100);
        Frames(1);
        EXPECT_FALSE(bar->hpNode->activeSelf()) << value;
    }
    // The bar must be visible before the negative value arrives, or there would be no fade to
    // observe.
    bar->SetHpNode(50, 100);
    EXPECT_TRUE(bar->hpNode->activeSelf());
    bar->SetHpNode(-5, 100);
    EXPECT_TRUE(bar->isPlayHpHideAni) << "a negative value fades the bar";
    // Enough frames to outlast the fade, which ends by switching the node off.
    Frames(11);
    EXPECT_FALSE(bar->hpNode->activeSelf());

    // The shield follows a simpler rule than health: a positive value shows it and zero hides it
    // at once, with no frame run in between and no fade.
    bar->SetShieldNode(30, 100);
    EXPECT_TRUE(bar->shieldNode->activeSelf());
    bar->SetShieldNode(0, 100);
    EXPECT_FALSE(bar->shieldNode->activeSelf());
}

// Detects a projection by its side effect. The holder is moved away by hand; if the title were
// projected again, that position would be overwritten.
TEST_F(HeadUp, AStillTitleIsNotProjectedAgainUntilTheCameraOrItsPointMoves) {
    auto holder = UIObject("TitleManager", root->RootContainer->object());
    // The four nodes that TitleManager works with, under the names its template uses.
    for (const char *node : {"PcTitleNode", "NpcTitleNode", "NickNameNode", "ActorEmoji"})
        UIObject(node, holder);
    auto titles = holder->AddComponent<TitleManager>();
    titles->Init({}, 0, 1);
    titles->BindPosition({1, 0, 0});
    Frames(2);
    eng::Vec3 placed = holder->transform()->localPosition();
    // World x 1 lies right of the view's centre, so its projected x is positive.
    EXPECT_GT(placed.x, 0);
    // Moved by hand while the camera and the bound point stay still. The zero must survive the
    // next frames.
    holder->transform()->localPosition({0, 0, 0});
    Frames(2);
    EXPECT_EQ(holder->transform()->localPosition().x, 0) << "nothing moved: no new projection";
    // Shifting the point by half a unit is enough to project again, and since 1.5 lies further
    // right than 1, the result must pass the first placement.
    titles->BindPosition({1.5f, 0, 0});
    Frames(1);
    EXPECT_GT(holder->transform()->localPosition().x, placed.x);

    // Forwarders ignore titles that were never made.
    titles->ShowEmoji(1, true);
    titles->RefreshName(1);
    titles->SetNameColor(3);
    EXPECT_FALSE(titles->titleEmoji);
}

/// A title holder on the root container whose emoji pop-up is already made, as its
/// template builds one, with the sample's emoticons loaded.
eng::Handle<TitleManager> EmojiTitles(HeadUp &test, eng::Handle<UGUIRoot> root) {
    // The frame count and timing of an emoticon come from its table row, so the table has to be
    // loaded before anything is played.
    DataProperty::DataListManager::Inst().ParseCSV(
        (support::SourceDir() / "sample/content/tables/DynamicEmoticon.csv").string(), "");
    auto holder = test.UIObject("TitleManager", root->RootContainer->object());
    for (const char *node : {"PcTitleNode", "NpcTitleNode", "NickNameNode"}) test.UIObject(node, holder);
    auto emojiNode = test.UIObject("ActorEmoji", holder);
    auto titles = holder->AddComponent<TitleManager>();
    auto emoji = test.UIObject("Title_WorldEmoji", emojiNode);
    // The group whose alpha the pop-up fades; AVanishingEmojiStaysShownForItsPlayTimeBeforeItFades
    // reads it.
    emoji->AddComponent<eng::CanvasGroup>();
    auto dynamic = test.UIObject("DynamicEmoji", emoji);
    test.UIObject("Image_Emoticon", dynamic)->AddComponent<eng::UIImage>();
    // Follows its picture child, just as the pop-up component below follows the complete tree.
    dynamic->AddComponent<PlayEmoticon>();
    // Assigned by hand, so that ShowEmoji has a pop-up to drive without a template having to be
    // loaded for it.
    titles->titleEmoji = emoji->AddComponent<Title_WorldEmoji>();
    return titles;
}

TEST_F(HeadUp, AnEmojiPopUpOutlivesItsHolderAndThenGoes) {
    auto titles = EmojiTitles(*this, root);
    // Handles to the objects are kept on their own, because the title component goes away with its
    // holder. A handle turns false once its object is destroyed, and the checks below rest on
    // that.
    eng::Handle<eng::Object> holder = titles->object();
    eng::Handle<eng::Object> emoji = titles->titleEmoji->object();
    auto player = emoji->transform()->Find("DynamicEmoji")->object()->GetComponent<PlayEmoticon>();
    ASSERT_TRUE(player);

    // Worked through: 4 frames x 0.1 s x 2 passes = 0.8 s, and 0.2 s more makes 1.0 s. The
    // returned length lets the caller time what follows the play.
    EXPECT_FLOAT_EQ(player->Play(1, false), 1.0f) << "4 frames of 0.1 s, twice, plus 0.2";
    EXPECT_FLOAT_EQ(player->Play(1, true), 1.0f) << "an endless play reports the same";
    EXPECT_FLOAT_EQ(player->Play(999, true), 0) << "an unknown id plays nothing";

    // The flag here has a different sense from Play's: true asks for a pop-up that vanishes by
    // itself, whereas true in Play asks for an endless run.
    titles->ShowEmoji(1, true);
    Frames(5);
    // Destroying an object takes its children along, so the pop-up has to be moved to the root
    // container before its holder goes. The parent check below confirms that move.
    titles->DestroyTitle();
    Frames(1);
    EXPECT_FALSE(holder) << "the holder is gone";
    ASSERT_TRUE(emoji) << "the pop-up goes on under the root container";
    EXPECT_EQ(emoji->transform()->parent(), root->RootContainer->transform());
    Frames(100);  // 0.3 + 1.0 + 0.1 + 0.3 s of pop-up
    EXPECT_FALSE(emoji) << "and removes itself at its end";
}

TEST(DamageTipsAnimator, ChannelsKeepEqualAxesAndACallbackMayRestartItsChannel) {
    // A fixed step makes frame counts into exact times: at 0.02 s, a 0.2 s animation takes ten
    // frames.
    eng::FrameLoop::fixedFrameDelta(0.02f);
    auto object = eng::Object::Create("Tip");
    auto element = eng::Object::Create("Label", object);
    element->transform()->localPosition({5, 0, 7});
    auto anim = object->AddComponent<DamageTipsAnimation>();
    int done = 0;
    // The callback starts a second move on the very channel that is just ending. If the channel
    // cleared its flag after calling back, it would cancel that new move, and the useLocalMove
    // check below would fail.
    anim->PlayLocalMove(element->transform(), {5, 100, 7}, 0.2f, 0, [&] {
        ++done;
        element->transform()->localPosition({5, 0, 3});
        anim->PlayLocalMove(element->transform(), {5, 50, 3}, 0.2f, 0);
    });
    for (int i = 0; i < 5; ++i) eng::FrameLoop::RunFrame();
    // Pushes x away halfway through, although the move has equal start and target values on that
    // axis. The move must still end and call back exactly once.
    element->transform()->localPosition({9, element->transform()->localPosition().y, 7});
    // 5 + 8 frames are 0.26 s: the first move ended at about 0.2 s, and the second is still
    // running.
    for (int i = 0; i < 8; ++i) eng::FrameLoop::RunFrame();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(anim->useLocalMove) << "the callback's own animation runs";
    // 25 frames in all, or 0.5 s, are past the end of the second move at about 0.4 s.
    for (int i = 0; i < 12; ++i) eng::FrameLoop::RunFrame();
    EXPECT_FALSE(anim->useLocalMove);
    EXPECT_NEAR(element->transform()->localPosition().y, 50, 1e-3f);

    auto image = element->AddComponent<eng::UIImage>();
    // Fades to alpha 0 over 0.2 s after waiting 0.1 s, so it is finished after about 0.3 s.
    anim->PlayFadeAnimation(eng::Handle<eng::Graphic>(image), 0, 0.2f, 0.1f);
    // Five frames use up just the 0.1 s of delay, so the alpha must still be untouched.
    for (int i = 0; i < 5; ++i) eng::FrameLoop::RunFrame();
    EXPECT_FLOAT_EQ(image->color().a, 1) << "waiting out the delay";
    // With 19 frames, or 0.38 s, the delay and the fade are both over, and the channel must have
    // switched itself off.
    for (int i = 0; i < 14; ++i) eng::FrameLoop::RunFrame();
    EXPECT_NEAR(image->color().a, 0, 1e-6f) << "the fade reaches its target";
    EXPECT_FALSE(anim->useFadeAnim);
    // The scene and the clock are shared by the whole test program, and no fixture clears them
    // here.
    eng::SceneWorld::DestroyEverything();
    eng::Time::Reset();
}

TEST(DamageTipsWidget, FormatsDamageWithItsSignAndSetsItsPoolTime) {
    const struct {
        long long damage;
        // Damage is shown as a loss: a positive amount gets a minus, a negative one counts as
        // healing and gets a plus, and zero takes the minus too.
        const char *shown;
    } cases[] = {{0, "-0"}, {120, "-120"}, {-35, "+35"}};
    auto object = eng::Object::Create("Tip");
    auto label = eng::Object::Create("Label", object)->AddComponent<eng::Text>();
    // Holds the delay after which the pool takes the object back. The widget writes it, and the
    // test reads it to see which animation was chosen.
    auto pooled = object->AddComponent<Common::GameObjectPool::RecycleObjectComponent>();
    object->AddComponent<DamageTipsAnimation>();
    auto tips = object->AddComponent<DamageTips>();
    for (auto [damage, shown] : cases) {
        tips->SetDamage(damage);
        EXPECT_EQ(label->text(), shown) << damage;
    }
    tips->Init({}, 0, 0, pooled);
    tips->DoAnimation(Engine::DamageEffectType::NORMAL_DAMAGE, true);
    // The offset is checked as a half-open range, -20 up to but not including 20, and not as one
    // fixed value.
    EXPECT_GE(tips->rect_Offset_x, -20);
    EXPECT_LT(tips->rect_Offset_x, 20);
    tips->EnemyHurt();
    // Each animation sets its own return time, and the later call replaces the earlier one: 0.9 s
    // for a hurt enemy, then 0.7 s for regained health.
    EXPECT_FLOAT_EQ(pooled->delay, 0.9f);
    EXPECT_NEAR(label->transform()->localPosition().x, -50, 1) << "a left number goes left";
    tips->PlayerAddHp();
    EXPECT_FLOAT_EQ(pooled->delay, 0.7f);
    EXPECT_FALSE(tips->SetEnergy(250)) << "no energy text row";
    eng::SceneWorld::DestroyEverything();
}

// Runs the newer number widget without a clip player, where no clip length can set the return
// time. The widget must fall back to a fixed 0.3 s, so that it still gets back to its pool.
TEST(DamageNumbers, KindsWithoutALayoutStartFromNoOffsetAndAMissingClipReturnsInAThird) {
    auto object = eng::Object::Create("Tip");
    eng::Object::Create("DamageText", object)->AddComponent<eng::Text>();
    auto pooled = object->AddComponent<Common::GameObjectPool::RecycleObjectComponent>();
    auto tips = object->AddComponent<DamageTipsNew>();
    tips->Init({}, Engine::DamageEffectType::NORMAL_DAMAGE, pooled, Engine::DamageAnimType::Left);
    EXPECT_GE(tips->rectOffsetY, 40);
    EXPECT_FLOAT_EQ(pooled->delay, 0.3f) << "no clip player";
    // Repeats Init on one widget, as a pool does when it hands the same object out again. The
    // offsets left by the normal-damage use must be replaced, not added to.
    for (int use = 0; use < 3; ++use) {
        tips->Init({}, Engine::DamageEffectType::BLOCK, pooled, Engine::DamageAnimType::NONE);
        EXPECT_EQ(tips->rectOffsetX, 0);
        EXPECT_EQ(tips->rectOffsetY, 0) << "use " << use;
    }
    // This widget writes the number with the sign it has, unlike DamageTips, where SetDamage(-35)
    // gives "+35". The explicit integer type selects the overload; there is one for ready-made
    // strings as well.
    tips->SetValue(std::int64_t{-42});
    EXPECT_EQ(tips->damageText->text(), "-42");
    eng::SceneWorld::DestroyEverything();
}

}  // namespace

namespace {

TEST(HudTemplates, TheSampleTemplatesCarryTheirComponentsAndTheChildrenTheyFind) {
    // Loads a template file and makes one instance of it. A file that cannot be loaded records a
    // failure and gives an empty handle, so callers that go on to use the result assert it first.
    auto load = [](const std::string &file) {
        auto tree = eng::ObjectTree::Load(support::SourceDir() / "sample/content/templates" / file);
        EXPECT_TRUE(tree) << file;
        return tree ? tree->Instantiate() : eng::Handle<eng::Object>();
    };
    auto holder = load("hud/TitleManager.prefab");
    ASSERT_TRUE(holder);
    auto titles = holder->GetComponent<TitleManager>();
    ASSERT_TRUE(titles);
    // The component fills these fields from its children. An empty one means that the template
    // lacks a node or carries it under another name.
    EXPECT_TRUE(titles->mPcTitleNode && titles->mNpcTitleNode && titles->mNickNameNode && titles->mEmojiNode);

    auto bar = load("hud/LifeBar.prefab");
    ASSERT_TRUE(bar);
    auto lifeBar = bar->GetComponent<LifeBar>();
    ASSERT_TRUE(lifeBar);
    EXPECT_TRUE(lifeBar->hpNode && lifeBar->hpCG && lifeBar->slider && lifeBar->mHp && lifeBar->shieldSlider);

    auto emoji = load("hud/Title_WorldEmoji.prefab");
    ASSERT_TRUE(emoji);
    auto world = emoji->GetComponent<Title_WorldEmoji>();
    ASSERT_TRUE(world);
    EXPECT_TRUE(world->group && world->m_playEmoticon && world->m_playEmoticon->emoticon);
    // For these plates it is enough that the file loads and gives an object; their contents are
    // not looked into here.
    for (const char *plate :
         {"hud/Title_PC.prefab", "hud/Title_NickName.prefab", "hud/Title_NPC.prefab",
          "hud/Title_Goods.prefab", "hud/Title_DrawCard_NPC.prefab", "hud/Node_Star5.prefab"})
        EXPECT_TRUE(load(plate)) << plate;

    // The floating numbers' and buff names' labels take the UI's default font; a plain
    // text would have none and draw nothing.
    for (const char *tip :
         {"Damage_Num_1", "Damage_Num_2", "Damage_Num_3", "Damage_Num_4", "Damage_Miss", "Damage_Immune",
          "Damage_ImmuneBuff", "Damage_BuffClean", "Damage_Block", "Damage_Update_Nature", "Buff_Add"}) {
        // Read as plain text, because the question is which component type the template names, not
        // how an instance behaves.
        std::ifstream in(support::SourceDir() / "sample/content/templates/battle" /
                         (std::string(tip) + ".prefab"));
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("\"eng.TextMeshLabel\""), std::string::npos) << tip;
        // The quotes are part of the search. Without them, "eng.Text" would also match the
        // beginning of "eng.TextMeshLabel", and the check would fail for correct templates.
        EXPECT_EQ(text.find("\"eng.Text\""), std::string::npos) << tip;
    }

    // The shell's collider stands on the characters' layer, which touches and clicks hit.
    eng::Layers::Define(8, "Character");
    auto character = load("Character.prefab");
    ASSERT_TRUE(character);
    EXPECT_TRUE(character->GetComponent<ActorShaderManager>());
    auto collider = character->transform()->Find("collider");
    ASSERT_TRUE(collider);
    EXPECT_EQ(collider->object()->layer(), 8);
    eng::SceneWorld::DestroyEverything();
}

}  // namespace

namespace {

// Takes a number through its full round: out of the pool, drawn, risen on its clip, returned after
// its delay, and taken out again. It needs the real template and clip files, a port that creates
// objects, and a pool.
TEST_F(HeadUp, AFloatingNumberRisesOnItsClipAndGoesBackToItsPoolForTheNextUse) {
    if (!drawing) GTEST_SKIP() << "no GL context";
    // Assets are then found as plain files below the package's resources folder, which is where
    // the copies go.
    CFG::assetBundleMode = false;
    eng::InstallEngineAssetTypes();
    // Puts a sample file at the path under which the game asks for it. The folders are made first
    // because copy_file does not create them, and it refuses a target that already exists.
    auto copy = [&](const std::string &from, const std::string &to) {
        std::filesystem::create_directories((package / "resources" / to).parent_path());
        std::filesystem::copy_file(support::SourceDir() / "sample/content/templates" / from,
                                   package / "resources" / to);
    };
    copy("battle/Damage_Num_3.prefab", "UI/Widget/Battle/DamageTips/Damage_Num_3.prefab");
    copy("battle/clips/Default.anim", "UI/Animation/Widget/Battle/DamageTips/Clip/Default.anim");
    copy("battle/clips/Left.anim", "UI/Animation/Widget/Battle/DamageTips/Clip/Left.anim");
    // The pool creates its objects through this port. Creation goes to the ordinary object loader;
    // the time-scale and fade calls do nothing in this test.
    struct Templates : CorePorts::PoolObjectPort {
        eng::Handle<eng::Object> InstantiateTemplate(const std::string &path) override {
            return OBJ::CreateObject(path, {}, false);
        }
        void SetUnscaleTime(eng::Handle<eng::Object>, bool) override {}
        void FadeTo(eng::Handle<eng::Object>, float, float) override {}
    };
    // Installed before the pool is asked for an object, since that first request has to
    // instantiate the template. The port is global and is taken out again at the end.
    CorePorts::Installed().pools = std::make_shared<Templates>();
    auto pool = std::make_shared<Common::GameObjectPool::GameObjectPool>(
        root->RootContainer->object(), Common::GameObjectPool::PoolType::DAMAGE_TIPS_POOL, 10, 10);
    const std::string path = "UI/Widget/Battle/DamageTips/Damage_Num_3";
    auto pooled = pool->GetObject(path);
    ASSERT_TRUE(pooled);
    // Placed under the container and switched on by the test, so that the number lies on the
    // canvas and can be drawn.
    pooled->transform()->SetParent(root->RootContainer->transform(), false);
    pooled->object()->SetActive(true);
    auto tips = pooled->object()->GetComponent<DamageTipsNew>();
    ASSERT_TRUE(tips);
    ASSERT_TRUE(tips->clipPlayer) << "the template's clip player";
    // The font is given explicitly, so that the digits have glyphs to draw.
    tips->damageText->font(eng::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // The kind sets the look and layout, here a cure, whose green the pixel search below depends
    // on. The pooled component is passed in to receive the return delay.
    tips->Init({}, Engine::DamageEffectType::CURE, pooled, Engine::DamageAnimType::NONE);
    tips->SetValue(std::string("+123"));
    // The delay is the clip's length plus 0.1 s, so this clip lasts 0.6 s, and the number goes
    // back shortly after its movement ends.
    EXPECT_NEAR(pooled->delay, 0.7f, 1e-3f) << "the clip's length and a tenth";

    // Highest row holding a green pixel, or -1 without any. Rows count upwards, so a rising number
    // gives a growing result.
    auto greenTop = [](const eng::Image &image) {
        int top = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                eng::Color c = image.GetPixel(x, y);
                if (c.g > 0.5f && c.r < 0.3f) top = std::max(top, y);
            }
        return top;
    };
    int early = greenTop(Picture("number_early"));
    // Long enough for a clear rise, and still inside the 0.7 s, or there would be no number left
    // to measure.
    Frames(20);
    int late = greenTop(Picture("number_late"));
    ASSERT_GT(early, 0) << "the number is drawn";
    EXPECT_GT(late, early + 10) << "it rises on its clip";

    // Counting one frame for each picture, 42 frames have run since Init, which is past the delay.
    // The pool has then switched the object off.
    Frames(20);
    EXPECT_FALSE(pooled->object()->activeSelf()) << "handed back to its pool";
    // The same handle comes back, which shows that the pool reuses the returned object and does
    // not instantiate the template a second time.
    auto again = pool->GetObject(path);
    EXPECT_EQ(again, pooled) << "and taken again for the next number";
    CorePorts::Installed().pools = nullptr;
}

}  // namespace

namespace {

/// A character of the given record standing at the point, as the registry builds one.
eng::Handle<Actor> Standing(std::shared_ptr<ActorInfo> info, eng::Vec3 at) {
    // The record is attached directly, with no registry involved. It is shared with the caller,
    // who can change it later and have the actor see the change, as the player plate test does.
    auto object = eng::Object::Create("Character");
    object->transform()->position(at);
    auto actor = object->AddComponent<Actor>();
    actor->mInfo = std::move(info);
    return actor;
}

TEST_F(HeadUp, TitlesHideBehindTheCameraAndShrinkWithDistance) {
    auto holder = UIObject("TitleManager", root->RootContainer->object());
    for (const char *node : {"PcTitleNode", "NpcTitleNode", "NickNameNode", "ActorEmoji"})
        UIObject(node, holder);
    auto titles = holder->AddComponent<TitleManager>();
    auto actor = Standing(std::make_shared<PlayerInfo>(), {0, 0, 0});
    titles->Init(actor, 0, 2);
    // The expected scales fit 1 - (d - 20) / 40, held between 0.5 and 1, with d the distance to
    // the camera at (0, 6, -10). At z 20, d is about 30.6 and the scale 0.735; at z 60, d is about
    // 70 and the lower bound of 0.5 applies.
    const struct {
        eng::Vec3 at;
        bool shown;
        float scale;
    } cases[] = {{{0, 0, 0}, true, 1},
                 {{0, 0, -30}, false, 0.977f},
                 {{0, 0, 20}, true, 0.735f},
                 {{0, 0, 60}, true, 0.5f}};
    for (auto [at, shown, scale] : cases) {
        actor->transform()->position(at);
        // The point is bound by hand because nothing in this test steps the actor, and moving it
        // does not by itself tell the title.
        titles->BindPosition(at);
        Frames(1);
        // Hiding switches off the nodes below the holder. The holder keeps its transform, so the
        // scale can be read in the hidden case too.
        EXPECT_EQ(titles->mPcTitleNode->object()->activeSelf(), shown) << at.z;
        EXPECT_NEAR(holder->transform()->localScale().x, scale, 0.02f) << at.z;
    }
    actor->object()->SetActive(false);
    Frames(1);
    EXPECT_FALSE(titles->mEmojiNode->object()->activeSelf()) << "an inactive character shows no titles";
}

TEST_F(HeadUp, AVanishingEmojiStaysShownForItsPlayTimeBeforeItFades) {
    auto titles = EmojiTitles(*this, root);
    auto group = titles->titleEmoji->object()->GetComponent<eng::CanvasGroup>();
    ASSERT_TRUE(group);
    titles->ShowEmoji(1, true);  // plays for 1.0 s after its 0.3 s growth
    // 0.9 s falls between the end of the growth at 0.3 s and the end of the play time at 1.3 s, so
    // the pop-up must be fully opaque.
    RunFor(0.9f);
    EXPECT_FLOAT_EQ(group->alpha(), 1) << "still within its play time";
    // Now 1.7 s have passed in total: 0.3 growth, 1.0 play, 0.1 pause and 0.3 fade.
    RunFor(0.8f);
    EXPECT_FLOAT_EQ(group->alpha(), 0) << "faded out after the play time";
}

TEST_F(HeadUp, AnEmoticonStepsThroughItsFramesOnEveryPass) {
    auto titles = EmojiTitles(*this, root);
    auto player = titles->titleEmoji->object()
                      ->transform()
                      ->Find("DynamicEmoji")
                      ->object()
                      ->GetComponent<PlayEmoticon>();
    ASSERT_TRUE(player);
    // Without the atlas each frame's sprite request shows as a miss in the log.
    support::LogCapture log;
    // The log capture is already in place, because the first frame is requested during this very
    // call.
    player->Play(1, false);  // 4 frames of 0.1 s, 2 passes
    // Longer than the 1.0 s of play, so both passes are complete. The expected count is 1 + 2 x 4
    // = 9 requests, and a pass that skipped or repeated a frame would change it.
    RunFor(1.2f);
    EXPECT_EQ(log.Count("emoji_emoticon_smile_"), 1 + 2 * 4) << "the first frame at once, then one a step";
}

TEST_F(HeadUp, AnEmojiPopUpOutlivesItsCharacter) {
    auto titles = EmojiTitles(*this, root);
    eng::Handle<eng::Object> emoji = titles->titleEmoji->object();
    auto actor = Standing(std::make_shared<PlayerInfo>(), {0, 0, 0});
    titles->Init(actor, 0, 2.2f);
    // Links the titles to the character, so that ShowWorldEmoji and OnDestroyActor below act on
    // this holder and its pop-up.
    actor->mTitleManager = titles;
    actor->ShowWorldEmoji(1, true);
    Frames(5);
    // Taken before the character ends, because the actor component cannot be asked for its object
    // afterwards.
    eng::Handle<eng::Object> character = actor->object();
    // Ending the character must spare the pop-up just as DestroyTitle does: it moves to the root
    // container and plays out there.
    actor->OnDestroyActor();
    Frames(1);
    EXPECT_FALSE(character) << "the character is gone";
    ASSERT_TRUE(emoji) << "its pop-up plays on";
    EXPECT_EQ(emoji->transform()->parent(), root->RootContainer->transform());
    Frames(100);
    EXPECT_FALSE(emoji) << "until its own end";
}

TEST_F(HeadUp, ANamePlateTracksItsCharactersHeadOnScreen) {
    if (!drawing) GTEST_SKIP() << "no GL context";
    auto holder = UIObject("TitleManager", root->RootContainer->object());
    for (const char *node : {"NpcTitleNode", "NickNameNode", "ActorEmoji"}) UIObject(node, holder);
    // Made apart from the other nodes because it gets a child that is drawn.
    auto plate = UIObject("PcTitleNode", holder);
    auto mark = UIObject("Plate", plate);
    // A 12 by 12 red square acts as the plate, so the mean x of the red pixels is the middle of
    // the plate.
    mark->GetComponent<eng::RectTransform>()->sizeDelta({12, 12});
    mark->AddComponent<eng::UIImage>()->color({1, 0, 0, 1});
    auto titles = holder->AddComponent<TitleManager>();
    // The sample's player model carries its plate 2.2 above the feet.
    constexpr float kHead = 2.2f;
    auto actor = Standing(std::make_shared<PlayerInfo>(), {-3, 0, 0});
    titles->Init(actor, 0, kHead);
    actor->mTitleManager = titles;
    auto cam = hud::ProjectingCamera();
    ASSERT_TRUE(cam);

    // The character walks across and away from the camera; each frame its step moves the plate.
    float previous = -1;
    // Seven steps lead from x -3 to 3 while z grows from 0 to 3, so the walk crosses the screen
    // and moves away from the camera at once. At step 2 the feet are at (-1, 0, 1).
    for (int step = 0; step <= 6; ++step) {
        const eng::Vec3 feet{-3 + float(step), 0, float(step) * 0.5f};
        actor->transform()->position(feet);
        // Carries the character's new position to its titles. Without this call the plate would
        // stay at the previous step's point.
        actor->UpdateTitlePosition();
        int count = 0;
        const float x = RedCentre(Picture("name_plate_" + std::to_string(step)), &count);
        ASSERT_GT(count, 20) << "the plate is drawn at step " << step;
        // Viewport x runs from 0 to 1 across the screen, so multiplying by the texture's width
        // gives the expected column.
        const eng::Vec3 head = cam->WorldToViewportPoint(feet + eng::Vec3{0, kHead, 0});
        // Two pixels of tolerance, since the measured centre is a mean over whole pixels.
        EXPECT_NEAR(x, head.x * kWidth, 2.0f) << "over the head at step " << step;
        // Starting from -1, which lies left of the picture, the first step passes as well, and
        // later ones must each move right.
        EXPECT_GT(x, previous) << "and moving with it";
        previous = x;

        eng::Vec2 atHead, atFeet;
        // The same check in the container's own coordinates, where the tolerance can be far
        // tighter than in pixels. The feet are projected too, to prove below that the height given
        // to Init is really added.
        ASSERT_TRUE(hud::WorldToRootLocal(cam, feet + eng::Vec3{0, kHead, 0}, atHead));
        ASSERT_TRUE(hud::WorldToRootLocal(cam, feet, atFeet));
        const eng::Vec3 placed = holder->transform()->localPosition();
        EXPECT_NEAR(placed.x, atHead.x, 0.01f);
        EXPECT_NEAR(placed.y, atHead.y, 0.01f);
        EXPECT_GT(placed.y, atFeet.y + 10) << "the head, not the feet";
    }
}

TEST_F(HeadUp, NumbersOverMonstersSitHigherAndStayWhereTheyAppeared) {
    auto monster = std::make_shared<MonsterInfo>();
    auto hero = Standing(std::make_shared<PlayerInfo>(), {-1, 0, 0});
    auto enemy = Standing(monster, {1, 0, 0});
    auto object = UIObject("Tip", root->RootContainer->object());
    UIObject("DamageText", object)->AddComponent<eng::Text>();
    auto tips = object->AddComponent<DamageTipsNew>();
    // Alternates between a hero and a monster on one widget. An offset added to the last value
    // instead of set afresh would drift: the monster's 65 would not hold for twenty uses.
    for (int use = 0; use < 20; ++use) {
        tips->Init(hero, Engine::DamageEffectType::CURE, {}, Engine::DamageAnimType::NONE);
        EXPECT_FLOAT_EQ(tips->rectOffsetY, 45);
        tips->Init(enemy, Engine::DamageEffectType::CURE, {}, Engine::DamageAnimType::NONE);
        EXPECT_FLOAT_EQ(tips->rectOffsetY, 65) << "20 higher over a monster";
        tips->Init(enemy, Engine::DamageEffectType::BLOCK, {}, Engine::DamageAnimType::NONE);
        // Blocks have no layout offset of their own, so what remains is the monster's extra: 0 +
        // 20, as against 45 + 20 for a cure.
        EXPECT_FLOAT_EQ(tips->rectOffsetY, 20) << "no drift from use to use";
    }
    tips->Init(enemy, Engine::DamageEffectType::MISS, {}, Engine::DamageAnimType::NONE);
    // The first frame places the number, and that position is the reference for the check below.
    Frames(1);
    eng::Vec3 shown = object->transform()->localPosition();
    // The character moves four units while the number is showing. The two positions must match
    // exactly, since any new projection would shift x.
    enemy->transform()->position({5, 0, 0});
    Frames(3);
    EXPECT_EQ(object->transform()->localPosition().x, shown.x) << "it does not follow the character";
}

TEST_F(HeadUp, LifeBarsTakeTheColourOfTheirSide) {
    auto enemyRecord = std::make_shared<MonsterInfo>();
    enemyRecord->teamType = 2;
    // Decides which record counts as the own player: uid 77 takes the player's colour, and 78 the
    // partners'. The field is global, so the end of the test sets it back to 0.
    PLAYER::uid = 77;
    auto own = std::make_shared<PlayerInfo>();
    own->uid = 77;
    auto other = std::make_shared<PlayerInfo>();
    other->uid = 78;
    // Without an own character that calls it an enemy, even an enemy-team monster takes
    // the partners' colour.
    const struct {
        std::shared_ptr<ActorInfo> record;
        eng::Color colour;
        // Without an own character that calls it an enemy, even an enemy-team monster is a
        // partner's colour.
    } cases[] = {{enemyRecord, COLOR::PARTNER_HP_COLOR},
                 {std::make_shared<MonsterInfo>(), COLOR::PARTNER_HP_COLOR},
                 {other, COLOR::PARTNER_HP_COLOR},
                 {own, COLOR::PLAYER_HP_COLOR}};
    for (const auto &[record, colour] : cases) {
        auto bar = MakeLifeBar();
        ASSERT_TRUE(bar->mHp);
        // This second Init brings in the actor, replacing the empty one from MakeLifeBar; the
        // colour and the hidden start depend on it.
        bar->Init(Standing(record, {}), 0, 2);
        EXPECT_TRUE(bar->mHp->color() == colour) << int(record->type);
        EXPECT_FALSE(bar->hpNode->activeSelf()) << "a new bar starts with its health hidden";
    }
    PLAYER::uid = 0;
}

TEST_F(HeadUp, TheTargetWatchSaysGoodbyeWhenTheTargetChanges) {
    std::vector<std::int64_t> hidden;
    support::BusListeners listeners;
    // Added before the watch runs, so that a goodbye sent on any step is recorded.
    listeners.Add("HIDE_TARGET_HUD", [&](const eng::Value &id) { hidden.push_back(id.AsInt()); });
    auto record = std::make_shared<PlayerInfo>();
    record->id = 42;
    auto watched = Standing(record, {});
    watched->targetHudVisible = true;
    auto watch = watched->object()->AddComponent<HubTargetController>();
    watch->enabled = true;
    watch->SetEnable();
    watch->Init(watched, "SHOW_PC_HUD", {});
    // The watch compares its character with this global target. As long as they are the same, a
    // step changes nothing.
    PLAYER::hudTargetActor = watched;
    watch->Process(0.05f);
    EXPECT_TRUE(watch->enabled) << "still the target";
    PLAYER::hudTargetActor = {};
    // With the target gone, one step must do three things: switch the watch off, clear the
    // character's visible flag, and send the hide event with the character's id.
    watch->Process(0.05f);
    EXPECT_FALSE(watch->enabled);
    EXPECT_FALSE(watched->targetHudVisible);
    // The size is asserted before the first entry is read, and it also shows that the goodbye was
    // sent just once.
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0], 42);
}

/// An NPC or a player steps its target watch only while the watch is enabled: a watch that
/// gave up its target says goodbye once, not every frame after.
template <class Kind>
void TheKindStepsItsWatchOnlyWhileEnabled(const char *kind) {
    std::vector<std::int64_t> hidden;
    support::BusListeners listeners;
    listeners.Add("HIDE_TARGET_HUD", [&](const eng::Value &id) { hidden.push_back(id.AsInt()); });
    // Both kinds get a player's record; what the test needs from it is the id that the hide event
    // carries.
    auto record = std::make_shared<PlayerInfo>();
    record->id = 7;
    auto object = eng::Object::Create("Character");
    auto actor = object->AddComponent<Kind>();
    actor->mInfo = record;
    auto watch = object->AddComponent<HubTargetController>();
    // ProcessCustomComponent steps the watch through this field, so it has to be set as well as
    // the component added.
    actor->hubController = watch;
    watch->enabled = true;
    watch->Init(actor, "SHOW_PC_HUD", {"7"});
    PLAYER::hudTargetActor = actor;
    actor->ProcessCustomComponent(0.05f);
    EXPECT_TRUE(watch->enabled) << kind;
    EXPECT_TRUE(hidden.empty()) << kind;
    PLAYER::hudTargetActor = {};
    // The first of the three steps gives up the target and disables the watch. If the next two
    // still ran it, the list would hold 7 more than once.
    for (int frame = 0; frame < 3; ++frame) actor->ProcessCustomComponent(0.05f);
    EXPECT_FALSE(watch->enabled) << kind;
    EXPECT_EQ(hidden, (std::vector<std::int64_t>{7})) << kind;
}

TEST_F(HeadUp, CharactersStepTheirTargetWatchOnlyWhileEnabled) {
    TheKindStepsItsWatchOnlyWhileEnabled<NPCActor>("NPC");
    TheKindStepsItsWatchOnlyWhileEnabled<PCActor>("player");
}

}  // namespace

namespace {

/// The sample's buff, nature and title tables, and the colour label.
class SampleTexts : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion during set-up keeps the test body from running, so no test works on
        // half-loaded tables.
        for (const char *table :
             {"BuffConfig", "BuffClientText", "BuffTypeClientConfig", "BuffTypeClientConfig_Text",
              "NatureClientConfig", "Nature_Text", "CommanderTitleClientConfig", "CommanderTitle_Text"})
            ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(
                (support::SourceDir() / "sample/content/tables" / (std::string(table) + ".csv")).string(),
                ""))
                << table;
        // {0} takes the colour and {1} the text, which gives the "<color=#7CFFB0>...</color>"
        // strings that the tests expect.
        TEXT::labelmap_string["Rich_Color"] = "<color={0}>{1}</color>";
    }
    void TearDown() override { eng::SceneWorld::DestroyEverything(); }
    static eng::Handle<eng::Object> Widget(const std::string &name,
                                           std::initializer_list<const char *> children) {
        auto object = eng::Object::Create(name);
        for (const char *path : children) {
            std::string text(path);
            // Splits a path at its last slash: "Node/Label_Value" becomes the parent "Node" and
            // the leaf "Label_Value". A name without a slash goes directly under the widget.
            auto slash = text.rfind('/');
            auto parent = slash == std::string::npos ? object : object->FindChild(text.substr(0, slash));
            // A parent that was not listed is created on the spot, directly under the widget.
            // Listing parents before their children makes this unnecessary.
            if (!parent) parent = eng::Object::Create(text.substr(0, slash), object);
            eng::Object::Create(slash == std::string::npos ? text : text.substr(slash + 1), parent);
        }
        return object;
    }
};

TEST_F(SampleTexts, BuffNamesTakeTheirKindsColourOrTheFallbackAndMissingRowsShowTheId) {
    auto object = Widget("Buff_Add", {"Node", "Node/Label_Value", "Node/Image_Icon"});
    auto label = object->FindChild("Node/Label_Value")->AddComponent<eng::Text>();
    auto icon = object->FindChild("Node/Image_Icon")->AddComponent<eng::UIImage>();
    auto tips = object->AddComponent<DamageBuffTips>();
    // Buffs 2 and 3 share text and colour but differ in whether there is an icon, while 6 has no
    // text to show and falls back to its id.
    const struct {
        int buff;
        const char *text;
        bool icon;
    } cases[] = {{1, "<color=#7CFFB0>增益</color>", true},
                 {2, "<color=#FE7B7B>减益</color>", true},
                 {3, "<color=#FE7B7B>减益</color>", false},
                 {6, "ID:6", false}};
    for (auto [buff, text, shown] : cases) {
        tips->SetBuff(buff);
        EXPECT_EQ(label->text(), text) << buff;
        EXPECT_EQ(icon->enabled(), shown) << buff;
    }
    // Depends on 6 being the last case above: an unknown buff returns before touching the label,
    // so "ID:6" is still there.
    tips->SetBuff(999);
    EXPECT_EQ(label->text(), "ID:6") << "a buff the rules do not know leaves the widget as it was";
}

TEST_F(SampleTexts, NatureTipsPickTheirLabelAndTitlesTheirLook) {
    auto nature =
        Widget("Nature", {"Node", "Node/Label_Value_Up", "Node/Label_Value_Down", "Node/Image_Icon"});
    auto up = nature->FindChild("Node/Label_Value_Up")->AddComponent<eng::Text>();
    auto down = nature->FindChild("Node/Label_Value_Down")->AddComponent<eng::Text>();
    nature->FindChild("Node/Image_Icon")->AddComponent<eng::UIImage>();
    auto tips = nature->AddComponent<DamageNatureTips>();
    // The sign of the change picks the label: +30 enables the upper one and disables the lower,
    // and -30 enables the lower one.
    tips->SetNature(1, 30);
    EXPECT_TRUE(up->enabled());
    EXPECT_FALSE(down->enabled());
    EXPECT_EQ(up->text(), "攻击提升");
    tips->SetNature(2, -30);
    EXPECT_TRUE(down->enabled());
    EXPECT_EQ(down->text(), "防御降低");

    auto title = Widget("Title_NickName", {"TitleNode", "TitleNode/Text_Title", "TitleNode/Image_TitleBgL",
                                           "TitleNode/Image_TitleBgR", "EffNode"});
    title->FindChild("TitleNode/Text_Title")->AddComponent<eng::TextMeshLabel>();
    auto nick = title->AddComponent<Title_NickName>();
    nick->ChangeTitle(1);
    EXPECT_TRUE(nick->titleNode->object()->activeSelf());
    EXPECT_EQ(nick->nameLabel->text(), "<color=#FFD866>开拓者</color>");
    EXPECT_FLOAT_EQ(nick->titleNode->localScale().x, 0.7f);
    nick->ChangeTitle(0);
    EXPECT_FALSE(nick->titleNode->object()->activeSelf()) << "title 0 hides the title";
    // Follows the hidden title 0 on purpose: an id without a row must leave the title hidden and
    // not bring back the earlier one.
    nick->ChangeTitle(77);
    EXPECT_FALSE(nick->titleNode->object()->activeSelf()) << "a title the tables lack shows nothing";
}

}  // namespace

namespace {

TEST_F(SampleTexts, PlayerPlatesShowTheNameAndLiftTheTaskIconOverATitle) {
    auto tree = eng::ObjectTree::Load(support::SourceDir() / "sample/content/templates/hud/Title_PC.prefab");
    ASSERT_TRUE(tree);
    auto plate = tree->Instantiate()->GetComponent<Title_PC>();
    ASSERT_TRUE(plate && plate->taskIcon && plate->nameLabel);
    auto record = std::make_shared<PlayerInfo>();
    record->name = "Ada";
    // Not the own player's uid, so the plate belongs to somebody else and its task icon stays
    // hidden.
    record->uid = 9;
    plate->Init(Standing(record, {}));
    EXPECT_EQ(plate->nameLabel->text(), "Ada");
    EXPECT_FALSE(plate->taskIcon->object()->activeSelf()) << "only the own player's plate shows the task";
    // The icon's height depends on the title line: 20 above its normal place without a title and
    // 50 with one. It is set even while the icon is hidden.
    EXPECT_FLOAT_EQ(plate->taskIcon->transform()->localPosition().y, plate->taskIconNormalPos.y + 20);
    // Changed through the record shared with the actor; the plate picks it up when UpdateGuildName
    // runs.
    record->titleId = 1;
    plate->UpdateGuildName();
    EXPECT_FLOAT_EQ(plate->taskIcon->transform()->localPosition().y, plate->taskIconNormalPos.y + 50);
    plate->mainTaskId = 12;
    plate->RefreshTaskIcon();
    EXPECT_EQ(plate->mainTaskId, -1) << "outside the zone scene the remembered task is reset";
}

}  // namespace

namespace {

TEST_F(HeadUp, ABossGetsTheLargeBarInTheMonsterColour) {
    auto file = support::DataDir() / "BossRows.csv";
    // A small table written for this test. The first line carries the table's name, the next two
    // the column names and types, and the rows follow: 1 is a boss, 2 is not.
    eng::WriteFileAtomically(file,
                             std::string(",BossRows,monster rules\nID,Name,IsBoss\nint,string,int\n1,Boss,1\n"
                                         "2,Slime,0\n"));
    ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(file.string(), ""));
    auto object = eng::Object::Create("Monster");
    auto boss = object->AddComponent<MonsterActor>();
    boss->mInfo = std::make_shared<MonsterInfo>();
    // The row decides whether the monster is a boss, so it has to be set before Init sizes the
    // bar.
    boss->baseData = DataProperty::DataListManager::Inst().GetData("BossRows", 1);
    auto bar = MakeLifeBar();
    bar->Init(boss, 0, 2);
    EXPECT_TRUE(bar->mHp->color() == COLOR::MONSTER_HP_COLOR) << "whether or not anyone calls it an enemy";
    auto size = bar->mBgHp->object()->GetComponent<eng::RectTransform>()->sizeDelta();
    EXPECT_EQ(size.x, 197);
    EXPECT_EQ(size.y, 20);
    EXPECT_EQ(bar->shieldNode->transform()->localPosition().y, -28);

    // The same character with the other row. A fresh bar is used, so that no size left by the boss
    // can hide a mistake: the width is now 98 instead of 197.
    boss->baseData = DataProperty::DataListManager::Inst().GetData("BossRows", 2);
    auto small = MakeLifeBar();
    small->Init(boss, 0, 2);
    EXPECT_EQ(small->mBgHp->object()->GetComponent<eng::RectTransform>()->sizeDelta().x, 98);
}

}  // namespace

namespace {

using Json = nlohmann::ordered_json;

Json ReadJson(const std::filesystem::path &file) {
    std::ifstream in(file);
    // A missing or malformed file makes the parser throw, which fails the test that asked for it.
    return Json::parse(in);
}

/// The sprites of each sample atlas as its ".spriteatlas" lists them, and the sheet that
/// the packer draws for it, by atlas name.
struct SampleAtlases {
    // Sprite name to its rectangle, written as x, y, width and height.
    std::map<std::string, Json> sprites;
    // The recipe entry that draws the atlas's texture, with the sheet's size and its cells.
    std::map<std::string, Json> sheets;
    // Works in two passes. The first collects the drawn items by resource path and the atlas files
    // by atlas name; the second joins them through the texture path that each atlas names. The
    // order of items in the recipe therefore does not matter.
    SampleAtlases() {
        const auto content = support::SourceDir() / "sample/content";
        std::map<std::string, Json> drawn;
        std::map<std::string, std::string> atlasFiles;
        const Json recipe = ReadJson(content / "pack.json");
        for (const auto &bundle : recipe["bundles"])
            for (const auto &item : bundle["items"]) {
                // Entries without a resource path give an empty string here instead of throwing.
                const std::string res = item.value("res", "");
                if (item.contains("draw")) drawn[res] = item;
                if (item.contains("src") && item["src"].get<std::string>().ends_with(".spriteatlas"))
                    atlasFiles[res.substr(res.rfind('/') + 1)] = item["src"];
            }
        for (const auto &[name, file] : atlasFiles) {
            Json atlas = ReadJson(content / file);
            sprites[name] = atlas["sprites"];
            sheets[name] = drawn[atlas["texture"].get<std::string>()];
        }
    }
};

TEST(HudAtlases, EverySpriteTheTablesAndWidgetsNameIsOnItsAtlasAndDrawnOnItsSheet) {
    SampleAtlases atlases;
    // Starts with the sprites that have no table to list them; those named in the tables are added
    // below. Sets drop the duplicates that several rows may ask for.
    std::map<std::string, std::set<std::string>> wanted = {
        {"task", {"task_icon_tips_1", "task_icon_tips_1_2"}},
        {"guild", {"guild_icon7_boss", "guild_icon7_xiaoguai"}},
        {"battle_field", {"battle_field_targetImage1", "battle_field_targetImage2"}}};
    auto &tables = DataProperty::DataListManager::Inst();
    const auto folder = support::SourceDir() / "sample/content/tables";
    // Each entry tells where a table keeps its atlas and sprite names. A null atlas column means
    // the fixed atlas "task". The suffix covers sprites stored in halves: an IconName of "x" asks
    // for "x_L" and "x_R".
    const struct {
        const char *table, *atlasColumn, *spriteColumn, *suffix;
    } columns[] = {{"CommanderStageClientConfig", "Atlas", "Icon", ""},
                   {"CommanderTitleClientConfig", "Atlas", "IconName", "_L"},
                   {"CommanderTitleClientConfig", "Atlas", "IconName", "_R"},
                   {"BuffTypeClientConfig", "Atlas", "Sprite", ""},
                   {"NatureClientConfig", "Atlas", "Icon", ""},
                   {"Energy_Text", "Atlas", "AddBg", ""},
                   {"Energy_Text", "Atlas", "AddIcon", ""},
                   {"Energy_Text", "Atlas", "RemoveBg", ""},
                   {"Energy_Text", "Atlas", "RemoveIcon", ""},
                   {"MechanicalAnimalKillTaskType", nullptr, "Icon", ""}};
    for (auto [table, atlasColumn, spriteColumn, suffix] : columns) {
        ASSERT_TRUE(tables.ParseCSV((folder / (std::string(table) + ".csv")).string(), "")) << table;
        for (auto &[id, row] : tables.GetDataList(table)->GetEnumerator()) {
            std::string atlas = atlasColumn ? row->GetString(atlasColumn) : "task";
            wanted[atlas].insert(row->GetString(spriteColumn) + suffix);
        }
    }
    ASSERT_TRUE(tables.ParseCSV((folder / "DynamicEmoticon.csv").string(), ""));
    for (auto &[id, row] : tables.GetDataList("DynamicEmoticon")->GetEnumerator()) {
        std::vector<std::string> frames;
        // Frames are numbered from 1 up to and including Total.
        for (int i = 1; i <= row->GetInt("Total"); ++i) frames.push_back(std::to_string(i));
        std::string queue = row->GetString("Queue");
        // Splits the comma-separated queue: "1,2,2" gives 1, 2 and 2. After the last comma, find
        // returns npos, so substr runs to the end of the string and the loop stops. An empty queue
        // adds nothing.
        for (std::size_t start = 0; !queue.empty();) {
            std::size_t comma = queue.find(',', start);
            frames.push_back(queue.substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        for (const auto &frame : frames)
            wanted["emoji"].insert("emoji_emoticon_" + row->GetString("Img_Name") + "_" + frame);
    }
    for (int frame = 1; frame <= 4; ++frame)
        wanted["emoticon"].insert("emoticon_1_glasses_" + std::to_string(frame));

    for (const auto &[atlas, names] : wanted) {
        // Asserted before the lookup below, because indexing the map with an unknown name would
        // quietly insert an empty entry.
        ASSERT_TRUE(atlases.sprites.count(atlas)) << "the sample has the atlas " << atlas;
        for (const auto &name : names)
            EXPECT_TRUE(atlases.sprites[atlas].contains(name)) << atlas << ": " << name;
    }
    // The packer draws each listed sprite in its own rectangle of the atlas's sheet.
    for (const auto &[atlas, names] : wanted) {
        const Json &listed = atlases.sprites[atlas];
        const Json &sheet = atlases.sheets[atlas];
        ASSERT_EQ(sheet.value("draw", ""), "sheet") << atlas;
        std::map<std::string, Json> cells;
        for (const auto &cell : sheet["args"]["cells"]) cells[cell["name"]] = cell["rect"];
        // Cells are keyed by name, so a name drawn twice collapses into one, and that shows up
        // here as a difference in size.
        EXPECT_EQ(cells.size(), listed.size()) << atlas;
        for (const auto &[name, rect] : listed.items()) {
            EXPECT_EQ(cells[name], rect) << atlas << ": " << name;
            // Left edge plus width must stay within the sheet's width; the next line does the same
            // for the height. A sprite 32 wide at x 100 needs a sheet at least 132 wide.
            EXPECT_LE(rect[0].get<int>() + rect[2].get<int>(), sheet["size"][0].get<int>()) << name;
            EXPECT_LE(rect[1].get<int>() + rect[3].get<int>(), sheet["size"][1].get<int>()) << name;
        }
    }
}

/// Layer of every object of the tree.
void SetLayers(eng::Handle<eng::Object> object, int layer) {
    // Setting the layer on a parent leaves its children as they were, so the whole tree is walked.
    // Templates come with their own layers, which the UI camera's mask would leave out.
    object->layer(layer);
    for (int i = 0; i < object->transform()->childCount(); ++i)
        SetLayers(object->transform()->GetChild(i)->object(), layer);
}

/// How many pixels of the square around the root-container point are near the colour.
int NearColour(const eng::Image &image, eng::Vec2 at, int half, eng::Color colour) {
    int n = 0;
    // Container coordinates start in the middle of the picture and pixels at its corner, hence the
    // half sizes: (20, 55) becomes pixel (140, 135). The square is 2 x half + 1 pixels wide.
    for (int y = int(at.y) + kHeight / 2 - half; y <= int(at.y) + kHeight / 2 + half; ++y)
        for (int x = int(at.x) + kWidth / 2 - half; x <= int(at.x) + kWidth / 2 + half; ++x) {
            // Parts of the square beyond the picture are skipped, so a point near the border
            // simply counts fewer pixels.
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            eng::Color c = image.GetPixel(x, y);
            // Each channel may differ by 0.12, about 30 of 255, which leaves room for filtering
            // and blended edges.
            if (std::fabs(c.r - colour.r) < 0.12f && std::fabs(c.g - colour.g) < 0.12f &&
                std::fabs(c.b - colour.b) < 0.12f)
                ++n;
        }
    return n;
}

// Packs the sample, places one widget of each sort that takes an icon from an atlas, and looks for
// each icon's colour where it should appear. This covers the whole way from table row through
// atlas and sheet to the screen.
TEST_F(HeadUp, ThePlatesTitlesEmojiAndMarksShowTheSampleAtlasesIcons) {
    if (!drawing) GTEST_SKIP() << "no GL context";
    // The sample packed as plain files: templates, tables and the drawn atlas sheets.
    const auto packed = support::DataDir() / "packed";
    std::string command;
    // Packs into plain files. If packing fails, the command that was run is printed with the
    // failure.
    ASSERT_TRUE(support::PackContent({.package = packed,
                                      .server = support::DataDir() / "server",
                                      .settings = support::DataDir() / "settings.json",
                                      .loose = true},
                                     &command))
        << command;
    // Laid over the fixture's own resources, so files that are already there have to be replaced.
    std::filesystem::copy(
        packed / "resources", package / "resources",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    CFG::assetBundleMode = false;
    eng::InstallEngineAssetTypes();
    auto &tables = DataProperty::DataListManager::Inst();
    for (const char *table : {"CommanderAssessClientConfig", "CommanderStageClientConfig",
                              "CommanderClientConfig", "CommanderTitleClientConfig", "CommanderTitle_Text",
                              "TaskConfig", "CollectConfig", "DynamicEmoticon"})
        ASSERT_TRUE(tables.ParseCSV(
            (support::SourceDir() / "sample/content/tables" / (std::string(table) + ".csv")).string(), ""))
            << table;
    TEXT::labelmap_string["Rich_Color"] = "<color={0}>{1}</color>";
    auto container = root->RootContainer->transform();
    // Creates a widget from its template, moves its whole tree to the UI layer and puts it at a
    // container point. A missing template is recorded as a failure and an empty handle returned.
    auto place = [&](const std::string &name, eng::Vec3 at) {
        auto object = OBJ::CreateObject("UI/Widget/PlayerHud/" + name, container, true);
        EXPECT_TRUE(object) << name;
        if (!object) return object;
        SetLayers(object, kUILayer);
        object->transform()->localPosition(at);
        return object;
    };

    // A sergeant's plate: the rank emblem of the second stage.
    auto player = std::make_shared<PlayerInfo>();
    player->name = "Ada";
    player->militaryRank = 3;
    auto pcPlate = place("Title_PC", {20, 55, 0});
    ASSERT_TRUE(pcPlate);
    auto plate = pcPlate->GetComponent<Title_PC>();
    plate->Init(Standing(player, {}));
    plate->IsShowMySelf(false);
    // The pioneer's title between its gold ends.
    auto nick = place("Title_NickName", {0, 10, 0})->GetComponent<Title_NickName>();
    nick->ChangeTitle(1);
    // A herb of the lost-herb task.
    auto herb = std::make_shared<GoodsInfo>();
    herb->id = 1;
    herb->taskId = 112;
    auto goodsPlate = place("Title_Goods", {-90, -50, 0});
    goodsPlate->GetComponent<Title_Goods>()->Init(Standing(herb, {}));
    // A smile that loops, and a target that may be attacked.
    auto emoji = place("Title_WorldEmoji", {40, -40, 0})->GetComponent<Title_WorldEmoji>();
    // With false the smile loops and does not fade away, so it is still there when the picture is
    // taken.
    emoji->ShowEmoji(1, false);
    auto markObject = UIObject("TargetMark", root->RootContainer->object());
    auto markImage = UIObject("TargetImage", markObject);
    markImage->GetComponent<eng::RectTransform>()->sizeDelta({40, 40});
    markImage->AddComponent<eng::UIImage>();
    auto mark = markObject->AddComponent<TargetMark>();
    mark->Init({}, 0, 0);
    // The mark is tied to a world point and not to a container point, so its place on screen comes
    // from the projection.
    mark->BindPosition({4.5f, 0, 0});
    mark->ShowCanAttack(true);
    // The guild-defence boss icon.
    auto guild = UIObject("Guild", root->RootContainer->object());
    guild->transform()->localPosition({-40, -45, 0});
    guild->GetComponent<eng::RectTransform>()->sizeDelta({40, 40});
    auto guildImage = guild->AddComponent<eng::UIImage>();
    // Asks for the sprite directly by atlas and name, with no widget or table in between.
    UI::UpdateSpriteImage(guildImage, "guild", "guild_icon7_boss");

    eng::Image picture = Picture("sample_atlases");
    // The mark follows its world point.
    const eng::Vec3 markAt = markObject->transform()->localPosition();
    const eng::Vec2 markPoint{markAt.x, markAt.y};
    auto rgb = [](int r, int g, int b) { return eng::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1}; };
    // Positions are container points worked out from where each widget was placed. The emblem at
    // (-70, 55) sits 90 left of its plate at (20, 55), and the herb's icon 40 above its plate at
    // (-90, -50).
    const struct {
        const char *what;
        eng::Vec2 at;
        int half;
        eng::Color colour;
    } icons[] = {{"rank emblem of stage 2", {-70, 55}, 14, rgb(190, 200, 215)},
                 {"gold title end", {-42, 10}, 10, rgb(228, 186, 80)},
                 {"task icon of the herb", {-90, -10}, 18, rgb(250, 200, 60)},
                 {"smiling emoji", {40, -40}, 24, rgb(250, 210, 70)},
                 {"attackable target", markPoint, 16, rgb(230, 60, 60)},
                 {"guild-defence boss", {-40, -45}, 16, rgb(200, 50, 50)}};
    for (const auto &icon : icons)
        EXPECT_GT(NearColour(picture, icon.at, icon.half, icon.colour), icon.half * icon.half / 2)
            << icon.what;

    // Neither the camera nor the bound point moves, so the earlier mark position still holds. Grey
    // must appear and red must be gone completely, which shows that the picture was exchanged.
    mark->ShowCanAttack(false);
    picture = Picture("sample_atlases_out_of_reach");
    EXPECT_GT(NearColour(picture, markPoint, 16, rgb(150, 150, 150)), 100) << "the grey mark out of reach";
    EXPECT_EQ(NearColour(picture, markPoint, 16, rgb(230, 60, 60)), 0);
}

}  // namespace
