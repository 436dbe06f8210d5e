#include "app/tfrm_main.h"

#include "records/agent_notes_page.h"
#include "records/capture_strip.h"
#include "records/flow_meter_report.h"
#include "records/irrigation_records.h"
#include "records/rain_report_view.h"
#include "records/records_drawer.h"

#include "app/help/help_pages.h"
#include "app/help/tfrm_help.h"
#include "signin/home_page.h"
#include "app/language/language_and_units.h"
#include "ui/program_services.h"
#include "signin/bug_report_page.h"
#include "signin/archive_page.h"
#include "signin/create_field_page.h"
#include "signin/farm_map_page.h"
#include "signin/farm_list.h"
#include "weather/cold_units_page.h"
#include "weather/station_pages.h"
#include "weather/weather_panel.h"
#include "core/net/requests.h"
#include "signin/login_page.h"
#include "signin/new_client_page.h"
#include "signin/newsletter.h"
#include "signin/sign_in.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"
#include "business/accounts_list_page.h"
#include "business/business_pages.h"
#include "business/quotes_desk.h"
#include "core/version.h"
#include "dashboards/big_screen.h"
#include "dashboards/birds_eye_view.h"
#include "dashboards/dashboard_pages.h"
#include "dashboards/email_readings_page.h"
#include "dashboards/last_readings_page.h"
#include "dashboards/service_web_pages.h"
#include "dashboards/season_summary_view.h"
#include "graphs/chart_menus.h"
#include "graphs/graph_exports.h"
#include "graphs/moisture_charts.h"
#include "temperatures/temperatures_page.h"
#include "ui/printing/area_printer.h"
#include "graphs/graph_thread.h"
#include "dashboards/assistant_page.h"
#include "dashboards/field_marks.h"
#include "dashboards/overview_page.h"
#include "dashboards/quick_view_card.h"
#include "dashboards/quick_view_popups.h"
#include "dashboards/quick_view_thread.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/billing_page.h"
#include "fieldsetup/crop_factor_pages.h"
#include "fieldsetup/crop_factor_sets.h"
#include "fieldsetup/crop_stage_actions.h"
#include "fieldsetup/field_setup_overlay.h"
#include "ui/hint_events.h"
#include "fieldsetup/general_page.h"
#include "fieldsetup/probes_page.h"
#include "fieldsetup/probe_administration.h"
#include "fieldsetup/probes_detail_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/irrigation_pages.h"
#include "fieldsetup/sensor_pages.h"
#include "reports/accuracy_analysis.h"
#include "reports/report_page.h"
#include "fieldsetup/soil_crop_pages.h"
#include "fieldsetup/weather_station_chooser.h"
#include "fieldsetup/calculators_drawer.h"
#include "fieldsetup/crop_factor_adjust.h"
#include "fieldsetup/rate_calculator.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_setters.h"
#include "fieldsetup/recipients_page.h"
#include "fieldsetup/warnings_pages.h"
#include "fieldsetup/client_pages.h"
#include "fieldsetup/split_valves_page.h"
#include "fieldsetup/forecast_areas_page.h"
#include "fieldsetup/users_page.h"
#include "graphs/field_list.h"
#include "graphs/field_photos.h"
#include "graphs/irrigation_effectiveness.h"
#include "graphs/last_year_lines.h"
#include "graphs/learned_crop_factors.h"
#include "graphs/graph_recommendations_strip.h"
#include "graphs/graphs_page.h"
#include "graphs/reading_repair.h"
#include "dashboards/neglected_fields_page.h"
#include "dashboards/probe_monitor_list.h"
#include "ui/charts/view_window.h"
#include "recommendations/archived_seasons.h"
#include "recommendations/follow_up_rows.h"
#include "recommendations/interactive_search_page.h"
#include "ui/pictures/overlays.h"
#include "recommendations/recommendation_threads.h"
#include "graphs/graph_cursor.h"
#include "graphs/moisture_charts.h"
#include "ui/charts/time_chart.h"
#include "ui/menu_popup.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_loader.h"
#include "recommendations/recommendations_page.h"
#include "recommendations/rain_detail_chart.h"
#include "recommendations/recommendations_pdf.h"
#include "recommendations/saved_recommendations.h"
#include "reports/report_page.h"
#include "weather/weather_pages.h"
#include "sensors/sensor_list_page.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

Q_LOGGING_CATEGORY(lcShell, "ovira.shell")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// A flat header button as wide as its caption (a push button keeps a wide minimum of its own). Where a
// translated header is wider than the window, captions are drawn a little smaller, and only then end in an
// ellipsis, rather than the window growing past the screen's edge.
constexpr qreal kHeaderSmallestScale = 0.8;

class HeaderButton : public PaneButton {
public:
    using PaneButton::PaneButton;
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 14, QPushButton::sizeHint().height()};
    }
    QSize minimumSizeHint() const override
    {
        // No narrower than the caption at its smallest size, so squeezing shrinks the text and never cuts it.
        const int smallest = int(std::ceil(fontMetrics().horizontalAdvance(text()) * kHeaderSmallestScale)) + 16;
        return {std::min(smallest, sizeHint().width()), QPushButton::sizeHint().height()};
    }
};

QPushButton* headerButton(QWidget* parent, QLayout* layout, const QString& name, const QString& caption,
                          const QString& hint = {})
{
    auto* button = new HeaderButton(parent);
    button->setSmallestScale(kHeaderSmallestScale);
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    button->setObjectName(name);
    setTranslatableText(button, caption);
    if (!hint.isEmpty())
        setTranslatableToolTip(button, hint);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Compact captions, so that the header fits a laptop screen.
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    button->setFont(font);
    layout->addWidget(button);
    return button;
}

// The embedded browser has no registry value to set on this platform.
void UpdateRegistrySelf() {}

} // namespace

QSize PaneButton::sizeHint() const
{
    // The pane is narrow and fixed: the caption adapts to the button, not the button to the caption.
    return {0, QPushButton::sizeHint().height()};
}

QSize PaneButton::minimumSizeHint() const
{
    return sizeHint();
}

int PaneButton::captionWidth() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    return std::max(0, width() - 2 * (margin + frame));
}

QFont PaneButton::shownFont() const
{
    QFont smaller = font();
    const qreal full = smaller.pointSizeF() > 0 ? smaller.pointSizeF() : smaller.pixelSize();
    const auto setSize = [&smaller, &full](qreal scale) {
        if (smaller.pointSizeF() > 0)
            smaller.setPointSizeF(full * scale);
        else
            smaller.setPixelSize(std::max(1, qRound(full * scale)));
    };
    for (qreal scale = 1.0; scale > m_smallestScale - 0.01; scale -= 0.02) {
        setSize(scale);
        if (QFontMetrics(smaller).horizontalAdvance(text()) <= captionWidth())
            return smaller;
    }
    setSize(m_smallestScale);
    return smaller;
}

QString PaneButton::shownCaption() const
{
    // The same whole-pixel measure as the font's choice, so a caption that fits exactly is not cut.
    const QFontMetrics metrics(shownFont());
    if (metrics.horizontalAdvance(text()) <= captionWidth())
        return text();
    return metrics.elidedText(text(), Qt::ElideRight, captionWidth());
}

void PaneButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QFont font = shownFont();
    painter.setFont(font);
    option.fontMetrics = QFontMetrics(font);
    option.text = shownCaption();
    painter.drawControl(QStyle::CE_PushButton, option);
}

bool PaneButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && shownCaption() != text()) {
        // The whole caption first, then the button's own hint.
        const QString hint = toolTip().isEmpty() ? text() : text() + u": "_s + toolTip();
        showHintAt(static_cast<QHelpEvent*>(event)->globalPos(), hint, this);
        return true;
    }
    return QPushButton::event(event);
}

namespace {

template <typename Page> TabPage* makePage(QWidget* parent)
{
    return new Page(parent);
}

} // namespace

TfrmMain::TfrmMain(ProgramServices& services, QWidget* parent) : QMainWindow(parent), m_services(services)
{
    setObjectName(u"frmMain"_s);
    resize(1180, 732);
    // Messages raised while no window is active (the program in the background) still stay over this one.
    setMainWindowForMessages(this);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    buildHeader();
    column->addWidget(pnlHeader);

    auto* body = new QWidget(central);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    buildFarmPane();
    row->addWidget(Panel2);
    TabControl1 = new QStackedWidget(body);
    row->addWidget(TabControl1, 1);
    column->addWidget(body, 1);
    buildStartPages();

    tmrBigScreen.setInterval(10000);
    tmrRefreshWeatherstation.setInterval(120000);
    tmrAutoReloadRecommendations.setInterval(300000);
    m_arrowRepeat.setInterval(75);
    connect(&m_arrowRepeat, &QTimer::timeout, this, [this] {
        const bool held = m_arrowDirection < 0 ? IsLeftKeyPressed() : IsRightKeyPressed();
        if (held && activeTab() == Tab::tabGraphs)
            graphsPage()->scrollByStep(m_arrowDirection);
        else
            m_arrowRepeat.stop();
    });

    m_language = new LanguageAndUnits(m_services, *loginPage(), this, this);
    applyUnitsAndLanguage = [this](TfrmWait* loading, const std::function<void()>& done) {
        m_language->applyStoredChoices(loading, done);
    };
    m_help = new HelpPages(
        m_services, *homePage(), this, [this] { ShowTab(Tab::tabHome); }, this);
    m_help->setHelpSizeReference(TabControl1);
    connect(btnWhatsNew, &QPushButton::clicked, m_help, &HelpPages::btnWhatsNewClick);

    m_signInFlow = new SignInFlow(m_services, *this, this);
    m_signInFlow->quitProgram = [this] {
        if (quitProgram)
            quitProgram();
    };
    m_farmList = new FarmList(m_services, *this, this);
    // At start-up the stored log-in goes straight to the farm list, which checks it.
    connect(this, &TfrmMain::startStoredSignIn, m_farmList, &FarmList::btnRefreshClick);
    // Every reload of the farm list also asks whether there is a newsletter.
    m_newsletter = new Newsletter(m_services, this);
    connect(m_farmList, &FarmList::reloadStarted, m_newsletter, &Newsletter::start);
    connect(m_farmList, &FarmList::fieldSetupRequested, this, [this] {
        buildPages();
        Q_EMIT fieldSetupRequested();
    });
    connect(btnProbesMonitor, &QPushButton::clicked, this, [this] { btnProbesMonitorClick(); });

    m_farmPaneSlide = new QVariantAnimation(this);
    m_farmPaneSlide->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_farmPaneSlide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& width) { Panel2->setFixedWidth(width.toInt()); });
    applyRights();

    preparePageSteps();
    m_pageQueue.setInterval(0);
    connect(&m_pageQueue, &QTimer::timeout, this, [this] {
        if (!makeNextPages())
            m_pageQueue.stop();
    });
    qApp->installEventFilter(this);
}

