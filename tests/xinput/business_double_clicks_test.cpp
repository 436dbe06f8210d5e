#include "business/jobcard_editor.h"
#include "business/jobcard_page.h"
#include "business/quote_editor_page.h"
#include "business/quote_list_page.h"
#include "tests/xinput/business_desk_window.h"
#include "ui/business_list.h"

#include <QTabWidget>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::finishRequests;
using test::processEventsUntil;

namespace {

const QString kJobCardsScript = u"/actcode/apps/jobcards.php"_s;
const QString kQuotesScript = u"/actcode/apps/addQuote.php"_s;

// Real double-clicks through the X server on the business desk's painted lists.
class BusinessDoubleClicksTest : public test::BusinessDeskWindowTest {
protected:
    // The screen point of the first visible row's cell `cell` of `list`, once a click there reaches it.
    QPoint firstRowCell(BusinessList* list, int cell)
    {
        EXPECT_TRUE(processEventsUntil([&] { return list->isVisible() && list->visibleRows() > 0; }));
        settle();
        layOutSlidesEnded();
        const QPoint centre = list->cellRect(0, cell).center();
        EXPECT_TRUE(reachable(list->viewport(), centre));
        return list->viewport()->mapToGlobal(centre);
    }
};

// The first click opens the card and its editor takes the list's place; the second press finds the editor under
// the pointer and must neither open the card again nor act on what the editor brought there.
TEST_F(BusinessDoubleClicksTest, AJobCardNumberDoubleClickedOpensTheCardOnce)
{
    desk()->btnJobCards->click();
    JobCardsPage* cards = desk()->tabJobCards;
    cards->tcJobcards->setCurrentWidget(cards->tabJCCurrent);
    const QPoint at = firstRowCell(cards->lbCurrentJobcards, 0);
    const QString number = cards->lbCurrentJobcards->visibleRow(0).tag;
    service.clearJournal();
    ASSERT_TRUE(input.doubleClick(at));
    ASSERT_TRUE(finishRequests(pool));
    settle();
    EXPECT_EQ(cards->tabJCCreateNew->openCard(), number);
    const auto requests = service.journalFor(kJobCardsScript);
    QStringList actions;
    for (const auto& entry : requests)
        actions << entry.value(u"action"_s);
    EXPECT_EQ(actions, QStringList{u"loadjobcard"_s});
}

TEST_F(BusinessDoubleClicksTest, AQuoteNumberDoubleClickedOpensTheQuoteOnce)
{
    desk()->SpeedButton9->click();
    ASSERT_TRUE(finishRequests(pool));
    QuoteListPage* quotes = desk()->tabQuotesList;
    const QPoint at = firstRowCell(quotes->lbExistingQuotes, 2);
    const QString qnr = quotes->lbExistingQuotes->visibleRow(0).tag;
    service.clearJournal();
    ASSERT_TRUE(input.doubleClick(at));
    ASSERT_TRUE(finishRequests(pool));
    settle();
    EXPECT_EQ(desk()->tabAddQuote->openQuote(), qnr);
    QStringList paths;
    for (const auto& entry : service.journal())
        if (entry.path.startsWith(u"/actcode/"_s))
            paths << entry.path;
    EXPECT_EQ(paths, QStringList{kQuotesScript});
}

} // namespace
