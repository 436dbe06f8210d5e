/*
 * Takes one quote from the list to a changed quantity twice, once by key presses and once through
 * a screen reader's actions, and judges both by the requests the service's journal recorded. SetUp
 * opens the business desk and then empties the journal, so the waits in a test are met by what
 * that test sent. A step acts on the window and then calls one of the expect helpers, which
 * process events until lastSent shows a request with the right values. The steps build on each
 * other: the quote opened first receives the line, and that line's quantity is then edited, so
 * their order cannot change.
 */
#include "ui/business_list.h"
#include "business/quote_editor_page.h"
#include "business/quote_list_page.h"
#include "business/quotes_desk.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/xinput/journey_steps.h"

#include <QListWidget>
#include <QTableWidget>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::processEventsUntil;

namespace quote_journey {

const QString kQuoteList = u"/actcode/apps/quotegetlist.php"_s;
const QString kQuote = u"/actcode/apps/addQuote.php"_s;

// A quote from the business desk: opened from the list of current quotes, a line added from the stock items, its
// quantity changed and stored.
class QuoteJourneyTest : public test::SignedInJourneyTest {
protected:
    void SetUp() override
    {
        SignedInJourneyTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // check the lines below would go on with a window that was not brought up.
        ASSERT_FALSE(HasFatalFailure());
        // The desk as the farm list's button opens it.
        window->Button19->click();
        ASSERT_TRUE(processEventsUntil([this] { return window->activeTab() == Tab::tabQuotes; }));
        settle();
        layOutSlidesEnded();
        // Emptied last, after the desk has settled: a quote list fetched while the desk opened
        // would otherwise satisfy the tests' wait for a non-empty list journal before Quotes was
        // pressed.
        service.clearJournal();
    }
    void TearDown() override
    {
        // Messages are closed while the window still stands, before the base class takes the
        // fixture down.
        test::closeMessages();
        SignedInJourneyTest::TearDown();
    }

    QuotesDesk* desk() const { return window->page(Tab::tabQuotes)->findChild<QuotesDesk*>(); }
    QuoteEditorPage* editor() const { return desk()->tabAddQuote; }

    // The last request of `action` to the quote script.
    std::optional<standin::JournalEntry> lastSent(const QString& action) const
    {
        const auto sent = service.journalFor(kQuote);
        // Walks the journal from its end, so a repeated action yields its latest request. The
        // entry is returned as a copy, because the list it came from ends with this function.
        for (auto it = sent.crbegin(); it != sent.crend(); ++it)
            if (it->value(u"action"_s) == action)
                return *it;
        return std::nullopt;
    }

    // Call it after the press that opens a quote. It takes the quote's number from the load
    // request itself, so the caller need not know which quote the row held.
    void expectQuoteOpened()
    {
        ASSERT_TRUE(processEventsUntil([this] { return lastSent(u"load"_s).has_value(); }, 20000))
            << "the service was not asked for a quote";
        const QString number = lastSent(u"load"_s)->value(u"q"_s);
        // The request only shows that the quote was asked for. The editor must also hold that same
        // number and be on view before later steps type into it.
        ASSERT_TRUE(processEventsUntil([&] { return editor()->openQuote() == number && editor()->isVisible(); }))
            << "quote " << number.toStdString() << " did not open";
        settle();
    }

    // Item, quantity and quote number must all match in the latest add request. Values are
    // compared as text, so a quantity sent as "2.0" would not match "2".
    void expectLineAdded(const QString& item, const QString& qty)
    {
        ASSERT_TRUE(processEventsUntil([&] {
            const auto add = lastSent(u"add"_s);
            return add && add->value(u"item"_s) == item && add->value(u"qty"_s) == qty &&
                   add->value(u"q"_s) == editor()->openQuote();
        }, 20000)) << "the service did not receive " << qty.toStdString() << " of " << item.toStdString();
        settle();
    }

    // Waits until the latest edit names the itemqty field and carries the new value, so an edit of
    // another field does not end the wait.
    void expectQuantityStored(const QString& qty)
    {
        ASSERT_TRUE(processEventsUntil([&] {
            const auto edit = lastSent(u"edit"_s);
            return edit && edit->value(u"fieldtoupdate"_s) == u"itemqty"_s && edit->value(u"newvalue"_s) == qty;
        }, 20000)) << "the service did not receive the quantity " << qty.toStdString();
        settle();
    }

