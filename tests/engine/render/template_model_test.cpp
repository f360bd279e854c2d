// Templates whose objects carry a glTF model: the model's nodes are built under the object
// in every copy of the template and of a live object, and a missing or broken model is a
// load error of the template.
#include <gtest/gtest.h>

#include "engine/assets/assets_fixture.h"
#include "engine/assets/bundle.h"
#include "engine/assets/resources.h"
#include "engine/content/content_readers.h"
#include "engine/content/template.h"
#include "engine/core/error.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_loader.h"
#include "engine/render/render_assets.h"
#include "engine/render/shader.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

// The asset references carry no file extension, while the package stores "Models/strip.gltf" and
// "Materials/Green.mat". "Label" is a child written in the template itself, which lets the test
// tell it apart from the nodes the model adds.
const char *kFigure = R"({"objects": [{"name": "Figure", "model": {"asset": "Models/strip"},
    "modelMaterial": {"asset": "Materials/Green"}, "children": [{"name": "Label"}]}]})";

// Puts a small package in place before each test: a good skinned model, two bad ones, a material
// and a template that uses both. Body is the check the tests share for one built figure.
class TemplateModels : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The base set-up may skip the test, and a skip only returns from that function, so the
        // rest has to be left out here as well.
        if (IsSkipped()) return;
        eng::InstallRenderAssetTypes();
        eng::content::InstallContentReaders();
        std::string strip = InlineSkinnedStrip(support::DataDir() / "strip");
        std::string broken = strip;
        // The nine characters replaced are the whole of "mesh": 0, quotes included. The JSON stays
        // well formed and only the mesh index points nowhere, so the load fails on the node and
        // not in the parser. If the strip's text were ever written differently, find would return
        // npos and replace would throw.
        broken.replace(broken.find("\"mesh\": 0"), 9, "\"mesh\": 7");
        // "garbage" breaks off in the middle of its JSON, unlike "broken", which parses. The
        // material is green with queue 3100, so a test can see which values come from it and which
        // from the model.
        assets_test::MakePackage("models",
                                 {{"Models/strip.gltf", strip},
                                  {"Models/broken.gltf", broken},
                                  {"Models/garbage.gltf", "{\"asset\": "},
                                  {"Materials/Green.mat", R"({"shader": "Unlit/Color", "queue": 3100,
                                                   "colors": {"_Color": [0, 1, 0]}})"},
                                  {"Figures/Figure.prefab", kFigure}});
    }

    /// The skinned body under a built figure, checked to follow that figure's own joints.
    static void Body(eng::Handle<eng::Object> figure, eng::Handle<eng::SkinnedMeshRenderer> &out) {
        // ASSERT_TRUE returns from the enclosing function only and needs a void one, hence the out
        // parameter. After a failure "out" is left as it was, so callers must check their handle
        // before using it.
        auto body = figure->transform()->Find("Body");
        ASSERT_TRUE(body);
        auto skinned = body->object()->GetComponent<eng::SkinnedMeshRenderer>();
        ASSERT_TRUE(skinned);
        EXPECT_EQ(skinned->bones.size(), 2u);
        // A copy whose bones still pointed at the template's or another figure's joints would have
        // two valid bones too; only the ancestry check catches that.
        for (const auto &bone : skinned->bones) {
            ASSERT_TRUE(bone);
            EXPECT_TRUE(bone->IsChildOf(figure->transform())) << bone->object()->name;
        }
        out = skinned;
    }
};

