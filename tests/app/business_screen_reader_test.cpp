/*
 * Reads and works the signed-in window through Qt's accessibility interfaces, as a screen reader
 * would. A parameterised test runs once per part of the program: it takes that part's page steps
 * in order, in one window, and collects what the access guard finds after each step. Later steps
 * may therefore start from the page an earlier one left open. Two further tests cover the Reports
 * title and the report options, using small helpers that walk the accessible tree. The options
 * test follows a press as far as the fields of the request recorded in the service's journal.
 */
#include "business/accounts_list_page.h"
#include "business/business_pages.h"
#include "business/capture_stock_page.h"
#include "business/jobcard_editor.h"
#include "business/jobcard_page.h"
#include "business/order_list_page.h"
#include "business/orders_desk.h"
#include "business/quote_editor_page.h"
#include "business/quote_list_page.h"
#include "business/quotes_desk.h"
#include "reports/report_list_page.h"
#include "reports/report_option_tree.h"
#include "reports/report_order_page.h"
#include "reports/report_page.h"
#include "signed_in_window.h"
#include "tests/support/gui/access_guard.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/business_list.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The signed-in window on a 1366x768 screen, built while a screen reader listens: the business desk, the accounts
// list and the reports, read through the accessibility of their own widgets.
class BusinessScreenReaderTest : public test::SignedInWindowAt1366Test {
protected:
    void SetUp() override
    {
        // The reader comes before the base set-up so that it is already listening while the window
        // is built; swapping the two lines would build the window with no reader present.
        m_reader = std::make_unique<test::ListeningScreenReader>();
        SignedInWindowAt1366Test::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the reader outlives the base class's tear-down and is released
        // last.
        SignedInWindowAt1366Test::TearDown();
        m_reader.reset();
    }

public:
    using test::SignedInWindowAt1366Test::settle;
    using test::SignedInWindowAt1366Test::window;

    QuotesDesk* desk() const { return window->page(Tab::tabQuotes)->findChild<QuotesDesk*>(); }
    // The cast is unchecked, so it relies on the page under tabQuotes being a QuotesPage;
    // reports() relies on its own page in the same way.
    QuotesPage* quotesPage() const { return static_cast<QuotesPage*>(window->page(Tab::tabQuotes)); }
    AccountsListView* accounts() const { return window->page(Tab::tabAccountsList)->findChild<AccountsListView*>(); }
    ReportPage* reports() const { return static_cast<ReportPage*>(window->page(Tab::tabReport)); }

    // What the guard finds in the window as it now stands, each finding headed by `where`.
    QStringList findingsAt(const QString& where)
    {
        // Pending work and slides are brought to an end first, so the guard reads the page in its
        // final layout and not halfway through a movement.
        settle();
        layOutSlidesEnded();
        QStringList found;
        for (const QString& finding : test::accessFindings(window.get()))
            found << where + u": " + finding;
        return found;
    }

    // A screen reader's press on the first painted item of `list` that a press acts on.
    bool pressFirstItem(BusinessList* list)
    {
        // Rows may arrive after the page shows, so this waits for a visible list with at least one
        // row. If none comes in time it returns false, and the caller's ASSERT_TRUE fails the
        // step.
        if (!test::processEventsUntil([list] { return list->isVisible() && list->visibleRows() > 0; }))
            return false;
        return test::pressFirstItem(list);
    }

private:
    std::unique_ptr<test::ListeningScreenReader> m_reader;
};

// One page as the user brings it up, from the page before it in its part.
struct PageStep {
    QString where;
    // Takes the fixture as an argument because the steps are built before any fixture exists. It
    // returns void, which lets a step use ASSERT macros.
    std::function<void(BusinessScreenReaderTest&)> show;
};

struct Part {
    // Becomes the last piece of the test's name, so it must be unique among the parts and hold
    // only letters, digits and underscores. It points at a string literal, which outlives every
    // copy of the Part.
    const char* name;
    std::vector<PageStep> pages;
};

// GoogleTest finds this by argument lookup and prints the part's name in its messages in place of
// the raw bytes of the struct.
void PrintTo(const Part& part, std::ostream* out)
{
    *out << part.name;
}

// Appends one step for each tab, numbered from 0: "quote list" with a count of 4 gives "quote list
// tab 0" to "quote list tab 3". `tabs` is a plain function pointer, so the lambdas passed in
// cannot capture anything.
void tabsOf(std::vector<PageStep>& steps, const QString& where, QTabWidget* (*tabs)(BusinessScreenReaderTest&),
            int count)
{
    for (int i = 0; i < count; ++i)
        steps.push_back({where + u" tab "_s + QString::number(i), [tabs, i](BusinessScreenReaderTest& t) {
                             // The tab widget is looked up when the step runs, not when the list
                             // is built, since no window exists at that point.
                             tabs(t)->setCurrentIndex(i);
                         }});
}

