/*
 * Tests where shaders and media files are found. The shader tests write bundles or package files,
 * run the warm-up and compare lookups through the helper's map, the bundle and the engine. The
 * middleware tests write files into the download and streaming folders and check which path wins
 * for sound sheets, configurations and movies. Both groups share one fixture, which also clears
 * the shader helper's static state after each test.
 */
#include <gtest/gtest.h>

#include "core/settings/cfg.h"
#include "engine/assets/bundle.h"
#include "engine/assets/resources.h"
#include "engine/content/content_readers.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/zip.h"
#include "engine/render/material.h"
#include "engine/render/render_assets.h"
#include "engine/render/shader.h"
#include "presentation/media/cri_atom.h"
#include "presentation/media/cri_mana_player.h"
#include "presentation/shaders/shader_helper.h"
#include "presentation/shaders/shader_property_id.h"
#include "presentation/shaders/shader_variant_collection.h"
#include "script/script_fixture.h"
#include "support/test_env.h"

namespace {

// A small shader with one pass and both stages. The tests look at how it is found and not at what
// it draws, so every entry can share it.
constexpr const char *kShaderText =
    "#pass Forward\n#vertex\nvoid main() { gl_Position = vec4(0.0); }\n"
    "#fragment\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

/// A package folder, and bundles written into it.
class PackageTest : public scripttest::HostTest {
protected:
    void SetUp() override {
        // Content readers and render asset types are installed before a test loads its shaders,
        // materials and collections.
        HostTest::SetUp();
        eng::content::InstallContentReaders();
        eng::InstallRenderAssetTypes();
    }
    void TearDown() override {
        // These are static members and outlive a test. Left filled, they would let the next test
        // find shaders that it never wrote.
        ShaderHelper::shaderBundle.reset();
        ShaderHelper::allShaders.clear();
        ShaderHelper::tmpShaders.clear();
        ShaderHelper::baseCollection.reset();
        HostTest::TearDown();
    }
    // Writes the entries as a zip archive behind 100 filler bytes and opens the file with that
    // same offset, so the two numbers must stay equal. The file name is fixed: a second call in
    // one test replaces the first bundle's file.
    std::shared_ptr<eng::Bundle> Bundle(const std::vector<std::pair<std::string, std::string>> &entries) {
        eng::ZipWriter writer;
        for (const auto &[name, content] : entries) writer.Add(name, content);
        eng::Bytes bytes(100, 0);
        eng::Bytes archive = writer.Finish();
        bytes.insert(bytes.end(), archive.begin(), archive.end());
        auto file = package / "bundles" / "shader_model.ab";
        eng::WriteFileAtomically(file, bytes);
        return eng::Bundle::Open(file.string(), 100);
    }
    void Write(const std::filesystem::path &path, const std::string &text) {
        eng::WriteFileAtomically(path, text);
    }
};

using Shaders = PackageTest;
using Middleware = PackageTest;

}  // namespace

TEST_F(Shaders, TheWarmUpMapsTheBundlesShadersByNameAndWarmsItsCollection) {
    CFG::assetBundleMode = true;
    auto bundle = Bundle({{"Shader/UI/Gray.shader", kShaderText},
                          {"Shader/UI/ColorAdditive.shader", kShaderText},
                          {"Notes.txt", "not a shader"},
                          {"ShaderVariantCollection_Android.asset",
                           R"({"type": "ShaderVariantCollection", "shaders": ["UI/Gray"]})"}});
    ASSERT_TRUE(bundle);
    // The bundle must be handed over before the warm-up, which in bundle mode reads the shaders
    // and the collection from it.
    ShaderHelper::SetShaderBundle(bundle);
    ShaderHelper::WarmUp();
    // A shader's name is its path without the leading "Shader/" folder and the extension, so
    // "Shader/UI/Gray.shader" becomes "UI/Gray". The text file and the collection are not shaders
    // and leave the count at 2.
    EXPECT_EQ(ShaderHelper::allShaders.size(), 2u);
    EXPECT_TRUE(ShaderHelper::allShaders.contains("UI/ColorAdditive"));
    ASSERT_TRUE(ShaderHelper::baseCollection);
    EXPECT_TRUE(ShaderHelper::baseCollection->isWarmedUp());
    EXPECT_EQ(ShaderHelper::baseCollection->shaders, std::vector<std::string>{"UI/Gray"});

    auto gray = ShaderHelper::Find("UI/Gray");
    ASSERT_TRUE(gray);
    // With the bundle closed, a shader that is still found can only have come from the map filled
    // by the warm-up.
    bundle->Close();
    EXPECT_EQ(ShaderHelper::Find("UI/Gray"), gray) << "from the map, without the bundle";
    EXPECT_TRUE(ShaderHelper::Find("Unlit/Color")) << "a built-in shader the bundle lacks";
    support::LogCapture log;
    EXPECT_FALSE(ShaderHelper::Find("No/Such"));
}

