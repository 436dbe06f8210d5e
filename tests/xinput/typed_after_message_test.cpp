#include "business/capture_stock_page.h"
#include "business/jobcard_editor.h"
#include "business/jobcard_page.h"
#include "business/purchase_orders_page.h"
#include "standin/purchase_order_scripts.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/xinput/business_desk_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <X11/keysym.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::processEventsUntil;

namespace {

const QString kJobCards = u"/actcode/apps/jobcards.php"_s;
const QString kPurchaseOrders = u"/actcode/apps/xero2021/createPO.php"_s;

// A field a message asks for, then what the user types into it, with real keys through the X server: the message
// closed with Return, the field takes the keys, and leaving it saves what was typed.
class TypedAfterMessageTest : public test::BusinessDeskWindowTest {
protected:
    // Clicks the middle of a widget once a click there reaches it.
    void clickOn(QWidget* widget)
    {
        ASSERT_NO_FATAL_FAILURE(settle());
        layOutSlidesEnded();
        const QPoint centre = widget->rect().center();
        ASSERT_TRUE(reachable(widget, centre));
        ASSERT_TRUE(input.click(widget->mapToGlobal(centre)));
    }

    // The message that came up, read and then closed with Return as a user does; empty when none came.
    QString closeMessageWithReturn()
    {
        if (!processEventsUntil([] { return test::shownMessage() != nullptr; }))
            return {};
        const QPointer<QMessageBox> box = test::shownMessage();
        const QString text = box->text();
        EXPECT_TRUE(input.press(XK_Return, [box] { return box && QApplication::activeWindow() == box; }));
        EXPECT_TRUE(processEventsUntil([box] { return !box || !box->isVisible(); }));
        return text;
    }

    QList<standin::JournalEntry> sent(const QString& path, const QString& action) const
    {
        QList<standin::JournalEntry> out;
        for (const standin::JournalEntry& e : service.journalFor(path))
            if (e.value(u"action"_s) == action)
                out << e;
        return out;
    }
};

// A card whose first unit lacks what its stage asks for: Submit names the field; what is typed there after the
// message is saved once on leaving it (by Tab, or by the Submit itself), and the Submit that follows moves the card on.
TEST_F(TypedAfterMessageTest, AJobCardFieldTypedAfterItsMessageIsSavedAndTheSubmitGoesThrough)
{
    const struct {
        const char* card;
        int stage;
        const char* field;
        const char* message;
        bool leaveWithTab; // else the Submit clicked next leaves the field
        const char* nextStatus;
    } cases[] = {
        {"5012", 2, "quotecomment", "Please enter a valid quote comment before proceeding", true, "Feedback received"},
        {"5005", 4, "returncomment", "Please enter a valid return comment for each unit before proceeding", false,
         "closed"},
    };
    desk()->btnJobCards->click();
    ASSERT_NO_FATAL_FAILURE(settle());
    JobCardEditor* editor = desk()->tabJobCards->tabJCCreateNew;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        const QString field = QString::fromLatin1(c.field);
        editor->edtLoadJobcardClick(QString::fromLatin1(c.card));
        ASSERT_NO_FATAL_FAILURE(settle());
        QPushButton* submit = editor->btnSubmitJobcard[c.stage - 1];
        QPointer<QLineEdit> cell = editor->itemCell(0, field);
        ASSERT_TRUE(cell && !cell->isReadOnly() && cell->text().isEmpty());
        service.clearJournal();

        ASSERT_NO_FATAL_FAILURE(clickOn(submit));
        EXPECT_EQ(closeMessageWithReturn().toStdString(), c.message);
        ASSERT_TRUE(input.type(u"R300"_s));
        EXPECT_EQ(cell->text(), u"R300"_s);
        if (c.leaveWithTab) {
            ASSERT_TRUE(input.press(XK_Tab));
            ASSERT_TRUE(processEventsUntil([&] { return !sent(kJobCards, u"updateitemdetails"_s).isEmpty(); }));
            // Tab went on to the next field: what is typed now is not added to the cell.
            EXPECT_FALSE(cell->hasFocus());
            EXPECT_EQ(cell->text(), u"R300"_s);
        }
        ASSERT_NO_FATAL_FAILURE(clickOn(submit));
        ASSERT_TRUE(processEventsUntil([&] {
            return !sent(kJobCards, u"submitjobcard"_s + QString::number(c.stage)).isEmpty();
        })) << "the submit was refused: "
            << test::messageText().toStdString();
        ASSERT_NO_FATAL_FAILURE(settle());

        const QList<standin::JournalEntry> saves = sent(kJobCards, u"updateitemdetails"_s);
        ASSERT_EQ(saves.size(), 1);
        EXPECT_EQ(saves[0].value(u"veld"_s), field);
        EXPECT_EQ(saves[0].value(u"waarde"_s), u"R300"_s);
        EXPECT_EQ(saves[0].value(u"jobcard"_s), QString::fromLatin1(c.card));
        EXPECT_EQ(test::shownMessage(), nullptr) << test::messageText().toStdString();
        // The card moved on and, reloaded, shows what was typed.
        EXPECT_TRUE(editor->lblJCStatus->text().startsWith(u"Status: "_s + QString::fromLatin1(c.nextStatus)))
            << editor->lblJCStatus->text().toStdString();
        ASSERT_TRUE(editor->itemCell(0, field));
        EXPECT_EQ(editor->itemCell(0, field)->text(), u"R300"_s);
    }
}