void TfrmMain::preparePageSteps()
{
    struct Made {
        Tab tab;
        TabPage* (*make)(QWidget* parent);
    };
    static const Made kPages[] = {
        {Tab::tabAanbevelings, &makePage<RecommendationsPage>},
        {Tab::tabReportFault, &makePage<BugReportPage>},
        {Tab::tabLandOpstellings, &makePage<CreateArchivePage>},
        {Tab::tabCreateNewField, &makePage<CreateFieldPage>},
        {Tab::tabCreateNewClient, &makePage<NewClientPage>},
        {Tab::tabWeatherstationGraph, &makePage<WeatherStationPage>},
        {Tab::tabProbesMonitor, &makePage<ProbeMonitorPage>},
        {Tab::tabAccounting, &makePage<AccountingPage>},
        {Tab::tabNuweFieldSetup, &makePage<FieldSetupPage>},
        {Tab::tabSoilTemps, &makePage<TemperaturesPage>},
        {Tab::tabQuotes, &makePage<QuotesPage>},
        {Tab::tabMap, &makePage<MapPage>},
        {Tab::tabAccountsList, &makePage<AccountsListPage>},
        {Tab::tabReport, &makePage<ReportPage>},
        {Tab::tabColdUnits, &makePage<ColdUnitsPage>},
        {Tab::tabSensorList, &makePage<SensorListPage>},
        {Tab::tabFlowData, &makePage<FlowDataPage>},
        {Tab::tabBigScreen, &makePage<BigScreenPage>},
        {Tab::tabGraphs, &makePage<GraphsPage>},
        {Tab::tabSeasonSummary, &makePage<SeasonSummaryPage>},
        {Tab::tabBirdsEyeView, &makePage<BirdsEyeViewPage>},
    };
    // Each page takes the place its stand-in held, so the tab numbers stay as they were.
    for (const Made& made : kPages)
        m_pageSteps.push_back([this, made] {
            QWidget* standIn = TabControl1->widget(static_cast<int>(made.tab));
            TabControl1->removeWidget(standIn);
            delete standIn;
            addPage(made.tab, made.make(TabControl1));
        });
    // The wiring crosses the pages, so it starts once they are all made; each wire function takes what those
    // before it made.
    m_pageSteps.push_back([this] {
        connect(bigScreenPage()->cbAutoRefreshBigScreen, &QCheckBox::toggled, this,
                [this](bool on) { on ? tmrBigScreen.start() : tmrBigScreen.stop(); });
        auto* map = static_cast<MapPage*>(page(Tab::tabMap));
        map->setServices(&m_services);
        connect(map, &MapPage::mapPageRequested, this, [this] { ShowTab(Tab::tabMap); });
        connect(btnViewGoogleMap, &QPushButton::clicked, map, &MapPage::openMap);
        connect(recommendationsPage(), &RecommendationsPage::KryAanbevelings, this,
                &TfrmMain::farmRecommendationsRequested);
    });
    static void (TfrmMain::*const kWires[])() = {
        &TfrmMain::wireRecommendations,   &TfrmMain::wireGraphs,           &TfrmMain::wireBugReport,
        &TfrmMain::wireArchive,           &TfrmMain::wireClients,          &TfrmMain::wirePhotos,
        &TfrmMain::wireQuickView,         &TfrmMain::wireCropAnalysis,     &TfrmMain::wireReadingRepair,
        &TfrmMain::wireRecommendationTools, &TfrmMain::wireFieldCapacity,  &TfrmMain::wireInteractive,
        &TfrmMain::wireProbeList,         &TfrmMain::wireLastReadings,     &TfrmMain::wireFieldSetup,
        &TfrmMain::wireSetupGeneral,      &TfrmMain::wireSetupSoilAndCrop, &TfrmMain::wireSetupCalculators,
        &TfrmMain::wireSetupClientRecords, &TfrmMain::wireSetupCropFactors, &TfrmMain::wireWholeFarmViews,
        &TfrmMain::wireFollowUp,          &TfrmMain::wireSensors,          &TfrmMain::wireWeather,
        &TfrmMain::wireAccounts,          &TfrmMain::wireRecords,          &TfrmMain::wireTemperatures,
        &TfrmMain::wireQuotes,            &TfrmMain::wireReports,          &TfrmMain::wireColdUnits,
    };
    for (auto wire : kWires)
        m_pageSteps.push_back([this, wire] { (this->*wire)(); });
    m_pageSteps.push_back([this] {
        m_pagesBuilt = true;
        if (m_services.settings().isOpen())
            graphsPage()->restoreOptionSettings();
        if (m_readingsChoices) {
            graphsPage()->restoreReadingsChoices(m_readingsChoices->first, m_readingsChoices->second);
            m_readingsChoices.reset();
        }
        // Rights a sign-in applied while the pages were being made reach them now.
        applyRights();
        Q_EMIT pagesMade();
    });
}

void TfrmMain::queuePages()
{
    if (!m_pagesBuilt && !m_pageQueue.isActive())
        m_pageQueue.start();
}

bool TfrmMain::makeNextPages()
{
    if (m_pageStep == m_pageSteps.size())
        return false;
    m_inPageStep = true;
    m_pageSteps[m_pageStep++]();
    m_inPageStep = false;
    return m_pageStep < m_pageSteps.size();
}

void TfrmMain::buildPages()
{
    if (m_inPageStep)
        return;
    m_pageQueue.stop();
    while (makeNextPages()) {
    }
}

TfrmMain::~TfrmMain()
{
    qApp->removeEventFilter(this);
    // The sign-in and the farm list reach the window through its SignInShell side, which is gone before
    // the pages are: they go first.
    delete m_signInFlow;
    delete m_farmList;
    // The Temperatures page asks the window while it paints; the pages may still paint while they are taken down.
    auto* temps = static_cast<TemperaturesPage*>(m_pages[static_cast<int>(Tab::tabSoilTemps)]);
    if (!temps)
        return;
    temps->currentProbe = nullptr;
    temps->nightBandsWanted = nullptr;
    temps->weatherPeriodIndex = nullptr;
}

SignInState& TfrmMain::signIn()
{
    return m_services.signIn();
}

void TfrmMain::buildHeader()
{
    pnlHeader = new QWidget(this);
    pnlHeader->setObjectName(u"pnlHeader"_s);
    pnlHeader->setFixedHeight(33);
    auto* layout = new QHBoxLayout(pnlHeader);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    btnAnderPlaas = headerButton(pnlHeader, layout, u"btnAnderPlaas"_s, u"Other farm"_s);
    btnWeervoorspelling = headerButton(pnlHeader, layout, u"btnWeervoorspelling"_s, u"Weatherforecast"_s);
    Button1 = headerButton(pnlHeader, layout, u"Button1"_s, u"Settings"_s, u"Log out or change settings"_s);
    btnAanbevelings = headerButton(pnlHeader, layout, u"btnAanbevelings"_s, u"Recommendations"_s);
    connect(btnAanbevelings, &QPushButton::clicked, this, &TfrmMain::btnAanbevelingsClick);
    btnReportBug = headerButton(pnlHeader, layout, u"btnReportBug"_s, u"Report Problem"_s);
    btnLandOpstelling = headerButton(pnlHeader, layout, u"btnLandOpstelling"_s, u"Field Setup"_s);
    btnImportOldDatabase = headerButton(pnlHeader, layout, u"btnImportOldDatabase"_s, u"Import"_s);
    btnProbesMonitor = headerButton(pnlHeader, layout, u"btnProbesMonitor"_s, u"Probes Monitor"_s);
    btnAccounting = headerButton(pnlHeader, layout, u"btnAccounting"_s, u"Accounting"_s);
    btnSoilTemp = headerButton(pnlHeader, layout, u"btnSoilTemp"_s, u"Temperatures"_s);
    btnViewGoogleMap = headerButton(pnlHeader, layout, u"btnViewGoogleMap"_s, u"Map"_s, u"Map of Probes"_s);
    btnEmailAanbevelings = headerButton(pnlHeader, layout, u"btnEmailAanbevelings"_s, u"Email"_s,
                                        u"Email Recommendations to any email address"_s);
    btnPrint = headerButton(pnlHeader, layout, u"btnPrint"_s, u"Print"_s, u"Print"_s);
    btnweatherstation =
        headerButton(pnlHeader, layout, u"btnweatherstation"_s, u"Weather"_s, u"Show Weatherstation Data"_s);
    btnWhatsNew = headerButton(pnlHeader, layout, u"btnWhatsNew"_s, u"New"_s, u"Show New Features"_s);
    btnPrepareGrafieke = headerButton(pnlHeader, layout, u"btnPrepareGrafieke"_s, u"Moisture Graphs"_s);
    btnSensorData = headerButton(pnlHeader, layout, u"btnSensorData"_s, u"Sensor Data"_s);
    imgBirdsEyeView = headerButton(pnlHeader, layout, u"imgBirdsEyeView"_s, u"Birds Eye View"_s);
    pnlGraphRecommendations = new QWidget(pnlHeader);
    pnlGraphRecommendations->setObjectName(u"pnlGraphRecommendations"_s);
    // Seven day blocks that can still be read; the header's buttons give way first.
    pnlGraphRecommendations->setMinimumWidth(7 * 48);
    layout->addWidget(pnlGraphRecommendations, 1);
    edtQuickFindLastReading = new QLineEdit(pnlHeader);
    edtQuickFindLastReading->setObjectName(u"edtQuickFindLastReading"_s);
    setTranslatableToolTip(edtQuickFindLastReading, u"Quick search last readings of a probe"_s);
    edtQuickFindLastReading->setMaximumWidth(160);
    edtQuickFindLastReading->setMinimumWidth(40);
    layout->addWidget(edtQuickFindLastReading);
    layout->addStretch(1);
    imgReportBug = headerButton(pnlHeader, layout, u"imgReportBug"_s, u"?"_s, u"Report a problem to your agent"_s);
    btnWeervoorspelling->hide();
    btnImportOldDatabase->hide();
}

void TfrmMain::buildFarmPane()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(u"Panel2"_s);
    Panel2->setFixedWidth(245);
    auto* layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(4, 4, 4, 4);
    btnRefresh = new PaneButton(Panel2);
    setTranslatableText(btnRefresh, u"Refresh list of farms"_s);
    btnAddNewDatabase = new PaneButton(Panel2);
    setTranslatableText(btnAddNewDatabase, u"Add new client database"_s);
    Button19 = new PaneButton(Panel2);
    setTranslatableText(Button19, u"Quotes, Orders, Stock, Jobcards!"_s);
    btnRefresh->hide();
    sb1 = new QLineEdit(Panel2);
    sb1->setObjectName(u"sb1"_s);
    sb1->setClearButtonEnabled(true);
    setTranslatableText(sb1, u"Filter clients"_s);
    cbServiceAreaFilter = new QComboBox(Panel2);
    cbServiceAreaFilter->setObjectName(u"cbServiceAreaFilter"_s);
    lbPlase = new QListWidget(Panel2);
    lbPlase->setObjectName(u"lbPlase"_s);
    setTranslatableAccessibleName(lbPlase, u"Farms"_s);
    setTranslatableAccessibleName(sb1, u"Filter clients"_s);
    Label31 = new QLabel(Panel2);
    Label31->setObjectName(u"Label31"_s);
    setTranslatableText(Label31, u"Getting farms list..."_s);
    AniIndicator2 = new QProgressBar(Panel2);
    AniIndicator2->setObjectName(u"AniIndicator2"_s);
    AniIndicator2->setRange(0, 0);
    AniIndicator2->setTextVisible(false);
    AniIndicator2->setMaximumHeight(6);
    AniIndicator2->hide();
    Label31->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{btnRefresh, btnAddNewDatabase, Button19, sb1,
                                                      cbServiceAreaFilter, Label31, AniIndicator2})
        layout->addWidget(w);
    layout->addWidget(lbPlase, 1);
}

void TfrmMain::addPage(Tab tab, TabPage* page)
{
    // A page fits the window it is given: no page's widest content sets how narrow the window may get.
    page->setSizePolicy(QSizePolicy::Ignored, page->sizePolicy().verticalPolicy());
    m_pages[static_cast<int>(tab)] = page;
    TabControl1->insertWidget(static_cast<int>(tab), page);
}

void TfrmMain::buildStartPages()
{
    // Home and the log-in are built now; every other page once a log-in is on its way (queuePages) or when first
    // asked for (buildPages), so the log-in shows without waiting for the pages of every subsystem. An empty
    // stand-in keeps each later page's place.
    for (int i = 0; i < kTabCount; ++i) {
        const Tab tab = static_cast<Tab>(i);
        if (tab == Tab::tabHome)
            addPage(tab, new HomePage(TabControl1));
        else if (tab == Tab::tabLogin)
            addPage(tab, new LoginPage(TabControl1));
        else
            TabControl1->insertWidget(i, new QWidget(TabControl1));
    }
}

TabPage* TfrmMain::page(Tab tab) const
{
    if (tab != Tab::tabHome && tab != Tab::tabLogin)
        built();
    return m_pages[static_cast<int>(tab)];
}

TfrmMain& TfrmMain::built() const
{
    auto* self = const_cast<TfrmMain*>(this);
    self->buildPages();
    return *self;
}

HomePage* TfrmMain::homePage() const
{
    return static_cast<HomePage*>(page(Tab::tabHome));
}
LoginPage* TfrmMain::loginPage() const
{
    return static_cast<LoginPage*>(page(Tab::tabLogin));
}
GraphsPage* TfrmMain::graphsPage() const
{
    return static_cast<GraphsPage*>(page(Tab::tabGraphs));
}
RecommendationsPage* TfrmMain::recommendationsPage() const
{
    return static_cast<RecommendationsPage*>(page(Tab::tabAanbevelings));
}
BigScreenPage* TfrmMain::bigScreenPage() const
{
    return static_cast<BigScreenPage*>(page(Tab::tabBigScreen));
}
BirdsEyeViewPage* TfrmMain::birdsEyeViewPage() const
{
    return static_cast<BirdsEyeViewPage*>(page(Tab::tabBirdsEyeView));
}
SeasonSummaryPage* TfrmMain::seasonSummaryPage() const
{
    return static_cast<SeasonSummaryPage*>(page(Tab::tabSeasonSummary));
}
ProbeMonitorPage* TfrmMain::probeMonitorPage() const
{
    return static_cast<ProbeMonitorPage*>(page(Tab::tabProbesMonitor));
}
TemperaturesPage* TfrmMain::temperaturesPage() const
{
    return static_cast<TemperaturesPage*>(page(Tab::tabSoilTemps));
}
BugReportPage* TfrmMain::bugReportPage() const
{
    return static_cast<BugReportPage*>(page(Tab::tabReportFault));
}

Tab TfrmMain::activeTab() const
{
    return static_cast<Tab>(TabControl1->currentIndex());
}