    // The last line whose quantity can be changed.
    int lastLineRow() const
    {
        QTableWidget* lines = editor()->listbox3;
        // Searches from the bottom and passes over rows with no quantity item or a read-only one:
        // with four rows and row 3 read-only, the result is 2. An empty table gives -1, which
        // callers must check before using the row. The steps take this row for the line just
        // added, so it is asked for only after expectLineAdded.
        for (int row = lines->rowCount() - 1; row >= 0; --row)
            if (const QTableWidgetItem* qty = lines->item(row, DocumentEditorFrame::ColQty);
                qty && (qty->flags() & Qt::ItemIsEditable))
                return row;
        return -1;
    }
};

TEST_F(QuoteJourneyTest, ByKeys)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    QString item;

    step("Tab to Quotes and press Space; Tab to the current quotes, arrow to one and open it with Return", [&] {
        ASSERT_TRUE(keyTo(desk()->SpeedButton9)) << "Tab never reaches Quotes";
        ASSERT_TRUE(input.press(XK_space));
        ASSERT_TRUE(processEventsUntil([this] { return !service.journalFor(kQuoteList).isEmpty(); }, 20000));
        settle();
        BusinessList* current = desk()->tabQuotesList->lbExistingQuotes;
        ASSERT_TRUE(processEventsUntil([&] { return current->visibleRows() > 0 && current->isVisible(); }));
        ASSERT_TRUE(keyTo(current)) << "Tab never reaches the current quotes";
        // Down and back Up: the first quote, a new one that still takes lines.
        ASSERT_TRUE(input.press(XK_Down));
        ASSERT_TRUE(input.press(XK_Up));
        // From row 0, Down goes to row 1 and Up returns to 0. The check stops the step before
        // Return could open some other quote.
        ASSERT_EQ(current->currentIndex().row(), 0);
        ASSERT_TRUE(input.press(XK_Return));
        expectQuoteOpened();
    });
    step("Tab to the stock items, arrow to one, type a quantity and Return", [&] {
        ASSERT_TRUE(keyTo(editor()->lbQuoteItems)) << "Tab never reaches the stock items";
        ASSERT_TRUE(input.press(XK_Down));
        QListWidgetItem* chosen = editor()->lbQuoteItems->currentItem();
        ASSERT_TRUE(chosen);
        // The code under UserRole, not the caption on show, is what the add request carries as its
        // item.
        item = chosen->data(Qt::UserRole).toString();
        ASSERT_TRUE(keyTo(editor()->edtQuoteQty)) << "Tab never reaches the quantity";
        ASSERT_TRUE(input.type(u"2"_s));
        ASSERT_TRUE(input.press(XK_Return));
        expectLineAdded(item, u"2"_s);
    });
    step("Tab to the lines, arrow to the new line's quantity, type another and Return", [&] {
        QTableWidget* lines = editor()->listbox3;
        const int row = lastLineRow();
        ASSERT_GE(row, 0) << "no line's quantity can be changed";
        ASSERT_TRUE(keyTo(lines)) << "Tab never reaches the lines";
        // The position is read anew before each key, and rows are settled before columns: from row
        // 0 to row 3, three Downs go out before any Left or Right. The limit of 200 presses ends
        // the loop if the arrows do not move the current cell, and the two checks below then
        // report where it stopped.
        for (int i = 0; i < 200 && (lines->currentRow() != row || lines->currentColumn() != DocumentEditorFrame::ColQty);
             ++i) {
            const unsigned long arrow = lines->currentRow() < row                          ? XK_Down
                                        : lines->currentRow() > row                        ? XK_Up
                                        : lines->currentColumn() < DocumentEditorFrame::ColQty ? XK_Right
                                                                                            : XK_Left;
            ASSERT_TRUE(input.press(arrow));
        }
        ASSERT_EQ(lines->currentRow(), row);
        ASSERT_EQ(lines->currentColumn(), int(DocumentEditorFrame::ColQty));
        ASSERT_TRUE(input.press(XK_F2));
        // Selects what the cell's editor holds, so the 5 replaces the 2 instead of being joined to
        // it.
        ASSERT_TRUE(chord(XK_Control_L, XK_a));
        ASSERT_TRUE(input.type(u"5"_s));
        ASSERT_TRUE(input.press(XK_Return));
        expectQuantityStored(u"5"_s);
    });
    step("one Tab leaves the lines", [&] {
        // Focus is brought back to the lines first, since storing the quantity may have left it
        // elsewhere and the single Tab must start from inside the table.
        ASSERT_TRUE(keyTo(editor()->listbox3));
        ASSERT_TRUE(input.press(XK_Tab));
        EXPECT_FALSE(hasFocusIn(editor()->listbox3)) << "Tab stayed in the lines";
    });
}

