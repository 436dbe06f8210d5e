/*
 * Drives the accounting lists through their widgets and checks both ends: what was posted, read
 * from the service's journal, and what the view shows afterwards. Most tests load the lists, act
 * on a control, let the requests finish and then compare journal, model and message boxes. Rows
 * have two numberings, the filter's and that of the model beneath it, and the record id leads from
 * one to the other. Faults set on the service stall, spoil or refuse chosen requests, and the
 * journal is cleared between steps where a count must cover one step alone.
 */
#include "business/invoice_update_queue.h"
#include "business/invoicing_table.h"
#include "standin/accounts_scripts.h"
#include "tests/business/accounts_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

namespace accounts = standin::accounts;
using Result = InvoicingModel::RowResult;

// The notice expected once when updates fail, compared word for word with the boxes on screen.
const QString kNotSaved = u"Updates were not saved for the rows marked with a warning, please try again"_s;

// Helpers that contain ASSERT macros have to return void, so they hand results out through a
// pointer, as prefilled does. Such an assertion ends the helper, not the test that called it.
class AccountsListTest : public test::AccountsTest {
protected:
    QTableWidgetItem* pendingItem(int row, int column) const { return view->lbAccPending->item(row, column); }
    // The id is kept as user data on the PComplete cell, so a row without an item there is passed
    // over. Gives -1 when no row carries the id.
    int pendingRow(const QString& id) const
    {
        for (int row = 0; row < view->lbAccPending->rowCount(); ++row)
            if (auto* item = pendingItem(row, AccountsListView::PComplete);
                item && item->data(Qt::UserRole).toString() == id)
                return row;
        return -1;
    }
    // Clicks "Complete" on a pending record and answers the comment box.
    void complete(const QString& id, const QString& comment, QString* prefilled = nullptr)
    {
        // The handler wants a row number, so the id is turned into one at the last moment. The
        // call has to return while the box is still open, or the next line could never answer it.
        view->spdAccountingCompleteClick(pendingRow(id));
        answerComment(comment, prefilled);
    }
    // Answers the comment box "Complete" opened, and waits for the service's answer.
    void answerComment(const QString& comment, QString* prefilled = nullptr)
    {
        QInputDialog* box = nullptr;
        ASSERT_TRUE(test::processEventsUntil([&] {
            // Only a visible box counts, since one answered earlier may still be a child of the
            // window.
            for (QInputDialog* shown : mainWindow->findChildren<QInputDialog*>())
                if (shown->isVisible())
                    box = shown;
            return box != nullptr;
        }));
        // Read before the next line overwrites it: this is the text the view itself offered.
        if (prefilled)
            *prefilled = box->textValue();
        box->setTextValue(comment);
        int finished = 0;
        // Connected before accept(), so an early answer is not missed. Tests also come through
        // here with refused records and dropped connections, so the signal stands for the end of
        // an attempt, not for its success.
        auto c = QObject::connect(view.get(), &AccountsListView::completionFinished, [&] { ++finished; });
        box->accept();
        ASSERT_TRUE(test::processEventsUntil([&] { return finished > 0; }, 30000));
        QObject::disconnect(c);
    }
    // Selects the first n rows the filter shows.
    void selectFirst(int n)
    {
        // The two corners span rows 0 to n - 1 over all columns, so 5 takes rows 0 to 4. n must be
        // at least 1 and no more than the rows shown. ClearAndSelect drops whatever was chosen
        // before.
        QItemSelection selection(view->invoicingFilter()->index(0, 0),
                                 view->invoicingFilter()->index(n - 1, InvoicingModel::ColumnCount - 1));
        view->lbAccToInvoice->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                                      QItemSelectionModel::Rows);
    }
    // Takes a row as the filter numbers it. To reach the record in the model, pass the id to
    // rowOf(), as the two numberings part as soon as a search hides rows.
    QString shownId(int row) const
    {
        return view->invoicingFilter()->index(row, 0).data(InvoicingModel::IdRole).toString();
    }
};