void TfrmMain::ShowTab(Tab tab)
{
    using enum Tab;
    auto is = [tab](std::initializer_list<Tab> tabs) { return std::find(tabs.begin(), tabs.end(), tab) != tabs.end(); };
    // Past the log-in the header and the farm pane lead to every page. Home may show while they are still being
    // made: a click or key there finishes them first (eventFilter).
    if (tab == tabHome)
        queuePages();
    else if (tab != tabLogin)
        buildPages();
    if (tab == tabAanbevelings)
        recommendationsPage()->showWeatherDashboard();
    TabControl1->setCurrentIndex(static_cast<int>(tab));
    btnAanbevelings->setVisible(
        !is({tabSensorList, tabAccounting, tabQuotes, tabProbesMonitor, tabHome, tabAanbevelings, tabLogin}));
    btnWeervoorspelling->hide();
    btnPrint->setVisible(is({tabAanbevelings, tabSoilTemps, tabGraphs, tabWeatherstationGraph}));
    btnEmailAanbevelings->setVisible(tab == tabAanbevelings);
    btnLandOpstelling->setVisible(signIn().bMayEditFields && is({tabLandOpstellings, tabAanbevelings, tabGraphs}));
    btnViewGoogleMap->setVisible(tab == tabAanbevelings);
    btnweatherstation->setVisible(tab == tabAanbevelings);
    imgBirdsEyeView->show();
    btnImportOldDatabase->hide();
    btnAnderPlaas->setVisible(tab != tabGraphs);
    btnSoilTemp->setVisible(is({tabGraphs, tabColdUnits}));
    // On the moisture graphs it shows the field drawn, so it waits for one.
    btnSoilTemp->setEnabled(tab != tabGraphs || graphsPage()->shownField());
    btnPrepareGrafieke->setVisible(is({tabSoilTemps, tabColdUnits}));
    pnlHeader->setVisible(tab != tabLogin);
    pnlGraphRecommendations->setVisible(tab == tabGraphs && !signIn().bHistoryMode);
}

void TfrmMain::FormCreate()
{
    // 1. Pages are reached only through ShowTab; the overview's refresh is off.
    tmrBigScreen.stop();
    loginPage()->tcLoginScreen->setCurrentWidget(loginPage()->tabLoginMain);
    UpdateRegistrySelf();

    m_loadingWindow = LoadWaitForm(u"Loading"_s, this);

    QString movedAside;
    if (!m_services.openDatabases(&movedAside)) {
        ShowMessageTranslated(
            u"Could not open the local databases. Please check that the data folder can be written."_s, [this] {
                if (quitProgram)
                    quitProgram();
            });
        return;
    }
    if (!movedAside.isEmpty())
        ShowPlainMessage(
            translated(
                u"The settings file could not be read and was replaced by a new one. The old file was kept as:"_s) +
            u"\n"_s + movedAside);

    signIn().sCurrentUser = m_services.ReadSetting(u"username"_s);
    signIn().sCurrentPassword = m_services.ReadSetting(u"password"_s);
    // Pages made before the settings opened restore their options now; the rest do when they are made.
    if (m_pagesBuilt)
        graphsPage()->restoreOptionSettings();

    signIn().bVersionOK = false;
    if (versionGate)
        versionGate([this](bool ok) { continueStartUp(ok); });
    else
        continueStartUp(true);
}

void TfrmMain::continueStartUp(bool versionOK)
{
    if (!versionOK) {
        delete m_loadingWindow;
        if (quitProgram)
            quitProgram();
        return;
    }
    signIn().bVersionOK = true;
    if (applyUnitsAndLanguage)
        applyUnitsAndLanguage(m_loadingWindow, [this] { finishStartUp(); });
    else
        finishStartUp();
}

void TfrmMain::finishStartUp()
{
    delete m_loadingWindow;
    setWindowTitle(u"Hydrovale Ovira"_s);
    setTranslatableText(loginPage()->lblVersion, u"Ovira version: "_s, QString::fromLatin1(kProgramVersionText));

    if (!signIn().sCurrentUser.isEmpty() && !signIn().sCurrentPassword.isEmpty()) {
        ShowTab(Tab::tabHome);
        const QString load = m_services.ReadSetting(u"loadreadings"_s);
        const QString show = m_services.ReadSetting(u"showreadings"_s);
        if (m_pagesBuilt)
            graphsPage()->restoreReadingsChoices(load, show);
        else
            m_readingsChoices.emplace(load, show);
    } else {
        loginPage()->edtUsername->setText(signIn().sCurrentUser);
        loginPage()->edtPassword->setText(signIn().sCurrentPassword);
        closeFarmPane();
        btnAnderPlaas->hide();
        lbPlase->hide();
        pnlHeader->hide();
        ShowTab(Tab::tabLogin);
        pnlHeader->hide();
        loginPage()->edtUsername->setFocus();
    }
    showMaximized();
}

void TfrmMain::closeFarmPane()
{
    m_farmPaneSlide->stop();
    Panel2->hide();
}

void TfrmMain::slideFarmPaneShut()
{
    m_farmPaneSlide->stop();
    disconnect(m_farmPaneHidesAtEnd);
    if (Panel2->isHidden())
        return;
    m_farmPaneSlide->setDuration(400);
    m_farmPaneSlide->setStartValue(Panel2->width());
    m_farmPaneSlide->setEndValue(0);
    m_farmPaneHidesAtEnd = connect(m_farmPaneSlide, &QVariantAnimation::finished, Panel2, &QWidget::hide);
    m_farmPaneSlide->start();
}

void TfrmMain::slideFarmPaneOpen()
{
    m_farmPaneSlide->stop();
    disconnect(m_farmPaneHidesAtEnd);
    Panel2->setFixedWidth(0);
    Panel2->show();
    m_farmPaneSlide->setDuration(300);
    m_farmPaneSlide->setStartValue(0);
    m_farmPaneSlide->setEndValue(250);
    m_farmPaneSlide->start();
}

void TfrmMain::applyRights()
{
    const SignInState& state = signIn();
    for (QWidget* w : std::initializer_list<QWidget*>{btnAddNewDatabase, btnProbesMonitor, cbServiceAreaFilter,
                                                      edtQuickFindLastReading})
        w->setVisible(state.bMayEditData);
    btnImportOldDatabase->setVisible(state.bMayEditData && activeTab() == Tab::tabAanbevelings);
    btnAccounting->setVisible(state.bMaySeeAccounting);
    Button19->setVisible(state.bMaySeeQuotes);
    btnSensorData->setVisible(state.bMaySeeSensors);
    // Pages not built yet take the rights when they are (buildPages ends here).
    if (!m_pagesBuilt)
        return;
    recommendationsPage()->imgAccuracy->setVisible(state.bMayEditData);
    graphsPage()->mnuShowVPD->setVisible(true);
    // The Quotes toolbar's stock buttons follow the right (its desk sets them again each time it shows).
    auto* quotes = static_cast<QuotesPage*>(page(Tab::tabQuotes));
    quotes->btnCaptureNewStock->setVisible(state.bMayCaptureStock);
    quotes->btnRentalStock->setVisible(state.bMayCaptureStock);
}

void TfrmMain::KryAanbevelings(const QString& groep, const QString& plaas)
{
    SignInState& state = signIn();
    // The list's halves may carry the service's surrounding blanks.
    state.sCurrentGroep = groep.trimmed();
    state.sCurrentPlaas = plaas.trimmed();
    if (state.bMustAcceptConditions) {
        m_signInFlow->ShowConditions();
        return;
    }
    reloadRecommendations();
}

void TfrmMain::reloadRecommendations()
{
    buildPages();
    Q_EMIT farmRecommendationsRequested();
}

void TfrmMain::btnRefreshClick()
{
    m_farmList->btnRefreshClick();
}

void TfrmMain::btnAanbevelingsClick()
{
    // From the monthly rain and flow summary the list is only shown again, as it was left.
    if (activeTab() == Tab::tabFlowData) {
        const auto* monthly = page(Tab::tabFlowData)->findChild<QWidget*>(u"tabMonthly"_s);
        if (monthly && monthly->isVisible()) {
            ShowTab(Tab::tabAanbevelings);
            return;
        }
    }
    reloadRecommendations();
    if (activeTab() != Tab::tabAanbevelings)
        ShowTab(Tab::tabAanbevelings);
}

void TfrmMain::btnProbesMonitorClick(bool overview)
{
    ProbeMonitorPage* monitor = probeMonitorPage();
    QWidget* current = monitor->tcProbEMonitor->currentWidget();
    if (overview)
        monitor->tcProbEMonitor->setCurrentWidget(monitor->tbOneViewMonitor);
    else if (current != monitor->tbOneViewMonitor && current != monitor->tabInteligence)
        monitor->showTab(MonitorTab::MonitorProbes);
    ShowTab(Tab::tabProbesMonitor);
    sb1->clear();
    Q_EMIT probesMonitorRequested();
}

void TfrmMain::showAssistant()
{
    ProbeMonitorPage* monitor = probeMonitorPage();
    monitor->tcProbEMonitor->setCurrentWidget(monitor->tbOneViewMonitor);
    monitor->tcProbEMonitor->setCurrentWidget(monitor->tabInteligence);
    ShowTab(Tab::tabProbesMonitor);
    Q_EMIT assistantRequested();
}

void TfrmMain::findLastReadings(const QString& number, LastReadingsReturn returnTo)
{
    // A probe label without a number leads nowhere; the quick search still says that nothing was entered.
    if (returnTo != LastReadingsReturn::None && number.trimmed().isEmpty())
        return;
    LastReadingsPage* page = lastReadingsPage();
    page->Edit2->setText(number.toUpper());
    page->Edit2->setFocus();
    page->btnSoekLastReadingsClick();
    page->showReturnButton(returnTo);
}

void TfrmMain::resetBirdsEyeFilter()
{
    QCheckBox* filter = recommendationsPage()->cbFilterBirdsEye;
    const QSignalBlocker quiet(filter);
    filter->hide();
    filter->setChecked(false);
}

void TfrmMain::wireGraphs()
{
    GraphsPage* graphs = graphsPage();
    m_view = new ViewWindow(this);
    graphs->setServices(&m_services, m_view);
    connect(graphs, &GraphsPage::helpRequested, m_help, &HelpPages::showMeHelp);

    // The strip in the header follows every field the graphs load, and the per-hectare switch of its menu.
    m_graphRecommendations = new GraphRecommendationsStrip(pnlGraphRecommendations);
    auto* stripLayout = new QHBoxLayout(pnlGraphRecommendations);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->addWidget(m_graphRecommendations);
    connect(graphs, &GraphsPage::fieldLoading, this,
            [this](const QString& groep, const QString& plaas, const QString& land) {
                UpdateGraphRecommendations({signIn().signInNumber(), groep, plaas, land});
            });
    connect(m_graphRecommendations, &GraphRecommendationsStrip::refreshRequested, this,
            qOverload<>(&TfrmMain::UpdateGraphRecommendations));
    connect(this, &TfrmMain::signedOut, m_graphRecommendations, &GraphRecommendationsStrip::clear);
    RecommendationsPage* list = recommendationsPage();
    graphs->birdsEyeFilterOn = [list] { return !list->cbFilterBirdsEye->isHidden() && list->cbFilterBirdsEye->isChecked(); };
    connect(graphs, &GraphsPage::fieldStepRequested, list, &RecommendationsPage::stepField);
    connect(graphs, &GraphsPage::fieldChosen, list, &RecommendationsPage::selectFieldRow);
    // A double-click on a field of the recommendations list (or next and previous field) opens its graphs.
    connect(recommendationsPage(), &RecommendationsPage::fieldGraphsRequested, this,
            [this](const QString& groep, const QString& plaas, const QString& land) {
                SignInState& state = signIn();
                if (groep != state.sCurrentGroep || plaas != state.sCurrentPlaas)
                    return;
                state.sCurrentLand = land;
                GraphsPage* graphs = graphsPage();
                graphs->pnlListbox13->setVisible(m_services.ReadSetting(u"quickview"_s) == u"1"_s &&
                                                 !state.bHistoryMode);
                ShowTab(Tab::tabGraphs);
                graphs->PrepareGrafieke();
            });
}

void TfrmMain::wireBugReport()
{
    BugReportPage* report = bugReportPage();
    report->setServices(&m_services);
    const auto open = [this, report] { report->btnReportBugClick(activeTab()); };
    connect(btnReportBug, &QPushButton::clicked, report, open);
    connect(imgReportBug, &QPushButton::clicked, report, open);
    connect(report, &BugReportPage::pageRequested, this, [this] { ShowTab(Tab::tabReportFault); });
    // The countdown may end after the user went elsewhere: then the page does not pull them back.
    connect(report, &BugReportPage::returnRequested, this, [this](Tab returnPage) {
        if (activeTab() == Tab::tabReportFault)
            ShowTab(returnPage);
    });
}

void TfrmMain::wireArchive()
{
    auto* archive = static_cast<CreateArchivePage*>(page(Tab::tabLandOpstellings));
    archive->setServices(&m_services);
    connect(archive, &CreateArchivePage::pageRequested, this, [this] { ShowTab(Tab::tabLandOpstellings); });

    RecommendationsPage* list = recommendationsPage();
    auto* seasons = new ArchivedSeasons(m_services, *list);
    connect(list->btnShowArchiveFields, &QPushButton::clicked, seasons, &ArchivedSeasons::btnShowArchiveFieldsClick);
    // An archived season opens on the graphs in history mode; loading any farm's recommendations ends it.
    connect(seasons, &ArchivedSeasons::seasonChartsRequested, this, [this](const QString& season, const QString& land) {
        SignInState& state = signIn();
        state.sHistorySeason = season;
        state.sCurrentLand = land;
        state.bHistoryMode = true;
        GraphsPage* graphs = graphsPage();
        graphs->pnlListbox13->hide();
        ShowTab(Tab::tabGraphs);
        graphs->PrepareGrafieke();
    });
}