// Runs while the test parameters are generated, so it may only store text and lambdas and must not
// touch a window. Each part becomes a test with a fresh window, which is why its first step has to
// find its own way in.
std::vector<Part> parts()
{
    std::vector<PageStep> quotes{
        {u"Quotes page as it first shows"_s, [](auto& t) { t.window->ShowTab(Tab::tabQuotes); }},
        {u"the farm list's Quotes, Orders, Stock, Jobcards"_s, [](auto& t) { t.window->Button19->click(); }},
        {u"Quotes"_s, [](auto& t) { t.desk()->SpeedButton9->click(); }}};
    // The count is kept by hand: a tab added to the widget is not visited until this number grows.
    // QTabWidget ignores an index past its end, so too high a number would just read the last tab
    // again.
    tabsOf(quotes, u"quote list"_s, [](auto& t) { return t.desk()->tabQuotesList->tabcontrol15; }, 4);
    quotes.push_back({u"a quote in its editor"_s, [](auto& t) {
                          // The tab steps above end on tab 3, so the first tab is chosen again
                          // before a quote is pressed.
                          t.desk()->tabQuotesList->tabcontrol15->setCurrentIndex(0);
                          ASSERT_TRUE(t.pressFirstItem(t.desk()->tabQuotesList->lbExistingQuotes));
                      }});
    quotes.push_back({u"Order new stock"_s, [](auto& t) { t.desk()->speedbutton10->click(); }});
    // Presses no navigation button of its own, so it depends on the step before it having brought
    // up the order list.
    quotes.push_back({u"an order in its editor"_s, [](auto& t) {
                          ASSERT_TRUE(t.pressFirstItem(t.desk()->orders->tabOrderList->lbExistingOrders));
                      }});

    std::vector<PageStep> jobCards{
        {u"Job Cards"_s, [](auto& t) {
             t.window->Button19->click();
             t.desk()->btnJobCards->click();
         }}};
    tabsOf(jobCards, u"job cards"_s, [](auto& t) { return t.desk()->tabJobCards->tcJobcards; }, 4);
    jobCards.push_back({u"a job card in its editor"_s, [](auto& t) {
                            JobCardsPage* cards = t.desk()->tabJobCards;
                            // Chosen by widget and not by number, so this step still works if the
                            // tabs change their order.
                            cards->tcJobcards->setCurrentWidget(cards->tabJCCurrent);
                            ASSERT_TRUE(t.pressFirstItem(cards->lbCurrentJobcards));
                        }});
    jobCards.push_back({u"a new job card's item and parcel forms"_s, [](auto& t) {
                            JobCardsPage* cards = t.desk()->tabJobCards;
                            // The step before left a job card open in its editor; pressing Job
                            // Cards again returns to the lists before the tab for a new card is
                            // chosen.
                            t.desk()->btnJobCards->click();
                            cards->tcJobcards->setCurrentWidget(cards->tabJCCreateNew);
                            t.settle();
                            // Both buttons are pressed within one step, so the guard reads the
                            // page after the two of them and not after each.
                            cards->tabJCCreateNew->btnJCAddItem->click();
                            cards->tabJCCreateNew->btnJCAddParcel->click();
                        }});

    std::vector<PageStep> stock{
        {u"Stock On Hand"_s, [](auto& t) {
             t.window->Button19->click();
             t.desk()->btnCheckStock->click();
         }},
        {u"Send stock to another agent"_s, [](auto& t) { t.desk()->SpeedButton13->click(); }},
        {u"Stock Take"_s, [](auto& t) { t.desk()->btnDoStockTake->click(); }},
        {u"Capture new stock from supplier"_s, [](auto& t) { t.quotesPage()->btnCaptureNewStock->click(); }},
        {u"Stock Enquiry"_s, [](auto& t) { t.desk()->tabCaptureNewStock->btnStockEnquiry->click(); }},
        {u"Purchase Orders"_s, [](auto& t) {
             // The button pressed next sits on the capture page, and the step before has moved
             // away from it, so that page is opened again first. The Pricelist step does the same.
             t.quotesPage()->btnCaptureNewStock->click();
             t.desk()->tabCaptureNewStock->Button36->click();
         }},
        {u"Pricelist"_s, [](auto& t) {
             t.quotesPage()->btnCaptureNewStock->click();
             t.desk()->tabCaptureNewStock->btnStockPricelist->click();
         }},
        {u"Rentals Overview"_s, [](auto& t) { t.quotesPage()->btnRentalStock->click(); }}};

    std::vector<PageStep> accounts{
        {u"Accounts List as it first shows"_s, [](auto& t) { t.window->ShowTab(Tab::tabAccountsList); }},
        {u"Accounting"_s, [](auto& t) { t.window->btnAccounting->click(); }}};
    tabsOf(accounts, u"accounts list"_s, [](auto& t) { return t.accounts()->tcAccountsList; }, 4);

    std::vector<PageStep> reports{
        {u"Reports as it first shows"_s, [](auto& t) { t.window->ShowTab(Tab::tabReport); }},
        {u"Reports of the Recommendations"_s,
         [](auto& t) { Q_EMIT t.window->recommendationsPage()->reportsRequested(); }},
        {u"Create new report"_s, [](auto& t) { t.reports()->tabREportsList->btnCreateNewReport->click(); }}};

    return {{"QuotesAndOrders", quotes}, {"JobCards", jobCards}, {"Stock", stock}, {"AccountsList", accounts},
            {"Reports", reports}};
}