TEST_F(AccountsListTest, FirstLoadFillsEveryTabAndTheNextLoadSendsTheMonth)
{
    load();
    QList<standin::JournalEntry> posts = service.journalFor(test::kAccountsList);
    ASSERT_EQ(posts.size(), 1);
    // The first request names no month: invoiceuntil appears in the second one, once the answer
    // has filled the list of months. The comparison covers the order of the fields as well as
    // their names.
    EXPECT_EQ(posts[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"id"_s, u"cons"_s}));
    EXPECT_EQ(posts[0].value(u"cons"_s), u"demo"_s);

    // Pending: three records, the first coloured; a missing and a bad colour leave their rows plain.
    EXPECT_EQ(view->tcAccountsList->tabText(1), u"Pending (3)"_s);
    ASSERT_EQ(view->lbAccPending->rowCount(), 3);
    EXPECT_NE(pendingItem(0, 0)->background().style(), Qt::NoBrush);
    EXPECT_EQ(pendingItem(1, 0)->background().style(), Qt::NoBrush);
    EXPECT_EQ(pendingItem(2, 0)->background().style(), Qt::NoBrush);
    EXPECT_EQ(pendingItem(2, AccountsListView::PComplete)->text(), u"Complete"_s);
    EXPECT_EQ(pendingItem(0, AccountsListView::PLandOld)->foreground().color(), QColor(0xFF, 0, 0));
    EXPECT_EQ(pendingItem(0, AccountsListView::PLandNew)->foreground().color(), QColor(0, 0x80, 0));
    EXPECT_EQ(pendingItem(0, AccountsListView::PInfo)->toolTip(), u"User: jan"_s);

    // Completed: the new values with the old ones as hints; an unchanged probe hints nothing.
    ASSERT_EQ(view->lbAccCompleted->rowCount(), 3);
    EXPECT_EQ(view->lbAccCompleted->item(0, 2)->toolTip(), u"Was: Block 4"_s);
    EXPECT_EQ(view->lbAccCompleted->item(0, 7)->text(), u"Ref INV703"_s);

    EXPECT_EQ(view->cbAccInvoiceUntil->count(), 12);
    EXPECT_EQ(view->cbAccInvoiceUntil->currentText(), u"2026/12"_s);
    EXPECT_EQ(view->cbNewInvoiceDate->count(), 12);
    EXPECT_EQ(view->cbconsultant->currentText(), u"demo"_s);
    EXPECT_EQ(view->invoicing()->rowCount(), accounts::kInvoiceRows);
    // No row is selected yet, so the panel for updating many rows is hidden. isVisibleTo() leaves
    // aside whether the window itself is on screen.
    EXPECT_FALSE(view->Panel34->isVisibleTo(view.get()));

    view->cbAccInvoiceUntil->setCurrentText(u"2026/06"_s);
    view->cbconsultant->setCurrentText(u"Anna Botha"_s);
    load();
    posts = service.journalFor(test::kAccountsList);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[1].value(u"invoiceuntil"_s), u"2026/06"_s);
    EXPECT_EQ(posts[1].value(u"cons"_s), u"Anna Botha"_s);
    // The months stay as chosen; the consultant is chosen again from the new list.
    EXPECT_EQ(view->cbAccInvoiceUntil->currentText(), u"2026/06"_s);
    EXPECT_EQ(view->cbconsultant->currentText(), u"Anna Botha"_s);
    for (const InvoiceProbe& p : view->invoicing()->rows()) {
        EXPECT_EQ(p.consultant, u"Anna Botha"_s);
        // Months are text with the year first and two digits for the month, so text order is date
        // order: 2026/06 sorts before 2026/12.
        EXPECT_LE(p.invoicedate, u"2026/06"_s);
    }
}

