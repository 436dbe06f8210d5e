#include "business/quote_editor_page.h"
#include "business/quote_list_page.h"
#include "business/quotes_desk.h"
#include "standin/quote_scripts.h"
#include "tests/business/business_desk_fixture.h"
#include "tests/support/gui/window_mouse.h"
#include "ui/business_list.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QFocusEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kQuoteList = u"/actcode/apps/quotegetlist.php"_s;
const QString kQuoteAddQuote = u"/actcode/apps/addQuote.php"_s;
const QString kQuoteSaveLine = u"/actcode/apps/quoteSaveLyn.php"_s;
const QString kQuoteCheckStock = u"/actcode/apps/orderCheckStock.php"_s;
const QString kQuoteCreateQuote = u"/actcode/apps/createquote.php"_s;
const QString kReport = u"/actcode/apps/generateReport.php"_s;
// The first quote of the stand-in is new, the second installed (locked).
const QString kNewQuote = u"Q10001"_s;
const QString kInstalledQuote = u"Q10002"_s;

// Gives a test its own signed-in desk plus helpers that load, open and wait. The service, the
// thread pool, the main window and the `sent` helper come from the base class. `sent(path, action,
// field)` lists the value of that field in the requests with that action, in the order they
// arrived, so comparing it with a list checks number, order and content at once.
class QuotesDeskTest : public test::BusinessDeskTest {
protected:
    // The order matters: the services must run before `*services` is dereferenced, and the sign-in
    // comes before the desk is built on it. Both hooks are replaced before a test acts, so the
    // list of farms is known and no document is handed to another program.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startServices());
        signInOnFarm(u"demo"_s, true);
        desk = new QuotesDesk(*services, mainWindow.get());
        desk->resize(1200, 700);
        // The first pair has " - " inside both the group and the farm name. A label joined with
        // the same separator cannot be split back into the two names, so a page that tried would
        // post the wrong farm.
        desk->farms = [] {
            return QList<QPair<QString, QString>>{{u"Groep - Een"_s, u"Plaas - Twee"_s}, {u"Ander"_s, u"Plaas B"_s}};
        };
        // Records the path instead of opening it. The download tests wait on `opened` to learn
        // that a document was accepted, and expect it empty when one was refused.
        desk->openFile = [this](const QString& path) { opened << path; };
    }

    QuoteListPage* list() const { return desk->tabQuotesList; }
    QuoteEditorPage* editor() const { return desk->tabAddQuote; }

    // Refreshes the list by its button and returns when the reply has been handled. A fatal
    // assertion in a helper leaves just the helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void loadList()
    {
        // The journal keeps earlier loads, so the wait is for one request more than it holds now.
        // Waiting for a fixed count of 1 would be met at once on a second load, before the new
        // request had left.
        const qsizetype before = service.journalFor(kQuoteList).size();
        desk->Button19Click();
        ASSERT_TRUE(service.waitForRequests(kQuoteList, int(before) + 1, 10000));
        // A request in the journal shows that it reached the service, not that the page has drawn
        // the reply. This second wait covers the rest.
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // Loads the list, chooses a consultant the reply does not name, and loads it again for that consultant.
    void loadListFor(const QString& consultant)
    {
        ASSERT_NO_FATAL_FAILURE(loadList());
        list()->cbFilterQuotesForUser->addItem(consultant);
        list()->cbFilterQuotesForUser->setCurrentText(consultant);
        ASSERT_NO_FATAL_FAILURE(loadList());
        // Proves that the second load really asked for the chosen name. Without it a test could go
        // on with the signed-in user's quotes and still seem to pass.
        ASSERT_EQ(service.journalFor(kQuoteList).constLast().value(u"consultant"_s), consultant);
    }

    // Opens a quote from the list and waits until its lines show.
    void openQuote(const QString& qnr)
    {
        // The signal is emitted as if the user had clicked the number. When the same quote is
        // opened again, the first wait may be met at once because its number is already there, and
        // the wait for the requests is then what makes sure the fresh reply is drawn.
        Q_EMIT list()->openQuote(qnr);
        ASSERT_TRUE(test::processEventsUntil([&] { return editor()->openQuote() == qnr; }));
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // Waits, with the event loop running, until the service has had `count` requests to `path`: the queue sends
    // its next write and the hover its request from the main thread.
    bool waitForJournal(const QString& path, qsizetype count) const
    {
        // Uses "at least", so a surplus request does not make the wait fail. Tests that care about
        // the exact number compare the journal afterwards, once everything is quiet. The result is
        // false when the 15 seconds run out, so callers must assert it.
        return test::processEventsUntil([&] { return service.journalFor(path).size() >= count; }, 15000);
    }


    // Takes the row of the table, in which group headings count too. It gives null where the table
    // has no item, so a row should be known to hold a line before the result is used.
    QTableWidgetItem* cell(int lineRow, int column) const { return editor()->listbox3->item(lineRow, column); }
    // The ids of the lines shown, top to bottom.
    QStringList lineIds() const
    {
        // The id of a line is kept in its quantity cell under Qt::UserRole + 1. Rows without an
        // item in that column, such as group headings, are passed over, so the list is shorter
        // than the row count: the first quote has at least two rows but one id.
        QStringList ids;
        for (int row = 0; row < editor()->listbox3->rowCount(); ++row)
            if (const QTableWidgetItem* qty = cell(row, DocumentEditorFrame::ColQty))
                ids << qty->data(Qt::UserRole + 1).toString();
        return ids;
    }
    QTableWidgetItem* lineCell(const QString& id, int column) const
    {
        // Finds a line by its id because a redraw may put it in another row. An id that is not
        // shown gives row -1 and so a null cell, which callers use unchecked; ask for lines known
        // to be on the page.
        const int row = editor()->rowOfLine(id);
        return row < 0 ? nullptr : cell(row, column);
    }
    // The table row of the first line (row 0 is its group heading).
    int firstLineRow() const { return 1; }

    // Lets all work under way come to an end before a test checks what was sent and shown. It is
    // needed above all before an expectation that something did not happen, which would hold
    // trivially while a request was still on its way.
    void waitQuiet()
    {
        // A timeout of zero makes waitForDone a mere question, so the event loop keeps turning
        // between the checks. Blocking here would stop the main thread, from which the queue sends
        // its next write, and a second write would not leave.
        ASSERT_TRUE(test::processEventsUntil([&] { return pool.waitForDone(0); }, 20000));
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // The invoice-number box of "Capture Invoice", once it shows.
    QInputDialog* invoiceBox() const
    {
        // The box is found by its object name and must also be visible, which tells an open box
        // from a closed one that is still a child of the desk. The state is tested again after the
        // wait because the wait may have ended by running out of time; the caller then gets null.
        QInputDialog* box = nullptr;
        test::processEventsUntil([&] {
            box = desk->findChild<QInputDialog*>(u"invoiceNumberBox"_s);
            return box && box->isVisible();
        });
        return box && box->isVisible() ? box : nullptr;
    }

    // Built with the main window as its parent, which owns it, so no test deletes it.
    QuotesDesk* desk = nullptr;
    QStringList opened;
};

TEST_F(QuotesDeskTest, TheListAsksForTheSignedInConsultantAndSortsFifteenHundredQuotesIntoFourTabs)
{
    ASSERT_NO_FATAL_FAILURE(loadList());
    const standin::JournalEntry request = service.journalFor(kQuoteList).constLast();
    // Compares the complete list in order. A field added, dropped or moved fails here, even one
    // that is sent without a value for this action.
    EXPECT_EQ(request.fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"q"_s, u"action"_s,
                           u"item"_s, u"itemserial"_s, u"qty"_s, u"sid"_s, u"newvalue"_s, u"fieldtoupdate"_s,
                           u"status"_s, u"consultant"_s, u"warehouse"_s, u"waybill"_s, u"reason"_s, u"invoice"_s,
                           u"viewwhat"_s, u"viewcode"_s, u"stockitem"_s, u"purchaseorder"_s, u"quote"_s, u"id"_s}));
    EXPECT_EQ(request.value(u"consultant"_s), u"demo"_s);
    EXPECT_EQ(request.value(u"action"_s), u"list"_s);

    // The stand-in's kinds repeat every seven quotes: new, installed, invoiced and PAID (recent "1"), paid with
    // recent "yes", invoiced (older), deleted.
    int expected[4] = {};
    // Kinds 0 and 1 belong to the first tab, 2 and 3 to the second, 4 and 5 to the third, and 6 to
    // the deleted ones. With 1500 quotes there are 214 full rounds and two quotes left over, of
    // kinds 0 and 1, which gives 430, 428, 428 and 214.
    for (int i = 0; i < standin::kListedQuotes; ++i) {
        const int kind = i % 7;
        expected[kind < 2 ? 0 : kind < 4 ? 1 : kind < 6 ? 2 : 3]++;
    }
    const BusinessList* lists[] = {list()->lbExistingQuotes, list()->lbInvoicedQuotes, list()->lbInvoicedQuotesOld,
                                   list()->lbExistingQuotesDeleted};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lists[i]->visibleRows(), expected[i]) << i;
    EXPECT_EQ(list()->quotes->rowCount(), standin::kListedQuotes); // the unreadable member is skipped

    const BusinessRow& deleted = list()->lbExistingQuotesDeleted->visibleRow(0);
    EXPECT_TRUE(deleted.cells[3].text.isEmpty()); // no value for a deleted quote
    EXPECT_EQ(deleted.cells[2].picture, u"downloadquote"_s);
    // The third cell differs between the tabs: an open quote has a link there and no picture, a
    // deleted one the download picture.
    const BusinessRow& open = list()->lbExistingQuotes->visibleRow(0);
    EXPECT_TRUE(open.cells[2].link);
    EXPECT_TRUE(open.cells[2].picture.isEmpty());
    // The expected text is built from the shown one by cutting it at the first " (" and adding the
    // client again. "Q10001 (Client 0)" gives "Q10001" and then the same text back, so this checks
    // the client part and its form whatever number comes first.
    EXPECT_EQ(open.cells[0].text, u"%1 (Client 0)"_s.arg(open.cells[0].text.section(u" ("_s, 0, 0)));

    EXPECT_EQ(list()->cbFilterQuotesForUser->currentText(), u"demo"_s);
    // The two farms given in SetUp. None of them is chosen after a load, so a test that creates a
    // quote has to pick one itself.
    EXPECT_EQ(list()->cbQuoteClient->count(), 2);
    EXPECT_EQ(list()->cbQuoteClient->currentIndex(), -1);
    EXPECT_EQ(list()->cbCaptureWarehouses.size(), 3u);
}

