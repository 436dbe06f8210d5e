#include "business/capture_stock_page.h"
#include "business/price_list_page.h"
#include "business/purchase_orders_page.h"
#include "business/quotes_desk.h"
#include "business/stock_take_page.h"
#include "core/business/head_office_replies.h"
#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "ui/program_services.h"
#include "ui/prompt_delegate.h"
#include "standin/order_scripts.h"
#include "standin/purchase_order_scripts.h"
#include "standin/stock_take_scripts.h"
#include "tests/business/business_desk_fixture.h"
#include "tests/support/gui/window_mouse.h"
#include "ui/program_services.h"
#include "ui/prompt_delegate.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// One script serves several actions: the quote list script also takes captures, and the stock
// check script also takes the price list and its changes. That is why the helpers filter the
// journal by action as well as by path.
const QString kStockTake = u"/actcode/apps/stocktake.php"_s;
const QString kPurchaseOrders = u"/actcode/apps/xero2021/createPO.php"_s;
const QString kHeadOfficeQuoteList = u"/actcode/apps/quotegetlist.php"_s;
const QString kHeadOfficeCheckStock = u"/actcode/apps/orderCheckStock.php"_s;

class HeadOfficeStockTest : public test::BusinessDeskTest {
protected:
    void SetUp() override
    {
        // An ASSERT in a called function leaves that function only. The wrapper stops the caller
        // as well, which is why the helpers here are called through it.
        ASSERT_NO_FATAL_FAILURE(startServices());
        signInOnFarm(u"demo"_s, true);
        // The main window is the parent and so deletes the desk; the fixture keeps a plain
        // pointer. It is built after the sign-in, so the user and the rights are already set.
        desk = new QuotesDesk(*services, mainWindow.get());
        desk->resize(1300, 800);
    }

    // Types into a list's cell as a user does: a double-click opens its editor, the keys replace what it held and
    // Return commits it.
    static void typeInCell(QTableWidget* list, int row, int column, const QString& text)
    {
        // The double-click goes to a point in the viewport, so the cell has to be scrolled into
        // view before its rectangle is of use.
        list->scrollToItem(list->item(row, column));
        test::windowDoubleClick(list->viewport(), list->visualItemRect(list->item(row, column)).center());
        // The open editor is a child of the viewport. Hidden line edits are passed over, so one
        // that is not in use cannot be mistaken for it.
        QLineEdit* typing = nullptr;
        for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                typing = e;
        ASSERT_NE(typing, nullptr) << "the cell's editor is open";
        typing->selectAll();
        QTest::keyClicks(typing, text);
        // The guarded pointer turns null when the view deletes the editor, and that is the sign
        // waited for below.
        const QPointer<QLineEdit> editor = typing;
        QTest::keyClick(typing, Qt::Key_Return);
        // The view commits the text on its next turn and then lets the editor go.
        ASSERT_TRUE(test::processEventsUntil([&] { return !editor; }));
    }

    // True once at least n such requests were received since the journal began. A request in the
    // journal does not mean its reply has been handled, so callers settle before they look at the
    // page.
    bool waitFor(const QString& path, const QString& action, qsizetype n) const
    {
        return test::processEventsUntil([&] { return sent(path, action).size() >= n; }, 15000);
    }
    void settle() { ASSERT_TRUE(test::finishRequests(pool)); }
    // The result of the wait is not checked here; callers compare the returned text. The box is
    // closed so that the next wait cannot find the same one again.
    QString waitForMessage()
    {
        test::processEventsUntil([] { return test::shownMessage() != nullptr; });
        const QString text = test::messageText();
        test::closeMessages();
        return text;
    }

    // Stock take -------------------------------------------------------------------------------------------------
    StockTakePage* take() const { return desk->tabDoStockTake; }
    void loadStockTake()
    {
        desk->btnDoStockTake->click();
        ASSERT_TRUE(waitFor(kStockTake, u"stocktakelist"_s, 1));
        ASSERT_NO_FATAL_FAILURE(settle());
    }
    // Rows are found by item code, so the tests do not depend on the list's order. The result is
    // -1 when the code is not listed.
    int takeRow(const QString& code) const
    {
        for (int r = 0; r < take()->lbStockTake->rowCount(); ++r)
            if (take()->lbStockTake->item(r, StockTakePage::CodeColumn)->text() == code)
                return r;
        return -1;
    }
    // Leaving out the serials gives a null string, and the serial cell is left alone. An empty
    // string that is not null clears the cell, as the "1" with no serials in
    // StockTakeChecksRefuseBeforeSending needs after the row before it typed "A,".
    void count(const QString& code, const QString& qty, const QString& serials = {})
    {
        const int row = takeRow(code);
        ASSERT_GE(row, 0) << code.toStdString();
        take()->lbStockTake->item(row, StockTakePage::QuantityColumn)->setText(qty);
        if (!serials.isNull())
            take()->lbStockTake->item(row, StockTakePage::SerialColumn)->setText(serials);
    }

    // Purchase orders --------------------------------------------------------------------------------------------
    PurchaseOrdersPage* po() const { return desk->tabStockPurchaseOrders; }
    // The button sits on the capture page. The number of list requests is taken first, so the wait
    // is for a new one and not for one already in the journal.
    void loadOrders()
    {
        const qsizetype before = sent(kPurchaseOrders, u"listpurchaseorders"_s).size();
        desk->tabCaptureNewStock->Button36->click();
        ASSERT_TRUE(waitFor(kPurchaseOrders, u"listpurchaseorders"_s, before + 1));
        ASSERT_NO_FATAL_FAILURE(settle());
    }
    QStringList detailTags() const
    {
        QStringList tags;
        for (int r = 0; r < po()->lbPODetail->rowCount(); ++r)
            tags << po()->lbPODetail->item(r, 0)->data(PurchaseOrdersPage::kRowTagRole).toString();
        return tags;
    }
    // Fills the rows marked as serial rows, from the top, and skips the others without using up a
    // serial. When the list runs out, value() gives an empty string, so the remaining serial rows
    // are cleared.
    void typeSerials(const QStringList& serials)
    {
        int next = 0;
        for (int r = 0; r < po()->lbPODetail->rowCount(); ++r)
            if (po()->lbPODetail->item(r, 0)->data(PurchaseOrdersPage::kSerialRowRole).toBool())
                po()->lbPODetail->item(r, PurchaseOrdersPage::SerialColumn)->setText(serials.value(next++));
    }

    QuotesDesk* desk = nullptr;
};

