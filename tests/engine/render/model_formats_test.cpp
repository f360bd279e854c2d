// The glTF reader on models as the format gives them: textures the right way up after
// other pictures were decoded, quantized and sparse vertex data, refusals that name the
// feature a file needs, and every model the tests write checked by the Khronos validator.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation/walk_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_loader.h"
#include "model_fixtures.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using eng::Color;

// Alpha is not compared. The tolerance of 0.05 is about 12 steps of 255 in each channel, far less
// than the gap between the full colours used here.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) <= 0.05f && std::abs(a.g - b.g) <= 0.05f && std::abs(a.b - b.b) <= 0.05f;
}

std::vector<std::uint8_t> Bytes(const std::string &text) { return {text.begin(), text.end()}; }

// Draws one model at a time and compares chosen points of the picture, so a test states positions
// and colours and needs no stored reference image.
class ModelFormats : public RenderTest {
protected:
    /// Builds the model text as a bundle would hold it and shoots it; the picture, or an
    /// empty one when the model does not build.
    eng::Image Draw(const std::string &text, const std::string &name) {
        // The last argument is false for glTF as JSON text and true for the binary form. The name
        // is only a label here, as no file of that name is written.
        auto asset = std::make_shared<eng::ModelAsset>(Bytes(text), name, false);
        auto root = asset->Instantiate({}, "Unlit/Color");
        if (!root) return {};
        eng::Image image = Shoot();
        // The model goes away at once, after the shot: left in the scene, it could cover for a
        // later model in the same test that draws nothing.
        eng::Object::DestroyImmediate(root);
        return image;
    }
    /// Where the picture differs from what each point should show.
    static std::string Misses(const eng::Image &image,
                              const std::vector<std::pair<eng::Vec2, Color>> &points) {
        // Stays empty when every point matches, so one comparison with an empty string reports all
        // the wrong points of a picture together, each with the colour found there.
        std::string out;
        for (const auto &[at, want] : points) {
            const Color got = At(image, at.x, at.y);
            if (!Near(got, want))
                out += " (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ") is " +
                       std::to_string(got.r) + " " + std::to_string(got.g) + " " + std::to_string(got.b) +
                       ";";
        }
        return out;
    }
};

TEST_F(ModelFormats, ATexturedModelShowsItsPictureTheRightWayUpAfterOtherPictures) {
    const auto folder = support::DataDir() / "textured";
    // The client decodes its interface pictures, rows from the bottom, before any model.
    const eng::Image atlas = eng::Image::Decode(QuarterPicture(folder), "atlas.png");
    ASSERT_FALSE(atlas.empty());
    EXPECT_TRUE(Near(atlas.GetPixel(0, 3), kTopLeft)) << "a texture's rows count from the bottom";
    // Building the model has to come after the decoding above: only then would a row order left
    // set by the first picture show up as an upside-down model.
    const std::string model = TexturedQuad(folder);
    const eng::Image image = Draw(model, "Models/textured.gltf");
    ASSERT_FALSE(image.empty());
    // The quad is 1 unit wide and the picture 4 pixels, so a pixel covers 0.25 and each of the
    // first four points is the middle of a quarter, surrounded by pixels of one colour. The fifth
    // point lies beyond the quad's edge at 0.5 and shows the background.
    EXPECT_EQ(Misses(image, {{{-0.25f, 0.25f}, kTopLeft},
                             {{0.25f, 0.25f}, kTopRight},
                             {{-0.25f, -0.25f}, kBottomLeft},
                             {{0.25f, -0.25f}, kBottomRight},
                             {{0.75f, 0}, Color::black()}}),
              "");
    // Read from a file, with the picture beside it, the same.
    std::ofstream(folder / "textured.gltf") << model;
    auto root = eng::ModelLoader::Instantiate((folder / "textured.gltf").string(), {}, "Unlit/Color");
    // Two opposite quarters are enough to tell the orientation: upside down, the top left would be
    // blue instead of red, and mirrored it would be green.
    ASSERT_TRUE(root);
    EXPECT_EQ(Misses(Shoot(), {{{-0.25f, 0.25f}, kTopLeft}, {{0.25f, -0.25f}, kBottomRight}}), "");
}

