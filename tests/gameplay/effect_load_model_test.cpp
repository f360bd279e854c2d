#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "actors/shading/dissolution_effect.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/app/engine_assets.h"
#include "engine/assets/resources.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "gameplay/records_fixture.h"
#include "presentation/effects/effect_load_model.h"
#include "support/test_env.h"
#include "world/effects/battle_effect_data.h"

namespace {

/// A figure "Fig" in the Player folder with a body and a hand node, and an effect "Glow"
/// that the table attaches to the hand.
class EffectLoadModelTest : public recordstest::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        CFG::assetBundleMode = false;
        Write("Character/Player/Fig/Fig.prefab",
              R"({"objects": [{"name": "Fig", "children": [
                  {"name": "Body", "components": [{"type": "eng.SkinnedMeshRenderer"}]},
                  {"name": "Cape", "components": [{"type": "eng.MeshRenderer"}]},
                  {"name": "Hand"}]}]})");
        Write("Effect/Test/Glow.prefab", R"({"objects": [{"name": "Glow"}]})");
        auto table = support::DataDir() / "BattleEffect.csv";
        std::ofstream(table) << ",BattleEffect,test effects\n"
                                "ID,Name,Path,Dummy\nint,string,string,string\n"
                                "1,Glow,Effect/Test/Glow,Hand\n2,Lost,Effect/Test/None,Hand\n";
        ASSERT_TRUE(DataProperty::DataListManager::Inst().ParseCSV(table.string(), ""));
    }
    void Write(const std::string &path, const char *text) {
        auto file = package / "resources" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    /// An effect root with a model effect below it, built inactive as a pool builds it.
    eng::Handle<EffectLoadModel> MakeEffect(float facingZ) {
        root = eng::Object::Create("Effect");
        root->AddComponent<BattleEffectData>();
        root->transform()->localScale({1, 1, facingZ});
        root->SetActive(false);
        auto holder = eng::Object::Create("Model", root);
        auto load = holder->AddComponent<EffectLoadModel>();
        load->folderEnum = EffectLoadModel::ModelFolderEnum::Player;
        load->modelName = "Fig";
        load->idleAnimName = "idle";
        load->modelScale = {2, 2, 2};
        load->effectDatas = {{"Glow", 0.1f}, {"Lost", 0}, {"Glow", 0.5f}};
        return load;
    }
    eng::Handle<eng::Object> root;
};

TEST_F(EffectLoadModelTest, BuildsTheModelOnceHiddenWithItsEffectsOnTheirNodes) {
    support::LogCapture log;
    auto load = MakeEffect(1);
    root->SetActive(true);
    load->LoadModel();
    ASSERT_TRUE(load->mObject);
    EXPECT_EQ(load->mObject->transform()->parent(), load->transform());
    EXPECT_EQ(load->mObject->transform()->localScale().x, 2)
        << "built after the enable, the model carries the scale";
    ASSERT_TRUE(load->GetBodyRenderer());
    EXPECT_EQ(load->GetAllModelRenderer().size(), 2u);
    EXPECT_FALSE(load->GetBodyRenderer()->enabled()) << "hidden until the dissolve shows it";
    EXPECT_TRUE(log.Contains("找不到Animation List Prefab"));

    // Two entries name Glow, one names an effect without a template.
    ASSERT_EQ(load->effectObjList.size(), 2u);
    for (auto &glow : load->effectObjList) {
        EXPECT_EQ(glow->name, "Glow");
        EXPECT_EQ(glow->transform()->parent()->object()->name, "Hand");
        EXPECT_FALSE(glow->activeSelf());
    }
    Frames(6);  // 0.12 s: the first Glow entry shows both instances
    EXPECT_TRUE(load->effectObjList[0]->activeSelf());
    EXPECT_TRUE(load->effectObjList[1]->activeSelf());

    auto model = load->mObject;
    load->LoadModel();
    EXPECT_EQ(load->mObject, model) << "built once";

    load->SetRenderEnabled(true);
    EXPECT_TRUE(load->GetAllModelRenderer()[1]->enabled());
    load->OnEndDissolution(true, DissolutionType::EFFECT_MODEL);
    EXPECT_TRUE(load->GetBodyRenderer()->enabled()) << "a reverse dissolve leaves it shown";
    load->OnEndDissolution(false, DissolutionType::EFFECT_MODEL);
    EXPECT_FALSE(load->GetBodyRenderer()->enabled());
    EXPECT_FALSE(load->GetAllModelRenderer()[1]->enabled());
}

