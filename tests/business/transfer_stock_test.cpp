#include "business/quotes_desk.h"
#include "business/transfer_stock_page.h"
#include "core/business/stock_replies.h"
#include "standin/order_scripts.h"
#include "tests/business/business_desk_fixture.h"
#include "tests/support/gui/item_view_keys.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kTransferCheckStock = u"/actcode/apps/orderCheckStock.php"_s;

TEST(MyStockReply, RentalLinksNeedTheExactCodeAndAnotherCounterpart)
{
    const MyStockReply reply = readMyStock(R"({"consultants":{"0":"agent1"},
        "rentals":{"A":"A-R","b":"B-R","C":"c"},
        "stock":{"A":{"Probe":{"S1":"1","S2":"1"}},"B":{"Gauge":{"S3":"4"}},"C":{"Cable":{"S4":"2"}}}})");
    ASSERT_TRUE(reply.hasStock);
    // Code A gives S1 and S2, B gives S3 and C gives S4, in that order, so units[2] is the gauge
    // with quantity 4 and units[3] the cable.
    ASSERT_EQ(reply.units.size(), 4u);
    EXPECT_EQ(reply.units[1].key(), u"A|S2"_s);
    EXPECT_EQ(reply.units[0].rental, u"A-R"_s);
    EXPECT_EQ(reply.units[2].rental, QString()); // "b" is not "B"
    EXPECT_EQ(reply.units[3].rental, QString()); // "c" is "C" itself
    EXPECT_EQ(reply.units[2].qty, u"4"_s);
    // An empty body has to read as "no stock part", which is different from a list with no units
    // in it.
    EXPECT_FALSE(readMyStock("").hasStock);
}

class TransferStockTest : public test::BusinessDeskTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startServices());
        signInAs(u"demo"_s).bMaySeeQuotes = true;
        quotes = new QuotesDesk(*services, mainWindow.get());
        mainWindow->resize(1300, 800);
        quotes->resize(1300, 800);
        page = quotes->tabQuotesTransferStock;
        // Leaves one list request in the journal before a test body starts, which is why the tests
        // wait for 2 after their first transfer or move.
        ASSERT_NO_FATAL_FAILURE(load());
    }

    using BusinessDeskTest::sent;
    // Without the using-declaration above, this overload would hide the base class's sent(), and
    // the two-argument call in its own body would not compile.
    QList<standin::JournalEntry> sent(const QString& action) const { return sent(kTransferCheckStock, action); }

    void load()
    {
        // Compares with the count taken before the click instead of a fixed number, so load() also
        // works later in a test.
        const qsizetype before = sent(u"listmystockdetail2"_s).size();
        quotes->SpeedButton13->click();
        ASSERT_TRUE(test::processEventsUntil([&] { return sent(u"listmystockdetail2"_s).size() > before; }));
        ASSERT_TRUE(test::finishRequests(pool));
        ASSERT_EQ(quotes->tabcontrol4->currentWidget(), page);
    }

    // Looks the row up afresh on each call, so it stays right after a reload. A missing row and a
    // missing cell both give an empty string; where that difference matters, the tests check
    // rowOf() itself.
    QString cellText(const QString& key, int column) const
    {
        const int row = page->rowOf(key);
        const QTableWidgetItem* item = row < 0 ? nullptr : page->lbMyCurrentStock->item(row, column);
        return item ? item->text() : QString();
    }

    // Emits the table's signal directly, so no mouse position is needed. An agent that is not in
    // the list, such as an empty name, makes findText() return -1, which leaves the box with
    // nothing selected.
    void openDrawer(const QString& key, const QString& agent)
    {
        ASSERT_GE(page->rowOf(key), 0) << qPrintable(key);
        Q_EMIT page->lbMyCurrentStock->cellClicked(page->rowOf(key), TransferStockPage::kSendColumn);
        page->cbSendToWhichAgent->hidePopup();
        page->cbSendToWhichAgent->setCurrentIndex(page->cbSendToWhichAgent->findText(agent));
    }

    QuotesDesk* quotes = nullptr;
    TransferStockPage* page = nullptr;
};

