#include "business/business_pages.h"
#include "business/capture_stock_page.h"
#include "business/order_editor_page.h"
#include "business/orders_desk.h"
#include "business/price_list_page.h"
#include "business/quotes_desk.h"
#include "business/stock_desk.h"
#include "business/stock_on_hand_page.h"
#include "business/stock_query_page.h"
#include "business/stock_take_page.h"
#include "core/business/stock_replies.h"
#include "standin/order_scripts.h"
#include "standin/stock_scripts.h"
#include "tests/business/business_desk_fixture.h"
#include "tests/support/formula_cells.h"
#include "tests/support/gui/window_mouse.h"
#include "ui/wait/tfrm_wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// Lists, details, price list and export all go to this one address, so the tests pick requests by
// their action, and a fault set on it is narrowed by a field when only one kind of request should
// suffer.
const QString kDeskCheckStock = u"/actcode/apps/orderCheckStock.php"_s;

// The counts and colours of the list, read from a reply the stand-in does not send: a count that is no number.
TEST(StockReplies, CountsAreReadAsTextAndComparedAsNumbers)
{
    // Each row is irregular in its own way: A has no quote count, B has text where a number
    // belongs and no description, and C spells its key with capitals. No field mentions a stock
    // take, so that flag must come out false.
    const StockOnHandReply reply = readStockOnHand(R"({"Users":{"0":"demo","1":"agent1"},"XEROSTOCK":"1",
        "stock":{"A":{"desc":"First","in stock":"5","xero":"5.0"},"B":{"in stock":"n/a","on quote":"2"},
                 "C":{"In Stock":"1","on order":"0.0"}}})");
    ASSERT_TRUE(reply.readable);
    EXPECT_EQ(reply.users, (QStringList{u"demo"_s, u"agent1"_s}));
    EXPECT_TRUE(reply.xeroColumn);
    EXPECT_FALSE(reply.stockTakeDue);
    ASSERT_EQ(reply.rows.size(), 3u); // the row with text goes on to the next
    EXPECT_EQ(reply.rows[0].description, u"First"_s);
    // A count missing from the reply becomes the text "0", not an empty string.
    EXPECT_EQ(reply.rows[0].onQuote, u"0"_s);
    EXPECT_EQ(reply.rows[1].inStock, u"n/a"_s);
    EXPECT_EQ(reply.rows[2].inStock, u"1"_s);
    // A page of HTML must be reported as unreadable, so that it can be told from a valid reply
    // with no rows.
    EXPECT_FALSE(readStockOnHand("<html>error</html>").readable);

    struct Case {
        const char* count;
        bool opens;
    } counts[] = {{"2", true}, {"0", false}, {"0.0", false}, {"-1", false}, {"n/a", false}, {"", false}, {"0.5", true}};
    // A count opens its detail when it reads as a number above zero, so "0.5" does, while "0.0",
    // "-1", "n/a" and the empty text do not. The streamed count names the case that failed.
    for (const Case& c : counts)
        EXPECT_EQ(countOpensDetail(QString::fromLatin1(c.count)), c.opens) << c.count;
    // Two numbers are compared by value, so "5.0" agrees with "5". When neither side is a number,
    // equal text agrees, and a number never matches text.
    EXPECT_TRUE(xeroAgrees(u"5.0"_s, u"5"_s));
    EXPECT_FALSE(xeroAgrees(u"6"_s, u"5"_s));
    EXPECT_TRUE(xeroAgrees(u"n/a"_s, u"n/a"_s));
    EXPECT_FALSE(xeroAgrees(u"n/a"_s, u"5"_s));
    // The name is built from the filter, the date and the time without separators: 3 April 2025 at
    // 15:30 gives "20250403 1530". Leaving out the colon matters, as Windows does not accept one
    // in a file name.
    EXPECT_EQ(stockExportFileName(u"All"_s, QDateTime(QDate(2025, 4, 3), QTime(15, 30))),
              u"All Stock On Hand 20250403 1530.csv"_s);
}