TEST_F(QuotesDeskTest, AConsultantMissingFromTheReplyStaysChosenAtTheTop)
{
    // The reply for "gone" does not name that consultant, so a box filled from the reply alone
    // would lose the choice and fall back to another name. The chosen name has to be put back, as
    // the first entry.
    ASSERT_NO_FATAL_FAILURE(loadListFor(u"gone"_s));
    EXPECT_EQ(list()->cbFilterQuotesForUser->itemText(0), u"gone"_s);
    EXPECT_EQ(list()->cbFilterQuotesForUser->currentIndex(), 0);
    EXPECT_EQ(list()->quotes->rowCount(), 0); // "gone" has no quotes: the stand-in answers for the consultant
}

// Head office chooses another consultant and refreshes, and the list request fails: none of the quotes shown before
// stays under the new name as if they were that consultant's current or recent quotes, and the failure is said.
TEST_F(QuotesDeskTest, AFailedReloadForAnotherConsultantEmptiesTheCurrentAndRecentQuotesAndSaysSo)
{
    // A refresh replaces the current and the recent quotes, so these two must be emptied when it
    // fails. The older and the deleted ones are not part of it and must keep their rows.
    const BusinessList* emptied[] = {list()->lbExistingQuotes, list()->lbInvoicedQuotes};
    const BusinessList* kept[] = {list()->lbInvoicedQuotesOld, list()->lbExistingQuotesDeleted};
    // One place more than the shared list of bad replies, with Refuse in front. The copy therefore
    // starts at the second element.
    standin::Fault::Kind kinds[std::size(test::kBadReplies) + 1] = {standin::Fault::Refuse};
    std::copy(std::begin(test::kBadReplies), std::end(test::kBadReplies), kinds + 1);
    for (const standin::Fault::Kind kind : kinds) {
        // Each round starts with a good load for "demo", so there are rows that the failure can
        // remove. The assertion below guards this: with empty lists the later expectation of zero
        // rows would prove nothing.
        list()->cbFilterQuotesForUser->setCurrentText(u"demo"_s);
        ASSERT_NO_FATAL_FAILURE(loadList());
        ASSERT_GT(emptied[0]->visibleRows(), 0);
        int olderRows[2];
        for (int i = 0; i < 2; ++i)
            olderRows[i] = kept[i]->visibleRows();

        // The fault holds for one request, so the good load at the start of the next round is
        // answered normally.
        service.setFault(kQuoteList, {.kind = kind, .times = 1});
        list()->cbFilterQuotesForUser->setCurrentText(u"agent1"_s);
        ASSERT_NO_FATAL_FAILURE(loadList());
        EXPECT_EQ(service.journalFor(kQuoteList).constLast().value(u"consultant"_s), u"agent1"_s) << kind;
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; })) << kind;
        EXPECT_EQ(test::shownMessages(), QStringList{u"Problem with connection"_s}) << kind;
        test::closeMessages();
        EXPECT_EQ(list()->cbFilterQuotesForUser->currentText(), u"agent1"_s) << kind;
        for (const BusinessList* l : emptied)
            EXPECT_EQ(l->visibleRows(), 0) << kind;
        // Older and deleted quotes are not reloaded by a refresh of the current list.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(kept[i]->visibleRows(), olderRows[i]) << kind;
        EXPECT_FALSE(list()->AniIndicator7->isVisible()) << kind;
    }
}

// A consultant chosen by one user is not asked for the next: after a new sign-in the list asks for the new user.
TEST_F(QuotesDeskTest, TheConsultantChosenByOneUserIsNotAskedForTheNext)
{
    ASSERT_NO_FATAL_FAILURE(loadListFor(u"gone"_s));

    desk->forgetUser(); // the shell's answer to a new sign-in
    // The name is set directly, after the desk has forgotten the user before. The request must
    // then carry this name: "gone" would mean that the old choice survived, and "demo" that the
    // desk had kept the first user's name.
    services->signIn().sCurrentUser = u"headoffice"_s;
    ASSERT_NO_FATAL_FAILURE(loadList());
    EXPECT_EQ(service.journalFor(kQuoteList).constLast().value(u"consultant"_s), u"headoffice"_s);
}

// A screen reader finds a quote's number in the painted list by its text and opens it as a click does.
TEST_F(QuotesDeskTest, AScreenReaderOpensAQuoteFromTheListWithTheFocusWhereALineIsAdded)
{
    // Keyboard focus works only in a shown and active window, so both are brought about and waited
    // for before the focus is set.
    mainWindow->show();
    desk->show();
    ASSERT_NO_FATAL_FAILURE(loadList());
    mainWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    // The focus starts on the list, and the next line checks that it got there. The last
    // expectation then shows that opening the quote moved it.
    list()->lbExistingQuotes->setFocus();
    ASSERT_TRUE(list()->lbExistingQuotes->hasFocus());
    ASSERT_TRUE(test::accessiblePress(list(), kNewQuote));
    ASSERT_TRUE(test::processEventsUntil([&] { return editor()->openQuote() == kNewQuote; }));
    ASSERT_TRUE(test::finishRequests(pool));
    // Not on "Delete this quote", the page's first control, where Space or Return would ask to delete it. (The
    // waiting window had the keys meanwhile; the window gets its focus back when it is active again.)
    EXPECT_EQ(mainWindow->focusWidget(), editor()->stockSearch);
}

TEST_F(QuotesDeskTest, ReturnOnTheListsCurrentRowOpensThatQuote)
{
    mainWindow->show();
    desk->show();
    ASSERT_NO_FATAL_FAILURE(loadList());
    mainWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    BusinessList* quotes = list()->lbExistingQuotes;
    quotes->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(quotes->currentIndex().row(), 0); // Tab brings the focus to a current row
    QTest::keyClick(quotes, Qt::Key_Down);
    // The tag of a row is its quote number. Down moves the current row from 0 to 1, so the second
    // row's number is the one Return has to open.
    const QString second = quotes->visibleRow(1).tag;
    QTest::keyClick(quotes, Qt::Key_Return);
    ASSERT_TRUE(test::processEventsUntil([&] { return editor()->openQuote() == second; }));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    // Exactly one load, for that quote. Return must not open it twice, nor open the first row on
    // the way.
    EXPECT_EQ(sent(kQuoteAddQuote, u"load"_s, u"q"_s), QStringList{second});
}

TEST_F(QuotesDeskTest, AnOpenQuoteShowsItsLinesByTypeAndALockedOneAllowsNoChange)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    // Both quotes are drawn in this same table, so the pointer stays good when the second one
    // opens.
    QTableWidget* lines = editor()->listbox3;
    ASSERT_GE(lines->rowCount(), 2);
    EXPECT_EQ(lines->columnSpan(0, 0), int(DocumentEditorFrame::ColumnCount)); // group heading
    // The heading must equal its own upper-case form, so the check does not depend on which type
    // of item comes first.
    EXPECT_EQ(lines->item(0, 0)->text(), lines->item(0, 0)->text().toUpper());
    EXPECT_TRUE(cell(firstLineRow(), DocumentEditorFrame::ColQty)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(lines->isColumnHidden(DocumentEditorFrame::ColInstalled));
    // isHidden tells whether the widget itself was hidden, and so gives an answer although this
    // test does not show the window. isVisible would be false for a widget in a window that is not
    // shown, whatever the page had decided.
    EXPECT_FALSE(editor()->Button21->isHidden());
    EXPECT_TRUE(editor()->lblQuoteDate->isClickable());
    EXPECT_TRUE(editor()->lbQuoteItems->findItems(u"Cable 5 m"_s, Qt::MatchExactly).isEmpty());
    EXPECT_EQ(editor()->lblQuoteNumber->text(), u"Quote #: "_s + kNewQuote);

    // The installed quote is opened after the editable one on purpose: the page has to take back
    // what it allowed a moment ago, not merely start out locked.
    ASSERT_NO_FATAL_FAILURE(openQuote(kInstalledQuote));
    EXPECT_TRUE(lines->isColumnHidden(DocumentEditorFrame::ColInstalled));
    EXPECT_TRUE(lines->isColumnHidden(DocumentEditorFrame::ColDelete));
    EXPECT_FALSE(cell(firstLineRow(), DocumentEditorFrame::ColQty)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(editor()->Button21->isHidden());
    EXPECT_TRUE(editor()->edtQuotePONumber->isReadOnly());
    EXPECT_FALSE(editor()->lblQuoteDate->isClickable());
    EXPECT_FALSE(editor()->btnCaptureInvoice->isHidden()); // installed, and this user may capture stock
    EXPECT_EQ(editor()->lblQuoteStatus->text(), u"CURRENT STATUS: INSTALLED"_s);
}

// The fault matches only posts whose new value is 3, so the post with 5.5 is not slowed down. If
// the two edits were not queued, 5.5 would overtake the stalled 3, and the older number would be
// stored last.
TEST_F(QuotesDeskTest, TwoQuickEditsReachTheServiceInOrderEvenWhenTheFirstStalls)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    // The first edit's second post stalls; the second edit must wait for it, or the service would end with 3.
    service.setFault(kQuoteAddQuote,
                     {.kind = standin::Fault::Stall, .delayMs = 700, .whenField = u"newvalue"_s, .whenValue = u"3"_s});
    // The id is noted before the edits. The lines are drawn again after a write, and at the end
    // the line is looked up by this id and not by its old row.
    const QString line = cell(firstLineRow(), DocumentEditorFrame::ColQty)->data(Qt::UserRole + 1).toString();
    cell(firstLineRow(), DocumentEditorFrame::ColQty)->setText(u"3"_s);
    // Typed before the event loop has run again, so the second edit is made while the first is
    // still waiting to be stored.
    cell(firstLineRow(), DocumentEditorFrame::ColQty)->setText(u"5.50"_s);
    ASSERT_TRUE(waitForJournal(kQuoteSaveLine, 2));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    // A quantity loses its trailing zero on the way, "5.50" becoming "5.5", while a price is sent
    // with two decimals.
    EXPECT_EQ(sent(kQuoteSaveLine, u"edit"_s, u"newvalue"_s), (QStringList{u"3"_s, u"5.5"_s}));
    EXPECT_EQ(sent(kQuoteSaveLine, u"edit"_s, u"sid"_s), (QStringList{line, line}));

    // What the service holds, read afresh.
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    const int row = editor()->rowOfLine(line);
    ASSERT_GE(row, 0);
    EXPECT_EQ(cell(row, DocumentEditorFrame::ColQty)->text(), u"5.5"_s);
}

