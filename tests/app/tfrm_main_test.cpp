/*
 * Drives the main window the way a user does and checks which page shows, what the header offers,
 * and what keys, closing and stored settings do. The fixture makes the services on an empty
 * temporary folder, can store settings there, then creates the window and runs its start-up.
 * Start-up finishes in the event loop, so tests wait for the window to become visible before they
 * look at it. After that they switch pages with ShowTab, click or send keys, and read the window's
 * public widgets and the sign-in state it shares with the services. The last group sets the
 * program font for the whole application and measures how captions fit their buttons.
 */
#include "app/language/language_and_units.h"
#include "graphs/chart_options.h"
#include "graphs/field_list_panel.h"
#include "graphs/period_controls.h"
#include "ui/program_services.h"
#include "signin/bug_report_page.h"
#include "signin/home_page.h"
#include "signin/login_page.h"
#include "app/program_font.h"
#include "app/tfrm_main.h"
#include "ui/shared_helpers.h"
#include "dashboards/dashboard_pages.h"
#include "graphs/graphs_page.h"
#include "recommendations/recommendations_page.h"
#include "tests/support/event_loop.h"
#include "ui/tab_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ovira;
using namespace Qt::StringLiterals;
using enum Tab;

namespace {

// GoogleTest makes a new fixture for each test, so no setting, page or sign-in state carries over
// from one test to the next.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so nothing is tried on a folder
        // that could not be made.
        ASSERT_TRUE(dir.isValid());
        // The address is on this machine, so no test depends on a network. The window is not made
        // here, because some tests must store settings or replace hooks before it starts.
        services = std::make_unique<ProgramServices>(dir.path(), u"http://127.0.0.1:9/"_s, nullptr, pool);
    }

    // Brings the window up as a program start would. The callback receives open settings before
    // the window exists, so what it stores is there when start-up reads it: WriteSetting of a user
    // name in the callback ends up in the log-in page's edit.
    void start(const std::function<void(ProgramServices&)>& stored = {})
    {
        // An empty std::function tests false, so a plain start() stores nothing and behaves as a
        // first run.
        if (stored) {
            services->openDatabases();
            stored(*services);
            // Closed again so that start-up has to open the settings itself. Left open, they would
            // hide a page that reads its settings too early.
            services->settings().close();
        }
        window = std::make_unique<TfrmMain>(*services);
        // Ending the program would end the test process too, so the request only sets a flag. It
        // is replaced before FormCreate, which can already ask to quit.
        window->quitProgram = [this] { quit = true; };
        // Units and language come first; without a stored language one request is made, which fails here,
        // and its failure text need not be waited out.
        window->findChild<LanguageAndUnits*>()->failureShownMs = 10;
        // Runs the start-up steps. It can return before the window shows, as the language request
        // has to fail first, hence the wait that follows.
        window->FormCreate();
        ASSERT_TRUE(test::processEventsUntil([this] { return window->isVisible(); }));
    }

    // A key goes where the desktop would send it: the focused control, else the window.
    void sendKey(QKeyEvent* event)
    {
        // focusWidget is null when no control of the application has the focus. The event is
        // delivered before sendEvent returns, so a test can check the effect on its next line, and
        // the event object stays the caller's.
        QWidget* focus = QApplication::focusWidget();
        QApplication::sendEvent(focus ? focus : static_cast<QWidget*>(window.get()), event);
    }

    // The order matters. Members are destroyed from the last to the first, so the window goes
    // before the services it refers to, and these go before the request pool and the folder that
    // holds their files.
    QTemporaryDir dir;
    RequestPool pool;
    std::unique_ptr<ProgramServices> services;
    std::unique_ptr<TfrmMain> window;
    bool quit = false;
};