TEST_F(ModelFormats, QuantizedAndSparseCornersDrawWhereTheFileSaysTheyAre) {
    const Color red = Color::red(), black = Color::black();
    // The quantized quads span -0.5 to 0.5.
    const std::vector<std::pair<eng::Vec2, Color>> square = {
        {{0, 0}, red},        {{-0.4f, -0.4f}, red}, {{0.4f, 0.4f}, red}, {{-0.4f, 0.4f}, red},
        {{0.4f, -0.4f}, red}, {{0.7f, 0}, black},    {{0, 0.7f}, black},  {{-0.7f, -0.7f}, black}};
    // The sparse ones from -0.9 to 0.9 across and -0.5 to 0.5 up.
    const std::vector<std::pair<eng::Vec2, Color>> wide = {
        {{-0.8f, 0}, red}, {{0, 0}, red}, {{0.8f, 0.4f}, red}, {{0, 0.7f}, black}, {{0.95f, 0}, black}};
    // The points are references, so square and wide must outlive this array. All three quantized
    // quads reach the same corners through their nodes: 127 normalises to 1 and 1 * 0.5 = 0.5, 100
    // * 0.005 = 0.5, and 100 * 0.01 - 0.5 = 0.5. With the scale ignored, the byte quad would reach
    // 1 and turn the black point at 0.7 red. With the sparse values ignored, the base ends at x =
    // -0.5 and the wide point (0, 0) would be black.
    const struct {
        const char *name;
        std::string model;
        const std::vector<std::pair<eng::Vec2, Color>> &points;
    } cases[] = {
        {"normalised signed bytes", QuantizedQuad(Quantized::NormalisedBytes), square},
        {"plain signed shorts", QuantizedQuad(Quantized::PlainShorts), square},
        {"plain unsigned shorts", QuantizedQuad(Quantized::PlainUnsignedShorts), square},
        {"sparse values over a base", SparseQuad(Sparse::MovesTwoCorners), wide},
        {"sparse values over zeros", SparseQuad(Sparse::OnZeros), wide},
    };
    for (const auto &c : cases) {
        // A capture for each case keeps the last log line in the failure message from belonging to
        // an earlier model.
        support::LogCapture log;
        const eng::Image image = Draw(c.model, std::string("Models/") + c.name + ".gltf");
        // A model that does not build ends the whole test here, while a wrong colour below lets
        // the remaining cases run.
        ASSERT_FALSE(image.empty()) << c.name << ": " << (log.lines().empty() ? "" : log.lines().back());
        EXPECT_EQ(Misses(image, c.points), "") << c.name;
    }
}

TEST(ModelFormatChecks, SparseDataThatNamesElementsWronglyIsRefused) {
    // SparseQuad adds the position accessor first, so it is accessor 0. Its base corners are
    // buffer view 0 and its two index bytes are buffer view 1, which the cases below refer to.
    const Json model = Json::parse(SparseQuad(Sparse::MovesTwoCorners));
    const struct {
        const char *what, *field;
        Json value;
    } cases[] = {
        {"more sparse values than elements", "count", 5},
        {"a negative count", "count", -1},
        {"indices past the buffer",
         "indices",
         {{"bufferView", 1}, {"componentType", 5125}, {"byteOffset", 1000}}},
        {"indices of a float type", "indices", {{"bufferView", 1}, {"componentType", 5126}}},
    };
    for (const auto &c : cases) {
        // Each case starts from a fresh copy of the valid model and replaces one field, so faults
        // do not add up.
        Json changed = model;
        changed["accessors"][0]["sparse"][c.field] = c.value;
        std::string why;
        eng::ModelAsset asset(Bytes(changed.dump()), "Models/sparse.gltf", false);
        EXPECT_FALSE(asset.Check(why)) << c.what;
    }
    // An element named twice, or out of order.
    for (std::uint8_t order : {3, 1}) {
        GltfBuilder gltf;
        const std::vector<float> base = QuadCorners(-0.9f, -0.5f, -0.5f, 0.5f);
        // The two rounds give {3, 1}, which descends, and {1, 1}, which repeats. Sparse indices
        // must strictly increase, as the {1, 3} of SparseQuad does.
        const std::vector<std::uint8_t> indices = {order, 1};
        const std::vector<float> values = {0.9f, -0.5f, 0, 0.9f, 0.5f, 0};
        const int position = gltf.Add(
            "accessors", {{"bufferView", gltf.View(base)},
                          {"componentType", 5126},
                          {"count", 4},
                          {"type", "VEC3"},
                          {"sparse",
                           {{"count", 2},
                            {"indices", {{"bufferView", gltf.View(indices)}, {"componentType", 5121}}},
                            {"values", {{"bufferView", gltf.View(values)}}}}}});
        gltf.Mesh({{"attributes", {{"POSITION", position}}}, {"indices", QuadIndices(gltf)}});
        std::string why;
        eng::ModelAsset asset(Bytes(gltf.Text()), "Models/sparse.gltf", false);
        // The cast prints a number, since a stream would write a uint8_t as a character.
        EXPECT_FALSE(asset.Check(why)) << "indices " << int(order) << ", 1";
    }
}