TEST_F(QuotesDeskTest, EditsStillWaitingWhenAnotherQuoteOpensArePostedToTheQuoteTheyWereMadeOn)
{
    const QString first = u"Q10008"_s; // new, with four lines
    ASSERT_NO_FATAL_FAILURE(openQuote(first));
    const QStringList ids = lineIds();
    ASSERT_GE(ids.size(), 2);
    // The quantity's post stalls; the price waits behind it while the user goes on to another quote.
    service.setFault(kQuoteSaveLine, {.kind = standin::Fault::Stall, .times = 1, .delayMs = 700,
                                      .whenField = u"newvalue"_s, .whenValue = u"3"_s});
    lineCell(ids[0], DocumentEditorFrame::ColQty)->setText(u"3"_s);
    lineCell(ids[1], DocumentEditorFrame::ColPrice)->setText(u"88.25"_s);
    // Both cells are marked busy from the moment they are changed, although only the first write
    // is under way and the second is still in the queue.
    EXPECT_EQ(editor()->busyCells(), 2);
    // Waits until the first post has arrived, so that the other quote opens in the middle of that
    // write and not before it.
    ASSERT_TRUE(waitForJournal(kQuoteSaveLine, 1));
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());

    // Both writes must carry the quote they were made on, in the first post and in the one that
    // follows it. A queue that read the open quote's number when sending would put the price on
    // the other quote.
    EXPECT_EQ(sent(kQuoteSaveLine, u"edit"_s, u"sid"_s), (QStringList{ids[0], ids[1]}));
    EXPECT_EQ(sent(kQuoteSaveLine, u"edit"_s, u"q"_s), (QStringList{first, first}));
    EXPECT_EQ(sent(kQuoteSaveLine, u"edit"_s, u"newvalue"_s), (QStringList{u"3"_s, u"88.25"_s}));
    EXPECT_EQ(sent(kQuoteAddQuote, u"edit"_s, u"q"_s), (QStringList{first, first}));
    // Their replies never draw over the quote now open, and nothing was lost to say.
    EXPECT_EQ(editor()->openQuote(), kNewQuote);
    // This quote has one line and the first has four, so a late reply drawn over it would show in
    // the count.
    EXPECT_EQ(lineIds().size(), 1);
    EXPECT_TRUE(test::shownMessages().isEmpty());

    ASSERT_NO_FATAL_FAILURE(openQuote(first));
    EXPECT_EQ(lineCell(ids[0], DocumentEditorFrame::ColQty)->text(), u"3"_s);
    EXPECT_EQ(lineCell(ids[1], DocumentEditorFrame::ColPrice)->text(), u"88.25"_s);
}

TEST_F(QuotesDeskTest, AWriteAnsweredWithAnUnreadableReplyKeepsTheLinesShownAndSaysSo)
{
    const QString qnr = u"Q10008"_s;
    ASSERT_NO_FATAL_FAILURE(openQuote(qnr));
    const QStringList ids = lineIds();
    const QString shownQty = lineCell(ids[0], DocumentEditorFrame::ColQty)->text();
    const standin::Fault::Kind kinds[] = {standin::Fault::Http500, standin::Fault::Garbage, standin::Fault::Empty,
                                          standin::Fault::Truncated};
    // Goes up each round, so the edits send 4, 5, 6 and 7 and each is a real change. After the
    // loop `typed` is 8, which is why the last value stored is `typed - 1`.
    int typed = 4;
    for (const standin::Fault::Kind kind : kinds) {
        SCOPED_TRACE(int(kind));
        // The line is stored by the first post; the whole quote that should follow is unusable.
        service.setFault(kQuoteAddQuote, {.kind = kind, .times = 1});
        // The service takes this value, but the page gets no usable quote back. It returns to the
        // quantity of the last quote it could read, so `shownQty` is expected in all four rounds
        // although the service already holds another number.
        lineCell(ids[0], DocumentEditorFrame::ColQty)->setText(QString::number(typed++));
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
        EXPECT_EQ(test::messageText(), u"Problem with connection"_s);
        test::closeMessages();
        ASSERT_NO_FATAL_FAILURE(waitQuiet());
        EXPECT_EQ(editor()->openQuote(), qnr);
        EXPECT_EQ(lineIds(), ids);
        // A failed reply must also release the cell. One left busy would go on looking as if its
        // write were still running.
        EXPECT_EQ(editor()->busyCells(), 0);
        EXPECT_EQ(lineCell(ids[0], DocumentEditorFrame::ColQty)->text(), shownQty);
        EXPECT_GT(editor()->lbQuoteItems->count(), 0);
    }
    // Opened again, the quote shows what the service holds.
    ASSERT_NO_FATAL_FAILURE(openQuote(qnr));
    EXPECT_EQ(lineCell(ids[0], DocumentEditorFrame::ColQty)->text(), QString::number(typed - 1));
}

TEST_F(QuotesDeskTest, AUnitPriceWithADecimalCommaIsReadAsThePriceListReadsIt)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    // In "125,50" the comma becomes a point. " 4999,5 " also loses its blanks and is filled up to
    // two decimals, which gives "4999.50".
    const struct {
        QString typed, sent;
    } cases[] = {{u"125,50"_s, u"125.50"_s}, {u" 4999,5 "_s, u"4999.50"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The journal still holds the save of the round before, so the wait is for one more than
        // that, and the checks below look at the last entry.
        const qsizetype before = service.journalFor(kQuoteSaveLine).size();
        cell(firstLineRow(), DocumentEditorFrame::ColPrice)->setText(c.typed);
        ASSERT_TRUE(waitForJournal(kQuoteSaveLine, before + 1));
        ASSERT_NO_FATAL_FAILURE(waitQuiet());
        EXPECT_EQ(sent(kQuoteSaveLine, u"edit"_s, u"newvalue"_s).last(), c.sent);
        EXPECT_EQ(sent(kQuoteSaveLine, u"edit"_s, u"fieldtoupdate"_s).last(), u"itemprice"_s);
        EXPECT_EQ(cell(firstLineRow(), DocumentEditorFrame::ColPrice)->text(), c.sent);
    }
    EXPECT_TRUE(test::shownMessages().isEmpty());
}