void TfrmMain::wireClients()
{
    auto* newClient = static_cast<NewClientPage*>(page(Tab::tabCreateNewClient));
    newClient->setServices(&m_services);
    connect(btnAddNewDatabase, &QPushButton::clicked, newClient, [this, newClient] {
        ShowTab(Tab::tabCreateNewClient);
        newClient->btnAddNewDatabaseClick();
    });
    connect(newClient, &NewClientPage::clientCreated, this, [this] {
        btnRefreshClick();
        ShowTab(Tab::tabHome);
    });

    // Field Setup's new-field entry calls the page's LoadFieldSetupNewField; a made field opens Field Setup.
    auto* newField = static_cast<CreateFieldPage*>(page(Tab::tabCreateNewField));
    newField->setServices(&m_services);
    connect(newField, &CreateFieldPage::pageRequested, this, [this] { ShowTab(Tab::tabCreateNewField); });
    connect(newField, &CreateFieldPage::fieldCreated, this, &TfrmMain::fieldSetupRequested);
}

// A field capacity changed on the charts changes the field's recommendation too.
void TfrmMain::wireFieldCapacity()
{
    connect(graphsPage(), &GraphsPage::fieldCapacityChanged, this, qOverload<>(&TfrmMain::UpdateGraphRecommendations));
}

// The search across farms is a tab of the Probes Monitor; opening the tab loads its filters, and a result's field
// opens on the graphs with "Back" returning to the monitor.
void TfrmMain::wireInteractive()
{
    ProbeMonitorPage* monitor = probeMonitorPage();
    auto* interactive = new InteractiveSearchPage(m_services, monitor->tabInteractive);
    monitor->installTab(MonitorTab::Interactive, interactive);
    connect(monitor, &ProbeMonitorPage::currentTabChanged, interactive, [interactive](MonitorTab which) {
        if (which == MonitorTab::Interactive)
            interactive->tabInteractiveClick();
    });
    connect(interactive, &InteractiveSearchPage::farmPaneCloseRequested, this, &TfrmMain::closeFarmPane);
    connect(interactive, &InteractiveSearchPage::quickViewRequested, this,
            [this, interactive](const QString& groep, const QString& plaas, const QString& land) {
                QWidget* list = interactive->lbInteractiveResults;
                m_quickViews->imgQuickViewLandMouseEnter(interactive, QRect(list->mapTo(interactive, QPoint()),
                                                                            list->size()),
                                                         {groep, plaas, land, kFieldSummary});
            });
    connect(interactive, &InteractiveSearchPage::fieldGraphsRequested, this,
            [this](const QString& groep, const QString& plaas, const QString& land) {
                SignInState& state = signIn();
                state.sCurrentGroep = groep;
                state.sCurrentPlaas = plaas;
                state.sCurrentLand = land;
                state.sReturnTo = u"pm"_s;
                GraphsPage* graphs = graphsPage();
                graphs->pnlListbox13->setVisible(m_services.ReadSetting(u"quickview"_s) == u"1"_s &&
                                                 !state.bHistoryMode);
                ShowTab(Tab::tabGraphs);
                graphs->PrepareGrafieke();
            });

    // The results' cells ask what the Recommendations list's cells ask; where the answer does not depend on the
    // page, the list's own signal carries the request on.
    RecommendationsPage* list = recommendationsPage();
    connect(interactive, &AanbevelingsListPage::photoRequested, list, &AanbevelingsListPage::photoRequested);
    connect(interactive, &AanbevelingsListPage::unitSwitchRequested, list, &AanbevelingsListPage::unitSwitchRequested);
    connect(interactive, &AanbevelingsListPage::helpRequested, list, &AanbevelingsListPage::helpRequested);
    connect(interactive, &AanbevelingsListPage::forecastDayClicked, list, &AanbevelingsListPage::forecastDayClicked);
    connect(interactive, &AanbevelingsListPage::forecastMapRequested, list,
            &AanbevelingsListPage::forecastMapRequested);
    connect(interactive, &AanbevelingsListPage::monthlyFlowSummaryRequested, list,
            &AanbevelingsListPage::monthlyFlowSummaryRequested);
    connect(interactive, &InteractiveSearchPage::recommendationsTitleColourChanged, list,
            &RecommendationsPage::setTitleColour);
    connect(interactive, &InteractiveSearchPage::recommendationsPageControlsChanged, list,
            &RecommendationsPage::interactiveResultsDrawn);
    connect(interactive, &AanbevelingsListPage::probeQuickViewRequested, this,
            [this, interactive](const QString& groep, const QString& plaas, const QString& land, const QString& probe,
                                const QRect&) {
                QWidget* results = interactive->lbInteractiveResults;
                m_quickViews->imgQuickViewProbeDetailMouseEnter(
                    interactive, QRect(results->mapTo(interactive, QPoint()), results->size()), results->width(),
                    {groep, plaas, probe, kLastReadings}, land);
            });
    connect(interactive, &AanbevelingsListPage::probeQuickViewLeft, m_quickViews,
            &QuickViewPopups::imgQuickViewLandMouseLeave);
    new RainDetailCharts(m_services, *interactive, *interactive->lbInteractiveResults);
}

// The probe list and the neglected fields are tabs of the Probes Monitor. The list loads when the monitor opens, on
// its tab and on Reload; the neglected fields on their tab. Their cells open Find Last Readings or a farm.
void TfrmMain::wireProbeList()
{
    ProbeMonitorPage* monitor = probeMonitorPage();
    auto* list = new ProbeMonitorList(m_services, monitor->tabViewProbeMonitor);
    monitor->installTab(MonitorTab::MonitorProbes, list);
    auto* neglected = new NeglectedFieldsPage(m_services, monitor->tabMonitorRecentlyViewed);
    monitor->installTab(MonitorTab::NeglectedFields, neglected);
    connect(this, &TfrmMain::probesMonitorRequested, list, &ProbeMonitorList::btnProbesMonitorClick);
    connect(this, &TfrmMain::signedOut, list, &ProbeMonitorList::forgetConsultant);
    connect(monitor, &ProbeMonitorPage::currentTabChanged, this, [list, neglected](MonitorTab which) {
        if (which == MonitorTab::MonitorProbes)
            list->btnProbesMonitorClick();
        else if (which == MonitorTab::NeglectedFields)
            neglected->btnLoadRecentProbesClick();
    });
    connect(list, &ProbeMonitorList::consultantsChanged, neglected, &NeglectedFieldsPage::mirrorConsultants);
    connect(list, &ProbeMonitorList::lastReadingsRequested, this,
            [this](const QString& number) { findLastReadings(number, LastReadingsReturn::None); });
    auto openFarm = [this](const QString& groep, const QString& plaas) {
        m_farmList->lblplaasnaamclick(groep + u" - "_s + plaas);
    };
    connect(list, &ProbeMonitorList::farmRequested, this, openFarm);
    connect(neglected, &NeglectedFieldsPage::farmRequested, this, openFarm);
}

// Field Setup opens from the header, the farm list's setup icon and a made field, for users who may edit fields;
// its archive button prepares the archive page and a field's chart picture opens the field's graphs.
void TfrmMain::wireFieldSetup()
{
    auto* setup = static_cast<FieldSetupPage*>(page(Tab::tabNuweFieldSetup));
    setup->setServices(&m_services);
    setup->graphsField = [this] { return activeTab() == Tab::tabGraphs ? graphsPage()->shownField() : nullptr; };
    auto open = [this, setup] {
        if (showFieldSetup())
            setup->btnLandOpstellingClick();
    };
    connect(btnLandOpstelling, &QPushButton::clicked, setup, open);
    connect(this, &TfrmMain::fieldSetupRequested, setup, open);
    connect(setup, &FieldSetupPage::archiveRequested, this, [this](const QString& land) {
        static_cast<CreateArchivePage*>(page(Tab::tabLandOpstellings))->openForField(land);
    });
    connect(setup, &FieldSetupPage::fieldGraphsRequested, this, [this](const QString& land) {
        signIn().sCurrentLand = land;
        ShowTab(Tab::tabGraphs);
        graphsPage()->PrepareGrafieke();
    });
    connect(setup, &FieldSetupPage::findLastReadingsRequested, this,
            [this](const QString& number) { findLastReadings(number, LastReadingsReturn::FieldSetup); });
}

bool TfrmMain::showFieldSetup()
{
    if (!static_cast<FieldSetupPage*>(page(Tab::tabNuweFieldSetup))->mayOpen())
        return false;
    ShowTab(Tab::tabNuweFieldSetup);
    return true;
}

// The Reports page opens from the Recommendations page with the farm's field rows, in list order.
void TfrmMain::wireReports()
{
    auto* reports = static_cast<ReportPage*>(page(Tab::tabReport));
    reports->setServices(&m_services);
    RecommendationsPage* recommendations = recommendationsPage();
    recommendations->btnStartReporting->show();
    connect(recommendations->btnStartReporting, &QPushButton::clicked, reports, [this, reports, recommendations] {
        QStringList fields;
        for (const ListRow& row : recommendations->lbAanbevelings->aanbevelings()->rows())
            if (row.kind == RowKind::Field && row.field())
                fields << row.field()->land;
        ShowTab(Tab::tabReport);
        reports->btnStartReportingClick(fields);
    });
    connect(recommendations->imgAccuracy, &QPushButton::clicked, reports,
            [this, recommendations] { imgAccuracyClick(m_services, recommendations); });
}

// The Sensors page: the user's stand-alone units, opened from the header's Sensor Data button.
void TfrmMain::wireSensors()
{
    TabPage* holder = page(Tab::tabSensorList);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* sensors = new SensorListView(m_services, holder);
    layout->addWidget(sensors);
    connect(btnSensorData, &QPushButton::clicked, sensors, [this, sensors] {
        if (!signIn().bMaySeeSensors)
            return;
        closeFarmPane();
        ShowTab(Tab::tabSensorList);
        sensors->btnSensorDataClick();
    });
}

// The General, probe and billing pages of Field Setup, the probe administration and the new-field entry. Field
// rows of every page open the quick-view card over the page, probe rows the fix-readings grid of their probe; the
// new-field reply fills the Create Field page.
void TfrmMain::wireSetupGeneral()
{
    auto* setup = static_cast<FieldSetupPage*>(page(Tab::tabNuweFieldSetup));
    installGeneralPage(*setup, m_services);
    installBillingPage(*setup, m_services);
    installProbesPage(*setup, m_services);
    ProbeAdministration* admin = installProbeAdministration(*setup, m_services);
    installProbesDetailPage(*setup, m_services);
    // A field's quick-view picture on any page opens the field's card over the page, sized from its grid, until the
    // pointer leaves the picture.
    connect(setup, &FieldSetupPage::quickViewRequested, this,
            [this, setup](const QString& groep, const QString& plaas, const QString& land, const QRect& picture) {
                const QRect list(setup->lbFieldSetup->mapTo(setup, QPoint(0, 0)), setup->lbFieldSetup->size());
                m_quickViews->imgQuickViewLandMouseEnter(setup, list, {groep, plaas, land, kFieldSummary}, picture);
            });
    connect(admin, &ProbeAdministration::fixReadingsRequested, this,
            [this](const QString& land, const QString& probe, const QStringList& probes) {
                // Field Setup shows the current farm's fields.
                SessionStamp field = signIn().stamp();
                field.land = land;
                if (auto* repair = findChild<ReadingRepair*>(QString(), Qt::FindDirectChildrenOnly))
                    repair->openFixReadings(probe, field, probes);
            });
    auto* newField = static_cast<CreateFieldPage*>(page(Tab::tabCreateNewField));
    connect(setup, &FieldSetupPage::newFieldReplied, newField, &CreateFieldPage::LoadFieldSetupNewField);
}

// The sensor, roots, crop, soil, weather-station and irrigation pages of Field Setup.
void TfrmMain::wireSetupSoilAndCrop()
{
    auto* setup = static_cast<FieldSetupPage*>(page(Tab::tabNuweFieldSetup));
    installSensorPages(*setup);
    installSoilAndCropPages(*setup);
    installIrrigationPages(*setup);
    installWeatherStationChooser(*setup, m_services);
}

// The Cropfactors page of Field Setup: the fields' season settings, each field's crop-stage table and its actions,
// the crop-factor set chooser the General page opens, and the Field Setup overlay on the moisture graphs.
void TfrmMain::wireSetupCropFactors()
{
    auto* setup = static_cast<FieldSetupPage*>(page(Tab::tabNuweFieldSetup));
    CropStageActions* actions = installCropFactorPages(*setup, m_services);
    installCropFactorSetChooser(*setup, m_services);
    GraphsPage* graphs = graphsPage();
    auto* overlay = new FieldSetupOverlay(m_services, *setup, *actions, graphs);
    connect(graphs, &GraphsPage::cropFactorsRequested, overlay, &FieldSetupOverlay::btnLoadCFClick);
    // Closing reloads the field drawn, so the graphs show what was changed; opening a field's graphs hides it.
    connect(overlay, &FieldSetupOverlay::closed, graphs, &GraphsPage::reloadShownField);
    connect(graphs, &GraphsPage::fieldLoading, overlay, &FieldSetupOverlay::hideOverlay);
}

