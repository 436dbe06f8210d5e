#include "app/tfrm_main.h"

#include "app/help/help_pages.h"
#include "app/language/language_and_units.h"
#include "app/wiring/field_routes.h"
#include "app/wiring/graphs_wiring.h"
#include "business/business_pages.h"
#include "core/version.h"
#include "dashboards/big_screen.h"
#include "fieldsetup/field_setup_page.h"
#include "graphs/graphs_page.h"
#include "recommendations/recommendations_page.h"
#include "records/rain_report_view.h"
#include "reports/report_page.h"
#include "signin/archive_page.h"
#include "signin/bug_report_page.h"
#include "signin/create_field_page.h"
#include "signin/farm_list.h"
#include "signin/farm_map_page.h"
#include "signin/home_page.h"
#include "signin/login_page.h"
#include "signin/new_client_page.h"
#include "signin/newsletter.h"
#include "signin/sign_in.h"
#include "temperatures/temperatures_page.h"
#include "ui/page_ahead.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/tab_chain.h"
#include "ui/wait/tfrm_wait.h"
#include "weather/weather_pages.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVariantAnimation>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The embedded browser has no registry value to set on this platform.
void UpdateRegistrySelf() {}

template <typename Page> TabPage* makePage(QWidget* parent)
{
    return new Page(parent);
}

// The place of the graphs' strip in the header: seven day blocks that can still be read. A least width the layout
// weighs, not one it must keep, so a window narrower than the whole header takes from the strip as well.
class StripHolder : public QWidget {
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override { return {7 * 48, 0}; }
};

} // namespace

TfrmMain::TfrmMain(ProgramServices& services, QWidget* parent) : QMainWindow(parent), m_services(services)
{
    setObjectName(u"frmMain"_s);
    resize(1180, 732);
    // Messages raised while no window is active (the program in the background) still stay over this one.
    setMainWindowForMessages(this);
    // What the window announces reaches whoever listens to the window first, then the wiring.
    m_events = new ShellEvents(this);
    connect(m_events, &ShellEvents::signedOut, this, &TfrmMain::signedOut);
    connect(m_events, &ShellEvents::farmRecommendationsRequested, this, &TfrmMain::farmRecommendationsRequested);
    connect(m_events, &ShellEvents::probesMonitorRequested, this, &TfrmMain::probesMonitorRequested);
    connect(m_events, &ShellEvents::assistantRequested, this, &TfrmMain::assistantRequested);
    connect(m_events, &ShellEvents::fieldSetupRequested, this, &TfrmMain::fieldSetupRequested);
    connect(m_events, &ShellEvents::bigScreenRequested, this, &TfrmMain::bigScreenRequested);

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
    connect(TabControl1, &QStackedWidget::currentChanged, m_events,
            [this](int index) { Q_EMIT m_events->pageChanged(static_cast<Tab>(index)); });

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
    // A user's newsletter goes with them; the next one signed in gets theirs, alone.
    connect(m_events, &ShellEvents::signedOut, m_newsletter, &Newsletter::closeAll);
    connect(m_farmList, &FarmList::fieldSetupRequested, this, [this] {
        buildPages();
        Q_EMIT m_events->fieldSetupRequested();
    });
    connect(btnProbesMonitor, &QPushButton::clicked, this, [this] { btnProbesMonitorClick(); });
    m_routes = new FieldRoutes(*this, *m_farmList, *m_signInFlow, this);
    m_wiring.reset(new Wiring{*this, m_services, *m_events, *m_routes, *m_help, *m_signInFlow, *m_farmList});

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
        Tab place;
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
            QWidget* standIn = TabControl1->widget(static_cast<int>(made.place));
            TabControl1->removeWidget(standIn);
            delete standIn;
            addPage(made.place, made.make(TabControl1));
        });
    // The wiring crosses the pages, so it starts once they are all made; each wire function takes what those
    // before it made (Wiring names which made what).
    for (WireStep wire : wireSteps())
        m_pageSteps.push_back([this, wire] { wire(*m_wiring); });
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
        readyGraphsAhead();
        Q_EMIT pagesMade();
    });
}