TEST_F(MainWindowTest, FirstRunOpensTheLogInPageWithEmptyEdits)
{
    int signIns = 0;
    start();
    // Connected after start(), so this counts only sign-ins from here on; the wait at the end of
    // the test is there to catch a late one.
    QObject::connect(window.get(), &TfrmMain::startStoredSignIn, [&signIns] { ++signIns; });
    EXPECT_EQ(window->activeTab(), tabLogin);
    EXPECT_TRUE(window->loginPage()->edtUsername->text().isEmpty());
    EXPECT_TRUE(window->loginPage()->edtPassword->text().isEmpty());
    EXPECT_FALSE(window->Panel2->isVisible());
    EXPECT_FALSE(window->pnlHeader->isVisible());
    EXPECT_EQ(window->windowTitle(), u"Hydrovale Ovira"_s);
    EXPECT_EQ(window->loginPage()->lblVersion->text(), u"Ovira version: 3 February 2025"_s);
    // The condition is never true, so this simply runs the event loop for 50 ms. A sign-in that
    // was queued or on a short timer would arrive in that time.
    test::processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(signIns, 0);
}

// The pages read their settings once the settings file is open: a start logs no failed read, and the graphs'
// options show what was stored.
TEST_F(MainWindowTest, TheGraphOptionsAreRestoredOnceTheSettingsAreOpen)
{
    // Static because Qt takes a plain function pointer as message handler, so the lambda cannot
    // capture anything. It is cleared because it would keep its content if the test were repeated
    // in the same process.
    static QStringList failedReads;
    failedReads.clear();
    // The handler applies to the whole process. The previous one is kept so that it can be put
    // back before the checks; until then other messages are swallowed.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.contains(u"could not read a setting"_s))
                failedReads << text;
        });
    // Each value must differ from what an unset option shows, or the checks would prove little.
    // Note the reversed sense of the first: "nee" stored under "wysreen" ticks cbHideRain, while
    // "yes" ticks cbAutoShowComments.
    start([](ProgramServices& s) {
        s.WriteSetting(u"wysreen"_s, u"nee"_s);
        s.WriteSetting(u"auto show comments"_s, u"yes"_s);
        s.WriteSetting(u"quickviewdays"_s, u"2 months"_s);
        s.WriteSetting(u"loadreadings"_s, u"5 months"_s);
        s.WriteSetting(u"showreadings"_s, u"1 reading per 4 hours"_s);
    });
    qInstallMessageHandler(previous);
    EXPECT_EQ(failedReads, QStringList{});
    // No stored password: the log-in asks for it, and the options still show what the requests will use.
    EXPECT_EQ(window->activeTab(), tabLogin);
    GraphsPage* graphs = window->graphsPage();
    EXPECT_TRUE(graphs->chartOptions().cbHideRain->isChecked());
    EXPECT_TRUE(graphs->chartOptions().cbAutoShowComments->isChecked());
    EXPECT_EQ(graphs->chartOptions().cbLoadREadings->currentText(), u"5 months"_s);
    EXPECT_EQ(graphs->chartOptions().cbShowReadings->currentText(), u"1 reading per 4 hours"_s);
    EXPECT_EQ(graphs->chartOptions().loadReadings(), u"5 months"_s);
    // Comparing the two truth values checks both sides at once: RadioButton6, which stands for the
    // stored "2 months", must be on and each other period button must be off.
    for (QRadioButton* radio : graphs->fieldList().periodRadioButtons)
        EXPECT_EQ(radio->isChecked(), radio->objectName() == u"RadioButton6"_s) << radio->objectName().toStdString();
}

TEST_F(MainWindowTest, AStoredUserNameAloneIsFilledIn)
{
    // The name is stored as "Demo" and expected as "demo", so it is put in lower case on its way
    // to the edit. With no password beside it, the log-in page still opens.
    start([](ProgramServices& s) { s.WriteSetting(u"username"_s, u"Demo"_s); });
    EXPECT_EQ(window->activeTab(), tabLogin);
    EXPECT_EQ(window->loginPage()->edtUsername->text(), u"demo"_s);
}

