#include "app/wiring/weather_wiring.h"

#include "app/help/help_pages.h"
#include "app/help/tfrm_help.h"
#include "app/wiring/wiring.h"
#include "core/net/requests.h"
#include "core/weather/weather_station_request.h"
#include "graphs/graphs_page.h"
#include "recommendations/interactive_search_page.h"
#include "recommendations/recommendation_threads.h"
#include "recommendations/recommendations_loader.h"
#include "recommendations/recommendations_page.h"
#include "records/agent_notes_page.h"
#include "records/capture_strip.h"
#include "records/flow_meter_report.h"
#include "records/irrigation_records.h"
#include "records/rain_report_view.h"
#include "records/records_drawer.h"
#include "sensors/sensor_list_page.h"
#include "signin/farm_map_page.h"
#include "temperatures/temperatures_page.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "weather/cold_units_page.h"
#include "weather/station_pages.h"
#include "weather/weather_panel.h"

#include <QDate>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <memory>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Asks the Temperatures page for the field the moisture graphs draw; nothing while none is drawn.
void drawnFieldTemperatures(GraphsPage* graphs, TemperaturesPage* temps)
{
    const SessionStamp* shown = graphs->shownField();
    if (!shown)
        return;
    temps->PrepareSoilGraphs(
        *shown, [graphs = QPointer(graphs), field = *shown] { return graphs && graphs->stillShows(field); });
}

} // namespace

// The weather panel under the Recommendations list, its refresh timer, its forecasts and the forecast map.
void wireWeather(Wiring& w)
{
    auto* list = w.page<RecommendationsPage>(Tab::tabAanbevelings);
    auto* panel = new WeatherPanel(w.services, list);
    w.weather = panel;
    list->setWeatherPanel(panel);
    WiringShell* shell = &w.shell;
    panel->setRefreshTimer(&shell->tmrRefreshWeatherstation);
    installStationPages(*panel, *w.view);
    panel->recommendationsActive = [shell] { return shell->activeTab() == Tab::tabAanbevelings; };
    panel->selectedRecommendationsField = [list] {
        const QString field = list->selectedField();
        if (!field.isEmpty())
            list->selectFieldRow(field);
        return field;
    };
    RecommendationsLoader* loader = w.recommendations;
    loader->btnweatherstationClick = [panel] { panel->btnweatherstationClick(); };
    // A farm load starts with the panel shut; the station list opens it again.
    QObject::connect(loader, &RecommendationsLoader::preparing, panel, &WeatherPanel::shut);
    QObject::connect(shell->btnweatherstation, &QPushButton::clicked, panel, &WeatherPanel::btnweatherstationClick);
    QObject::connect(list, &RecommendationsPage::fireDangerAreaSet, panel, &WeatherPanel::setForecastArea);
    QObject::connect(list, &RecommendationsPage::forecastDayClicked, panel, [panel](const QString& area) {
        panel->setForecastArea(area);
        panel->showSprayConditions();
    });
    SignInState* state = &w.signIn();
    ProgramServices* services = &w.services;
    auto* map = w.page<MapPage>(Tab::tabMap);
    QWidget* window = w.owner();
    QObject::connect(list, &RecommendationsPage::forecastMapRequested, window,
                     [shell, state, services, map](const QString& area) {
                         shell->ShowTab(Tab::tabMap);
                         map->showAddress(QUrl(forecastMapAddress(services->NetHTTPClient1(), state->sCurrentUser,
                                                                  state->sCurrentPassword, area, randomId(0, 999998)),
                                               QUrl::StrictMode));
                     });
    QObject::connect(panel, &WeatherPanel::helpRequested, &w.help, &HelpPages::showMeHelp);
    auto* graphs = w.page<GraphsPage>(Tab::tabGraphs);
    QObject::connect(panel, &WeatherPanel::unitTileClicked, window,
                     [shell, state, services, graphs](const QString& field) {
                         state->sCurrentLand = field;
                         services->WriteSetting(u"quickviewdays"_s, u"3 months"_s);
                         shell->bShowSoilTempsAfterLoad = true;
                         // Lays the graphs out and loads them (LandSelect); the load's end opens the temperatures.
                         graphs->PrepareGrafieke();
                     });
    auto* temps = w.page<TemperaturesPage>(Tab::tabSoilTemps);
    QObject::connect(graphs, &GraphsPage::graphsLoaded, window, [shell, graphs, temps](bool drawn) {
        if (!shell->bShowSoilTempsAfterLoad)
            return;
        shell->bShowSoilTempsAfterLoad = false;
        if (drawn)
            drawnFieldTemperatures(graphs, temps);
    });
}