TEST_F(QuoteJourneyTest, ByReader)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    ASSERT_TRUE(reader().connected()) << reader().lastError().toStdString();

    step("press Quotes, then a quote of the current list", [&] {
        ASSERT_TRUE(readerDoes(u"Press"_s, desk()->SpeedButton9->text(), u"push button"_s));
        ASSERT_TRUE(processEventsUntil([this] { return !service.journalFor(kQuoteList).isEmpty(); }, 20000))
            << "no quote list after pressing \"" << desk()->SpeedButton9->text().toStdString() << "\"";
        settle();
        BusinessList* current = desk()->tabQuotesList->lbExistingQuotes;
        ASSERT_TRUE(processEventsUntil([&] { return current->visibleRows() > 0 && current->isVisible(); }));
        const QString number = current->visibleRow(0).tag;
        const auto quote = readerFinds(number, {}, true);
        ASSERT_TRUE(quote);
        ASSERT_TRUE(reader().doAction(*quote, u"Press"_s))
            << "\"" << reader().name(*quote).toStdString() << "\" [" << reader().roleName(*quote).toStdString()
            << "] offers " << reader().actions(*quote).join(u", "_s).toStdString();
        expectQuoteOpened();
    });
    step("press a stock item, set the quantity and press Add to quote", [&] {
        QListWidgetItem* first = editor()->lbQuoteItems->item(0);
        ASSERT_TRUE(first);
        const auto stock = readerFinds(first->text(), u"list item"_s);
        ASSERT_TRUE(stock);
        const QStringList offered = reader().actions(*stock);
        // The action is chosen from what the item itself offers: Press when it is there, otherwise
        // Toggle.
        ASSERT_TRUE(reader().doAction(*stock, offered.contains(u"Press"_s) ? u"Press"_s : u"Toggle"_s))
            << "the stock item offers " << offered.join(u", "_s).toStdString();
        const auto qty = readerFinds(editor()->edtQuoteQty->accessibleName(), {});
        ASSERT_TRUE(qty) << "the quantity box has no name";
        ASSERT_TRUE(reader().setText(*qty, u"2"_s));
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Add to quote"_s, u"push button"_s));
        expectLineAdded(first->data(Qt::UserRole).toString(), u"2"_s);
    });
    step("set the new line's quantity", [&] {
        const int row = lastLineRow();
        ASSERT_GE(row, 0) << "no line's quantity can be changed";
        // The cell is looked up by row, column and the text it shows now, so this must come before
        // the new quantity is set.
        const auto cell = readerFindsCell(row, DocumentEditorFrame::ColQty,
                                          editor()->listbox3->item(row, DocumentEditorFrame::ColQty)->text());
        ASSERT_TRUE(cell) << "the reader finds no quantity of the new line";
        reader().clearSpoken();
        // A cell that can be typed into takes the text itself; one that opens an editor on a press is typed into
        // through that editor.
        if (!reader().actions(*cell).contains(u"Press"_s)) {
            ASSERT_TRUE(reader().setText(*cell, u"5"_s));
        } else {
            ASSERT_TRUE(reader().doAction(*cell, u"Press"_s))
                << "the quantity cell offers " << reader().actions(*cell).join(u", "_s).toStdString();
            // The editor opens and takes the focus only as events are processed, so the text is
            // set once the reader reports a focused object with the text role.
            ASSERT_TRUE(processEventsUntil([this] {
                const auto focus = reader().focused();
                return focus && reader().roleName(*focus) == u"text"_s;
            }, 5000)) << "no editor took the focus";
            ASSERT_TRUE(reader().setText(*reader().focused(), u"5"_s));
            // The editor must be announced by its column's heading, which tells a screen-reader
            // user what the number being typed is for.
            EXPECT_EQ(reader().name(*reader().focused()), editor()->listbox3->horizontalHeaderItem(
                                                              DocumentEditorFrame::ColQty)->text());
            // Leaving the editor stores what was typed: the focus goes on to "Add to quote".
            const auto next = readerFinds(u"Add to quote"_s, u"push button"_s);
            ASSERT_TRUE(next && reader().grabFocus(*next));
        }
        // Both ways of typing end in the same check: the stored quantity must reach the service as
        // an edit.
        expectQuantityStored(u"5"_s);
    });
}

} // namespace quote_journey