TEST_F(MainWindowTest, AFailedVersionGateEndsWithoutShowingAPage)
{
    // start() is not used here because it waits for a visible window, and this window must stay
    // hidden.
    services->openDatabases();
    window = std::make_unique<TfrmMain>(*services);
    window->quitProgram = [this] { quit = true; };
    // This gate answers at once, inside FormCreate, so the checks can follow directly without
    // running the event loop.
    window->versionGate = [](const std::function<void(bool)>& done) { done(false); };
    window->FormCreate();
    EXPECT_TRUE(quit);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(services->signIn().bVersionOK);
}

// Stored credentials open Home and start the sign-in as the window shows.
TEST_F(MainWindowTest, StoredCredentialsOpenHomeAndSignInAtOnce)
{
    services->openDatabases();
    services->WriteSetting(u"username"_s, u"demo"_s);
    services->WriteSetting(u"loadreadings"_s, u"1 year"_s);
    // This text is not in the combo box's list. The check at the end expects "1 reading per 2
    // hours" in its place, while the valid "1 year" stored beside it is kept.
    services->WriteSetting(u"showreadings"_s, u"not an item"_s);
    services->settings().close();
    window = std::make_unique<TfrmMain>(*services);
    window->findChild<LanguageAndUnits*>()->failureShownMs = 10;
    int signIns = 0;
    // Connected before FormCreate, since the signal comes during start-up. start() would return
    // too late for that, which is why this test does its steps by hand.
    QObject::connect(window.get(), &TfrmMain::startStoredSignIn, [&signIns] { ++signIns; });
    // Without a credential store there is no stored password; give it as the store would.
    window->versionGate = [this](const std::function<void(bool)>& done) {
        services->signIn().sCurrentPassword = u"demo"_s;
        done(true);
    };
    window->FormCreate();
    ASSERT_TRUE(test::processEventsUntil([this] { return window->isVisible(); }));
    EXPECT_EQ(window->activeTab(), tabHome);
    // Exactly one: neither a missed sign-in nor a second one when the window shows.
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(window->graphsPage()->chartOptions().cbLoadREadings->currentText(), u"1 year"_s);
    EXPECT_EQ(window->graphsPage()->chartOptions().cbShowReadings->currentText(), u"1 reading per 2 hours"_s);
}

// Qt WebEngine's libraries take longer to load than the whole log-in window takes to show: a start that shows the
// log-in maps none of them, and the first browser loads them. In a fresh process of its own, as the program starts.
TEST_F(MainWindowTest, TheLogInShowsWithoutTheWebEngineWhichTheFirstBrowserLoads)
{
    // Linux lists the libraries mapped into a process in this file. If it cannot be opened the
    // answer is false, so the check after the browser is made would fail rather than pass
    // unnoticed.
    const auto webEngineMapped = [] {
        QFile maps(u"/proc/self/maps"_s);
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
    };
    // In this style GoogleTest starts the test program again for the child process instead of only
    // forking. A plain fork would inherit libraries that earlier tests had already loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells what went wrong: 1 when the engine was mapped at the log-in, 2 when the
    // browser is no web view or did not load it, 3 for both. The library is looked for again only
    // after WebBrowser1 was asked for. _Exit leaves at once, without destructors or exit handlers.
    EXPECT_EXIT(
        {
            start();
            const bool mappedAtLogIn = webEngineMapped();
            const bool isBrowser = window->homePage()->WebBrowser1()->inherits("QWebEngineView");
            std::_Exit((mappedAtLogIn ? 1 : 0) + (webEngineMapped() && isBrowser ? 0 : 2));
        },
        ::testing::ExitedWithCode(0), "");
}

// Neither the memory tables nor the farm filter's clear button (a search of the icon theme) hold up the log-in
// window; both are there once the pages past the log-in are made and the farm pane shows.
TEST_F(MainWindowTest, TheMemoryTablesAndTheFarmFiltersClearButtonComeWithThePagesPastTheLogIn)
{
    start();
    EXPECT_FALSE(services->memory().database().isOpen());
    EXPECT_FALSE(window->sb1->isClearButtonEnabled());
    // Going past the log-in makes the other pages, and the checks below need both this and the
    // opened farm pane.
    window->ShowTab(tabAanbevelings);
    window->slideFarmPaneOpen();
    EXPECT_TRUE(services->memory().database().isOpen());
    EXPECT_TRUE(window->sb1->isVisible());
    EXPECT_TRUE(window->sb1->isClearButtonEnabled());
}