TEST_F(HeadOfficeStockTest, StockTakeListEndsAtAFlagThatIsNoNumber)
{
    ASSERT_NO_FATAL_FAILURE(loadStockTake());
    QStringList codes;
    for (int r = 0; r < take()->lbStockTake->rowCount(); ++r)
        codes << take()->lbStockTake->item(r, 0)->text();
    // A value without "|" is left out; the flag "x" of CBL-5 ends the list, so the item after it is not listed.
    EXPECT_EQ(codes, (QStringList{u"PRB-60"_s, u"RG-01"_s, u"LOG-3G"_s}));
    // RG-01 is an item counted without serials, so its serial cell must not open for typing, while
    // LOG-3G's must.
    EXPECT_FALSE(take()->lbStockTake->item(takeRow(u"RG-01"_s), StockTakePage::SerialColumn)->flags()
                 & Qt::ItemIsEditable);
    EXPECT_TRUE(take()->lbStockTake->item(takeRow(u"LOG-3G"_s), StockTakePage::SerialColumn)->flags()
                & Qt::ItemIsEditable);
    EXPECT_TRUE(take()->btnSubmit->isEnabled());

    // An empty serial cell shows its prompt in grey; typed serials take its place.
    QTableWidget* list = take()->lbStockTake;
    QTableWidgetItem* cell = list->item(takeRow(u"PRB-60"_s), StockTakePage::SerialColumn);
    // Has the cell's delegate paint on a white image and counts the pixels that are no longer
    // white. This needs no window on screen; the option takes its font and colours from the
    // viewport.
    const auto inkOf = [&] {
        QImage image(300, 22, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = image.rect();
        list->itemDelegate()->paint(&painter, option, list->model()->index(cell->row(), cell->column()));
        // The painter has to let go of the image before its pixels are read.
        painter.end();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != QColor(Qt::white).rgb();
        return ink;
    };
    EXPECT_GT(inkOf(), 0) << "the prompt of an empty serial cell";
    // The prompt is read from a role of its own, apart from the cell's text.
    EXPECT_EQ(list->item(takeRow(u"PRB-60"_s), StockTakePage::SerialColumn)->data(PromptDelegate::kPromptRole),
              u"Enter serial numbers for Soil probe 60 cm here, seperated with a comma"_s);
}

TEST_F(HeadOfficeStockTest, AScreenReaderTellsEachCountAndSerialCellByItsItemAndWhatIsTyped)
{
    ASSERT_NO_FATAL_FAILURE(loadStockTake());
    // Asks for the table interface, because names are looked up by row and column as a screen
    // reader would do it.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(take()->lbStockTake);
    ASSERT_TRUE(table && table->tableInterface());
    const auto said = [&](const QString& code, int column) {
        QAccessibleInterface* cell = table->tableInterface()->cellAt(takeRow(code), column);
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    // One count is typed, so both forms are covered: "Quantity of PRB-60: 3" with a value, and
    // "Quantity of RG-01" for a cell still empty.
    ASSERT_NO_FATAL_FAILURE(count(u"PRB-60"_s, u"3"_s));
    const struct {
        QString code;
        int column;
        QString name;
    } cells[] = {
        {u"PRB-60"_s, StockTakePage::QuantityColumn, u"Quantity of PRB-60: 3"_s},
        {u"PRB-60"_s, StockTakePage::SerialColumn, u"Serial numbers of PRB-60"_s},
        {u"RG-01"_s, StockTakePage::QuantityColumn, u"Quantity of RG-01"_s},
        {u"RG-01"_s, StockTakePage::SerialColumn, u"No serial numbers for RG-01"_s},
        {u"LOG-3G"_s, StockTakePage::SerialColumn, u"Serial numbers of LOG-3G"_s},
    };
    for (const auto& c : cells)
        EXPECT_EQ(said(c.code, c.column), c.name);
}

// The serials go as typed, in capitals: "ab1, ab1" is two serials, the second with its blank.
TEST_F(HeadOfficeStockTest, StockTakeSendsCountsAndSerialsOnceUnderAStall)
{
    // The cells are edited with real mouse and key events, and typeInCell looks for a visible
    // editor, so the window has to be shown.
    mainWindow->show();
    ASSERT_NO_FATAL_FAILURE(loadStockTake());
    const int probe = takeRow(u"PRB-60"_s);
    // A blank before the digits is accepted and the count is posted as "2". A blank after them is
    // refused, as StockTakeChecksRefuseBeforeSending shows.
    ASSERT_NO_FATAL_FAILURE(typeInCell(take()->lbStockTake, probe, StockTakePage::QuantityColumn, u" 2"_s));
    ASSERT_NO_FATAL_FAILURE(typeInCell(take()->lbStockTake, probe, StockTakePage::SerialColumn, u"ab1, ab1"_s));
    count(u"RG-01"_s, u"3"_s);
    count(u"LOG-3G"_s, u"0"_s, u"zz9"_s); // 0: left out
    // Holds the reply back, so the post is still running when the button is clicked a second time.
    service.setFault(kStockTake, {standin::Fault::Stall, -1, 800});
    take()->btnSubmit->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    // Waits until the page has locked the button. Without this the second click could come before
    // the post had begun and would prove nothing.
    ASSERT_TRUE(test::processEventsUntil([&] { return !take()->btnSubmit->isEnabled(); }));
    take()->btnSubmit->click(); // locked while the post runs
    ASSERT_TRUE(waitFor(kStockTake, u"stocktakesubmit"_s, 1));
    EXPECT_EQ(waitForMessage(), u"This stock take was successfully submitted. You will receive an email with a copy of "
                                u"the items captured for your own records"_s);
    ASSERT_NO_FATAL_FAILURE(settle());
    // waitFor accepts one or more posts, so the exact number is checked after settling, when a
    // second post would have arrived too.
    const auto posts = sent(kStockTake, u"stocktakesubmit"_s);
    ASSERT_EQ(posts.size(), 1);
    // The count goes under the item's code and each serial under the code with a number from 0:
    // PRB-60, PRB-60-0, PRB-60-1. LOG-3G was counted as 0, so neither its code nor its serial zz9
    // appears.
    EXPECT_EQ(posts[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"action"_s, u"id"_s, u"PRB-60"_s,
                                                  u"PRB-60-0"_s, u"PRB-60-1"_s, u"RG-01"_s}));
    EXPECT_EQ(posts[0].value(u"username"_s), u"demo"_s);
    EXPECT_EQ(posts[0].value(u"PRB-60"_s), u"2"_s);
    EXPECT_EQ(posts[0].value(u"PRB-60-0"_s), u"AB1"_s);
    // The kept blank makes this serial differ from "AB1", so the duplicate check lets the pair
    // through, while it refuses "A,a" in the next test.
    EXPECT_EQ(posts[0].value(u"PRB-60-1"_s), u" AB1"_s);
    EXPECT_EQ(posts[0].value(u"RG-01"_s), u"3"_s);
    // A stock take that was accepted empties the list.
    EXPECT_EQ(take()->lbStockTake->rowCount(), 0);
}

TEST_F(HeadOfficeStockTest, StockTakeChecksRefuseBeforeSending)
{
    struct Case {
        QString qty, serials, message;
    };
    // Builds the message for a count that does not match; pieces is the number of serials the page
    // is expected to find between the commas.
    const auto tieUp = [](int pieces) -> QString {
        return u"The number of serial numbers ("_s + QString::number(pieces)
               + u") for PRB-60 - Soil probe 60 cm and quantity entered does not tie up."_s;
    };
    // Each row is built to fail at one check. "2" with "A,a" has the right number of pieces, so
    // the duplicate is what refuses it. "1" with no serials must report 0 pieces and not one empty
    // piece. A quantity of 0 or none leaves the item out, so its serial is never weighed and the
    // complaint is that nothing was captured.
    const Case cases[] = {
        {u"-3"_s, u"A"_s, u"Invalid value for PRB-60"_s},
        {u"2.5"_s, u"A,B"_s, u"Invalid value for PRB-60"_s},
        {u"1x"_s, u"A"_s, u"Invalid value for PRB-60"_s},
        {u"2 "_s, u"A,B"_s, u"Invalid value for PRB-60"_s}, // a blank after the digits
        {u"2"_s, u"A,a"_s, u"You have duplicated serial numbers for: PRB-60 - Soil probe 60 cm"_s},
        {u"2"_s, u"ab1,ab2,"_s, tieUp(3)}, // the empty last piece counts
        {u"1"_s, u"A,"_s, tieUp(2)},
        {u"1"_s, u""_s, tieUp(0)},
        {u"0"_s, u"A"_s, u"You did not capture any stock"_s},
        {u""_s, u"A"_s, u"You did not capture any stock"_s},
    };
    ASSERT_NO_FATAL_FAILURE(loadStockTake());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty.toStdString() + " / " + c.serials.toStdString());
        count(u"PRB-60"_s, c.qty, c.serials);
        take()->btnSubmit->click();
        // The question comes before the checks, so each case has to answer Yes to reach its
        // message.
        ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
        EXPECT_EQ(waitForMessage(), c.message);
    }
    // Settles first, so that a post sent by mistake would be in the journal by the time it is
    // searched.
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_TRUE(sent(kStockTake, u"stocktakesubmit"_s).isEmpty());
}