TEST_F(AccountsListTest, OnlyTheNewestOfTwoReloadsIsDrawn)
{
    load();
    // The last two values pick the requests the fault applies to, by form field and content. Only
    // the reload for this consultant stalls, so its answer comes in after that of the later
    // reload.
    service.setFault(test::kAccountsList, {standin::Fault::Stall, -1, 1500, {}, 307, u"cons"_s, u"Anna Botha"_s});
    view->cbconsultant->setCurrentText(u"Anna Botha"_s);
    int loaded = 0;
    QObject::connect(view.get(), &AccountsListView::listsLoaded, [&loaded] { ++loaded; });
    view->btnAccountingClick();
    // Two counts the first load and the stalled reload. Without this wait the second reload could
    // start before the first had reached the service, and the two would not overlap there.
    ASSERT_TRUE(service.waitForRequests(test::kAccountsList, 2, 10000));
    view->cbconsultant->setCurrentText(u"Jan de Wet"_s);
    view->SpeedButton8Click();
    // Checked before the event loop runs again, so the button must change its text within the
    // click.
    EXPECT_EQ(view->SpeedButton8->text(), u"Please wait"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    // Both answers are in by now, yet the signal came once: the overtaken answer is dropped
    // without announcing a load.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(view->SpeedButton8->text(), u"Reload"_s);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(view->invoicing()->rows().empty());
    for (const InvoiceProbe& p : view->invoicing()->rows())
        EXPECT_EQ(p.consultant, u"Jan de Wet"_s);
}

TEST_F(AccountsListTest, FailedLoadsShowTheirNotices)
{
    // One way for a load to fail, the number of requests it may leave in the journal and the text
    // expected in the first cell of the pending and completed lists.
    struct Case {
        standin::Fault::Kind fault;
        int posts;
        QString pending;
    };
    const Case cases[] = {
        {standin::Fault::Garbage, 1, u"Could not get data"_s},
        {standin::Fault::Http500, 1, u"Could not get data"_s}, // answered: not asked again
        {standin::Fault::Refuse, 5, u"Could not get data"_s}, // tried five times
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the count is that of a single load with its repeats.
        service.clearJournal();
        service.setFault(test::kAccountsList, {c.fault});
        // load() returns after a failure too, so listsLoaded has to be sent whether or not the
        // data could be read.
        load();
        EXPECT_EQ(service.journalFor(test::kAccountsList).size(), c.posts);
        EXPECT_EQ(view->lbAccPending->item(0, 0)->text(), c.pending);
        EXPECT_EQ(view->lbAccCompleted->item(0, 0)->text(), c.pending);
        // A failed load leaves the invoicing list empty under the notice for a period without
        // rows, while the other two lists name the failure in their first cell.
        EXPECT_EQ(view->lblInvoicingNotice->text(), u"Nothing to invoice for selected period."_s);
        EXPECT_EQ(view->invoicing()->rowCount(), 0);
    }
    service.clearFaults();
    // In a combo box that cannot be edited, setCurrentText() picks among existing entries only, so
    // the name is added first.
    view->cbconsultant->addItem(u"refuse"_s);
    view->cbconsultant->setCurrentText(u"refuse"_s);
    load();
    EXPECT_EQ(test::messageText(), u"Problem with data received"_s);
    // This answer is reported in a message box and the waiting text stays in the list, where the
    // failures above replace it.
    EXPECT_EQ(view->lbAccPending->item(0, 0)->text(), u"Just a sec..."_s);
}

TEST_F(AccountsListTest, CompletingMarksTheRowAndARefusalAsksAgainWithTheLastAnswer)
{
    load();
    // The box starts with the comment given last, which is kept as a setting. Here it goes from
    // INV 1 to Ref 42 and then to Ref 43, which is kept although the service refused that record.
    services->WriteSetting(u"accountingLastcomment"_s, u"INV 1"_s);
    QString prefilled;
    complete(u"P1"_s, u"Ref 42"_s, &prefilled);
    EXPECT_EQ(prefilled, u"INV 1"_s);
    const QList<standin::JournalEntry> posts = service.journalFor(test::kAccountsCapture);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"lineID"_s, u"comment"_s, u"id"_s}));
    EXPECT_EQ(posts[0].value(u"lineID"_s), u"P1"_s);
    EXPECT_EQ(posts[0].value(u"comment"_s), u"Ref 42"_s);
    // A completed record stays in the list, so its id still finds it. It is struck through, loses
    // its "Complete" text and is disabled.
    const int done = pendingRow(u"P1"_s);
    EXPECT_TRUE(pendingItem(done, 0)->font().strikeOut());
    EXPECT_EQ(pendingItem(done, AccountsListView::PComplete)->text(), QString());
    EXPECT_FALSE(pendingItem(done, 0)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(services->ReadSetting(u"accountingLastcomment"_s), u"Ref 42"_s);

    complete(accounts::kRefusedCaptureId, u"Ref 43"_s);
    const int refused = pendingRow(accounts::kRefusedCaptureId);
    EXPECT_EQ(pendingItem(refused, AccountsListView::PComplete)->text(), u"Error"_s);
    EXPECT_EQ(pendingItem(refused, 0)->background().color().red(), 0xFF);
    // A row showing "Error" can be completed again: the same click opens the box a second time.
    complete(accounts::kRefusedCaptureId, u"Ref 44"_s, &prefilled);
    EXPECT_EQ(prefilled, u"Ref 43"_s);

    // A dropped connection may have reached the service: it is not sent again.
    service.clearJournal();
    service.setFault(test::kAccountsCapture, {standin::Fault::Refuse});
    complete(u"P2"_s, u"Ref 45"_s);
    // One entry, where loading the lists under the same fault leaves five.
    EXPECT_EQ(service.journalFor(test::kAccountsCapture).size(), 1);
    EXPECT_EQ(pendingItem(pendingRow(u"P2"_s), AccountsListView::PComplete)->text(), u"Error"_s);
}