TEST_F(MainWindowTest, PagesAreBuiltWhenFirstAskedForAndEachShowsInItsOwnPlace)
{
    start();
    // The log-in shows before any other subsystem's page is made.
    EXPECT_EQ(window->TabControl1->findChildren<TabPage*>(Qt::FindDirectChildrenOnly).size(), 2);
    // Asking for one page makes them all behind the log-in, which stays in front.
    EXPECT_NE(window->birdsEyeViewPage(), nullptr);
    EXPECT_EQ(window->TabControl1->currentWidget(), window->loginPage());
    EXPECT_EQ(window->TabControl1->findChildren<TabPage*>(Qt::FindDirectChildrenOnly).size(), kTabCount);
    // The numbers are cast straight to Tab, so the enum's values have to run from 0 to kTabCount -
    // 1 without gaps. A new page is then covered without a change here.
    for (int i = 0; i < kTabCount; ++i) {
        const Tab tab = static_cast<Tab>(i);
        window->ShowTab(tab);
        EXPECT_EQ(window->activeTab(), tab);
        EXPECT_EQ(window->TabControl1->currentWidget(), window->page(tab)) << "page " << i;
    }
}

TEST_F(MainWindowTest, ShowTabSetsTheHeaderForEachPage)
{
    start();
    // The graphs page offers btnLandOpstelling only with this right; the end of the test takes it
    // away again to see the button go.
    services->signIn().bMayEditFields = true;
    struct Case {
        Tab tab;
        // aanbevelings, print, email, landopstelling, map, weather, anderplaas, soiltemp, preparegrafieke, header,
        // graph strip
        std::array<bool, 11> visible;
    };
    // Read a row against the order given above. For tabGraphs it means that aanbevelings, print,
    // landopstelling, soiltemp, the header and the graph strip show, while email, map, weather,
    // anderplaas and preparegrafieke do not.
    const Case cases[] = {
        {tabHome, {false, false, false, false, false, false, true, false, false, true, false}},
        {tabAanbevelings, {false, true, true, true, true, true, true, false, false, true, false}},
        {tabLogin, {false, false, false, false, false, false, true, false, false, false, false}},
        {tabGraphs, {true, true, false, true, false, false, false, true, false, true, true}},
        {tabSoilTemps, {true, true, false, false, false, false, true, false, true, true, false}},
        {tabColdUnits, {true, false, false, false, false, false, true, true, true, true, false}},
        {tabLandOpstellings, {true, false, false, true, false, false, true, false, false, true, false}},
        {tabWeatherstationGraph, {true, true, false, false, false, false, true, false, false, true, false}},
        {tabProbesMonitor, {false, false, false, false, false, false, true, false, false, true, false}},
        {tabQuotes, {false, false, false, false, false, false, true, false, false, true, false}},
        {tabBigScreen, {true, false, false, false, false, false, true, false, false, true, false}},
    };
    window->show();
    for (const auto& c : cases) {
        window->ShowTab(c.tab);
        EXPECT_EQ(window->activeTab(), c.tab);
        // The buttons' own visibility, whether or not the header around them shows.
        const std::array<bool, 11> actual{
            !window->btnAanbevelings->isHidden(),        !window->btnPrint->isHidden(),
            !window->btnEmailAanbevelings->isHidden(),   !window->btnLandOpstelling->isHidden(),
            !window->btnViewGoogleMap->isHidden(),       !window->btnweatherstation->isHidden(),
            !window->btnAnderPlaas->isHidden(),          !window->btnSoilTemp->isHidden(),
            !window->btnPrepareGrafieke->isHidden(),     !window->pnlHeader->isHidden(),
            !window->pnlGraphRecommendations->isHidden()};
        // Whole arrays are compared, so a failure prints all eleven flags for the page together.
        EXPECT_EQ(actual, c.visible) << "page " << static_cast<int>(c.tab);
        EXPECT_TRUE(window->btnWeervoorspelling->isHidden());
    }
    // Without the field-edit right there is no Field Setup button; in archive mode no strip.
    services->signIn().bMayEditFields = false;
    services->signIn().bHistoryMode = true;
    // The header is set when a page is shown, so after a change of the sign-in state the page is
    // shown again, even though it is already the active one.
    window->ShowTab(tabGraphs);
    EXPECT_TRUE(window->btnLandOpstelling->isHidden());
    EXPECT_TRUE(window->pnlGraphRecommendations->isHidden());
}

