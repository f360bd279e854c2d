// Test entry: gives each test process its own data folder and captures log lines.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_env.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    support::PrepareTestProcess();
    const int result = RUN_ALL_TESTS();
#ifdef __SANITIZE_ADDRESS__
    // The leak check runs now, while the GL driver's and the mixer's threads wait idle, and
    // not at exit while they are torn down: the checker stops every thread to read it, and a
    // thread that ends under it can crash the checker after the cases have passed.
    __lsan_do_leak_check();
#endif
    return result;
}
