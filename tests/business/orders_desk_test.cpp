#include "business/order_editor_page.h"
#include "business/order_list_page.h"
#include "business/orders_desk.h"
#include "business/quote_editor_page.h"
#include "business/quotes_desk.h"
#include "standin/order_scripts.h"
#include "tests/business/business_desk_fixture.h"
#include "ui/business_list.h"
#include "ui/pictures/picture_box.h"
#include "ui/stock_photo_preview.h"
#include "ui/wait/tfrm_wait.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// Different actions share one script, so requests are told apart by path and "action" together.
// Adding one line to an order takes two posts: "add" to quoteSaveLyn.php and then "add" to
// addQuote.php.
const QString kOrderList = u"/actcode/apps/ordergetlist.php"_s;
const QString kOrderAddQuote = u"/actcode/apps/addQuote.php"_s;
const QString kOrderSaveLine = u"/actcode/apps/quoteSaveLyn.php"_s;
const QString kOrderCheckStock = u"/actcode/apps/orderCheckStock.php"_s;
const QString kOrderCreateQuote = u"/actcode/apps/createquote.php"_s;
const QString kOrderImage = u"/actcode/apps/showimage.php"_s;
const QString kNew = QString::fromLatin1(standin::kOrderNew);
const QString kOrdered = QString::fromLatin1(standin::kOrderOrdered);
const QString kInTransit = QString::fromLatin1(standin::kOrderInTransit);
const QString kComplete = QString::fromLatin1(standin::kOrderCompleted);

// Adds the orders desk to the common business fixture, with helpers that pair an action with its
// wait. The helpers use ASSERT macros, which return from the helper alone; callers wrap them in
// ASSERT_NO_FATAL_FAILURE, or the test would run on after a failed wait.
class OrdersDeskTest : public test::BusinessDeskTest {
protected:
    void SetUp() override
    {
        // The desk is built from the services and the signed-in user, so starting and signing in
        // come first. If the start fails, SetUp returns here and nothing below dereferences
        // services.
        ASSERT_NO_FATAL_FAILURE(startServices());
        signInOnFarm(u"demo"_s, true);
        quotes = new QuotesDesk(*services, mainWindow.get());
        // A fixed size keeps the layout the same from run to run. The photo test shrinks both
        // widgets again for its own case.
        mainWindow->resize(1300, 800);
        quotes->resize(1300, 800);
        desk = quotes->orders;
    }

    void TearDown() override
    {
        // A test that stops at a failed assertion can leave a quantity or reason box open. It is
        // cancelled, not accepted, so that no answer is sent, and this happens before the base
        // class takes down its part.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* ask = qobject_cast<QInputDialog*>(w); ask && ask->isVisible())
                ask->reject();
        BusinessDeskTest::TearDown();
    }

    OrderListPage* list() const { return desk->tabOrderList; }
    OrderEditorPage* editor() const { return desk->tabNewOrder; }

    // Asks for the values of "action" among the requests with that action, which gives one entry
    // per request, and counts them. The result covers the test so far, not the last step.
    qsizetype count(const QString& path, const QString& action) const { return sent(path, action, u"action"_s).size(); }
    // At least n, so a surplus request passes here; a test that needs an exact number calls
    // count() after settle(). True means that the request has arrived, not that its reply was
    // handled: with a stall fault it can still be waiting. False after 15 seconds.
    bool waitFor(const QString& path, const QString& action, qsizetype n) const
    {
        return test::processEventsUntil([&] { return count(path, action) >= n; }, 15000);
    }
    void settle()
    {
        // waitForDone(0) returns at once and just tells whether the pool is idle, so the event
        // loop keeps turning between the polls. Replies are then delivered and can start the next
        // request of a queue; a blocking wait would hold up those events.
        ASSERT_TRUE(test::processEventsUntil([&] { return pool.waitForDone(0); }, 20000));
        ASSERT_TRUE(test::finishRequests(pool));
    }

    void loadList()
    {
        // Read before the load, so an earlier list request cannot satisfy the wait. A refused load
        // passes as well, since the service journals a request that it then refuses.
        const qsizetype before = count(kOrderList, u"listorders"_s);
        desk->btnLoadOrdersClick();
        ASSERT_TRUE(waitFor(kOrderList, u"listorders"_s, before + 1));
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    void openOrder(const QString& number)
    {
        // Emits the signal of the list page instead of clicking a row, so an order can be opened
        // without a loaded list. If that number is open already, the next wait is met at once and
        // settle() is what waits for the reload.
        Q_EMIT list()->openOrder(number);
        ASSERT_TRUE(test::processEventsUntil([&] { return editor()->openOrder() == number; }));
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    // Asks for the stock of a line and waits until its units show.
    void checkLine(const QString& code)
    {
        // A later check of the same line journals the same action, so the wait needs the count
        // from before the signal.
        const qsizetype before = count(kOrderCheckStock, u"checkstock2"_s);
        Q_EMIT editor()->unitsClicked(code);
        ASSERT_TRUE(waitFor(kOrderCheckStock, u"checkstock2"_s, before + 1));
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    // This one list has two uses: on a new order it offers the items that can be added as lines,
    // on an ordered one it holds the units of the line last passed to checkLine().
    QListWidget* stock() const { return editor()->lbOrdersStockItems; }
    QListWidget* waybill() const { return editor()->lbOrdersWaybillItems; }

    QInputDialog* inputBox(const QString& name)
    {
        // The page hands out no pointer to its question, so the box is looked for by object name
        // among the open windows. The visibility test skips a box that was answered but not yet
        // deleted, as when the reason box is opened twice in a row. Stays null when the wait runs
        // out, which callers must check before using it.
        QInputDialog* found = nullptr;
        test::processEventsUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* ask = qobject_cast<QInputDialog*>(w); ask && ask->isVisible() && ask->objectName() == name)
                    found = ask;
            return found != nullptr;
        });
        return found;
    }

    // Null until SetUp. The desk is taken from the quotes desk and is of use just as long as that
    // one lives; the fixture deletes neither of them itself.
    QuotesDesk* quotes = nullptr;
    OrdersDesk* desk = nullptr;
};