// Builds a complete quotes desk for the user demo and takes the stock desk from it, so that jumps
// from stock to the quote, order and price list pages can be followed as well.
class StockDeskTest : public test::BusinessDeskTest {
protected:
    // The save dialog once it shows; null when none does.
    QFileDialog* shownSaveDialog()
    {
        QFileDialog* dialog = nullptr;
        // The result of the wait is not checked here: when time runs out the pointer is still
        // null, and the calling test asserts on that. If several dialogs are visible, the last one
        // found is returned.
        test::processEventsUntil([&] {
            for (QFileDialog* d : mainWindow->findChildren<QFileDialog*>())
                if (d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        });
        return dialog;
    }

    void SetUp() override
    {
        // A fatal assertion only leaves the function it stands in, so calls to helpers that assert
        // are wrapped; without the wrapper the caller would carry on after the helper had failed.
        ASSERT_NO_FATAL_FAILURE(startServices());
        SignInState& state = signInAs(u"demo"_s);
        // The rights are set before the pages are built, so whatever the pages read of them while
        // being constructed is already in place.
        state.bMaySeeQuotes = true;
        state.bMayCaptureStock = true;
        page = new QuotesPage(mainWindow.get());
        quotes = new QuotesDesk(*services, page);
        mainWindow->resize(1300, 800);
        quotes->resize(1300, 800);
        desk = quotes->stock;
        // Files the desk wants to open are only noted down, so no spreadsheet starts during a test
        // and the path can be compared.
        desk->openFile = [this](const QString& path) { opened << path; };
    }

    void TearDown() override
    {
        // A test may end, or fail, with a save dialog still up; it is cancelled before the base
        // class starts its own teardown.
        for (QFileDialog* d : mainWindow->findChildren<QFileDialog*>())
            d->reject();
        BusinessDeskTest::TearDown();
    }

    StockOnHandPage* stockPage() const { return desk->tabViewStock; }
    using BusinessDeskTest::sent;
    // Fixes the address for the common case. The using declaration above is needed because a
    // function of this name in the derived class would otherwise hide the overloads of the base,
    // which this one calls.
    QList<standin::JournalEntry> sent(const QString& action) const { return sent(kDeskCheckStock, action); }

    // Chooses the filter, presses the button for the list and returns once the reply has been
    // dealt with. An empty filter leaves the current choice as it is.
    void loadList(const QString& filter = {})
    {
        QComboBox* users = stockPage()->cbFilterCheckStock;
        // An agent not yet in the box needs one list loaded first. The inner call passes no
        // filter, so the recursion goes one level deep, and the first use with an agent's name
        // sends two list requests.
        if (!filter.isEmpty() && users->findText(filter) < 0) {
            ASSERT_NO_FATAL_FAILURE(loadList()); // the agents come with the first list
        }
        if (!filter.isEmpty())
            users->setCurrentIndex(users->findText(filter));
        // Counted before the click, because requests from earlier loads stay in the journal and
        // would end the wait at once.
        const qsizetype before = sent(u"viewstock2"_s).size();
        desk->btnCheckStockClick();
        ASSERT_TRUE(test::processEventsUntil([&] { return sent(u"viewstock2"_s).size() > before; }));
        // The journal grows when the request arrives, which is before the table is filled; this
        // second wait covers the reply.
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // Clicks the count of `code` under `heading` and waits for the units behind it.
    void openCount(const QString& code, const QString& heading)
    {
        const qsizetype before = sent(u"viewstock2"_s).size();
        // The signal is emitted directly, so the window need not be shown. The code and the
        // heading must be in the list, as otherwise -1 goes out as the row or column.
        Q_EMIT stockPage()->tvViewStock->cellClicked(rowOf(code), columnOf(heading));
        ASSERT_TRUE(test::processEventsUntil([&] { return sent(u"viewstock2"_s).size() > before; }));
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // Finds the row by the text in column 0 and gives -1 when the code is not listed. Rows are
    // looked up afresh each time, since another agent's list can hold other items.
    int rowOf(const QString& code) const
    {
        for (int r = 0; r < stockPage()->tvViewStock->rowCount(); ++r)
            if (const QTableWidgetItem* item = stockPage()->tvViewStock->item(r, 0); item && item->text() == code)
                return r;
        return -1;
    }
    // Finds a column by its heading, which keeps the tests independent of the column order. Every
    // column must have a header item, since its text is read directly.
    int columnOf(const QString& heading) const
    {
        QTableWidget* t = stockPage()->tvViewStock;
        for (int c = 0; c < t->columnCount(); ++c)
            if (t->horizontalHeaderItem(c)->text() == heading)
                return c;
        return -1;
    }
    // Gives null when the code or heading is not in the list, because the table returns no item
    // for row or column -1. Callers that use the cell directly rely on both being there.
    QTableWidgetItem* count(const QString& code, const QString& heading) const
    {
        return stockPage()->tvViewStock->item(rowOf(code), columnOf(heading));
    }

    QuotesPage* page = nullptr;
    QuotesDesk* quotes = nullptr;
    StockDesk* desk = nullptr;
    // The paths handed to openFile, in the order they came.
    QStringList opened;
};

TEST_F(StockDeskTest, TheListShowsTheLedgerWithLinksOnCountsAboveZeroAndTheXeroColour)
{
    ASSERT_NO_FATAL_FAILURE(loadList());
    const standin::JournalEntry request = sent(u"viewstock2"_s).last();
    EXPECT_EQ(request.value(u"username"_s), u"demo"_s);
    EXPECT_EQ(request.value(u"foruser"_s), u"All"_s);
    EXPECT_EQ(request.value(u"order"_s), u"1"_s);
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), stockPage());
    // The filter: "All" and the agents the service names, "All" still chosen.
    QStringList users;
    for (int i = 0; i < stockPage()->cbFilterCheckStock->count(); ++i)
        users << stockPage()->cbFilterCheckStock->itemText(i);
    EXPECT_EQ(users, (QStringList{u"All"_s, u"demo"_s, u"agent1"_s, u"agent2"_s}));
    EXPECT_EQ(stockPage()->cbFilterCheckStock->currentText(), u"All"_s);

    // Asserted first, because the colour checks below would get null cells if this column were
    // absent.
    ASSERT_GE(columnOf(u"XERO Stock"_s), 0);
    // All agents: demo's three probes and agent1's one.
    EXPECT_EQ(count(u"PRB-60"_s, u"In Stock"_s)->text(), u"4"_s);
    // The user role of a cell holds whether a click on it opens something: true for the count 4
    // here, false for the 0 in the next check.
    EXPECT_TRUE(count(u"PRB-60"_s, u"In Stock"_s)->data(Qt::UserRole).toBool());
    EXPECT_FALSE(count(u"PRB-90"_s, u"On Order"_s)->data(Qt::UserRole).toBool()); // 0
    // The rain gauge's "8.0" agrees with 8; the 90 cm probe's Xero count does not; neither opens anything.
    EXPECT_EQ(count(u"RG-01"_s, u"XERO Stock"_s)->foreground().color(), QColor(0xFF19ACE3u));
    EXPECT_EQ(count(u"PRB-90"_s, u"XERO Stock"_s)->foreground().color(), QColor(0xFFFF0000u));
    EXPECT_FALSE(count(u"RG-01"_s, u"XERO Stock"_s)->data(Qt::UserRole).toBool());
    ASSERT_NE(stockPage()->btnCreateBulkOrder, nullptr);
    // Ordering stays open as long as the listed user has no stock take due; the test of a due
    // stock take sees this same button disabled.
    EXPECT_TRUE(quotes->speedbutton10->isEnabled());
}

TEST_F(StockDeskTest, TheFarmListEntryOpensTheStockViewWithoutTheQuoteList)
{
    quotes->Button19Click(true);
    ASSERT_TRUE(test::processEventsUntil([&] { return sent(u"viewstock2"_s).size() == 1; }));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), stockPage());
    // Looked up after the requests have finished, so a quote list asked for alongside the stock
    // would already be in the journal.
    EXPECT_TRUE(service.journalFor(u"/actcode/apps/quotegetlist.php"_s).isEmpty());
    EXPECT_GE(rowOf(u"PRB-60"_s), 0);
}

