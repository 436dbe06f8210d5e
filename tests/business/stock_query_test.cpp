#include "business/quotes_desk.h"
#include "business/stock_query_page.h"
#include "standin/standin.h"
#include "tests/business/business_desk_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kQueryCheckStock = u"/actcode/apps/orderCheckStock.php"_s;

class StockQueryTest : public test::BusinessDeskTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startServices());
        signInAs(u"demo"_s);
        quotes = new QuotesDesk(*services, mainWindow.get());
        page = quotes->tabStockEnquiry;
        page->btnStockEnquiryClick({u"Kloofhaven"_s, u"Own stock"_s});
    }

    QList<standin::JournalEntry> queries() const { return service.journalFor(kQueryCheckStock); }
    QString cellText(int row, int column) const
    {
        const QTableWidgetItem* item = page->lbStockMovement->item(row, column);
        return item ? item->text() : QString();
    }
    // n is the running total since the test began, so a second search waits for 2. A journal entry
    // proves the post, not that the page has handled the reply, hence the wait for the pool as
    // well.
    void waitForQuery(qsizetype n)
    {
        ASSERT_TRUE(test::processEventsUntil([&] { return queries().size() >= n; }));
        ASSERT_TRUE(test::finishRequests(pool));
    }

    QuotesDesk* quotes = nullptr;
    StockQueryPage* page = nullptr;
};

TEST_F(StockQueryTest, ASerialIsSearchedTrimmedInCapitalsAndListsItsMovements)
{
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), page);
    EXPECT_EQ(page->cbStockMovementWarehouse->count(), 2);
    page->edtStockQueryNumber->setText(u"  prb-90-sn300 "_s);
    Q_EMIT page->edtStockMovementItemCode->returnPressed(); // Enter in the item code searches the serial
    ASSERT_NO_FATAL_FAILURE(waitForQuery(1));
    const standin::JournalEntry sent = queries().first();
    EXPECT_EQ(sent.fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"stockitem"_s, u"action"_s, u"id"_s}));
    EXPECT_EQ(sent.value(u"stockitem"_s), u"PRB-90-SN300"_s);
    EXPECT_EQ(page->edtStockQueryNumber->text(), u"PRB-90-SN300"_s);
    EXPECT_EQ(cellText(0, 0), u"Timestamp"_s);
    // The header is an ordinary row 0, so two rows mean one movement.
    ASSERT_EQ(page->lbStockMovement->rowCount(), 2);
    EXPECT_EQ(cellText(1, 1), u"PRB-90 - PRB-90-SN300"_s);
    EXPECT_EQ(cellText(1, 5), u"ORD-20003"_s);

    // No record: the header alone. A reply that is no object: the header and the note.
    page->edtStockQueryNumber->setText(u"nothing"_s);
    page->btnStockQuery->click();
    ASSERT_NO_FATAL_FAILURE(waitForQuery(2));
    EXPECT_EQ(page->lbStockMovement->rowCount(), 1);
    service.setFault(kQueryCheckStock, {.kind = standin::Fault::Garbage, .times = 1});
    page->btnStockQuery->click();
    ASSERT_NO_FATAL_FAILURE(waitForQuery(3));
    EXPECT_EQ(cellText(1, 0), u"No stock entries found for NOTHING"_s);
    service.setFault(kQueryCheckStock, {.kind = standin::Fault::Refuse, .times = 1});
    page->btnStockQuery->click();
    // The failure text takes the cell where the header stood, so polling that cell shows that the
    // reply has been handled.
    ASSERT_TRUE(test::processEventsUntil([&] { return cellText(0, 0) == u"Problem getting data, please try again"_s; }));
}

TEST_F(StockQueryTest, TheEmailSaysSentOnlyAfterAReadableReply)
{
    page->SpeedButton16->click(); // no item code, no warehouse: nothing
    page->edtStockQueryNumber->setText(u"kept"_s);
    page->edtStockMovementItemCode->setText(u" rg-01 "_s);
    page->SpeedButton16->click(); // still no warehouse
    EXPECT_TRUE(queries().isEmpty());
    page->cbStockMovementWarehouse->setCurrentIndex(0);
    page->dteStockMovementMail->setDate(QDate(2026, 11, 1));
    // The fault lasts for one request: this click fails without a message, and the same click
    // repeated below succeeds.
    service.setFault(kQueryCheckStock, {.kind = standin::Fault::Http500, .times = 1});
    page->SpeedButton16->click();
    ASSERT_NO_FATAL_FAILURE(waitForQuery(1));
    // Item code, date and warehouse travel in one field joined by commas: " rg-01 " is trimmed and
    // put in capitals, and index 0 gives KLOOFHAVEN.
    EXPECT_EQ(queries().first().value(u"stockitem"_s), u"RG-01,2026/11/01,KLOOFHAVEN"_s);
    EXPECT_TRUE(test::shownMessages().isEmpty());
    EXPECT_EQ(page->edtStockQueryNumber->text(), u"kept"_s);
    EXPECT_EQ(page->edtStockMovementItemCode->text(), u"RG-01"_s);

    page->SpeedButton16->click();
    ASSERT_NO_FATAL_FAILURE(waitForQuery(2));
    ASSERT_TRUE(test::processEventsUntil([] { return !test::messageText().isEmpty(); }));
    EXPECT_EQ(test::messageText(), u"Sent, check your email"_s);
    EXPECT_GE(page->lbStockMovement->rowCount(), 2);
}

} // namespace
