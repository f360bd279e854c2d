#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "actors/hud/damage_tips.h"
#include "actors/hud/damage_tips_animation.h"
#include "actors/hud/damage_tips_new.h"
#include "actors/hud/life_bar.h"
#include "actors/hud/play_emoticon.h"
#include "actors/hud/title_manager.h"
#include "actors/hud/title_world_emoji.h"
#include "actors/shading/actor_shader_manager.h"
#include "camera_fixture.h"
#include "core/pools/game_object_pool.h"
#include "core/tables/data_list_manager.h"
#include "engine/content/template.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_camera.h"
#include "support/test_env.h"
#include "support/test_window.h"

namespace {

using cameratest::Cameras;
constexpr int kWidth = 240, kHeight = 160;
constexpr int kUILayer = 5;

/// The camera rigs with the zone rig current, and a camera-mode UI root whose camera
/// draws into a texture the tests read.
class HeadUp : public Cameras {
protected:
    eng::Handle<UGUIRoot> root;
    std::shared_ptr<eng::RenderTexture> uiTarget;
    bool drawing = false;

    void SetUp() override {
        Cameras::SetUp();
        drawing = support::OpenTestWindow(kWidth, kHeight, "head-up");
        controller->UsePVECamera();
        auto rig = zone->mainCamera->transform();
        rig->position({0, 6, -10});
        rig->eulerAngles({30, 0, 0});
        zone->mainUICameraRef->transform()->position(rig->position());
        zone->mainUICameraRef->transform()->rotation(rig->rotation());
        root = eng::Object::FindComponent<UGUIRoot>();
        auto uiRoot = root->object();
        uiRoot->layer = kUILayer;
        auto cameraObject = eng::Object::Create("Camera", uiRoot);
        cameraObject->transform()->localPosition({0, 0, -100});
        auto uiCamera = cameraObject->AddComponent<eng::Camera>();
        uiCamera->orthographic = true;
        uiCamera->orthographicSize = float(kHeight) / 2;
        uiCamera->cullingMask = 1 << kUILayer;
        uiCamera->depth = 50;
        uiCamera->backgroundColor = eng::Color::black();
        uiTarget = std::make_shared<eng::RenderTexture>(kWidth, kHeight);
        uiCamera->targetTexture(uiTarget);
        root->UICamera = uiCamera;
        auto canvas = uiRoot->AddComponent<eng::Canvas>();
        canvas->renderMode(eng::RenderMode::ScreenSpaceCamera);
        canvas->worldCamera(std::make_shared<eng::SceneUICamera>(uiCamera));
        auto container = eng::Object::Create("RootContainer", uiRoot);
        container->layer = kUILayer;
        root->RootContainer = container->AddComponent<eng::RectTransform>();
        root->RootContainer->anchorMin({0, 0});
        root->RootContainer->anchorMax({1, 1});
        root->RootContainer->sizeDelta({0, 0});
        Frames(1);
    }

    static eng::Handle<eng::Object> UIObject(const std::string &name, eng::Handle<eng::Object> parent) {
        auto object = eng::Object::Create(name, parent);
        object->layer = kUILayer;
        object->AddComponent<eng::RectTransform>();
        return object;
    }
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
                if (c.r > 0.5f && c.g < 0.3f && c.b < 0.3f) sum += x, ++n;
            }
        if (count) *count = n;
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
        background->color({1, 0, 0, 1});
        UIObject("shieldNode", node)->AddComponent<eng::CanvasGroup>();
        auto lifeBar = bar->AddComponent<LifeBar>();
        lifeBar->Init({}, 0, 2);
        return lifeBar;
    }
};

TEST_F(HeadUp, LifeBarFollowsItsPointOnScreenShowsWhileHealthChangesAndFadesWhenStill) {
    if (!drawing) GTEST_SKIP() << "no GL context";
    auto bar = MakeLifeBar();
    bar->BindPosition({-2, 0, 0});
    bar->SetHpNode(90, 100);
    int count = 0;
    float left = RedCentre(Picture("life_bar_left"), &count);
    ASSERT_GT(count, 50) << "a changing health value shows the bar";
    EXPECT_LT(left, float(kWidth) / 2);

    bar->BindPosition({2, 0, 0});
    bar->SetHpNode(80, 100);
    float right = RedCentre(Picture("life_bar_right"), &count);
    EXPECT_GT(right, float(kWidth) / 2) << "the bar moves with its point";
    EXPECT_GT(right - left, 30);

    // The same value for two seconds fades the bar out in a fifth of one.
    for (int i = 0; i < 105; ++i) {
        bar->SetHpNode(80, 100);
        Frames(1);
    }
    EXPECT_TRUE(bar->isPlayHpHideAni || !bar->hpNode->activeSelf());
    Frames(12);
    EXPECT_FALSE(bar->hpNode->activeSelf());
    RedCentre(Picture("life_bar_faded"), &count);
    EXPECT_EQ(count, 0);
}