// A quantity is read as a price is: "2,5" is two and a half, typed beside "Add to quote" or in a line's cell.
TEST_F(QuotesDeskTest, AQuantityWithADecimalCommaIsSentAsTheNumberItIs)
{
    // The clicks and keys of this test go through the window as a user's would, so it has to be
    // shown. The other tests mostly set texts and emit signals directly.
    mainWindow->show();
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    QListWidget* items = editor()->lbQuoteItems;
    test::windowClick(items->viewport(), items->visualItemRect(items->item(0)).center());
    QTest::keyClicks(editor()->edtQuoteQty, u"2,5"_s);
    test::windowClick(editor()->Button21, editor()->Button21->rect().center());
    ASSERT_TRUE(waitForJournal(kQuoteSaveLine, 1));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(sent(kQuoteSaveLine, u"add"_s, u"qty"_s), QStringList{u"2.5"_s});
    // An item in the stock list carries its code under Qt::UserRole. The post must send that code.
    EXPECT_EQ(sent(kQuoteSaveLine, u"add"_s, u"item"_s), QStringList{items->item(0)->data(Qt::UserRole).toString()});

    QTableWidget* lines = editor()->listbox3;
    // The rectangle is taken after the add has settled, because the lines were drawn again with
    // the new one and earlier positions may no longer hold.
    const QRect qty = lines->visualItemRect(cell(firstLineRow(), DocumentEditorFrame::ColQty));
    test::windowDoubleClick(lines->viewport(), qty.center());
    QLineEdit* typing = nullptr;
    // The table opens a line edit inside its viewport for the cell being edited. The visible one
    // is taken, since a search by type may also find an editor that is not in use.
    for (QLineEdit* e : lines->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            typing = e;
    ASSERT_NE(typing, nullptr); // the cell's editor is open
    // Selects the old quantity so that the keys replace it. Otherwise the new digits would be
    // added to the old ones.
    typing->selectAll();
    QTest::keyClicks(typing, u" 1,25"_s);
    QTest::keyClick(typing, Qt::Key_Return);
    ASSERT_TRUE(waitForJournal(kQuoteSaveLine, 2));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(sent(kQuoteSaveLine, u"edit"_s, u"newvalue"_s), QStringList{u"1.25"_s});
    EXPECT_EQ(sent(kQuoteSaveLine, u"edit"_s, u"fieldtoupdate"_s), QStringList{u"itemqty"_s});
    EXPECT_TRUE(test::shownMessages().isEmpty());
}

TEST_F(QuotesDeskTest, InvalidQuantitiesAndPricesRevertTheCellAndSendNothing)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    struct Case {
        int column;
        QString typed;
    };
    // A quantity must be above zero, and a price must not be negative. "1e2" is refused although a
    // plain number conversion would read it as 100. "1,005" is read as 1.005 and then has three
    // decimals, one too many for a price. Blanks or two kinds of separators inside a number are
    // refused as well, and not guessed at.
    const Case refused[] = {
        {DocumentEditorFrame::ColQty, u"0"_s},       {DocumentEditorFrame::ColQty, u"-1"_s},
        {DocumentEditorFrame::ColQty, u"abc"_s},     {DocumentEditorFrame::ColQty, u"1e2"_s},
        {DocumentEditorFrame::ColQty, u"1,000.5"_s}, {DocumentEditorFrame::ColPrice, u"1.005"_s},
        {DocumentEditorFrame::ColPrice, u"-2"_s},    {DocumentEditorFrame::ColPrice, u"1 000"_s},
        {DocumentEditorFrame::ColPrice, u"1,005"_s}, {DocumentEditorFrame::ColPrice, u"1.000,50"_s},
    };
    for (const Case& c : refused) {
        QTableWidgetItem* item = cell(firstLineRow(), c.column);
        const QString before = item->text();
        item->setText(c.typed);
        // Checked without running the event loop, so the cell has to take back its old text while
        // the change itself is being handled.
        EXPECT_EQ(item->text(), before) << qPrintable(c.typed);
    }
    // The same rule for the quantity typed beside the add button: zero adds nothing.
    editor()->edtQuoteQty->setText(u"0"_s);
    editor()->lbQuoteItems->setCurrentRow(0);
    editor()->Button21->click();
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    // One check for all the refused values together. It comes after the wait, so a post still on
    // its way would be seen.
    EXPECT_TRUE(service.journalFor(kQuoteSaveLine).isEmpty());

    cell(firstLineRow(), DocumentEditorFrame::ColPrice)->setText(u"0"_s); // a free item is a valid price
    ASSERT_TRUE(waitForJournal(kQuoteSaveLine, 1));
    EXPECT_EQ(sent(kQuoteSaveLine, u"edit"_s, u"newvalue"_s), QStringList{u"0.00"_s});
    EXPECT_EQ(sent(kQuoteSaveLine, u"edit"_s, u"fieldtoupdate"_s), QStringList{u"itemprice"_s});
}

TEST_F(QuotesDeskTest, AddingAndDeletingLinesGoThroughTheQueueAndShowTheSecondReply)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    const int linesBefore = editor()->listbox3->rowCount();
    // The delete first: while an add runs the lines give way to the line saying so.
    const QString firstLine = cell(firstLineRow(), DocumentEditorFrame::ColQty)->data(Qt::UserRole + 1).toString();
    // The signal is emitted directly, standing for a click on the delete picture. The add follows
    // before the event loop runs again, so both changes are in the queue together.
    editor()->listbox3->cellClicked(firstLineRow(), DocumentEditorFrame::ColDelete);
    editor()->lbQuoteItems->setCurrentRow(0);
    editor()->edtQuoteQty->setText(u"2"_s);
    editor()->Button21->click();
    ASSERT_TRUE(waitForJournal(kQuoteAddQuote, 3)); // the load, then the del's and the add's second posts
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    // Collected over both kinds of action in the order they arrived, which `sent` could not show
    // because it looks at one action at a time.
    QStringList actions;
    for (const standin::JournalEntry& e : service.journalFor(kQuoteSaveLine))
        actions << e.value(u"action"_s);
    EXPECT_EQ(actions, (QStringList{u"del"_s, u"add"_s}));
    EXPECT_EQ(sent(kQuoteSaveLine, u"add"_s, u"qty"_s), QStringList{u"2"_s});
    EXPECT_EQ(sent(kQuoteSaveLine, u"add"_s, u"quote"_s), QStringList{u"1"_s});
    EXPECT_EQ(editor()->rowOfLine(firstLine), -1);
    // A lower bound, because headings count as rows and depend on which types of item are left.
    // The deleted line itself is checked by its id just above.
    EXPECT_GE(editor()->listbox3->rowCount(), linesBefore - 1);
    EXPECT_TRUE(editor()->edtQuoteQty->text().isEmpty());
}

// A screen reader finds the pictures of the lines by name and presses them as a click does: the units picture
// lists the line's units, the delete picture deletes its line.
TEST_F(QuotesDeskTest, AScreenReaderPressesTheUnitsAndDeletePicturesOfALine)
{
    mainWindow->show();
    desk->show();
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    QString code;
    // The cells of this column carry the code of the line's item under Qt::UserRole + 4. The loop
    // stops at the first row that has one; headings and lines without a code leave `code` empty
    // and are passed over.
    for (int row = 0; row < editor()->listbox3->rowCount() && code.isEmpty(); ++row)
        if (QTableWidgetItem* i = editor()->listbox3->item(row, DocumentEditorFrame::ColInstalled))
            code = i->data(Qt::UserRole + 4).toString();
    ASSERT_FALSE(code.isEmpty());
    // The code is part of the name, so the picture belonging to this item can be told from those
    // of other lines.
    ASSERT_TRUE(test::accessiblePress(editor(), u"View units "_s + code));
    ASSERT_TRUE(test::processEventsUntil([&] { return editor()->lbWaybill->count() > 0; }));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(sent(kQuoteCheckStock, u"liststock2"_s, u"item"_s), QStringList{code});

    // value(0) gives an empty string when there are no lines, where at(0) would stop the program.
    // "Delete" names no line, so the id in the post is what shows that the first line's picture
    // was pressed.
    const QString firstLine = lineIds().value(0);
    ASSERT_TRUE(test::accessiblePress(editor(), u"Delete"_s));
    ASSERT_TRUE(waitForJournal(kQuoteSaveLine, 1));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(sent(kQuoteSaveLine, u"del"_s, u"sid"_s), QStringList{firstLine});
    EXPECT_EQ(editor()->rowOfLine(firstLine), -1);
}

TEST_F(QuotesDeskTest, AFailedWriteSaysSoAndLeavesTheQuoteShown)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    const int rows = editor()->listbox3->rowCount();
    // Set after the quote has opened, since the load goes to kQuoteAddQuote and would be refused
    // too. Neither fault has a number of times, so later requests to these two scripts fail as
    // well.
    service.setFault(kQuoteSaveLine, {.kind = standin::Fault::Refuse});
    service.setFault(kQuoteAddQuote, {.kind = standin::Fault::Refuse});
    cell(firstLineRow(), DocumentEditorFrame::ColQty)->setText(u"4"_s);
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::messageText(), u"Problem with connection"_s);
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(editor()->listbox3->rowCount(), rows);
    EXPECT_EQ(editor()->openQuote(), kNewQuote);
    EXPECT_TRUE(service.journalFor(kQuoteAddQuote).size() >= 1);
}

TEST_F(QuotesDeskTest, WhileAWriteRunsTheLinesSaySoAndARefusedOneBringsThemBack)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    QTableWidget* lines = editor()->listbox3;
    const int rows = lines->rowCount();
    // Fills in the quantity every time, because a successful add empties the box and an empty one
    // would count as 1.
    const auto add = [this] {
        editor()->lbQuoteItems->setCurrentRow(0);
        editor()->edtQuoteQty->setText(u"2"_s);
        editor()->Button21->click();
    };

    // A stalled add: one line says what is under way, until the reply draws the quote with the new line.
    service.setFault(kQuoteSaveLine, {.kind = standin::Fault::Stall, .times = 1, .delayMs = 700});
    add();
    // While the add runs, the whole table gives way to one row with the message. This is seen
    // right after the click, before the event loop has run, so the page does not wait for the
    // service to show it.
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->item(0, 0)->text(), u"Adding item to quote "_s + kNewQuote);
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_GT(lines->rowCount(), rows);
    // The new baseline. The refused add further down has to bring back this many rows and not the
    // number before the first add.
    const int withAdded = lines->rowCount();

    // A stalled price: the cell is busy until the reply.
    service.setFault(kQuoteSaveLine, {.kind = standin::Fault::Stall, .times = 1, .delayMs = 700});
    cell(firstLineRow(), DocumentEditorFrame::ColPrice)->setText(u"12.5"_s);
    // An edit, unlike an add, leaves the table standing and marks just its own cell, in which the
    // busy state is kept under a role of its own.
    EXPECT_EQ(cell(firstLineRow(), DocumentEditorFrame::ColPrice)->data(DocumentEditorFrame::kBusyRole).toInt(),
              DocumentEditorFrame::kBusyTurning);
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(editor()->busyCells(), 0);
    EXPECT_EQ(cell(firstLineRow(), DocumentEditorFrame::ColPrice)->text(), u"12.50"_s);

    // Refused add and refused edit: the lines come back as the service holds them, nothing left busy.
    service.setFault(kQuoteSaveLine, {.kind = standin::Fault::Refuse, .times = 1});
    add();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    test::closeMessages();
    EXPECT_EQ(lines->rowCount(), withAdded);
    service.setFault(kQuoteSaveLine, {.kind = standin::Fault::Refuse, .times = 1});
    cell(firstLineRow(), DocumentEditorFrame::ColQty)->setText(u"6"_s);
    // Busy first, then free again after the failure. Seeing both states shows that the mark was
    // set and released, not that it was missing from the start.
    EXPECT_EQ(editor()->busyCells(), 1);
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    test::closeMessages();
    EXPECT_EQ(editor()->busyCells(), 0);
    // The refused 6 must not stay in the cell, as the service did not store it.
    EXPECT_NE(cell(firstLineRow(), DocumentEditorFrame::ColQty)->text(), u"6"_s);
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
}

