/*
 * Checks that a file write either replaces the whole content or leaves the old one, even when the
 * writing process is killed, and that reads and deletes of missing files are reported. Each test
 * works in its own folder, removed beforehand.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/files.h"
#include "support/test_env.h"

namespace {

// Only removes the folder; the atomic write has to create the missing ones itself.
std::filesystem::path Fresh(const std::string &name) {
    auto dir = support::DataDir() / "files" / name;
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(AtomicWrite, ReplacesWholeFileAndCreatesFolders) {
    auto file = Fresh("replace") / "a" / "b" / "list.xml";
    ASSERT_TRUE(eng::WriteFileAtomically(file, std::string(1000, 'x')));
    // Shorter than the first content, so writing over the old bytes in place would leave a tail of
    // x.
    ASSERT_TRUE(eng::WriteFileAtomically(file, std::string_view("short")));
    EXPECT_EQ(eng::ReadTextFile(file), "short");
    // No temporary file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] auto &entry : std::filesystem::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AtomicWrite, FailureKeepsOldFileAndNamesIt) {
    auto dir = Fresh("fail");
    ASSERT_TRUE(eng::WriteFileAtomically(dir / "blocker", std::string_view("old")));
    // A file stands where the folder would have to be.
    eng::IoResult result = eng::WriteFileAtomically(dir / "blocker" / "child", std::string_view("new"));
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("blocker"), std::string::npos) << result.error;
    EXPECT_EQ(eng::ReadTextFile(dir / "blocker"), "old");
}

TEST(AtomicWrite, KillDuringRewriteLeavesOldOrNewContent) {
    auto file = Fresh("kill") / "big.bin";
    // Four MiB each, so that a rewrite lasts long enough for the kill to land inside it.
    const std::string first(4 << 20, 'A'), second(4 << 20, 'B');
    ASSERT_TRUE(eng::WriteFileAtomically(file, first));
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child never leaves this loop, so it cannot run on into the test framework's code.
        for (int i = 0;; ++i) {
            eng::WriteFileAtomically(file, i % 2 ? first : second);
            // Reports after the third rewrite; the child goes on writing, so the kill comes at an
            // arbitrary point of a later one.
            if (i == 2) (void)!write(pipe_fds[1], "x", 1);
        }
    }
    char ready = 0;
    ASSERT_EQ(read(pipe_fds[0], &ready, 1), 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    auto content = eng::ReadTextFile(file);
    ASSERT_TRUE(content);
    // A mixture of A and B or a shorter file would mean that a partial write became visible.
    EXPECT_TRUE(*content == first || *content == second) << "size " << content->size();
}

TEST(Files, DeleteAndReadReportMissingFiles) {
    auto dir = Fresh("misc");
    std::string error;
    EXPECT_FALSE(eng::ReadFile(dir / "none", &error));
    EXPECT_NE(error.find("none"), std::string::npos);
    EXPECT_FALSE(eng::DeleteFile(dir / "none"));
    ASSERT_TRUE(eng::WriteFileAtomically(dir / "f", std::string_view("1")));
    EXPECT_TRUE(eng::LastWriteTime(dir / "f").has_value());
    EXPECT_TRUE(eng::DeleteFile(dir / "f"));
    EXPECT_FALSE(eng::FileExists(dir / "f"));
}

}  // namespace