TEST_F(TemplateModels, CopiesOfTemplatesAndOfLiveObjectsCarryTheModel) {
    auto tree = eng::Resources::Load<eng::ObjectTree>("Figures/Figure");
    ASSERT_TRUE(tree);
    auto first = eng::Instantiate(*tree);
    auto second = eng::Instantiate(*tree);
    second->transform()->position({0.6f, 0, 0});

    // The model's top nodes come first, then the file's own children.
    auto root = first->transform();
    // "Arm" lies below "Hip" and is not counted: two top nodes of the model and "Label" make
    // three.
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->GetChild(0)->object()->name, "Hip");
    EXPECT_EQ(root->GetChild(1)->object()->name, "Body");
    EXPECT_EQ(root->GetChild(2)->object()->name, "Label");
    EXPECT_TRUE(root->Find("Hip/Arm"));

    eng::Handle<eng::SkinnedMeshRenderer> a, b, c;
    Body(first, a);
    Body(second, b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->sharedMesh, b->sharedMesh) << "copies share the model's mesh";
    // The model's colour on a copy of the template's material.
    auto material = a->sharedMaterial();
    ASSERT_TRUE(material);
    // The two sources are merged: the queue 3100 comes from the template's material, while the
    // colour is the model's red (1, 0) in place of that material's green (0, 1). It must be
    // another object than the loaded asset, or the model's colour would have been written into the
    // asset.
    EXPECT_NE(material, eng::Resources::Load<eng::Material>("Materials/Green"));
    EXPECT_EQ(material->renderQueue(), 3100);
    EXPECT_EQ(material->GetColor("_Color").r, 1);
    EXPECT_EQ(material->GetColor("_Color").g, 0);

    // A live copy, with its own instance material, follows its own joints.
    a->material()->color({0, 0, 1, 1});
    auto third = eng::Instantiate(first);
    third->transform()->position({-0.6f, 0, 0});
    Body(third, c);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sharedMesh, a->sharedMesh);
    ASSERT_TRUE(c->sharedMaterial());
    EXPECT_NE(c->sharedMaterial(), a->sharedMaterial()) << "an instance material is copied, not shared";
    EXPECT_EQ(c->sharedMaterial()->GetColor("_Color").b, 1);

    // Turning one figure's arm moves only its own upper half.
    third->transform()->Find("Hip/Arm")->localEulerAngles({0, 0, 90});
    eng::Image image = Shoot();
    EXPECT_GT(At(image, 0, 0.6f).b, 0.9f) << "the first figure in its instance colour";
    EXPECT_GT(At(image, 0.6f, 0.6f).r, 0.9f) << "the second figure in the model's colour";
    EXPECT_GT(At(image, -0.6f, -0.6f).b, 0.9f) << "the copy's lower half stands";
    EXPECT_LT(At(image, -0.6f, 0.6f).b, 0.1f) << "the copy's upper half turned away";
}

TEST_F(TemplateModels, ABundlesTemplateFindsItsModelInItsBundle) {
    // The template names its model in lower-case folders and without an extension, yet it has to
    // find "Character/Figure/Figure_Model.gltf" in the same bundle.
    auto file = assets_test::MakeBundle(
        support::DataDir() / "figures.ab",
        {{"Character/Figure/Figure.prefab",
          R"({"objects": [{"name": "Figure", "model": {"asset": "character/figure/Figure_Model"}}]})"},
         {"Character/Figure/Figure_Model.gltf", InlineSkinnedStrip(support::DataDir() / "strip")}});
    auto bundle = eng::Bundle::Open(file.string(), 100);
    ASSERT_TRUE(bundle);
    auto tree = bundle->LoadAsset<eng::ObjectTree>("Character/Figure/Figure.prefab");
    ASSERT_TRUE(tree);
    bundle.reset();
    // Built after the bundle is gone: the tree kept what its reading found.
    auto figure = eng::Instantiate(*tree);
    eng::Handle<eng::SkinnedMeshRenderer> body;
    Body(figure, body);
    ASSERT_TRUE(body);
    // This template names no "modelMaterial", so the figure draws with the model's own material,
    // which uses the Standard shader.
    EXPECT_EQ(body->sharedMaterial()->shader()->name(), "Standard");
}

TEST_F(TemplateModels, AMissingOrBrokenModelIsALoadErrorOfTheTemplate) {
    // Each "object" is a piece of JSON placed after the figure's name, and each "problem" is the
    // start of the expected message: file, object, field, then the cause. For "garbage" only the
    // place is given, since the rest is the JSON parser's wording.
    const struct {
        const char *object, *problem;
    } cases[] = {
        {R"("model": {"asset": "Models/none"})", "x.prefab: Figure.model: asset \"Models/none\" not found"},
        {R"("model": "Models/strip")", "x.prefab: Figure.model: expected an asset"},
        {R"("model": null)", "x.prefab: Figure.model: expected a model"},
        {R"("model": {"asset": "Models/broken"})", "x.prefab: Figure.model: node 2 names a missing mesh"},
        {R"("model": {"asset": "Models/garbage"})", "x.prefab: Figure.model: "},
        {R"("modelMaterial": {"asset": "Materials/Green"})",
         "x.prefab: Figure.modelMaterial: a model material needs a model"},
        {R"("model": {"asset": "Models/strip"}, "modelMaterial": {"asset": "Materials/None"})",
         "x.prefab: Figure.modelMaterial: asset \"Materials/None\" not found"},
    };
    for (auto [object, problem] : cases) {
        std::string text = std::string(R"({"objects": [{"name": "Figure", )") + object + "}]}";
        try {
            // The failure must come from parsing; no copy is ever built here. ADD_FAILURE does not
            // leave the loop, so one template that loads does not hide the remaining cases.
            eng::ObjectTree::Parse(text, "x.prefab");
            ADD_FAILURE() << object << " loaded";
        } catch (const eng::Error &e) {
            // rfind with position 0 can match only at the very start, so 0 means the message
            // begins with "problem"; otherwise the result is npos.
            EXPECT_EQ(std::string(e.what()).rfind(problem, 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace rendertest