// The Temperatures page and its ways in: the header's button, and back to the graphs.
void wireTemperatures(Wiring& w)
{
    auto* temps = w.page<TemperaturesPage>(Tab::tabSoilTemps);
    auto* graphs = w.page<GraphsPage>(Tab::tabGraphs);
    temps->setServices(&w.services, w.view);
    temps->currentProbe = [graphs] { return graphs->sCurrentProbe; };
    temps->nightBandsWanted = [graphs] { return graphs->nightBandsWanted(); };
    WeatherPanel* panel = w.weather;
    temps->weatherPeriodIndex = [panel] { return panel->periodIndex(); };
    WiringShell* shell = &w.shell;
    QWidget* window = w.owner();
    QObject::connect(temps, &TemperaturesPage::showRequested, window, [shell] { shell->ShowTab(Tab::tabSoilTemps); });
    QObject::connect(temps, &TemperaturesPage::helpRequested, &w.help, &HelpPages::showMeHelp);
    QObject::connect(graphs, &GraphsPage::fieldActionsEnabled, window, [shell](bool enabled) {
        if (shell->activeTab() == Tab::tabGraphs)
            shell->btnSoilTemp->setEnabled(enabled);
    });
    // On the moisture graphs the button shows the field drawn; on Cold Units, the current field's.
    QObject::connect(shell->btnSoilTemp, &QPushButton::clicked, temps, [shell, graphs, temps] {
        if (shell->activeTab() == Tab::tabGraphs)
            drawnFieldTemperatures(graphs, temps);
        else
            temps->PrepareSoilGraphs();
    });
    // Back to the graphs as they were left: nothing is loaded again.
    QObject::connect(shell->btnPrepareGrafieke, &QPushButton::clicked, window,
                     [shell] { shell->ShowTab(Tab::tabGraphs); });
}

// The Cold Units page in its tab, and its ways in: the header's "Cold Units" entry on the moisture graphs and the
// Temperatures page's button.
void wireColdUnits(Wiring& w)
{
    auto* coldUnits = new ColdUnitsView(w.services, w.page<TabPage>(Tab::tabColdUnits));
    w.coldUnits = coldUnits;
    coldUnits->setObjectName(u"ColdUnitsView"_s);
    fillPage(w.page<TabPage>(Tab::tabColdUnits), coldUnits);
    WiringShell* shell = &w.shell;
    QWidget* window = w.owner();
    QObject::connect(coldUnits, &ColdUnitsView::showRequested, window, [shell] { shell->ShowTab(Tab::tabColdUnits); });
    QObject::connect(coldUnits, &ColdUnitsView::helpRequested, &w.help, &HelpPages::showMeHelp);

    QPushButton* Image35 = shell->addHeaderButton(u"Image35"_s, u"Cold Units"_s,
                                                  u"Cold and Heat Units (Growing Degree Days)"_s, shell->btnSoilTemp);
    const auto load = [coldUnits] { coldUnits->btnColdUnitsLoadClick(QDate::currentDate()); };
    QObject::connect(Image35, &QPushButton::clicked, coldUnits, load);
    const auto follow = [shell, Image35] { Image35->setVisible(shell->activeTab() == Tab::tabGraphs); };
    QObject::connect(&w.events, &ShellEvents::pageChanged, Image35, follow);
    follow();
    // The Temperatures page has its own button for it.
    auto* temps = w.page<TemperaturesPage>(Tab::tabSoilTemps);
    temps->offerColdUnits();
    QObject::connect(temps, &TemperaturesPage::coldUnitsRequested, coldUnits, load);
}

