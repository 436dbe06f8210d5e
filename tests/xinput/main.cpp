#include "tests/support/gui/window_guard.h"
#include "tests/support/test_tmp.h"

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
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        // Listing the tests needs no display; running them does.
        ::testing::InitGoogleTest(&argc, argv);
        if (!::testing::GTEST_FLAG(list_tests)) {
            std::fputs("xinput_tests needs an X server: run it under xvfb-run -a\n", stderr);
            return 2;
        }
        return RUN_ALL_TESTS();
    }
    // As the program does: the browser's libraries are loaded with the first browser, after the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return ovira::test::runGuardedTests(argc, argv);
}