// A comment left while an item is being added goes after the add: the add's reply still settles the lines (drawn
// with the new line, or back as they were and said when the add fails), and the comment box keeps what was typed.
TEST_F(QuotesDeskTest, AnAddFollowedByACommentSettlesTheLinesAndAFailedOneIsSaid)
{
    struct Case {
        const char* name;
        standin::Fault::Kind fault; // of the add's second post, which answers with the quote
        int addedLines;
        QString message;
    };
    const Case cases[] = {
        {"taken", standin::Fault::None, 1, {}},
        {"error status", standin::Fault::Http500, 0, u"Problem with connection"_s},
        {"unreadable answer", standin::Fault::Garbage, 0, u"Problem with connection"_s},
    };
    QTableWidget* lines = editor()->listbox3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
        const QStringList before = lineIds();
        const int rows = lines->rowCount();
        ASSERT_FALSE(before.isEmpty());
        // Empties the journal after the quote has loaded, so the counts below cover this round's
        // add and comment and nothing else.
        service.clearJournal();
        // Holds the add's first post back long enough for the comment to be typed and left while
        // the add is still running.
        service.setFault(kQuoteSaveLine, {.kind = standin::Fault::Stall,
                                          .times = 1,
                                          .delayMs = 700,
                                          .whenField = u"action"_s,
                                          .whenValue = u"add"_s});
        // Limited to the add. Without the condition the fault could meet another request to the
        // same script, and the round would test the wrong failure.
        service.setFault(kQuoteAddQuote,
                         {.kind = c.fault, .times = 1, .whenField = u"action"_s, .whenValue = u"add"_s});
        editor()->lbQuoteItems->setCurrentRow(0);
        editor()->edtQuoteQty->setText(u"2"_s);
        editor()->Button21->click();
        ASSERT_EQ(lines->rowCount(), 1);
        const QString comment = u"Deliver after the add: "_s + QString::fromLatin1(c.name);
        editor()->memQuoteComment->setPlainText(comment);
        // The event is sent by hand because the window is not shown and the box has no real focus
        // to lose. It is what makes the page save the comment at once.
        QFocusEvent left(QEvent::FocusOut);
        QCoreApplication::sendEvent(editor()->memQuoteComment, &left);
        ASSERT_NO_FATAL_FAILURE(waitQuiet());

        EXPECT_EQ(sent(kQuoteSaveLine, u"add"_s).size(), 1);
        // The comment must go even when the add before it failed. A queue that stopped at the
        // first failure would lose what the user typed.
        EXPECT_EQ(sent(kQuoteSaveLine, u"editcomment"_s, u"newvalue"_s), QStringList{comment});
        EXPECT_EQ(test::shownMessages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        test::closeMessages();
        EXPECT_EQ(editor()->memQuoteComment->toPlainText(), comment);
        if (c.addedLines == 0) {
            EXPECT_EQ(lineIds(), before);
            EXPECT_EQ(lines->rowCount(), rows);
        } else {
            EXPECT_EQ(lineIds().size(), before.size() + c.addedLines);
        }
    }
}

TEST_F(QuotesDeskTest, CreatingAQuoteIsSentOnceForTheChosenFarmWhileTheReplyStalls)
{
    ASSERT_NO_FATAL_FAILURE(loadList());
    list()->cbQuoteClient->setCurrentIndex(0); // "Groep - Een - Plaas - Twee": splitting the text would go wrong
    // Stalls only the post that creates the quote. The button can thus be seen locked and clicked
    // a second time before the answer arrives.
    service.setFault(
        kQuoteAddQuote,
        {.kind = standin::Fault::Stall, .delayMs = 800, .whenField = u"action"_s, .whenValue = u"newquote"_s});
    list()->btnCreateNewQuote->click();
    EXPECT_FALSE(list()->btnCreateNewQuote->isEnabled());
    // Clicking a disabled button does nothing, so this must not lead to a second quote.
    list()->btnCreateNewQuote->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !editor()->openQuote().isEmpty(); }, 15000));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    const QList<standin::JournalEntry> creates = service.journalFor(kQuoteAddQuote);
    // Counts all requests to the script, not just the creating ones. The new quote is therefore
    // drawn from the answer to its creation, without a load of its own.
    ASSERT_EQ(creates.size(), 1);
    EXPECT_EQ(creates[0].value(u"groepnaam"_s), u"Groep - Een"_s);
    EXPECT_EQ(creates[0].value(u"plaasnaam"_s), u"Plaas - Twee"_s);
    EXPECT_TRUE(list()->btnCreateNewQuote->isEnabled());
    EXPECT_EQ(editor()->edtQklient1->text(), u"Plaas - Twee"_s);
    // The chosen farm also becomes the current one of the sign-in, just as its name appears in the
    // client details.
    EXPECT_EQ(services->signIn().sCurrentPlaas, u"Plaas - Twee"_s);
}

TEST_F(QuotesDeskTest, TheLiveDownloadAlwaysSendsTheQuoteFlagAndABodyThatIsNoPdfIsNotSaved)
{
    for (const char* qnr : {standin::kQuoteWithEmptyPdf, standin::kQuoteWithBrokenPdf}) {
        Q_EMIT list()->downloadLive(QString::fromLatin1(qnr));
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; })) << qnr;
        EXPECT_EQ(test::messageText(), u"Problem with connection"_s);
        test::closeMessages();
    }
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    // Goes through all downloads in the journal. The quote flag must be there and the order field
    // must be absent altogether, not merely empty.
    for (const standin::JournalEntry& e : service.journalFor(kQuoteCreateQuote)) {
        EXPECT_EQ(e.value(u"action"_s), u"dl"_s);
        EXPECT_EQ(e.value(u"quote"_s), u"1"_s);
        EXPECT_FALSE(e.hasField(u"order"_s));
    }
}

TEST_F(QuotesDeskTest, ADeletedQuotesDocumentIsSavedInTheQuotesFolderOnlyFromAPdf)
{
    const QString qnr = u"Q10007"_s;
    Q_EMIT list()->downloadDeleted(qnr);
    ASSERT_TRUE(test::processEventsUntil([&] { return !opened.isEmpty(); }));
    const QString path = services->dataFolder() + u"/Quotes/Q10007.pdf"_s;
    EXPECT_EQ(opened, QStringList{path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF starts with these four characters, so an error text saved under the name would be
    // noticed.
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    const standin::JournalEntry request = service.journalFor(kReport).constLast();
    EXPECT_EQ(request.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                 u"filename"_s, u"action"_s, u"id"_s}));

    service.setFault(kReport, {.kind = standin::Fault::Http500});
    // Another deleted quote, whose file does not exist yet. If it is there afterwards, the failed
    // answer was written to disk.
    Q_EMIT list()->downloadDeleted(u"Q10014"_s);
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::messageText(), u"Problem updating"_s);
    EXPECT_FALSE(QFile::exists(services->dataFolder() + u"/Quotes/Q10014.pdf"_s));
}

TEST_F(QuotesDeskTest, TheWhatIsOnPanelWaitsForTheMouseToRestAndIgnoresALateReply)
{
    // The mouse enters and leaves without the event loop running in between, so the delay cannot
    // have passed. The count of one request further down shows that this first visit asked
    // nothing.
    Q_EMIT list()->numberEntered(kNewQuote);
    Q_EMIT list()->numberLeft(); // moved on before the delay: nothing is asked
    Q_EMIT list()->numberEntered(kNewQuote);
    // Returns as soon as the request has arrived, which leaves a moment in which the mouse can go
    // before the reply is shown.
    ASSERT_TRUE(waitForJournal(kQuoteCheckStock, 1));
    Q_EMIT list()->numberLeft(); // the reply is still under way
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(list()->whatIsOnPanel(), nullptr);
    EXPECT_EQ(service.journalFor(kQuoteCheckStock).size(), 1);

    // A third visit that stays. The reply dropped before must not keep the panel from opening now.
    Q_EMIT list()->numberEntered(kNewQuote);
    ASSERT_TRUE(test::processEventsUntil([&] { return list()->whatIsOnPanel() && list()->whatIsOnPanel()->height() > 0; }));
    EXPECT_GT(list()->whatIsOnPanel()->height(), 19);
    EXPECT_EQ(service.journalFor(kQuoteCheckStock).constLast().value(u"q"_s), kNewQuote);
}