// FormCloseQuery answers whether the window may close. On these pages it must say no and move to
// another page instead.
TEST_F(MainWindowTest, ClosingGoesBackAPageOnTheDeeperPages)
{
    start();
    int reloads = 0;
    // Asking for this page also makes the other pages, so the loop below can show each of them at
    // once.
    QObject::connect(window->recommendationsPage(), &RecommendationsPage::KryAanbevelings, [&reloads] { ++reloads; });
    struct Case {
        Tab from;
        QString returnTo;
        Tab to;
        int reloads;
    };
    // The same page can lead to two places: tabGraphs goes to tabAanbevelings, but with "pm" in
    // sReturnTo it goes to tabProbesMonitor. Only tabNuweFieldSetup without a return target
    // reloads the recommendations, and it does so once.
    const Case cases[] = {
        {tabColdUnits, {}, tabSoilTemps, 0},         {tabSoilTemps, {}, tabGraphs, 0},
        {tabSeasonSummary, {}, tabGraphs, 0},        {tabGraphs, u"pm"_s, tabProbesMonitor, 0},
        {tabGraphs, {}, tabAanbevelings, 0},         {tabFlowData, {}, tabAanbevelings, 0},
        {tabMap, u"pm"_s, tabProbesMonitor, 0},      {tabWeatherstationGraph, {}, tabAanbevelings, 0},
        {tabNuweFieldSetup, {}, tabAanbevelings, 1}, {tabNuweFieldSetup, u"pm"_s, tabProbesMonitor, 0},
        {tabBigScreen, {}, tabAanbevelings, 0},
    };
    for (const auto& c : cases) {
        reloads = 0;
        window->ShowTab(c.from);
        services->signIn().sReturnTo = c.returnTo;
        EXPECT_FALSE(window->FormCloseQuery());
        EXPECT_EQ(window->activeTab(), c.to) << "from page " << static_cast<int>(c.from);
        EXPECT_EQ(reloads, c.reloads);
        // The return target serves for one close. If it stayed set, a later close on an unrelated
        // page would jump to the Probe Monitor.
        EXPECT_TRUE(services->signIn().sReturnTo.isEmpty());
    }
    // A second close after returning to the Probe Monitor ends the program.
    window->ShowTab(tabGraphs);
    services->signIn().sReturnTo = u"pm"_s;
    EXPECT_FALSE(window->FormCloseQuery());
    services->signIn().bBigPictureShown = true;
    EXPECT_FALSE(window->FormCloseQuery());
    EXPECT_EQ(window->activeTab(), tabProbesMonitor);
}

TEST_F(MainWindowTest, ClosingElsewhereKeepsTheFeedbackAndEnds)
{
    start();
    window->ShowTab(tabAanbevelings);
    // Quotation marks and an ampersand are in the text because they are the characters a careless
    // way of storing would change.
    window->bugReportPage()->wwMemoEdit1->setPlainText(u"The graph \"jumps\" & more"_s);
    // On this page nothing lies behind, so the answer is yes and the draft has to be stored by the
    // time the call returns.
    EXPECT_TRUE(window->FormCloseQuery());
    services->openDatabases();
    EXPECT_EQ(services->ReadSetting(u"Feedback Form"_s), u"The graph \"jumps\" & more"_s);
}