// Field Setup's calculators, the client's crop-factor adjustment, the headings that explain themselves and the
// quick-view pictures of the irrigation pages.
void TfrmMain::wireSetupCalculators()
{
    auto* setup = static_cast<FieldSetupPage*>(page(Tab::tabNuweFieldSetup));
    installRateCalculator(*setup, m_services);
    installCropFactorAdjust(*setup, m_services);
    CalculatorsDrawer* drawer = installCalculatorsDrawer(*setup, m_services);
    connect(setup, &FieldSetupPage::helpRequested, this, [this, drawer](const QString& keyword) {
        if (keyword == u"fastermore"_s)
            drawer->openFasterMore();
        else
            m_help->showMeHelp(keyword);
    });
    connect(m_help, &HelpPages::fasterMoreRequested, drawer, [this, drawer] {
        if (showFieldSetup())
            drawer->openFasterMore();
    });
}

// The client database's people and records on the Field Setup page: who has access and who is warned.
void TfrmMain::wireSetupClientRecords()
{
    auto* setup = static_cast<FieldSetupPage*>(page(Tab::tabNuweFieldSetup));
    installUsersPage(*setup, m_services);
    installRecipientsPage(*setup, m_services);
    installWarningsPages(*setup, m_services);
    installSplitValvesPage(*setup, m_services);
    installForecastAreasPage(*setup, m_services);
    // A deleted client database leaves the farm list: it is loaded again from the Probe Monitor.
    connect(installClientPages(*setup, m_services), &ClientPagesActions::clientDeleted, this, [this] {
        ShowTab(Tab::tabProbesMonitor);
        btnRefreshClick();
    });
}

// Marks on fields (colour markers, review flags, viewed dots), the Assistant and the Overview tabs. Every mark and
// dismissal names its row's own farm; whatever shows that field follows the answer.
void TfrmMain::wireFollowUp()
{
    m_marks = new FieldMarks(m_services, this);
    RecommendationsPage* recommendations = recommendationsPage();
    ProbeMonitorPage* monitor = probeMonitorPage();
    auto* interactive = monitor->tabInteractive->findChild<InteractiveSearchPage*>();
    GraphsPage* graphs = graphsPage();
    auto isCurrentFarm = [this](const QString& groep, const QString& plaas) {
        return signIn().sCurrentGroep.compare(groep, Qt::CaseInsensitive) == 0 &&
               signIn().sCurrentPlaas.compare(plaas, Qt::CaseInsensitive) == 0;
    };

    // The double-click on a marker picture (an edit right) and the card's strip.
    auto cycle = [this](const QString& groep, const QString& plaas, const QString& land, int marker) {
        if (signIn().bMayEditData)
            m_marks->imgQuickViewLandDblClick({groep, plaas, land}, marker);
    };
    connect(recommendations, &RecommendationsPage::quickViewMarkerRequested, m_marks, cycle);
    if (interactive)
        connect(interactive, &InteractiveSearchPage::quickViewMarkerRequested, m_marks, cycle);
    if (auto* delegate = qobject_cast<FieldListDelegate*>(graphs->ListBox13->itemDelegate())) {
        connect(delegate, &FieldListDelegate::markerDoubleClicked, m_marks, [this, cycle](const QString& land, int marker) {
            cycle(signIn().sCurrentGroep, signIn().sCurrentPlaas, land, marker);
        });
        connect(delegate, &FieldListDelegate::flagClicked, m_marks, [this](const QString& land, bool flagged) {
            m_marks->imgChangecomment({signIn().sCurrentGroep, signIn().sCurrentPlaas, land},
                                      flagged ? u"check"_s : QString());
        });
    }
    connect(m_quickViews, &QuickViewPopups::quickViewMarkerRequested, m_marks,
            [this](const QString& groep, const QString& plaas, const QString& land, int marker) {
                m_marks->setAuthvarMeasure({groep, plaas, land}, marker);
            });
    connect(m_marks, &FieldMarks::markerShown, this,
            [this, recommendations, interactive, graphs, isCurrentFarm](const QString& groep, const QString& plaas,
                                                                         const QString& land, int marker) {
                setRowMarker(*recommendations->lbAanbevelings->aanbevelings(), groep, plaas, land, marker);
                if (interactive)
                    setRowMarker(*interactive->lbInteractiveResults->aanbevelings(), groep, plaas, land, marker);
                if (isCurrentFarm(groep, plaas))
                    setFieldItemMarker(*graphs->ListBox13, land, marker);
                m_quickViews->showMarker(groep, plaas, land, marker);
            });
    connect(m_marks, &FieldMarks::flagShown, this,
            [graphs, isCurrentFarm](const QString& groep, const QString& plaas, const QString& land,
                                    const QString& comment) {
                if (isCurrentFarm(groep, plaas))
                    setFieldItemFlag(*graphs->ListBox13, land, !comment.isEmpty());
            });
    connect(m_marks, &FieldMarks::authvarReplied, m_farmList, &FarmList::LoadAuthvarReply);

    // The Assistant tab, and the dismissals of the issue rows.
    auto* assistant = new AssistantPage(m_services, monitor->tabInteligence);
    monitor->installTab(MonitorTab::Assistant, assistant);
    connect(assistant, &AssistantPage::captionChanged, monitor, [monitor](const QString& caption) {
        monitor->tcProbEMonitor->setTabText(monitor->tcProbEMonitor->indexOf(monitor->tabInteligence), caption);
    });
    connect(assistant, &AssistantPage::farmRequested, m_farmList, &FarmList::lblplaasnaamclick);
    connect(recommendations, &RecommendationsPage::assistantDismissRequested, assistant,
            &AssistantPage::AssistantDismissClick);
    if (interactive)
        connect(interactive, &InteractiveSearchPage::assistantDismissRequested, assistant,
                &AssistantPage::AssistantDismissClick);
    connect(assistant, &AssistantPage::dismissAnswered, this,
            [this, recommendations, interactive](const QString& groep, const QString& plaas, const QString& land,
                                                 qint64 id, bool dismissed) {
                const bool mayEdit = signIn().bMayEditData;
                answerIssueDismissal(*recommendations->lbAanbevelings->aanbevelings(), m_services.memory(), mayEdit,
                                     groep, plaas, land, id, dismissed);
                if (interactive)
                    answerIssueDismissal(*interactive->lbInteractiveResults->aanbevelings(), m_services.memory(),
                                         mayEdit, groep, plaas, land, id, dismissed);
            });

    // The Overview tab loads whenever it becomes current.
    auto* overview = new OverviewPage(m_services, *m_marks, monitor->tbOneViewMonitor);
    monitor->installTab(MonitorTab::Overview, overview);
    overview->windowWidth = [this] { return width(); };
    auto loadedThisTurn = std::make_shared<bool>(false);
    connect(monitor, &ProbeMonitorPage::currentTabChanged, this,
            [assistant, overview, loadedThisTurn](MonitorTab which) {
                if (which != MonitorTab::Assistant && which != MonitorTab::Overview)
                    return;
                *loadedThisTurn = true;
                QTimer::singleShot(0, overview, [loadedThisTurn] { *loadedThisTurn = false; });
                if (which == MonitorTab::Assistant)
                    assistant->tabInteligenceClick();
                else
                    overview->tbOneViewMonitorClick();
            });
    // The header buttons select these tabs; a tab that was current already loads here.
    connect(this, &TfrmMain::assistantRequested, assistant, [assistant, loadedThisTurn] {
        if (!*loadedThisTurn)
            assistant->tabInteligenceClick();
    });
    connect(this, &TfrmMain::probesMonitorRequested, overview, [monitor, overview, loadedThisTurn] {
        if (!*loadedThisTurn && monitor->currentTab() == MonitorTab::Overview)
            overview->tbOneViewMonitorClick();
    });
    connect(overview, &OverviewPage::loadFinished, this, [this] {
        closeFarmPane();
        btnAnderPlaas->show();
        sb1->setFocus();
    });
    connect(overview, &OverviewPage::farmRequested, m_farmList, &FarmList::lblplaasnaamclick);
    connect(overview, &OverviewPage::fieldGraphsRequested, this,
            [this, graphs](const QString& groep, const QString& plaas, const QString& land, const QStringList& fields) {
                // A farm the farm list does not hold opens nothing and leaves the selection alone.
                QListWidgetItem* entry = nullptr;
                const QString tag = groep + u" - "_s + plaas;
                for (int row = 0; row < lbPlase->count() && !entry; ++row)
                    if (lbPlase->item(row)->data(FarmList::TagStringRole).toString().compare(tag, Qt::CaseInsensitive) == 0)
                        entry = lbPlase->item(row);
                if (!entry)
                    return;
                closeFarmPane();
                btnAnderPlaas->show();
                SignInState& state = signIn();
                state.sCurrentGroep = groep;
                state.sCurrentPlaas = plaas;
                state.sCurrentLand = land;
                state.sReturnTo = u"pm"_s;
                lbPlase->setCurrentItem(entry);
                graphs->pnlListbox13->setVisible(m_services.ReadSetting(u"quickview"_s) == u"1"_s &&
                                                 !state.bHistoryMode);
                // The stored period is checked quietly: the one load below uses it.
                const QString days = m_services.ReadSetting(u"quickviewdays"_s);
                static const std::array<QString, 6> captions{u"2 weeks (fastest)"_s, u"4 weeks (fast)"_s, QString(),
                                                             u"2 months"_s, u"3 months"_s, u"6 months"_s};
                size_t chosen = 2;
                for (size_t i = 0; i < captions.size(); ++i)
                    if (!captions[i].isEmpty() && captions[i] == days)
                        chosen = i;
                if (QRadioButton* radio = graphs->periodRadioButtons[chosen]) {
                    const QSignalBlocker quiet(radio);
                    radio->setChecked(true);
                }
                ShowTab(Tab::tabGraphs);
                graphs->PrepareGrafieke();
                // The field list holds the clicked farm row's fields, the clicked one selected.
                graphs->ListBox13->clear();
                for (const QString& name : fields) {
                    auto* item = new QListWidgetItem(name, graphs->ListBox13);
                    item->setData(FieldListRoles::TagRole, 1);
                    item->setData(FieldListRoles::FieldRole, name);
                    if (name == land)
                        graphs->ListBox13->setCurrentItem(item);
                }
            });

    // The birds-eye tiles' flags and viewed dots are the same marks; a tile follows what the marks show for it.
    BirdsEyeView* birdsEye = birdsEyeViewPage()->view;
    connect(birdsEye, &BirdsEyeView::reviewFlagClicked, m_marks, &FieldMarks::toggleFlag);
    connect(birdsEye, &BirdsEyeView::viewedMarkClicked, m_marks, &FieldMarks::markViewed);
    connect(m_marks, &FieldMarks::flagShown, birdsEye,
            [birdsEye](const QString& groep, const QString& plaas, const QString& land, const QString& comment) {
                if (birdsEye->showsFarm(groep, plaas))
                    birdsEye->setReviewFlag(land, comment);
            });
    connect(m_marks, &FieldMarks::viewedShown, birdsEye,
            [birdsEye](const QString& groep, const QString& plaas, const QString& land) {
                if (birdsEye->showsFarm(groep, plaas))
                    birdsEye->setViewedMark(land, u"blue"_s);
            });
}

void TfrmMain::wirePhotos()
{
    m_photos = new FieldPhotos(*graphsPage(), m_services, this);
    m_photos->setHeaderEnabled = [this](bool enabled) { pnlHeader->setEnabled(enabled); };
    // The photo mark of a recommendation row slides its photo up over the window.
    connect(recommendationsPage(), &RecommendationsPage::photoRequested, this,
            [this](const QString&, const QString&, const QString&, const QString& photo, const QString& time) {
                m_slideUpPhoto = showSlideUpPhoto(this, m_services, photo, time);
            });
    // The photo lies over the whole window but belongs to the list it came from: another page closes it at once.
    connect(TabControl1, &QStackedWidget::currentChanged, this, [this] {
        if (m_slideUpPhoto)
            m_slideUpPhoto->imgfree(0);
    });
}

void TfrmMain::wireQuickView()
{
    m_quickViews = new QuickViewPopups(m_services, this);
    RecommendationsPage* page = recommendationsPage();
    // Pop-ups open over the page their row sits on, sized from its list; each asks for the row's own farm.
    auto list = [page] { return QRect(page->lbAanbevelings->mapTo(page, QPoint(0, 0)), page->lbAanbevelings->size()); };
    connect(page, &RecommendationsPage::quickViewRequested, this,
            [this, page, list](const QString& groep, const QString& plaas, const QString& land) {
                m_quickViews->imgQuickViewLandMouseEnter(page, list(), {groep, plaas, land, kFieldSummary});
            });
    connect(page, &RecommendationsPage::probeQuickViewRequested, this,
            [this, page, list](const QString& groep, const QString& plaas, const QString& land, const QString& probe,
                               const QRect&) {
                m_quickViews->imgQuickViewProbeDetailMouseEnter(page, list(), page->pnlAanbevelings->width(),
                                                                {groep, plaas, probe, kLastReadings}, land);
            });
    connect(page, &RecommendationsPage::probeQuickViewLeft, m_quickViews, &QuickViewPopups::imgQuickViewLandMouseLeave);
}