TEST_F(Shaders, ABundleMissReadsTheBundleAndOutsideBundleModeTheEngineAnswers) {
    CFG::assetBundleMode = true;
    ShaderHelper::SetShaderBundle(Bundle({{"Shader/Character/K7CharacterShader_Dissolve.shader", kShaderText},
                                          {"Preview.shader", kShaderText}}));
    EXPECT_TRUE(ShaderHelper::Find("Character/K7CharacterShader_Dissolve")) << "before any warm-up";
    EXPECT_TRUE(ShaderHelper::Find("Preview")) << "an entry outside the shaders' folder";
    // Both lookups above succeeded and still left the map empty; only the warm-up fills it.
    EXPECT_TRUE(ShaderHelper::allShaders.empty()) << "a bundle load is not kept";

    CFG::assetBundleMode = false;
    // A null planted under a valid name: if the map were consulted outside bundle mode, the lookup
    // would give null and not the engine's shader.
    ShaderHelper::allShaders["Unlit/Color"] = nullptr;
    EXPECT_EQ(ShaderHelper::Find("Unlit/Color"), eng::Shader::Find("Unlit/Color"));
    Write(package / "resources/Shader/ShaderVariantCollection_Android.asset",
          R"({"type": "ShaderVariantCollection", "shaders": ["Unlit/Color"]})");
    // Outside bundle mode the collection comes from the package's resources, so the bundle set
    // earlier plays no part.
    ShaderHelper::WarmUp();
    ASSERT_TRUE(ShaderHelper::baseCollection) << "the package's collection";
    EXPECT_EQ(ShaderHelper::baseCollection->shaders, std::vector<std::string>{"Unlit/Color"});
}

TEST_F(Shaders, OutsideBundleModeTheWarmUpMakesThePackagesShadersKnownByName) {
    CFG::assetBundleMode = false;
    Write(package / "resources/Shader/K7ProbeShader.shader", kShaderText);
    Write(package / "resources/Materials/Probe.mat", R"({"shader": "K7ProbeShader"})");
    {
        // The capture ends with this block, so it covers only the lookup that is meant to miss.
        support::LogCapture log;
        EXPECT_FALSE(eng::Shader::Find("K7ProbeShader")) << "not before the warm-up";
    }
    ShaderHelper::WarmUp();
    EXPECT_TRUE(eng::Shader::Find("K7ProbeShader"));
    EXPECT_TRUE(ShaderHelper::Find("K7ProbeShader"));
    // Loaded after the warm-up, because the material names its shader and that name is unknown to
    // the engine until then.
    auto material = eng::Resources::Load<eng::Material>("Materials/Probe");
    ASSERT_TRUE(material) << "a material of the package finds its shader";
    EXPECT_EQ(material->shader(), eng::Shader::Find("K7ProbeShader"));
}

TEST_F(Shaders, AMissingOrOtherCollectionWarmsNothing) {
    CFG::assetBundleMode = false;
    // The first run finds no collection file at all. The second finds one under the right name but
    // of another type, and must reject it in the same way.
    ShaderHelper::WarmUp();
    EXPECT_FALSE(ShaderHelper::baseCollection);
    Write(package / "resources/Shader/ShaderVariantCollection_Android.asset",
          R"({"type": "NavMeshData", "vertices": [], "triangles": []})");
    ShaderHelper::WarmUp();
    EXPECT_FALSE(ShaderHelper::baseCollection);
}