TEST_F(StockDeskTest, ADetailAsksUnderTheListedUsersNameAndOpensTheReference)
{
    ASSERT_NO_FATAL_FAILURE(loadList(u"agent1"_s));
    // The agent's name was not in the box at first, so two lists were requested: one for "All" and
    // then this one, which is why the last entry is read.
    EXPECT_EQ(sent(u"viewstock2"_s).last().value(u"foruser"_s), u"agent1"_s);
    EXPECT_EQ(rowOf(u"PRB-90"_s), -1); // agent1 holds none
    QTableWidget* list = stockPage()->tvViewStock;
    const QTableWidgetItem* onOrder = count(u"PRB-60"_s, u"On Order"_s);
    ASSERT_TRUE(onOrder && onOrder->data(Qt::UserRole).toBool());
    const qsizetype before = sent(u"viewstock2"_s).size();
    Q_EMIT list->cellClicked(rowOf(u"PRB-60"_s), columnOf(u"On Order"_s));
    ASSERT_TRUE(test::processEventsUntil([&] { return sent(u"viewstock2"_s).size() > before; }));
    const standin::JournalEntry detail = sent(u"viewstock2"_s).last();
    // Comparing the complete set of names also catches a field too many. The flag depends on the
    // count clicked: "order" here, "quote" for the units behind a quote count.
    EXPECT_EQ(detail.fieldNames(), test::businessFieldNames(false, u"order"_s));
    EXPECT_EQ(detail.value(u"username"_s), u"agent1"_s); // the user whose stock is listed
    EXPECT_EQ(detail.value(u"password"_s), u"demo"_s);   // with the signed-in user's password
    EXPECT_EQ(detail.value(u"viewwhat"_s), u"onorder"_s);
    EXPECT_EQ(detail.value(u"viewcode"_s), u"PRB-60"_s);
    EXPECT_EQ(detail.value(u"order"_s), u"1"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    QTableWidget* units = stockPage()->tvOrderDetails;
    EXPECT_TRUE(units->isVisibleTo(stockPage()));
    // One row is expected for agent1, with the user in column 0, the reference in column 1 and the
    // unit in column 2. Only the reference is clicked.
    ASSERT_EQ(units->rowCount(), 1);
    EXPECT_EQ(units->item(0, 0)->text(), u"agent1"_s);
    EXPECT_EQ(units->item(0, 2)->text(), u"PRB-60-SN521"_s);
    QTableWidgetItem* reference = units->item(0, 1);
    ASSERT_TRUE(reference->data(Qt::UserRole).toBool());
    Q_EMIT units->cellClicked(0, 1);
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return quotes->orders->tabNewOrder->openOrder() == QString::fromLatin1(standin::kOrderNew); }));

    // A unit without a reference shows "-" and opens nothing.
    ASSERT_NO_FATAL_FAILURE(loadList(u"demo"_s));
    Q_EMIT list->cellClicked(rowOf(u"LOG-3G"_s), columnOf(u"On Order"_s));
    // Waits on the table itself rather than on the journal, since the cells read next exist only
    // after the reply has been shown.
    ASSERT_TRUE(test::processEventsUntil([&] { return units->rowCount() == 1 && units->columnCount() == 6; }));
    EXPECT_EQ(units->item(0, 1)->text(), u"-"_s);
    EXPECT_FALSE(units->item(0, 1)->data(Qt::UserRole).toBool());
}

