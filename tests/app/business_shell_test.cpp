#include "app/program_font.h"
#include "business/business_pages.h"
#include "business/quote_editor_page.h"
#include "business/quote_list_page.h"
#include "business/quotes_desk.h"
#include "signin/newsletter.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/window_mouse.h"
#include "ui/business_list.h"
#include "ui/wait/tfrm_wait.h"

#include <QHeaderView>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kQuoteList = u"/actcode/apps/quotegetlist.php"_s;

// The business desk as it stands in the main window on a 1366x768 screen, in the program's own font.
class BusinessShellTest : public test::SignedInWindowAt1366Test {
protected:
    QuotesDesk* desk() const { return window->page(Tab::tabQuotes)->findChild<QuotesDesk*>(); }

    // A click where the widget is, once a click there reaches it.
    void click(QWidget* widget) { clickAt(widget, widget->rect().center()); }
    void clickAt(QWidget* widget, const QPoint& pos)
    {
        ASSERT_TRUE(reachable(widget, pos)) << widget->objectName().toStdString();
        test::windowClick(widget, pos);
    }

    // Brings the farm list back with "Other farm" when a page has shut it, and waits until it stands open.
    void openFarmList()
    {
        // A slide under way ends first.
        ASSERT_TRUE(
            test::processEventsUntil([this] { return window->Panel2->isHidden() || window->Panel2->width() == 250; }));
        if (window->Panel2->isHidden()) {
            ASSERT_NO_FATAL_FAILURE(click(window->btnAnderPlaas));
        }
        ASSERT_TRUE(
            test::processEventsUntil([this] { return window->Panel2->isVisible() && window->Panel2->width() == 250; }));
    }

    // The quote list through the farm list's button and "Quotes", then the quote `qnr` through its blue number.
    void openQuote(const QString& qnr)
    {
        ASSERT_NO_FATAL_FAILURE(openFarmList());
        ASSERT_NO_FATAL_FAILURE(click(window->Button19));
        ASSERT_TRUE(test::processEventsUntil([this] { return window->activeTab() == Tab::tabQuotes; }));
        ASSERT_NO_FATAL_FAILURE(settle());
        const qsizetype lists = service.journalFor(kQuoteList).size();
        ASSERT_NO_FATAL_FAILURE(click(desk()->SpeedButton9));
        ASSERT_TRUE(test::processEventsUntil([&] { return service.journalFor(kQuoteList).size() > lists; }));
        ASSERT_NO_FATAL_FAILURE(settle());
        BusinessList* current = desk()->tabQuotesList->lbExistingQuotes;
        ASSERT_TRUE(test::processEventsUntil([&] { return current->visibleRows() > 0 && current->isVisible(); }));
        int row = -1;
        for (int r = 0; r < current->visibleRows() && row < 0; ++r)
            if (current->visibleRow(r).tag == qnr)
                row = r;
        ASSERT_GE(row, 0) << qnr.toStdString();
        ASSERT_NO_FATAL_FAILURE(clickAt(current->viewport(), current->cellRect(row, 2).center()));
        ASSERT_TRUE(test::processEventsUntil([&] { return desk()->tabAddQuote->openQuote() == qnr; }));
        ASSERT_NO_FATAL_FAILURE(settle());
        // The page as it stands once the farm list has ended its slide.
        ASSERT_NO_FATAL_FAILURE(layOutSlidesEnded());
    }
};

TEST_F(BusinessShellTest, TheFarmListSlidesShutWhenTheBusinessPagesOpenAndOtherFarmBringsItBack)
{
    ASSERT_NO_FATAL_FAILURE(openFarmList());
    ASSERT_NO_FATAL_FAILURE(click(window->Button19));
    ASSERT_TRUE(test::processEventsUntil([this] { return window->activeTab() == Tab::tabQuotes; }));
    EXPECT_TRUE(test::processEventsUntil([this] { return window->Panel2->isHidden(); }));
    ASSERT_TRUE(window->btnAnderPlaas->isVisible());
    ASSERT_NO_FATAL_FAILURE(settle());

    // Back with "Other farm", then shut again by "Quotes".
    ASSERT_NO_FATAL_FAILURE(openFarmList());
    ASSERT_NO_FATAL_FAILURE(click(desk()->SpeedButton9));
    EXPECT_TRUE(test::processEventsUntil([this] { return window->Panel2->isHidden(); }));
    ASSERT_NO_FATAL_FAILURE(settle());
}

TEST_F(BusinessShellTest, TheQuoteEditorShowsAtLeastEightLinesAt1366By768)
{
    ASSERT_NO_FATAL_FAILURE(openQuote(u"Q10008"_s));
    QTableWidget* lines = desk()->tabAddQuote->listbox3;
    ASSERT_TRUE(lines->isVisible());
    ASSERT_GT(lines->rowCount(), 0);
    const int rowHeight = lines->rowHeight(0);
    EXPECT_GE(lines->viewport()->height(), 8 * rowHeight)
        << "room for " << lines->viewport()->height() / rowHeight << " lines";
    // The page is not squeezed below what its parts need: nothing sticks out of the window.
    EXPECT_LE(desk()->tabAddQuote->minimumSizeHint().height(), desk()->tabAddQuote->height());

    // A line's units show beside the stock items; the lines keep their room.
    QuoteEditorPage* editor = desk()->tabAddQuote;
    EXPECT_TRUE(editor->lbWaybill->isHidden());
    const QRect units = lines->visualItemRect(lines->item(1, DocumentEditorFrame::ColInstalled));
    ASSERT_NO_FATAL_FAILURE(clickAt(lines->viewport(), units.center()));
    ASSERT_TRUE(
        test::processEventsUntil([&] { return editor->lbWaybill->isVisible() && editor->lbWaybill->count() > 0; }));
    ASSERT_NO_FATAL_FAILURE(settle());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GE(lines->viewport()->height(), 8 * rowHeight) << "room for " << lines->viewport()->height() / rowHeight;
    EXPECT_GE(editor->lbWaybill->viewport()->height(), 4 * editor->lbWaybill->sizeHintForRow(0));
}

} // namespace
} // namespace ovira