TEST_F(HeadUp, LifeBarNeverShowsFullOrEmptyHealthAndFadesANegativeOne) {
    auto bar = MakeLifeBar();
    for (long long value : {0LL, 100LL}) {
        bar->SetHpNode(value, 100);
        Frames(1);
        EXPECT_FALSE(bar->hpNode->activeSelf()) << value;
    }
    bar->SetHpNode(50, 100);
    EXPECT_TRUE(bar->hpNode->activeSelf());
    bar->SetHpNode(-5, 100);
    EXPECT_TRUE(bar->isPlayHpHideAni) << "a negative value fades the bar";
    Frames(11);
    EXPECT_FALSE(bar->hpNode->activeSelf());

    bar->SetShieldNode(30, 100);
    EXPECT_TRUE(bar->shieldNode->activeSelf());
    bar->SetShieldNode(0, 100);
    EXPECT_FALSE(bar->shieldNode->activeSelf());
}

TEST_F(HeadUp, AStillTitleIsNotProjectedAgainUntilTheCameraOrItsPointMoves) {
    auto holder = UIObject("TitleManager", root->RootContainer->object());
    for (const char *node : {"PcTitleNode", "NpcTitleNode", "NickNameNode", "ActorEmoji"})
        UIObject(node, holder);
    auto titles = holder->AddComponent<TitleManager>();
    titles->Init({}, 0, 1);
    titles->BindPosition({1, 0, 0});
    Frames(2);
    eng::Vec3 placed = holder->transform()->localPosition();
    EXPECT_GT(placed.x, 0);
    holder->transform()->localPosition({0, 0, 0});
    Frames(2);
    EXPECT_EQ(holder->transform()->localPosition().x, 0) << "nothing moved: no new projection";
    titles->BindPosition({1.5f, 0, 0});
    Frames(1);
    EXPECT_GT(holder->transform()->localPosition().x, placed.x);

    // Forwarders ignore titles that were never made.
    titles->ShowEmoji(1, true);
    titles->RefreshName(1);
    titles->SetNameColor(3);
    EXPECT_FALSE(titles->titleEmoji);
}

TEST_F(HeadUp, AnEmojiPopUpOutlivesItsHolderAndThenGoes) {
    DataProperty::DataListManager::Inst().ParseCSV(
        (support::SourceDir() / "sample/content/tables/DynamicEmoticon.csv").string(), "");
    auto holder = UIObject("TitleManager", root->RootContainer->object());
    for (const char *node : {"PcTitleNode", "NpcTitleNode", "NickNameNode"}) UIObject(node, holder);
    auto emojiNode = UIObject("ActorEmoji", holder);
    auto titles = holder->AddComponent<TitleManager>();
    auto emoji = UIObject("Title_WorldEmoji", emojiNode);
    emoji->AddComponent<eng::CanvasGroup>();
    auto dynamic = UIObject("DynamicEmoji", emoji);
    UIObject("Image_Emoticon", dynamic)->AddComponent<eng::UIImage>();
    auto player = dynamic->AddComponent<PlayEmoticon>();
    titles->titleEmoji = emoji->AddComponent<Title_WorldEmoji>();

    EXPECT_FLOAT_EQ(player->Play(1, false), 1.0f) << "4 frames of 0.1 s, twice, plus 0.2";
    EXPECT_FLOAT_EQ(player->Play(1, true), 1.0f) << "an endless play reports the same";
    EXPECT_FLOAT_EQ(player->Play(999, true), 0) << "an unknown id plays nothing";

    titles->ShowEmoji(1, true);
    Frames(5);
    titles->DestroyTitle();
    Frames(1);
    EXPECT_FALSE(holder) << "the holder is gone";
    ASSERT_TRUE(emoji) << "the pop-up goes on under the root container";
    EXPECT_EQ(emoji->transform()->parent(), root->RootContainer->transform());
    Frames(100);  // 0.3 + 1.0 + 0.1 + 0.3 s of pop-up
    EXPECT_FALSE(emoji) << "and removes itself at its end";
}

