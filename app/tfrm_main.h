#pragma once

#include "core/session/load_token.h"
#include "core/session/sign_in_state.h"
#include "ui/net/posting_threads.h"
#include "ui/tabs.h"
#include "signin/sign_in_shell.h"
#include "dashboards/dashboard_pages.h"

#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QComboBox;
class QProgressBar;
class QVariantAnimation;

namespace ovira {

class AreaPrinter;
class BigScreenOverview;
class TemperaturesPage;
class BigScreenPage;
class QuickViewPopups;
class FieldMarks;
class FarmList;
class FieldPhotos;
class SlidingOverlay;
class RecommendationsLoader;
class Newsletter;
class SignInFlow;
class HelpPages;
class LanguageAndUnits;
class BugReportPage;
class EmailReadingsPage;
class LastReadingsPage;
class ServiceWebPages;
class GraphsPage;
class GraphRecommendationsStrip;
class HomePage;
class LoginPage;
class ProgramServices;
class RecommendationsPage;
class SignInState;
class TabPage;
class TfrmWait;
class ViewWindow;
class WeatherPanel;

// A button of the narrow farm pane: a caption too wide for it is drawn a little smaller, and what still does
// not fit ends in an ellipsis and shows whole as the button's hint, rather than being cut at both ends.
class PaneButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    // How much smaller than its font the caption may be drawn before it is cut short (1: not at all).
    void setSmallestScale(qreal scale) { m_smallestScale = scale; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The caption and font as drawn at the button's present width.
    QString shownCaption() const;
    QFont shownFont() const;
    // The width the caption may take inside the button's frame.
    int captionWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    qreal m_smallestScale = 0.8;
};

// The main window: hosts the pages, the header bar, the farm pane, the timers, the keys and the
// close handling. What each page does belongs to the page.
class TfrmMain : public QMainWindow, public PostingOperations, public SignInShell {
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
    // The page, made and wired. Every page but Home and the log-in is made once a log-in is on its way, a page a
    // turn of the event loop; asking for one before they are all made finishes them at once.
    TabPage* page(Tab tab) const;

    // Decides whether closing goes back a page (false) or ends the program (true).
    bool FormCloseQuery();

    // Hooks the later screens fill in.
    std::function<void(const std::function<void(bool)>&)> versionGate; // calls back with bVersionOK
    std::function<void()> quitProgram;
    // Units and language, given the "Loading" window; calls back when done.
    std::function<void(TfrmWait*, const std::function<void()>&)> applyUnitsAndLanguage;

    ProgramServices& services() { return m_services; }
    SignInState& signIn();

    // PostingOperations
    void showPlainMessage(const QString& text) override;
    // A post that changed the client databases reloads the farm list.
    void btnRefreshClick() override;

    // SignInShell
    QWidget* shellWindow() override { return this; }
    void userSignedOut() override { Q_EMIT signedOut(); }
    void signInWaiting() override;

    // Header controls, named as the rest of the program knows them (those of the sign-in are in SignInShell).
    QPushButton* btnReportBug = nullptr;
    QPushButton* btnLandOpstelling = nullptr;
    QPushButton* btnImportOldDatabase = nullptr;
    QPushButton* btnAccounting = nullptr;
    QPushButton* btnSoilTemp = nullptr;
    QPushButton* btnViewGoogleMap = nullptr;
    QPushButton* btnEmailAanbevelings = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnweatherstation = nullptr;
    QPushButton* btnWhatsNew = nullptr;
    QPushButton* btnPrepareGrafieke = nullptr;
    QPushButton* btnSensorData = nullptr;
    QPushButton* imgBirdsEyeView = nullptr;
    QWidget* pnlGraphRecommendations = nullptr;
    QLineEdit* edtQuickFindLastReading = nullptr;
    QPushButton* imgReportBug = nullptr;

    // The farm pane (its list and search are in SignInShell).
    QPushButton* btnAddNewDatabase = nullptr;
    QPushButton* Button19 = nullptr;

    QStackedWidget* TabControl1 = nullptr;
    QTimer tmrBigScreen;
    QTimer tmrRefreshWeatherstation;
    // Raised by a weather-panel unit tile: the next graph load of that field opens its temperatures.
    bool bShowSoilTempsAfterLoad = false;
    QTimer tmrAutoReloadRecommendations;

    HomePage* homePage() const override;
    LoginPage* loginPage() const override;
    GraphsPage* graphsPage() const;
    RecommendationsPage* recommendationsPage() const;
    BigScreenPage* bigScreenPage() const;
    BugReportPage* bugReportPage() const;
    ProbeMonitorPage* probeMonitorPage() const;
    LastReadingsPage* lastReadingsPage() const { return built().m_lastReadings; }
    EmailReadingsPage* emailReadingsPage() const { return built().m_emailReadings; }
    ServiceWebPages* serviceWebPages() const { return built().m_serviceWebPages; }
    BirdsEyeViewPage* birdsEyeViewPage() const;
    SeasonSummaryPage* seasonSummaryPage() const;
    BigScreenOverview* bigScreen() const { return built().m_bigScreen; }
    TemperaturesPage* temperaturesPage() const;
    AreaPrinter* areaPrinter() const { return built().m_printer; }

    SignInFlow* signInFlow() const { return m_signInFlow; }
    RecommendationsLoader* recommendations() const { return built().m_recommendations; }
    FarmList* farmList() const override { return m_farmList; }