TEST_F(EffectLoadModelTest, EachEnableMirrorsToTheFacingAndReplaysTheEffects) {
    auto load = MakeEffect(-1);
    root->SetActive(true);
    load->LoadModel();
    Frames(30);
    root->SetActive(false);
    root->SetActive(true);  // the pool enables it again, facing the other way
    EXPECT_EQ(load->transform()->localScale().x, -2);
    EXPECT_EQ(load->mObject->transform()->localScale().x, -1);
    EXPECT_FALSE(load->effectObjList[0]->activeSelf()) << "the effects start over";
    root->SetActive(false);
    root->transform()->localScale({1, 1, 1});
    root->SetActive(true);
    EXPECT_EQ(load->transform()->localScale().x, 2);
    EXPECT_EQ(load->mObject->transform()->localScale().x, 1);
}

TEST_F(EffectLoadModelTest, MissingNamesAndTemplatesAreLoggedAndSkipped) {
    support::LogCapture log;
    auto holder = eng::Object::Create("Effect");
    auto load = holder->AddComponent<EffectLoadModel>();
    EXPECT_TRUE(log.Contains("模型名不能为空"));
    load->modelName = "Nobody";
    load->LoadModel();
    EXPECT_FALSE(load->mObject);
    EXPECT_TRUE(log.Contains("Character/Hero/Nobody/Nobody"));
    load->SetRenderEnabled(true);  // nothing to show, nothing breaks
}