// Each Part gives one test with its own window, so pages left open in one part cannot affect
// another.
class BusinessPagesReadTest : public BusinessScreenReaderTest, public ::testing::WithParamInterface<Part> {};

// Each page and sub-page as the user brings it up: every control a click acts on has a name and a press, every
// text field a name, and Tab reaches every control in reading order.
TEST_P(BusinessPagesReadTest, EveryControlHasANameAPressAndATabStop)
{
    settle();
    QStringList findings;
    for (const PageStep& step : GetParam().pages) {
        step.show(*this);
        // An ASSERT inside a step's lambda only returns from that lambda. This check stops the
        // test itself, since the later steps build on the page that failed to come up.
        ASSERT_FALSE(HasFatalFailure()) << step.where.toStdString();
        findings << findingsAt(step.where);
    }
    // Checked once at the end, so a single run reports the findings of all the part's pages, each
    // headed by its step.
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// The generator turns a part into the test's suffix, as in
// BusinessPagesReadTest.EveryControlHasANameAPressAndATabStop/JobCards.
INSTANTIATE_TEST_SUITE_P(BusinessScreenReader, BusinessPagesReadTest, ::testing::ValuesIn(parts()),
                         [](const auto& info) { return std::string(info.param.name); });

// The Reports title reads "Show list of reports": a click on it, a screen reader's press and Space once Tab is on
// it each bring the report list back from the page that orders a report.
TEST_F(BusinessScreenReaderTest, TheReportsTitleBringsTheReportListBackByClickPressAndKey)
{
    settle();
    Q_EMIT window->recommendationsPage()->reportsRequested();
    settle();
    ReportPage* page = reports();
    QLabel* title = page->Label96;
    // Run before each of the three ways back. Its assertion proves the order page is showing, as
    // otherwise listShown could be true before the title was used at all.
    const auto orderPage = [&] {
        page->tabREportsList->btnCreateNewReport->click();
        settle();
        ASSERT_EQ(page->TabControl8->currentWidget(), page->TabItem5);
    };
    const auto listShown = [&] { return page->TabControl8->currentWidget() == page->tabREportsList; };

    ASSERT_NO_FATAL_FAILURE(orderPage());
    ASSERT_TRUE(reachable(title, title->rect().center()));
    // Sent to the native window at the title's mapped position, so Qt itself decides which widget
    // receives it; a widget covering the title would take the click.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, title->mapTo(window.get(), title->rect().center()));
    EXPECT_TRUE(test::processEventsUntil(listShown)) << "a click";

    ASSERT_NO_FATAL_FAILURE(orderPage());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(title);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), title->text());
    ASSERT_NE(iface->actionInterface(), nullptr);
    // doAction reports no result, so the list coming back is the only evidence that the press
    // worked.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(test::processEventsUntil(listShown)) << "a screen reader's press";

    ASSERT_NO_FATAL_FAILURE(orderPage());
    // A widget gains keyboard focus only in an active window, and activation arrives through
    // events, hence the wait for hasFocus before the key is sent.
    window->activateWindow();
    title->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::processEventsUntil([&] { return title->hasFocus(); }));
    QTest::keyClick(title, Qt::Key_Space);
    EXPECT_TRUE(test::processEventsUntil(listShown)) << "Space";
}