// A screen reader reads a pending record's picture cell by its hint, and presses "Complete" as its click does;
// Return and Space on it, the table's current cell, do the same.
TEST_F(AccountsListTest, CompleteIsPressedByAScreenReaderAndByKeysAsByAClick)
{
    load();
    // A widget on a hidden tab page cannot hold the focus, which the key presses below need.
    view->tcAccountsList->setCurrentWidget(view->tabAccPending);
    QTableWidget* list = view->lbAccPending;
    // Numbered as the table view numbers its cells in its focus notices: a header row and a header column first.
    const auto readerCell = [list](int row, int column) {
        // Each line counts one child more than there are columns, for its header. With 10 columns
        // a line has 11 children, so the cell at row 0, column 0 is child 12 and the one at row 2,
        // column 3 is child 3 * 11 + 4 = 37.
        return QAccessible::queryAccessibleInterface(list)->child((row + 1) * (list->columnCount() + 1) + column + 1);
    };
    QAccessibleInterface* info = readerCell(pendingRow(u"P1"_s), AccountsListView::PInfo);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->text(QAccessible::Name).startsWith(u"User: "_s)) << info->text(QAccessible::Name).toStdString();

    const auto byKey = [list](int row, Qt::Key key) {
        list->setFocus();
        list->setCurrentCell(row, AccountsListView::PComplete);
        QTest::keyClick(list, key);
    };
    struct Way {
        QString id;
        const char* how;
        std::function<void(int row)> press;
    };
    // Each way gets a record of its own, because a completed row is disabled and cannot serve
    // twice. The refused record will do for the last one, as only the post is checked, not how it
    // was answered.
    const Way ways[] = {
        {u"P1"_s, "a screen reader's press",
         [&](int row) {
             QAccessibleInterface* cell = readerCell(row, AccountsListView::PComplete);
             ASSERT_NE(cell, nullptr);
             EXPECT_EQ(cell->text(QAccessible::Name), u"Complete"_s);
             ASSERT_NE(cell->actionInterface(), nullptr);
             cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }},
        {u"P2"_s, "Return", [&](int row) { byKey(row, Qt::Key_Return); }},
        {accounts::kRefusedCaptureId, "Space", [&](int row) { byKey(row, Qt::Key_Space); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.how);
        service.clearJournal();
        way.press(pendingRow(way.id));
        // An assertion failing inside answerComment() ends only that helper. The macro carries the
        // stop over to this test, which would otherwise go on to count posts.
        ASSERT_NO_FATAL_FAILURE(answerComment(u"Ref 7"_s));
        const QList<standin::JournalEntry> posts = service.journalFor(test::kAccountsCapture);
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(posts[0].value(u"lineID"_s), way.id);
    }
}

TEST_F(AccountsListTest, SearchHidesRowsAndTheCountFollowsTheVisibleSelection)
{
    load();
    selectFirst(5);
    EXPECT_TRUE(view->Panel34->isVisibleTo(view.get()));
    EXPECT_EQ(view->lblItemsSelected->text(), u"5 items selected to update"_s);
    // The third model row is among the five just selected. Searching for its number hides the
    // other four, so the count falls from 5 to 1 without the selection being touched by hand.
    const QString probe = view->invoicing()->rows()[2].probeno;
    view->SearchBox3->setText(probe.toLower());
    ASSERT_EQ(view->invoicingFilter()->rowCount(), 1);
    EXPECT_EQ(view->invoicingFilter()->index(0, InvoicingModel::Probe).data().toString(), probe);
    EXPECT_EQ(view->lblItemsSelected->text(), u"1 items selected to update"_s);
    // Any column matches: a comment's words find their rows.
    view->SearchBox3->setText(u"NEXT MONTH"_s);
    EXPECT_EQ(view->invoicingFilter()->rowCount(), accounts::kInvoiceRows / 8);
    view->lbAccToInvoice->clearSelection();
    EXPECT_FALSE(view->Panel34->isVisibleTo(view.get()));
}

// The pointer resting on a cell its column cuts shows the whole text, letter for letter even where it looks like
// markup; a whole text shows no hint.
TEST_F(AccountsListTest, ACutCellShowsItsWholeTextWhereThePointerRests)
{
    // A field name longer than the widest the list gives a column.
    const QString land = u"<b>Boonste</b> Wingerd"_s + u" langs die rivier tot by die ou kraal"_s.repeated(4);
    // The script in place is kept, so the new one can call it and alter its reply. Both captures
    // are copies, since the answer is given later, when the request arrives.
    const standin::Script lists = service.script(test::kAccountsList);
    service.answer(test::kAccountsList, [lists, land](const standin::JournalEntry& request) {
        standin::Reply reply = lists(request);
        const QByteArray member = "\"land\":\"";
        // The text goes in right after the opening quote of the first "land" member, ahead of the
        // name already there. It contains neither quotes nor backslashes, so the JSON stays valid
        // without escaping. Replies without the member pass through unchanged.
        if (const qsizetype at = reply.body.indexOf(member); at >= 0)
            reply.body.insert(at + member.size(), land.toUtf8() + ' ');
        return reply;
    });
    load();
    QTableView* list = view->lbAccToInvoice;
    QModelIndex cut;
    for (int row = 0; row < list->model()->rowCount() && !cut.isValid(); ++row)
        if (const QModelIndex at = list->model()->index(row, InvoicingModel::FieldName);
            at.data().toString().startsWith(land))
            cut = at;
    ASSERT_TRUE(cut.isValid());
    // The event below is placed at the middle of the cell in viewport coordinates, so the cell has
    // to be scrolled into view for that point to fall on it.
    list->scrollTo(cut);
    QCoreApplication::processEvents();
    const auto hintAt = [list](const QModelIndex& index) {
        const QPoint at = list->visualRect(index).center();
        // Sending the event directly spares the test the delay before a real hint and does not
        // depend on where the pointer is.
        QHelpEvent rest(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &rest);
        // The hint is read as rich text and turned back into plain text, as a user would see it.
        // If the cell's text were not escaped, its <b> would be taken for a tag and be missing
        // from the comparison. With no hint on screen the result is an empty string.
        QTextDocument shown;
        if (QToolTip::isVisible())
            shown.setHtml(QToolTip::text());
        QToolTip::hideText();
        // A hint may stay visible for a moment after hideText(). Without this wait the next call
        // could read the old one.
        EXPECT_TRUE(test::processEventsUntil([] { return !QToolTip::isVisible(); }));
        return shown.toPlainText().toStdString();
    };
    // Makes sure the column really cuts the text, or the check after it would prove nothing.
    ASSERT_GT(list->sizeHintForIndex(cut).width(), list->columnWidth(InvoicingModel::FieldName));
    EXPECT_EQ(hintAt(cut), cut.data().toString().toStdString());
    const QModelIndex probe = cut.siblingAtColumn(InvoicingModel::Probe);
    EXPECT_EQ(hintAt(probe), "");
    // A column the user narrows cuts its texts: they show whole too.
    list->horizontalHeader()->resizeSection(InvoicingModel::Probe, 12);
    EXPECT_EQ(hintAt(probe), probe.data().toString().toStdString());
}