TEST_F(QuotesDeskTest, RequestingTheInvoiceInstallsTheQuoteAndReloadsIt)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    editor()->edtQuotePONumber->setText(u"  PO 7  "_s);
    editor()->btnRequestQuoteInvoice->click();
    // The number is trimmed in the box itself, and already at the click, before the question is
    // answered.
    EXPECT_EQ(editor()->edtQuotePONumber->text(), u"PO 7"_s);
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    // The page becomes locked once the quote has come back as installed, so this waits for the
    // reload and not just for the post.
    ASSERT_TRUE(test::processEventsUntil([&] { return editor()->isLocked(); }, 15000));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(sent(kQuoteAddQuote, u"quoteinstall"_s, u"q"_s), QStringList{kNewQuote});
    EXPECT_EQ(editor()->lblQuoteStatus->text(), u"CURRENT STATUS: INSTALLED"_s);
}

TEST_F(QuotesDeskTest, MarkingAUnitAsksForTheSameItemsUnitsAgain)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    QString code;
    for (int row = 0; row < editor()->listbox3->rowCount() && code.isEmpty(); ++row)
        if (QTableWidgetItem* i = editor()->listbox3->item(row, DocumentEditorFrame::ColInstalled))
            if (!i->data(Qt::UserRole + 4).toString().isEmpty()) {
                // The click goes to the first line that has a code. Setting `code` also ends the
                // loop, so one line's units are asked for.
                code = i->data(Qt::UserRole + 4).toString();
                editor()->listbox3->cellClicked(row, DocumentEditorFrame::ColInstalled);
            }
    ASSERT_FALSE(code.isEmpty());
    ASSERT_TRUE(test::processEventsUntil([&] { return editor()->lbWaybill->count() > 0; }));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(sent(kQuoteCheckStock, u"liststock2"_s, u"item"_s), QStringList{code});
    EXPECT_EQ(sent(kQuoteCheckStock, u"liststock2"_s, u"sid"_s), QStringList{u"0"_s});
    QListWidgetItem* unit = editor()->lbWaybill->item(0);
    // The mark of a unit is kept under Qt::UserRole + 2: 1 stands for the tick and -1 for the
    // cross.
    EXPECT_EQ(unit->data(Qt::UserRole + 2).toInt(), 1); // "in stock" in any case gets the tick
    editor()->lbWaybill->itemClicked(unit);
    // Marking a unit is followed by a second request for the same item's units. Waiting for that
    // one makes sure that the list below shows the answer after the marking.
    ASSERT_TRUE(
        test::processEventsUntil([&] { return sent(kQuoteCheckStock, u"liststock2"_s, u"item"_s).size() == 2; }));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(sent(kQuoteCheckStock, u"quoteused"_s, u"order"_s), QStringList{u"1"_s});
    EXPECT_EQ(sent(kQuoteCheckStock, u"liststock2"_s, u"item"_s), (QStringList{code, code}));
    // The item is fetched again, since the list has been filled anew and `unit` may point to an
    // item that no longer exists.
    EXPECT_EQ(editor()->lbWaybill->item(0)->data(Qt::UserRole + 2).toInt(), -1); // now on the quote: a cross
}

TEST_F(QuotesDeskTest, ACommentIsSavedOnceTypingRestsAndAgainOnlyWhenLeftChanged)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    QPlainTextEdit* box = editor()->memQuoteCommentClient;
    // The three texts follow each other without a pause, so the wait for typing to rest starts
    // over each time. Only the last one may be saved; "D" or "Del" in the journal would mean that
    // a save goes with every key.
    for (const QString& typed : {u"D"_s, u"Del"_s, u"Deliver Monday"_s})
        box->setPlainText(typed); // one key after another: nothing goes yet
    EXPECT_TRUE(service.journalFor(kQuoteSaveLine).isEmpty());
    ASSERT_TRUE(waitForJournal(kQuoteSaveLine, 1));
    QFocusEvent left(QEvent::FocusOut);
    QCoreApplication::sendEvent(box, &left); // unchanged since the save: nothing more
    box->setPlainText(u"Deliver Tuesday"_s);
    QCoreApplication::sendEvent(box, &left);
    ASSERT_TRUE(waitForJournal(kQuoteSaveLine, 2));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    // This box saves under an action and a field of its own, "editcomment2" and "comment2". The
    // other comment box of the page uses "editcomment".
    EXPECT_EQ(sent(kQuoteSaveLine, u"editcomment2"_s, u"newvalue"_s),
              (QStringList{u"Deliver Monday"_s, u"Deliver Tuesday"_s}));
    EXPECT_EQ(sent(kQuoteSaveLine, u"editcomment2"_s, u"fieldtoupdate"_s), (QStringList{u"comment2"_s, u"comment2"_s}));
}

TEST_F(QuotesDeskTest, ADoubleClickedItemWithoutAQuantityAddsOneAndTheDateResetShowsTheNewDate)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    editor()->lbQuoteItems->setCurrentRow(2);
    // No quantity has been typed, and the double click then counts as one piece. The add button
    // follows the same path with a number typed beside it.
    Q_EMIT editor()->lbQuoteItems->itemDoubleClicked(editor()->lbQuoteItems->item(2));
    ASSERT_TRUE(waitForJournal(kQuoteSaveLine, 1));
    EXPECT_EQ(sent(kQuoteSaveLine, u"add"_s, u"qty"_s), QStringList{u"1"_s});
    EXPECT_EQ(sent(kQuoteSaveLine, u"add"_s, u"item"_s), QStringList{u"LOG-3G"_s});
    ASSERT_NO_FATAL_FAILURE(waitQuiet());

    ASSERT_TRUE(editor()->lblQuoteDate->isClickable());
    Q_EMIT editor()->lblQuoteDate->clicked();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    const QString today = QDate::currentDate().toString(u"yyyy/MM/dd"_s);
    ASSERT_TRUE(test::processEventsUntil([&] { return editor()->lblQuoteDate->text() == u"Date: "_s + today; }));
    // The reset travels as a comment edit on the field "created" with the word "reset" in place of
    // a date. The page sends no date of its own; it shows the one the service answers with.
    EXPECT_EQ(sent(kQuoteSaveLine, u"editcomment"_s, u"fieldtoupdate"_s), QStringList{u"created"_s});
    EXPECT_EQ(sent(kQuoteSaveLine, u"editcomment"_s, u"newvalue"_s), QStringList{u"reset"_s});
}

TEST_F(QuotesDeskTest, OpeningAnotherQuoteDropsTheTypedQuantityAndClientDetailsPostOnlyWhenChanged)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    // Leaves an add half prepared, with an item chosen and a quantity typed. Opening the next
    // quote must drop it, or the 4 could be added to a quote it was not meant for.
    editor()->lbQuoteItems->setCurrentRow(0);
    editor()->edtQuoteQty->setText(u"4"_s);
    ASSERT_NO_FATAL_FAILURE(openQuote(u"Q10008"_s));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_TRUE(service.journalFor(kQuoteSaveLine).isEmpty()); // nothing was added to the quote open before
    EXPECT_TRUE(editor()->edtQuoteQty->text().isEmpty());

    Q_EMIT editor()->edtQuoteCustomVAT->editingFinished(); // left unchanged: nothing to save
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_TRUE(service.journalFor(kQuoteSaveLine).isEmpty());
    editor()->edtQuoteCustomVAT->setText(u"4012345678"_s);
    Q_EMIT editor()->edtQuoteCustomVAT->editingFinished();
    ASSERT_TRUE(waitForJournal(kQuoteSaveLine, 1));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    const standin::JournalEntry post = service.journalFor(kQuoteSaveLine).constFirst();
    // The client details go together in one post even when just one of them was changed, so the
    // service gets the others as they stand in the boxes.
    EXPECT_EQ(post.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"q"_s, u"newclientname"_s,
                                              u"newclientvat"_s, u"newclientphone"_s, u"newclientemail"_s,
                                              u"newponumber"_s, u"action"_s, u"id"_s}));
    EXPECT_EQ(post.value(u"q"_s), u"Q10008"_s);
    EXPECT_EQ(post.value(u"newclientvat"_s), u"4012345678"_s);
}

TEST_F(QuotesDeskTest, CapturingTheInvoiceSendsTheTrimmedNumberOnceAndShowsTheInvoicedQuote)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kInstalledQuote));
    QPushButton* capture = editor()->btnCaptureInvoice;
    ASSERT_FALSE(capture->isHidden());

    // Cancel, and blanks only, send nothing.
    capture->click();
    QInputDialog* box = invoiceBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), kInstalledQuote);
    EXPECT_TRUE(box->textValue().isEmpty());
    box->reject();
    capture->click();
    box = invoiceBox();
    ASSERT_NE(box, nullptr);
    // Blanks are trimmed to nothing and are then refused with a message. Cancelling, by contrast,
    // ends quietly.
    box->setTextValue(u"   "_s);
    box->accept();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::messageText(), u"Please enter a invoice number"_s);
    test::closeMessages();
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_TRUE(sent(kQuoteAddQuote, u"captureinvoice"_s, u"q"_s).isEmpty());

    // While the service takes its time the button stays locked, so the number goes once.
    service.setFault(
        kQuoteAddQuote,
        {.kind = standin::Fault::Stall, .delayMs = 700, .whenField = u"action"_s, .whenValue = u"captureinvoice"_s});
    capture->click();
    box = invoiceBox();
    ASSERT_NE(box, nullptr);
    box->setTextValue(u" INV 77 "_s);
    box->accept();
    // Locked from the moment the number is accepted, before anything has been answered. The click
    // that follows falls on a disabled button and must not ask for a second number.
    EXPECT_FALSE(capture->isEnabled());
    capture->click();
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return editor()->lblQuoteStatus->text() == u"CURRENT STATUS: INVOICED"_s; }, 15000));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(sent(kQuoteAddQuote, u"captureinvoice"_s, u"invoice"_s), QStringList{u"INV 77"_s});
    EXPECT_EQ(sent(kQuoteAddQuote, u"captureinvoice"_s, u"q"_s), QStringList{kInstalledQuote});
    EXPECT_EQ(sent(kQuoteAddQuote, u"captureinvoice"_s, u"quote"_s), QStringList{u"1"_s});
    // Enabled and hidden at once: the lock for the running post was released, and the button is
    // gone because of the new status. If only the second held, the button would come back disabled
    // with the next installed quote.
    EXPECT_TRUE(capture->isEnabled());
    EXPECT_TRUE(capture->isHidden()); // invoiced: nothing more to capture
    EXPECT_TRUE(editor()->isLocked());
}