TEST_F(TransferStockTest, TheListShowsOwnUnitsWithMoveLinksAndTheSearchFilters)
{
    QStringList agents;
    for (int i = 0; i < page->cbSendToWhichAgent->count(); ++i)
        agents << page->cbSendToWhichAgent->itemText(i);
    EXPECT_EQ(agents, (QStringList{u"agent1"_s, u"agent2"_s}));
    EXPECT_EQ(page->cbSendToWhichAgent->currentIndex(), -1);
    // The link works in both directions: the plain code offers its rental code, and the rental
    // code offers the way back.
    EXPECT_EQ(cellText(u"PRB-60|PRB-60-SN501"_s, TransferStockPage::kMoveColumn), u"Move to PRB-60R"_s);
    EXPECT_EQ(cellText(u"PRB-60R|PRB-60-SN700"_s, TransferStockPage::kMoveColumn), u"Move to PRB-60"_s);
    EXPECT_EQ(cellText(u"RG-01|RG-01"_s, TransferStockPage::kMoveColumn), QString()); // its own counterpart
    EXPECT_EQ(cellText(u"PRB-90|PRB-90-SN600"_s, TransferStockPage::kMoveColumn), QString()); // listed as "prb-90"
    EXPECT_EQ(cellText(u"RG-01|RG-01"_s, 3), u"5"_s);
    EXPECT_EQ(page->rowOf(u"LOG-3G|LOG-3G-SN800"_s), -1); // agent1's

    // Lower-case "sn60" has to find PRB-90-SN600, so case is ignored. PRB-60-SN501 has both "SN"
    // and "60" but not side by side, so it is hidden.
    page->edtSearch->setText(u"sn60"_s);
    EXPECT_FALSE(page->lbMyCurrentStock->isRowHidden(page->rowOf(u"PRB-90|PRB-90-SN600"_s)));
    EXPECT_TRUE(page->lbMyCurrentStock->isRowHidden(page->rowOf(u"PRB-60|PRB-60-SN501"_s)));
    // "gauge" is in neither the code nor the serial of RG-01, so the filter has to look at more of
    // the row than its key.
    page->edtSearch->setText(u"gauge"_s);
    EXPECT_FALSE(page->lbMyCurrentStock->isRowHidden(page->rowOf(u"RG-01|RG-01"_s)));
}

TEST_F(TransferStockTest, OnlyAWholeQuantityUpToWhatIsHeldIsSentAndTheLedgerMovesIt)
{
    openDrawer(u"RG-01|RG-01"_s, QString());
    EXPECT_TRUE(page->mvTransferStock->isVisibleTo(page));
    EXPECT_EQ(page->edtStockItemToTransfer->text(), u"RG-01 - RG-01"_s);
    // The drawer starts with the whole quantity held, 5 here, which is also the upper limit tested
    // below.
    EXPECT_EQ(page->nbsendstockQuantity->text(), u"5"_s);
    page->imgSendStockNow->click();
    EXPECT_EQ(test::messageText(), u"First select agent to transfer to"_s);
    test::closeMessages();

    page->cbSendToWhichAgent->setCurrentIndex(page->cbSendToWhichAgent->findText(u"agent1"_s));
    // With 5 held, 0 and -3 are too low, 6 is one too many, 2.5 is not whole, and "abc" and the
    // empty text are not numbers.
    for (const char* wrong : {"0", "-3", "6", "2.5", "abc", ""}) {
        page->nbsendstockQuantity->setText(QString::fromLatin1(wrong));
        page->imgSendStockNow->click();
        EXPECT_EQ(test::messageText(), u"Invalid quantity to transfer"_s) << wrong;
        test::closeMessages();
    }
    EXPECT_TRUE(sent(u"transferstock2"_s).isEmpty());

    page->nbsendstockQuantity->setText(u"3"_s);
    page->imgSendStockNow->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(test::processEventsUntil([&] { return sent(u"transferstock2"_s).size() == 1; }));
    const standin::JournalEntry post = sent(u"transferstock2"_s).first();
    // String lists compare in order, so this fixes the sequence of the posted fields as well as
    // their names.
    EXPECT_EQ(post.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"action"_s, u"sourceuser"_s,
                                              u"destuser"_s, u"itemcode"_s, u"transferqty"_s, u"id"_s}));
    EXPECT_EQ(post.value(u"sourceuser"_s), u"demo"_s);
    EXPECT_EQ(post.value(u"destuser"_s), u"agent1"_s);
    EXPECT_EQ(post.value(u"itemcode"_s), u"RG-01|RG-01"_s);
    EXPECT_EQ(post.value(u"transferqty"_s), u"3"_s);
    // The page reloads from the service: two rain gauges left, the drawer closed.
    ASSERT_TRUE(test::processEventsUntil([&] { return sent(u"listmystockdetail2"_s).size() == 2; }));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(cellText(u"RG-01|RG-01"_s, 3), u"2"_s);
    EXPECT_FALSE(page->mvTransferStock->isVisibleTo(page));
    EXPECT_TRUE(test::shownMessages().isEmpty());
}