TEST_F(StockDeskTest, AQuoteBehindACountOpensThroughLoadorderWithTheQuoteFlag)
{
    ASSERT_NO_FATAL_FAILURE(loadList(u"All"_s));
    ASSERT_NO_FATAL_FAILURE(openCount(u"PRB-60"_s, u"Quotes"_s));
    const standin::JournalEntry detail = sent(u"viewstock2"_s).last();
    EXPECT_EQ(detail.fieldNames(), test::businessFieldNames(false, u"quote"_s));
    EXPECT_EQ(detail.value(u"username"_s), u"demo"_s); // with "All" listed: the signed-in user
    EXPECT_EQ(detail.value(u"viewwhat"_s), u"onquote"_s);

    QTableWidget* units = stockPage()->tvOrderDetails;
    // Several units can stand behind one count, so the row is searched for by its reference. It
    // stays -1 when the quote is absent, and the assertion stops the test before a click on no
    // row.
    int quoteRow = -1;
    for (int r = 0; r < units->rowCount(); ++r)
        if (units->item(r, 1) && units->item(r, 1)->text() == u"Q10001"_s)
            quoteRow = r;
    ASSERT_GE(quoteRow, 0);
    const QString addQuote = u"/actcode/apps/addQuote.php"_s;
    Q_EMIT units->cellClicked(quoteRow, 1);
    // Checked straight after the click with no events run in between, so a waiting window raised
    // by the click handler would still be found.
    EXPECT_TRUE(mainWindow->findChildren<TfrmWait*>().isEmpty());
    ASSERT_TRUE(test::processEventsUntil([&] { return quotes->tabAddQuote->openQuote() == u"Q10001"_s; }));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), quotes->tabAddQuote);
    // This local list of journal entries hides the fixture's member of the same name, which holds
    // file paths.
    const QList<standin::JournalEntry> opened = service.journalFor(addQuote);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].value(u"action"_s), u"loadorder"_s);
    EXPECT_EQ(opened[0].value(u"q"_s), u"Q10001"_s);
    EXPECT_EQ(opened[0].fieldNames(), test::businessFieldNames(false, u"quote"_s));
}