// A state-changing post that may have reached the service is never sent again: the user is told, and the page keeps
// what it shows. One that never left is tried again; when the service stays out of reach the user is told once, and
// the service, back again, has stored nothing.
TEST_F(QuotesDeskTest, OnlyAPostThatNeverLeftIsSentAgain)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kInstalledQuote));
    QPushButton* capture = editor()->btnCaptureInvoice;
    // Types a number into the box and accepts it. The assertion inside leaves just the lambda, so
    // the calls are wrapped as those of the fixture's helpers are.
    const auto captureInvoice = [&](const QString& number) {
        capture->click();
        QInputDialog* box = invoiceBox();
        ASSERT_NE(box, nullptr);
        box->setTextValue(number);
        box->accept();
    };

    // Has no number of times, so a second try would be refused and recorded too. The single "INV
    // 1" in the journal below therefore shows that the desk did not try again.
    service.setFault(kQuoteAddQuote,
                     {.kind = standin::Fault::Refuse, .whenField = u"action"_s, .whenValue = u"captureinvoice"_s});
    ASSERT_NO_FATAL_FAILURE(captureInvoice(u"INV 1"_s));
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }, 15000));
    EXPECT_EQ(test::shownMessages(), QStringList{u"Problem with connection"_s});
    test::closeMessages();
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(sent(kQuoteAddQuote, u"captureinvoice"_s, u"invoice"_s), QStringList{u"INV 1"_s});
    EXPECT_TRUE(capture->isEnabled());
    EXPECT_EQ(editor()->openQuote(), kInstalledQuote);
    EXPECT_EQ(editor()->lblQuoteStatus->text(), u"CURRENT STATUS: INSTALLED"_s);

    service.clearFaults();
    // Cleared while the service still runs, so that an empty journal after the restart means that
    // nothing of "INV 2" arrived.
    service.clearJournal();
    // The desk keeps calling the same port, so the service has to come back on it for the last
    // part of the test.
    const quint16 port = service.port();
    service.stop();
    ASSERT_NO_FATAL_FAILURE(captureInvoice(u"INV 2"_s));
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }, 15000));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(test::shownMessages(), QStringList{u"Problem with connection"_s}); // once, after the last try
    test::closeMessages();
    EXPECT_TRUE(capture->isEnabled());
    ASSERT_TRUE(service.start(port));
    EXPECT_TRUE(service.journal().isEmpty());

    // After both failures a new capture goes through, and it is the only one in the journal. "INV
    // 2" is not sent late, once the service can be reached again.
    ASSERT_NO_FATAL_FAILURE(captureInvoice(u"INV 3"_s));
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return editor()->lblQuoteStatus->text() == u"CURRENT STATUS: INVOICED"_s; }, 15000));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(sent(kQuoteAddQuote, u"captureinvoice"_s, u"invoice"_s), QStringList{u"INV 3"_s});
}

TEST_F(QuotesDeskTest, DeletingAQuoteAsksFirstPostsOnceAndShowsTheListAfter)
{
    const QString qnr = u"Q10008"_s;
    ASSERT_NO_FATAL_FAILURE(openQuote(qnr));
    QPushButton* remove = editor()->btnDeleteOrder;

    // First the answer No: the question must come before the post, and declining it must leave the
    // quote alone.
    remove->click();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::messageText(), u"Are you sure you want to delete this quote?"_s);
    ASSERT_TRUE(test::answerQuestion(QMessageBox::No));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_TRUE(sent(kQuoteAddQuote, u"delete"_s, u"q"_s).isEmpty());

    service.setFault(
        kQuoteAddQuote,
        {.kind = standin::Fault::Stall, .delayMs = 700, .whenField = u"action"_s, .whenValue = u"delete"_s});
    remove->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    EXPECT_FALSE(remove->isEnabled()); // a second click cannot delete it twice
    // The delete is still stalled here, so the list has not been asked for yet. One more request
    // than this must be the reload that follows the delete.
    const qsizetype listsBefore = service.journalFor(kQuoteList).size();
    ASSERT_TRUE(test::processEventsUntil([&] { return service.journalFor(kQuoteList).size() > listsBefore; }, 15000));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(sent(kQuoteAddQuote, u"delete"_s, u"q"_s), QStringList{qnr});
    EXPECT_EQ(desk->tabcontrol4->currentWidget(), list());
    EXPECT_TRUE(editor()->openQuote().isEmpty());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(test::shownMessages().isEmpty());
    // The list after: the quote is among the deleted ones.
    bool listedAsDeleted = false;
    // Looks through all cells of the deleted quotes for exactly this number, whichever column it
    // stands in.
    for (int row = 0; row < list()->lbExistingQuotesDeleted->visibleRows(); ++row)
        for (const auto& c : list()->lbExistingQuotesDeleted->visibleRow(row).cells)
            listedAsDeleted = listedAsDeleted || c.text == qnr;
    EXPECT_TRUE(listedAsDeleted);

    // Garbage in place of an answer is a failed delete, and the quote stays open.
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    // The condition keeps the fault for the delete itself. The quote must still be open
    // afterwards, and the editor must still be the page in front.
    service.setFault(kQuoteAddQuote,
                     {.kind = standin::Fault::Garbage, .times = 1, .whenField = u"action"_s, .whenValue = u"delete"_s});
    remove->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }, 15000));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_EQ(editor()->openQuote(), kNewQuote);
    EXPECT_EQ(desk->tabcontrol4->currentWidget(), editor());
    EXPECT_TRUE(remove->isEnabled());
}

TEST_F(QuotesDeskTest, AFailedDateResetOrDeleteSaysSoAndNeverShowsWhatCameInstead)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    const QString shownDate = editor()->lblQuoteDate->text();
    const QString today = u"Date: "_s + QDate::currentDate().toString(u"yyyy/MM/dd"_s);
    for (const standin::Fault::Kind kind : test::kBadReplies) {
        service.setFault(kQuoteSaveLine,
                         {.kind = kind, .times = 1, .whenField = u"action"_s, .whenValue = u"editcomment"_s});
        Q_EMIT editor()->lblQuoteDate->clicked();
        EXPECT_EQ(messageAfterYes(), u"Problem with connection"_s) << kind;
        ASSERT_NO_FATAL_FAILURE(waitQuiet());
        // A reply cut off may have reached the service: the page shows the date the service keeps, never the reply.
        const QString label = editor()->lblQuoteDate->text();
        // Only a truncated reply may leave today's date, because there the reset can have been
        // stored before the reply was cut. With the other kinds the label must be just as it was.
        EXPECT_TRUE(label == shownDate || (kind == standin::Fault::Truncated && label == today))
            << kind << " " << label.toStdString();
    }
    for (const standin::Fault::Kind kind : test::kBadReplies) {
        service.setFault(kQuoteAddQuote,
                         {.kind = kind, .times = 1, .whenField = u"action"_s, .whenValue = u"delete"_s});
        editor()->btnDeleteOrder->click();
        EXPECT_EQ(messageAfterYes(), u"Problem with connection"_s) << kind;
        ASSERT_NO_FATAL_FAILURE(waitQuiet());
        EXPECT_EQ(editor()->openQuote(), kNewQuote) << kind;
    }

    // The service's own answer is shown as plain text, cut short enough to fit on the screen.
    QString chatty;
    // Sixty lines with markup in them, far more than a message box should hold, to test the plain
    // display and the cutting at once.
    for (int line = 1; line <= 60; ++line)
        chatty += u"Line %1: <b>this quote is held by head office for a reason told at length here.\n"_s.arg(line);
    // The script in place is kept and called for all other actions, so the quote still opens as
    // usual and only the delete is answered with the long text. It is captured by value, as the
    // new script is used after this statement has ended.
    const standin::Script before = service.script(kQuoteAddQuote);
    service.answer(kQuoteAddQuote, [before, chatty](const standin::JournalEntry& r) {
        return r.value(u"action"_s) == u"delete"_s ? standin::Reply{200, chatty.toUtf8()} : before(r);
    });
    ASSERT_NO_FATAL_FAILURE(openQuote(u"Q10008"_s));
    editor()->btnDeleteOrder->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }, 15000));
    const QMessageBox* box = test::shownMessage();
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_TRUE(box->text().startsWith(u"Line 1: <b>this quote is held"_s)) << box->text().toStdString();
    // At most seven line breaks means at most eight lines, of the sixty that were sent.
    EXPECT_LE(box->text().count(u'\n'), 7);
    EXPECT_LE(box->text().size(), 403);
}