TEST_F(TransferStockTest, ATransferUnderAStallGoesOnceAndARefusalIsReported)
{
    // The 800 ms delay keeps the transfer running while the button's state and the repeated
    // presses are checked. The field condition limits it to the transfer, so list requests are
    // answered as usual.
    service.setFault(kTransferCheckStock, {.kind = standin::Fault::Stall,
                                           .times = 1,
                                           .delayMs = 800,
                                           .whenField = u"action"_s,
                                           .whenValue = u"transferstock2"_s});
    openDrawer(u"PRB-60|PRB-60-SN500"_s, u"agent2"_s);
    page->imgSendStockNow->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    EXPECT_EQ(page->imgSendStockNow->property("picture").toString(), u"sendingstock"_s);
    EXPECT_FALSE(page->imgSendStockNow->icon().isNull()); // the van on its way, drawn
    EXPECT_FALSE(page->imgSendStockNow->isEnabled());
    // click() does nothing on a disabled button, but Return in the quantity box does not pass
    // through the button. The second signal therefore tests that the page itself refuses to start
    // another transfer.
    page->imgSendStockNow->click();
    Q_EMIT page->nbsendstockQuantity->returnPressed();
    EXPECT_TRUE(test::shownMessages().isEmpty());
    ASSERT_TRUE(test::processEventsUntil([&] { return sent(u"listmystockdetail2"_s).size() == 2; }));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(sent(u"transferstock2"_s).size(), 1);
    EXPECT_EQ(page->rowOf(u"PRB-60|PRB-60-SN500"_s), -1); // it went to agent2

    // The service refuses the next one (the unit is no longer held): said so, and the list reloads.
    service.setFault(
        kTransferCheckStock,
        {.kind = standin::Fault::Garbage, .times = 1, .whenField = u"action"_s, .whenValue = u"transferstock2"_s});
    // Uses the next serial, because SN500 left the list with the first transfer.
    openDrawer(u"PRB-60|PRB-60-SN501"_s, u"agent2"_s);
    page->imgSendStockNow->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(test::processEventsUntil([] { return !test::messageText().isEmpty(); }));
    EXPECT_EQ(test::messageText(), u"Problem transferring stock, please try again"_s);
    test::closeMessages();
    // The third list request shows that the page reloads after a failure too; the first two came
    // from SetUp and the successful transfer.
    ASSERT_TRUE(test::processEventsUntil([&] { return sent(u"listmystockdetail2"_s).size() == 3; }));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_GE(page->rowOf(u"PRB-60|PRB-60-SN501"_s), 0);
}

// However a transfer or a rental move fails, an error page included, the page says so in its own words, once.
TEST_F(TransferStockTest, AFailedTransferOrMoveSaysProblemTransferringStock)
{
    const QStringList said{u"Problem transferring stock, please try again"_s};
    for (const standin::Fault::Kind kind : test::kBadReplies) {
        SCOPED_TRACE(kind);
        // The journal keeps the posts of earlier passes, so each pass counts from its own start.
        // The check for before + 1 at the end shows that a bad reply does not make the page post
        // again.
        const qsizetype before = sent(u"transferstock2"_s).size();
        service.setFault(kTransferCheckStock,
                         {.kind = kind, .times = 1, .whenField = u"action"_s, .whenValue = u"transferstock2"_s});
        openDrawer(u"PRB-60|PRB-60-SN501"_s, u"agent2"_s);
        page->imgSendStockNow->click();
        ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
        // Comparing with a one-entry list checks the wording and also that no second message is
        // open.
        EXPECT_EQ(test::shownMessages(), said);
        test::closeMessages();
        // Lets outstanding requests end before the next pass looks up the unit's row and sets a
        // new fault.
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(sent(u"transferstock2"_s).size(), before + 1);
    }
    service.setFault(kTransferCheckStock, {.kind = standin::Fault::Http500,
                                           .times = 1,
                                           .whenField = u"action"_s,
                                           .whenValue = u"transferstockrental"_s});
    // A rental move posts a different action but has to report failure in the same words, and the
    // unit has to stay under its old code.
    Q_EMIT page->lbMyCurrentStock->cellClicked(page->rowOf(u"PRB-60|PRB-60-SN502"_s), TransferStockPage::kMoveColumn);
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::shownMessages(), said);
    test::closeMessages();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_GE(page->rowOf(u"PRB-60|PRB-60-SN502"_s), 0);
}

