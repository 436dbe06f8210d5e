#include "tests/support/gui/window_guard.h"
#include "tests/support/test_tmp.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/types.h>

namespace {

// A session bus of the tests' own, with the accessibility bus switched on: Qt's AT-SPI bridge is then active and
// sends every event of the program's window, as on a desktop where a screen reader runs. The desktop's own bus is
// left alone, so the tests do not depend on whether its user turned accessibility on. Ends with the tests; the
// accessibility bus and its registry end with it.
class AccessibilityBus {
public:
    AccessibilityBus()
    {
        FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!out)
            return;
        char address[512] = {};
        char pid[32] = {};
        const bool read = std::fgets(address, sizeof address, out) && std::fgets(pid, sizeof pid, out);
        pclose(out);
        if (!read)
            return;
        m_pid = pid_t(std::atoi(pid));
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray(address).trimmed());
        // Starts the accessibility bus and has it tell every toolkit that asks that a screen reader is on.
        const int set = std::system("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                                    "org.freedesktop.DBus.Properties.Set string:org.a11y.Status "
                                    "string:IsEnabled variant:boolean:true >/dev/null 2>&1");
        if (set != 0)
            std::fputs("xinput_tests: the accessibility bus did not start (at-spi2-core missing?)\n", stderr);
    }
    ~AccessibilityBus()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGTERM);
    }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

private:
    pid_t m_pid = 0;
};

} // namespace

// The X input tests: the program's window on a real X server (Xvfb under CI), driven through XTest, where the
// platform runs its own drag loop and tells double-clicks apart by the server's timestamps, with a screen reader's
// accessibility bus on.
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
    const AccessibilityBus bus;
    // As the program does: the browser's libraries are loaded with the first browser, after the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Qt asks the bus whether a screen reader is on without waiting for the answer: the tests start once it came.
    if (!::testing::GTEST_FLAG(list_tests)) {
        QAccessible::queryAccessibleInterface(&app);
        QDeadlineTimer deadline(10000);
        while (!QAccessible::isActive() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return ovira::test::runGuardedTests(argc, argv);
}
