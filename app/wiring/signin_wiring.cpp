#include "app/wiring/signin_wiring.h"

#include "app/wiring/wiring.h"
#include "dashboards/dashboard_pages.h"
#include "graphs/field_photos.h"
#include "graphs/graphs_page.h"
#include "recommendations/recommendations_page.h"
#include "signin/archive_page.h"
#include "signin/bug_report_page.h"
#include "signin/create_field_page.h"
#include "signin/farm_map_page.h"
#include "signin/new_client_page.h"
#include "ui/pictures/overlays.h"
#include "ui/program_services.h"

#include <QPointer>
#include <QPushButton>

#include <memory>

namespace ovira {

void wireMap(Wiring& w)
{
    auto* map = w.page<MapPage>(Tab::tabMap);
    map->setServices(&w.services);
    WiringShell* shell = &w.shell;
    QObject::connect(map, &MapPage::mapPageRequested, w.owner(), [shell] { shell->ShowTab(Tab::tabMap); });
    QObject::connect(shell->btnViewGoogleMap, &QPushButton::clicked, map, &MapPage::openMap);
}

void wireBugReport(Wiring& w)
{
    auto* report = w.page<BugReportPage>(Tab::tabReportFault);
    report->setServices(&w.services);
    WiringShell* shell = &w.shell;
    const auto open = [shell, report] { report->btnReportBugClick(shell->activeTab()); };
    QObject::connect(shell->btnReportBug, &QPushButton::clicked, report, open);
    QObject::connect(shell->imgReportBug, &QPushButton::clicked, report, open);
    QWidget* window = w.owner();
    QObject::connect(report, &BugReportPage::pageRequested, window, [shell] { shell->ShowTab(Tab::tabReportFault); });
    // The countdown may end after the user went elsewhere: then the page does not pull them back.
    QObject::connect(report, &BugReportPage::returnRequested, window, [shell](Tab returnPage) {
        if (shell->activeTab() == Tab::tabReportFault)
            shell->ShowTab(returnPage);
    });
}

void wireArchive(Wiring& w)
{
    auto* archive = w.page<CreateArchivePage>(Tab::tabLandOpstellings);
    archive->setServices(&w.services);
    WiringShell* shell = &w.shell;
    QObject::connect(archive, &CreateArchivePage::pageRequested, w.owner(),
                     [shell] { shell->ShowTab(Tab::tabLandOpstellings); });
}

void wireClients(Wiring& w)
{
    WiringShell* shell = &w.shell;
    ShellEvents* events = &w.events;
    auto* newClient = w.page<NewClientPage>(Tab::tabCreateNewClient);
    newClient->setServices(&w.services);
    SignInState* state = &w.signIn();
    QObject::connect(shell->btnAddNewDatabase, &QPushButton::clicked, newClient, [shell, state, newClient] {
        if (!state->bMayEditData)
            return;
        shell->ShowTab(Tab::tabCreateNewClient);
        newClient->btnAddNewDatabaseClick();
    });
    QObject::connect(newClient, &NewClientPage::clientCreated, w.owner(), [shell] {
        shell->btnRefreshClick();
        shell->ShowTab(Tab::tabHome);
    });

    // Field Setup's new-field entry calls the page's LoadFieldSetupNewField; a made field opens Field Setup.
    auto* newField = w.page<CreateFieldPage>(Tab::tabCreateNewField);
    newField->setServices(&w.services);
    QObject::connect(newField, &CreateFieldPage::pageRequested, w.owner(),
                     [shell] { shell->ShowTab(Tab::tabCreateNewField); });
    QObject::connect(newField, &CreateFieldPage::fieldCreated, events, &ShellEvents::fieldSetupRequested);
}

void wirePhotos(Wiring& w)
{
    QWidget* window = w.owner();
    WiringShell* shell = &w.shell;
    ProgramServices* services = &w.services;
    w.photos = new FieldPhotos(*w.page<GraphsPage>(Tab::tabGraphs), w.services, window);
    w.photos->setHeaderEnabled = [shell](bool enabled) { shell->setHeaderEnabled(enabled); };
    // The photo mark of a recommendation row slides its photo up over the window.
    auto slideUpPhoto = std::make_shared<QPointer<SlidingOverlay>>();
    QObject::connect(w.page<RecommendationsPage>(Tab::tabAanbevelings), &RecommendationsPage::photoRequested, window,
                     [window, services, slideUpPhoto](const QString&, const QString&, const QString&,
                                                      const QString& photo, const QString& time) {
                         *slideUpPhoto = showSlideUpPhoto(window, *services, photo, time);
                     });
    // The photo lies over the whole window but belongs to the list it came from: another page, another tab of the
    // Probe Monitor (the Interactive results' rows have photos too) or the farm pane opening closes it at once.
    const auto closePhoto = [slideUpPhoto] {
        if (*slideUpPhoto)
            (*slideUpPhoto)->imgfree(0);
    };
    QObject::connect(&w.events, &ShellEvents::pageChanged, window, closePhoto);
    QObject::connect(w.page<ProbeMonitorPage>(Tab::tabProbesMonitor), &ProbeMonitorPage::currentTabChanged, window,
                     closePhoto);
    QObject::connect(&w.events, &ShellEvents::farmPaneOpening, window, closePhoto);
}

} // namespace ovira