TEST(ModelFormatChecks, AFileThatNeedsWhatTheReaderLacksIsRefusedByName) {
    // This model already requires KHR_mesh_quantization, so the Draco case lists a supported
    // extension before the unsupported one, and the reason has to name the second.
    const Json model = Json::parse(QuantizedQuad(Quantized::NormalisedBytes));
    const struct {
        const char *what, *named;
        // Null means absent: the key is erased for required and version, and not added for least.
        Json required, version, least;
    } cases[] = {
        {"Draco compression",
         "KHR_draco_mesh_compression",
         {"KHR_mesh_quantization", "KHR_draco_mesh_compression"},
         "2.0",
         nullptr},
        {"meshopt compression", "EXT_meshopt_compression", {"EXT_meshopt_compression"}, "2.0", nullptr},
        {"glTF 1.0", "glTF 1.0", nullptr, "1.0", nullptr},
        {"no version", "asset.version", nullptr, nullptr, nullptr},
        {"a later least version", "glTF 2.1", nullptr, "2.1", "2.1"},
    };
    for (const auto &c : cases) {
        Json changed = model;
        if (c.required.is_null())
            changed.erase("extensionsRequired");
        else
            changed["extensionsRequired"] = c.required;
        if (c.version.is_null())
            changed["asset"].erase("version");
        else
            changed["asset"]["version"] = c.version;
        if (!c.least.is_null()) changed["asset"]["minVersion"] = c.least;
        std::string why;
        eng::ModelAsset asset(Bytes(changed.dump()), "Models/needy.gltf", false);
        EXPECT_FALSE(asset.Check(why)) << c.what;
        // A refusal alone is not enough: the reason must contain the extension, version or field
        // that caused it.
        EXPECT_NE(why.find(c.named), std::string::npos) << c.what << ": " << why;
    }
    // A binary file of glTF 1.0 says its version, whatever follows its header.
    std::vector<std::uint8_t> glb = {'g', 'l', 'T', 'F', 1, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::string why;
    EXPECT_FALSE(eng::ModelAsset(glb, "Models/old.glb", true).Check(why));
    EXPECT_NE(why.find("version 1"), std::string::npos) << why;
    // The extension the reader reads may be required; a 2.x version above 2.0 is read.
    Json later = model;
    // This copy still requires the quantization extension and has no minVersion. That is the
    // difference from the refused 2.1 case above, where minVersion demands a reader of 2.1.
    later["asset"]["version"] = "2.1";
    EXPECT_TRUE(eng::ModelAsset(Bytes(later.dump()), "Models/later.gltf", false).Check(why)) << why;
}

TEST(ModelFormatChecks, ABufferOrPictureOutsideTheModelIsNotRead) {
    const auto folder = support::DataDir() / "reach";
    std::filesystem::create_directories(folder / "models");
    // Both files exist and hold 12 bytes, the byteLength the model declares, so a refusal cannot
    // come from a missing or short file.
    std::ofstream(folder / "secret.bin") << "0123456789ab";
    std::ofstream(folder / "models" / "own.bin") << "0123456789ab";
    // The node has no mesh, which leaves the buffer as the only thing that differs between cases.
    // The uri goes into the JSON as it is, so it must need no escaping.
    auto model = [](const std::string &uri) {
        return R"({"asset": {"version": "2.0"}, "nodes": [{"name": "a"}], "buffers": [{"uri": ")" + uri +
               R"(", "byteLength": 12}]})";
    };
    const std::string secret = (folder / "secret.bin").string();
    std::string why;
    // A model from a bundle reaches no file at all.
    for (const std::string &uri : {secret, std::string("own.bin"), std::string("../secret.bin")})
        EXPECT_FALSE(eng::ModelAsset(Bytes(model(uri)), "Models/reach.gltf", false).Check(why)) << uri;
    // A model read from a file reaches the files of its own folder and below, and no other.
    const struct {
        std::string uri;
        bool read;
    } cases[] = {{"own.bin", true}, {"./own.bin", true}, {"../secret.bin", false}, {secret, false}};
    for (const auto &c : cases) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the loader opens it.
        std::ofstream(folder / "models" / "reach.gltf") << model(c.uri);
        support::LogCapture log;
        const bool built = bool(eng::ModelLoader::Instantiate((folder / "models" / "reach.gltf").string()));
        EXPECT_EQ(built, c.read) << c.uri << ": " << (log.lines().empty() ? "" : log.lines().back());
    }
}