// The steps build on one another: each load starts from the filters and rows that the step before
// it left behind.
TEST_F(OrdersDeskTest, TheFirstListAsksForTheUserAndNotCompletedThenKeepsTheUserAtTheTop)
{
    ASSERT_NO_FATAL_FAILURE(loadList());
    const standin::JournalEntry request = service.journalFor(kOrderList).constLast();
    EXPECT_EQ(request.value(u"consultant"_s), u"demo"_s);
    EXPECT_EQ(request.value(u"status"_s), u"not completed"_s);
    // Submitting and deleting an order send the same "order" value of 1, as later tests check.
    EXPECT_EQ(request.value(u"order"_s), u"1"_s);
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), list());

    // The reply's consultants lack the user: it is put at the top and stays chosen.
    EXPECT_EQ(list()->cbOrdersConsultants->count(), 3);
    EXPECT_EQ(list()->cbOrdersConsultants->currentText(), u"demo"_s);
    EXPECT_EQ(list()->cbOrdersConsultants->currentIndex(), 0);
    EXPECT_EQ(list()->cbOrdersStatus->count(), 5);
    EXPECT_EQ(list()->cbOrdersStatus->currentText(), u"not completed"_s);
    // Every fifth order of the stand-in is completed but one, kept in transit; the order without a number and the
    // garbage member get no row.
    EXPECT_EQ(list()->orderRows(), standin::kListedOrders - standin::kListedOrders / 5 + 1);
    EXPECT_EQ(list()->orderAt(0), kNew);
    const BusinessRow& first = list()->lbExistingOrders->visibleRow(0);
    EXPECT_TRUE(first.cells[0].link);
    EXPECT_EQ(first.cells[4].text, u"new"_s);
    // Five items are held here, while the editor of a new order offers four: the one without
    // "requirenumber" is left out there.
    EXPECT_EQ(list()->captureStockItems.size(), 5u);

    // A status chosen before that the new list lacks: the first one is chosen.
    list()->cbOrdersStatus->addItem(u"archived"_s);
    // In a combo box that cannot be edited, setCurrentText picks an existing entry and ignores
    // other text, so "archived" has to be added first.
    list()->cbOrdersStatus->setCurrentText(u"archived"_s);
    ASSERT_NO_FATAL_FAILURE(loadList());
    // The request carries the status as it was chosen, unknown or not. The reply then replaces the
    // entries, "archived" is gone, and the choice falls back to index 0.
    EXPECT_EQ(service.journalFor(kOrderList).constLast().value(u"status"_s), u"archived"_s);
    EXPECT_EQ(list()->cbOrdersStatus->currentIndex(), 0);
    EXPECT_EQ(list()->orderRows(), 0);

    // A failed load leaves the list empty and the filters as they were, with no message.
    list()->cbOrdersStatus->setCurrentText(u"ordered"_s);
    // The fault is set after the filter was changed, so a filter reset by the failed load would
    // show as something other than "ordered".
    service.setFault(kOrderList, {.kind = standin::Fault::Refuse});
    ASSERT_NO_FATAL_FAILURE(loadList());
    EXPECT_EQ(list()->orderRows(), 0);
    EXPECT_EQ(list()->cbOrdersStatus->currentText(), u"ordered"_s);
    // Loading the list fails silently, unlike loading an order into the editor, which reports
    // "Problem with connection".
    EXPECT_TRUE(test::shownMessages().isEmpty());

    // The order number opens the order.
    service.clearFaults();
    ASSERT_NO_FATAL_FAILURE(loadList());
    ASSERT_GT(list()->orderRows(), 0);
    ASSERT_NO_FATAL_FAILURE(openOrder(list()->orderAt(0)));
    // The order number travels in the field "q", here and in the posts that add lines.
    EXPECT_EQ(sent(kOrderAddQuote, u"loadorder"_s, u"q"_s).constLast(), list()->orderAt(0));
}

// Covers the keyboard path. The other tests emit openOrder themselves and would not notice a list
// that ignores its keys.
TEST_F(OrdersDeskTest, ReturnOnTheListsCurrentRowOpensThatOrder)
{
    ASSERT_NO_FATAL_FAILURE(loadList());
    ASSERT_GT(list()->orderRows(), 1);
    // The list gets keyboard focus in an active window, so the window has to be shown and
    // activated before the keys are sent.
    mainWindow->show();
    mainWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    list()->lbExistingOrders->setFocus(Qt::TabFocusReason);
    // Down moves the current row from 0 to 1. The expected order is therefore the second one, and
    // a list that opened its first row whatever is current would fail.
    QTest::keyClick(list()->lbExistingOrders, Qt::Key_Down);
    // Enter on the keypad has a key code of its own, different from Key_Return, so this checks the
    // key that is easier to forget.
    QTest::keyClick(list()->lbExistingOrders, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(waitFor(kOrderAddQuote, u"loadorder"_s, 1));
    EXPECT_EQ(sent(kOrderAddQuote, u"loadorder"_s, u"q"_s), QStringList{list()->orderAt(1)});
}

// One row of the status table: the order and the right are the input, the flags after them the
// expected page. The rows are filled by position and the flags are all bool, so a field moved here
// without moving the values in the table still compiles and checks the wrong thing.
struct EditorCase {
    const char* order;
    bool mayCapture;
    bool addControls, waybillButtons, waybillList, capturePanel, quantities, deletes, editable, blue;
};

// Names the case in test listings by its order and right, not by the bytes of the struct.
void PrintTo(const EditorCase& c, std::ostream* os)
{
    *os << c.order << (c.mayCapture ? " with" : " without") << " the capture right";
}

// Joins the desk fixture with the table row, so SetUp builds a fresh desk for each row and no
// state carries over.
class OrderEditorByStatus : public OrdersDeskTest, public ::testing::WithParamInterface<EditorCase> {};

// Widgets are asked with isHidden(), not isVisible(): the main window is not shown in this test,
// and a child of a window that is not shown counts as not visible even if the page wants it shown.
TEST_P(OrderEditorByStatus, ShowsWhatTheStatusAndTheRightAllow)
{
    const EditorCase c = GetParam();
    // Set before the order is opened, because opening draws the page and the right decides what is
    // drawn.
    services->signIn().bMayCaptureStock = c.mayCapture;
    ASSERT_NO_FATAL_FAILURE(openOrder(QString::fromLatin1(c.order)));
    OrderEditorPage* e = editor();
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), e);
    EXPECT_EQ(e->lblOrderNumber->text(), u"Order #: "_s + QString::fromLatin1(c.order));
    EXPECT_EQ(!e->btnAddToOrder->isHidden(), c.addControls);
    EXPECT_EQ(!e->btnOrderSubmit->isHidden(), c.addControls);
    // Without the add controls the stock list has to be empty after opening: on an ordered order
    // it fills when a line's units are asked for.
    EXPECT_EQ(e->lbOrdersStockItems->count() > 0, c.addControls);
    EXPECT_EQ(!e->btnOrderAddToWaybill->isHidden(), c.waybillButtons);
    EXPECT_EQ(!e->btnOrderRemoveFromWaybill->isHidden(), c.waybillButtons);
    EXPECT_EQ(!e->lbOrdersWaybillItems->isHidden(), c.waybillList);
    EXPECT_EQ(!e->lblOrderWaybillItemsHeading->isHidden(), c.waybillList);
    EXPECT_EQ(!e->pnlOrderWaybillCapture->isHidden(), c.capturePanel);
    QTableWidget* lines = e->lbOrdersDetails;
    // Orders use the price and total columns for quantities: for eight probes with six on the
    // waybill they show 2 and 6. The price column stands for the pair here.
    EXPECT_EQ(!lines->isColumnHidden(DocumentEditorFrame::ColPrice), c.quantities);
    EXPECT_EQ(!lines->isColumnHidden(DocumentEditorFrame::ColDelete), c.deletes);
    // Row 0 is the heading of a type and row 1 the first real line, so the cells below need at
    // least two rows.
    ASSERT_GE(lines->rowCount(), 2);
    QTableWidgetItem* qty = lines->item(1, DocumentEditorFrame::ColQty);
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(bool(qty->flags() & Qt::ItemIsEditable), c.editable);
    // The colour is given as alpha, red, green, blue: FF 00 00 FF is opaque pure blue.
    EXPECT_EQ(lines->item(1, DocumentEditorFrame::ColDescription)->foreground().color() == QColor(0xFF0000FF), c.blue);
}

// Neighbouring rows differ in what one input decides. On a new order the right adds the delete
// column and the editable quantity, while the add controls stay either way. On an ordered one it
// adds the waybill buttons, capture panel, quantities and deletes. A completed order differs from
// an ordered one, both with the right, by the missing capture panel alone.
INSTANTIATE_TEST_SUITE_P(
    Statuses, OrderEditorByStatus,
    ::testing::Values(
        // order, right: add controls, waybill buttons, waybill list, capture panel, quantities, deletes, editable, blue
        EditorCase{standin::kOrderNew, true, true, false, false, false, false, true, true, false},
        EditorCase{standin::kOrderNew, false, true, false, false, false, false, false, false, false},
        EditorCase{standin::kOrderOrdered, false, false, false, true, false, false, false, false, true},
        EditorCase{standin::kOrderOrdered, true, false, true, true, true, true, false, true, true},
        EditorCase{standin::kOrderCompleted, true, false, true, true, false, true, false, true, true}));

