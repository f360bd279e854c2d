#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "shell/main_entry.h"
#include "support/test_env.h"

namespace {

shell::ParsedOptions Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "client");
    std::vector<const char *> argv;
    for (auto &arg : args) argv.push_back(arg.c_str());
    return shell::ParseClientOptions(int(argv.size()), argv.data());
}

int RunWith(std::vector<std::string> args) {
    args.insert(args.begin(), "client");
    std::vector<char *> argv;
    for (auto &arg : args) argv.push_back(arg.data());
    return shell::RunClient(int(argv.size()), argv.data());
}

TEST(ClientOptions, ReadEveryOption) {
    auto parsed = Parse({"--package", "pkg", "--data", "d", "--settings", "s.json", "--no-bundles",
                         "--headless", "--frames", "5", "--fixed-delta", "0.05", "--screenshot", "shot.png"});
    ASSERT_EQ(parsed.error, "");
    const auto &o = parsed.options;
    EXPECT_EQ(o.package, "pkg");
    EXPECT_EQ(o.data, "d");
    EXPECT_EQ(o.settings, "s.json");
    EXPECT_TRUE(o.noBundles);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.fixedDelta, 0.05f);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(Parse({"--package", "pkg"}).options.data, support::DataDir() / "client");
    EXPECT_NE(Parse({"--help"}).help.find("--fixed-delta"), std::string::npos);
}

TEST(ClientOptions, ABadOneGivesOneLine) {
    const std::vector<std::vector<std::string>> bad = {{"--bogus"},
                                                       {},
                                                       {"--package", "p", "--frames", "x"},
                                                       {"--package", "p", "--frames", "-2"},
                                                       {"--package", "p", "--fixed-delta", "0"},
                                                       {"--package", "p", "--fixed-delta", "nan"},
                                                       {"--package", "p", "extra"}};
    for (const auto &args : bad) {
        auto parsed = Parse(args);
        EXPECT_FALSE(parsed.error.empty()) << (args.empty() ? "(none)" : args[0]);
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

TEST(Client, AMissingPackageIsANonZeroExit) {
    testing::internal::CaptureStderr();
    int status =
        RunWith({"--package", (support::DataDir() / "absent").string(), "--headless", "--frames", "1"});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("no application package"), std::string::npos) << err;
}

TEST(Client, StepsTheGivenFramesWithTheFixedDelta) {
    auto package = support::DataDir() / "package";
    std::filesystem::create_directories(package);
    int status =
        RunWith({"--package", package.string(), "--headless", "--frames", "7", "--fixed-delta", "0.25"});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(eng::Time::frameCount(), 7);
    EXPECT_FLOAT_EQ(eng::Time::unscaledTime(), 1.75f);
    eng::Time::Reset();
}

TEST(Client, QuitsInOrderOnSigterm) {
    auto package = support::DataDir() / "package";
    std::filesystem::create_directories(package);
    int frames = 0;
    int step = eng::FrameLoop::AddStep(eng::FramePhase::PollIO, "test signal", [&frames] {
        if (++frames == 3) std::raise(SIGTERM);
    });
    int status = RunWith({"--package", package.string(), "--headless", "--fixed-delta", "0.02"});
    eng::FrameLoop::RemoveStep(step);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(frames, 3);
}

TEST(Client, WritesTheLastFrameAsAScreenshot) {
    auto package = support::DataDir() / "package";
    std::filesystem::create_directories(package);
    auto shot = support::DataDir() / "shot.png";
    int frames = 0;
    int step = eng::FrameLoop::AddStep(eng::FramePhase::Input, "test camera", [&frames] {
        if (++frames != 2) return;
        auto camera = eng::Object::Create("Camera")->AddComponent<eng::Camera>();
        camera->backgroundColor = {0, 1, 0, 1};
    });
    int status = RunWith({"--package", package.string(), "--frames", "3", "--fixed-delta", "0.02",
                          "--screenshot", shot.string()});
    eng::FrameLoop::RemoveStep(step);
    EXPECT_EQ(status, 0);
    auto image = eng::Texture2D::Load(shot.string());
    ASSERT_TRUE(image) << "no screenshot written";
    EXPECT_EQ(image->width(), 1280);
    eng::Color centre = image->GetPixel(640, 360);
    EXPECT_NEAR(centre.g, 1, 0.01f);
    EXPECT_NEAR(centre.r, 0, 0.01f);
}

}  // namespace