TEST(DamageTipsAnimator, ChannelsKeepEqualAxesAndACallbackMayRestartItsChannel) {
    eng::FrameLoop::fixedFrameDelta(0.02f);
    auto object = eng::Object::Create("Tip");
    auto element = eng::Object::Create("Label", object);
    element->transform()->localPosition({5, 0, 7});
    auto anim = object->AddComponent<DamageTipsAnimation>();
    int done = 0;
    anim->PlayLocalMove(element->transform(), {5, 100, 7}, 0.2f, 0, [&] {
        ++done;
        element->transform()->localPosition({5, 0, 3});
        anim->PlayLocalMove(element->transform(), {5, 50, 3}, 0.2f, 0);
    });
    for (int i = 0; i < 5; ++i) eng::FrameLoop::RunFrame();
    element->transform()->localPosition({9, element->transform()->localPosition().y, 7});
    for (int i = 0; i < 8; ++i) eng::FrameLoop::RunFrame();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(anim->useLocalMove) << "the callback's own animation runs";
    for (int i = 0; i < 12; ++i) eng::FrameLoop::RunFrame();
    EXPECT_FALSE(anim->useLocalMove);
    EXPECT_NEAR(element->transform()->localPosition().y, 50, 1e-3f);

    auto image = element->AddComponent<eng::UIImage>();
    anim->PlayFadeAnimation(eng::Handle<eng::Graphic>(image), 0, 0.2f, 0.1f);
    for (int i = 0; i < 5; ++i) eng::FrameLoop::RunFrame();
    EXPECT_FLOAT_EQ(image->color().a, 1) << "waiting out the delay";
    for (int i = 0; i < 14; ++i) eng::FrameLoop::RunFrame();
    EXPECT_NEAR(image->color().a, 0, 1e-6f) << "the fade reaches its target";
    EXPECT_FALSE(anim->useFadeAnim);
    eng::SceneWorld::DestroyEverything();
    eng::Time::Reset();
}

TEST(DamageTipsWidget, FormatsDamageWithItsSignAndSetsItsPoolTime) {
    const struct {
        long long damage;
        const char *shown;
    } cases[] = {{0, "-0"}, {120, "-120"}, {-35, "+35"}};
    auto object = eng::Object::Create("Tip");
    auto label = eng::Object::Create("Label", object)->AddComponent<eng::Text>();
    auto pooled = object->AddComponent<Common::GameObjectPool::RecycleObjectComponent>();
    object->AddComponent<DamageTipsAnimation>();
    auto tips = object->AddComponent<DamageTips>();
    for (auto [damage, shown] : cases) {
        tips->SetDamage(damage);
        EXPECT_EQ(label->text(), shown) << damage;
    }
    tips->Init({}, 0, 0, pooled);
    tips->DoAnimation(Engine::DamageEffectType::NORMAL_DAMAGE, true);
    EXPECT_GE(tips->rect_Offset_x, -20);
    EXPECT_LT(tips->rect_Offset_x, 20);
    tips->EnemyHurt();
    EXPECT_FLOAT_EQ(pooled->delay, 0.9f);
    EXPECT_NEAR(label->transform()->localPosition().x, -50, 1) << "a left number goes left";
    tips->PlayerAddHp();
    EXPECT_FLOAT_EQ(pooled->delay, 0.7f);
    EXPECT_FALSE(tips->SetEnergy(250)) << "no energy text row";
    eng::SceneWorld::DestroyEverything();
}

TEST(DamageNumbers, KindsWithoutALayoutStartFromNoOffsetAndAMissingClipReturnsInAThird) {
    auto object = eng::Object::Create("Tip");
    eng::Object::Create("DamageText", object)->AddComponent<eng::Text>();
    auto pooled = object->AddComponent<Common::GameObjectPool::RecycleObjectComponent>();
    auto tips = object->AddComponent<DamageTipsNew>();
    tips->Init({}, Engine::DamageEffectType::NORMAL_DAMAGE, pooled, Engine::DamageAnimType::Left);
    EXPECT_GE(tips->rectOffsetY, 40);
    EXPECT_FLOAT_EQ(pooled->delay, 0.3f) << "no clip player";
    for (int use = 0; use < 3; ++use) {
        tips->Init({}, Engine::DamageEffectType::BLOCK, pooled, Engine::DamageAnimType::NONE);
        EXPECT_EQ(tips->rectOffsetX, 0);
        EXPECT_EQ(tips->rectOffsetY, 0) << "use " << use;
    }
    tips->SetValue(std::int64_t{-42});
    EXPECT_EQ(tips->damageText->text(), "-42");
    eng::SceneWorld::DestroyEverything();
}

}  // namespace

namespace {

TEST(HudTemplates, TheSampleTemplatesCarryTheirComponentsAndTheChildrenTheyFind) {
    auto load = [](const std::string &file) {
        auto tree = eng::ObjectTree::Load(support::SourceDir() / "sample/content/templates" / file);
        EXPECT_TRUE(tree) << file;
        return tree ? tree->Instantiate() : eng::Handle<eng::Object>();
    };
    auto holder = load("hud/TitleManager.prefab");
    ASSERT_TRUE(holder);
    auto titles = holder->GetComponent<TitleManager>();
    ASSERT_TRUE(titles);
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
    for (const char *plate : {"hud/Title_PC.prefab", "hud/Title_NickName.prefab", "hud/Title_NPC.prefab",
                              "hud/Title_Goods.prefab", "hud/Title_DrawCard_NPC.prefab"})
        EXPECT_TRUE(load(plate)) << plate;

    auto character = load("Character.prefab");
    ASSERT_TRUE(character);
    EXPECT_TRUE(character->GetComponent<ActorShaderManager>());
    eng::SceneWorld::DestroyEverything();
}

}  // namespace