// The learned crop factors, last year's lines and the irrigation analyses of the moisture graphs; each belongs to
// the graphs page and answers its own menu entries.
void TfrmMain::wireCropAnalysis()
{
    new LearnedCropFactors(*graphsPage(), m_services, this);
    new LastYearLines(*graphsPage(), m_services, *m_view, this);
    new IrrigationEffectiveness(*graphsPage(), m_services, this);
}

void TfrmMain::wireReadingRepair()
{
    // Lives as long as the window: the chart menus' repair entries and the Fix Readings grid answer through it.
    new ReadingRepair(*graphsPage(), m_services, this);
}

void TfrmMain::UpdateGraphRecommendations()
{
    if (const SessionStamp* shown = graphsPage()->shownField())
        UpdateGraphRecommendations(SessionStamp(*shown));
}

void TfrmMain::UpdateGraphRecommendations(const SessionStamp& field)
{
    m_graphRecommendations->clear();
    const SignInState& state = signIn();
    // The strip is of the live season, and hidden while an archived one is shown: nothing to ask.
    if (state.bHistoryMode) {
        m_graphRecommendationLoads.next(field.groep, field.plaas, field.land);
        return;
    }
    auto thread = std::make_shared<TMyThreadRecommendations>();
    std::tie(thread->sUser, thread->sPW) = storedCredentials(m_services);
    thread->sGroep = field.groep;
    thread->sPlaas = field.plaas;
    thread->sWatterLand = field.land;
    thread->bEenLand = true;
    thread->bWysHektaar = m_graphRecommendations->perHectare();
    thread->sImperial = state.sImperial;
    thread->sServiceRoot = m_services.NetHTTPClient1().serviceRoot();
    thread->client = &m_services.NetHTTPClient1();

    // Only the newest strip request, for the field the graphs loaded last, may fill the strip and recolour the list.
    const LoadToken token = m_graphRecommendationLoads.next(field.groep, field.plaas, field.land);
    thread->stillWanted = [this, token, &state, field] {
        return m_graphRecommendationLoads.isNewest(token) && state.isCurrent(field, StampScope::SignIn);
    };
    thread->RecommendationsDone = [this, token, perHectare = thread->bWysHektaar](const RecommendationsResponse& r) {
        LoadGraphRecommendations(r.body, token, perHectare);
    };
    thread->Start(this, m_services.pool());
}

void TfrmMain::LoadGraphRecommendations(const QByteArray& reply, const LoadToken& token, bool perHectare)
{
    m_graphRecommendations->clear();
    const std::optional<OneFieldReply> strip = parseOneFieldReply(reply);
    if (!strip) {
        qCInfo(lcShell) << "no usable recommendation strip for the open field";
        return;
    }
    recolourFieldItem(*graphsPage()->ListBox13, token.land, QColor::fromRgba(strip->topColour),
                      QColor::fromRgba(strip->bottomColour));
    m_graphRecommendations->showDays(strip->days, perHectare);
}

void TfrmMain::wireRecommendations()
{
    RecommendationsPage* page = recommendationsPage();
    page->setServices(&m_services);
    m_recommendations = new RecommendationsLoader(m_services, this);
    RecommendationsLoader* loader = m_recommendations;
    loader->ShowConditions = [this] { m_signInFlow->ShowConditions(); };
    loader->birdsEyeFilterOn = [page] {
        return !page->cbFilterBirdsEye->isHidden() && page->cbFilterBirdsEye->isChecked();
    };
    loader->bigScreenActive = [this] { return activeTab() == Tab::tabBigScreen; };
    connect(this, &TfrmMain::farmRecommendationsRequested, loader, &RecommendationsLoader::KryAanbevelings);

    const auto draw = [page, loader] {
        page->setDayLabels(loader->sDayLabels());
        page->LoadAanbevelingsList(loader->listSource());
    };
    connect(loader, &RecommendationsLoader::listReady, page, draw);
    connect(loader, &RecommendationsLoader::rainReady, page, draw);
    connect(loader, &RecommendationsLoader::failed, this,
            [this](const QString& message) { ShowMessageTranslated(message, {}, this); });
    connect(loader, &RecommendationsLoader::preparing, this, [this, page] {
        page->clearList();
        ShowTab(Tab::tabAanbevelings);
    });
    connect(loader, &RecommendationsLoader::denied, page,
            [page] { page->showListMessage(u"No valid recommendations found"_s); });
    connect(loader, &RecommendationsLoader::busyChanged, page, &RecommendationsPage::setBusy);
    connect(loader, &RecommendationsLoader::captionChanged, page, &RecommendationsPage::setBusyCaption);
    connect(this, &TfrmMain::signedOut, page, [page] {
        page->clearList();
        page->lblPlaasnaam->clear();
    });
    connect(loader, &RecommendationsLoader::titleChanged, page->lblPlaasnaam, &QLabel::setText);
    connect(loader, &RecommendationsLoader::titleColourChanged, page, &RecommendationsPage::setTitleColour);
    connect(loader, &RecommendationsLoader::birdsEyeFilterShown, page->cbFilterBirdsEye, &QWidget::show);
    connect(loader, &RecommendationsLoader::editRightChanged, this, [this](bool mayEditFields) {
        const Tab tab = activeTab();
        btnLandOpstelling->setVisible(mayEditFields && (tab == Tab::tabLandOpstellings ||
                                                        tab == Tab::tabAanbevelings || tab == Tab::tabGraphs));
    });
    connect(page, &RecommendationsPage::farmPaneCloseRequested, this, [this] {
        if (!Panel2->isHidden()) {
            slideFarmPaneShut();
            btnAnderPlaas->show();
        }
    });
    // The "Unit" heading: per hectare or for the whole field.
    connect(page, &RecommendationsPage::unitSwitchRequested, loader, [this, loader] {
        // The Interactive results are shown before any farm was opened: there is no farm to reload.
        if (signIn().sCurrentGroep.isEmpty() || signIn().sCurrentPlaas.isEmpty())
            return;
        loader->bPerHectare = !loader->bPerHectare;
        loader->KryAanbevelings();
    });
    connect(page, &RecommendationsPage::helpRequested, m_help, &HelpPages::showMeHelp);
    connect(loader, &RecommendationsLoader::reportsEnabledChanged, page->btnStartReporting, &QWidget::setEnabled);
    connect(page->cbFilterBirdsEye, &QCheckBox::toggled, loader, &RecommendationsLoader::KryAanbevelings);
    page->lblPlaasnaam->installEventFilter(this);
}

void TfrmMain::wireRecommendationTools()
{
    RecommendationsPage* list = recommendationsPage();
    // The page's reload button reaches the loader through KryAanbevelings; a click on the bare page acts as the
    // header's button.
    connect(list, &RecommendationsPage::tabAanbevelingsClicked, this, &TfrmMain::btnAanbevelingsClick);
    connect(list->mnuAutoReloadRecommendations, &QAction::triggered, this, [this, list] {
        if (tmrAutoReloadRecommendations.isActive())
            tmrAutoReloadRecommendations.stop();
        else
            tmrAutoReloadRecommendations.start();
        list->mnuAutoReloadRecommendations->setChecked(tmrAutoReloadRecommendations.isActive());
    });
    // The automatic reload serves the page in front of the user only: elsewhere it switches itself off.
    connect(&tmrAutoReloadRecommendations, &QTimer::timeout, this, [this, list] {
        if (activeTab() == Tab::tabAanbevelings) {
            reloadRecommendations();
            return;
        }
        tmrAutoReloadRecommendations.stop();
        list->mnuAutoReloadRecommendations->setChecked(false);
    });

    auto* saved = new SavedRecommendations(m_services, *list);
    connect(list->btnAanbevelingsHistory, &QPushButton::clicked, saved,
            &SavedRecommendations::btnAanbevelingsHistoryClick);
    auto* pdf = new RecommendationsPdf(m_services, this);
    connect(list->mnuPrintCombined, &QAction::triggered, pdf, &RecommendationsPdf::mnuPrintCombinedClick);
    connect(list->mnuPrintSeperatePages, &QAction::triggered, pdf, &RecommendationsPdf::mnuPrintSeperatePagesClick);
    connect(btnEmailAanbevelings, &QPushButton::clicked, pdf, &RecommendationsPdf::btnEmailAanbevelingsClick);
    new RainDetailCharts(m_services, *list, *list->lbAanbevelings);
}

void TfrmMain::wireWholeFarmViews()
{
    // The birds-eye view: opened from the header, back to the recommendations filtered to the flagged fields.
    BirdsEyeView* birdsEye = birdsEyeViewPage()->view;
    birdsEye->setServices(&m_services);
    connect(imgBirdsEyeView, &QPushButton::clicked, birdsEye, &BirdsEyeView::imgBirdsEyeViewClick);
    connect(birdsEye, &BirdsEyeView::pageRequested, this, [this] { ShowTab(Tab::tabBirdsEyeView); });
    connect(birdsEye, &BirdsEyeView::recommendationsRequested, this, [this] {
        // Ticked without its handler, so the farm loads once, with "birdseye" = "1".
        QCheckBox* filter = recommendationsPage()->cbFilterBirdsEye;
        {
            const QSignalBlocker quiet(filter);
            filter->show();
            filter->setChecked(true);
        }
        reloadRecommendations();
    });

    // The season summary asks through the graph thread in its summary mode.
    SeasonSummaryView* summary = seasonSummaryPage()->summary;
    summary->setServices(&m_services);
    summary->startGraphRequest = [this, summary](const GraphRequest& request, TfrmWait* wait,
                                                 std::function<bool()> stillWanted,
                                                 SeasonSummaryView::GraphReplyReader read,
                                                 SeasonSummaryView::GraphReplyHandler done) {
        auto thread = std::make_shared<TMyThreadGrafieke>();
        static_cast<GraphRequest&>(*thread) = request;
        thread->client = &m_services.NetHTTPClient1();
        thread->frmToClose = wait;
        thread->stillWanted = std::move(stillWanted);
        thread->GrafiekeRead = std::move(read);
        thread->GrafiekeDone = [done = std::move(done)](const TMyThreadGrafieke::Result& result) {
            done(result.reply);
        };
        thread->Start(summary, m_services.pool());
    };
    connect(summary, &SeasonSummaryView::pageRequested, this,
            [this] { TabControl1->setCurrentIndex(static_cast<int>(Tab::tabSeasonSummary)); });
    // The seasons are those of the field drawn, whichever field another screen made current since.
    graphsPage()->menus->setAction(u"mnuSummariseSeasons"_s, [this, summary] {
        if (const SessionStamp* shown = graphsPage()->shownField())
            summary->mnuSummariseSeasonsClick(*shown);
    });

    // The full-screen hourly overview: F3 and the title refresh, the timer only while nothing runs.
    BigScreenPage* big = bigScreenPage();
    m_bigScreen = new BigScreenOverview(*big, this);
    m_bigScreen->setServices(&m_services);
    m_bigScreen->startHourlyRequest = [this](const RecommendationsRequest& request, std::function<bool()> stillWanted,
                                             BigScreenOverview::HourlyDone done) {
        auto thread = std::make_shared<TMyThreadRecommendations>();
        static_cast<RecommendationsRequest&>(*thread) = request;
        thread->sServiceRoot = m_services.NetHTTPClient1().serviceRoot();
        thread->sStatusText = &m_services.sStatusText();
        thread->httpOptions = m_recommendations->httpOptions;
        thread->client = &m_services.NetHTTPClient1();
        thread->stillWanted = std::move(stillWanted);
        thread->RecommendationsDone = [done = std::move(done)](const RecommendationsResponse& response) {
            done(response.hourly);
        };
        thread->Start(m_bigScreen, m_services.pool());
    };
    connect(this, &TfrmMain::bigScreenRequested, m_bigScreen, &BigScreenOverview::lblBigScreenStatusClick);
    connect(big, &BigScreenPage::titleClicked, m_bigScreen, &BigScreenOverview::lblBigScreenStatusClick);
    connect(&tmrBigScreen, &QTimer::timeout, m_bigScreen, &BigScreenOverview::tmrBigScreenTimer);
    connect(big->lbBigScreen, &HourlyOverviewList::doubleClicked, this, [this] {
        if (isFullScreen()) {
            setWindowState(windowState() & ~Qt::WindowFullScreen);
            showMaximized();
        } else {
            showFullScreen();
        }
    });
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // FormShow: the stored log-in is used at once.
    if (signIn().bVersionOK && activeTab() != Tab::tabLogin) {
        Q_EMIT startStoredSignIn();
        signInWaiting();
    }
}

void TfrmMain::signInWaiting()
{
    // Every page past the log-in is needed once the answer comes; made while the request is on its way, they
    // cost the user no wait of their own. A page or a wire function a turn of the event loop, the first after
    // this one, so the request's own start and the button's "Please wait" reach the screen first and the window
    // keeps answering meanwhile.
    queuePages();
}

void TfrmMain::leaveBigScreen()
{
    m_bigScreen->stop();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    showMaximized();
    pnlHeader->show();
    btnAanbevelingsClick();
    tmrBigScreen.stop();
    bigScreenPage()->cbAutoRefreshBigScreen->setChecked(false);
}