TEST_F(MainWindowTest, ReportProblemOpensTheBugReportPageOnTheDraftAndCancelReturns)
{
    start([](ProgramServices& stored) {
        stored.WriteSetting(u"Feedback Form"_s, u"Draft from last time"_s);
        stored.WriteSetting(u"email address"_s, u"agent@farm.co.za"_s);
    });
    BugReportPage* report = window->bugReportPage();
    // Both buttons go through the same round. The second round also shows that Cancel leaves the
    // stored draft and address in place, because they must be filled in again.
    for (QPushButton* opener : {window->btnReportBug, window->imgReportBug}) {
        window->ShowTab(tabGraphs);
        opener->click();
        EXPECT_EQ(window->activeTab(), tabReportFault);
        EXPECT_EQ(report->wwMemoEdit1->toPlainText(), u"Draft from last time"_s);
        EXPECT_EQ(report->edtEmailAddress->text(), u"agent@farm.co.za"_s);
        report->btnFeedbackCancel->click();
        EXPECT_EQ(window->activeTab(), tabGraphs);
    }
    // A page finishing after the user went elsewhere leaves them where they are.
    window->btnReportBug->click();
    window->ShowTab(tabHome);
    // Called directly because the page, with its button, is no longer in front. It stands for an
    // action on the page that ends late; returning to the graphs now would pull the user away from
    // Home.
    report->btnFeedbackCancelClick();
    EXPECT_EQ(window->activeTab(), tabHome);
}

TEST_F(MainWindowTest, F3OpensTheOverviewAndEscLeavesIt)
{
    start();
    window->show();
    int requests = 0;
    int reloads = 0;
    QObject::connect(window.get(), &TfrmMain::bigScreenRequested, [&requests] { ++requests; });
    QObject::connect(window.get(), &TfrmMain::farmRecommendationsRequested, [&reloads] { ++reloads; });
    window->ShowTab(tabAanbevelings);
    // Ticked beforehand so that the check below can see the overview clear it on opening.
    window->bigScreenPage()->cbAutoRefreshBigScreen->setChecked(true);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier);
    sendKey(&press);
    // The release is what opens the overview. Press and release together give one request, and a
    // release alone gives the second one below.
    sendKey(&release);
    EXPECT_EQ(window->activeTab(), tabBigScreen);
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(window->pnlHeader->isVisible());
    EXPECT_FALSE(window->bigScreenPage()->cbAutoRefreshBigScreen->isChecked());

    // F3 on the overview loads it again.
    sendKey(&release);
    EXPECT_EQ(requests, 2);

    // Ticking the box by itself starts the refresh timer. Leaving the page has to stop it, or it
    // would go on firing behind other pages.
    window->bigScreenPage()->cbAutoRefreshBigScreen->setChecked(true);
    EXPECT_TRUE(window->tmrBigScreen.isActive());
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    sendKey(&esc);
    EXPECT_EQ(window->activeTab(), tabAanbevelings);
    EXPECT_EQ(reloads, 1) << "leaving the overview reloads the recommendations";
    EXPECT_TRUE(window->pnlHeader->isVisible());
    EXPECT_FALSE(window->tmrBigScreen.isActive());
    EXPECT_FALSE(window->bigScreenPage()->cbAutoRefreshBigScreen->isChecked());
}

