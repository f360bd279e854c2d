// Process exit with a live connection: the connection facade holds its connection in a
// static, so a process that never terminates the network destroys a connected link after
// the other statics of the program. That must not touch what is already gone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "net_fixture.h"

using namespace net_test;

namespace {

/// Held as the network facade holds its connection: a static that is destroyed last.
std::shared_ptr<NetProtocol> held;

// Runs only inside the child process that the next test starts: it connects and exits
// without closing anything.
TEST(NetworkExitChild, ConnectsAndExits) {
    if (!std::getenv("NETWORK_EXIT_CHILD")) GTEST_SKIP() << "started by NetworkExit.*";
    auto fake = InstallFakePorts();
    LoadConfig({{"SendCacheMax", "10"}, {"HeartBeatTime", "60"}});
    static Listener listener;
    held = MakeConnection();
    if (!ConnectTo(*held, listener, false, *fake)) std::_Exit(3);
    std::exit(0);
}

TEST(NetworkExit, AProcessThatExitsWhileConnectedEndsCleanly) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("NETWORK_EXIT_CHILD", "1", 1);
        // Heap checks that turn a write into freed memory into an abort.
        setenv("MALLOC_CHECK_", "3", 1);
        setenv("MALLOC_PERTURB_", "165", 1);
        execl("/proc/self/exe", "test_net", "--gtest_filter=NetworkExitChild.*", nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