TEST_F(StockDeskTest, AnOrderBehindACountOpensThroughLoadorderWithoutAWaitingWindow)
{
    ASSERT_NO_FATAL_FAILURE(loadList(u"agent1"_s));
    ASSERT_NO_FATAL_FAILURE(openCount(u"PRB-60"_s, u"On Order"_s));
    QTableWidget* units = stockPage()->tvOrderDetails;
    ASSERT_EQ(units->rowCount(), 1);
    const QString order = QString::fromLatin1(standin::kOrderNew);
    ASSERT_EQ(units->item(0, 1)->text(), order);

    Q_EMIT units->cellClicked(0, 1);
    // While the order is on its way the quote editor shows its number; nothing waits in front of the window.
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), quotes->tabAddQuote);
    EXPECT_TRUE(quotes->tabAddQuote->lblQuoteNumber->text().contains(order));
    EXPECT_TRUE(mainWindow->findChildren<TfrmWait*>().isEmpty());
    ASSERT_TRUE(test::processEventsUntil([&] { return quotes->orders->tabNewOrder->openOrder() == order; }));
    ASSERT_TRUE(test::finishRequests(pool));
    // The page changes twice: the quote editor is shown at the click, and the order editor takes
    // its place once the reply is in.
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), quotes->orders->tabNewOrder);
    const QList<standin::JournalEntry> opened = service.journalFor(u"/actcode/apps/addQuote.php"_s);
    // Exactly one request is allowed. An order is loaded through the same address and action as a
    // quote, and the "order" flag in place of "quote" marks the difference.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].value(u"action"_s), u"loadorder"_s);
    EXPECT_EQ(opened[0].value(u"q"_s), order);
    EXPECT_EQ(opened[0].value(u"username"_s), u"demo"_s); // the signed-in user's, not the listed agent's
    EXPECT_EQ(opened[0].fieldNames(), test::businessFieldNames(false, u"order"_s));
}

TEST_F(StockDeskTest, ALateDetailOfAListNoLongerShownIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(loadList(u"demo"_s));
    // Holds back one reply by 700 ms, and only for the detail of the "In Stock" count. The list
    // request that follows has no such field value and is answered without the delay, so it can
    // overtake the detail.
    service.setFault(kDeskCheckStock, {.kind = standin::Fault::Stall,
                                       .times = 1,
                                       .delayMs = 700,
                                       .whenField = u"viewwhat"_s,
                                       .whenValue = u"instock"_s});
    Q_EMIT stockPage()->tvViewStock->cellClicked(rowOf(u"PRB-60"_s), columnOf(u"In Stock"_s));
    // The list must not be changed until the detail is really on its way. List requests carry no
    // value in "viewwhat", so a last entry with one is the stalled detail.
    ASSERT_TRUE(test::processEventsUntil([&] {
        return !sent(u"viewstock2"_s).isEmpty() && !sent(u"viewstock2"_s).last().value(u"viewwhat"_s).isEmpty();
    }));
    ASSERT_NO_FATAL_FAILURE(loadList(u"agent1"_s)); // waits for the stalled detail too
    // The late reply belongs to demo's list while agent1's is on show, so the units table has to
    // stay both hidden and empty.
    EXPECT_FALSE(stockPage()->tvOrderDetails->isVisibleTo(stockPage()));
    EXPECT_EQ(stockPage()->tvOrderDetails->rowCount(), 0);
}

TEST_F(StockDeskTest, ADueStockTakeSaysSoLocksOrderingAndStillFillsTheList)
{
    ASSERT_NO_FATAL_FAILURE(loadList(QString::fromLatin1(standin::kStockTakeAgent)));
    EXPECT_TRUE(test::messageText().contains(u"A stock take has been requested"_s));
    EXPECT_FALSE(quotes->speedbutton10->isEnabled());
    EXPECT_GE(rowOf(u"RG-01"_s), 0);
    // The stock take opens with its list.
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), quotes->tabDoStockTake);
    EXPECT_FALSE(service.journalFor(u"/actcode/apps/stocktake.php"_s).isEmpty());
    test::closeMessages();
    // The lock follows the user whose stock is listed, not the signed-in one: back on demo's list,
    // ordering is open again.
    ASSERT_NO_FATAL_FAILURE(loadList(u"demo"_s));
    EXPECT_TRUE(quotes->speedbutton10->isEnabled());
}

