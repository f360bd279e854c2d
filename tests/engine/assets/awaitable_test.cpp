/*
 * Checks that a routine can wait for a bundle open and a resource load, and in which frame it goes
 * on. Loader notes each stage it reaches, and the test counts the notes after each frame.
 */
#include <gtest/gtest.h>

#include "../engine_fixture.h"
#include "assets_fixture.h"
#include "engine/assets/bundle.h"
#include "engine/time/routine.h"

namespace {

/// Opens a bundle and loads a built-in resource in a routine, as game code would.
class Loader : public eng::Behaviour {
public:
    std::string bundle_path;
    std::vector<std::string> seen;

protected:
    // The path goes in by value, so the routine holds its own copy across its waits.
    void Start() override { StartRoutine(Load(bundle_path)); }

private:
    eng::Routine Load(std::string path) {
        auto open = eng::Bundle::OpenAsync(path, 100);
        seen.push_back("opening");
        co_await open;
        // The operation also ends when the open fails, so the bundle is tested before it is read.
        seen.push_back(open->bundle() ? "bundle " + *open->bundle()->ReadText("hello") : "no bundle");
        auto request = eng::Resources::LoadAsync<eng::TextAsset>("Texts/greeting");
        co_await request;
        seen.push_back(request->asset() ? "resource " + request->as<eng::TextAsset>()->text()
                                        : "no resource");
    }
};

class AwaitTest : public enginetest::EngineTest {};

TEST_F(AwaitTest, RoutinesWaitForBundleOpensAndLoadsPolledByTheFrame) {
    auto package = assets_test::MakePackage("await", {{"Texts/greeting.txt", "hi"}});
    auto file = assets_test::MakeBundle(package / "b.ab", {{"hello.txt", "world"}});
    auto object = eng::Object::Create("Loader");
    auto loader = object->AddComponent<Loader>();
    // Must be set before the first frame, since Start reads it there.
    loader->bundle_path = file.string();
    std::vector<std::string> after_frames;
    // The fourth frame shows that nothing runs once the routine has ended.
    for (int frame = 0; frame < 4; ++frame) {
        eng::FrameLoop::RunFrame();
        after_frames.push_back(std::to_string(loader->seen.size()));
    }
    EXPECT_EQ(loader->seen, (std::vector<std::string>{"opening", "bundle world", "resource hi"}));
    // Each wait takes a frame's poll: opened in the second frame, loaded in the third.
    EXPECT_EQ(after_frames, (std::vector<std::string>{"1", "2", "3", "3"}));
}

}  // namespace
