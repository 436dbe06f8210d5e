#include "tests/support/gui/window_guard.h"
#include "tests/support/test_tmp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    ovira::test::useBuildTempFolder();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pages with a browser run in the test process; the browser's own sandbox refuses to start as root.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // As the program does: the browser's libraries are loaded with the first browser, after the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return ovira::test::runGuardedTests(argc, argv);
}