void TfrmMain::readyGraphsAhead()
{
    // The first graph a user opens is the page's first show: its layout and its ten charts' paint buffers are made
    // while the window waits on the user, past the log-in, at the size the pages have.
    m_graphsAhead = new PageAhead(*TabControl1, *graphsPage(), this);
    m_graphsAhead->mayRun = [this] {
        const Tab tab = activeTab();
        return tab != Tab::tabLogin && tab != Tab::tabBigScreen && !isFullScreen();
    };
    m_graphsAhead->beforeLayout = [this] { graphsPage()->showFieldList(m_routes->fieldListAsSet()); };
    m_graphsAhead->start();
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
    connectMemoryOnce();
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
    // The Temperatures page asks the other pages while it paints; the pages may still paint while they are taken
    // down.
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
    // The header fits the window it is in: where its buttons and strip want more, they give way (the widest first)
    // rather than widening the window past the screen.
    pnlHeader->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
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
    pnlGraphRecommendations = new StripHolder(pnlHeader);
    pnlGraphRecommendations->setObjectName(u"pnlGraphRecommendations"_s);
    layout->addWidget(pnlGraphRecommendations, 1);
    edtQuickFindLastReading = new QLineEdit(pnlHeader);
    edtQuickFindLastReading->setObjectName(u"edtQuickFindLastReading"_s);
    setTranslatableToolTip(edtQuickFindLastReading, u"Quick search last readings of a probe"_s);
    edtQuickFindLastReading->setMaximumWidth(160);
    edtQuickFindLastReading->setMinimumWidth(40);
    layout->addWidget(edtQuickFindLastReading);
    layout->addStretch(1);
    imgReportBug = headerButton(pnlHeader, layout, u"imgReportBug"_s, u"?"_s, u"Report a problem to your agent"_s);
    setTranslatableAccessibleName(imgReportBug, u"Report a problem to your agent"_s);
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
    // Its clear button's picture is looked up in the desktop's icon theme, which takes longer than the rest of the
    // log-in window: the button comes with the pane's first showing (eventFilter), past the log-in.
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
TemperaturesPage* TfrmMain::temperaturesPage() const
{
    return static_cast<TemperaturesPage*>(page(Tab::tabSoilTemps));
}
BugReportPage* TfrmMain::bugReportPage() const
{
    return static_cast<BugReportPage*>(page(Tab::tabReportFault));
}

GraphRecommendationsStrip* TfrmMain::graphRecommendations() const
{
    return built().m_wiring->graphStrip->strip();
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
    if (m_graphsAhead)
        m_graphsAhead->start();
    btnAanbevelings->setVisible(
        !is({tabSensorList, tabAccounting, tabQuotes, tabProbesMonitor, tabHome, tabAanbevelings, tabLogin}));
    btnWeervoorspelling->hide();
    btnPrint->setVisible(is({tabAanbevelings, tabSoilTemps, tabGraphs, tabWeatherstationGraph}));
    btnEmailAanbevelings->setVisible(tab == tabAanbevelings);
    btnLandOpstelling->setVisible(signIn().bMayEditFields && is({tabLandOpstellings, tabAanbevelings, tabGraphs}));
    btnViewGoogleMap->setVisible(tab == tabAanbevelings);
    btnweatherstation->setVisible(tab == tabAanbevelings);
    btnImportOldDatabase->hide();
    btnAnderPlaas->setVisible(tab != tabGraphs);
    btnSoilTemp->setVisible(is({tabGraphs, tabColdUnits}));
    // On the moisture graphs it shows the field drawn, so it waits for one.
    btnSoilTemp->setEnabled(tab != tabGraphs || graphsPage()->shownField());
    btnPrepareGrafieke->setVisible(is({tabSoilTemps, tabColdUnits}));
    pnlHeader->setVisible(tab != tabLogin);
    pnlGraphRecommendations->setVisible(tab == tabGraphs && !signIn().bHistoryMode);
}

void TfrmMain::setCurrentPage(Tab tab)
{
    TabControl1->setCurrentIndex(static_cast<int>(tab));
}

void TfrmMain::FormCreate()
{
    // 1. Pages are reached only through ShowTab; the overview's refresh is off.
    tmrBigScreen.stop();
    loginPage()->showLogInTab();
    UpdateRegistrySelf();

    // Shown by the language load, the one step of start-up that waits in it: until then the version check's own
    // window stands over it, so showing it now would only draw a window nobody sees.
    m_loadingWindow = new TfrmWait(this);
    m_loadingWindow->setStatus(translated(u"Loading"_s));

    QString movedAside;
    // The memory tables come with a log-in or the first page made (connectMemoryOnce).
    if (!m_services.openSettings(&movedAside)) {
        cannotOpenDatabases();
        return;
    }
    m_memoryPending = true;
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
    loginPage()->showVersion(QString::fromLatin1(kProgramVersionText));

    if (!signIn().sCurrentUser.isEmpty() && !signIn().sCurrentPassword.isEmpty()) {
        ShowTab(Tab::tabHome);
        const QString load = m_services.ReadSetting(u"loadreadings"_s);
        const QString show = m_services.ReadSetting(u"showreadings"_s);
        if (m_pagesBuilt)
            graphsPage()->restoreReadingsChoices(load, show);
        else
            m_readingsChoices.emplace(load, show);
    } else {
        loginPage()->fillLogIn(signIn().sCurrentUser, signIn().sCurrentPassword);
        closeFarmPane();
        btnAnderPlaas->hide();
        lbPlase->hide();
        pnlHeader->hide();
        ShowTab(Tab::tabLogin);
        pnlHeader->hide();
        loginPage()->focusUserName();
    }
    showMaximized();
}

void TfrmMain::connectMemoryOnce()
{
    if (!m_memoryPending)
        return;
    m_memoryPending = false;
    if (!m_services.connectMemory())
        cannotOpenDatabases();
}

void TfrmMain::cannotOpenDatabases()
{
    ShowMessageTranslated(u"Could not open the local databases. Please check that the data folder can be written."_s,
                          [this] {
                              if (quitProgram)
                                  quitProgram();
                          });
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
    Q_EMIT m_events->farmPaneOpening();
}

void TfrmMain::makeRoomForPage()
{
    if (!Panel2->isHidden()) {
        slideFarmPaneShut();
        btnAnderPlaas->show();
    }
}

QPushButton* TfrmMain::addHeaderButton(const QString& name, const QString& caption, const QString& hint, QWidget* after)
{
    QLayout* header = pnlHeader->layout();
    QPushButton* button = headerButton(pnlHeader, header, name, caption, hint);
    if (auto* row = qobject_cast<QBoxLayout*>(header)) {
        row->removeWidget(button);
        row->insertWidget(row->indexOf(after) + 1, button);
    }
    // Tab walks the header as it stands, a button added later in its place.
    chainTabOrder(layoutWidgets(header));
    return button;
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
    if (m_pagesBuilt)
        Q_EMIT m_events->rightsApplied();
}

void TfrmMain::reloadRecommendations()
{
    buildPages();
    Q_EMIT m_events->farmRecommendationsRequested();
}

void TfrmMain::btnRefreshClick()
{
    m_farmList->btnRefreshClick();
}

void TfrmMain::btnAanbevelingsClick()
{
    // From the monthly rain and flow summary the list is only shown again, as it was left.
    if (activeTab() == Tab::tabFlowData && built().m_wiring->rainReport->showsMonthlySummary()) {
        ShowTab(Tab::tabAanbevelings);
        return;
    }
    reloadRecommendations();
    if (activeTab() != Tab::tabAanbevelings)
        ShowTab(Tab::tabAanbevelings);
}

void TfrmMain::btnProbesMonitorClick(bool overview)
{
    // Hiding the button is not enough: a screen reader can still press a hidden one.
    if (!signIn().bMayEditData)
        return;
    ProbeMonitorPage* monitor = probeMonitorPage();
    const MonitorTab current = monitor->currentTab();
    if (overview)
        monitor->showTab(MonitorTab::Overview);
    else if (current != MonitorTab::Overview && current != MonitorTab::Assistant)
        monitor->showTab(MonitorTab::MonitorProbes);
    ShowTab(Tab::tabProbesMonitor);
    sb1->clear();
    Q_EMIT m_events->probesMonitorRequested();
}

void TfrmMain::showAssistant()
{
    ProbeMonitorPage* monitor = probeMonitorPage();
    monitor->showTab(MonitorTab::Overview);
    monitor->showTab(MonitorTab::Assistant);
    ShowTab(Tab::tabProbesMonitor);
    Q_EMIT m_events->assistantRequested();
}

void TfrmMain::resetBirdsEyeFilter()
{
    recommendationsPage()->setBirdsEyeFilterQuietly(false);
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
    m_wiring->bigScreen->stop();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    showMaximized();
    pnlHeader->show();
    btnAanbevelingsClick();
    tmrBigScreen.stop();
    bigScreenPage()->stopAutoRefresh();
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
    m_services.WriteSetting(u"Feedback Form"_s, m_pagesBuilt ? bugReportPage()->feedbackText() : QString());
    // The window goes at once: a load still ending on a worker is waited for out of sight.
    hide();
    m_services.shutdown();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!m_closing && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // A message still open goes with the window; nobody is left to answer it. So does the help it opened.
    for (QMessageBox* box : findChildren<QMessageBox*>())
        box->hide();
    if (QWidget* help = m_help->helpWindow())
        help->close();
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
    if (watched == sb1 && event->type() == QEvent::Show && !sb1->isClearButtonEnabled())
        sb1->setClearButtonEnabled(true);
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
            setCurrentPage(tabBigScreen);
            bigScreenPage()->prepare();
            pnlHeader->hide();
            tmrBigScreen.stop();
            bigScreenPage()->stopAutoRefresh();
        }
        if (activeTab() == tabBigScreen) {
            bigScreenPage()->showBusy();
            signIn().sCurrentUser = m_services.ReadSetting(u"username"_s);
            signIn().sCurrentPassword = m_services.ReadSetting(u"password"_s);
            Q_EMIT m_events->bigScreenRequested();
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

} // namespace ovira

#include "moc_tfrm_main.cpp"
