// SPDX-License-Identifier: MIT
// main() for tests without windows: an isolated environment, then every GoogleTest case.
#include "isolated_environment.h"

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    zorve::test::IsolateEnvironment();
    return RUN_ALL_TESTS();
}