TEST_F(AccountsListTest, PanelUpdatesSendOnePostPerRowAndWriteTheAcceptedValues)
{
    load();
    // The refused record among three chosen rows.
    view->SearchBox3->setText(u"P5001"_s); // the records INV-0010 .. INV-0019
    selectFirst(4);
    const QStringList ids{shownId(0), shownId(1), shownId(2), shownId(3)};
    ASSERT_TRUE(ids.contains(accounts::kRefusedUpdateId));
    // Copied before the update, because the refused row must still have this date afterwards.
    const QString oldDate = view->invoicing()->record(view->invoicing()->rowOf(accounts::kRefusedUpdateId))->invoicedate;

    // Without a date the click only brings up the message. That it posts nothing shows in the
    // count below: 4, all from the second click.
    view->btnAccInvDateManyClick();
    EXPECT_EQ(test::messageText(), u"Select an invoice date first"_s);
    test::closeMessages();
    view->cbNewInvoiceDate->setCurrentText(u"2026/12"_s);
    view->btnAccInvDateManyClick();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(test::finishRequests(pool));
    QList<standin::JournalEntry> posts = test::AccountsTest::updatePosts();
    ASSERT_EQ(posts.size(), 4);
    QStringList sent;
    for (const standin::JournalEntry& e : posts) {
        sent << e.value(u"sID"_s);
        EXPECT_EQ(e.value(u"NewDate"_s), u"2026/12"_s);
        // A date set from the panel goes out with updatecomment 0; a comment typed into the row
        // itself goes out with 1.
        EXPECT_EQ(e.value(u"updatecomment"_s), u"0"_s);
    }
    // Several updates are under way at once, so they may arrive in any order. Sorting makes them
    // comparable with the shown ids, which have to stand in ascending order for this to work.
    sent.sort();
    EXPECT_EQ(sent, ids);
    for (const QString& id : ids) {
        const InvoiceProbe* p = view->invoicing()->record(view->invoicing()->rowOf(id));
        // Each row is judged by its own answer: one refusal leaves the other three saved, and only
        // accepted rows take the new date.
        const bool refused = id == accounts::kRefusedUpdateId;
        EXPECT_EQ(view->invoicing()->result(id), refused ? Result::Warning : Result::Done) << id.toStdString();
        EXPECT_EQ(p->invoicedate, refused ? oldDate : u"2026/12"_s);
    }
    EXPECT_EQ(test::shownMessages(), QStringList{kNotSaved});
    test::closeMessages();

    // Comments: blanks only are refused; blanks around words are sent as typed, and writing the accepted comment
    // into the row sends nothing more.
    service.clearJournal();
    view->Edit5->setText(u"   "_s);
    view->btnAccCommentManyClick();
    EXPECT_EQ(test::messageText(), u"Enter a comment first"_s);
    test::closeMessages();
    view->Edit5->setText(u" paid in full "_s);
    view->btnAccCommentManyClick();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(test::finishRequests(pool));
    posts = test::AccountsTest::updatePosts();
    ASSERT_EQ(posts.size(), 4);
    for (const standin::JournalEntry& e : posts)
        EXPECT_EQ(e.value(u"NewValue"_s), u" paid in full "_s);
    // The expected text depends on which record is shown first: the refused one keeps its comment,
    // which is empty here.
    EXPECT_EQ(view->invoicing()->record(view->invoicing()->rowOf(ids[0]))->invoiceComment,
              ids[0] == accounts::kRefusedUpdateId ? QString() : u" paid in full "_s);
}