// A purchase order's Capture names the serial it lacks, or the second of two alike, and opens it; the serial typed
// there after the message (leaving it by Tab, or by the Capture itself) is the one Capture then sends.
TEST_F(TypedAfterMessageTest, ASerialTypedAfterItsMessageIsTheOneCaptured)
{
    const struct {
        const char* number;
        const char* key;
        QStringList serials; // as typed before the first Capture
        const char* message;
        int named; // the row the message names
        const char* typed;
        bool leaveWithTab; // else the Capture clicked next leaves the cell
        QStringList sent;  // field=value of each serial row
    } cases[] = {
        {"PO-0101",
         standin::kPurchaseOrderMixed,
         {u"GE020001"_s, u"GE020001"_s, u"GE020003"_s},
         "GE020001 is added more than once, please check your serial numbers and try again.",
         1,
         "GE020002",
         true,
         {u"POserialsL1-1=GE020001"_s, u"POserialsL1-2=GE020002"_s, u"POserialsL1-3=GE020003"_s}},
        {"PO-0103",
         standin::kPurchaseOrderSingle,
         {QString()},
         "Please capture all the serial numbers first",
         0,
         "PX77",
         false,
         {u"POserialsL5-1=PX77"_s}},
    };
    desk()->btnCaptureNewStockClick();
    desk()->tabCaptureNewStock->Button36->click();
    ASSERT_TRUE(processEventsUntil([&] { return !sent(kPurchaseOrders, u"listpurchaseorders"_s).isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(settle());
    PurchaseOrdersPage* po = desk()->tabStockPurchaseOrders;
    ASSERT_EQ(desk()->tabcontrol4->currentWidget(), po);
    QTableWidget* table = po->lbPODetail;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        po->btnPurchaseOrderOpen(QString::fromLatin1(c.number), QString::fromLatin1(c.key));
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_GE(table->rowCount(), c.serials.size());
        for (int row = 0; row < int(c.serials.size()); ++row) {
            ASSERT_TRUE(table->item(row, 0)->data(PurchaseOrdersPage::kSerialRowRole).toBool());
            table->item(row, PurchaseOrdersPage::SerialColumn)->setText(c.serials[row]);
        }
        service.clearJournal();

        ASSERT_NO_FATAL_FAILURE(clickOn(po->btnCaptureStockNow));
        EXPECT_EQ(closeMessageWithReturn().toStdString(), c.message);
        ASSERT_TRUE(input.type(QString::fromLatin1(c.typed)));
        if (c.leaveWithTab) {
            ASSERT_TRUE(input.press(XK_Tab));
        }
        ASSERT_NO_FATAL_FAILURE(clickOn(po->btnCaptureStockNow));
        ASSERT_TRUE(processEventsUntil([] { return test::shownMessage() != nullptr; }));
        EXPECT_EQ(test::messageText().toStdString(), "Are you sure that you want to capture this stock?");
        EXPECT_EQ(table->item(c.named, PurchaseOrdersPage::SerialColumn)->text().toStdString(), c.typed);
        ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
        ASSERT_TRUE(processEventsUntil([&] { return !sent(kPurchaseOrders, u"purchaseorderreceive"_s).isEmpty(); }));
        ASSERT_NO_FATAL_FAILURE(settle());

        const QList<standin::JournalEntry> receipts = sent(kPurchaseOrders, u"purchaseorderreceive"_s);
        ASSERT_EQ(receipts.size(), 1);
        QStringList serials;
        for (const auto& [name, value] : receipts[0].fields)
            if (name.startsWith(u"POserials"_s))
                serials << name + u'=' + value;
        EXPECT_EQ(serials, c.sent);
        // Received: the list again, without the order.
        EXPECT_EQ(po->tcPODetail->currentWidget(), po->tabPOList);
        EXPECT_EQ(test::shownMessage(), nullptr) << test::messageText().toStdString();
    }
    EXPECT_EQ(po->purchaseOrderRows(), standin::kPurchaseOrders - 2);
}

} // namespace
