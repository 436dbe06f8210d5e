#include "app/program_services.h"
#include "app/store/keychain_secret_store.h"
#include "app/tfrm_main.h"
#include "app/ui/shared_helpers.h"
#include "core/paths/app_paths.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Hydrovale"));
    QApplication::setApplicationName(QStringLiteral("Ovira"));
    QApplication::setApplicationDisplayName(QStringLiteral("Hydrovale Ovira"));

    const QString folder = ovira::dataFolder();
    ovira::ProgramServices services(folder, ovira::serviceRootFrom(folder),
                                    std::make_unique<ovira::KeychainSecretStore>());
    services.openDatabases();
    ovira::installKeyStateTracker();

    ovira::TfrmMain window(services);
    window.showMaximized();
    const int result = app.exec();
    services.shutdown();
    return result;
}