bool TfrmMain::FormCloseQuery()
{
    using enum Tab;
    SignInState& state = signIn();
    if (state.bBigPictureShown)
        return false;
    switch (activeTab()) {
    case tabColdUnits:
        ShowTab(tabSoilTemps);
        return false;
    case tabSoilTemps:
    case tabSeasonSummary:
        ShowTab(tabGraphs);
        return false;
    case tabGraphs:
    case tabFlowData:
    case tabMap:
    case tabWeatherstationGraph:
    case tabNuweFieldSetup:
        if (state.sReturnTo == u"pm"_s) {
            state.sReturnTo.clear();
            ShowTab(tabProbesMonitor);
        } else {
            if (activeTab() == tabNuweFieldSetup)
                Q_EMIT recommendationsPage()->KryAanbevelings();
            ShowTab(tabAanbevelings);
        }
        return false;
    case tabBigScreen:
        leaveBigScreen();
        return false;
    default:
        shutDown();
        return true;
    }
}

void TfrmMain::shutDown()
{
    m_closing = true;
    // A bug report page not built yet has an empty memo, as one built and never opened has.
    m_services.WriteSetting(u"Feedback Form"_s, m_pagesBuilt ? bugReportPage()->wwMemoEdit1->toPlainText() : QString());
    m_services.shutdown();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!m_closing && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // A message still open goes with the window; nobody is left to answer it.
    for (QMessageBox* box : findChildren<QMessageBox*>())
        box->hide();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // A click or key on this window past the log-in, while its pages are still being made, may lead to any of
    // them: they are all made and wired before it arrives.
    if (!m_pagesBuilt && !m_inPageStep &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
         event->type() == QEvent::KeyPress) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this && activeTab() != Tab::tabLogin)
        buildPages();
    if (event->type() == QEvent::MouseButtonDblClick && m_pagesBuilt &&
        watched == recommendationsPage()->lblPlaasnaam) {
        m_farmList->lblPlaasnaamDblClick(recommendationsPage()->lblPlaasnaam);
        return true;
    }
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWidgetType()) {
        // Keys reach the window whichever of its controls has the focus. An unhandled key also travels up
        // through the parents; only its first stop counts: the focus widget, or the window itself.
        QWidget* focus = QApplication::focusWidget();
        QWidget* firstStop = focus && focus->window() == this ? focus : this;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (watched == firstStop && !keyEvent->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress)
                FormKeyDown(keyEvent->key());
            else
                FormKeyUp(keyEvent->key());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::FormKeyDown(int key)
{
    if (activeTab() != Tab::tabGraphs || (key != Qt::Key_Left && key != Qt::Key_Right))
        return;
    // The graphs scroll for as long as the key is held, one step every 75 ms.
    m_arrowDirection = key == Qt::Key_Left ? -1 : 1;
    graphsPage()->scrollByStep(m_arrowDirection);
    m_arrowRepeat.start();
}

void TfrmMain::FormKeyUp(int key)
{
    using enum Tab;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (activeTab() == tabGraphs && graphsPage()->fieldListTakesArrowKeys())
            graphsPage()->stepFieldList(key == Qt::Key_Down ? 1 : -1);
        break;
    case Qt::Key_F3:
        if (activeTab() == tabAanbevelings) {
            bigScreenPage()->lbBigScreen->clear();
            TabControl1->setCurrentIndex(static_cast<int>(tabBigScreen));
            bigScreenPage()->prepare();
            pnlHeader->hide();
            tmrBigScreen.stop();
            bigScreenPage()->cbAutoRefreshBigScreen->setChecked(false);
        }
        if (activeTab() == tabBigScreen) {
            bigScreenPage()->aniBigScreen->setEnabled(true);
            bigScreenPage()->aniBigScreen->show();
            signIn().sCurrentUser = m_services.ReadSetting(u"username"_s);
            signIn().sCurrentPassword = m_services.ReadSetting(u"password"_s);
            Q_EMIT bigScreenRequested();
        }
        break;
    case Qt::Key_Escape:
        if (activeTab() == tabBigScreen)
            leaveBigScreen();
        break;
    default:
        break;
    }
}

void TfrmMain::showPlainMessage(const QString& text)
{
    ShowPlainMessage(text, {}, this);
}

namespace {

// The header's quick search widens while it has the focus and searches on Enter.
class QuickFindFilter : public QObject {
public:
    QuickFindFilter(QLineEdit* edit, std::function<void()> search) : QObject(edit), m_edit(edit), m_search(search)
    {
        m_widen = new QVariantAnimation(this);
        m_widen->setDuration(200);
        connect(m_widen, &QVariantAnimation::valueChanged, edit,
                [edit](const QVariant& width) { edit->setFixedWidth(width.toInt()); });
        shrink(false);
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            setTranslatableText(m_edit, u"Find Last Readings"_s);
            setFontSize(12);
            animateTo(120);
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, m_edit, &QLineEdit::selectAll);
            break;
        case QEvent::FocusOut:
            shrink(true);
            break;
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_edit->setText(m_edit->text().toUpper());
                m_search();
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void shrink(bool animated)
    {
        setTranslatableText(m_edit, u"Last Reading"_s);
        setFontSize(10);
        if (animated)
            animateTo(61);
        else
            m_edit->setFixedWidth(61);
    }
    void setFontSize(int points)
    {
        QFont font = m_edit->font();
        font.setPointSize(points);
        m_edit->setFont(font);
    }
    void animateTo(int width)
    {
        m_widen->stop();
        m_widen->setStartValue(m_edit->width());
        m_widen->setEndValue(width);
        m_widen->start();
    }

    QLineEdit* m_edit;
    std::function<void()> m_search;
    QVariantAnimation* m_widen = nullptr;
};

} // namespace

// Find Last Readings, Email Readings and the service's pages on the Probe Monitor, and every way into the search:
// the header's quick search, the graphs' probe menu, the probe labels of the recommendation lists and the list's
// own cells. Each way in goes through findLastReadings.
void TfrmMain::wireLastReadings()
{
    ProbeMonitorPage* monitor = probeMonitorPage();
    m_lastReadings = new LastReadingsPage(m_services, monitor->tabLastReadings);
    monitor->installTab(MonitorTab::FindLastReadings, m_lastReadings);
    m_emailReadings = new EmailReadingsPage(m_services, monitor->tabEmailReadings);
    monitor->installTab(MonitorTab::EmailReadings, m_emailReadings);
    m_serviceWebPages = new ServiceWebPages(*monitor, m_services.NetHTTPClient1(), this);
    LastReadingsPage* page = m_lastReadings;
    ServiceWebPages* web = m_serviceWebPages;

    connect(page, &LastReadingsPage::pageWanted, this, [this, monitor] {
        if (activeTab() != Tab::tabProbesMonitor)
            ShowTab(Tab::tabProbesMonitor);
        if (monitor->currentTab() != MonitorTab::FindLastReadings)
            monitor->showTab(MonitorTab::FindLastReadings);
    });
    connect(page, &LastReadingsPage::farmPaneCloseRequested, this, [this] {
        if (!Panel2->isHidden()) {
            slideFarmPaneShut();
            btnAnderPlaas->show();
        }
    });
    connect(page, &LastReadingsPage::returnRequested, this, [this](LastReadingsReturn target) {
        if (target == LastReadingsReturn::Graphs)
            ShowTab(Tab::tabGraphs);
        else if (target == LastReadingsReturn::Recommendations)
            ShowTab(Tab::tabAanbevelings);
        else if (target == LastReadingsReturn::FieldSetup)
            showFieldSetup();
    });
    connect(page, &LastReadingsPage::unitPageHideRequested, web, &ServiceWebPages::hideUnitPage);
    connect(page, &LastReadingsPage::unitPageRequested, web, &ServiceWebPages::showUnitPage);
    connect(page, &LastReadingsPage::emailReadingsRequested, this, [this, monitor](const QString& number) {
        m_emailReadings->Button7Click(number);
        monitor->showTab(MonitorTab::EmailReadings);
    });
    // "View charts" shows the raw-readings page, which loads anew whenever it is chosen.
    connect(page, &LastReadingsPage::rawChartsRequested, this, [monitor, web] {
        if (monitor->currentTab() == MonitorTab::ChartRawReadings)
            web->tabchartRawReadingsClick();
        else
            monitor->showTab(MonitorTab::ChartRawReadings);
    });
    connect(monitor, &ProbeMonitorPage::currentTabChanged, web, [web](MonitorTab which) {
        if (which == MonitorTab::ChartRawReadings)
            web->tabchartRawReadingsClick();
        else if (which == MonitorTab::CheckTelvanes)
            web->tabCheckTelvanesClick();
        // The unit page belongs to Find Last Readings.
        if (which != MonitorTab::FindLastReadings)
            web->hideUnitPage();
    });
    connect(this, &TfrmMain::probesMonitorRequested, page, [this, page] {
        page->btnReturnToFieldSetup->hide();
        m_emailReadings->resetStartDate();
    });

    new QuickFindFilter(edtQuickFindLastReading,
                        [this] { findLastReadings(edtQuickFindLastReading->text(), LastReadingsReturn::None); });
    graphsPage()->showLastReadings = [this](const QString& probe) {
        findLastReadings(probe, LastReadingsReturn::Graphs);
    };
    graphsPage()->downloadRawReadings = [this] {
        if (const SessionStamp* shown = graphsPage()->shownField())
            mnuDownloadRawReadingsClick(m_services, *shown, this);
    };
    connect(recommendationsPage(), &RecommendationsPage::findLastReadingsRequested, this,
            [this](const QString& probe) { findLastReadings(probe, LastReadingsReturn::Recommendations); });
    if (auto* interactive = monitor->tabInteractive->findChild<InteractiveSearchPage*>())
        connect(interactive, &InteractiveSearchPage::findLastReadingsRequested, this,
                [this](const QString& probe) { findLastReadings(probe, LastReadingsReturn::Recommendations); });
}

// The weather panel under the Recommendations list, its refresh timer, its forecasts and the forecast map.
void TfrmMain::wireWeatherStation(WeatherPanel* panel)
{
    installStationPages(*panel, *m_view);
}

// The Cold Units page in its tab, and its ways in: the header's "Cold Units" entry on the moisture graphs and the
// Temperatures page's button.
void TfrmMain::wireColdUnits()
{
    TabPage* holder = page(Tab::tabColdUnits);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* coldUnits = new ColdUnitsView(m_services, holder);
    coldUnits->setObjectName(u"ColdUnitsView"_s);
    layout->addWidget(coldUnits);
    connect(coldUnits, &ColdUnitsView::showRequested, this, [this] { ShowTab(Tab::tabColdUnits); });
    connect(coldUnits, &ColdUnitsView::helpRequested, m_help, &HelpPages::showMeHelp);

    auto* header = pnlHeader->layout();
    auto* Image35 = headerButton(pnlHeader, header, u"Image35"_s, u"Cold Units"_s,
                                 u"Cold and Heat Units (Growing Degree Days)"_s);
    if (auto* row = qobject_cast<QBoxLayout*>(header)) {
        row->removeWidget(Image35);
        row->insertWidget(row->indexOf(btnSoilTemp) + 1, Image35);
    }
    connect(Image35, &QPushButton::clicked, this, &TfrmMain::btnColdUnitsLoadClick);
    const auto follow = [this, Image35] {
        const Tab tab = activeTab();
        Image35->setVisible(tab == Tab::tabGraphs);
    };
    connect(TabControl1, &QStackedWidget::currentChanged, Image35, follow);
    follow();
    // The Temperatures page has its own button for it.
    QPushButton* fromTemperatures = temperaturesPage()->Button3;
    fromTemperatures->show();
    connect(fromTemperatures, &QPushButton::clicked, this, &TfrmMain::btnColdUnitsLoadClick);
}

void TfrmMain::btnColdUnitsLoadClick()
{
    if (auto* coldUnits = page(Tab::tabColdUnits)->findChild<ColdUnitsView*>())
        coldUnits->btnColdUnitsLoadClick(QDate::currentDate());
}

void TfrmMain::wireWeather()
{
    RecommendationsPage* list = recommendationsPage();
    auto* panel = new WeatherPanel(m_services, list);
    delete list->layout()->replaceWidget(list->TabControl14, panel); // the old item is ours to free
    list->TabControl14->hide();
    panel->setRefreshTimer(&tmrRefreshWeatherstation);
    wireWeatherStation(panel);
    panel->recommendationsActive = [this] { return activeTab() == Tab::tabAanbevelings; };
    panel->selectedRecommendationsField = [list] {
        const QString field = list->selectedField();
        if (!field.isEmpty())
            list->selectFieldRow(field);
        return field;
    };
    m_recommendations->btnweatherstationClick = [panel] { panel->btnweatherstationClick(); };
    // A farm load starts with the panel shut; the station list opens it again.
    connect(m_recommendations, &RecommendationsLoader::preparing, panel, [panel] {
        panel->floatmakelistbox14size->stop();
        panel->setPanelHeight(0);
    });
    connect(btnweatherstation, &QPushButton::clicked, panel, &WeatherPanel::btnweatherstationClick);
    connect(list, &RecommendationsPage::fireDangerAreaSet, panel, &WeatherPanel::setForecastArea);
    connect(list, &RecommendationsPage::forecastDayClicked, panel, [panel](const QString& area) {
        panel->setForecastArea(area);
        panel->chooseTab(panel->tabWSSprayConditions);
    });
    connect(list, &RecommendationsPage::forecastMapRequested, this, [this](const QString& area) {
        ShowTab(Tab::tabMap);
        const SignInState& state = signIn();
        static_cast<MapPage*>(page(Tab::tabMap))
            ->showAddress(QUrl(forecastMapAddress(m_services.NetHTTPClient1(), state.sCurrentUser,
                                                  state.sCurrentPassword, area, randomId(0, 999998)),
                               QUrl::StrictMode));
    });
    connect(panel, &WeatherPanel::helpRequested, m_help, &HelpPages::showMeHelp);
    connect(panel, &WeatherPanel::unitTileClicked, this, [this](const QString& field) {
        signIn().sCurrentLand = field;
        m_services.WriteSetting(u"quickviewdays"_s, u"3 months"_s);
        bShowSoilTempsAfterLoad = true;
        // Lays the graphs out and loads them (LandSelect); the load's end opens the temperatures.
        graphsPage()->PrepareGrafieke();
    });
    connect(graphsPage(), &GraphsPage::graphsLoaded, this, [this](bool drawn) {
        if (!bShowSoilTempsAfterLoad)
            return;
        bShowSoilTempsAfterLoad = false;
        if (drawn)
            drawnFieldTemperatures();
    });
}