TEST_F(OrdersDeskTest, LinesOfOneTypeShareAHeadingWhateverTheirCase)
{
    ASSERT_NO_FATAL_FAILURE(openOrder(kOrdered));
    QTableWidget* lines = editor()->lbOrdersDetails;
    // "Probes" and "probes" under one heading, then "Sensors".
    ASSERT_EQ(lines->rowCount(), 5);
    // Two headings and three lines make the five rows: heading, two probes, heading, sensor.
    // Grouping that minded the case would give "probes" a heading of its own, so six rows, with
    // SENSORS at row 4 instead of 3. Headings are drawn in capitals, whichever spelling the line
    // had.
    EXPECT_EQ(lines->item(0, 0)->text(), u"PROBES"_s);
    EXPECT_EQ(lines->item(1, 0)->text(), u"PRB-60 - Soil probe 60 cm"_s);
    EXPECT_EQ(lines->item(3, 0)->text(), u"SENSORS"_s);
    // Six of the eight probes are on the waybill already.
    EXPECT_EQ(lines->item(1, DocumentEditorFrame::ColPrice)->text(), u"2"_s);
    EXPECT_EQ(lines->item(1, DocumentEditorFrame::ColTotal)->text(), u"6"_s);
}

// The page may change to another order only once a usable reply is there; until then the number,
// the lines and the panels of the old one must stay together.
TEST_F(OrdersDeskTest, AFailedEmptyOrBrokenReplyKeepsTheOrderOnThePage)
{
    ASSERT_NO_FATAL_FAILURE(openOrder(kOrdered));
    const int rows = editor()->lbOrdersDetails->rowCount();
    // One bad reply: the fault, the order asked for and the message expected.
    struct Case {
        standin::Fault::Kind kind;
        QString order;
        QString message;
    };
    // The first case has no fault: the service answers properly that it does not know the order,
    // and the message differs from the one for a broken connection or an unreadable reply.
    const Case cases[] = {{standin::Fault::None, u"ORD-NOPE"_s, u"Error creating quote"_s},
                          {standin::Fault::Empty, kInTransit, u"Problem with connection"_s},
                          {standin::Fault::Garbage, kInTransit, u"Problem with connection"_s},
                          {standin::Fault::Http500, kInTransit, u"Problem with connection"_s},
                          {standin::Fault::Refuse, kInTransit, u"Problem with connection"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.toStdString() + " " + std::to_string(int(c.kind)));
        // Clears the fault of the round before, so each case meets its own fault alone.
        service.clearFaults();
        if (c.kind != standin::Fault::None)
            service.setFault(kOrderAddQuote, {.kind = c.kind});
        // The openOrder() helper would not do here, as it waits for the editor to take the new
        // number, which is just what must not happen.
        Q_EMIT list()->openOrder(c.order);
        ASSERT_TRUE(test::processEventsUntil([] { return !test::shownMessages().isEmpty(); }));
        EXPECT_EQ(test::messageText(), c.message);
        // Closed inside the loop, because the next round waits for a message and would be
        // satisfied by an old one.
        test::closeMessages();
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_EQ(editor()->openOrder(), kOrdered);
        EXPECT_EQ(editor()->lbOrdersDetails->rowCount(), rows);
        // The capture panel belongs to the ordered order, so a page half redrawn for the failed
        // one would show up here too.
        EXPECT_FALSE(editor()->pnlOrderWaybillCapture->isHidden());
    }
}

// The waiting windows of "Add to order" that are up now.
QList<TfrmWait*> addingWindows()
{
    QList<TfrmWait*> out;
    // Looks through all widgets and does not filter by visibility. A window that was merely hidden
    // would still be found, so an empty result means that it is really gone or carries another
    // text.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* wait = qobject_cast<TfrmWait*>(w); wait && wait->status().startsWith(u"Adding item to order "_s))
            out << wait;
    return out;
}

// Three ways for an add to end: a late reply, a refusal, and a reply that comes when its order is
// no longer on the page. In each the window must go, and it must go once the add ends, not before.
TEST_F(OrdersDeskTest, AddToOrderShowsItsWaitingWindowUntilTheAddEndsHoweverItEnds)
{
    ASSERT_NO_FATAL_FAILURE(openOrder(kNew));
    // Chooses the item and fills in the quantity anew each time, so no add depends on what the one
    // before left in the controls.
    const auto add = [this] {
        editor()->lbOrdersStockItems->setCurrentRow(0);
        editor()->edtOrderAddQty->setText(u"1"_s);
        editor()->btnAddToOrder->click();
    };

    // A stalled add: the window names the order while it runs, and goes with the reply.
    service.setFault(kOrderSaveLine, {.kind = standin::Fault::Stall, .times = 1, .delayMs = 700});
    const int lines = editor()->lineCount();
    // No events run between the click and the next check, so the window has to be up by the time
    // the click returns. The stall keeps the reply from taking it away first.
    add();
    ASSERT_EQ(addingWindows().size(), 1);
    EXPECT_EQ(addingWindows().constFirst()->status(), u"Adding item to order "_s + kNew);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_TRUE(addingWindows().isEmpty());
    EXPECT_EQ(editor()->lineCount(), lines + 1);

    // A refused add: the failure is reported and the window goes all the same.
    service.setFault(kOrderSaveLine, {.kind = standin::Fault::Refuse, .times = 1});
    // A refused add stores nothing, which the last line count of this test relies on.
    add();
    ASSERT_TRUE(test::processEventsUntil([] { return !test::shownMessages().isEmpty(); }));
    EXPECT_EQ(test::messageText(), u"Problem with connection"_s);
    test::closeMessages();
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_TRUE(addingWindows().isEmpty());

    // An add waiting behind a stalled edit when another order is opened: still sent, to the order it was made on,
    // and its window goes with its reply, which leaves the order now open as it is.
    service.setFault(kOrderSaveLine, {.kind = standin::Fault::Stall, .times = 1, .delayMs = 1500});
    // Adds from the steps above are in the journal already, so the later check compares against
    // this number.
    const qsizetype addsSent = count(kOrderSaveLine, u"add"_s);
    // Changing the text of the cell acts as the user's edit and posts "edit". That post uses up
    // the single stall, so the add behind it is delayed by the queue and not by a fault of its
    // own.
    editor()->lbOrdersDetails->item(1, DocumentEditorFrame::ColQty)->setText(u"4"_s);
    // The edit must have reached the service before the add is made; otherwise the add could meet
    // the stall itself and the test would not cover a waiting add.
    ASSERT_TRUE(waitFor(kOrderSaveLine, u"edit"_s, 1));
    add();
    ASSERT_EQ(addingWindows().size(), 1);
    // Emitted directly, because openOrder() would settle and so let the stalled edit and the add
    // finish before the lines of the ordered order are counted.
    Q_EMIT list()->openOrder(kOrdered);
    ASSERT_TRUE(test::processEventsUntil([&] { return editor()->openOrder() == kOrdered; }));
    const int orderedLines = editor()->lineCount();
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_EQ(count(kOrderSaveLine, u"add"_s), addsSent + 1);
    // Both posts of the add must name the order it was made on, although another is open by the
    // time they are sent. A queue that read the open order when sending would name the ordered one
    // here.
    EXPECT_EQ(sent(kOrderSaveLine, u"add"_s, u"q"_s).last(), kNew);
    EXPECT_EQ(sent(kOrderAddQuote, u"add"_s, u"q"_s).last(), kNew);
    EXPECT_TRUE(addingWindows().isEmpty());
    EXPECT_EQ(editor()->openOrder(), kOrdered);
    EXPECT_EQ(editor()->lineCount(), orderedLines);
    EXPECT_TRUE(test::shownMessages().isEmpty());
    ASSERT_NO_FATAL_FAILURE(openOrder(kNew));
    // Two of the three adds were stored. From n lines, the stalled one gives n + 1, the refused
    // one changes nothing, and the one made before switching gives n + 2, visible when the order
    // is loaded again.
    EXPECT_EQ(editor()->lineCount(), lines + 2);
}