TEST_F(StockDeskTest, TheStockPagesOfHeadOfficeLeadToOneAnother)
{
    // The price list is asked for under the name of the consultant the stock view shows.
    ASSERT_NO_FATAL_FAILURE(loadList(u"agent1"_s));
    quotes->tabCaptureNewStock->btnStockPricelist->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !sent(u"pricelist"_s).isEmpty(); }));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), quotes->tabStockPricelist);
    // The consultant's name travels as the user name here, and the "foruser" field used by the
    // list is left out altogether.
    EXPECT_EQ(sent(u"pricelist"_s).last().value(u"username"_s), u"agent1"_s);
    EXPECT_FALSE(sent(u"pricelist"_s).last().hasField(u"foruser"_s));

    // "Stock Enquiry" on the capture page opens the stock query.
    ASSERT_FALSE(quotes->tabCaptureNewStock->btnStockEnquiry->isHidden());
    quotes->tabCaptureNewStock->btnStockEnquiry->click();
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), quotes->tabStockEnquiry);

    // A stock take that went through shows the stock on hand, loaded afresh.
    const qsizetype lists = sent(u"viewstock2"_s).size();
    // The signal is raised by hand in place of filling in and sending a stock take, so only the
    // reaction to it is under test.
    Q_EMIT quotes->tabDoStockTake->stockTakeSubmitted();
    ASSERT_TRUE(test::processEventsUntil([&] { return sent(u"viewstock2"_s).size() > lists; }));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), stockPage());
}

TEST_F(StockDeskTest, TheOrderQuantitiesMakeOneBulkOrder)
{
    ASSERT_NO_FATAL_FAILURE(loadList(u"demo"_s));
    // The quantity edits are widgets set into the cells, not table items, so they are fetched with
    // cellWidget; the cast gives null if the cell holds something else.
    auto edit = [&](const QString& code) {
        return qobject_cast<QLineEdit*>(stockPage()->tvViewStock->cellWidget(rowOf(code), columnOf(u"Create Order"_s)));
    };
    edit(u"PRB-60"_s)->setText(u"2"_s);
    edit(u"RG-01"_s)->setText(u"3"_s);
    stockPage()->btnCreateBulkOrder->click();
    // Counts the requests whose action is "add", each comparison adding 0 or 1, and waits until
    // both items have gone out.
    ASSERT_TRUE(test::processEventsUntil([&] {
        int adds = 0;
        for (const standin::JournalEntry& e : service.journalFor(u"/actcode/apps/quoteSaveLyn.php"_s))
            adds += e.value(u"action"_s) == u"add"_s;
        return adds == 2;
    }));
    // Requests are gathered here whatever their action, so the comparison also shows that nothing
    // but the two items had been sent to this address by then.
    QStringList items;
    for (const standin::JournalEntry& e : service.journalFor(u"/actcode/apps/quoteSaveLyn.php"_s))
        items << e.value(u"item"_s) + u"="_s + e.value(u"qty"_s);
    EXPECT_EQ(items, (QStringList{u"PRB-60=2"_s, u"RG-01=3"_s}));
}

// A screen reader reaches the order-quantity edits and "Create Order" inside the stock list: it fills an edit
// through its accessible text and presses the button, and the bulk order goes out as a click sends it.
TEST_F(StockDeskTest, AScreenReaderFillsTheOrderQuantitiesAndPressesCreateOrder)
{
    // Has to come first: the search below skips every node whose state is invisible, together with
    // all its children.
    mainWindow->show();
    ASSERT_NO_FATAL_FAILURE(loadList(u"demo"_s));
    // A std::function, because the lambda calls itself by name. It goes depth first and returns
    // the first visible node whose accessible name matches exactly, or null.
    const std::function<QAccessibleInterface*(QAccessibleInterface*, const QString&)> find =
        [&](QAccessibleInterface* node, const QString& name) -> QAccessibleInterface* {
        if (!node || node->state().invisible)
            return nullptr;
        if (node->text(QAccessible::Name) == name)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* found = find(node->child(i), name))
                return found;
        return nullptr;
    };
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(mainWindow.get());
    for (const auto& [code, qty] : {std::pair{u"PRB-60"_s, u"2"_s}, std::pair{u"RG-01"_s, u"3"_s}}) {
        // An edit's accessible name is the column heading followed by the item code, for example
        // "Create Order PRB-60", while the button is called "Create Order" alone. The exact
        // comparison keeps them apart.
        QAccessibleInterface* edit = find(root, u"Create Order "_s + code);
        ASSERT_NE(edit, nullptr) << code.toStdString();
        ASSERT_NE(edit->editableTextInterface(), nullptr);
        edit->editableTextInterface()->insertText(0, qty);
    }
    ASSERT_TRUE(test::accessiblePress(stockPage(), u"Create Order"_s));
    ASSERT_TRUE(
        test::processEventsUntil([&] { return sent(u"/actcode/apps/quoteSaveLyn.php"_s, u"add"_s).size() == 2; }));
    ASSERT_TRUE(test::finishRequests(pool));
    QStringList items;
    for (const standin::JournalEntry& e : sent(u"/actcode/apps/quoteSaveLyn.php"_s, u"add"_s))
        items << e.value(u"item"_s) + u"="_s + e.value(u"qty"_s);
    EXPECT_EQ(items, (QStringList{u"PRB-60=2"_s, u"RG-01=3"_s}));
}