    // Shows or hides the controls each right allows.
    void applyRights() override;
    // The farm pane slides shut (0.4 s) and hides, or shows and slides open (0.3 s).
    void slideFarmPaneShut() override;
    void slideFarmPaneOpen() override;
    // Makes the farm current and loads its recommendations, or shows the conditions of sale while they wait
    // for acceptance.
    void KryAanbevelings(const QString& groep, const QString& plaas) override;
    // Reloads the current farm's recommendations.
    void reloadRecommendations() override;
    // The header's "Recommendations" (also leaving the full-screen overview): reloads the farm's
    // recommendations and shows them.
    void btnAanbevelingsClick();
    // The header's "Probes Monitor": the Probe Monitor page, on its overview when asked.
    void btnProbesMonitorClick(bool overview = false) override;
    // The Probe Monitor's Assistant tab, loaded for the current farm.
    void showAssistant() override;
    // Every way into Find Last Readings: shows the Probe Monitor on that page and searches the number; the page
    // offers a way back to where the search came from.
    void findLastReadings(const QString& number, LastReadingsReturn returnTo);
    // Shows the Field Setup page, when its gate lets the user in; false when it stays shut.
    bool showFieldSetup();
    // Hides and unticks the birds-eye filter of the Recommendations page without running its handler.
    void resetBirdsEyeFilter() override;

    // The strip over the graphs: empties it and asks for the days of the field drawn (per hectare as its menu
    // is ticked); of a field the graphs begin to load, with that field.
    void UpdateGraphRecommendations();
    void UpdateGraphRecommendations(const SessionStamp& field);
    // A strip reply that is still wanted: shows its days and recolours the field in the graphs' field list. A
    // reply that cannot be used leaves the strip empty and the list as it was.
    void LoadGraphRecommendations(const QByteArray& reply, const LoadToken& token, bool perHectare);
    GraphRecommendationsStrip* graphRecommendations() const { return built().m_graphRecommendations; }
    FieldPhotos* fieldPhotos() const { return built().m_photos; }
    // The strip's newest request, for tests.
    const LoadSequence& graphRecommendationLoads() const { return built().m_graphRecommendationLoads; }

Q_SIGNALS:
    // The stored log-in is used as soon as the window shows; the sign-in screens take it from here.
    void startStoredSignIn();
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
    // Runs the next step; false once none is left.
    bool makeNextPages();
    // Makes and wires every page not made yet, at once (nothing while a step runs: it has what it needs).
    void buildPages();
    // This window with its pages built.
    TfrmMain& built() const;
    void wireRecommendations();
    void wireGraphs();
    void wireBugReport();
    void wireArchive();
    void wireClients();
    void wirePhotos();
    void wireQuickView();
    void wireCropAnalysis();
    void wireReadingRepair();
    void wireRecommendationTools();
    void wireFieldCapacity();
    void wireInteractive();
    void wireProbeList();
    void wireLastReadings();
    void wireFieldSetup();
    void wireSetupGeneral();
    void wireSetupSoilAndCrop();
    void wireSetupCalculators();
    void wireSetupClientRecords();
    void wireSetupCropFactors();
    void wireWholeFarmViews();
    void wireFollowUp();
    void wireSensors();
    void wireWeather();
    void wireRecords();
    void wireTemperatures();
    // Asks the Temperatures page for the field the moisture graphs draw; nothing while none is drawn.
    void drawnFieldTemperatures();
    void wireQuotes();
    void wireReports();
    void wireColdUnits();
    // Opens the Cold Units page on the current field (the Temperatures page's "Cold Units" button comes here).
    void btnColdUnitsLoadClick();
    void wireWeatherStation(WeatherPanel* panel);
    void wireAccounts();
    void continueStartUp(bool versionOK);
    void finishStartUp();
    void FormKeyDown(int key);
    void FormKeyUp(int key);
    void leaveBigScreen();
    void closeFarmPane();
    void shutDown();

    ProgramServices& m_services;
    std::array<TabPage*, kTabCount> m_pages{};
    QPointer<TfrmWait> m_loadingWindow;
    LanguageAndUnits* m_language = nullptr;
    SignInFlow* m_signInFlow = nullptr;
    FarmList* m_farmList = nullptr;
    RecommendationsLoader* m_recommendations = nullptr;
    Newsletter* m_newsletter = nullptr;
    QVariantAnimation* m_farmPaneSlide = nullptr;
    QMetaObject::Connection m_farmPaneHidesAtEnd; // while sliding shut
    HelpPages* m_help = nullptr;
    ViewWindow* m_view = nullptr; // the time every chart shows
    // The one-field strip in pnlGraphRecommendations.
    GraphRecommendationsStrip* m_graphRecommendations = nullptr;
    FieldPhotos* m_photos = nullptr;
    QPointer<SlidingOverlay> m_slideUpPhoto;
    QuickViewPopups* m_quickViews = nullptr;
    LastReadingsPage* m_lastReadings = nullptr;
    EmailReadingsPage* m_emailReadings = nullptr;
    ServiceWebPages* m_serviceWebPages = nullptr;
    BigScreenOverview* m_bigScreen = nullptr;
    FieldMarks* m_marks = nullptr;
    AreaPrinter* m_printer = nullptr;
    LoadSequence m_graphRecommendationLoads;
    QTimer m_arrowRepeat;
    int m_arrowDirection = 0;
    bool m_shown = false;
    bool m_closing = false;
    bool m_pagesBuilt = false;
    std::vector<std::function<void()>> m_pageSteps;
    size_t m_pageStep = 0;
    bool m_inPageStep = false;
    QTimer m_pageQueue;
    // The graphs' readings choices of a stored log-in, for the graphs page once it is made.
    std::optional<std::pair<QString, QString>> m_readingsChoices;
};

} // namespace ovira
