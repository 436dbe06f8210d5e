#include "tests/support/test_tmp.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Result steps of request threads arrive through the Qt event loop, so the tests need an application.
int main(int argc, char** argv)
{
    ovira::test::useBuildTempFolder();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