TEST_F(Shaders, ResourceLookupsRememberTheirAnswersMissesIncluded) {
    support::LogCapture log;
    EXPECT_FALSE(ShaderHelper::FindInResources("No/Such"));
    EXPECT_FALSE(ShaderHelper::FindInResources("No/Such"));
    // Two lookups leave one log line, so the miss itself is remembered and the engine is not asked
    // again.
    EXPECT_EQ(log.Count("no shader named 'No/Such'"), 1) << "the engine is asked once";
    EXPECT_EQ(ShaderHelper::FindInResources("Standard"), ShaderHelper::FindInResources("Standard"));
}

TEST(ShaderPropertyIds, EachFieldStandsForItsPropertyName) {
    // Most fields carry the name of their property, but some do not: _DissolutionMaskST stands for
    // "_MaskTex_ST" and _DissolutionStrength for "_EdgeStrength". The gradient arrays count from 0
    // while the property names count from 1, so index 3 is "_GradientPosition4".
    const struct {
        std::int32_t id;
        const char *name;
    } cases[] = {{ShaderPropertyID::_EffectOpacity, "_EffectOpacity"},
                 {ShaderPropertyID::_MainTex_ST, "_MainTex_ST"},
                 {ShaderPropertyID::_2DCamVP, "_2DCamVP"},
                 {ShaderPropertyID::_DissolutionMaskST, "_MaskTex_ST"},
                 {ShaderPropertyID::_DissolutionStrength, "_EdgeStrength"},
                 {ShaderPropertyID::_GradientColors[0], "_GradientColors1"},
                 {ShaderPropertyID::_GradientPosition[3], "_GradientPosition4"}};
    for (const auto &c : cases) {
        EXPECT_EQ(ShaderPropertyID::PropertyName(c.id), c.name);
        EXPECT_EQ(ShaderPropertyID::PropertyToID(c.name), c.id);
    }
    EXPECT_EQ(ShaderPropertyID::_GradientColors.size(), 4u);
    EXPECT_NE(ShaderPropertyID::_Color, ShaderPropertyID::_TintColor);
    // An id that belongs to no property gives an empty name.
    EXPECT_EQ(ShaderPropertyID::PropertyName(-1), "");
}

TEST_F(Middleware, DownloadedFilesComeFirstEachOnItsOwn) {
    // The trailing slash is needed, because the expected paths come from appending text directly
    // to this folder.
    std::string res = (support::DataDir() / "persist/Res/").string();
    std::string streaming = eng::Folders::streaming().string();
    CriAtom::InitCustomConfig(true, res);
    EXPECT_EQ(CriAtom::localPath, res + "Assets/");
    EXPECT_EQ(CriAtom::localRootPath, res + "../");
    EXPECT_EQ(CriAtom::streamingAssetPath, streaming + "/LocalRes/");

    // The sheet exists only as a download and its bank only in the package, so each of the two has
    // to be looked up separately for the load to succeed.
    Write(res + "Assets/Sound/Login.acb", "downloaded sheet");
    Write(streaming + "/LocalRes/Sound/Login.awb", "packaged bank");
    Write(streaming + "/LocalRes/Global.acf", "packaged configuration");
    auto acb = CriAtom::CustomLoadAcbFile("Sound/Login.acb", "Sound/Login.awb", nullptr);
    ASSERT_TRUE(acb);
    EXPECT_EQ(acb->acbPath, res + "Assets/Sound/Login.acb");
    EXPECT_EQ(acb->awbPath, streaming + "/LocalRes/Sound/Login.awb");
    EXPECT_EQ(acb->awbBytes.value_or(""), "packaged bank");
    EXPECT_FALSE(CriAtom::CustomLoadAcbFile("Sound/None.acb", "Sound/None.awb", nullptr));
    EXPECT_TRUE(CriAtom::CustomLoadAcfFile("Global.acf"));
    EXPECT_EQ(CriAtom::RegisteredAcfPath(), streaming + "/LocalRes/Global.acf");
    // Once a downloaded configuration exists, the next load prefers it to the packaged one, so the
    // earlier answer was not kept.
    Write(res + "Assets/Global.acf", "downloaded configuration");
    EXPECT_TRUE(CriAtom::CustomLoadAcfFile("Global.acf"));
    EXPECT_EQ(CriAtom::RegisteredAcfPath(), res + "Assets/Global.acf");
}