// The Sensors page: the user's stand-alone units, opened from the header's Sensor Data button.
void wireSensors(Wiring& w)
{
    auto* sensors = new SensorListView(w.services, w.page<TabPage>(Tab::tabSensorList));
    fillPage(w.page<TabPage>(Tab::tabSensorList), sensors);
    WiringShell* shell = &w.shell;
    SignInState* state = &w.signIn();
    QObject::connect(shell->btnSensorData, &QPushButton::clicked, sensors, [shell, state, sensors] {
        if (!state->bMaySeeSensors)
            return;
        shell->closeFarmPane();
        shell->ShowTab(Tab::tabSensorList);
        sensors->btnSensorDataClick();
    });
}

// The field records: capturing from a row of the recommendations, the drawer of entries and agent notes over the
// moisture graphs with its ways in, the annual rain report of a gauge and the flow meter report.
void wireRecords(Wiring& w)
{
    auto* list = w.page<RecommendationsPage>(Tab::tabAanbevelings);
    auto* graphs = w.page<GraphsPage>(Tab::tabGraphs);
    QWidget* window = w.owner();
    ProgramServices* services = &w.services;
    SignInState* state = &w.signIn();

    auto* capture = new InPlaceCapture(w.services, window);
    QObject::connect(
        list, &RecommendationsPage::captureRequested, capture,
        [capture, list](const QString& groep, const QString& plaas, const QString& land, const QRect& cell) {
            capture->lblCaptureNewIrrigationClick(list, cell, groep, plaas, land);
        });
    QObject::connect(capture, &InPlaceCapture::capturePictureChanged, list,
                     [list](const QString&, const QString&, const QString& land, const QString& picture,
                            const QString& hint) { list->setCapturePicture(land, picture, hint); });
    // A strip belongs over its row: a new list or a scroll moves the rows from under it.
    QObject::connect(list, &RecommendationsPage::listDrawn, capture, &InPlaceCapture::closeStrips);
    QObject::connect(list, &RecommendationsPage::listScrolled, capture, &InPlaceCapture::closeStrips);
    // The Interactive results offer the same capture picture on their rows.
    if (InteractiveSearchPage* interactive = w.interactive) {
        QObject::connect(
            interactive, &InteractiveSearchPage::captureRequested, capture,
            [capture, interactive](const QString& groep, const QString& plaas, const QString& land, const QRect& cell) {
                capture->lblCaptureNewIrrigationClick(interactive, cell, groep, plaas, land);
            });
        QObject::connect(capture, &InPlaceCapture::capturePictureChanged, interactive,
                         &InteractiveSearchPage::setCapturePicture);
        QObject::connect(interactive, &InteractiveSearchPage::listScrolled, capture, &InPlaceCapture::closeStrips);
    }

    auto* drawer = new RecordsDrawer(w.services, graphs);
    drawer->top = [graphs] { return graphs->chartArea().top(); };
    IrrigationRecordsPage* records = drawer->irrigations();
    // The records over the graphs are those of the field drawn, whichever field another screen made current since.
    const RecordsFieldSource drawnField = [graphs]() -> std::optional<SessionStamp> {
        const SessionStamp* shown = graphs->shownField();
        return shown ? std::optional(*shown) : std::nullopt;
    };
    records->field = drawnField;
    auto chartTime = [graphs] { return graphs->chartClickTime(); };
    const std::pair<const char*, RecordKind> captures[] = {{"mnuCaptureBesproeiing", RecordKind::Irrigation},
                                                           {"mnuCaptureNote", RecordKind::Note},
                                                           {"mnuCaptureRain", RecordKind::Rainfall}};
    for (const auto& entry : captures) {
        const RecordKind kind = entry.second;
        graphs->setMenuAction(QString::fromLatin1(entry.first),
                              [records, chartTime, kind] { records->mnuCaptureBesproeiingClick(kind, chartTime()); });
    }
    graphs->setMenuAction(u"mnuViewIrrigataionsManual"_s,
                          [records, chartTime] { records->mnuViewIrrigataionsManualClick(chartTime()); });
    QObject::connect(graphs, &GraphsPage::commentMarkClicked, records,
                     [records] { records->mnuViewIrrigataionsManualClick(); });
    QObject::connect(graphs, &GraphsPage::fieldLoading, drawer, &QWidget::hide);

    // The page's own buttons into the drawer, on the page's bar.
    // Made in the order they stand in, which is the order Tab comes to them.
    auto* imgAgentNotesShow = new QPushButton(translated(u"Agent Notes"_s), graphs);
    imgAgentNotesShow->setObjectName(u"imgAgentNotesShow"_s);
    auto* btnShowIrrigations = new QPushButton(translated(u"Notes, Irrigations, Rainfall"_s), graphs);
    btnShowIrrigations->setObjectName(u"btnShowIrrigations"_s);
    graphs->addBarButtons({imgAgentNotesShow, btnShowIrrigations});
    btnShowIrrigations->hide();
    imgAgentNotesShow->hide();
    QObject::connect(btnShowIrrigations, &QPushButton::clicked, records,
                     &IrrigationRecordsPage::btnShowIrrigationsClick);
    AgentNotesPage* notes = drawer->agentNotes();
    notes->field = drawnField;
    QObject::connect(imgAgentNotesShow, &QPushButton::clicked, notes, &AgentNotesPage::imgAgentNotesShowClick);
    notes->currentScreen = [state] {
        const QString view = state->sCurrentView;
        return view.isEmpty() ? u"graphs"_s : view;
    };
    // Both act on the field drawn: they go as the next field starts to load, and its graphs bring them back.
    QObject::connect(graphs, &GraphsPage::fieldLoading, drawer, [btnShowIrrigations, imgAgentNotesShow] {
        btnShowIrrigations->hide();
        imgAgentNotesShow->hide();
    });
    QObject::connect(graphs, &GraphsPage::graphsLoaded, drawer,
                     [state, graphs, notes, btnShowIrrigations, imgAgentNotesShow](bool drawn) {
                         btnShowIrrigations->setVisible(drawn && graphs->bHasComments);
                         imgAgentNotesShow->setVisible(drawn && state->bMayEditData);
                         if (drawn && graphs->bAgentNotesWaiting)
                             notes->imgAgentNotesShowClick();
                     });

    auto* flow = new FlowMeterReport(w.services, window);
    flow->field = drawnField;
    flow->setLegendVisible = [graphs, shownBefore = std::make_shared<bool>(false)](bool visible) {
        if (!visible)
            *shownBefore = graphs->flowLegendShown();
        graphs->setFlowLegendShown(visible && *shownBefore);
    };
    graphs->setMenuAction(u"mnuFlowMeterReport"_s, [flow] { flow->mnuFlowMeterReportClick(); });

    auto* rain = new RainReportView(w.services, w.page<TabPage>(Tab::tabFlowData));
    w.rainReport = rain;
    fillPage(w.page<TabPage>(Tab::tabFlowData), rain);
    WiringShell* shell = &w.shell;
    QObject::connect(rain, &RainReportView::pageRequested, window, [shell] { shell->ShowTab(Tab::tabFlowData); });
    rain->startRainReport = [services, state](const RainReportAsk& ask, QObject* receiver,
                                              std::function<void(const QByteArray&)> done) {
        auto thread = std::make_shared<TMyThreadRain>();
        thread->client = &services->NetHTTPClient1();
        thread->sStatusText = &services->sStatusText();
        thread->bKryReport = true;
        thread->sUser = ask.user;
        thread->sPW = ask.password;
        thread->sGroep = ask.groep;
        thread->sPlaas = ask.plaas;
        thread->sWatterLand = ask.land;
        thread->swattersensor = ask.gauge;
        thread->stillWanted = [state, number = state->signInNumber()] { return state->signInNumber() == number; };
        thread->RainDone = [done = std::move(done)](const RainResponse& response) { done(response.body); };
        thread->Start(receiver, services->pool());
    };
    QObject::connect(list, &RecommendationsPage::monthlyFlowSummaryRequested, rain,
                     &RainReportView::ShowMonthlyFlowSummary);
}

} // namespace ovira
