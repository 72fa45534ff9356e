// SPDX-License-Identifier: MIT
// main() for tests that need a QApplication: an isolated environment, the
// offscreen platform unless another is set, then every GoogleTest case.
#include "isolated_environment.h"

#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    bool listingOnly = false;
    for (int i = 1; i < argc; ++i)
        listingOnly = listingOnly || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery at build time only lists the cases: no application needed.
    if (listingOnly)
        return RUN_ALL_TESTS();
    zorve::test::IsolateEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
