// The program itself, run as the user starts it: a process of its own, ended the way it ends.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// As root, without the browser's sandbox turned off, the program says why it cannot run and ends with 1: it does so
// before its window is made, while the picture self-test it started at once may still be loading image plugins.
TEST(ProgramProcessTest, RefusingToRunAsRootEndsCleanlyWithItsReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a program run as root refuses to start";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("OVIRA_DATA_DIR"), folder.path());
    // The self-test races the end of main: a few runs, each of which must end cleanly.
    for (int run = 0; run < 5; ++run) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(OVIRA_PROGRAM));
        ASSERT_TRUE(program.waitForFinished(60000)) << "run " << run << " did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "run " << run << " crashed";
        EXPECT_EQ(program.exitCode(), 1) << "run " << run;
        const QByteArray said = program.readAllStandardError();
        EXPECT_TRUE(said.contains("Ovira is running as root.")) << said.constData();
        EXPECT_FALSE(said.contains("QMutex")) << said.constData();
    }
}

} // namespace
