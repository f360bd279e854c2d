// JSON texts from outside: the saved preferences (as the store writes them), the route
// text, the library patch's route and the signed channel configuration (as the packer
// writes them), cut, mutated and
// nested deep. The store starts from what it can use, the route takes its addresses or
// refuses the text, and the configuration's proof is checked or refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/files.h"
#include "engine/io/preferences.h"
#include "fuzz/allocation_guard.h"
#include "resources/paths/assets_util.h"
#include "resources/update/android_patch_handler.h"
#include "support/mutator.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using ResService::AssetsUtil;

constexpr std::uint32_t kSeed = 1506;
constexpr std::size_t kMutants = 1500;
constexpr std::size_t kDeepNesting = 200000;
/// Saving flushes the file to the disk: every n-th input only.
constexpr std::size_t kSaveEvery = 16;

const std::vector<std::string> kJsonTokens = {"[", "{\"a\":", "\"",      ",",       ":",
                                              "}", "]",       "\\u0000", "\\ud800", "1e400"};

std::string SavedPreferences(const fs::path &file) {
    fs::remove(file);
    eng::Preferences store(file);
    store.SetInt("volume", -3);
    store.SetInt("big", 2147483647);
    store.SetFloat("speed", 1.5f);
    store.SetString("name", "名字 \"quoted\"\n");
    EXPECT_TRUE(store.Save());
    return eng::ReadTextFile(file).value_or("");
}

const char *kRoute =
    R"({"resAddr": "http://127.0.0.1:8480/res/", "resPkgAddr": "http://127.0.0.1:8480/respkg/", )"
    R"("serverListAddr": "http://127.0.0.1:8480/serverlist/", "androidPathAddr": "http://127.0.0.1:8480/patch/", )"
    R"("rgx_log": 1, "log": 0})";

const char *kPatchRoute =
    R"({"start_apk_version": "1.0.0", "end_apk_version": "1.9.99", "ingore_apk_version": "1.0.5|1.0.6", )"
    R"("reset_patch_version": "0.9", "white_list": ["device-7"]})";

/// A channel configuration whose "key" is its proof.
std::string SignedChannelConfig() {
    std::string unsigned_text =
        R"({"time": "1700000000", "key": "", "channel": {"1001": "gp"}, "list": [1, 2.5, "x"]})";
    const std::string key = AssetsUtil::ChannelConfigSign(unsigned_text);
    return R"({"time": "1700000000", "key": ")" + key +
           R"(", "channel": {"1001": "gp"}, "list": [1, 2.5, "x"]})";
}

}  // namespace

TEST(SettingsTextsFuzz, MutatedPreferencesLoadWhatTheyCanAndSaveAgain) {
    const fs::path file = support::DataDir() / "preferences.json";
    const std::string sample = SavedPreferences(file);
    ASSERT_FALSE(sample.empty());
    support::Mutator mutator(kSeed, kJsonTokens);
    support::LogCapture quiet;
    fuzz::ResetLargestAllocation();
    std::size_t n = 0;
    auto tally = support::FeedAll(
        mutator.Inputs(sample, kMutants),
        [&](const std::string &input) {
            fs::remove(file);
            std::ofstream(file, std::ios::binary).write(input.data(), std::streamsize(input.size()));
            eng::Preferences store(file);
            (void)store.GetInt("volume");
            (void)store.GetFloat("speed");
            (void)store.GetString("name");
            // Now and then the store is written over the damaged file and read back whole.
            if (++n % kSaveEvery == 0) {
                const std::string kept = store.GetString("name");
                store.SetInt("after", 1);
                ASSERT_TRUE(store.Save());
                eng::Preferences again(file);
                EXPECT_EQ(again.GetInt("after"), 1);
                EXPECT_EQ(again.GetString("name"), kept);
            }
            quiet.Clear();
        },
        "preferences");
    support::Report("preferences", tally);
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}

TEST(SettingsTextsFuzz, MutatedRoutesAndChannelConfigurationsAreTakenOrRefused) {
    const std::string config = SignedChannelConfig();
    ASSERT_TRUE(AssetsUtil::CheckChannelConfig(config)) << "the sample carries its proof";
    ASSERT_TRUE(AssetsUtil::InitRouteText(kRoute));
    support::Mutator mutator(kSeed + 1, kJsonTokens);
    support::LogCapture quiet;
    fuzz::ResetLargestAllocation();
    auto route = support::FeedAll(
        mutator.Inputs(kRoute, kMutants / 2),
        [&](const std::string &input) {
            if (AssetsUtil::InitRouteText(input)) (void)AssetsUtil::GetResXmlAddr(false);
            quiet.Clear();
        },
        "route texts");
    ASSERT_EQ(AndroidPatchHandler::DecideRoute(kPatchRoute, "1.2.0", "device-1"),
              AndroidPatchHandler::RouteDecision::FetchList);
    auto patch = support::FeedAll(
        mutator.Inputs(kPatchRoute, kMutants / 2),
        [&](const std::string &input) {
            for (const char *version : {"1.2.0", "1.0.5", "0.9", "", "1..2", "99999999999999999999.1"})
                (void)AndroidPatchHandler::DecideRoute(input, version, "device-7");
            quiet.Clear();
        },
        "patch routes");
    int accepted = 0;
    auto channel = support::FeedAll(
        mutator.Inputs(config, kMutants / 2),
        [&](const std::string &input) {
            if (AssetsUtil::CheckChannelConfig(input)) ++accepted;
            quiet.Clear();
        },
        "channel configurations");
    // Nesting far deeper than any configuration: refused, not walked down the stack.
    const std::string deep = R"({"time": "1", "key": "k", "deep": )" + std::string(kDeepNesting, '[') +
                             std::string(kDeepNesting, ']') + "}";
    EXPECT_FALSE(AssetsUtil::CheckChannelConfig(deep));
    EXPECT_EQ(AssetsUtil::ChannelConfigSign(deep), "");
    support::Report("route texts", route);
    support::Report("patch routes", patch);
    support::Report("channel configurations", channel);
    // A change to a member's value breaks the proof; white space between members does not.
    EXPECT_LT(accepted, int(channel.inputs) / 4);
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}
