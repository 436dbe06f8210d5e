#pragma once

#include "ui/tabs.h"

#include <QObject>
#include <QTimer>

#include <span>

class QLineEdit;
class QPushButton;
class QWidget;

namespace ovira {

class AreaPrinter;
class BigScreenOverview;
class ColdUnitsView;
class EmailReadingsPage;
class FarmList;
class FieldMarks;
class FieldPhotos;
class FieldRoutes;
class GraphStripFeed;
class HelpPages;
class InteractiveSearchPage;
class LastReadingsPage;
class ProgramServices;
class QuickViewPopups;
class RainReportView;
class ReadingRepair;
class RecommendationsLoader;
class ServiceWebPages;
class SignInFlow;
class SignInState;
class TabPage;
class ViewWindow;
class WeatherPanel;

// What the main window announces; the wiring of each part of the program follows it.
class ShellEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The signed-in user changed or signed out: lists of the previous user must go.
    void signedOut();
    // The rights of the signed-in user were applied to the window's own controls; the pages follow.
    void rightsApplied();
    // The current farm's recommendations are wanted.
    void farmRecommendationsRequested();
    // The Probe Monitor should load (its overview or monitor tab), or its assistant list.
    void probesMonitorRequested();
    void assistantRequested();
    // Field Setup for the current farm.
    void fieldSetupRequested();
    // F3: the hourly overview of the current farm.
    void bigScreenRequested();
    // Another page became the active one.
    void pageChanged(ovira::Tab tab);
    // The farm pane slides open over the page's left side.
    void farmPaneOpening();
};

// What the wiring of the pages may use of the main window: its pages, its header and farm pane, and the few
// things it does for every part of the program. The main window implements it.
class WiringShell {
public:
    virtual ~WiringShell() = default;

    virtual QWidget* shellWindow() = 0;
    virtual ProgramServices& services() = 0;
    virtual SignInState& signIn() = 0;
    virtual void ShowTab(Tab tab) = 0;
    virtual Tab activeTab() const = 0;
    virtual TabPage* page(Tab tab) const = 0;
    // Makes a page active and leaves the header as it is.
    virtual void setCurrentPage(Tab tab) = 0;

    // The farm pane shuts at once, or slides shut; a page that wants the width slides it shut when it shows, and
    // "Other farm" brings it back.
    virtual void closeFarmPane() = 0;
    virtual void slideFarmPaneShut() = 0;
    virtual void makeRoomForPage() = 0;
    virtual void showOtherFarmButton() = 0;
    virtual void focusFarmSearch() = 0;

    virtual void reloadRecommendations() = 0;
    // The header's "Recommendations".
    virtual void btnAanbevelingsClick() = 0;
    // Reloads the farm list.
    virtual void btnRefreshClick() = 0;
    // The header's Probe Monitor button: its Overview tab (overview) or the tab last shown, loaded.
    virtual void btnProbesMonitorClick(bool overview = false) = 0;
    // The header takes no clicks while a field photo is shown.
    virtual void setHeaderEnabled(bool enabled) = 0;
    // A header button of a part of the program, placed after `after`.
    virtual QPushButton* addHeaderButton(const QString& name, const QString& caption, const QString& hint,
                                         QWidget* after) = 0;

    // Header controls, named as the rest of the program knows them.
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
    QWidget* pnlGraphRecommendations = nullptr;
    QLineEdit* edtQuickFindLastReading = nullptr;
    QPushButton* imgReportBug = nullptr;
    // The farm pane's buttons (its list and search are the sign-in's).
    QPushButton* btnAddNewDatabase = nullptr;
    QPushButton* Button19 = nullptr;

    QTimer tmrBigScreen;
    QTimer tmrRefreshWeatherstation;
    QTimer tmrAutoReloadRecommendations;
    // Raised by a weather-panel unit tile: the next graph load of that field opens its temperatures.
    bool bShowSoilTempsAfterLoad = false;
};

// What each wiring function is given: the shell, the shared services, and the pieces the wiring made so far (each
// made by the step named beside it; a later step uses what an earlier one made).
struct Wiring {
    WiringShell& shell;
    ProgramServices& services;
    ShellEvents& events;
    FieldRoutes& routes;
    HelpPages& help;
    SignInFlow& signInFlow;
    FarmList& farms;

    template <typename Page> Page* page(Tab tab) const { return static_cast<Page*>(shell.page(tab)); }
    SignInState& signIn() const { return shell.signIn(); }
    QWidget* owner() const;

    RecommendationsLoader* recommendations = nullptr; // wireRecommendations
    ViewWindow* view = nullptr;                       // wireGraphs: the time every chart shows
    GraphStripFeed* graphStrip = nullptr;             // wireGraphs
    FieldPhotos* photos = nullptr;                    // wirePhotos
    QuickViewPopups* quickViews = nullptr;            // wireQuickView
    ReadingRepair* readingRepair = nullptr;           // wireReadingRepair
    InteractiveSearchPage* interactive = nullptr;     // wireInteractive
    LastReadingsPage* lastReadings = nullptr;         // wireLastReadings
    EmailReadingsPage* emailReadings = nullptr;       // wireLastReadings
    ServiceWebPages* serviceWebPages = nullptr;       // wireLastReadings
    BigScreenOverview* bigScreen = nullptr;           // wireWholeFarmViews
    FieldMarks* marks = nullptr;                      // wireFollowUp
    WeatherPanel* weather = nullptr;                  // wireWeather
    RainReportView* rainReport = nullptr;             // wireRecords
    AreaPrinter* printer = nullptr;                   // wirePrinting
    ColdUnitsView* coldUnits = nullptr;               // wireColdUnits
};

// The wiring of the pages past the log-in, a step each, in the order the main window runs them once every page is
// made (each a turn of the event loop while the log-in is on its way).
using WireStep = void (*)(Wiring& w);
std::span<const WireStep> wireSteps();

// A page that only holds one view: the view fills it.
void fillPage(TabPage* page, QWidget* view);

} // namespace ovira
