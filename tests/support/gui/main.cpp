#include "tests/support/gui/window_guard.h"
#include "tests/support/test_tmp.h"
#include "ui/modal_on_top.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ovira::test::useBuildTempFolder();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pages with a browser run in the test process; the browser's own sandbox refuses to start as root.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    // As in the program: an open message stays over what shows after it.
    ovira::installModalsOnTop();
    ::testing::InitGoogleTest(&argc, argv);
    // Every widget test also fails when it leaves a window the user would never see.
    auto* guard = new ovira::test::WindowGuard;
    ::testing::UnitTest::GetInstance()->listeners().Append(guard);
    const int result = RUN_ALL_TESTS();
    ::testing::UnitTest::GetInstance()->listeners().Release(guard);
    delete guard;
    return result;
}