// The first node below `from`, depth first, that a screen reader reads with this name and role.
QAccessibleInterface* readerNode(QWidget* from, const QString& name, QAccessible::Role role)
{
    const std::function<QAccessibleInterface*(QAccessibleInterface*, int)> find =
        [&](QAccessibleInterface* node, int depth) -> QAccessibleInterface* {
        // An invisible node ends the search of its whole subtree, so controls inside hidden rows
        // are not found. The depth limit keeps the recursion bounded: `from` is depth 0, and nodes
        // down to depth 20 are examined.
        if (!node || depth > 20 || node->state().invisible)
            return nullptr;
        // A node is tested before its children and the first match wins, so a name that occurs
        // twice gives the one read first.
        if (node->role() == role && node->text(QAccessible::Name) == name)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* found = find(node->child(i), depth + 1))
                return found;
        return nullptr;
    };
    return find(QAccessible::queryAccessibleInterface(from), 0);
}

// A screen reader's action on `node`; false when it offers none of that name.
bool act(QAccessibleInterface* node, const QString& action)
{
    // Accepts null, so a failed readerNode search can be passed straight in and comes out as
    // false. True means only that the action was offered and called; callers check the effect
    // themselves.
    QAccessibleActionInterface* actions = node ? node->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

// What a screen reader reads walking down `from`: the names of the tick boxes, dates and edits, in its order.
QStringList readControls(QWidget* from)
{
    QStringList names;
    const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (!node || depth > 20 || node->state().invisible)
            return;
        const QAccessible::Role role = node->role();
        if (role == QAccessible::CheckBox || role == QAccessible::SpinBox || role == QAccessible::EditableText)
            names << node->text(QAccessible::Name);
        // A spin box, which is also how Qt presents date edits, has an inner text edit. Going down
        // into it could list the same control a second time.
        if (role == QAccessible::SpinBox)
            return;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(from), 0);
    return names;
}