TEST_F(MainWindowTest, UpAndDownStepThroughTheFieldListSkippingHeadings)
{
    start();
    GraphsPage* graphs = window->graphsPage();
    // The number is the item's tag: 0 for a heading, 1 for a field. The rows are therefore 0
    // heading, 1 field, 2 heading, 3 field, 4 field.
    const std::pair<QString, int> items[] = {
        {u"Group A"_s, 0}, {u"Block 1"_s, 1}, {u"Group B"_s, 0}, {u"Block 2"_s, 1}, {u"Block 3"_s, 1}};
    for (const auto& [text, tag] : items) {
        auto* item = new QListWidgetItem(text, graphs->fieldList().list());
        item->setData(GraphsPage::TagRole, tag);
    }
    QStringList picked;
    QObject::connect(graphs, &GraphsPage::ListBox13ItemClick,
                     [&picked](QListWidgetItem* item) { picked << item->text(); });
    // Starting on row 1, two steps down go to 3, passing the heading on 2, and to 4. The third
    // finds nothing further and returns false. Two steps up go back to 3 and to 1.
    graphs->fieldList().list()->setCurrentRow(1);
    EXPECT_TRUE(graphs->stepFieldList(1));
    EXPECT_TRUE(graphs->stepFieldList(1));
    EXPECT_FALSE(graphs->stepFieldList(1)); // already the last item
    EXPECT_TRUE(graphs->stepFieldList(-1));
    EXPECT_TRUE(graphs->stepFieldList(-1));
    // Each step reports its item as a click on the list would. The refused step adds nothing, and
    // neither does setting the start row.
    EXPECT_EQ(picked, (QStringList{u"Block 2"_s, u"Block 3"_s, u"Block 2"_s, u"Block 1"_s}));
    // Up from the first field stops on the heading above it, as there is nowhere further to go.
    EXPECT_TRUE(graphs->stepFieldList(-1));
    // Returning true and landing on row 0 belong together; only the next step up, from row 0, is
    // refused.
    EXPECT_EQ(graphs->fieldList().list()->currentRow(), 0);
    EXPECT_FALSE(graphs->stepFieldList(-1));
}

TEST_F(MainWindowTest, LeftAndRightScrollTheGraphsWhileHeld)
{
    start();
    window->show();
    window->ShowTab(tabGraphs);
    QScrollBar* bar = window->graphsPage()->periodControls().ScrollBar2;
    // Starts well inside the range, so that the steps to the right are not cut off at the end of
    // the bar.
    bar->setValue(7500);
    // Has to be in place before the key is sent, or it would miss the press and the key would not
    // count as held.
    installKeyStateTracker();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    sendKey(&press);
    // The first step of 100, from 7500 to 7600, happens with the press itself and needs no timer.
    // Reaching 7800 below then takes further steps while no other key event is sent.
    EXPECT_EQ(bar->value(), 7600);
    // Held: it keeps going; released: it stops.
    ASSERT_TRUE(test::processEventsUntil([bar] { return bar->value() >= 7800; }));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    sendKey(&release);
    // The first 200 ms let a step that was already under way finish. The value is read after that,
    // and a second 200 ms must leave it alone.
    test::processEventsUntil([] { return false; }, 200);
    const int stopped = bar->value();
    test::processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(bar->value(), stopped);
}

} // namespace

namespace {

TEST_F(MainWindowTest, TheProgramFontIsTheDesignsOrAnArialMetricFace)
{
    const QStringList installed = QFontDatabase::families();
    // Takes the first family in the program's own order that is installed, ignoring case, so the
    // test follows the machine's fonts. Without any of them it is skipped, not failed.
    QString expected;
    for (const QString& family : programFontFamilies()) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            expected = family;
            break;
        }
    }
    if (expected.isEmpty())
        GTEST_SKIP() << "neither Trebuchet MS nor an Arial-metric face (fonts-liberation) is installed";
    const QFont font = programFont();
    // QFont::family returns the name asked for even when the font is missing. QFontInfo tells
    // which font was really matched.
    EXPECT_EQ(QFontInfo(font).family(), expected) << "resolved, not merely asked for";
    EXPECT_EQ(font.pointSize(), 12);
}

