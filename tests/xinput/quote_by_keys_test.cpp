#include "business/document_editor.h"
#include "business/quote_editor_page.h"
#include "business/quote_list_page.h"
#include "signin/newsletter.h"
#include "tests/xinput/business_desk_window.h"
#include "ui/business_list.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <X11/keysym.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::finishRequests;
using test::processEventsUntil;

namespace {

const QString kSaveLine = u"/actcode/apps/quoteSaveLyn.php"_s;

// A quote worked on by keys alone, through the X server: opened from the list, a line added, its quantity typed
// over and saved.
class QuoteByKeysTest : public test::BusinessDeskWindowTest {
protected:
    // Tab until the focus is on `target` (or in it); false when twenty Tabs never get there.
    bool tabTo(QWidget* target)
    {
        for (int i = 0; i < 20; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && (focus == target || target->isAncestorOf(focus)))
                return true;
            if (!input.press(XK_Tab))
                return false;
        }
        return false;
    }

    // The ids of the quote's lines, top to bottom.
    QStringList lineIds(QTableWidget* lines) const
    {
        QStringList ids;
        for (int row = 0; row < lines->rowCount(); ++row)
            if (const QTableWidgetItem* qty = lines->item(row, DocumentEditorFrame::ColQty))
                ids << qty->data(Qt::UserRole + 1).toString();
        return ids;
    }

    QList<standin::JournalEntry> sent(const QString& action) const
    {
        QList<standin::JournalEntry> found;
        for (const standin::JournalEntry& e : service.journalFor(kSaveLine))
            if (e.value(u"action"_s) == action)
                found << e;
        return found;
    }
};

TEST_F(QuoteByKeysTest, AQuoteIsOpenedALineAddedAndItsQuantityChangedByKeysAlone)
{
    // The newsletter the sign-in brought is not part of this journey.
    for (NewsletterPopup* newsletter : window->findChildren<NewsletterPopup*>())
        newsletter->close();
    QuoteListPage* list = desk()->tabQuotesList;
    QuoteEditorPage* quote = desk()->tabAddQuote;
    // The window has the keyboard, as after the user brought it to the front.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    desk()->SpeedButton9->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(input.press(XK_space));
    ASSERT_TRUE(processEventsUntil([&] { return list->lbExistingQuotes->isVisible(); }));
    settle();
    ASSERT_GT(list->lbExistingQuotes->visibleRows(), 0);

    // The list: Tab comes to its first row, Return opens that quote.
    ASSERT_TRUE(tabTo(list->lbExistingQuotes));
    const QString qnr = list->lbExistingQuotes->visibleRow(list->lbExistingQuotes->currentIndex().row()).tag;
    ASSERT_TRUE(input.press(XK_Return));
    ASSERT_TRUE(processEventsUntil([&] { return quote->openQuote() == qnr; }));
    settle();

    // A stock item chosen with the arrows, its quantity typed, Return adds it.
    ASSERT_TRUE(tabTo(quote->lbQuoteItems));
    ASSERT_TRUE(input.press(XK_Down));
    ASSERT_NE(quote->lbQuoteItems->currentItem(), nullptr);
    const QString code = quote->lbQuoteItems->currentItem()->data(Qt::UserRole).toString();
    const QStringList before = lineIds(quote->listbox3);
    ASSERT_TRUE(tabTo(quote->edtQuoteQty));
    ASSERT_TRUE(input.type(u"3"_s));
    ASSERT_TRUE(input.press(XK_Return));
    ASSERT_TRUE(processEventsUntil([&] { return lineIds(quote->listbox3).size() > before.size(); }));
    settle();
    ASSERT_EQ(sent(u"add"_s).size(), 1);
    EXPECT_EQ(sent(u"add"_s).constFirst().value(u"q"_s), qnr);
    EXPECT_EQ(sent(u"add"_s).constFirst().value(u"item"_s), code);
    EXPECT_EQ(sent(u"add"_s).constFirst().value(u"qty"_s), u"3"_s);

    // The new line's quantity: Tab to the lines, the arrows to its cell, the new number typed over it, Return.
    QString added;
    for (const QString& id : lineIds(quote->listbox3))
        if (!before.contains(id))
            added = id;
    ASSERT_FALSE(added.isEmpty());
    const int row = quote->rowOfLine(added);
    QTableWidget* lines = quote->listbox3;
    ASSERT_TRUE(tabTo(lines));
    for (int i = 0; i < 40 && lines->currentRow() < row; ++i)
        ASSERT_TRUE(input.press(XK_Down));
    for (int i = 0; i < 10 && lines->currentColumn() < DocumentEditorFrame::ColQty; ++i)
        ASSERT_TRUE(input.press(XK_Right));
    for (int i = 0; i < 10 && lines->currentColumn() > DocumentEditorFrame::ColQty; ++i)
        ASSERT_TRUE(input.press(XK_Left));
    ASSERT_EQ(lines->currentRow(), row);
    ASSERT_EQ(lines->currentColumn(), int(DocumentEditorFrame::ColQty));
    ASSERT_TRUE(input.type(u"7"_s));
    ASSERT_TRUE(input.press(XK_Return));
    ASSERT_TRUE(processEventsUntil([&] { return !sent(u"edit"_s).isEmpty(); }));
    settle();
    const QList<standin::JournalEntry> edits = sent(u"edit"_s);
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0].value(u"q"_s), qnr);
    EXPECT_EQ(edits[0].value(u"fieldtoupdate"_s), u"itemqty"_s);
    EXPECT_EQ(edits[0].value(u"newvalue"_s), u"7"_s);
    EXPECT_EQ(lines->item(quote->rowOfLine(added), DocumentEditorFrame::ColQty)->text(), u"7"_s);
}

} // namespace
