#include "ui/program_services.h"
#include "ui/store/keychain_secret_store.h"
#include "app/tfrm_main.h"
#include "ui/shared_helpers.h"
#include "app/update/version_gate.h"
#include "core/paths/app_paths.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLocale>
#include <QLoggingCategory>

namespace {

// The program's font: Trebuchet MS at 12 where it is installed, the desktop's sans-serif otherwise.
void applyProgramFont()
{
    QFont font(QStringLiteral("Trebuchet MS"), 12);
    if (!QFontDatabase::families().contains(QStringLiteral("Trebuchet MS")))
        font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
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
    applyProgramFont();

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