TEST_F(AccountsListTest, ARowsOwnCommentIsSentOncePerChange)
{
    load();
    const QModelIndex comment = view->invoicingFilter()->index(0, InvoicingModel::Comment);
    const QString id = shownId(0);
    // Writing through the filter takes the path of an editor in the table: the value goes down to
    // the model, and the change sets off the post.
    view->invoicingFilter()->setData(comment, u"called twice"_s, Qt::EditRole);
    view->invoicingFilter()->setData(comment, u"called twice"_s, Qt::EditRole); // unchanged: nothing sent
    ASSERT_TRUE(test::finishRequests(pool));
    QList<standin::JournalEntry> posts = updatePosts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value(u"sID"_s), id);
    EXPECT_EQ(posts[0].value(u"updatecomment"_s), u"1"_s);
    EXPECT_EQ(posts[0].value(u"NewValue"_s), u"called twice"_s);
    EXPECT_EQ(view->invoicing()->result(id), Result::Done);

    service.clearJournal();
    // rowOf() gives a model row, which is used here as a filter row. That holds only while no
    // search is set and the rows stand in model order.
    const QModelIndex refusedComment =
        view->invoicingFilter()->index(view->invoicing()->rowOf(accounts::kRefusedUpdateId), InvoicingModel::Comment);
    view->invoicingFilter()->setData(refusedComment, u"nope"_s, Qt::EditRole);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(updatePosts().size(), 1);
    // A comment typed into a row is in the model before the answer comes, so a refusal marks the
    // row but does not take the text back. An update from the panel writes its value only once it
    // is accepted.
    EXPECT_EQ(view->invoicing()->result(accounts::kRefusedUpdateId), Result::Warning);
    EXPECT_EQ(refusedComment.data().toString(), u"nope"_s); // the edit keeps what was typed
    // A screen reader says what each row's result picture shows.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view->lbAccToInvoice);
    ASSERT_TRUE(table && table->tableInterface());
    const auto resultSaid = [&](const QString& rowId) {
        // cellAt() counts rows and columns as the table shows them, so the model's index is mapped
        // through the filter first.
        const QModelIndex shown = view->invoicingFilter()->mapFromSource(
            view->invoicing()->index(view->invoicing()->rowOf(rowId), InvoicingModel::Result));
        QAccessibleInterface* cell = table->tableInterface()->cellAt(shown.row(), shown.column());
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(resultSaid(accounts::kRefusedUpdateId), u"Not saved"_s);
    EXPECT_EQ(resultSaid(id), u"Saved"_s);
    // Two updates were made, and the saved one adds no notice.
    EXPECT_EQ(test::shownMessages(), QStringList{kNotSaved});
}

// An update the service answers with an error status has arrived: it is not posted again, as one that gets no answer
// is. The warning picture sits at the row's right end, out of sight in a narrow window, so the batch's failure is
// also said, once.
TEST_F(AccountsListTest, AnUpdateAnsweredWithAnErrorIsPostedOnceAndTheBatchsFailureIsSaidOnce)
{
    load();
    view->SearchBox3->setText(u"P5001"_s);
    selectFirst(4);
    QStringList ids;
    QStringList dates;
    for (int row = 0; row < 4; ++row) {
        ids << shownId(row);
        // The dates are kept in the order of ids, so ids[row] and dates[row] belong to the same
        // record further down.
        dates << view->invoicing()->record(view->invoicing()->rowOf(shownId(row)))->invoicedate;
    }
    view->cbNewInvoiceDate->setCurrentText(u"2026/12"_s);
    const struct {
        standin::Fault::Kind fault;
        qsizetype posts;
    } cases[] = {{standin::Fault::Http500, 4}, {standin::Fault::Refuse, 4 * InvoiceUpdateQueue::kTries}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fault));
        service.clearJournal();
        // Confined to requests with UpdateID 1, so the fault touches the updates and not the
        // loading of the lists.
        service.setFault(test::kAccountsList, {c.fault, -1, 0, {}, 307, u"UpdateID"_s, u"1"_s});
        view->btnAccInvDateManyClick();
        ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
        ASSERT_TRUE(test::finishRequests(pool));
        // The queue's own count is awaited as well as the pool, because the results checked next
        // are there only after the queue has dealt with the answers.
        ASSERT_TRUE(test::processEventsUntil([&] { return view->updates()->inFlight() == 0; }));
        const QList<standin::JournalEntry> posts = updatePosts();
        EXPECT_EQ(posts.size(), c.posts);
        for (const standin::JournalEntry& e : posts)
            EXPECT_EQ(e.value(u"NewDate"_s), u"2026/12"_s);
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(view->invoicing()->result(ids[row]), Result::Warning);
            // As no date was taken over, the second case starts from the same selection and the
            // same values as the first.
            EXPECT_EQ(view->invoicing()->record(view->invoicing()->rowOf(ids[row]))->invoicedate, dates[row]);
        }
        EXPECT_EQ(test::shownMessages(), QStringList{kNotSaved});
        test::closeMessages();
        // Gives a second notice a short time to turn up. The outcome of the wait is not checked
        // here, since running out of time is what should happen.
        test::processEventsUntil([] { return test::shownMessage() != nullptr; }, 300);
        EXPECT_TRUE(test::shownMessages().isEmpty()) << "once for the batch, not once a row";
        test::closeMessages();
    }
}

