/*
 * Connects the recommendations list, its loader, the tools of its bar, the archived seasons and
 * the search across farms by Qt signals. A reload leaves the page as a shell event, the loader
 * answers it, and the loader's signals bring rows, title, busy state and rights back to the page
 * and the shell. The way to the graphs goes through the shared SignInState: a handler writes the
 * chosen field or season there, then has FieldRoutes open the graphs. The lambdas hold pointers
 * taken from the Wiring, so what these point to must live as long as the connections.
 */
#include "app/wiring/recommendations_wiring.h"

#include "app/help/help_pages.h"
#include "app/help/tfrm_help.h"
#include "app/wiring/field_routes.h"
#include "app/wiring/wiring.h"
#include "dashboards/dashboard_pages.h"
#include "dashboards/quick_view_card.h"
#include "dashboards/quick_view_popups.h"
#include "dashboards/quick_view_thread.h"
#include "recommendations/archived_seasons.h"
#include "recommendations/interactive_search_page.h"
#include "recommendations/rain_detail_chart.h"
#include "recommendations/recommendations_loader.h"
#include "recommendations/recommendations_page.h"
#include "recommendations/recommendations_pdf.h"
#include "recommendations/saved_recommendations.h"
#include "signin/farm_list.h"
#include "signin/sign_in.h"
#include "ui/failure_message.h"
#include "ui/pressable_widget.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QPushButton>
#include <QToolButton>