TEST_F(HeadOfficeStockTest, StockTakeRefusedKeepsTheCounts)
{
    ASSERT_NO_FATAL_FAILURE(loadStockTake());
    count(u"RG-01"_s, u"4"_s);
    // Set after the list has loaded, because the list comes from the same script and would fail as
    // well.
    service.setFault(kStockTake, {standin::Fault::Http500});
    take()->btnSubmit->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    EXPECT_EQ(waitForMessage(), u"Something may have gone wrong with submitting the stock take"_s);
    // The typed count must outlive the failure, so the user can submit again without counting
    // anew.
    EXPECT_EQ(take()->lbStockTake->item(takeRow(u"RG-01"_s), StockTakePage::QuantityColumn)->text(), u"4"_s);
    EXPECT_TRUE(take()->btnSubmit->isEnabled());
}

TEST_F(HeadOfficeStockTest, CaptureSheetIsWrittenOnlyFromAPdf)
{
    QStringList opened;
    // Replaces the step that opens the finished sheet, so the test records the path and starts no
    // viewer.
    take()->openFile = [&opened](const QString& path) { opened << path; };
    const QString path = QDir(services->dataFolder()).filePath(u"Reports/StockTakeCaptureSheet.pdf"_s);

    // The fault lasts for one request: the first click fails, and the second, further down, gets
    // the real sheet.
    service.setFault(kStockTake, {standin::Fault::Http500, 1});
    take()->btnStockTakeCaptureSheet->click();
    EXPECT_EQ(waitForMessage(), u"The capture sheet could not be downloaded"_s);
    // An error page must leave no file behind under the sheet's name, and nothing may be opened.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(opened.isEmpty());

    take()->btnStockTakeCaptureSheet->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
}

TEST_F(HeadOfficeStockTest, CaptureSheetThatCameBadLeavesTheLastSheetAsItWas)
{
    QStringList opened;
    take()->openFile = [&opened](const QString& path) { opened << path; };
    const QString path = QDir(services->dataFolder()).filePath(u"Reports/StockTakeCaptureSheet.pdf"_s);
    // Stands for a sheet saved earlier. The exact bytes are compared later, so even a partial
    // overwrite would be noticed.
    const QByteArray good = "%PDF-1.4\n% the sheet printed last week\n%%EOF\n";
    // The test writes the file before the page has saved one, so the folder may not be there yet.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        // The inner block closes the file, so its bytes are written out before the page is asked
        // for a new sheet.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(good), good.size());
    }
    // Fetches once and checks that the old sheet is unchanged and nothing was opened. Its ASSERTs
    // leave the lambda only, hence the wrapper at each call; `what` names the failing case in the
    // output.
    const auto fetchBadSheet = [&](const std::string& what) {
        take()->btnStockTakeCaptureSheet->click();
        EXPECT_EQ(waitForMessage(), u"The capture sheet could not be downloaded"_s) << what;
        ASSERT_NO_FATAL_FAILURE(settle());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << what;
        EXPECT_EQ(file.readAll(), good) << what;
        EXPECT_TRUE(opened.isEmpty()) << what;
    };
    for (const standin::Fault::Kind kind : test::kBadReplies) {
        service.setFault(kStockTake, {.kind = kind, .times = 1});
        ASSERT_NO_FATAL_FAILURE(fetchBadSheet(std::to_string(kind)));
    }
    // This reply has a success status, begins with %PDF and contains an end-of-file marker, so a
    // check for those alone would take it. The page has to notice that the document goes on after
    // the marker.
    service.answer(kStockTake, [](const standin::JournalEntry&) {
        return standin::Reply{200, test::kCutOffPdf, "application/pdf"};
    });
    ASSERT_NO_FATAL_FAILURE(fetchBadSheet("a PDF cut off after its first revision"));
}

