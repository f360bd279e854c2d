// Test entry: gives each test process its own data folder and captures log lines.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_env.h"

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    support::PrepareTestProcess();
    return RUN_ALL_TESTS();
}