// A quote's number, status, invoice and maker are the service's words: shown letter for letter, never as markup.
TEST_F(QuotesDeskTest, TheQuotesOwnWordsShowLetterForLetter)
{
    const standin::Script before = service.script(kQuoteAddQuote);
    // Wraps the normal script and changes its answer to a load, so the page gets a complete quote
    // in which just these three values differ.
    service.answer(kQuoteAddQuote, [before](const standin::JournalEntry& r) {
        standin::Reply reply = before(r);
        if (r.value(u"action"_s) != u"load"_s)
            return reply;
        // The header comes first in the reply: the first of each member is the quote's own.
        const std::pair<const char*, const char*> words[] = {{"user", "<b>Jan</b> & Co"},
                                                             {"status", "<i>booked</i>"},
                                                             {"invoiceNumber", "<img src=x>INV-7"}};
        for (const auto& [name, value] : words) {
            // The key includes the colon and the opening quote of the value. In "user":"demo" it
            // is 8 characters long, the value starts at 8 and ends before 12, so 4 characters are
            // replaced. A member that is not found is left alone. The new values contain no double
            // quote, which would end the string early.
            const QByteArray key = QByteArray("\"") + name + "\":\"";
            const qsizetype at = reply.body.indexOf(key);
            const qsizetype end = reply.body.indexOf('"', at + key.size());
            if (at >= 0 && end >= 0)
                reply.body.replace(at + key.size(), end - at - key.size(), value);
        }
        return reply;
    });
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    EXPECT_EQ(editor()->lblQuoteUser->text(), u"Created by: <b>Jan</b> & Co"_s);
    // The status is put in upper case as a whole, so the letters inside the tags change too. That
    // is right for plain text, in which a tag is nothing special.
    EXPECT_EQ(editor()->lblQuoteStatus->text(), u"CURRENT STATUS: <I>BOOKED</I>"_s);
    EXPECT_EQ(editor()->lblQuoteInvoice->text(), u"Invoice: <img src=x>INV-7"_s);
    EXPECT_EQ(editor()->lblQuoteNumber->text(), u"Quote #: "_s + kNewQuote);
    const QuoteEditorPage* e = editor();
    // The element type is written out because the labels are not all of one class; the date, for
    // one, is a ClickLabel. The compiler could not find a common pointer type by itself.
    for (const QLabel* label : std::initializer_list<const QLabel*>{e->lblQuoteUser, e->lblQuoteStatus,
                                                                    e->lblQuoteInvoice, e->lblQuoteNumber,
                                                                    e->lblQuoteDate, e->lblXeroClientCanInvoice})
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

TEST_F(QuotesDeskTest, AnOpenQuoteShowsItsCaptions)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    EXPECT_EQ(editor()->GroupBox1->title(), u"Quote Details"_s);
    EXPECT_EQ(editor()->GroupBox2->title(), u"Client Details"_s);
    EXPECT_EQ(editor()->GroupBox8->title(), u"Comment for Quote"_s);
    EXPECT_EQ(editor()->Label51->text(), u"Stock Items:"_s);
}

// The service reset the date, but its reply came cut inside the date: no day it never gave is shown.
TEST_F(QuotesDeskTest, ADateResetWhoseReplyCameCutShowsNoPartOfADate)
{
    mainWindow->show();
    ASSERT_NO_FATAL_FAILURE(openQuote(kNewQuote));
    const QString today = u"Date: "_s + QDate::currentDate().toString(u"yyyy/MM/dd"_s);
    // Captured by reference in the cutter below, so changing it changes the next cut without
    // installing the cutter again.
    qsizetype kept = 0;
    cutReplies(kQuoteSaveLine, u"editcomment"_s, [&kept](const QByteArray& body) { return body.left(kept); });
    ClickLabel* date = editor()->lblQuoteDate;
    // After 9 characters the rest still looks like a date with a one-digit day, and a lenient
    // reader would take it for a real one.
    for (const qsizetype cut : {8, 9}) { // "yyyy/MM/" and "yyyy/MM/d"
        kept = cut;
        const QString before = date->text();
        test::windowClick(date, QPoint(5, date->height() / 2));
        EXPECT_EQ(messageAfterYes(), u"Problem with connection"_s) << cut;
        ASSERT_NO_FATAL_FAILURE(waitQuiet());
        EXPECT_TRUE(date->text() == before || date->text() == today) << date->text().toStdString();
    }
    // More than the whole reply has, and left() then returns it uncut. The same path now succeeds,
    // which shows that the failures before came from the cut.
    kept = 100;
    test::windowClick(date, QPoint(5, date->height() / 2));
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(test::processEventsUntil([&] { return date->text() == today; }));
    ASSERT_NO_FATAL_FAILURE(waitQuiet());
    EXPECT_TRUE(test::shownMessages().isEmpty());
    // Two cut replies and one whole one make three posts. A fourth would mean that a reset with a
    // bad reply had been sent again.
    EXPECT_EQ(sent(kQuoteSaveLine, u"editcomment"_s, u"newvalue"_s), (QStringList(3, u"reset"_s)));
}

TEST_F(QuotesDeskTest, OnlyAWholePdfIsOfferedOrSavedAndABadOneLeavesTheSavedDocument)
{
    const QString qnr = u"Q10007"_s;
    const QString path = services->dataFolder() + u"/Quotes/Q10007.pdf"_s;
    // Saves a good document first. Its bytes are what the failed downloads below must not touch.
    Q_EMIT list()->downloadDeleted(qnr);
    ASSERT_TRUE(test::processEventsUntil([&] { return !opened.isEmpty(); }));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray good = saved.readAll();
    saved.close();
    ASSERT_TRUE(good.startsWith("%PDF"));
    // Forgets the good document, so that anything found here later was opened by a failed
    // download.
    opened.clear();

    // The live download offers a place to save, so a visible file dialog means that a bad document
    // was accepted. All widgets are searched, because such a dialog need not be a child of the
    // desk.
    const auto fileDialogShown = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<QFileDialog*>(w) && w->isVisible())
                return true;
        return false;
    };
    // Tries the document of a deleted quote and then a live one, which report a failure in
    // different words. The first message is closed before the second download, so that each wait
    // sees its own.
    const auto downloadBoth = [&](const std::string& what) {
        Q_EMIT list()->downloadDeleted(qnr);
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }, 15000)) << what;
        EXPECT_EQ(test::messageText(), u"Problem updating"_s) << what;
        test::closeMessages();
        Q_EMIT list()->downloadLive(kNewQuote);
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }, 15000)) << what;
        EXPECT_EQ(test::messageText(), u"Problem with connection"_s) << what;
        test::closeMessages();
        ASSERT_NO_FATAL_FAILURE(waitQuiet());
        EXPECT_FALSE(fileDialogShown()) << what;
        // Opened and closed again in each call, since a QFile that is still open cannot be opened
        // a second time. Reading from disk shows what is stored now.
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), good) << what;
        saved.close();
        EXPECT_TRUE(opened.isEmpty()) << what;
    };
    for (const standin::Fault::Kind kind : test::kBadReplies) {
        service.setFault(kReport, {.kind = kind, .times = 1});
        service.setFault(kQuoteCreateQuote, {.kind = kind, .times = 1});
        ASSERT_NO_FATAL_FAILURE(downloadBoth(std::to_string(kind)));
    }
    // Replaces both scripts for the rest of the test. The answer has status 200 and the content
    // type of a PDF, so nothing but the body can show that it is incomplete.
    for (const QString& script : {kReport, kQuoteCreateQuote})
        service.answer(script, [](const standin::JournalEntry&) {
            return standin::Reply{200, test::kCutOffPdf, "application/pdf"};
        });
    ASSERT_NO_FATAL_FAILURE(downloadBoth("a PDF cut off after its first revision"));
}

TEST_F(QuotesDeskTest, TheLongestClientNameShowsWholeWithNoHintWhileShorterColumnsHaveRoomToGive)
{
    mainWindow->resize(900, 600);
    desk->resize(900, 600);
    mainWindow->show();
    ASSERT_NO_FATAL_FAILURE(loadList());
    BusinessList* rows = list()->lbExistingQuotes;
    // The columns get their widths from the viewport, so nothing is measured until the list is
    // visible and has been laid out.
    ASSERT_TRUE(test::processEventsUntil([&] { return rows->isVisible() && rows->viewport()->width() > 100; }));
    // The longest name, which five equal columns cut at this width.
    int longest = 0;
    // The viewport's own font is used, so that a name is measured as the list paints it.
    const QFontMetrics metrics = rows->viewport()->fontMetrics();
    for (int row = 1; row < rows->visibleRows(); ++row)
        if (metrics.horizontalAdvance(rows->visibleRow(row).cells[0].text) >
            metrics.horizontalAdvance(rows->visibleRow(longest).cells[0].text))
            longest = row;
    const QString name = rows->visibleRow(longest).cells[0].text;
    // Makes sure that the case is there at all: the name must be too wide for a fifth of the view.
    // With a viewport of 880 pixels that is 176 less 8, so the name has to be wider than 168. A
    // shorter one would pass the next check with equal columns too.
    ASSERT_GT(metrics.horizontalAdvance(name), rows->viewport()->width() / 5 - 8);
    EXPECT_LE(metrics.horizontalAdvance(name) + 8, rows->cellRect(longest, 0).width()) << name.toStdString();
    // Taken from the shorter columns: the list fits its view and does not scroll sideways.
    EXPECT_LE(rows->neededWidth(), rows->viewport()->width());
    // Brings the row into view first, because the position of the mouse below is taken from where
    // the row is painted.
    rows->scrollTo(rows->model()->index(longest, 0));
    // Removes any hint still showing, which would otherwise be taken for one caused by the event
    // below.
    QToolTip::hideText();
    const QRect r = rows->visualRect(rows->model()->index(longest, 0));
    const QPoint at(r.left() + 10, r.center().y());
    // The event is made by hand, so the test need not wait for the mouse to rest. It carries the
    // same point twice, once within the viewport and once on the screen, as a real one does.
    QHelpEvent help(QEvent::ToolTip, at, rows->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(rows->viewport(), &help);
    EXPECT_FALSE(QToolTip::isVisible()); // a whole text needs no hint
    QToolTip::hideText();
}

} // namespace
