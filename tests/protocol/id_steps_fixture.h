#pragma once
/// A case that runs wire id steps: every class's id is 0 again when it ends, as it is before
/// any step ran, so the next case in the process sees the steps it runs and no others.

#include <gtest/gtest.h>

#include "protocol/message.h"

namespace protocol_test {

class IdStepsTest : public testing::Test {
protected:
    void TearDown() override { protocol::ForgetWireIds(); }
};

}  // namespace protocol_test