TEST_F(MainWindowTest, FarmPaneCaptionsShrinkOrEndInAnEllipsisWithTheirWholeTextAsHint)
{
    // The application font is shared by all tests in the process, so it is kept here and put back
    // at the end.
    const QFont before = QApplication::font();
    QApplication::setFont(programFont());
    start();
    // The pane is hidden at the log-in. It is shown and fixed at 245 pixels so that the long
    // captions are certain to be short of room.
    window->Panel2->show();
    window->Panel2->setFixedWidth(245);
    window->Button19->show();
    const QString captions[] = {
        u"Quotes, Orders, Stock, Jobcards!"_s,
        u"¡Cotizaciones, pedidos, existencias, tarjetas de trabajo!"_s,
        u"Refresh"_s,
    };
    for (const QString& caption : captions) {
        SCOPED_TRACE(caption.toStdString());
        window->Button19->setText(caption);
        // The layout sets the button's width in the event loop. Measuring earlier would compare
        // the caption with a width that is not final.
        ASSERT_TRUE(test::processEventsUntil([&] { return window->Button19->width() > 200; }));
        auto* button = static_cast<PaneButton*>(window->Button19);
        const QString shown = button->shownCaption();
        // Measured in the font the button really draws with, which may be smaller than its own
        // font. Together with the next check it allows two outcomes: the whole caption, or a cut
        // one ending in U+2026.
        EXPECT_LE(QFontMetrics(button->shownFont()).horizontalAdvance(shown), button->captionWidth());
        EXPECT_TRUE(shown == caption || shown.endsWith(QChar(0x2026)));
        EXPECT_LE(button->width(), 245);
        // A help event is what Qt sends when the pointer rests on a widget. Sending it directly
        // avoids waiting for the hover delay.
        QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &tip);
        // A hint is expected only for a cut caption, and then with the whole text. For a caption
        // shown whole, no tool tip may appear.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), shown == caption ? QString() : caption);
        QToolTip::hideText();
        // hideText does not hide the tip at once. Without this wait the next round could read the
        // tip of the caption before it.
        ASSERT_TRUE(test::processEventsUntil([] { return !QToolTip::isVisible(); }));
    }
    // The short caption comes last to show that nothing of the earlier shrinking or cutting stays
    // behind.
    EXPECT_EQ(static_cast<PaneButton*>(window->Button19)->shownCaption(), u"Refresh"_s);
    // The window goes before the font is put back, so that its widgets do not have to handle one
    // more font change.
    window.reset();
    QApplication::setFont(before);
}

TEST_F(MainWindowTest, TheHeaderShowsWholeCaptionsAndALongerTranslationDoesNotWidenTheWindow)
{
    const QFont before = QApplication::font();
    QApplication::setFont(programFont());
    start();
    window->ShowTab(tabAanbevelings);
    window->pnlHeader->show();
    window->resize(1180, 732);
    test::processEventsUntil([] { return false; }, 100);
    // Collects the buttons anew on each call, because which of them show can change with the
    // window's width.
    const auto shownButtons = [this] {
        QList<PaneButton*> shown;
        for (PaneButton* button : window->pnlHeader->findChildren<PaneButton*>())
            if (button->isVisible())
                shown << button;
        return shown;
    };
    // Without this the loops below would pass on an empty list.
    ASSERT_GT(shownButtons().size(), 5);
    for (PaneButton* button : shownButtons())
        EXPECT_EQ(button->shownCaption(), button->text());

    // A window a little narrower than the header wants, as a longer translation makes it: the window keeps
    // its width and the captions are drawn a little smaller, still whole.
    const int narrower = window->pnlHeader->sizeHint().width() * 92 / 100;
    window->resize(narrower, 732);
    test::processEventsUntil([] { return false; }, 100);
    // If the header's buttons insisted on their wanted width as a minimum, the layout would hold
    // the window wider than asked.
    EXPECT_EQ(window->width(), narrower);
    int widths = 0, hints = 0;
    for (PaneButton* button : shownButtons()) {
        EXPECT_EQ(button->shownCaption(), button->text());
        widths += button->width();
        hints += button->sizeHint().width();
    }
    // Proves that the buttons really were squeezed. Otherwise whole captions would only show that
    // there was room enough.
    EXPECT_LT(widths, hints);
    window.reset();
    QApplication::setFont(before);
}

} // namespace
