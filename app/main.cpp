#include "ui/program_services.h"
#include "ui/store/keychain_secret_store.h"
#include "app/tfrm_main.h"
#include "ui/shared_helpers.h"
#include "app/update/version_gate.h"
#include "core/paths/app_paths.h"
#include "app/program_font.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[])
{
    // Numbers and dates are converted by the program's own rules, never the desktop's locale.
    QLocale::setDefault(QLocale::c());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Hydrovale"));
    QApplication::setApplicationName(QStringLiteral("Ovira"));
    QApplication::setApplicationDisplayName(QStringLiteral("Hydrovale Ovira"));
    QApplication::setFont(ovira::programFont());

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