TEST_F(StockDeskTest, TheExportWritesTheReplyIntoReportsAndAFailedOneWritesNothing)
{
    mainWindow->show();
    ASSERT_NO_FATAL_FAILURE(loadList(u"demo"_s));
    desk->Image3Click();
    QFileDialog* dialog = shownSaveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(sent(u"liststockall"_s).last().value(u"foruser"_s), u"demo"_s);
    const QString reports = QDir(dir.path()).filePath(u"Reports"_s);
    // The dialog must propose a file in Reports below the test's own directory, with a name that
    // starts with the chosen filter.
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).absolutePath(), reports);
    EXPECT_TRUE(QFileInfo(dialog->selectedFiles().value(0)).fileName().startsWith(u"demo Stock On Hand "_s));
    // The chosen name holds ".CSV" in capitals: ".csv" is still added.
    auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_NE(name, nullptr);
    name->setText(QDir(reports).filePath(u"stock.CSV"_s));
    // accept is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual, so the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
    const QString path = QDir(reports).filePath(u"stock.CSV.csv"_s);
    ASSERT_TRUE(test::processEventsUntil([&] { return QFile::exists(path); }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("Item Code,Description,On Quote,In Stock,In Transit,On Order\r\nPRB-60,"));
    EXPECT_EQ(opened, QStringList{path});

    // Only the export is refused; other actions at the same address are still answered.
    service.setFault(kDeskCheckStock,
                     {.kind = standin::Fault::Refuse, .whenField = u"action"_s, .whenValue = u"liststockall"_s});
    // The file saved above is already among these, so the check at the end is for an unchanged
    // number, not for an empty directory.
    const qsizetype files = QDir(reports).entryList(QDir::Files).size();
    desk->Image3Click();
    ASSERT_TRUE(test::processEventsUntil([] { return !test::messageText().isEmpty(); }, 20000));
    EXPECT_EQ(test::messageText(), u"Problem getting data, please try again"_s);
    // A dialog that has been closed may still exist as a child of the window, so visibility is
    // checked rather than absence.
    for (QFileDialog* d : mainWindow->findChildren<QFileDialog*>())
        EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(QDir(reports).entryList(QDir::Files).size(), files);
}

TEST_F(StockDeskTest, TheExportOffersOnlyTheServicesWholeFile)
{
    mainWindow->show();
    ASSERT_NO_FATAL_FAILURE(loadList(u"demo"_s));
    const QString reports = QDir(dir.path()).filePath(u"Reports"_s);
    for (const standin::Fault::Kind kind : test::kBadReplies) {
        // One fault per round, so it is used up by this export and the next kind starts from a
        // clean state.
        service.setFault(kDeskCheckStock,
                         {.kind = kind, .times = 1, .whenField = u"action"_s, .whenValue = u"liststockall"_s});
        const qsizetype files = QDir(reports).entryList(QDir::Files).size();
        desk->Image3Click();
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }, 15000)) << kind;
        EXPECT_EQ(test::messageText(), u"Problem getting data, please try again"_s) << kind;
        // Closed within the round, because the next round waits for any shown message and would
        // otherwise be satisfied by this one.
        test::closeMessages();
        ASSERT_TRUE(test::finishRequests(pool));
        for (QFileDialog* d : mainWindow->findChildren<QFileDialog*>())
            EXPECT_FALSE(d->isVisible()) << kind;
        EXPECT_EQ(QDir(reports).entryList(QDir::Files).size(), files) << kind;
        // The export button has to be usable again after each kind of failure, so the user can try
        // once more.
        EXPECT_TRUE(stockPage()->Image3->isEnabled()) << kind;
    }
    EXPECT_TRUE(opened.isEmpty());
}