// The accounting desk, opened from the header's Accounting button; it needs the whole width.
void TfrmMain::wireAccounts()
{
    TabPage* holder = page(Tab::tabAccountsList);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* accounts = new AccountsListView(m_services, holder);
    layout->addWidget(accounts);
    connect(btnAccounting, &QPushButton::clicked, accounts, [this, accounts] {
        if (!signIn().bMaySeeAccounting)
            return;
        ShowTab(Tab::tabAccountsList);
        closeFarmPane();
        btnAnderPlaas->show();
        accounts->btnAccountingClick();
    });
    connect(this, &TfrmMain::signedOut, accounts, &AccountsListView::clearLists);
}

// The field records: capturing from a row of the recommendations, the drawer of entries and agent notes over the
// moisture graphs with its ways in, the annual rain report of a gauge and the flow meter report.
void TfrmMain::wireRecords()
{
    RecommendationsPage* list = recommendationsPage();
    GraphsPage* graphs = graphsPage();

    auto* capture = new InPlaceCapture(m_services, this);
    connect(list, &RecommendationsPage::captureRequested, capture,
            [capture, list](const QString& groep, const QString& plaas, const QString& land, const QRect& cell) {
                capture->lblCaptureNewIrrigationClick(list, cell, groep, plaas, land);
            });
    connect(capture, &InPlaceCapture::capturePictureChanged, list,
            [list](const QString&, const QString&, const QString& land, const QString& picture, const QString& hint) {
                list->setCapturePicture(land, picture, hint);
            });
    // A strip belongs over its row: a new list or a scroll moves the rows from under it.
    connect(list, &RecommendationsPage::listDrawn, capture, &InPlaceCapture::closeStrips);
    connect(list->lbAanbevelings->verticalScrollBar(), &QScrollBar::valueChanged, capture,
            &InPlaceCapture::closeStrips);
    // The Interactive results offer the same capture picture on their rows.
    if (auto* interactive = findChild<InteractiveSearchPage*>()) {
        connect(interactive, &InteractiveSearchPage::captureRequested, capture,
                [capture, interactive](const QString& groep, const QString& plaas, const QString& land,
                                       const QRect& cell) {
                    capture->lblCaptureNewIrrigationClick(interactive, cell, groep, plaas, land);
                });
        connect(capture, &InPlaceCapture::capturePictureChanged, interactive,
                &InteractiveSearchPage::setCapturePicture);
        connect(interactive->lbInteractiveResults->verticalScrollBar(), &QScrollBar::valueChanged, capture,
                &InPlaceCapture::closeStrips);
    }

    auto* drawer = new RecordsDrawer(m_services, graphs);
    drawer->top = [graphs] { return graphs->chartArea().top(); };
    IrrigationRecordsPage* records = drawer->tabIrrigations;
    // The records over the graphs are those of the field drawn, whichever field another screen made current since.
    const RecordsFieldSource drawnField = [graphs]() -> std::optional<SessionStamp> {
        const SessionStamp* shown = graphs->shownField();
        return shown ? std::optional(*shown) : std::nullopt;
    };
    records->field = drawnField;
    auto chartTime = [graphs] { return graphs->cursor->dChartClickTime; };
    const std::pair<const char*, RecordKind> captures[] = {{"mnuCaptureBesproeiing", RecordKind::Irrigation},
                                                           {"mnuCaptureNote", RecordKind::Note},
                                                           {"mnuCaptureRain", RecordKind::Rainfall}};
    for (const auto& entry : captures) {
        const RecordKind kind = entry.second;
        graphs->menus->setAction(QString::fromLatin1(entry.first), [records, chartTime, kind] {
            records->mnuCaptureBesproeiingClick(kind, chartTime());
        });
    }
    graphs->menus->setAction(u"mnuViewIrrigataionsManual"_s,
                             [records, chartTime] { records->mnuViewIrrigataionsManualClick(chartTime()); });
    connect(graphs->charts->chartRegs1, &TimeChart::pointClicked, records, [records](int position, int) {
        if (position == MoistureCharts::Comment)
            records->mnuViewIrrigataionsManualClick();
    });
    connect(graphs, &GraphsPage::fieldLoading, drawer, &QWidget::hide);

    // The page's own buttons into the drawer, on the page's bar.
    auto* btnShowIrrigations = new QPushButton(translated(u"Notes, Irrigations, Rainfall"_s), graphs);
    btnShowIrrigations->setObjectName(u"btnShowIrrigations"_s);
    auto* imgAgentNotesShow = new QPushButton(translated(u"Agent Notes"_s), graphs);
    imgAgentNotesShow->setObjectName(u"imgAgentNotesShow"_s);
    graphs->addBarButtons({imgAgentNotesShow, btnShowIrrigations});
    btnShowIrrigations->hide();
    imgAgentNotesShow->hide();
    connect(btnShowIrrigations, &QPushButton::clicked, records, &IrrigationRecordsPage::btnShowIrrigationsClick);
    AgentNotesPage* notes = drawer->tabAgentNotes;
    notes->field = drawnField;
    connect(imgAgentNotesShow, &QPushButton::clicked, notes, &AgentNotesPage::imgAgentNotesShowClick);
    notes->currentScreen = [this] {
        const QString view = signIn().sCurrentView;
        return view.isEmpty() ? u"graphs"_s : view;
    };
    connect(graphs, &GraphsPage::graphsLoaded, drawer,
            [this, graphs, notes, btnShowIrrigations, imgAgentNotesShow](bool drawn) {
                btnShowIrrigations->setVisible(drawn && graphs->bHasComments);
                imgAgentNotesShow->setVisible(drawn && signIn().bMayEditData);
                if (drawn && graphs->bAgentNotesWaiting)
                    notes->imgAgentNotesShowClick();
            });

    auto* flow = new FlowMeterReport(m_services, this);
    flow->field = drawnField;
    flow->setLegendVisible = [graphs, shownBefore = std::make_shared<bool>(false)](bool visible) {
        TimeChart* chart = graphs->charts->chartRegs3;
        if (!visible)
            *shownBefore = chart->legendShown();
        chart->setLegendShown(visible && *shownBefore);
        chart->replot();
    };
    graphs->menus->setAction(u"mnuFlowMeterReport"_s, [flow] { flow->mnuFlowMeterReportClick(); });

    TabPage* holder = page(Tab::tabFlowData);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* rain = new RainReportView(m_services, holder);
    layout->addWidget(rain);
    connect(rain, &RainReportView::pageRequested, this, [this] { ShowTab(Tab::tabFlowData); });
    rain->startRainReport = [this](const RainReportAsk& ask, QObject* receiver,
                                   std::function<void(const QByteArray&)> done) {
        auto thread = std::make_shared<TMyThreadRain>();
        thread->client = &m_services.NetHTTPClient1();
        thread->sStatusText = &m_services.sStatusText();
        thread->bKryReport = true;
        thread->sUser = ask.user;
        thread->sPW = ask.password;
        thread->sGroep = ask.groep;
        thread->sPlaas = ask.plaas;
        thread->sWatterLand = ask.land;
        thread->swattersensor = ask.gauge;
        const SignInState& state = signIn();
        thread->stillWanted = [&state, number = state.signInNumber()] { return state.signInNumber() == number; };
        thread->RainDone = [done = std::move(done)](const RainResponse& response) { done(response.body); };
        thread->Start(receiver, m_services.pool());
    };
    connect(list, &RecommendationsPage::monthlyFlowSummaryRequested, rain, &RainReportView::ShowMonthlyFlowSummary);
}

void TfrmMain::drawnFieldTemperatures()
{
    GraphsPage* graphs = graphsPage();
    const SessionStamp* shown = graphs->shownField();
    if (!shown)
        return;
    temperaturesPage()->PrepareSoilGraphs(
        *shown, [graphs = QPointer(graphs), field = *shown] { return graphs && graphs->stillShows(field); });
}

// The Temperatures page and its ways in, the header's Print per page, and the graphs' exports.
void TfrmMain::wireTemperatures()
{
    TemperaturesPage* temps = temperaturesPage();
    temps->setServices(&m_services, m_view);
    temps->currentProbe = [this] { return graphsPage()->sCurrentProbe; };
    temps->nightBandsWanted = [this] {
        const auto& wanted = graphsPage()->charts->painterState.nightBandsWanted;
        return wanted && wanted();
    };
    temps->weatherPeriodIndex = [this] {
        const auto* combo = recommendationsPage()->findChild<QComboBox*>(u"cmbzoomdae"_s);
        return combo ? combo->currentIndex() : -1;
    };
    connect(temps, &TemperaturesPage::showRequested, this, [this] { ShowTab(Tab::tabSoilTemps); });
    connect(temps, &TemperaturesPage::helpRequested, m_help, &HelpPages::showMeHelp);
    connect(graphsPage(), &GraphsPage::fieldActionsEnabled, this, [this](bool enabled) {
        if (activeTab() == Tab::tabGraphs)
            btnSoilTemp->setEnabled(enabled);
    });
    // On the moisture graphs the button shows the field drawn; on Cold Units, the current field's.
    connect(btnSoilTemp, &QPushButton::clicked, temps, [this, temps] {
        if (activeTab() == Tab::tabGraphs)
            drawnFieldTemperatures();
        else
            temps->PrepareSoilGraphs();
    });
    // Back to the graphs as they were left: nothing is loaded again.
    connect(btnPrepareGrafieke, &QPushButton::clicked, this, [this] { ShowTab(Tab::tabGraphs); });

    m_printer = new AreaPrinter(this);
    connect(btnPrint, &QPushButton::clicked, this, [this, temps] {
        switch (activeTab()) {
        case Tab::tabAanbevelings:
            popUpMenu(*recommendationsPage()->popPrintOptions,
                      btnPrint->mapToGlobal(QPoint(btnPrint->width() / 2, btnPrint->height() / 2)));
            break;
        case Tab::tabGraphs: {
            GraphsPage* graphs = graphsPage();
            m_printer->print({graphs, [graphs] { return graphs->chartArea(); },
                              [graphs](bool shown) { graphs->ShowChartControls(shown); },
                              u"Moisture graphs has been printed. (Printer: "_s});
            break;
        }
        case Tab::tabSoilTemps:
            m_printer->print({temps, [temps] { return temps->rectSoilTemps(); },
                              [temps](bool shown) { temps->ShowChartControls(shown); },
                              u"Soil temperature graphs has been printed. (Printer: "_s});
            break;
        default:
            break;
        }
    });
    new GraphExports(*graphsPage(), m_services, graphsPage());
}

// The agents' quotes: the desk fills the Quotes page below its toolbar row; the farm list's button opens it.
void TfrmMain::wireQuotes()
{
    auto* quotes = static_cast<QuotesPage*>(page(Tab::tabQuotes));
    auto* desk = new QuotesDesk(m_services, quotes);
    connect(this, &TfrmMain::signedOut, desk, &QuotesDesk::forgetUser);
    auto* column = static_cast<QVBoxLayout*>(quotes->layout());
    delete column->takeAt(column->count() - 1); // the page's stretch: the desk fills the page instead
    column->addWidget(desk, 1);
    desk->farms = [this] {
        QList<QPair<QString, QString>> farms;
        for (int i = 0; i < lbPlase->count(); ++i) {
            const QListWidgetItem* item = lbPlase->item(i);
            if (item->data(FarmList::TagStringRole).toString().compare(u"HEADER"_s, Qt::CaseInsensitive) == 0)
                continue;
            farms.append({item->data(FarmList::GroepRole).toString(), item->data(FarmList::PlaasRole).toString()});
        }
        return farms;
    };
    // The business pages want the whole width: the farm list slides shut and "Other farm" brings it back.
    connect(desk, &QuotesDesk::showQuotesPage, this, [this] {
        ShowTab(Tab::tabQuotes);
        slideFarmPaneShut();
    });
    connect(Button19, &QPushButton::clicked, desk, [desk] { desk->Button19Click(true); });
}

} // namespace ovira

#include "moc_tfrm_main.cpp"
