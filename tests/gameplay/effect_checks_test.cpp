/*
 * Checks the tools that find unused nodes in effect templates, log the materials of mesh renderers
 * and measure what an effect costs. The tests that need a scene build a small one or write
 * template files into new client folders, add the tool as a component and let Frames() drive it.
 * One frame is 0.02 s, so 50 frames make a second. Results are read from the component's public
 * fields, the scene and the captured log, while the last test calls static functions directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/engine_fixture.h"
#include "engine/input/input.h"
#include "engine/io/folders.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "presentation/tools/eff_analyze.h"
#include "presentation/tools/effect_checks.h"
#include "resources/loader/template_asset.h"
#include "support/test_env.h"

namespace {

using EffectChecksTest = enginetest::EngineTest;

// The watch goes by name, not by node: a node stays if one of its name was active during the three
// seconds. The inactive Twin under Core is therefore saved by its active namesake under the root,
// while Unused has no such namesake.
TEST_F(EffectChecksTest, NodesNeverActiveInTheFirstThreeSecondsAreDeletedAndNamed) {
    support::LogCapture log;
    auto effect = eng::Object::Create("Eff_Test");
    auto core = eng::Object::Create("Core", effect);
    eng::Object::Create("Spark", core);
    eng::Object::Create("Unused", core)->SetActive(false);
    eng::Object::Create("Twin", effect);
    eng::Object::Create("Twin", core)->SetActive(false);  // its name was seen active elsewhere
    auto late = eng::Object::Create("Late", effect);
    late->SetActive(false);
    auto check = effect->AddComponent<CheckEffIsStart>();
    Frames(1);
    // The root is not counted: Spark, Unused, Twin, Core, Twin and Late make 6, and Core comes at
    // index 3, after its three children.
    EXPECT_EQ(check->mChildCount, 6);
    ASSERT_EQ(check->mObjList.size(), 6u);
    EXPECT_EQ(check->mObjList[0]->name, "Spark") << "each node after its own subtree";
    EXPECT_EQ(check->mObjList[3]->name, "Core");

    Frames(50);
    late->SetActive(true);  // shown within the three seconds: kept
    // 1 + 50 + 101 frames are 152, or 3.04 s, just past the end of the watch, so the deletion and
    // its report are done.
    Frames(101);
    EXPECT_FALSE(check->IsAllStart);
    EXPECT_EQ(log.Count("删除未使用过的节点名称"), 1);
    EXPECT_TRUE(log.Contains("Eff_Test==删除未使用过的节点名称：Unused"));
    EXPECT_FALSE(core->transform()->Find("Unused"));
    EXPECT_TRUE(core->transform()->Find("Twin"));
    EXPECT_TRUE(effect->transform()->Find("Late"));
    Frames(20);
    EXPECT_EQ(log.Count("删除未使用过的节点名称"), 1) << "the report runs once";
}

}  // namespace

namespace {

TEST_F(EffectChecksTest, EveryTemplateIsPlayedOnceAndOnlyItsNeverShownNodesGo) {
    support::NewClientFolders();
    auto folder = eng::Folders::resources() / "Effect/Eff_Prefab";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Bad.prefab")
        << R"({"objects": [{"name": "Bad", "children": [{"name": "Flash"}, {"name": "Unused", "active": false}]}]})";
    std::ofstream(folder / "Good.prefab")
        << R"({"objects": [{"name": "Good", "children": [{"name": "Flash"}]}]})";
    eng::Resources::Rescan();
    TemplateAsset::Register();  // as in the running program, templates also load as template assets
    support::LogCapture log;
    auto checks = eng::Object::Create("Checks")->AddComponent<CheckAllEffStart>();
    Frames(5);
    // One entry per template, even though each can also be loaded as a template asset.
    ASSERT_EQ(checks->mObjs.size(), 2u);
    auto bad = eng::Object::Find("Bad(Clone)");
    ASSERT_TRUE(bad) << "the first template is played at once";
    EXPECT_TRUE(bad->activeSelf());
    EXPECT_FALSE(eng::Object::Find("Good(Clone)")) << "the next one waits its turn";
    // With the 5 frames before, this is 3.3 s: Bad's report is out and Good has had its turn, but
    // the longer watch on Bad still runs.
    Frames(160);  // 3.2 s
    ASSERT_TRUE(eng::Object::Find("Good(Clone)"));
    EXPECT_TRUE(log.Contains("Bad(Clone)==删除未使用过的节点名称：Unused"));
    EXPECT_FALSE(bad->transform()->Find("Unused"));
    EXPECT_TRUE(bad->transform()->Find("Flash"));
    EXPECT_TRUE(bad->GetComponent<CheckEffIsStart>()) << "the checker stays for the 6 s watch";
    Frames(200);  // 7.2 s: the first watch is over
    EXPECT_FALSE(bad->GetComponent<CheckEffIsStart>()) << "a template that lost nodes drops its checker";
    EXPECT_TRUE(bad) << "the instance stays in the scene";
    Frames(150);
    auto good = eng::Object::Find("Good(Clone)");
    ASSERT_TRUE(good);
    ASSERT_TRUE(good->GetComponent<CheckEffIsStart>());
    // Good had nothing to delete, so after 515 frames (10.3 s) it is marked complete and, unlike
    // Bad, still has its checker.
    EXPECT_TRUE(good->GetComponent<CheckEffIsStart>()->IsAllStart);
    EXPECT_EQ(log.Count("删除未使用过的节点名称"), 1);
}

TEST_F(EffectChecksTest, KeyALogsTheMaterialOfEveryMeshRenderer) {
    auto object = eng::Object::Create("Rock");
    auto renderer = object->AddComponent<eng::MeshRenderer>();
    auto material = std::make_shared<eng::Material>(nullptr);
    material->set_name("Stone");
    renderer->sharedMaterial(material);
    eng::Object::Create("Checker")->AddComponent<CheckMaterial>();
    support::LogCapture log;
    Frames(2);
    EXPECT_FALSE(log.Contains("ObjName"));
    eng::Input::InjectKey(eng::KeyCode::A, true);
    Frames(3);  // held: logged on the frame it went down only
    eng::Input::InjectKey(eng::KeyCode::A, false);
    Frames(1);
    EXPECT_EQ(log.Count("==== ObjName: ==== Rock\n== material: == Stone"), 1);
}

TEST_F(EffectChecksTest, TheAnalysisReportsEachTemplateWithItsLiveParticles) {
    support::NewClientFolders();
    auto folder = eng::Folders::resources() / "Effect/Eff_Prefab/Fire";
    std::filesystem::create_directories(folder);
    // The template sits at x = 5, so a copy found at the origin must have been moved there. The 2
    // s lifetime outlasts the 0.5 s test, so no particle dies while the count is taken.
    std::ofstream(folder / "Sparks.prefab")
        << R"({"objects": [{"name": "Sparks", "components": [{"type": "eng.Transform", "fields": {"localPosition": [5, 0, 0]}}, {"type": "eng.ParticleSystem", "fields": {"rateOverTime": 100, "startLifetime": 2}}],
              "children": [{"name": "Spare", "active": false, "components": [{"type": "eng.ParticleSystem"}],
                            "children": [{"name": "Ember", "components": [{"type": "eng.ParticleSystem"}]}]}]}]})";
    std::ofstream(folder / "Sparks.prefab.meta") << "ignored";
    TemplateAsset::Register();
    support::LogCapture log;
    auto analyze = eng::Object::Create("Analyze")->AddComponent<EffAnalyze>();
    analyze->mCopyCount = 3;
    analyze->mTestDuration = 0.5f;
    Frames(20);
    ASSERT_EQ(analyze->mFxCopys.size(), 3u) << "the copies play";
    EXPECT_EQ(analyze->mFxCopys[0]->transform()->position(), eng::Vec3(0, 0, 0)) << "at the world origin";
    Frames(40);
    EXPECT_TRUE(log.Contains("file name : Effect/Eff_Prefab/Fire/Sparks"));
    ASSERT_EQ(analyze->mReports.size(), 1u) << "the .meta file is no template";
    const auto &report = *analyze->mReports.front();
    EXPECT_EQ(report.path, "Effect/Eff_Prefab/Fire/Sparks");
    EXPECT_EQ(report.totalPsCnt, 3) << "inactive systems count too";
    EXPECT_EQ(report.activeRenderCnt, 1) << "a node under an inactive one is not active";
    // 100 a second for 0.5 s gives about 50. The upper bound also shows that the figure is for one
    // copy, since three together would reach about 150.
    EXPECT_GT(report.maxParticleCnt, 30) << "about 100 a second for half a second";
    EXPECT_LT(report.maxParticleCnt, 70);
    EXPECT_FLOAT_EQ(report.minRenderTime, 0.02f * 333);
    EXPECT_TRUE(analyze->mFxCopys.empty()) << "the copies are gone";
}

TEST(EffAnalyzeFigures, FrameTimesPathsAndRounding) {
    EffectPerformanceReport report;
    report.minRenderTime = 0.01f;
    report.maxRenderTime = 0.05f;
    EffAnalyze::Summarise(report, {10, 50, 20}, 30, 333);
    EXPECT_FLOAT_EQ(report.maxRenderTime, 1.65f);
    // 10 + 50 + 20 is 80, which over 3 frames is 26.67, and divided by 30 about 0.889.
    EXPECT_FLOAT_EQ(report.topNFramesAvgRenderTime, (80.0f / 3) / 30)
        << "fewer frames than the top n: all of them";
    EffectPerformanceReport none;
    // With no frames recorded the average must be a plain 0, not the result of dividing zero by
    // zero.
    EffAnalyze::Summarise(none, {}, 0, 333);
    EXPECT_EQ(none.topNFramesAvgRenderTime, 0);

    // The path starts after the resources folder, in either capitalisation, with forward slashes
    // and without the extension.
    EXPECT_EQ(EffAnalyze::ResourcePathOf("/pkg/resources/Effect/Eff_Prefab/A/B.prefab"),
              "Effect/Eff_Prefab/A/B");
    EXPECT_EQ(EffAnalyze::ResourcePathOf("C:\\Game\\Assets\\Resources\\Effect\\Eff_Prefab\\C.prefab"),
              "Effect/Eff_Prefab/C");
    // The float nearest to 1.005 is about 1.004999995, just below halfway, so 1.0 and not 1.01 is
    // its two-decimal value.
    EXPECT_FLOAT_EQ(EffAnalyze::Round(1.005f), 1.0f);
    EXPECT_FLOAT_EQ(EffAnalyze::Round(2.345678f), 2.35f);
}

}  // namespace
