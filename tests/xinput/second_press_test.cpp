#include "business/capture_stock_page.h"
#include "business/order_editor_page.h"
#include "business/order_list_page.h"
#include "business/orders_desk.h"
#include "business/quote_editor_page.h"
#include "business/quote_list_page.h"
#include "business/quotes_desk.h"
#include "standin/order_scripts.h"
#include "tests/xinput/business_desk_window.h"
#include "tests/support/gui/message_boxes.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleHints>
#include <QTabWidget>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::finishRequests;
using test::processEventsUntil;

namespace {

const QString kStockList = u"/actcode/apps/quotegetlist.php"_s;
const QString kOrderCreate = u"/actcode/apps/createquote.php"_s;

// Real double-clicks through the X server on buttons whose click creates or submits something, where the reply to
// the first click comes before the second press: the second press must neither act again nor act on what the
// reply brought under the pointer.
class SecondPressTest : public test::BusinessDeskWindowTest {
protected:
    void SetUp() override
    {
        // A slow hand: the first click's reply is in before the second press, which the platform still counts as
        // a double-click's.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(3000);
        BusinessDeskWindowTest::SetUp();
    }
    void TearDown() override
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1);
        test::closeMessages();
        BusinessDeskWindowTest::TearDown();
    }

    // The centre of `button` on the screen, once a click there reaches it.
    QPoint onScreen(QWidget* button)
    {
        settle();
        layOutSlidesEnded();
        const QPoint centre = button->rect().center();
        EXPECT_TRUE(reachable(button, centre));
        return button->mapToGlobal(centre);
    }

    // The actions posted to `script`, or to any script when none is named.
    QStringList actions(const QString& script = {}) const
    {
        QStringList sent;
        for (const auto& entry : script.isEmpty() ? service.journal() : service.journalFor(script))
            sent << entry.value(u"action"_s);
        return sent;
    }
};

// Capture's reply fills in the next serial; the second press must not capture that one as well.
TEST_F(SecondPressTest, CaptureDoubleClickedCapturesOneUnit)
{
    desk()->btnCaptureNewStockClick();
    CaptureStockPage* capture = desk()->tabCaptureNewStock;
    ASSERT_TRUE(processEventsUntil([&] { return capture->lbStockItemToCapture->count() > 0; }));
    settle();
    QListWidgetItem* probe = nullptr;
    for (int i = 0; i < capture->lbStockItemToCapture->count(); ++i)
        if (capture->lbStockItemToCapture->item(i)->text() == u"Soil probe 60 cm"_s)
            probe = capture->lbStockItemToCapture->item(i);
    ASSERT_NE(probe, nullptr);
    capture->lbStockItemToCapture->setCurrentItem(probe);
    capture->cbCaptureWarehouses->setCurrentIndex(0);
    capture->edtCaptureSerial->setText(u"AC888001"_s);
    const QPoint at = onScreen(capture->btnCaptureNewItem);
    service.clearJournal();
    ASSERT_TRUE(input.doubleClick(at, [&] { return capture->lbItemsCaptured->count() > 0 && pool.waitForDone(0); }));
    ASSERT_TRUE(finishRequests(pool));
    settle();
    QStringList serials;
    for (const auto& entry : service.journalFor(kStockList))
        if (entry.value(u"action"_s) == u"capture"_s)
            serials << entry.value(u"itemserial"_s);
    EXPECT_EQ(serials, QStringList{u"AC888001"_s});
    EXPECT_EQ(capture->lbItemsCaptured->count(), 1);
    EXPECT_NE(capture->edtCaptureSerial->text(), u"AC888001"_s) << "the next serial is proposed, not captured";
    EXPECT_TRUE(test::shownMessages().isEmpty()) << test::shownMessages().join(u" | "_s).toStdString();
}

