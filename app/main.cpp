#include "ui/program_services.h"
#include "ui/store/keychain_secret_store.h"
#include "app/tfrm_main.h"
#include "app/program_start.h"
#include "app/start_up_probe.h"
#include "app/update/version_gate.h"
#include "core/paths/app_paths.h"
#include "signin/login_page.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>

#include <cstdio>
#include <unistd.h>

namespace {

// The embedded browser's sandbox refuses to start as root, and the browser process then ends the whole
// program at the first web page, right after sign-in. Say so at start-up instead.
bool browserSandboxRefusesToStart(const QStringList& arguments)
{
    return geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") &&
           !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("--no-sandbox")) &&
           !arguments.contains(QStringLiteral("--no-sandbox"));
}

} // namespace

int main(int argc, char* argv[])
{
    ovira::startUpProbeBegin();
    ovira::prepareProgramProcess();
    QApplication app(argc, argv);
    ovira::prepareProgramApplication();
    // Whichever way main ends, the picture self-test it started is done before the application goes.
    const auto selfTestDone = qScopeGuard(&ovira::waitForPictureSelfTest);

    if (browserSandboxRefusesToStart(QCoreApplication::arguments())) {
        const QString text = QStringLiteral(
            "Ovira is running as root. Its embedded browser cannot start its sandbox as root, so the program "
            "would end at the first web page.\n\nRun Ovira as a normal user, or start it with the environment "
            "variable QTWEBENGINE_DISABLE_SANDBOX=1 set.");
        std::fprintf(stderr, "ovira: %s\n", qUtf8Printable(text));
        // Without a screen to show it on, the text on stderr is all there is.
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
            QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            QObject::connect(&box, &QMessageBox::finished, &app, &QCoreApplication::quit);
            box.show();
            app.exec();
        }
        return 1;
    }

    const QString folder = ovira::dataFolder();
    ovira::ProgramServices services(folder, ovira::serviceRootFrom(folder),
                                    std::make_unique<ovira::KeychainSecretStore>());
    ovira::TfrmMain window(services);
    ovira::wireProgramWindow(window, services);
    ovira::startUpProbeWatch(window.loginPage()->edtUsername);
    window.FormCreate();
    const int result = app.exec();
    services.shutdown();
    return result;
}