TEST_F(Middleware, MoviesUnderRelicAreLookedForBesideTheResourceFolder) {
    std::string data = (support::DataDir() / "persist").string();
    std::string res = data + "/Res/";
    std::string streaming = eng::Folders::streaming().string();
    CriAtom::InitCustomConfig(true, res);
    // The resource folder itself need not exist for the relic path to be found.
    Write(data + "/Video/Relic/r1.mp4", "relic");
    Write(res + "Assets/Video/intro.mp4", "intro");
    // The relic path comes back without a "Res/../" in the middle, although the local root is
    // formed as the resource folder plus "../".
    EXPECT_EQ(CriAtom::GetCustomMoviePath("Video/Relic/r1.mp4"), data + "/Video/Relic/r1.mp4");
    EXPECT_EQ(CriAtom::GetCustomMoviePath("Video/intro.mp4"), res + "Assets/Video/intro.mp4");
    // When no download exists, the answer is the packaged path, whether or not a file is there.
    EXPECT_EQ(CriAtom::GetCustomMoviePath("Video/Relic/none.mp4"),
              streaming + "/LocalRes/Video/Relic/none.mp4");
    EXPECT_EQ(CriAtom::GetCustomMoviePath("Video/none.mp4"), streaming + "/LocalRes/Video/none.mp4");

    // With the custom setup off, downloads are ignored: intro.mp4 still exists in the resource
    // folder, yet the streaming path is given, now without "LocalRes". Paths that begin with a
    // slash or a drive letter pass through unchanged.
    CriAtom::InitCustomConfig(false, res);
    EXPECT_EQ(CriAtom::GetCustomMoviePath("/abs/movie.mp4"), "/abs/movie.mp4");
    EXPECT_EQ(CriAtom::GetCustomMoviePath("C:movie.mp4"), "C:movie.mp4");
    EXPECT_EQ(CriAtom::GetCustomMoviePath("Video/intro.mp4"), streaming + "/Video/intro.mp4");
}

TEST_F(Middleware, TheMoviePlayerTakesItsFileThroughTheLookupUnlessABinderIsGiven) {
    CriAtom::InitCustomConfig(false, (support::DataDir() / "persist/Res/").string());
    std::string streaming = eng::Folders::streaming().string();
    CriManaPlayer player;
    EXPECT_TRUE(player.SetFile("Video/a.mp4", CriManaPlayer::SetMode::New));
    EXPECT_EQ(player.moviePath, streaming + "/Video/a.mp4");
    // Appending fills the play list and leaves moviePath at the file set as New, as the last check
    // confirms.
    EXPECT_TRUE(player.SetFile("Video/b.mp4", CriManaPlayer::SetMode::Append));
    CriFsBinder binder;
    // With a binder the path is a name inside it, so it is stored as given, without the streaming
    // folder in front.
    EXPECT_TRUE(player.SetFile(&binder, "inside/c.mp4", CriManaPlayer::SetMode::AppendRepeatedly));
    ASSERT_EQ(player.playList.size(), 2u);
    EXPECT_EQ(player.playList[0].path, streaming + "/Video/b.mp4");
    EXPECT_FALSE(player.playList[0].repeat);
    EXPECT_EQ(player.playList[1].path, "inside/c.mp4");
    EXPECT_TRUE(player.playList[1].repeat);
    EXPECT_EQ(player.moviePath, streaming + "/Video/a.mp4");
}