TEST_F(AccountsListTest, EightHundredUpdatesGoAFewAtATimeAndStopWhenTheRowsGo)
{
    load();
    // Each update is held up for a while, so that the number under way can be watched and plenty
    // are still waiting when the rows are replaced.
    service.setFault(test::kAccountsList, {standin::Fault::Stall, -1, 150, {}, 307, u"UpdateID"_s, u"1"_s});
    selectFirst(800);
    EXPECT_EQ(view->lblItemsSelected->text(), u"800 items selected to update"_s);
    view->cbNewInvoiceDate->setCurrentText(u"2026/12"_s);
    view->btnAccInvDateManyClick();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    // Four start within the click and the other 800 - 4 = 796 wait for their turn.
    EXPECT_EQ(view->updates()->inFlight(), 4);
    EXPECT_EQ(view->updates()->waiting(), 796);

    int most = 0;
    ASSERT_TRUE(test::processEventsUntil([&] {
        // Sampled each time the condition is tried, so most ends up as the highest number seen
        // until 12 updates have been posted.
        most = std::max(most, view->updates()->inFlight());
        return updatePosts().size() >= 12;
    }));
    EXPECT_LE(most, 4);
    const QString firstId = shownId(0);
    // With at most 4 under way, 12 posts mean that at least 8 are finished, and the first row was
    // among the earliest sent.
    EXPECT_EQ(view->invoicing()->result(firstId), Result::Done);

    // The rows go: what waits is not sent, and what comes back is not written into the new rows.
    load();
    ASSERT_TRUE(test::finishRequests(pool));
    // Leaves room for two more rounds of four that may set out before the old rows are gone: 20 at
    // most, where the whole batch would make 800.
    EXPECT_LE(updatePosts().size(), 12 + 4 + 4);
    EXPECT_EQ(view->updates()->waiting(), 0);
    EXPECT_EQ(view->updates()->inFlight(), 0);
    for (const InvoiceProbe& p : view->invoicing()->rows())
        ASSERT_EQ(view->invoicing()->result(p.id), Result::None) << p.id.toStdString();
}

TEST_F(AccountsListTest, ExportsWriteTheShownOrChosenRowsUnderSafeNames)
{
    load();
    QTemporaryDir out;
    // Both folders point into a temporary directory and the clock stands still, so the suggested
    // file names can be predicted and the files vanish with the test.
    view->programFolder = out.path();
    view->documentsFolder = out.path();
    view->now = [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)); };
    view->cbconsultant->setCurrentText(u"Pieter \"PJ\" Smit"_s);
    view->SearchBox3->setText(u"\"next month\""_s);
    // Collected before the export and in the order shown, as the file is compared byte for byte,
    // order included.
    std::vector<InvoiceProbe> shown;
    for (int row = 0; row < view->invoicingFilter()->rowCount(); ++row)
        shown.push_back(*view->invoicing()->record(view->invoicing()->rowOf(shownId(row))));

    view->imgExportAccountsList->click();
    QFileDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"Export to CSV File"_s);
    // Each quote turns into a blank beside the one already there, hence the two blanks before and
    // after PJ.
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), u"Pieter  PJ  Smit Probes to Invoice.csv"_s);
    // The name is given without an ending, and the file awaited is all.csv, so the export has to
    // add it.
    saveAs(dialog, out.filePath(u"all"_s));
    ASSERT_TRUE(test::processEventsUntil([&] { return QFile::exists(out.filePath(u"all.csv"_s)); }));
    QFile all(out.filePath(u"all.csv"_s));
    ASSERT_TRUE(all.open(QIODevice::ReadOnly));
    EXPECT_EQ(all.readAll(), invoicingListCsv(shown));

    // Chosen rows: hidden rows stay out even when they were chosen before the search.
    view->SearchBox3->clear();
    selectFirst(20);
    view->SearchBox3->setText(u"\"next month\""_s);
    std::vector<InvoiceProbe> chosen;
    for (int row = 0; row < view->invoicingFilter()->rowCount(); ++row)
        if (view->lbAccToInvoice->selectionModel()->isRowSelected(row, {}))
            chosen.push_back(*view->invoicing()->record(view->invoicing()->rowOf(shownId(row))));
    // At least one of the 20 chosen rows must survive the search, or the sheet would be compared
    // with an empty choice and back() below would have nothing to return.
    ASSERT_FALSE(chosen.empty());
    view->btnExportAccountsToExcel->click();
    dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"Save To Excel"_s);
    // The first export takes the name from the consultant box; this one takes it from the
    // consultant of the last chosen row.
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
              QString(chosen.back().consultant).replace(u'"', u' ') + u" accounts list 20261214 0907.csv"_s);
    saveAs(dialog, out.filePath(u"chosen"_s));
    ASSERT_TRUE(test::processEventsUntil([&] { return QFile::exists(out.filePath(u"chosen.csv"_s)); }));
    QFile sheet(out.filePath(u"chosen.csv"_s));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_EQ(sheet.readAll(), chosenRowsSheet(chosen));
    // Each finished file is handed to openFile, which the fixture has replaced by a list, so both
    // paths appear in the order of the exports.
    EXPECT_EQ(opened, (QStringList{out.filePath(u"all.csv"_s), out.filePath(u"chosen.csv"_s)}));
}

} // namespace
} // namespace ovira