TEST(EffectLoadModelText, FoldersAndColours) {
    using F = EffectLoadModel::ModelFolderEnum;
    EXPECT_EQ(EffectLoadModel::FolderName(F(0)), "Hero");
    EXPECT_EQ(EffectLoadModel::FolderName(F::Hero), "Hero");
    EXPECT_EQ(EffectLoadModel::FolderName(F::Player), "Player");
    EXPECT_EQ(EffectLoadModel::FolderName(F(5)), "Hero");
    EXPECT_EQ(EffectLoadModel::ParseColor("0.5,0.25,1"), (eng::Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(EffectLoadModel::ParseColor("0.5,0.25,1,0.5"), (eng::Color{0.5f, 0.25f, 1, 0.5f}));
    EXPECT_EQ(EffectLoadModel::ParseColor(""), (eng::Color{0, 0, 0, 1}));
    EXPECT_EQ(EffectLoadModel::ParseColor("1,2"), eng::Color::white());
}

}  // namespace

// A model dissolve on the effect loads the effect's own model, shows it while the amount
// runs over all of its renderers, and hides it at the end of a forward dissolve.
TEST_F(EffectLoadModelTest, AModelDissolveShowsTheLoadedModelAndHidesItAtItsEnd) {
    auto load = MakeEffect(1);
    auto dissolve = load->object()->AddComponent<DissolutionEffect>();
    dissolve->dissolutionType = DissolutionType::EFFECT_MODEL;
    dissolve->duration = 0.2f;
    root->SetActive(true);
    ASSERT_TRUE(load->GetBodyRenderer()) << "the dissolve had the model loaded";
    EXPECT_TRUE(load->GetBodyRenderer()->enabled());
    EXPECT_TRUE(load->GetAllModelRenderer()[1]->enabled());
    Frames(5);  // 0.1 s of 0.2
    for (const auto &renderer : load->GetAllModelRenderer()) {
        eng::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        EXPECT_NEAR(block.GetFloat("_Disslove"), 0.5f, 0.11f) << renderer->object()->name;
    }
    Frames(10);
    EXPECT_FALSE(load->GetBodyRenderer()->enabled()) << "a forward dissolve hides the model";
    EXPECT_FALSE(load->GetAllModelRenderer()[1]->enabled());
}

// A renderer of the model destroyed before the dissolve is skipped: the rest of the model
// shows, dissolves and is hidden at the end, and nothing reaches the dead renderer.
TEST_F(EffectLoadModelTest, AModelDissolveSkipsADestroyedRendererOfTheModel) {
    auto load = MakeEffect(1);
    root->SetActive(true);
    load->LoadModel();
    ASSERT_EQ(load->GetAllModelRenderer().size(), 2u);
    eng::Object::DestroyImmediate(eng::Handle<eng::Component>(load->GetAllModelRenderer()[1]));
    support::LogCapture log;
    eng::Handle<DissolutionEffect> dissolve;
    {
        eng::DeferHooks defer;
        dissolve = load->object()->AddComponent<DissolutionEffect>();
        dissolve->dissolutionType = DissolutionType::EFFECT_MODEL;
        dissolve->duration = 0.2f;
        dissolve->mat = eng::Material::Create("K7CharacterShader_Dissolve");
    }
    EXPECT_TRUE(load->GetBodyRenderer()->enabled()) << "the model is shown";
    EXPECT_EQ(dissolve->state, DissolutionState::DISSOLUTION);
    Frames(15);
    EXPECT_EQ(dissolve->state, DissolutionState::STOP);
    EXPECT_FALSE(load->GetBodyRenderer()->enabled()) << "the end notice hid the model";
    EXPECT_FALSE(log.Contains("destroyed or empty handle")) << "no step touched the destroyed renderer";
}

// With its clip list the model idles, plays the skill clip after the delay and idles again
// once that clip has run; on each enable the sequence starts over. A skill name the list
// lacks is logged and the model keeps idling.
TEST_F(EffectLoadModelTest, TheModelIdlesPlaysItsSkillClipAfterTheDelayAndIdlesAgain) {
    eng::InstallEngineAssetTypes();  // the clip files
    Write("Character/Player/Anims/idle.anim",
          R"({"loop": true, "length": 1, "frameRate": 30, "curves": []})");
    Write("Character/Player/Anims/cast.anim",
          R"({"loop": false, "length": 0.4, "frameRate": 30, "curves": []})");
    Write("Character/Player/Anims/walk.anim",
          R"({"loop": true, "length": 1, "frameRate": 30, "curves": []})");
    // A figure of its own, whose files are written after the package was listed.
    Write("Character/Player/Caster/Caster.prefab",
          R"({"objects": [{"name": "Caster", "children": [
              {"name": "Body", "components": [{"type": "eng.SkinnedMeshRenderer"}]}, {"name": "Hand"}]}]})");
    Write(
        "Character/Player/Caster/Caster_AnimationList.prefab",
        R"({"objects": [{"name": "AnimationList", "components": [{"type": "AnimClipPath", "fields": {"anims": [
              {"asset": "Character/Player/Anims/walk"}, {"asset": "Character/Player/Anims/idle"},
              {"asset": "Character/Player/Anims/cast"}]}}]}]})");
    eng::Resources::Rescan();
    auto load = MakeEffect(1);
    load->modelName = "Caster";
    load->skillAnimName = "cast";
    load->playSkillAnimDelay = 0.3f;
    root->SetActive(true);
    load->LoadModel();
    ASSERT_TRUE(load->animation);
    EXPECT_EQ(load->animation->GetClipCount(), 2) << "only the idle and the skill clip become states";
    ASSERT_TRUE(load->animation->clip());
    EXPECT_EQ(load->animation->clip()->name(), "idle") << "the idle clip is the default";
    EXPECT_TRUE(load->animation->IsPlaying("idle"));
    Frames(14);  // 0.28 s
    EXPECT_TRUE(load->animation->IsPlaying("idle"));
    Frames(3);  // 0.34 s
    EXPECT_TRUE(load->animation->IsPlaying("cast"));
    Frames(20);  // 0.74 s: the 0.4 s clip has run
    EXPECT_TRUE(load->animation->IsPlaying("idle"));

    root->SetActive(false);
    root->SetActive(true);  // pooled again: idle first, the skill after the delay once more
    EXPECT_TRUE(load->animation->IsPlaying("idle"));
    Frames(17);
    EXPECT_TRUE(load->animation->IsPlaying("cast"));

    support::LogCapture log;
    root->SetActive(false);
    load->skillAnimName = "missing";
    root->SetActive(true);
    Frames(20);
    EXPECT_TRUE(log.Contains("no skill clip \"missing\"")) << "a skill clip the list lacks is named";
    EXPECT_TRUE(load->animation->IsPlaying("idle"));
}