TEST_F(TransferStockTest, ARentalMoveAsksGoesOnceAndReloads)
{
    service.setFault(kTransferCheckStock, {.kind = standin::Fault::Stall,
                                           .times = 1,
                                           .delayMs = 600,
                                           .whenField = u"action"_s,
                                           .whenValue = u"transferstockrental"_s});
    // The row number can be used again for the second click because the delayed move has not yet
    // led to a reload.
    const int row = page->rowOf(u"PRB-60|PRB-60-SN502"_s);
    Q_EMIT page->lbMyCurrentStock->cellClicked(row, TransferStockPage::kMoveColumn);
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::messageText(), u"Move PRB-60 - PRB-60-SN502 to PRB-60R?"_s);
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    Q_EMIT page->lbMyCurrentStock->cellClicked(row, TransferStockPage::kMoveColumn); // locked while it runs
    EXPECT_TRUE(test::shownMessages().isEmpty());
    ASSERT_TRUE(test::processEventsUntil([&] { return sent(u"listmystockdetail2"_s).size() == 2; }));
    ASSERT_TRUE(test::finishRequests(pool));
    const QList<standin::JournalEntry> moves = sent(u"transferstockrental"_s);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.first().fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"action"_s, u"sourceuser"_s, u"destuser"_s, u"itemcode"_s,
                           u"destinationcode"_s, u"transferqty"_s, u"id"_s}));
    // The unit stays with the signed-in user, so the destination user is "demo"; what changes is
    // the item code, given in destinationcode.
    EXPECT_EQ(moves.first().value(u"destuser"_s), u"demo"_s);
    EXPECT_EQ(moves.first().value(u"destinationcode"_s), u"PRB-60R"_s);
    // The code is part of the key, so a moved unit is found under a new one: the same serial, now
    // behind PRB-60R.
    EXPECT_EQ(page->rowOf(u"PRB-60|PRB-60-SN502"_s), -1);
    EXPECT_EQ(cellText(u"PRB-60R|PRB-60-SN502"_s, 0), u"PRB-60R"_s);
}

TEST_F(TransferStockTest, SendAndMoveAreReachedAndPressedByTheKeysAndByAScreenReader)
{
    // Keyboard focus needs an active window, so this test shows the window and waits for it before
    // sending keys.
    mainWindow->show();
    mainWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    QTableWidget* list = page->lbMyCurrentStock;
    const QString key = u"PRB-60|PRB-60-SN502"_s;
    const int row = page->rowOf(key);
    ASSERT_GE(row, 1);
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::arrowTo(list, row, TransferStockPage::kSendColumn));
    // Return on "Send" opens the drawer for that unit, as a click does.
    QTest::keyClick(list, Qt::Key_Return);
    page->cbSendToWhichAgent->hidePopup();
    EXPECT_TRUE(page->mvTransferStock->isVisible());
    EXPECT_EQ(page->edtStockItemToTransfer->text(), u"PRB-60 - PRB-60-SN502"_s);
    // Space on "Move to ..." asks, and the move the service gets is that unit's.
    list->setFocus();
    // Focus goes back to the list first, since opening the drawer may have taken it. One step
    // right from "Send" has to land on the move link of the same row.
    QTest::keyClick(list, Qt::Key_Right);
    ASSERT_EQ(list->currentColumn(), TransferStockPage::kMoveColumn);
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::messageText(), u"Move PRB-60 - PRB-60-SN502 to PRB-60R?"_s);
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(test::processEventsUntil([&] { return sent(u"listmystockdetail2"_s).size() == 2; }));
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(sent(u"transferstockrental"_s).size(), 1);
    EXPECT_EQ(sent(u"transferstockrental"_s).first().value(u"itemcode"_s), key);

    // A screen reader tells the rows' links apart by their units and presses one as a click does.
    const QString other = list->item(1, 0)->text() + u" - "_s + list->item(1, 2)->text();
    ASSERT_TRUE(test::accessiblePress(page, u"Send "_s + other));
    page->cbSendToWhichAgent->hidePopup();
    EXPECT_EQ(page->edtStockItemToTransfer->text(), other);
}

TEST_F(TransferStockTest, AFailedListShowsNoStockFound)
{
    // No field condition here, so the fault hits the next request to the script, which is the list
    // request made by load().
    service.setFault(kTransferCheckStock, {.kind = standin::Fault::Refuse, .times = 1});
    // load() still succeeds, because it checks that the request was posted and the page is in
    // front, not what the reply held.
    ASSERT_NO_FATAL_FAILURE(load());
    EXPECT_EQ(page->lbMyCurrentStock->item(1, 0)->text(), u"No stock found"_s);
    // SetUp had filled this box with two agents, so a failed list has to clear them as well as the
    // units.
    EXPECT_EQ(page->cbSendToWhichAgent->count(), 0);
}

} // namespace