namespace ovira {

using namespace Qt::StringLiterals;

void wireRecommendations(Wiring& w)
{
    auto* page = w.page<RecommendationsPage>(Tab::tabAanbevelings);
    // The page's reload is the current farm's recommendations, wanted as the farm list wants them.
    QObject::connect(page, &RecommendationsPage::KryAanbevelings, &w.events,
                     &ShellEvents::farmRecommendationsRequested);
    page->setServices(&w.services);
    // The split arrow is painted and the reload button's click is not its menu: both are made buttons a screen
    // reader can press and, the arrow, one the keyboard reaches.
    setTranslatableAccessibleName(page->imgSplitRecommendations, u"Show the blocks of split fields"_s);
    makePressable(page->imgSplitRecommendations, [page] { page->imgSplitRecommendationsclick(); });
    // Goes through the button's own click(), so a press runs whatever is connected to its clicked
    // signal, and does nothing while the button is disabled.
    makePressable(page->btnLoadAanbevelings, [page] { page->btnLoadAanbevelings->click(); });
    auto* loader = new RecommendationsLoader(w.services, w.owner());
    // Kept in the Wiring so that other wiring functions can reach the same loader.
    w.recommendations = loader;
    WiringShell* shell = &w.shell;
    SignInState* state = &w.signIn();
    SignInFlow* flow = &w.signInFlow;
    // These three callbacks are asked when the loader needs them, so it sees the filter and the
    // tab as they are at that moment, not as they were at start-up.
    loader->ShowConditions = [flow] { flow->ShowConditions(); };
    loader->birdsEyeFilterOn = [page] { return page->birdsEyeFilterOn(); };
    loader->bigScreenActive = [shell] { return shell->activeTab() == Tab::tabBigScreen; };
    // The loader listens to the shell event, not to the page, so whoever raises the event gets the
    // same load as the page's own reload.
    QObject::connect(&w.events, &ShellEvents::farmRecommendationsRequested, loader,
                     &RecommendationsLoader::KryAanbevelings);

    // Reads labels and rows from the loader when a signal arrives. Both listReady and rainReady
    // run it, so rain that comes after the list redraws the whole list, not just the rain cells.
    const auto draw = [page, loader] {
        page->setDayLabels(loader->sDayLabels());
        page->LoadAanbevelingsList(loader->listSource());
    };
    QObject::connect(loader, &RecommendationsLoader::listReady, page, draw);
    QObject::connect(loader, &RecommendationsLoader::rainReady, page, draw);
    QWidget* window = w.owner();
    QObject::connect(loader, &RecommendationsLoader::failed, window,
                     [window](const QString& message) { ShowFailureMessage(message, window); });
    // The old rows go before the tab comes to the front, so the page does not open on the list of
    // the previous load.
    QObject::connect(loader, &RecommendationsLoader::preparing, window, [shell, page] {
        page->clearList();
        shell->ShowTab(Tab::tabAanbevelings);
    });
    QObject::connect(loader, &RecommendationsLoader::denied, page,
                     [page] { page->showListMessage(u"No valid recommendations found"_s); });
    QObject::connect(loader, &RecommendationsLoader::busyChanged, page, &RecommendationsPage::setBusy);
    QObject::connect(loader, &RecommendationsLoader::captionChanged, page, &RecommendationsPage::setBusyCaption);
    // Rows and title both go, so nothing of the last farm stays on the page after signing out.
    QObject::connect(&w.events, &ShellEvents::signedOut, page, [page] {
        page->clearList();
        page->setFarmTitle(QString());
    });
    // A load that began before the user put History or Archives in the list's place ends behind it, title and all.
    QObject::connect(loader, &RecommendationsLoader::titleChanged, page, [page](const QString& title) {
        if (!page->showsAnotherList())
            page->setFarmTitle(title);
    });
    QObject::connect(loader, &RecommendationsLoader::titleColourChanged, page, &RecommendationsPage::setTitleColour);
    QObject::connect(loader, &RecommendationsLoader::birdsEyeFilterShown, page,
                     &RecommendationsPage::showBirdsEyeFilter);
    // The setup button needs both the right and a fitting tab: with the right granted while the
    // Big Screen is in front, it is hidden. The tab is looked at when the right is reported, so
    // this handler does not follow a later change of tab.
    QObject::connect(loader, &RecommendationsLoader::editRightChanged, window, [shell](bool mayEditFields) {
        const Tab tab = shell->activeTab();
        shell->btnLandOpstelling->setVisible(
            mayEditFields && (tab == Tab::tabLandOpstellings || tab == Tab::tabAanbevelings || tab == Tab::tabGraphs));
    });
    QObject::connect(page, &RecommendationsPage::farmPaneCloseRequested, window, [shell] { shell->makeRoomForPage(); });
    // The "Unit" heading: per hectare or for the whole field.
    QObject::connect(page, &RecommendationsPage::unitSwitchRequested, loader, [state, loader] {
        // The Interactive results are shown before any farm was opened: there is no farm to reload.
        if (state->sCurrentGroep.isEmpty() || state->sCurrentPlaas.isEmpty())
            return;
        // The unit is switched before the reload, so the load runs with the new one. With no farm
        // open the return above leaves the unit as it was too.
        loader->bPerHectare = !loader->bPerHectare;
        loader->KryAanbevelings();
    });
    QObject::connect(page, &RecommendationsPage::helpRequested, &w.help, &HelpPages::showMeHelp);
    QObject::connect(loader, &RecommendationsLoader::reportsEnabledChanged, page,
                     &RecommendationsPage::setReportsEnabled);
    // The signal only starts a reload; the loader can learn the new state of the filter through
    // the birdsEyeFilterOn callback set above.
    QObject::connect(page, &RecommendationsPage::birdsEyeFilterToggled, loader,
                     &RecommendationsLoader::KryAanbevelings);
    QObject::connect(page, &RecommendationsPage::farmTitleDoubleClicked, &w.farms, &FarmList::lblPlaasnaamDblClick);
    // The right is read from the sign-in state each time rights are applied, so another user's
    // rights replace those of the one before.
    QObject::connect(&w.events, &ShellEvents::rightsApplied, page,
                     [page, state] { page->setAccuracyShown(state->bMayEditData); });
}

void wireRecommendationTools(Wiring& w)
{
    auto* list = w.page<RecommendationsPage>(Tab::tabAanbevelings);
    WiringShell* shell = &w.shell;
    QWidget* window = w.owner();
    // The page's reload button reaches the loader through KryAanbevelings; a click on the bare page acts as the
    // header's button.
    QObject::connect(list, &RecommendationsPage::tabAanbevelingsClicked, window,
                     [shell] { shell->btnAanbevelingsClick(); });
    QTimer* autoReload = &shell->tmrAutoReloadRecommendations;
    QObject::connect(list, &RecommendationsPage::autoReloadToggled, window, [autoReload, list] {
        // The timer itself is the on/off state, with no flag beside it. The tick is set from
        // isActive() after the change, so menu and timer agree. start() takes no interval and uses
        // the one the timer already has.
        if (autoReload->isActive())
            autoReload->stop();
        else
            autoReload->start();
        list->setAutoReloadChecked(autoReload->isActive());
    });
    // The automatic reload serves the page in front of the user only: elsewhere it switches itself off.
    QObject::connect(autoReload, &QTimer::timeout, window, [shell, autoReload, list] {
        // Leaving the tab does not stop the timer at once; the next timeout does. A user who is
        // back on the list before then keeps the automatic reload running.
        if (shell->activeTab() == Tab::tabAanbevelings) {
            shell->reloadRecommendations();
            return;
        }
        autoReload->stop();
        list->setAutoReloadChecked(false);
    });

    auto* saved = new SavedRecommendations(w.services, *list);
    QObject::connect(list, &RecommendationsPage::savedRecommendationsRequested, saved,
                     &SavedRecommendations::btnAanbevelingsHistoryClick);
    // One object serves both print entries of the page's menu and the shell's e-mail button.
    auto* pdf = new RecommendationsPdf(w.services, window);
    QObject::connect(list, &RecommendationsPage::printCombinedRequested, pdf,
                     &RecommendationsPdf::mnuPrintCombinedClick);
    QObject::connect(list, &RecommendationsPage::printSeparatePagesRequested, pdf,
                     &RecommendationsPdf::mnuPrintSeperatePagesClick);
    QObject::connect(shell->btnEmailAanbevelings, &QPushButton::clicked, pdf,
                     &RecommendationsPdf::btnEmailAanbevelingsClick);
    new RainDetailCharts(w.services, *list);
}

// "Show Archives": an archived season opens on the graphs in history mode; loading any farm's recommendations ends
// it.
void wireArchivedSeasons(Wiring& w)
{
    auto* list = w.page<RecommendationsPage>(Tab::tabAanbevelings);
    auto* seasons = new ArchivedSeasons(w.services, *list);
    QObject::connect(list, &RecommendationsPage::archiveFieldsRequested, seasons,
                     &ArchivedSeasons::btnShowArchiveFieldsClick);
    SignInState* state = &w.signIn();
    FieldRoutes* routes = &w.routes;
    QObject::connect(seasons, &ArchivedSeasons::seasonChartsRequested, routes,
                     [state, routes](const QString& season, const QString& land) {
                         // Season, field and history mode must all be set before the graphs open,
                         // since opening them works from this state; the graph strip, for one,
                         // asks for no recommendations while bHistoryMode is on. Group and farm
                         // are left alone: the season is of the farm already current.
                         state->sHistorySeason = season;
                         state->sCurrentLand = land;
                         state->bHistoryMode = true;
                         routes->openFieldGraphs(FieldRoutes::FieldList::Hidden);
                     });
}

// The search across farms is a tab of the Probes Monitor; opening the tab loads its filters, and a result's field
// opens on the graphs with "Back" returning to the monitor.
void wireInteractive(Wiring& w)
{
    auto* monitor = w.page<ProbeMonitorPage>(Tab::tabProbesMonitor);
    auto* interactive = new InteractiveSearchPage(w.services, monitor->tab(MonitorTab::Interactive));
    w.interactive = interactive;
    monitor->installTab(MonitorTab::Interactive, interactive);
    // The signal comes for every tab of the monitor, so the other tabs are filtered out here.
    QObject::connect(monitor, &ProbeMonitorPage::currentTabChanged, interactive, [interactive](MonitorTab which) {
        if (which == MonitorTab::Interactive)
            interactive->tabInteractiveClick();
    });
    WiringShell* shell = &w.shell;
    QWidget* window = w.owner();
    QObject::connect(interactive, &InteractiveSearchPage::farmPaneCloseRequested, window,
                     [shell] { shell->closeFarmPane(); });
    // The pointer is copied now, so w.quickViews must be set before this function runs; setting it
    // later would not reach the handlers below.
    QuickViewPopups* cards = w.quickViews;
    QObject::connect(interactive, &InteractiveSearchPage::quickViewRequested, window,
                     [cards, interactive](const QString& groep, const QString& plaas, const QString& land) {
                         // The list's rectangle is read at the moment of the request, so the card
                         // follows the page's present layout.
                         cards->imgQuickViewLandMouseEnter(interactive, interactive->listRect(),
                                                           {groep, plaas, land, kFieldSummary});
                     });
    SignInState* state = &w.signIn();
    FieldRoutes* routes = &w.routes;
    QObject::connect(interactive, &InteractiveSearchPage::fieldGraphsRequested, routes,
                     [state, routes](const QString& groep, const QString& plaas, const QString& land) {
                         // A result can be of another farm than the current one, so group, farm
                         // and field are all written, and before the graphs open. The
                         // Recommendations list's handler in wireGraphs does the opposite and
                         // ignores a field whose farm is not current.
                         state->sCurrentGroep = groep;
                         state->sCurrentPlaas = plaas;
                         state->sCurrentLand = land;
                         state->sReturnTo = u"pm"_s;
                         routes->openFieldGraphs(FieldRoutes::FieldList::AsSetting);
                     });

    // The results' cells ask what the Recommendations list's cells ask; where the answer does not depend on the
    // page, the list's own signal carries the request on.
    auto* list = w.page<RecommendationsPage>(Tab::tabAanbevelings);
    // Signal to signal: the list emits its own signal in turn, so each receiver connected to the
    // list answers the results too, whether it was connected before or after this line.
    QObject::connect(interactive, &AanbevelingsListPage::photoRequested, list, &AanbevelingsListPage::photoRequested);
    // Ends in the unit handler of wireRecommendations, which is why that one must cope with no
    // farm being open.
    QObject::connect(interactive, &AanbevelingsListPage::unitSwitchRequested, list,
                     &AanbevelingsListPage::unitSwitchRequested);
    QObject::connect(interactive, &AanbevelingsListPage::helpRequested, list, &AanbevelingsListPage::helpRequested);
    QObject::connect(interactive, &AanbevelingsListPage::forecastDayClicked, list,
                     &AanbevelingsListPage::forecastDayClicked);
    QObject::connect(interactive, &AanbevelingsListPage::forecastMapRequested, list,
                     &AanbevelingsListPage::forecastMapRequested);
    QObject::connect(interactive, &AanbevelingsListPage::monthlyFlowSummaryRequested, list,
                     &AanbevelingsListPage::monthlyFlowSummaryRequested);
    QObject::connect(interactive, &InteractiveSearchPage::recommendationsTitleColourChanged, list,
                     &RecommendationsPage::setTitleColour);
    QObject::connect(interactive, &InteractiveSearchPage::recommendationsPageControlsChanged, list,
                     &RecommendationsPage::interactiveResultsDrawn);
    // Answered here and not through the list, because the card is placed by this page's own
    // rectangle and card width. The cell's rectangle that comes with the signal is not used.
    QObject::connect(interactive, &AanbevelingsListPage::probeQuickViewRequested, window,
                     [cards, interactive](const QString& groep, const QString& plaas, const QString& land,
                                          const QString& probe, const QRect&) {
                         cards->imgQuickViewProbeDetailMouseEnter(interactive, interactive->listRect(),
                                                                  interactive->probeCardWidth(),
                                                                  {groep, plaas, probe, kLastReadings}, land);
                     });
    QObject::connect(interactive, &AanbevelingsListPage::probeQuickViewLeft, cards,
                     &QuickViewPopups::imgQuickViewLandMouseLeave);
    // A second set beside the list's own, made for the results page.
    new RainDetailCharts(w.services, *interactive);
}

} // namespace ovira