// While its request runs, a cell shows a busy mark and takes no second change; the reply then
// decides what it shows. The three parts cover a refusal, a slow edit and a slow delete.
TEST_F(OrdersDeskTest, AnEditedQuantityOrDeletedLineIsBusyUntilItsReplyAndComesBackWhenRefused)
{
    ASSERT_NO_FATAL_FAILURE(openOrder(kNew));
    QTableWidget* lines = editor()->lbOrdersDetails;
    const QString before = lines->item(1, DocumentEditorFrame::ColQty)->text();

    // Refused: the message, and the cell shows what the service holds, no longer busy.
    service.setFault(kOrderSaveLine, {.kind = standin::Fault::Refuse, .times = 1});
    lines->item(1, DocumentEditorFrame::ColQty)->setText(u"9"_s);
    // Read without running the event loop, so the mark has to be set by the edit itself and not by
    // a later event.
    EXPECT_EQ(editor()->busyCells(), 1);
    ASSERT_TRUE(test::processEventsUntil([] { return !test::shownMessages().isEmpty(); }));
    test::closeMessages();
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(editor()->busyCells(), 0);
    EXPECT_EQ(lines->item(1, DocumentEditorFrame::ColQty)->text(), before);
    // A role value of 0 means not busy. The page's counter and the cell's own role are both
    // checked, as the cell is drawn from its role.
    EXPECT_EQ(lines->item(1, DocumentEditorFrame::ColQty)->data(DocumentEditorFrame::kBusyRole).toInt(), 0);
    EXPECT_TRUE(lines->item(1, DocumentEditorFrame::ColQty)->flags() & Qt::ItemIsEditable);

    // Stalled: the quantity turns busy, the indicator moves on, and the reply draws the stored value.
    service.setFault(kOrderSaveLine, {.kind = standin::Fault::Stall, .times = 1, .delayMs = 700});
    lines->item(1, DocumentEditorFrame::ColQty)->setText(u"7"_s);
    // Taken again after the edit, so the checks look at the item that is in the table now.
    QTableWidgetItem* busy = lines->item(1, DocumentEditorFrame::ColQty);
    EXPECT_EQ(busy->data(DocumentEditorFrame::kBusyRole).toInt(), DocumentEditorFrame::kBusyTurning);
    EXPECT_FALSE(busy->flags() & Qt::ItemIsEditable); // one change of a cell at a time
    // The frame is remembered and then has to change while the stall lasts, which shows that the
    // indicator moves and is not just drawn once.
    const int frame = editor()->busyFrame();
    ASSERT_TRUE(test::processEventsUntil([&] { return editor()->busyFrame() != frame; }));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(editor()->busyCells(), 0);
    EXPECT_EQ(lines->item(1, DocumentEditorFrame::ColQty)->text(), u"7"_s);

    // A deleted line: its picture stays, faded under the indicator, until the reply takes the line away.
    service.setFault(kOrderSaveLine, {.kind = standin::Fault::Stall, .times = 1, .delayMs = 700});
    // Kept because row numbers shift when a line goes: after the delete, row 1 may hold the next
    // line. The id stored in the quantity cell still tells whether this very line is left.
    const QString id = lines->item(1, DocumentEditorFrame::ColQty)->data(Qt::UserRole + 1).toString();
    Q_EMIT lines->cellClicked(1, DocumentEditorFrame::ColDelete);
    EXPECT_EQ(lines->item(1, DocumentEditorFrame::ColDelete)->data(DocumentEditorFrame::kBusyRole).toInt(),
              DocumentEditorFrame::kBusyStill);
    Q_EMIT lines->cellClicked(1, DocumentEditorFrame::ColDelete); // a second click sends nothing more
    ASSERT_NO_FATAL_FAILURE(settle());
    // Counted after settling, so a second delete waiting in the queue would have been sent by now
    // and be seen.
    EXPECT_EQ(count(kOrderSaveLine, u"del"_s), 1);
    EXPECT_EQ(editor()->busyCells(), 0);
    // rowOfLine gives -1 when no row carries the id.
    EXPECT_EQ(editor()->rowOfLine(id), -1);
}

// Opens two orders in quick succession and makes the first reply arrive last, so the page must
// decide by the order asked for last and not by the reply that came last.
TEST_F(OrdersDeskTest, ALateReplyForAnOrderLeftBehindNeverRedrawsThePage)
{
    // The fault matches on "q", so just the first order is slow. A stall on the whole script would
    // delay both and might leave them in their usual order.
    service.setFault(kOrderAddQuote,
                     {.kind = standin::Fault::Stall, .delayMs = 700, .whenField = u"q"_s, .whenValue = kOrdered});
    Q_EMIT list()->openOrder(kOrdered);
    ASSERT_TRUE(waitFor(kOrderAddQuote, u"loadorder"_s, 1));
    Q_EMIT list()->openOrder(kInTransit);
    ASSERT_TRUE(waitFor(kOrderAddQuote, u"loadorder"_s, 2));
    // Also waits for the stalled reply. Without it the checks could pass before the late reply had
    // its chance to redraw the page.
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(editor()->openOrder(), kInTransit);
    EXPECT_EQ(editor()->lblOrderStatus->text(), u"CURRENT STATUS: IN TRANSIT"_s);
}

// A bulk order is a chain: the order is created first, its number comes back, and the lines follow
// one after another with that number.
TEST_F(OrdersDeskTest, ABulkOrderUnderAStallMakesOneOrderAndSendsItsLinesInTurn)
{
    // The "neworder" stalls; a second call meanwhile must not make a second order.
    service.setFault(
        kOrderAddQuote,
        {.kind = standin::Fault::Stall, .delayMs = 600, .whenField = u"createonly"_s, .whenValue = u"1"_s});
    // Quantities are text as typed. "3" stays 3 and "1.50" is sent as 1.5; "0", "abc", the empty
    // one and "-2" are dropped, so six rows give two lines. RG-01 and LOG-3G each come twice, with
    // no valid quantity in either place.
    const std::vector<std::pair<QString, QString>> rows = {
        {u"PRB-60"_s, u"3"_s}, {u"RG-01"_s, u"0"_s}, {u"LOG-3G"_s, u"abc"_s}, {u"PRB-90"_s, u"1.50"_s},
        {u"RG-01"_s, QString()}, {u"LOG-3G"_s, u"-2"_s}};
    desk->createBulkOrder(rows);
    ASSERT_TRUE(waitFor(kOrderAddQuote, u"neworder"_s, 1));
    // Made after the first request has arrived and before its stalled reply, the moment when a
    // page that waits for the number without remembering it would start another order.
    desk->createBulkOrder(rows);
    // The "add" on this script is the second post of a line, so two of them mean that both lines
    // have gone through the whole chain.
    ASSERT_TRUE(waitFor(kOrderAddQuote, u"add"_s, 2));
    ASSERT_NO_FATAL_FAILURE(settle());
    const QList<standin::JournalEntry> posts = service.journalFor(kOrderAddQuote);
    EXPECT_EQ(count(kOrderAddQuote, u"neworder"_s), 1);
    const standin::JournalEntry created = posts.constFirst();
    // Compares the names and their order as a list, so a field added, dropped or moved fails here.
    EXPECT_EQ(created.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"action"_s, u"createonly"_s,
                                                 u"order"_s, u"id"_s}));
    EXPECT_EQ(sent(kOrderSaveLine, u"add"_s, u"qty"_s), (QStringList{u"3"_s, u"1.5"_s}));
    EXPECT_EQ(sent(kOrderSaveLine, u"add"_s, u"item"_s), (QStringList{u"PRB-60"_s, u"PRB-90"_s}));
    // Taken from the first line, as the service makes the number up. The last line and the editor
    // must then agree with it.
    const QString number = sent(kOrderSaveLine, u"add"_s, u"q"_s).constFirst();
    EXPECT_TRUE(number.startsWith(u"ORD-"_s));
    EXPECT_EQ(sent(kOrderSaveLine, u"add"_s, u"q"_s).constLast(), number);
    // In turn: the second line's first post comes after the first line's second post.
    QStringList sequence;
    // The journal of the whole service keeps one order of arrival across both scripts, which the
    // journals per path cannot show. Each entry is cut to the script's name and its action, as in
    // "addQuote.php:add".
    for (const standin::JournalEntry& e : service.journal())
        if (e.path == kOrderAddQuote || e.path == kOrderSaveLine)
            sequence << e.path.section(u'/', -1) + u':' + e.value(u"action"_s);
    EXPECT_EQ(sequence, (QStringList{u"addQuote.php:neworder"_s, u"quoteSaveLyn.php:add"_s, u"addQuote.php:add"_s,
                                     u"quoteSaveLyn.php:add"_s, u"addQuote.php:add"_s}));
    EXPECT_EQ(editor()->openOrder(), number);
    EXPECT_EQ(editor()->lineCount(), 2);
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), editor());
}