/// The validator's check of every .gltf below folder: its exit code and what it printed.
std::pair<int, std::string> Validate(const std::filesystem::path &folder) {
    // The quotes keep a path with spaces in one argument. The script's error output is joined to
    // its standard output, because the pipe carries only the latter.
    const std::string command = "node '" + (support::SourceDir() / "tools/check_gltf.js").string() + "' '" +
                                folder.string() + "' 2>&1";
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    // This covers a pipe or process that cannot be created. If node itself is missing, the shell
    // still starts and exits with 127.
    if (!pipe) return {-1, "cannot run node"};
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // Closing waits for the process and returns its wait status, not its exit code. Reading to the
    // end first lets the script finish its output.
    const int status = pclose(pipe);
    // A process ended by a signal has no exit code and gives -1, which no normal exit can produce.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(GltfFixtures, EveryModelTheTestsWritePassesTheKhronosValidator) {
    const bool installed =
        std::filesystem::exists(support::SourceDir() / "tools/node_modules/gltf-validator") &&
        std::system("command -v node >/dev/null 2>&1") == 0;
    if (!installed) {
        const char *message =
            "the glTF validator is not installed (tools/setup.sh installs Node's gltf-validator)";
        // On a CI machine a missing validator fails the test, since a skip there could go
        // unnoticed. Both macros return from the test, so nothing below runs.
        if (std::getenv("CI")) FAIL() << message;
        GTEST_SKIP() << message;
    }
    const auto folder = support::DataDir() / "validated";
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string &name, const std::string &text) {
        std::ofstream(folder / name) << text;
    };
    WriteSkinnedStrip(folder);
    // The helpers that need a scratch folder get one beside the validated folder, so nothing they
    // write there enters the count.
    write("inline_strip.gltf", InlineSkinnedStrip(support::DataDir() / "inline"));
    WriteColouredParts(folder);
    write("textured.gltf", TexturedQuad(support::DataDir() / "picture"));
    write("quantized_bytes.gltf", QuantizedQuad(Quantized::NormalisedBytes));
    write("quantized_shorts.gltf", QuantizedQuad(Quantized::PlainShorts));
    write("quantized_unsigned_shorts.gltf", QuantizedQuad(Quantized::PlainUnsignedShorts));
    write("sparse_moves.gltf", SparseQuad(Sparse::MovesTwoCorners));
    write("sparse_on_zeros.gltf", SparseQuad(Sparse::OnZeros));
    const auto walk = animtest::WalkModel();
    write("walk.gltf", std::string(walk.begin(), walk.end()));
    const auto [code, out] = Validate(folder);
    EXPECT_EQ(code, 0) << out;
    // The count matches the ten models written above and has to change with them. It also catches
    // a run that exits with 0 after finding too few files.
    EXPECT_NE(out.find("10 models checked, 0 errors"), std::string::npos) << out;
}

}  // namespace
}  // namespace rendertest
