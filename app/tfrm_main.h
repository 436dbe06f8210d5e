#pragma once

#include "app/header_buttons.h"
#include "app/wiring/field_routes.h"
#include "app/wiring/wiring.h"
#include "dashboards/dashboard_pages.h"
#include "signin/sign_in_shell.h"
#include "ui/net/posting_threads.h"
#include "ui/tabs.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QStackedWidget;
class QVariantAnimation;

namespace ovira {

class BigScreenOverview;
class BugReportPage;
class EmailReadingsPage;
class FarmList;
class FieldPhotos;
class FieldRoutes;
class GraphRecommendationsStrip;
class GraphsPage;
class HelpPages;
class HomePage;
class LanguageAndUnits;
class LastReadingsPage;
class LoginPage;
class Newsletter;
class PageAhead;
class ProgramServices;
class RecommendationsPage;
class ServiceWebPages;
class SignInFlow;
class SignInState;
class TabPage;
class TemperaturesPage;
class TfrmWait;

// The main window: the header bar, the farm pane and the page stack, start-up and close, and the window's own
// keys. Each part of the program connects its pages to it in its own wiring file (app/wiring/); what a page does
// belongs to the page.
class TfrmMain : public QMainWindow, public PostingOperations, public SignInShell, public WiringShell {
    Q_OBJECT
public:
    explicit TfrmMain(ProgramServices& services, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The steps run before the window shows; the version gate may end the program here.
    // Ends by showing the window (maximized) or by calling quitProgram.
    void FormCreate();

    // Makes a page active and sets the header buttons for it.
    void ShowTab(Tab tab) override;
    Tab activeTab() const override;
    void setCurrentPage(Tab tab) override;
    // The page, made and wired. Every page but Home and the log-in is made once a log-in is on its way, a page a
    // turn of the event loop; asking for one before they are all made finishes them at once.
    TabPage* page(Tab tab) const override;

    // Decides whether closing goes back a page (false) or ends the program (true).
    bool FormCloseQuery();

    // Hooks the later screens fill in.
    std::function<void(const std::function<void(bool)>&)> versionGate; // calls back with bVersionOK
    std::function<void()> quitProgram;
    // Units and language, given the "Loading" window; calls back when done.
    std::function<void(TfrmWait*, const std::function<void()>&)> applyUnitsAndLanguage;

    ProgramServices& services() override { return m_services; }
    SignInState& signIn() override;

    // PostingOperations
    void showPlainMessage(const QString& text) override;
    // A post that changed the client databases reloads the farm list.
    void btnRefreshClick() override;

    // SignInShell
    QWidget* shellWindow() override { return this; }
    void userSignedOut() override { Q_EMIT m_events->signedOut(); }
    void signInWaiting() override;

    // WiringShell
    void closeFarmPane() override;
    void makeRoomForPage() override;
    void showOtherFarmButton() override { btnAnderPlaas->show(); }
    void focusFarmSearch() override { sb1->setFocus(); }
    void setHeaderEnabled(bool enabled) override { pnlHeader->setEnabled(enabled); }
    QPushButton* addHeaderButton(const QString& name, const QString& caption, const QString& hint,
                                 QWidget* after) override;

    QStackedWidget* TabControl1 = nullptr;

    HomePage* homePage() const override;
    LoginPage* loginPage() const override;
    GraphsPage* graphsPage() const;
    RecommendationsPage* recommendationsPage() const;
    BigScreenPage* bigScreenPage() const { return static_cast<BigScreenPage*>(page(Tab::tabBigScreen)); }
    BugReportPage* bugReportPage() const;
    ProbeMonitorPage* probeMonitorPage() const { return static_cast<ProbeMonitorPage*>(page(Tab::tabProbesMonitor)); }
    BirdsEyeViewPage* birdsEyeViewPage() const { return static_cast<BirdsEyeViewPage*>(page(Tab::tabBirdsEyeView)); }
    SeasonSummaryPage* seasonSummaryPage() const
    {
        return static_cast<SeasonSummaryPage*>(page(Tab::tabSeasonSummary));
    }
    TemperaturesPage* temperaturesPage() const;
    // What the wiring made of the pages.
    LastReadingsPage* lastReadingsPage() const { return built().m_wiring->lastReadings; }
    EmailReadingsPage* emailReadingsPage() const { return built().m_wiring->emailReadings; }
    ServiceWebPages* serviceWebPages() const { return built().m_wiring->serviceWebPages; }
    BigScreenOverview* bigScreen() const { return built().m_wiring->bigScreen; }
    FieldPhotos* fieldPhotos() const { return built().m_wiring->photos; }
    // The one-field strip over the graphs.
    GraphRecommendationsStrip* graphRecommendations() const;

    SignInFlow* signInFlow() const { return m_signInFlow; }
    FarmList* farmList() const override { return m_farmList; }

    // Shows or hides the controls each right allows.
    void applyRights() override;
    // The farm pane slides shut (0.4 s) and hides, or shows and slides open (0.3 s).
    void slideFarmPaneShut() override;
    void slideFarmPaneOpen() override;
    // Makes the farm current and loads its recommendations, or shows the conditions of sale while they wait
    // for acceptance.
    void KryAanbevelings(const QString& groep, const QString& plaas) override
    {
        m_routes->KryAanbevelings(groep, plaas);
    }
    // Reloads the current farm's recommendations.
    void reloadRecommendations() override;
    // The header's "Recommendations" (also leaving the full-screen overview): reloads the farm's
    // recommendations and shows them.
    void btnAanbevelingsClick() override;
    // The header's "Probes Monitor": the Probe Monitor page, on its overview when asked.
    void btnProbesMonitorClick(bool overview = false) override;
    // The Probe Monitor's Assistant tab, loaded for the current farm.
    void showAssistant() override;
    // Every way into Find Last Readings: shows the Probe Monitor on that page and searches the number; the page
    // offers a way back to where the search came from.
    void findLastReadings(const QString& number, LastReadingsReturn returnTo)
    {
        built().m_routes->findLastReadings(number, returnTo);
    }
    // Hides and unticks the birds-eye filter of the Recommendations page without running its handler.
    void resetBirdsEyeFilter() override;

Q_SIGNALS:
    // The stored log-in is used as soon as the window shows; the sign-in screens take it from here.
    void startStoredSignIn();
    // What the window announces to the wiring (ShellEvents), for whoever else listens.
    // F3 asks for the hourly overview of the current farm.
    void bigScreenRequested();
    // The signed-in user changed or signed out: lists of the previous user must go.
    void signedOut();
    // The current farm's recommendations are wanted (farm list, "Other farm" on the graphs, Back).
    void farmRecommendationsRequested();
    // The Probe Monitor should load (its overview or monitor tab), or its assistant list.
    void probesMonitorRequested();
    void assistantRequested();
    // The set-up icon of a farm was clicked: Field Setup for the current farm.
    void fieldSetupRequested();
    // Every page past the log-in has been made and wired.
    void pagesMade();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildFarmPane();
    void addPage(Tab tab, TabPage* page);
    void buildStartPages();
    // The steps that make the pages past the log-in and wire them, in order: a page each, then a wire function
    // each, then the settings and rights they take.
    void preparePageSteps();
    // Starts making the pages not made yet, a step a turn of the event loop.
    void queuePages();
    // Readies the graphs page for its first show in the window's idle time (ui/page_ahead.h).
    void readyGraphsAhead();
    // Runs the next step; false once none is left.
    bool makeNextPages();
    // Makes and wires every page not made yet, at once (nothing while a step runs: it has what it needs).
    void buildPages();
    // This window with its pages built.
    TfrmMain& built() const;
    void continueStartUp(bool versionOK);
    void finishStartUp();
    // Says so and ends the program.
    void cannotOpenDatabases();
    // Makes the memory tables, once: a tenth of a start to the log-in window, which reads none of them; they are
    // made when a log-in sets off (before its answer can come) or the first page past the log-in is made.
    void connectMemoryOnce();
    void FormKeyDown(int key);
    void FormKeyUp(int key);
    void leaveBigScreen();
    void shutDown();

    ProgramServices& m_services;
    ShellEvents* m_events = nullptr;
    std::array<TabPage*, kTabCount> m_pages{};
    QPointer<TfrmWait> m_loadingWindow;
    LanguageAndUnits* m_language = nullptr;
    SignInFlow* m_signInFlow = nullptr;
    FarmList* m_farmList = nullptr;
    FieldRoutes* m_routes = nullptr;
    Newsletter* m_newsletter = nullptr;
    QVariantAnimation* m_farmPaneSlide = nullptr;
    QMetaObject::Connection m_farmPaneHidesAtEnd; // while sliding shut
    HelpPages* m_help = nullptr;
    // What the wiring of each part of the program is given, and what it made.
    std::unique_ptr<Wiring> m_wiring;
    QTimer m_arrowRepeat;
    int m_arrowDirection = 0;
    bool m_shown = false;
    bool m_closing = false;
    bool m_pagesBuilt = false;
    bool m_memoryPending = false;
    std::vector<std::function<void()>> m_pageSteps;
    size_t m_pageStep = 0;
    bool m_inPageStep = false;
    QTimer m_pageQueue;
    // The graphs page readied for its first show while the window is idle past the log-in.
    PageAhead* m_graphsAhead = nullptr;
    // The graphs' readings choices of a stored log-in, for the graphs page once it is made.
    std::optional<std::pair<QString, QString>> m_readingsChoices;
};

} // namespace ovira
