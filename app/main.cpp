#include "ui/program_services.h"
#include "ui/store/keychain_secret_store.h"
#include "app/tfrm_main.h"
#include "ui/shared_helpers.h"
#include "app/update/version_gate.h"
#include "core/paths/app_paths.h"
#include "app/program_font.h"

#include <QApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>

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
    // Numbers and dates are converted by the program's own rules, never the desktop's locale.
    QLocale::setDefault(QLocale::c());
    // Debug lines (one per request among them) only when asked for: QT_LOGGING_RULES overrides this rule.
    QLoggingCategory::setFilterRules(QStringLiteral("ovira.*.debug=false"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Hydrovale"));
    QApplication::setApplicationName(QStringLiteral("Ovira"));
    QApplication::setApplicationDisplayName(QStringLiteral("Hydrovale Ovira"));
    QApplication::setFont(ovira::programFont());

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
    ovira::installKeyStateTracker();

    ovira::TfrmMain window(services);
    window.quitProgram = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    window.versionGate = [&services, &window](const std::function<void(bool)>& done) {
        ovira::CheckLatestVersion(services, &window, done, window.quitProgram);
    };
    window.FormCreate();
    const int result = app.exec();
    services.shutdown();
    return result;
}