namespace ovira {
namespace {

TEST_F(AccountsListTest, ARowUnderUpdateShowsATurningIndicatorUntilItsAnswer)
{
    load();
    // The answer is held back long enough for the indicator to be drawn several times.
    service.setFault(test::kAccountsList, {standin::Fault::Stall, -1, 1500, {}, 307, u"UpdateID"_s, u"1"_s});
    const QString id = shownId(0);
    const int row = view->invoicing()->rowOf(id);
    QList<QImage> frames;
    // Keeps the picture each time the model reports a changed decoration for this row. One signal
    // may cover a range of rows, so the row is tested against both ends: a change from 0 to 5
    // includes row 3. The signal comes from the model, so row is a model row.
    auto c = QObject::connect(view->invoicing(), &QAbstractItemModel::dataChanged,
                              [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                                  if (roles.contains(Qt::DecorationRole) && from.row() <= row && row <= to.row())
                                      frames << qvariant_cast<QIcon>(view->invoicing()
                                                                         ->index(row, InvoicingModel::Result)
                                                                         .data(Qt::DecorationRole))
                                                    .pixmap(20, 20)
                                                    .toImage();
                              });
    view->invoicingFilter()->setData(view->invoicingFilter()->index(0, InvoicingModel::Comment), u"spin"_s,
                                     Qt::EditRole);
    // Checked before the event loop runs, so the edit itself must have marked the row as busy.
    EXPECT_EQ(view->invoicing()->result(id), Result::Busy);
    EXPECT_TRUE(view->invoicing()->isTurning());
    ASSERT_TRUE(test::processEventsUntil([&] { return frames.size() >= 3; }));
    EXPECT_NE(frames[0], frames[1]); // it turns, not just repaints
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(test::processEventsUntil([&] { return view->invoicing()->result(id) == Result::Done; }));
    EXPECT_FALSE(view->invoicing()->isTurning());
    // The handler refers to frames and row, which end with this test, while the model lives on
    // until the view is torn down.
    QObject::disconnect(c);
}

TEST_F(AccountsListTest, TheSearchBoxGrowsWhileItHasTheFocusAndShrinksFromWhereverItIs)
{
    QLineEdit* box = view->SearchBox3;
    ASSERT_TRUE(test::processEventsUntil([&] { return box->height() == 22; }));
    // The focus events are sent by hand, so the test does not depend on the window being active.
    QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
    QCoreApplication::sendEvent(box, &in);
    ASSERT_TRUE(test::processEventsUntil([&] { return box->height() == 45; }));

    // Left half-way through shrinking, it grows again from the height it has reached.
    QCoreApplication::sendEvent(box, &out);
    // Stops at the first height below 45, which catches the box on its way down to 22.
    ASSERT_TRUE(test::processEventsUntil([&] { return box->height() < 45; }));
    const int reached = box->height();
    // Starts at the height reached and notes any lower one on the way up. Had the box reached 40,
    // a restart from the slim height would bring this down to 22.
    int lowest = reached;
    QCoreApplication::sendEvent(box, &in);
    ASSERT_TRUE(test::processEventsUntil([&] {
        lowest = std::min(lowest, box->height());
        return box->height() == 45;
    }));
    EXPECT_EQ(lowest, reached); // no jump back to the slim height first
    QCoreApplication::sendEvent(box, &out);
    ASSERT_TRUE(test::processEventsUntil([&] { return box->height() == 22; }));
}

} // namespace
} // namespace ovira