TEST_F(HeadOfficeStockTest, PurchaseOrderListAndSerialRows)
{
    ASSERT_NO_FATAL_FAILURE(loadOrders());
    // The accounting service's logo stands above the list, its hint naming its site.
    EXPECT_FALSE(po()->Image10->isHidden());
    EXPECT_FALSE(po()->Image10->pixmap().isNull());
    EXPECT_EQ(po()->Image10->toolTip(), u"Open Xero Website"_s);
    ASSERT_EQ(po()->purchaseOrderRows(), standin::kPurchaseOrders);
    EXPECT_EQ(po()->purchaseOrderText(0, 0), u"PO-0101"_s);
    // The first argument is the number the user sees, the second the id that is posted to load the
    // order.
    po()->btnPurchaseOrderOpen(u"PO-0101"_s, QString::fromLatin1(standin::kPurchaseOrderMixed));
    ASSERT_TRUE(waitFor(kPurchaseOrders, u"loadpurchaseorder"_s, 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    // Quantity 3 gives three serial rows; "2.5" and a plain line one row each.
    EXPECT_EQ(detailTags(), (QStringList{u"L1-1"_s, u"L1-2"_s, u"L1-3"_s, u"L2"_s, u"L3"_s}));
    // Row 2 is the third serial row of L1; the hint counts from 1.
    EXPECT_EQ(po()->lbPODetail->item(2, PurchaseOrdersPage::SerialColumn)->toolTip(), u"Serial Number 3"_s);
    // Row 3 is L2, whose quantity is 2.5. It cannot be split into whole units, so it takes no
    // serial.
    EXPECT_FALSE(po()->lbPODetail->item(3, 0)->data(PurchaseOrdersPage::kSerialRowRole).toBool());
    EXPECT_FALSE(po()->btnCaptureStockNow->isHidden());

    // Missing and repeated serials are refused before anything is sent.
    typeSerials({u"s1"_s, u""_s, u"s3"_s});
    po()->btnCaptureStockNow->click();
    EXPECT_EQ(waitForMessage(), u"Please capture all the serial numbers first"_s);
    // " s1 " and "S1" are the same serial once blanks are cut and letters made capital, so the
    // message names S1. Every row is filled this time, which gets past the check for missing
    // serials.
    typeSerials({u" s1 "_s, u"S1"_s, u"s3"_s});
    po()->btnCaptureStockNow->click();
    EXPECT_EQ(waitForMessage(), u"S1 is added more than once, please check your serial numbers and try again."_s);
    EXPECT_TRUE(sent(kPurchaseOrders, u"purchaseorderreceive"_s).isEmpty());
}

// A screen reader finds a row's "Open" among the page's objects and presses it: the order opens as on a click.
TEST_F(HeadOfficeStockTest, APurchaseOrderOpensOnItsButtonsAccessiblePress)
{
    // accessiblePress skips objects that are invisible, so the window has to be on screen.
    mainWindow->show();
    ASSERT_NO_FATAL_FAILURE(loadOrders());
    ASSERT_TRUE(test::accessiblePress(desk, u"Open PO-0101"_s));
    ASSERT_TRUE(waitFor(kPurchaseOrders, u"loadpurchaseorder"_s, 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    // The press has to post the order's id, not the number that stands in the button's name.
    EXPECT_EQ(sent(kPurchaseOrders, u"loadpurchaseorder"_s, u"purchaseorder"_s),
              QStringList{QString::fromLatin1(standin::kPurchaseOrderMixed)});
    EXPECT_EQ(po()->tcPODetail->currentWidget(), po()->tabPODetail);
    EXPECT_EQ(po()->lblPOCapture->text(), u"Capture Stock For Purchase Order: PO-0101"_s);
}

TEST_F(HeadOfficeStockTest, ReceiptBooksAgainstTheOrderShownDespiteALateDetail)
{
    ASSERT_NO_FATAL_FAILURE(loadOrders());
    const QString mixed = QString::fromLatin1(standin::kPurchaseOrderMixed);
    const QString single = QString::fromLatin1(standin::kPurchaseOrderSingle);
    // The field and value below limit the stall to the first order's detail, so the second order's
    // reply comes in ahead of it.
    standin::Fault slow{standin::Fault::Stall, 1, 1200};
    slow.whenField = u"purchaseorder"_s;
    slow.whenValue = mixed;
    service.setFault(kPurchaseOrders, slow);
    po()->btnPurchaseOrderOpen(u"PO-0101"_s, mixed);
    ASSERT_TRUE(waitFor(kPurchaseOrders, u"loadpurchaseorder"_s, 1));
    po()->btnPurchaseOrderOpen(u"PO-0103"_s, single);
    ASSERT_TRUE(waitFor(kPurchaseOrders, u"loadpurchaseorder"_s, 2));
    ASSERT_NO_FATAL_FAILURE(settle()); // the late detail of the first order has come and gone
    // L5-1 belongs to the second order. Had the late reply been taken, the L1 rows of the first
    // would stand here and the receipt could be booked against the wrong order.
    EXPECT_EQ(detailTags(), QStringList{u"L5-1"_s});

    typeSerials({u" px-77 "_s});
    // A new stall, this time for the receipt, keeps it on its way while the button is clicked
    // again.
    service.setFault(kPurchaseOrders, {standin::Fault::Stall, 1, 600});
    po()->btnCaptureStockNow->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    po()->btnCaptureStockNow->click(); // locked while the receipt is on its way
    ASSERT_NO_FATAL_FAILURE(settle());
    const auto posts = sent(kPurchaseOrders, u"purchaseorderreceive"_s);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value(u"purchaseorder"_s), single);
    // The field name is "POserials" followed by the row's tag. The serial typed as " px-77 " goes
    // trimmed and in capitals.
    EXPECT_EQ(posts[0].value(u"POserialsL5-1"_s), u"PX-77"_s);
    // "success": the list again, without the order received.
    EXPECT_EQ(po()->tcPODetail->currentWidget(), po()->tabPOList);
    EXPECT_EQ(po()->purchaseOrderRows(), standin::kPurchaseOrders - 1);
}

TEST_F(HeadOfficeStockTest, FailedReceiptKeepsTheSerialsAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(loadOrders());
    po()->btnPurchaseOrderOpen(u"PO-0103"_s, QString::fromLatin1(standin::kPurchaseOrderSingle));
    ASSERT_NO_FATAL_FAILURE(settle());
    // This first receipt succeeds and so uses up dup-1; the second order below then runs into it.
    typeSerials({u"dup-1"_s});
    po()->btnCaptureStockNow->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    // The first list came from loadOrders; the second is the reload after a successful receipt.
    ASSERT_TRUE(waitFor(kPurchaseOrders, u"listpurchaseorders"_s, 2));
    ASSERT_NO_FATAL_FAILURE(settle());
    // That serial is held now, so the service answers "unsuccessful: duplicate serial".
    po()->btnPurchaseOrderOpen(u"PO-0101"_s, QString::fromLatin1(standin::kPurchaseOrderMixed));
    ASSERT_NO_FATAL_FAILURE(settle());
    // Only the first serial clashes. The other two let the test see that a refusal leaves the
    // typed rows as they were.
    typeSerials({u"dup-1"_s, u"x2"_s, u"x3"_s});
    po()->btnCaptureStockNow->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    EXPECT_EQ(waitForMessage(), u"The stock was not captured; please check the serial numbers and try again"_s);
    ASSERT_NO_FATAL_FAILURE(settle());
    // One receipt that was booked and one that was refused; both reached the service.
    EXPECT_EQ(sent(kPurchaseOrders, u"purchaseorderreceive"_s).size(), 2);
    EXPECT_EQ(po()->tcPODetail->currentWidget(), po()->tabPODetail);
    EXPECT_EQ(po()->lbPODetail->item(1, PurchaseOrdersPage::SerialColumn)->text(), u"x2"_s);
    EXPECT_FALSE(po()->btnCaptureStockNow->isHidden());
    EXPECT_TRUE(po()->btnCaptureStockNow->isEnabled());

    // A post that failed is said as such, not as a matter of serial numbers, and the serials stay for another try.
    const struct {
        standin::Fault::Kind kind;
        QString said;
    } failures[] = {{standin::Fault::Http500, QString::fromLatin1(kServiceProblem)},
                    {standin::Fault::Refuse, u"Error with connection"_s}};
    // Each round presses the button again without retyping. It reaches the question and the post
    // only because the serials were kept from the round before.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.kind);
        // Limited to the receipt action, so a load through the same script would not use up the
        // single fault.
        service.setFault(kPurchaseOrders, {.kind = f.kind,
                                           .times = 1,
                                           .whenField = u"action"_s,
                                           .whenValue = u"purchaseorderreceive"_s});
        po()->btnCaptureStockNow->click();
        ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
        EXPECT_EQ(waitForMessage(), f.said);
        ASSERT_NO_FATAL_FAILURE(settle());
        // One failure gives one message: after the expected one was closed, no second may follow.
        EXPECT_TRUE(test::shownMessages().isEmpty());
        EXPECT_EQ(po()->tcPODetail->currentWidget(), po()->tabPODetail);
        EXPECT_EQ(po()->lbPODetail->item(1, PurchaseOrdersPage::SerialColumn)->text(), u"x2"_s);
    }
    // The two from before and one for each failure: 2 + 2 = 4. A refused connection is in the
    // journal too, and no receipt was repeated unasked.
    EXPECT_EQ(sent(kPurchaseOrders, u"purchaseorderreceive"_s).size(), 4);
}

TEST_F(HeadOfficeStockTest, PurchaseOrderListNone)
{
    // Answers whatever is asked of this script with the reply that means there are no orders.
    service.answer(kPurchaseOrders, [](const standin::JournalEntry&) {
        return standin::Reply{200, R"({"None":"None"})"};
    });
    ASSERT_NO_FATAL_FAILURE(loadOrders());
    // The list is not left empty: its single row carries the sentence.
    ASSERT_EQ(po()->purchaseOrderRows(), 1);
    EXPECT_EQ(po()->purchaseOrderText(0, 0), u"No approved purchase orders currently on Xero"_s);
}

// Capture ---------------------------------------------------------------------------------------------------------

class CaptureStockTest : public HeadOfficeStockTest {
protected:
    CaptureStockPage* capture() const { return desk->tabCaptureNewStock; }
    // Goes in by the desk's own handler, which asks for the items and warehouses with action
    // "list", and settles so that both are filled.
    void open()
    {
        desk->btnCaptureNewStockClick();
        ASSERT_TRUE(waitFor(kHeadOfficeQuoteList, u"list"_s, 1));
        ASSERT_NO_FATAL_FAILURE(settle());
    }
};

// Without the right to capture stock its way in does nothing, whatever pressed it (the button is hidden then).
TEST_F(CaptureStockTest, WithoutTheRightCapturingOpensNothingAndAsksNothing)
{
    // Taken away after the desk was built, so the right has to be looked up at the moment of the
    // press.
    services->signIn().bMayCaptureStock = false;
    // Drops what building the desk may have sent; anything in the journal afterwards comes from
    // the press.
    service.clearJournal();
    desk->btnCaptureNewStockClick();
    settle();
    EXPECT_TRUE(service.journal().isEmpty());
    EXPECT_NE(desk->tabcontrol4->currentWidget(), desk->tabCaptureNewStock);
}

TEST_F(CaptureStockTest, CountedCaptureRefusesOddQuantities)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_GT(capture()->lbStockItemToCapture->count(), 0);
    ASSERT_GT(capture()->cbCaptureWarehouses->count(), 0);
    // The role after Qt::UserRole holds "0" for an item captured by quantity without a serial. The
    // loop runs to the end, so the last such item is the one used.
    const QListWidgetItem* counted = nullptr;
    for (int i = 0; i < capture()->lbStockItemToCapture->count(); ++i)
        if (capture()->lbStockItemToCapture->item(i)->data(Qt::UserRole + 1).toString() == u"0"_s)
            counted = capture()->lbStockItemToCapture->item(i);
    ASSERT_NE(counted, nullptr);
    // The cast is needed because setCurrentItem takes a pointer that is not const.
    capture()->lbStockItemToCapture->setCurrentItem(const_cast<QListWidgetItem*>(counted));
    EXPECT_TRUE(capture()->edtCaptureQty->isEnabled());
    EXPECT_FALSE(capture()->edtCaptureSerial->isEnabled());
    // A warehouse must be chosen, or the message could be about that and the quantities would go
    // untested.
    if (capture()->cbCaptureWarehouses->currentIndex() < 0)
        capture()->cbCaptureWarehouses->setCurrentIndex(0);
    // Zero, a negative number, letters, nothing and a fraction: a counted item takes whole numbers
    // above zero.
    for (const QString& qty : {u"0"_s, u"-3"_s, u"abc"_s, u""_s, u"1.5"_s}) {
        SCOPED_TRACE(qty.toStdString());
        capture()->edtCaptureQty->setText(qty);
        capture()->btnCaptureNewItem->click();
        EXPECT_EQ(waitForMessage(), u"Incorrect quantity"_s);
    }
    EXPECT_TRUE(sent(kHeadOfficeQuoteList, u"capture"_s).isEmpty());

    capture()->edtCaptureQty->setText(u"5"_s);
    capture()->btnCaptureNewItem->click();
    ASSERT_TRUE(waitFor(kHeadOfficeQuoteList, u"capture"_s, 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    const auto posts = sent(kHeadOfficeQuoteList, u"capture"_s);
    // The serial is posted even though it is empty for a counted item; the names and their order
    // are part of what is checked.
    EXPECT_EQ(posts[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"thiswarehouse"_s, u"itemname"_s,
                                                  u"itemqty"_s, u"itemserial"_s, u"action"_s, u"ref"_s, u"id"_s}));
    EXPECT_EQ(posts[0].value(u"itemqty"_s), u"5"_s);
    EXPECT_EQ(posts[0].value(u"itemserial"_s), QString());
    EXPECT_EQ(posts[0].value(u"thiswarehouse"_s), capture()->cbCaptureWarehouses->currentText());
    ASSERT_EQ(capture()->lbItemsCaptured->count(), 1);
    // A counted item is listed with its quantity in front, "5 - " and the name; a serial item has
    // its serial there instead.
    EXPECT_EQ(capture()->lbItemsCaptured->item(0)->text(), u"5 - "_s + counted->text());
}

TEST_F(CaptureStockTest, SerialCaptureGoesOnceAndProposesTheNextNumber)
{
    ASSERT_NO_FATAL_FAILURE(open());
    QListWidgetItem* serialRow = nullptr;
    for (int i = 0; i < capture()->lbStockItemToCapture->count(); ++i)
        if (capture()->lbStockItemToCapture->item(i)->text() == u"Soil probe 60 cm"_s)
            serialRow = capture()->lbStockItemToCapture->item(i);
    ASSERT_NE(serialRow, nullptr);
    capture()->lbStockItemToCapture->setCurrentItem(serialRow);
    // An item with a serial is a single unit, so the quantity is set to 1 and locked.
    EXPECT_EQ(capture()->edtCaptureQty->text(), u"1"_s);
    EXPECT_FALSE(capture()->edtCaptureQty->isEnabled());

    // Several warehouses and no default: one must be chosen.
    capture()->cbCaptureWarehouses->setCurrentIndex(-1);
    capture()->edtCaptureSerial->setText(u"  1001 "_s);
    capture()->btnCaptureNewItem->click();
    EXPECT_EQ(waitForMessage(), u"Choose a warehouse first"_s);
    capture()->cbCaptureWarehouses->setCurrentIndex(0);

    // Keeps the first capture under way while the second attempt below is made.
    service.setFault(kHeadOfficeQuoteList, {standin::Fault::Stall, 1, 600});
    capture()->btnCaptureNewItem->click();
    // Enter in the reference field captures just as the button does, so it has to respect the same
    // lock.
    Q_EMIT capture()->edtCaptureReference->returnPressed(); // Enter while the first is on its way
    ASSERT_NO_FATAL_FAILURE(settle());
    auto posts = sent(kHeadOfficeQuoteList, u"capture"_s);
    ASSERT_EQ(posts.size(), 1);
    // Typed as "  1001 " and posted without the blanks.
    EXPECT_EQ(posts[0].value(u"itemserial"_s), u"1001"_s);
    EXPECT_EQ(posts[0].value(u"itemqty"_s), u"1"_s);
    // The number after TRUE in the reply is put into the serial field, ready for the next unit.
    EXPECT_EQ(capture()->edtCaptureSerial->text(), u"1002"_s); // "TRUE 1002"
    EXPECT_EQ(capture()->lbItemsCaptured->item(0)->text(), u"1001 - "_s + serialRow->text());
    // The unit is held in that warehouse now, as the order desk's stock check shows.
    FormFields check{{u"username"_s, u"demo"_s}, {u"password"_s, u"demo"_s}, {u"action"_s, u"checkstock2"_s},
                     {u"q"_s, QString::fromLatin1(standin::kOrderOrdered)}, {u"item"_s, u"PRB-60"_s},
                     {u"warehouse"_s, capture()->cbCaptureWarehouses->currentText()}};
    // Asks the service directly, past the pages, so the check rests on what was booked and not on
    // what the page shows.
    const HttpResult held =
        services->NetHTTPClient1().postForm(services->NetHTTPClient1().url(kHeadOfficeCheckStock), check);
    EXPECT_TRUE(held.body.contains("\"itemserialnumber\":\"1001\"")) << held.body.constData();

    // The same serial again is refused: the reply is shown and nothing is listed.
    capture()->edtCaptureSerial->setText(u"1001"_s);
    // The serial was set back from the proposed 1002 to 1001, which the service already holds.
    Q_EMIT capture()->edtCaptureReference->returnPressed();
    EXPECT_EQ(waitForMessage(), QString::fromLatin1(standin::kCaptureDuplicate));
    EXPECT_EQ(capture()->lbItemsCaptured->count(), 1);
    // The refused serial stays in the field to be corrected, and no next number is proposed.
    EXPECT_EQ(capture()->edtCaptureSerial->text(), u"1001"_s);
}

TEST_F(CaptureStockTest, AFailedCaptureSaysSoAndNeverShowsWhatCameInstead)
{
    ASSERT_NO_FATAL_FAILURE(open());
    for (int i = 0; i < capture()->lbStockItemToCapture->count(); ++i)
        if (capture()->lbStockItemToCapture->item(i)->text() == u"Soil probe 60 cm"_s)
            capture()->lbStockItemToCapture->setCurrentRow(i);
    // Also proves that the loop found its item: without a current serial item the field would not
    // be open.
    ASSERT_TRUE(capture()->edtCaptureSerial->isEnabled());
    capture()->cbCaptureWarehouses->setCurrentIndex(0);
    // A new number for each round, so the text still in the field can be matched to that round and
    // no earlier booking gets in the way.
    int serial = 3001;
    for (const standin::Fault::Kind kind : test::kBadReplies) {
        // Limited to captures and to one request, so each kind of fault meets exactly the click
        // made for it.
        service.setFault(kHeadOfficeQuoteList,
                         {.kind = kind, .times = 1, .whenField = u"action"_s, .whenValue = u"capture"_s});
        const QString typed = QString::number(serial++);
        capture()->edtCaptureSerial->setText(typed);
        capture()->btnCaptureNewItem->click();
        // An error page is the service's problem; anything else that came instead reads as a lost connection.
        EXPECT_EQ(waitForMessage(), kind == standin::Fault::Http500 ? QString::fromLatin1(kServiceProblem)
                                                                    : u"Error with connection"_s)
            << kind;
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_EQ(capture()->lbItemsCaptured->count(), 0) << kind;
        EXPECT_EQ(capture()->edtCaptureSerial->text(), typed) << kind;
    }
    // One post for each kind of fault, so a failed capture was not sent again by itself.
    EXPECT_EQ(sent(kHeadOfficeQuoteList, u"capture"_s).size(), qsizetype(std::size(test::kBadReplies)));
}

// The service booked the unit, but of its "TRUE" and the next serial only the first letters arrived: that is no
// reason of the service's to show, and nothing is listed as captured.
TEST_F(CaptureStockTest, ABookedCaptureWhoseReplyCameCutIsAFailedReplyNotAMessage)
{
    mainWindow->show();
    ASSERT_NO_FATAL_FAILURE(open());
    QListWidget* items = capture()->lbStockItemToCapture;
    // value(0) gives a null pointer when nothing matches, and the assertion below then stops the
    // test.
    QListWidgetItem* serialRow = items->findItems(u"Soil probe 60 cm"_s, Qt::MatchExactly).value(0);
    ASSERT_NE(serialRow, nullptr);
    items->scrollToItem(serialRow);
    test::windowClick(items->viewport(), items->visualItemRect(serialRow).center());
    ASSERT_TRUE(capture()->edtCaptureSerial->isEnabled());
    capture()->cbCaptureWarehouses->setCurrentIndex(0);
    // The cutting function holds this by reference, so each round changes the length without
    // wrapping the script again; cutReplies wraps whatever script is set, and a call in each round
    // would cut a reply already cut.
    qsizetype kept = 0;
    cutReplies(kHeadOfficeQuoteList, u"capture"_s, [&kept](const QByteArray& body) { return body.left(kept); });
    // Leaves "T", "TR" and "TRU". With four letters the word would be whole and would count as
    // accepted.
    for (const qsizetype letters : {1, 2, 3}) {
        kept = letters;
        const QString typed = QString::number(4000 + letters);
        capture()->edtCaptureSerial->clear();
        QTest::keyClicks(capture()->edtCaptureSerial, typed);
        test::windowClick(capture()->btnCaptureNewItem, capture()->btnCaptureNewItem->rect().center());
        EXPECT_EQ(waitForMessage(), u"Error with connection"_s) << letters;
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_EQ(capture()->lbItemsCaptured->count(), 0) << letters;
        EXPECT_EQ(capture()->edtCaptureSerial->text(), typed) << letters;
    }
    // All three serials reached the service once each, so it is only the reply that was lost and
    // not the request.
    EXPECT_EQ(sent(kHeadOfficeQuoteList, u"capture"_s, u"itemserial"_s),
              (QStringList{u"4001"_s, u"4002"_s, u"4003"_s}));
}

TEST_F(CaptureStockTest, NoWarehousesListedBooksToTheFallback)
{
    // Plays both sides of the script: a capture is accepted with a bare "true" that proposes no
    // next number, and anything else gets one item and an empty set of warehouses.
    service.answer(kHeadOfficeQuoteList, [](const standin::JournalEntry& r) {
        if (r.value(u"action"_s) == u"capture"_s)
            return standin::Reply{200, "true"};
        return standin::Reply{200, R"({"stockitems":{"a":{"displayname":"Gauge","requirenumber":"0"}},"wh":{}})"};
    });
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(capture()->cbCaptureWarehouses->count(), 0);
    capture()->lbStockItemToCapture->setCurrentRow(0);
    capture()->edtCaptureQty->setText(u"2"_s);
    // With no warehouse on offer the page must not ask for one, as it does in the serial test, but
    // go on with its fallback.
    capture()->btnCaptureNewItem->click();
    ASSERT_TRUE(waitFor(kHeadOfficeQuoteList, u"capture"_s, 1));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(sent(kHeadOfficeQuoteList, u"capture"_s)[0].value(u"thiswarehouse"_s), u"Kloofhaven"_s);
}

// Price list ------------------------------------------------------------------------------------------------------

class PriceListTest : public HeadOfficeStockTest {
protected:
    // The quotes page opens on the stock view, which lists the signed-in user's stock.
    void SetUp() override
    {
        // The base SetUp comes first because it creates the desk that prices() reaches into.
        ASSERT_NO_FATAL_FAILURE(HeadOfficeStockTest::SetUp());
        prices()->listedUser = [] { return u"demo"_s; };
    }
    PriceListPage* prices() const { return desk->tabStockPricelist; }
    // Counts the earlier requests first, so a later load in the same test waits for its own. The
    // button is on the capture page.
    void load()
    {
        const qsizetype before = sent(kHeadOfficeCheckStock, u"pricelist"_s).size();
        desk->tabCaptureNewStock->btnStockPricelist->click();
        ASSERT_TRUE(waitFor(kHeadOfficeCheckStock, u"pricelist"_s, before + 1));
        ASSERT_NO_FATAL_FAILURE(settle());
    }
};

// A price goes as typed, a decimal comma included.
TEST_F(PriceListTest, ListAsksUnderTheListedUsersNameAndSavesValidPricesAsTyped)
{
    mainWindow->show();
    // Differs from the signed-in user, so that the request shows which of the two names it
    // carries.
    prices()->listedUser = [] { return u"agent1"_s; };
    ASSERT_NO_FATAL_FAILURE(load());
    const auto ask = sent(kHeadOfficeCheckStock, u"pricelist"_s).last();
    EXPECT_EQ(ask.fieldNames(), test::businessFieldNames(false, u"order"_s));
    EXPECT_EQ(ask.value(u"username"_s), u"agent1"_s); // the user whose stock the stock view lists
    EXPECT_EQ(ask.value(u"password"_s), u"demo"_s);   // with the signed-in user's password
    QTableWidget* list = prices()->lbStockPricelist;
    ASSERT_EQ(list->rowCount(), standin::kPriceListItems);
    QTableWidgetItem* price = list->item(0, PriceListPage::PriceColumn);
    ASSERT_TRUE(price->flags() & Qt::ItemIsEditable);
    const QString before = price->text();

    // Refused before sending: the message comes and the cell goes back to its old price.
    ASSERT_NO_FATAL_FAILURE(typeInCell(list, 0, PriceListPage::PriceColumn, u"12.345"_s)); // three places
    EXPECT_EQ(waitForMessage(), u"Incorrect price"_s);
    EXPECT_EQ(price->text(), before);
    ASSERT_NO_FATAL_FAILURE(typeInCell(list, 0, PriceListPage::PriceColumn, u"4850,5"_s));
    ASSERT_NO_FATAL_FAILURE(typeInCell(list, 0, PriceListPage::EachColumn, u"per box"_s));
    // Two posts, one for each cell accepted.
    ASSERT_TRUE(waitFor(kHeadOfficeCheckStock, u"updatepricelist"_s, 2));
    ASSERT_NO_FATAL_FAILURE(settle());
    // Two cells post side by side, so they may arrive in either order.
    QMap<QString, standin::JournalEntry> byField;
    // Keyed by the field changed, so the order of arrival does not matter. QMap sorts its keys,
    // which puts "occurance" before "unitPrice" in the check below.
    for (const standin::JournalEntry& e : sent(kHeadOfficeCheckStock, u"updatepricelist"_s))
        byField.insert(e.value(u"itemveld"_s), e);
    ASSERT_EQ(byField.keys(), (QStringList{u"occurance"_s, u"unitPrice"_s}));
    EXPECT_EQ(byField[u"unitPrice"_s].value(u"newvalue"_s), u"4850,5"_s);
    EXPECT_EQ(byField[u"unitPrice"_s].value(u"itemcode"_s), list->item(0, 0)->text());
    EXPECT_EQ(byField[u"occurance"_s].value(u"newvalue"_s), u"per box"_s);
    // The cell keeps the comma too; the price is not rewritten with a point.
    EXPECT_EQ(price->text(), u"4850,5"_s);
    EXPECT_TRUE(test::shownMessages().isEmpty());
}

// A price the service does not take is said, and the cell shows again what the service holds.
TEST_F(PriceListTest, APriceTheServiceRefusesIsSaidAndPutBack)
{
    ASSERT_NO_FATAL_FAILURE(load());
    QTableWidgetItem* price = prices()->lbStockPricelist->item(0, PriceListPage::PriceColumn);
    const QString before = price->text();
    // Limited to the update action, so other requests to the same script are still answered.
    service.setFault(kHeadOfficeCheckStock,
                     {.kind = standin::Fault::Http500, .whenField = u"action"_s, .whenValue = u"updatepricelist"_s});
    // Setting the cell's text from code is enough to start the save; no editor needs to be opened.
    price->setText(u"99.00"_s);
    EXPECT_EQ(waitForMessage(), u"Problem setting value"_s);
    ASSERT_NO_FATAL_FAILURE(settle());
    // Exactly one post. Putting the old price back changes the cell once more, and that change
    // must not be sent as an edit.
    EXPECT_EQ(sent(kHeadOfficeCheckStock, u"updatepricelist"_s, u"newvalue"_s), QStringList{u"99.00"_s});
    EXPECT_EQ(price->text(), before);
}

TEST_F(PriceListTest, ReadOnlyListSendsNothing)
{
    // The "readonly" flag in the reply is what locks the list; the one item is otherwise an
    // ordinary one with a price.
    service.answer(kHeadOfficeCheckStock, [](const standin::JournalEntry&) {
        return standin::Reply{200, R"({"readonly":"1","stock":{"a":{"code":"X1","unitPrice":"5"}}})"};
    });
    ASSERT_NO_FATAL_FAILURE(load());
    ASSERT_EQ(prices()->lbStockPricelist->rowCount(), 1);
    for (int c = 0; c < prices()->lbStockPricelist->columnCount(); ++c)
        EXPECT_FALSE(prices()->lbStockPricelist->item(0, c)->flags() & Qt::ItemIsEditable);
}

TEST_F(PriceListTest, AddingAStockItemGoesOnceWithTheTrimmedCode)
{
    ASSERT_NO_FATAL_FAILURE(load());
    prices()->Button37->click();
    EXPECT_FALSE(prices()->rectAddStockItem->isHidden());
    prices()->btnStockItemAdd->click(); // empty code: nothing sent
    prices()->edtStockItemCode->setText(u"  NEW-1 "_s);
    // The third entry of the box; it is posted as "service", as checked below.
    prices()->cbStockItemTipe->setCurrentIndex(2);
    // The single stall falls on the add and holds it long enough for the second click.
    service.setFault(kHeadOfficeCheckStock, {standin::Fault::Stall, 1, 600});
    prices()->btnStockItemAdd->click();
    prices()->btnStockItemAdd->click();
    // The first price list came from load(); the second is the page's own reload.
    ASSERT_TRUE(waitFor(kHeadOfficeCheckStock, u"pricelist"_s, 2)); // reloaded after the add
    ASSERT_NO_FATAL_FAILURE(settle());
    const auto adds = sent(kHeadOfficeCheckStock, u"addstockitem"_s);
    // Three clicks, one post: the empty code was not sent and the second click was ignored while
    // the first add was under way.
    ASSERT_EQ(adds.size(), 1);
    EXPECT_EQ(adds[0].value(u"itemcode"_s), u"NEW-1"_s);
    EXPECT_EQ(adds[0].value(u"itemtipe"_s), u"service"_s);
    EXPECT_EQ(prices()->lbStockPricelist->rowCount(), standin::kPriceListItems + 1);

    // The same code again is refused, and said so.
    prices()->Button37->click();
    prices()->edtStockItemCode->setText(u"NEW-1"_s);
    prices()->btnStockItemAdd->click();
    // The refusal comes from the service, which already holds NEW-1 from the first add.
    EXPECT_EQ(waitForMessage(), u"The stock item was not added"_s);
}

TEST(EnterMovesFocus, EnterGoesToTheNextEditAndShiftEnterBack)
{
    // The window lives on the stack and owns the three edits through their parent, so they go with
    // it.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QLineEdit* edits[3];
    for (QLineEdit*& e : edits) {
        e = new QLineEdit(&window);
        layout->addWidget(e);
        edtCheckEnter(e);
    }
    window.show();
    window.activateWindow();
    // A widget gets the keyboard focus only in an active window, so the focus checks have to wait
    // for this.
    ASSERT_TRUE(test::processEventsUntil([&] { return window.isActiveWindow(); }));
    edits[1]->setFocus();
    ASSERT_TRUE(test::processEventsUntil([&] { return edits[1]->hasFocus(); }));
    // The move happens when the key is released, so a release event is sent with no press before
    // it. sendEvent delivers at once and does not take ownership, so the event can stay on the
    // stack.
    QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edits[1], &enter);
    EXPECT_TRUE(test::processEventsUntil([&] { return edits[2]->hasFocus(); }));
    QKeyEvent back(QEvent::KeyRelease, Qt::Key_Return, Qt::ShiftModifier);
    QCoreApplication::sendEvent(edits[2], &back);
    EXPECT_TRUE(test::processEventsUntil([&] { return edits[1]->hasFocus(); }));
    QKeyEvent other(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(edits[1], &other);
    // Gives a move that was queued the chance to happen, so that the focus staying put means
    // something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(edits[1]->hasFocus());
}

TEST(HeadOfficeReplies, SuccessWordsAndCaptureReplies)
{
    EXPECT_TRUE(purchaseOrderReceived("success"));
    EXPECT_TRUE(purchaseOrderReceived(" Success, 3 units booked"));
    // The word contains "success", so the reply has to be judged by how it starts, after blanks
    // and regardless of case.
    EXPECT_FALSE(purchaseOrderReceived("unsuccessful: duplicate serial"));
    EXPECT_FALSE(purchaseOrderReceived(""));
    EXPECT_TRUE(stockTakeAccepted(" SUCCESS\n"));
    // A page that merely mentions success is not an acceptance, for the same reason.
    EXPECT_FALSE(stockTakeAccepted("<html>success</html>"));
    // Three outcomes: an empty string means accepted with no next serial, a text is the next
    // serial to propose, and nullopt means not accepted.
    EXPECT_EQ(captureAccepted("true"), QString());
    EXPECT_EQ(captureAccepted("TRUE 1002"), u"1002"_s);
    EXPECT_EQ(captureAccepted("Serial number already captured"), std::nullopt);
    // A "true" that lost its end must not pass for an acceptance, which is what the test with cut
    // replies relies on.
    EXPECT_EQ(captureAccepted("tru"), std::nullopt);
}

} // namespace
