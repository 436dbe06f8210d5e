#include "tests/support/gui/window_guard.h"
#include "tests/support/test_tmp.h"
#include "ui/modal_on_top.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

// The X input tests: the program's window on a real X server (Xvfb under CI), driven through XTest, where the
// platform runs its own drag loop and tells double-clicks apart by the server's timestamps.
int main(int argc, char** argv)
{
    ovira::test::useBuildTempFolder();
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && !(argc > 1 && QByteArray(argv[1]).startsWith("--gtest_list"))) {
        std::fputs("xinput_tests needs an X server: run it under xvfb-run -a\n", stderr);
        return 2;
    }
    // Listing the tests needs no display.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    ovira::installModalsOnTop();
    ::testing::InitGoogleTest(&argc, argv);
    auto* guard = new ovira::test::WindowGuard;
    ::testing::UnitTest::GetInstance()->listeners().Append(guard);
    const int result = RUN_ALL_TESTS();
    ::testing::UnitTest::GetInstance()->listeners().Release(guard);
    delete guard;
    return result;
}