// If creating the order brings no usable number, there is nothing the lines could be added to, so
// none may be sent.
TEST_F(OrdersDeskTest, ABulkOrderWhoseNumberIsNoNumberSendsNoLines)
{
    // Opened first so that there is a page to lose: a failed creation must not empty it.
    ASSERT_NO_FATAL_FAILURE(openOrder(kOrdered));
    struct Case {
        standin::Fault::Kind kind;
        QString message;
    };
    const Case cases[] = {{standin::Fault::Http500, u"Problem with connection"_s},
                          {standin::Fault::Garbage, u"Problem with connection"_s},
                          {standin::Fault::Empty, u"Problem with connection"_s},
                          {standin::Fault::Refuse, u"Problem with connection"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // Matches creation requests of the bulk kind by "createonly"; loading an order on the same
        // script would not be affected.
        service.setFault(kOrderAddQuote, {.kind = c.kind, .whenField = u"createonly"_s, .whenValue = u"1"_s});
        desk->createBulkOrder({{u"PRB-60"_s, u"2"_s}});
        ASSERT_TRUE(test::processEventsUntil([] { return !test::shownMessages().isEmpty(); }));
        EXPECT_EQ(test::messageText(), c.message);
        test::closeMessages();
        ASSERT_NO_FATAL_FAILURE(settle());
    }
    EXPECT_EQ(count(kOrderSaveLine, u"add"_s), 0);
    EXPECT_EQ(editor()->openOrder(), kOrdered); // the order shown before stays

    // No row has a valid quantity, so the call ends with a message before anything is posted. The
    // message is read without a wait, so it has to be up when the call returns.
    desk->createBulkOrder({{u"PRB-60"_s, u"0"_s}, {u"RG-01"_s, u"x"_s}});
    EXPECT_EQ(test::messageText(), u"First add values above for items to place on order"_s);
    // One creation request for each of the four failed cases and none for the last call.
    EXPECT_EQ(count(kOrderAddQuote, u"neworder"_s), 4);
}

// Follows a single new order from its creation through its first line to its comment, so the later
// steps work on the order made by the first.
TEST_F(OrdersDeskTest, CreateNewOrderSendsNoFarmAndKeepsTheProgramsFarm)
{
    ASSERT_NO_FATAL_FAILURE(loadList());
    list()->btnCreateNewOrder->click();
    // Switched off by the click itself, so a second click while the request runs cannot make a
    // second order. It comes back with the reply, as checked below.
    EXPECT_FALSE(list()->btnCreateNewOrder->isEnabled());
    ASSERT_TRUE(waitFor(kOrderAddQuote, u"neworder"_s, 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    const standin::JournalEntry request = service.journalFor(kOrderAddQuote).constLast();
    // The farm fields are present but empty: a new order names no farm, yet the fields are not
    // left out. The sign-in must still hold its own farm afterwards, so the values are not blanked
    // in the shared state to get there.
    EXPECT_TRUE(request.hasField(u"groepnaam"_s));
    EXPECT_TRUE(request.value(u"groepnaam"_s).isEmpty());
    EXPECT_TRUE(request.value(u"plaasnaam"_s).isEmpty());
    // This field marks a bulk order's creation and must not slip into the single kind.
    EXPECT_FALSE(request.hasField(u"createonly"_s));
    EXPECT_EQ(services->signIn().sCurrentGroep, u"Groep A"_s);
    EXPECT_EQ(services->signIn().sCurrentPlaas, u"Plaas A"_s);
    EXPECT_TRUE(list()->btnCreateNewOrder->isEnabled());
    EXPECT_TRUE(editor()->openOrder().startsWith(u"ORD-"_s));
    EXPECT_FALSE(editor()->btnAddToOrder->isHidden());
    EXPECT_EQ(editor()->lbOrdersStockItems->count(), 4); // the item without "requirenumber" is left out

    // Adding a line: strict quantities, then the line through the order's queue.
    const QString number = editor()->openOrder();
    editor()->lbOrdersStockItems->setCurrentRow(0);
    // "1e3" is the subtle one: Qt's conversion to double reads it as 1000, so a check built on
    // that alone would let it through.
    for (const QString& bad : {u"0"_s, u"-2"_s, u"1e3"_s, u"abc"_s}) {
        editor()->edtOrderAddQty->setText(bad);
        editor()->btnAddToOrder->click();
    }
    EXPECT_EQ(count(kOrderSaveLine, u"add"_s), 0);
    editor()->edtOrderAddQty->setText(u"2.50"_s);
    editor()->btnAddToOrder->click();
    ASSERT_TRUE(waitFor(kOrderAddQuote, u"add"_s, 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    // The list is compared whole and after settling, so it also shows that none of the four bad
    // quantities was sent late. The trailing zero of 2.50 is dropped.
    EXPECT_EQ(sent(kOrderSaveLine, u"add"_s, u"qty"_s), QStringList{u"2.5"_s});
    EXPECT_EQ(sent(kOrderSaveLine, u"add"_s, u"q"_s), QStringList{number});
    EXPECT_EQ(editor()->lineCount(), 1);

    // The comment is saved when the box is left, cut to 300 characters.
    editor()->memOrderComment->setFocus();
    editor()->memOrderComment->setPlainText(QString(320, u'x'));
    // The cut happens in the box: of 320 characters the last 20 are gone before anything is sent,
    // so what the user sees is what gets saved.
    EXPECT_EQ(editor()->memOrderComment->toPlainText().size(), 300);
    editor()->lbOrdersStockItems->setFocus();
    // The main window is not shown in this test, so moving the focus does not by itself deliver a
    // focus event. The event is sent by hand to trigger the save.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(editor()->memOrderComment, &out);
    ASSERT_TRUE(waitFor(kOrderSaveLine, u"editordercomment"_s, 1));
    EXPECT_EQ(sent(kOrderSaveLine, u"editordercomment"_s, u"newvalue"_s).constFirst().size(), 300);
    EXPECT_EQ(sent(kOrderSaveLine, u"editordercomment"_s, u"fieldtoupdate"_s).constFirst(), u"comment"_s);
}

// Covers the three outcomes of submitting in turn: stopped on the page, failed at the service, and
// accepted.
TEST_F(OrdersDeskTest, SubmitRefusesAnEmptyOrderStaysOnAFailureAndShowsTheListAfterwards)
{
    ASSERT_NO_FATAL_FAILURE(loadList());
    list()->btnCreateNewOrder->click();
    ASSERT_TRUE(waitFor(kOrderAddQuote, u"neworder"_s, 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    // A new order has no lines, so the page refuses by itself. The message is there at once and no
    // request is made.
    editor()->btnOrderSubmit->click();
    EXPECT_EQ(test::messageText(), u"Order is empty, please add something before you submit."_s);
    test::closeMessages();
    EXPECT_EQ(count(kOrderCreateQuote, u"dl"_s), 0);

    ASSERT_NO_FATAL_FAILURE(openOrder(kNew));
    // Limited to one request, so the second click below goes through without clearing the fault.
    service.setFault(kOrderCreateQuote, {.kind = standin::Fault::Refuse, .times = 1});
    editor()->btnOrderSubmit->click();
    EXPECT_FALSE(editor()->btnOrderSubmit->isEnabled());
    ASSERT_TRUE(test::processEventsUntil([] { return !test::shownMessages().isEmpty(); }));
    EXPECT_EQ(test::messageText(), u"Problem with connection"_s);
    test::closeMessages();
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), editor());
    // The button went off with the click and must come back after a failure, or the user could not
    // try again.
    EXPECT_TRUE(editor()->btnOrderSubmit->isEnabled());

    const qsizetype lists = count(kOrderList, u"listorders"_s);
    editor()->btnOrderSubmit->click();
    // The reload of the list shows that the submit succeeded; the page changes to the list after
    // the failed attempt had left it on the editor.
    ASSERT_TRUE(waitFor(kOrderList, u"listorders"_s, lists + 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(sent(kOrderCreateQuote, u"dl"_s, u"order"_s).constLast(), u"1"_s);
    EXPECT_EQ(quotes->tabcontrol4->currentWidget(), list());
}

// Tries one order that the service will not delete and one that it will. A reply that arrives is
// not enough; its content decides whether the order goes.
TEST_F(OrdersDeskTest, DeletingAnOrderReloadsTheListOnlyWhenTheServiceSaysDeleted)
{
    ASSERT_NO_FATAL_FAILURE(openOrder(kOrdered));
    editor()->btnOrderDelete->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    // Waits for this exact text, since the question answered just before is a message too and must
    // not be taken for the result.
    ASSERT_TRUE(test::processEventsUntil([] { return test::messageText() == u"Order already submitted"_s; }));
    test::closeMessages();
    EXPECT_EQ(editor()->openOrder(), kOrdered);

    ASSERT_NO_FATAL_FAILURE(openOrder(QString::fromLatin1(standin::kOrderDeletedInCapitals)));
    const qsizetype lists = count(kOrderList, u"listorders"_s);
    editor()->btnOrderDelete->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(waitFor(kOrderList, u"listorders"_s, lists + 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    // One delete from each half of the test, both marked as orders. The first was sent as well: it
    // was the service that refused it, not the page.
    EXPECT_EQ(sent(kOrderAddQuote, u"delete"_s, u"order"_s), (QStringList{u"1"_s, u"1"_s}));
    // After a real delete the editor holds no order, so no later action can be sent for one that
    // is gone.
    EXPECT_TRUE(editor()->openOrder().isEmpty());
}

// Runs through the common list of bad replies. Whatever comes back, the user sees the same plain
// message and not the content of the reply.
TEST_F(OrdersDeskTest, AFailedDeleteSaysSoAndNeverShowsWhatCameInstead)
{
    ASSERT_NO_FATAL_FAILURE(openOrder(kNew));
    for (const standin::Fault::Kind kind : test::kBadReplies) {
        // Tied to the delete action and to one request, so each round uses up its own fault and
        // other requests on this script get normal answers.
        service.setFault(kOrderAddQuote,
                         {.kind = kind, .times = 1, .whenField = u"action"_s, .whenValue = u"delete"_s});
        editor()->btnOrderDelete->click();
        EXPECT_EQ(messageAfterYes(), u"Problem with connection"_s) << kind;
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_EQ(editor()->openOrder(), kNew) << kind;
        // The next round clicks the same button, so a button left off would also make the later
        // cases fail.
        EXPECT_TRUE(editor()->btnOrderDelete->isEnabled()) << kind;
    }
}

// The waybill list mixes entries at different stages. Each row is checked for what it shows and
// for whether it may be taken off again, and then the removal has to respect that.
TEST_F(OrdersDeskTest, AWaybillShowsEveryStatusAndRemovesOnlyWhatMayGo)
{
    ASSERT_NO_FATAL_FAILURE(openOrder(kOrdered));
    ASSERT_NO_FATAL_FAILURE(checkLine(u"PRB-60"_s));
    const standin::JournalEntry check = service.journalFor(kOrderCheckStock).constLast();
    EXPECT_EQ(check.value(u"item"_s), u"PRB-60"_s);
    EXPECT_EQ(check.value(u"warehouse"_s), u"kloofhaven"_s);
    EXPECT_EQ(check.value(u"q"_s), kOrdered);
    EXPECT_EQ(stock()->count(), 4); // the unit in another warehouse is not offered
    // The detail role holds how many pieces the row stands for: 1 for a unit with its own serial,
    // 12 for the counted stock in the next test.
    EXPECT_EQ(stock()->item(0)->data(DocumentEditorFrame::kDetailRole).toString(), u"1"_s);
    ASSERT_EQ(waybill()->count(), 6);
    // What one waybill row should show: its status text, the tooltip with the reason, whether it
    // has the answer pictures, and whether it may be removed.
    struct Row {
        QString status, hint;
        bool pictures;
        int removable;
    };
    const Row rows[] = {{QString(), QString(), false, 1},
                        {QString(), QString(), true, 0},
                        {QString(), QString(), false, 1},
                        {u"received"_s, QString(), false, 1},
                        {u"not received"_s, u"Box was empty"_s, false, 0},
                        {u"lost at depot"_s, u"Courier says delivered"_s, false, 1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        QListWidgetItem* row = waybill()->item(i);
        // A row has either the two answer pictures or a status label to check. receivedPicture
        // gives null for a row without pictures, and the label is read for those rows alone.
        EXPECT_EQ(editor()->receivedPicture(row) != nullptr, rows[i].pictures);
        if (!rows[i].pictures) {
            EXPECT_EQ(editor()->statusLabel(row)->text(), rows[i].status);
            EXPECT_EQ(editor()->statusLabel(row)->toolTip(), rows[i].hint);
        }
        EXPECT_EQ(row->data(OrderEditorPage::RemovableRole).toInt(), rows[i].removable);
    }

    // "Added in waybill" above "in waybill": nothing at all is removed.
    waybill()->item(0)->setSelected(true);
    // Row 0 may be removed and row 1 may not. Row 0 comes first, so code that checked and sent row
    // by row would already have removed it before meeting row 1. The whole selection has to be
    // checked first.
    waybill()->item(1)->setSelected(true);
    editor()->btnOrderRemoveFromWaybill->click();
    EXPECT_EQ(test::messageText(),
              u"Item has already been sent to agent and can not be removed from the waybills"_s);
    test::closeMessages();
    EXPECT_EQ(count(kOrderCheckStock, u"removefromwaybill2"_s), 0);

    // Two removable entries go one after the other, with one refresh at the end.
    waybill()->clearSelection();
    // Rows 0 and 2 leave out the blocked row between them, so the serials expected below end in
    // 150 and 152.
    waybill()->item(0)->setSelected(true);
    waybill()->item(2)->setSelected(true);
    const qsizetype checks = count(kOrderCheckStock, u"checkstock2"_s);
    editor()->btnOrderRemoveFromWaybill->click();
    ASSERT_TRUE(waitFor(kOrderCheckStock, u"checkstock2"_s, checks + 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(sent(kOrderCheckStock, u"removefromwaybill2"_s, u"itemserial"_s),
              (QStringList{u"PRB-60-SN150"_s, u"PRB-60-SN152"_s}));
    // The number is exact and taken after settling: a refresh after each removal would give checks
    // + 2. Six entries less two leave the four counted next.
    EXPECT_EQ(count(kOrderCheckStock, u"checkstock2"_s), checks + 1);
    EXPECT_EQ(waybill()->count(), 4);
}

// Counted stock needs a number from the user, units with a serial do not. Both kinds go through
// the same button, one after another.
TEST_F(OrdersDeskTest, AddingToTheWaybillAsksTheCountOfCountedStockAndCancelStopsTheWalk)
{
    ASSERT_NO_FATAL_FAILURE(openOrder(kOrdered));
    ASSERT_NO_FATAL_FAILURE(checkLine(u"RG-01"_s));
    ASSERT_EQ(stock()->count(), 1);
    EXPECT_EQ(stock()->item(0)->data(DocumentEditorFrame::kDetailRole).toString(), u"12"_s);

    // Nothing is selected yet, so the page answers with a message instead of sending an empty
    // choice.
    editor()->btnOrderAddToWaybill->click();
    EXPECT_EQ(test::messageText(), u"Select item first"_s);
    test::closeMessages();

    stock()->item(0)->setSelected(true);
    editor()->btnOrderAddToWaybill->click();
    QInputDialog* ask = inputBox(u"waybillQuantityBox"_s);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->labelText(), u"Quantity to add:"_s);
    // The box starts at all that is in stock and allows 1 to 12, so neither zero nor more than the
    // stock can be entered.
    EXPECT_EQ(ask->intValue(), 12);
    EXPECT_EQ(ask->intMaximum(), 12);
    EXPECT_EQ(ask->intMinimum(), 1);
    // Cancelling ends the walk through the selection: no post follows, not even for the suggested
    // 12.
    ask->reject();
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(count(kOrderCheckStock, u"addtowaybill2"_s), 0);

    stock()->item(0)->setSelected(true);
    editor()->btnOrderAddToWaybill->click();
    ask = inputBox(u"waybillQuantityBox"_s);
    ASSERT_NE(ask, nullptr);
    ask->setIntValue(5);
    ask->accept();
    ASSERT_TRUE(waitFor(kOrderCheckStock, u"addtowaybill2"_s, 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(sent(kOrderCheckStock, u"addtowaybill2"_s, u"qty"_s), QStringList{u"5"_s});
    // Five of the twelve moved to the waybill and the refresh shows the remaining seven. Both
    // lists are drawn anew after one add.
    EXPECT_EQ(stock()->item(0)->data(DocumentEditorFrame::kDetailRole).toString(), u"7"_s);
    ASSERT_EQ(waybill()->count(), 1);
    EXPECT_EQ(waybill()->item(0)->data(OrderEditorPage::QtyRole).toString(), u"5"_s);

    // Two single units: no question, sent in turn, one refresh.
    ASSERT_NO_FATAL_FAILURE(checkLine(u"PRB-60"_s));
    const qsizetype checks = count(kOrderCheckStock, u"checkstock2"_s);
    stock()->item(0)->setSelected(true);
    stock()->item(1)->setSelected(true);
    // Copied before the click, because the refresh redraws the list and these two rows are gone
    // from it afterwards.
    const QStringList chosen{stock()->item(0)->text(), stock()->item(1)->text()};
    editor()->btnOrderAddToWaybill->click();
    ASSERT_TRUE(waitFor(kOrderCheckStock, u"checkstock2"_s, checks + 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    // The first 5 comes from the counted stock above; the two units add a 1 each without a
    // question.
    EXPECT_EQ(sent(kOrderCheckStock, u"addtowaybill2"_s, u"qty"_s), (QStringList{u"5"_s, u"1"_s, u"1"_s}));
    // A unit goes by its item, serial and warehouse; a stock row's own tag, sent as "sid", stays 0.
    const QList<standin::JournalEntry> adds = sent(kOrderCheckStock, u"addtowaybill2"_s);
    ASSERT_EQ(adds.size(), 3);
    EXPECT_EQ(sent(kOrderCheckStock, u"addtowaybill2"_s, u"sid"_s), (QStringList{u"0"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(adds[0].fieldNames(), test::businessFieldNames(false, u"order"_s));
    EXPECT_EQ(adds[0].value(u"itemserial"_s), u"RG-01 (counted)"_s);
    EXPECT_EQ(adds[1].value(u"itemserial"_s), chosen[0]);
    EXPECT_EQ(adds[2].value(u"itemserial"_s), chosen[1]);
    for (const standin::JournalEntry& add : adds) {
        EXPECT_EQ(add.value(u"warehouse"_s), u"kloofhaven"_s);
        EXPECT_EQ(add.value(u"q"_s), kOrdered);
    }
    // One refresh for both units, as with removing. Four units were in stock, so two are left.
    EXPECT_EQ(count(kOrderCheckStock, u"checkstock2"_s), checks + 1);
    EXPECT_EQ(stock()->count(), 2);

    // A placeholder row is never a unit.
    Q_EMIT editor()->unitsClicked(u"PRB-90"_s);
    // Read before the reply can arrive: the list holds one row of text while the stock is asked
    // for. It cannot be selected, so the add button cannot take it for a unit. An empty stock ends
    // in such a single row too.
    ASSERT_EQ(stock()->count(), 1);
    EXPECT_FALSE(stock()->item(0)->flags() & Qt::ItemIsSelectable);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(stock()->item(0)->text(), u"No stock found"_s);
}

// An answer is drawn before the service confirms it and taken back if the service refuses, so each
// step checks the row twice: right after the answer and after the reply.
TEST_F(OrdersDeskTest, AnswersShowAtOnceAndAFailedAnswerBringsThePicturesBack)
{
    ASSERT_NO_FATAL_FAILURE(openOrder(kInTransit));
    ASSERT_NO_FATAL_FAILURE(checkLine(u"PRB-90"_s));
    ASSERT_EQ(waybill()->count(), 2);

    // Not received without a reason: nothing changes.
    editor()->notReceivedPicture(waybill()->item(0))->click();
    QInputDialog* ask = inputBox(u"notReceivedReasonBox"_s);
    ASSERT_NE(ask, nullptr);
    // Blanks alone count as no reason, so the text has to be trimmed before it is tested.
    ask->setTextValue(u"   "_s);
    ask->accept();
    EXPECT_EQ(test::messageText(), u"No reason was provided"_s);
    test::closeMessages();
    EXPECT_FALSE(editor()->receivedPicture(waybill()->item(0))->isHidden());

    // A refused answer: the pictures come back.
    service.setFault(kOrderCheckStock,
                     {.kind = standin::Fault::Refuse, .whenField = u"action"_s, .whenValue = u"notreceived2"_s});
    editor()->notReceivedPicture(waybill()->item(0))->click();
    ask = inputBox(u"notReceivedReasonBox"_s);
    ASSERT_NE(ask, nullptr);
    ask->setTextValue(u"Box was crushed"_s);
    ask->accept();
    // Checked straight after accepting, before events run. The ellipsis in the label marks an
    // answer that is still on its way.
    EXPECT_TRUE(editor()->receivedPicture(waybill()->item(0))->isHidden());
    EXPECT_EQ(editor()->statusLabel(waybill()->item(0))->text(), u"not received \u2026"_s);
    ASSERT_TRUE(test::processEventsUntil([] { return !test::shownMessages().isEmpty(); }));
    EXPECT_EQ(test::messageText(), u"Problem with connection"_s);
    test::closeMessages();
    EXPECT_FALSE(editor()->receivedPicture(waybill()->item(0))->isHidden());
    // The row must be usable again after the refusal, as the next step answers the same entry.
    EXPECT_TRUE(waybill()->item(0)->flags() & Qt::ItemIsEnabled);
    service.clearFaults();

    // Received: asked, shown at once, sent without the serial, then the stock again.
    const qsizetype checks = count(kOrderCheckStock, u"checkstock2"_s);
    editor()->receivedPicture(waybill()->item(0))->click();
    ASSERT_TRUE(test::processEventsUntil([] { return !test::shownMessages().isEmpty(); }));
    EXPECT_EQ(test::messageText(), u"Did you receive 1 of PRB-90-SN300 (PRB-90)?"_s);
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    EXPECT_TRUE(editor()->receivedPicture(waybill()->item(0))->isHidden());
    ASSERT_TRUE(waitFor(kOrderCheckStock, u"checkstock2"_s, checks + 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    // The last request is the stock check that follows an answer, so the answer itself is the one
    // before it.
    const standin::JournalEntry answer =
        service.journalFor(kOrderCheckStock).at(service.journalFor(kOrderCheckStock).size() - 2);
    EXPECT_EQ(answer.value(u"action"_s), u"received2"_s);
    EXPECT_TRUE(answer.value(u"itemserial"_s).isEmpty());
    EXPECT_EQ(editor()->statusLabel(waybill()->item(0))->text(), u"received"_s);

    // The last answer completes the order: the whole order is loaded instead of the stock.
    const qsizetype loads = count(kOrderAddQuote, u"loadorder"_s);
    // The other entry was received in the step before, so with this one nothing is left open and
    // the order is complete.
    editor()->notReceivedPicture(waybill()->item(1))->click();
    ask = inputBox(u"notReceivedReasonBox"_s);
    ASSERT_NE(ask, nullptr);
    ask->setTextValue(u"Never arrived"_s);
    ask->accept();
    ASSERT_TRUE(waitFor(kOrderAddQuote, u"loadorder"_s, loads + 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(sent(kOrderCheckStock, u"notreceived2"_s, u"reason"_s).constLast(), u"Never arrived"_s);
    EXPECT_TRUE(editor()->pnlOrderWaybillCapture->isHidden()); // complete now
    // Loading the whole order starts the page afresh with no line chosen, so the waybill list is
    // empty although the order has entries.
    EXPECT_EQ(waybill()->count(), 0);
}

// The capture changes the order at the service, so a reload sent before its reply could bring back
// the old status. The order of the two requests is what counts here.
TEST_F(OrdersDeskTest, CapturingAWaybillReloadsTheOrderOnlyAfterItsReply)
{
    ASSERT_NO_FATAL_FAILURE(openOrder(kOrdered));
    // Blanks are no waybill number; the page says so at once and sends nothing.
    editor()->edtOrderWaybillCapture->setText(u"   "_s);
    editor()->btnOrderCaptureWaybill->click();
    EXPECT_EQ(test::messageText(), u"No waybill entered"_s);
    test::closeMessages();

    service.setFault(
        kOrderCheckStock,
        {.kind = standin::Fault::Stall, .delayMs = 600, .whenField = u"action"_s, .whenValue = u"processwaybill"_s});
    // Opening the order above was a load of its own, so the checks below compare against this
    // count.
    const qsizetype loads = count(kOrderAddQuote, u"loadorder"_s);
    editor()->edtOrderWaybillCapture->setText(u" WB-777 "_s);
    editor()->btnOrderCaptureWaybill->click();
    // The box is emptied and the button switched off by the click, so the same waybill cannot be
    // sent twice while the reply is awaited.
    EXPECT_TRUE(editor()->edtOrderWaybillCapture->text().isEmpty());
    EXPECT_FALSE(editor()->btnOrderCaptureWaybill->isEnabled());
    ASSERT_TRUE(waitFor(kOrderCheckStock, u"processwaybill"_s, 1));
    // While the capture waits for its reply, the order is not asked for.
    QElapsedTimer stalled;
    stalled.start();
    // Watches for 300 ms with events running, well inside the stall of 600 ms. A reload sent too
    // early would reach the journal in this time.
    ASSERT_TRUE(test::processEventsUntil([&] { return stalled.elapsed() > 300; }));
    EXPECT_EQ(count(kOrderAddQuote, u"loadorder"_s), loads);
    ASSERT_TRUE(waitFor(kOrderAddQuote, u"loadorder"_s, loads + 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    // The blanks around the typed number are not sent.
    EXPECT_EQ(sent(kOrderCheckStock, u"processwaybill"_s, u"waybill"_s), QStringList{u"WB-777"_s});
    EXPECT_EQ(editor()->lblOrderWaybillNumber->text(), u"Waybill: WB-777"_s);
    EXPECT_EQ(editor()->lblOrderStatus->text(), u"CURRENT STATUS: IN TRANSIT"_s);

    // A capture that fails: no reload.
    service.setFault(kOrderCheckStock,
                     {.kind = standin::Fault::Refuse, .whenField = u"action"_s, .whenValue = u"processwaybill"_s});
    editor()->edtOrderWaybillCapture->setText(u"WB-778"_s);
    editor()->btnOrderCaptureWaybill->click();
    ASSERT_TRUE(test::processEventsUntil([] { return !test::shownMessages().isEmpty(); }));
    EXPECT_EQ(test::messageText(), u"Problem with connection"_s);
    test::closeMessages();
    ASSERT_NO_FATAL_FAILURE(settle());
    // Still the one reload from the first capture; the refused one adds none.
    EXPECT_EQ(count(kOrderAddQuote, u"loadorder"_s), loads + 1);
    EXPECT_TRUE(editor()->btnOrderCaptureWaybill->isEnabled());
}

// The photo is fetched after a short rest of the pointer, so moving across a list does not ask for
// each picture passed.
TEST_F(OrdersDeskTest, ThePhotoWaitsForThePointerToRestAndStaysInsideThePage)
{
    mainWindow->resize(700, 450); // smaller than the photo's usual place
    quotes->resize(700, 450);
    // Shown because the layout gives the page its real width once it is on screen, and the place
    // of the photo is worked out from that.
    mainWindow->show();
    ASSERT_NO_FATAL_FAILURE(openOrder(kNew));
    ASSERT_TRUE(test::processEventsUntil([&] { return editor()->width() > 400; }));
    // A pass over the picture asks for nothing.
    Q_EMIT editor()->photoEntered(u"PRB-60"_s);
    // Leaving at once cancels the first wait. The first request in the journal is then the one for
    // RG-01, which shows that PRB-60 was not asked for.
    Q_EMIT editor()->photoLeft();
    Q_EMIT editor()->photoEntered(u"RG-01"_s);
    ASSERT_TRUE(test::processEventsUntil([&] { return service.journalFor(kOrderImage).size() >= 1; }));
    PictureBox* photo = desk->photoPreview->picture();
    ASSERT_NE(photo, nullptr);
    // The geometry of a child widget is given in its parent's coordinates, so it can be compared
    // directly with the editor's own rectangle. The narrow window makes this fail if the photo is
    // not moved inside.
    EXPECT_TRUE(editor()->rect().contains(photo->geometry()));
    EXPECT_GT(photo->width(), 20);
    const standin::JournalEntry asked = service.journalFor(kOrderImage).constFirst();
    EXPECT_EQ(asked.value(u"image"_s), u"RG-01"_s);
    EXPECT_EQ(asked.value(u"getwhat"_s), u"stockphotos"_s);
    // Leaving before the photo came: the picture goes and the late photo is dropped.
    Q_EMIT editor()->photoLeft();
    // Gone as soon as the pointer leaves, without waiting for the reply. Settling then lets the
    // late photo arrive, and the count shows that nothing was asked for again.
    EXPECT_EQ(desk->photoPreview->picture(), nullptr);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(service.journalFor(kOrderImage).size(), 1);

    // The quote editor's item chooser shows the same photos.
    quotes->tabcontrol4->setCurrentWidget(quotes->tabAddQuote);
    // The page gets its size when it becomes the current one, so the wait is repeated before a
    // photo is asked for there.
    ASSERT_TRUE(test::processEventsUntil([&] { return quotes->tabAddQuote->width() > 400; }));
    Q_EMIT quotes->tabAddQuote->photoEntered(u"PRB-90"_s);
    // The count is for both pages together: one photo from the order editor and one from here.
    ASSERT_TRUE(test::processEventsUntil([&] { return service.journalFor(kOrderImage).size() >= 2; }));
    EXPECT_EQ(service.journalFor(kOrderImage).constLast().value(u"image"_s), u"PRB-90"_s);
    Q_EMIT quotes->tabAddQuote->photoLeft();
}

} // namespace