// The report options are read row by row: a row's tick by its caption, then the boxes, dates and edits of its
// row. A screen reader's presses tick and untick them as clicks do: the field, the options and the run pressed so
// reach the order the service receives, and a row's tick turned while the schedule shows saves the schedule.
TEST_F(BusinessScreenReaderTest, AScreenReaderReadsTheReportOptionsRowByRowAndTicksThemAsAClickDoes)
{
    settle();
    Q_EMIT window->recommendationsPage()->reportsRequested();
    settle();
    reports()->tabREportsList->btnCreateNewReport->click();
    settle();
    ReportOrderPage* order = reports()->TabItem5;
    ReportOptionTree* tree = order->TreeView4;
    // The field list may fill after the page appears, and item(0) is used below, so the test waits
    // for both the tree and at least one field.
    ASSERT_TRUE(test::processEventsUntil([&] { return tree->isVisible() && order->lbReportFieldName->count() > 0; }));

    const QString simulation = u"Add Ovira Simulation for the period of the report"_s;
    // Order and repeats both count: the simulation and auger captions stand once under Topsoil
    // Chart and once under Bottomsoil Chart.
    const QStringList expected{u"Report Date Range"_s,
                               u"Report start date"_s,
                               u"Report end date"_s,
                               u"Seasonal Crops - full season"_s,
                               u"Topsoil Chart"_s,
                               simulation,
                               u"Auger Report Dots"_s,
                               u"Bottomsoil Chart"_s,
                               simulation,
                               u"Auger Report Dots"_s,
                               u"ETc Chart"_s,
                               u"ETo Chart"_s,
                               u"Depth Charts"_s,
                               u"Soil Temperatures Charts"_s,
                               u"Count Hours Below (eg. 10)"_s,
                               u"Count Hours Above (eg: 30)"_s,
                               u"Canopy and Outside Temperature Chart"_s,
                               u"Canopy Hours Below (eg. 10)"_s,
                               u"Canopy Hours Above (eg: 30)"_s,
                               u"Humidity Chart"_s,
                               u"Humidity Hours Below (eg. 10)"_s,
                               u"Humidity Hours Above (eg: 30)"_s,
                               u"EC Sensor"_s,
                               u"Flowmeter"_s,
                               u"Show only monthly totals (instead of each irrigation)"_s,
                               u"Rain Gauge"_s,
                               u"Show only monthly totals (instead of each irrigation/rainfall)"_s,
                               u"VPD Chart (Summary levels can be set by the VPD sensor setup)"_s,
                               u"Cold Units"_s,
                               u"Season start date"_s,
                               u"Heat Units"_s,
                               u"Base temperature"_s,
                               u"Comments for the period"_s,
                               u"Photos for the period"_s};
    // Joined into one text per side, so a mismatch is printed as a comparison of lines.
    EXPECT_EQ(readControls(tree).join(u'\n').toStdString(), expected.join(u'\n').toStdString());

    const QString field = order->lbReportFieldName->item(0)->text();
    ASSERT_TRUE(act(readerNode(order->lbReportFieldName, field, QAccessible::CheckBox),
                    QAccessibleActionInterface::pressAction()));
    // Two boxes bear this name; readerNode returns the first, the topsoil one. That is why the
    // topsoil box is expected to be unticked below while the bottomsoil box stays ticked.
    ASSERT_TRUE(act(readerNode(tree, u"Auger Report Dots"_s, QAccessible::CheckBox),
                    QAccessibleActionInterface::toggleAction()));
    ASSERT_TRUE(act(readerNode(tree, u"Seasonal Crops - full season"_s, QAccessible::CheckBox),
                    QAccessibleActionInterface::toggleAction()));
    QAccessibleInterface* etc = readerNode(tree, u"ETc Chart"_s, QAccessible::CheckBox);
    // The row must start ticked, or the press would turn it on and the later check that the
    // request has no "etc" field would test nothing.
    ASSERT_TRUE(etc && etc->state().checkable && etc->state().checked);
    ASSERT_TRUE(act(etc, QAccessibleActionInterface::pressAction()));
    EXPECT_FALSE(etc->state().checked);
    // What the user sees.
    EXPECT_EQ(order->tickedFields(), QStringList{field});
    EXPECT_FALSE(tree->cbReportTopsoilAuger->isChecked());
    EXPECT_TRUE(tree->cbReportBottomsoilAuger->isChecked());
    EXPECT_TRUE(tree->cbReportAutoDates->isChecked());
    EXPECT_EQ(tree->tvReportETC->checkState(0), Qt::Unchecked);

    const QString report2 = u"/actcode/reporting/report2.php"_s;
    // The service fails it, so no save dialog follows; the order is sent all the same.
    service.setFault(report2, {standin::Fault::Http500});
    ASSERT_TRUE(
        act(QAccessible::queryAccessibleInterface(order->btnReports2), QAccessibleActionInterface::pressAction()));
    // The failed request raises a message, which is closed before the test goes on. The fault is
    // then cleared so that it does not outlast this one order.
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    test::closeMessages();
    service.clearFaults();
    ASSERT_EQ(service.journalFor(report2).size(), 1);
    const standin::JournalEntry sent = service.journalFor(report2).first();
    EXPECT_EQ(sent.value(u"fieldname1"_s), field);
    // The two kinds of option travel differently when unticked: an auger box is sent as "0", while
    // a chart row such as "etc" leaves its field out altogether.
    EXPECT_EQ(sent.value(u"augerdotstop"_s), u"0"_s);
    EXPECT_EQ(sent.value(u"augerdotsbottom"_s), u"1"_s);
    EXPECT_EQ(sent.value(u"automaticdates"_s), u"1"_s);
    EXPECT_FALSE(sent.hasField(u"etc"_s));
    EXPECT_EQ(sent.value(u"eto"_s), u"1"_s);

    const QString schedule = u"/actcode/apps/reportsSchedule.php"_s;
    ASSERT_TRUE(act(QAccessible::queryAccessibleInterface(order->btnReportSchedule),
                    QAccessibleActionInterface::pressAction()));
    ASSERT_TRUE(test::processEventsUntil([&] { return order->scheduleShown(); }));
    ASSERT_TRUE(service.waitForRequests(schedule, 1, 10000));
    settle();
    // The loaded schedule set the options; the press turns the row from where that left it.
    const qsizetype before = service.journalFor(schedule).size();
    const bool ecWas = tree->tvReportEC->checkState(0) == Qt::Checked;
    ASSERT_TRUE(
        act(readerNode(tree, u"EC Sensor"_s, QAccessible::CheckBox), QAccessibleActionInterface::pressAction()));
    ASSERT_TRUE(service.waitForRequests(schedule, int(before) + 1, 10000));
    const standin::JournalEntry saved = service.journalFor(schedule).last();
    EXPECT_EQ(saved.value(u"action"_s), u"saveschedule"_s);
    // The field is present only when the row is ticked, and the press has just reversed it: ticked
    // before means no "ec" field in the save, unticked before means there is one.
    EXPECT_EQ(saved.hasField(u"ec"_s), !ecWas);
    settle();
}

} // namespace