// Submitting an order shows the list of orders in the editor's place: the second press lands on a row of it and
// must not open that order.
TEST_F(SecondPressTest, SubmitOrderDoubleClickedSubmitsOnceAndOpensNoOtherOrder)
{
    OrdersDesk* orders = desk()->orders;
    orders->btnLoadOrdersClick();
    ASSERT_TRUE(processEventsUntil([&] { return orders->tabOrderList->orderRows() > 0; }));
    settle();
    const QString number = QString::fromLatin1(standin::kOrderNew);
    Q_EMIT orders->tabOrderList->openOrder(number);
    ASSERT_TRUE(processEventsUntil([&] { return orders->tabNewOrder->openOrder() == number; }));
    const QPoint at = onScreen(orders->tabNewOrder->btnOrderSubmit);
    service.clearJournal();
    bool listUnderPointer = false;
    ASSERT_TRUE(input.doubleClick(at, [&] {
        if (desk()->tabcontrol4->currentWidget() != orders->tabOrderList || !pool.waitForDone(0))
            return false;
        layOutSlidesEnded();
        const QWidget* under = QApplication::widgetAt(at);
        listUnderPointer = under && orders->tabOrderList->isAncestorOf(under);
        return true;
    }));
    ASSERT_TRUE(finishRequests(pool));
    settle();
    EXPECT_TRUE(listUnderPointer) << "the second press lands on the list that took the editor's place";
    EXPECT_EQ(actions(kOrderCreate).count(u"dl"_s), 1);
    EXPECT_FALSE(actions().contains(u"loadorder"_s));
    EXPECT_EQ(desk()->tabcontrol4->currentWidget(), orders->tabOrderList);
}

// A new quote's editor takes the list's place; its date under the pointer must not ask to reset the date.
TEST_F(SecondPressTest, CreateNewQuoteDoubleClickedCreatesOneAndAsksNothing)
{
    desk()->SpeedButton9->click();
    ASSERT_TRUE(finishRequests(pool));
    QuoteListPage* quotes = desk()->tabQuotesList;
    ASSERT_TRUE(processEventsUntil([&] { return quotes->cbQuoteClient->count() > 0; }));
    if (quotes->cbQuoteClient->currentIndex() < 0)
        quotes->cbQuoteClient->setCurrentIndex(0);
    const QPoint at = onScreen(quotes->btnCreateNewQuote);
    service.clearJournal();
    ASSERT_TRUE(input.doubleClick(at, [&] {
        return desk()->tabcontrol4->currentWidget() == desk()->tabAddQuote && !desk()->tabAddQuote->openQuote().isEmpty() &&
               pool.waitForDone(0);
    }));
    ASSERT_TRUE(finishRequests(pool));
    settle();
    EXPECT_EQ(actions().count(u"newquote"_s), 1);
    EXPECT_FALSE(actions().contains(u"editcomment"_s));
    EXPECT_TRUE(test::shownMessages().isEmpty()) << test::shownMessages().join(u" | "_s).toStdString();
}

// Adding a serial unit to the waybill moves it out of the stock list: the second press on the same button must not
// add again, nor say that nothing is selected.
TEST_F(SecondPressTest, AddToWaybillDoubleClickedAddsOnceAndSaysNothing)
{
    OrdersDesk* orders = desk()->orders;
    OrderEditorPage* editor = orders->tabNewOrder;
    const QString number = QString::fromLatin1(standin::kOrderOrdered);
    Q_EMIT orders->tabOrderList->openOrder(number);
    ASSERT_TRUE(processEventsUntil([&] { return editor->openOrder() == number; }));
    settle();
    Q_EMIT editor->unitsClicked(u"PRB-60"_s);
    ASSERT_TRUE(processEventsUntil([&] { return editor->lbOrdersStockItems->count() > 0; }));
    settle();
    editor->lbOrdersStockItems->item(0)->setSelected(true);
    const QString serial = editor->lbOrdersStockItems->item(0)->data(OrderEditorPage::SerialRole).toString();
    ASSERT_FALSE(serial.isEmpty());
    const QPoint at = onScreen(editor->btnOrderAddToWaybill);
    service.clearJournal();
    ASSERT_TRUE(input.doubleClick(at, [&] { return actions().contains(u"checkstock2"_s) && pool.waitForDone(0); }));
    ASSERT_TRUE(finishRequests(pool));
    settle();
    QStringList added;
    for (const auto& entry : service.journal())
        if (entry.value(u"action"_s) == u"addtowaybill2"_s)
            added << entry.value(u"itemserial"_s);
    EXPECT_EQ(added, QStringList{serial});
    EXPECT_TRUE(test::shownMessages().isEmpty()) << test::shownMessages().join(u" | "_s).toStdString();
}

} // namespace