// The service's file arrived cut with a success status: one that ends inside a record or a quoted field, or whose
// line lacks fields, is not offered; a whole one, with commas inside quotes and a blank line at its end, is.
TEST_F(StockDeskTest, AStockFileThatCameCutIsNeitherOfferedNorSaved)
{
    // This test clicks through the window at the button's position, so the page needs the room to
    // lay the button out where a click can reach it.
    page->resize(quotes->size());
    mainWindow->show();
    ASSERT_NO_FATAL_FAILURE(loadList(u"demo"_s));
    QToolButton* exportButton = stockPage()->Image3;
    ASSERT_TRUE(exportButton->isVisible());
    const QString reports = QDir(dir.path()).filePath(u"Reports"_s);
    const QByteArray header = "Item Code,Description,On Quote,In Stock,In Transit,On Order\r\n";
    const QByteArray line = "PRB-60,\"Probe, 60 cm\",1,2,0,0\r\n";
    QByteArray body;
    // The lambda holds a reference to body and returns whatever it contains when a reply is made,
    // so one installation serves all cases below by assigning body anew.
    cutReplies(kDeskCheckStock, u"liststockall"_s, [&body](const QByteArray&) { return body; });
    // Against six headings, the first file breaks off after "WST," with two fields and no line
    // end, the second ends inside an open quote, and the third has a properly ended line with only
    // four fields.
    const QByteArray cut[] = {header + line + "WST,", header + "PRB-60,\"Probe, 60",
                              header + line + "WST,Station,1,2\r\n"};
    for (const QByteArray& reply : cut) {
        SCOPED_TRACE(reply.constData());
        body = reply;
        const qsizetype files = QDir(reports).entryList(QDir::Files).size();
        test::windowClick(exportButton, exportButton->rect().center());
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }, 15000));
        EXPECT_EQ(test::messageText(), u"Problem getting data, please try again"_s);
        test::closeMessages();
        ASSERT_TRUE(test::finishRequests(pool));
        for (QFileDialog* d : mainWindow->findChildren<QFileDialog*>())
            EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(QDir(reports).entryList(QDir::Files).size(), files);
    }
    // The quoted comma belongs to the description, so the line counts as six fields although a
    // plain split at commas would give seven. The extra line end forms the blank last line.
    body = header + line + "\r\n";
    test::windowClick(exportButton, exportButton->rect().center());
    QFileDialog* dialog = shownSaveDialog();
    ASSERT_NE(dialog, nullptr);
    // Cancelling must open nothing, which the next check confirms together with the rejected files
    // before it.
    dialog->reject();
    EXPECT_TRUE(opened.isEmpty());
}

// The saved file is opened in a spreadsheet, as every other CSV file of the service's: cells that would run there as
// formulas are marked, every number and every other byte stays as received.
TEST_F(StockDeskTest, TheStockExportRunsNoCellAsAFormula)
{
    mainWindow->show();
    ASSERT_NO_FATAL_FAILURE(loadList(u"demo"_s));
    cutReplies(kDeskCheckStock, u"liststockall"_s, [](const QByteArray&) { return test::formulaCellsFile(false); });
    desk->Image3Click();
    QFileDialog* dialog = shownSaveDialog();
    ASSERT_NE(dialog, nullptr);
    const QString path = QDir(dir.path()).filePath(u"Reports/stock.csv"_s);
    auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_NE(name, nullptr);
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
    // Waits for the file to be handed over for opening, since the mere existence of a file does
    // not mean its content has been written.
    ASSERT_TRUE(test::processEventsUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    test::expectFormulaCellsSaved(file.readAll());
    EXPECT_EQ(test::shownMessage(), nullptr);
}

TEST_F(StockDeskTest, RentalsOverviewFollowsTheRightAndOnlyAnnouncesTheFeature)
{
    // Window, page and desk are all shown because isVisible is true only when every parent is
    // shown too.
    mainWindow->show();
    page->show();
    quotes->show();
    EXPECT_TRUE(page->btnRentalStock->isVisible());
    page->btnRentalStock->click();
    EXPECT_EQ(test::messageText(), u"Coming Soon"_s);
    test::closeMessages();
    services->signIn().bMayCaptureStock = false;
    // The changed right is taken up when the tab control is shown again, so it is hidden and shown
    // once before the button is checked.
    quotes->tabcontrol4->hide();
    quotes->tabcontrol4->show();
    EXPECT_FALSE(page->btnRentalStock->isVisible());
}

} // namespace
