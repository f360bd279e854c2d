/*
 * Checks that preferences keep their values and types through a save, that unusable file content
 * is dropped, and that the shared store is saved when the process exits. Each store reads its file
 * when it is constructed, so the tests open a second store on the same path to see what was saved.
 * The exit test needs a process of its own and starts this program again for it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/preferences.h"
#include "support/test_env.h"

namespace {

TEST(Preferences, KeepsTypedValuesAcrossASave) {
    auto file = support::DataDir() / "prefs" / "p.json";
    {
        eng::Preferences prefs(file);
        prefs.SetInt("InGameResFinish", 1);
        prefs.SetFloat("volume", 0.1f);
        prefs.SetString("lastServer", "测试服 7");
        prefs.SetInt("replaced", 3);
        prefs.SetString("replaced", "now text");
        EXPECT_FALSE(eng::FileExists(file));  // nothing is written before a save
        ASSERT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.dirty());
    }
    eng::Preferences again(file);
    EXPECT_EQ(again.GetInt("InGameResFinish"), 1);
    // Compared exactly: the stored text has to bring back the same float, not one close to it.
    EXPECT_EQ(again.GetFloat("volume"), 0.1f);
    EXPECT_EQ(again.GetString("lastServer"), "测试服 7");
    // A key holds one value; reading it as another type gives the default.
    EXPECT_EQ(again.GetString("replaced"), "now text");
    EXPECT_EQ(again.GetInt("replaced", -5), -5);
    EXPECT_EQ(again.GetInt("absent", 42), 42);
    again.DeleteKey("volume");
    EXPECT_FALSE(again.HasKey("volume"));
    again.DeleteAll();
    ASSERT_TRUE(again.Save());
    EXPECT_FALSE(eng::Preferences(file).HasKey("lastServer"));
}

TEST(Preferences, ValuesOutOfRangeInTheFileAreDropped) {
    auto file = support::DataDir() / "prefs" / "range.json";
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits; 1e300 is far beyond the largest
    // float, about 3.4e38. The lowest 32-bit value is still in range and has to stay.
    ASSERT_TRUE(eng::WriteFileAtomically(
        file, std::string_view(R"({"big": {"int": 4294967296}, "huge": {"float": 1e300},
            "neg": {"int": -2147483648}, "ok": {"float": 2.5}})")));
    eng::Preferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("big"));
    EXPECT_FALSE(prefs.HasKey("huge"));
    EXPECT_EQ(prefs.GetInt("neg"), INT32_MIN);
    EXPECT_EQ(prefs.GetFloat("ok"), 2.5f);
}

TEST(Preferences, DamagedFileStartsEmptyAndIsLogged) {
    auto file = support::DataDir() / "prefs" / "damaged.json";
    ASSERT_TRUE(eng::WriteFileAtomically(file, std::string_view("{\"a\": {\"int\": 1")));
    // Must exist before the store, because the damage is logged while the constructor reads the
    // file.
    support::LogCapture log;
    eng::Preferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_TRUE(log.Contains("damaged.json"));
}

// Runs only inside the child process that the next test starts: it sets a value in the
// shared store and exits without saving.
TEST(PreferencesExitChild, SetsAValueAndExits) {
    // In an ordinary run the variable is not set and the test skips itself, so it cannot end the
    // whole program.
    const char *data = std::getenv("PREFERENCES_EXIT_DATA");
    if (!data) GTEST_SKIP() << "started by Preferences.SharedStoreIsSavedAtExit";
    // Comes before the first use of Shared, so that its file lies in the folder the parent looks
    // in.
    eng::Folders::Configure({.package = {}, .data = data, .cache = {}});
    eng::Preferences::Shared().SetInt("launches", 7);
    // exit runs the exit hooks, which do the saving; _exit would skip them.
    std::exit(0);
}

TEST(Preferences, SharedStoreIsSavedAtExit) {
    auto data = support::DataDir() / "exit-data";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A fresh process, so that its own exit hooks leave this one's folders alone.
        setenv("PREFERENCES_EXIT_DATA", data.c_str(), 1);
        execl("/proc/self/exe", "test_engine", "--gtest_filter=PreferencesExitChild.*", nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // 127 would mean that exec failed. A skipped child also exits with 0, so the value read below
    // is what proves the save.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(eng::Preferences(data / "preferences.json").GetInt("launches"), 7);
}

}  // namespace
