/*
 * Opens the business lists and pages in the main window at several screen sizes and measures
 * whether their texts fit. A case's function brings a page into view and returns the widgets to
 * judge; the measuring functions then collect one line for each text that needs more room than it
 * has, and an empty collection is a pass. The cases of a test share one window and go on from
 * where the one before stopped, so their order matters. The second test adds checks of widths,
 * heights and columns that are tied to the case names.
 */
#include "app/program_font.h"
#include "business/accounts_list_page.h"
#include "business/business_pages.h"
#include "business/capture_stock_page.h"
#include "business/customer_maintenance.h"
#include "business/jobcard_editor.h"
#include "business/jobcard_page.h"
#include "business/order_editor_page.h"
#include "business/orders_desk.h"
#include "business/price_list_page.h"
#include "business/purchase_orders_page.h"
#include "business/quote_editor_page.h"
#include "business/quote_list_page.h"
#include "business/quotes_desk.h"
#include "business/stock_query_page.h"
#include "tests/app/signed_in_window.h"
#include "ui/business_list.h"
#include "ui/hint_events.h"
#include "ui/wait/tfrm_wait.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QListView>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// What the user would find cut: "where: text (needs N, has M)".
using Cuts = QStringList;

void addCut(Cuts& cuts, const QString& where, const QString& text, int needed, int room)
{
    // An exact fit is no cut: 120 pixels in 120 pass, while 120 in 118 give a line ending in
    // "needs 120, has 118".
    if (needed > room)
        cuts << u"%1: \"%2\" needs %3, has %4"_s.arg(where, text).arg(needed).arg(room);
}

// A widget's own text against the room its frame, margins and style leave it.
void widgetCuts(Cuts& cuts, const QWidget* w, const QString& where)
{
    // What is hidden cannot be seen cut, and its size may be left from before any layout. Forms
    // that are to be measured must therefore be opened first.
    if (!w->isVisible())
        return;
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        // A read-only cell whose hint holds its whole text may show less of it (a long free text).
        if (edit->isReadOnly() && !edit->text().isEmpty() && edit->toolTip() == plainHint(edit->text()))
            return;
        // The frame counts on both sides. An edit 100 wide with a 2-pixel frame and no margins has
        // 100 - 4 - 4 = 92 pixels for its text.
        const int frame = edit->hasFrame() ? 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QMargins text = edit->textMargins(), own = edit->contentsMargins();
        // QLineEdit keeps two pixels of air on each side of its text; an empty one shows its prompt.
        const int room = edit->width() - frame - 4 - text.left() - text.right() - own.left() - own.right();
        const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        addCut(cuts, where, shown, edit->fontMetrics().horizontalAdvance(shown), room);
    } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
        // In a label set to rich text the string holds markup, whose width says nothing about what
        // is drawn.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return;
        // A negative indent is Qt's value for "not set"; without the max it would add room instead
        // of taking it. Contents 100 wide with a margin of 3 and no indent leave 94.
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        if (label->wordWrap()) {
            // Wrapped: each word fits the width, and every line the height.
            for (const QString& word : label->text().split(u' ', Qt::SkipEmptyParts))
                addCut(cuts, where, word, label->fontMetrics().horizontalAdvance(word), room);
            // Despite its name this is a height in pixels: the text is wrapped into a box as wide
            // as the room and far taller than a label needs. The width is kept at 1 or more in
            // case the margins use up the whole label.
            const int lines = label->fontMetrics()
                                  .boundingRect(QRect(0, 0, std::max(1, room), 10000), Qt::TextWordWrap, label->text())
                                  .height();
            if (lines > label->contentsRect().height())
                cuts << u"%1: \"%2\" needs %3 high, has %4"_s.arg(where, label->text())
                            .arg(lines)
                            .arg(label->contentsRect().height());
            // The check below measures the text as one line and would report every label that
            // wraps as it should.
            return;
        }
        addCut(cuts, where, label->text(), label->fontMetrics().horizontalAdvance(label->text()), room);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty()) {
        // An icon takes its width and a gap of 4, and the text gets 8 pixels of air: a text of 60
        // with a 16-pixel icon needs 60 + 20 + 8 = 88. A button without text never gets here, as
        // the condition asks for one.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        addCut(cuts, where, button->text(), button->fontMetrics().horizontalAdvance(button->text()) + icon + 8,
               button->width());
    }
}

// A table's headings and cells: each against its column (or the columns it spans), in the view's own font and
// with what its style takes around a text.
void tableCuts(Cuts& cuts, const QTableView* table, const QString& name)
{
    const QAbstractItemModel* model = table->model();
    const QHeaderView* header = table->horizontalHeader();
    const int grid = table->showGrid() ? 1 : 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        // A hidden column has a width of 0, so each of its texts would be reported.
        if (table->isColumnHidden(c))
            continue;
        const QString heading = model->headerData(c, Qt::Horizontal).toString();
        if (!header->isHidden() && !heading.isEmpty())
            addCut(cuts, name + u" heading"_s, heading, header->sectionSizeHint(c), header->sectionSize(c));
        for (int r = 0; r < model->rowCount(); ++r) {
            if (table->isRowHidden(r))
                continue;
            const QModelIndex index = model->index(r, c);
            // The grid line comes off once, then the width of each spanned column is added: a cell
            // across columns of 80 and 60 with the grid shown has 139 pixels.
            int room = -grid;
            for (int s = c; s < c + table->columnSpan(r, c); ++s)
                room += table->columnWidth(s);
            // A cell that holds a widget is judged by that widget and the room inside it, as the
            // widget is what the user sees there. Other cells are judged by the size hint for
            // their index, which counts the style's margins too; empty ones are passed over.
            const QString where = u"%1 row %2 column %3"_s.arg(name).arg(r).arg(c);
            if (const QWidget* cell = table->indexWidget(index))
                widgetCuts(cuts, cell, where);
            else if (const QString text = index.data().toString(); !text.isEmpty())
                addCut(cuts, where, text, table->sizeHintForIndex(index).width(), room);
        }
    }
}

// A painted business list: a heading wraps at its blanks (no word of it may be cut), a cell's text is elided.
void businessListCuts(Cuts& cuts, const BusinessList* list, const QString& name)
{
    // Headings are measured in a bold copy of the list's font and cells in the plain one. Bold
    // text is usually wider, so measuring headings in the plain font could miss a cut.
    QFont bold = list->font();
    bold.setBold(true);
    const QFontMetrics heading(bold), plain(list->font());
    for (int c = 0; c < list->headings().size(); ++c)
        for (const QString& word : list->headings().at(c).split(u' ', Qt::SkipEmptyParts))
            addCut(cuts, name + u" heading"_s, word, heading.horizontalAdvance(word) + 8, list->columnSpan(c).second);
    for (int r = 0; r < list->visibleRows(); ++r) {
        const std::vector<BusinessCell>& cells = list->visibleRow(r).cells;
        for (int c = 0; c < int(cells.size()); ++c) {
            const BusinessCell& cell = cells[size_t(c)];
            // The picture stands beside the text and takes a fixed width from the cell: a text of
            // 50 with a picture needs 50 + 8 + kPictureWidth.
            const int picture = cell.picture.isEmpty() ? 0 : BusinessList::kPictureWidth;
            // An empty cell shows its prompt.
            const QString& shown = cell.text.isEmpty() ? cell.prompt : cell.text;
            // A cell with neither text nor prompt is checked as well: it still needs the 8 pixels
            // and the room of its picture.
            addCut(cuts, u"%1 row %2 column %3"_s.arg(name).arg(r).arg(c), shown,
                   plain.horizontalAdvance(shown) + 8 + picture, list->cellRect(r, c).width());
        }
    }
}

// Chooses how to measure by the widget's type. A widget that is neither a business list nor a
// table is taken as a page: its descendants at every depth are measured one by one, but not the
// widget itself. The class name stands in for a missing object name, so that a reported line can
// still be traced.
Cuts cutTexts(QWidget* w)
{
    Cuts cuts;
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto* list = qobject_cast<const BusinessList*>(w))
        businessListCuts(cuts, list, name);
    else if (const auto* table = qobject_cast<const QTableView*>(w))
        tableCuts(cuts, table, name);
    else
        // A page of rows laid out of labels and buttons.
        for (const QWidget* child : w->findChildren<QWidget*>())
            widgetCuts(cuts, child, name + u" "_s + child->objectName());
    return cuts;
}

struct ScreenSize {
    QSize size;
    // Shown in failure messages and used as the suffix of the test's name, so it must be unique
    // among the sizes and hold only letters, digits and underscores.
    const char* name;
    bool farmPane = false; // the farm list stands open beside the lists
};

// The business lists in the main window on a screen of the given size, in the program's own font.
class BusinessColumnsTest : public test::SignedInWindowTest, public ::testing::WithParamInterface<ScreenSize> {
public:
    // The cases below run as free functions of the test.
    using SignedInWindowTest::settle;
    void SetUp() override
    {
        // Set before the base class makes the window ready, so that the pages are laid out with
        // the font they are measured in.
        QApplication::setFont(programFont());
        SignedInWindowTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only; without this check
        // the lines below would go on with a window that may not exist.
        ASSERT_FALSE(HasFatalFailure());
        window->showNormal();
        // The window system may apply the size later or not at all. The wait makes sure the texts
        // are measured at the size the test is named for.
        window->resize(GetParam().size);
        ASSERT_TRUE(test::processEventsUntil([this] { return window->size() == GetParam().size; }));
    }

    // The font belongs to the application and outlives the test, so the one found at the start is
    // put back for the tests that follow.
    void TearDown() override
    {
        SignedInWindowTest::TearDown();
        QApplication::setFont(m_font);
    }

    QuotesDesk* desk() const { return window->page(Tab::tabQuotes)->findChild<QuotesDesk*>(); }
    AccountsListView* accounts() const { return window->page(Tab::tabAccountsList)->findChild<AccountsListView*>(); }

    // The business desk through the farm list's "Quotes" button.
    void openDesk()
    {
        // A case may ask for the desk without knowing what ran before it; when the desk is already
        // the active page, nothing is clicked.
        if (window->activeTab() == Tab::tabQuotes)
            return;
        window->Button19->click();
        ASSERT_TRUE(test::processEventsUntil([this] { return window->activeTab() == Tab::tabQuotes; }));
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    void openAccounts()
    {
        if (window->activeTab() == Tab::tabAccountsList)
            return;
        int loaded = 0;
        // The connection's context object. It is declared after the counter and so destroyed
        // before it, which cuts the connection on every way out, a failed ASSERT included.
        QObject counting;
        QObject::connect(accounts(), &AccountsListView::listsLoaded, &counting, [&loaded] { ++loaded; });
        window->btnAccounting->click();
        ASSERT_TRUE(test::processEventsUntil([&] { return loaded > 0; }, 60000));
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    // "Other farm" brings the farm list back beside the page when opening the page shut it.
    void openFarmPane()
    {
        // The pane may still be on its way in or out. It is left to come to rest first, either
        // hidden or at its full 250 pixels, because a decision taken halfway could click for a
        // pane that is just closing or opening. The second wait then holds until it stands at full
        // width, as the room left for the lists depends on it.
        ASSERT_TRUE(
            test::processEventsUntil([this] { return window->Panel2->isHidden() || window->Panel2->width() == 250; }));
        if (window->Panel2->isHidden())
            window->btnAnderPlaas->click();
        ASSERT_TRUE(
            test::processEventsUntil([this] { return window->Panel2->isVisible() && window->Panel2->width() == 250; }));
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    // Read while the fixture is constructed, which is before SetUp changes the font; read any
    // later, it would hold the program's font.
    const QFont m_font = QApplication::font();
};

// A list the user opens, and the widgets whose texts must show whole there.
struct ListCase {
    const char* name;
    // Gets the fixture as an argument, since the function is not a member of it. Its own checks
    // that the list has rows matter: an empty list has no cell that could be cut and would pass
    // unmeasured.
    std::function<QList<QWidget*>(BusinessColumnsTest&)> open;
};

TEST_P(BusinessColumnsTest, NoHeadingOrCellTextOfTheBusinessListsIsCut)
{
    // These run from top to bottom in one window. "completed job cards", for one, only switches
    // the inner tab and counts on the first case having opened the desk and its job cards; the
    // later accounts cases count on "accounts: invoicing" in the same way.
    const ListCase cases[] = {
        {"current job cards",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             t.openDesk();
             JobCardsPage* page = t.desk()->tabJobCards;
             t.desk()->btnJobCards->click();
             t.settle();
             EXPECT_GT(page->lbCurrentJobcards->visibleRows(), 0);
             return {page->lbCurrentJobcards};
         }},
        {"completed job cards",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             JobCardsPage* page = t.desk()->tabJobCards;
             page->tcJobcards->setCurrentWidget(page->tabJCOld);
             t.settle();
             EXPECT_GT(page->lbOldJobCards->visibleRows(), 0);
             return {page->lbOldJobCards};
         }},
        {"job card search",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             JobCardsPage* page = t.desk()->tabJobCards;
             page->tcJobcards->setCurrentWidget(page->tabJCSearch);
             // One search has to fill both result lists, the cards and the units, because both are
             // returned for measuring.
             page->edtJCSearch->setText(u"10"_s);
             page->btnJCSearch->click();
             t.settle();
             EXPECT_GT(page->lbJCSearchCards->visibleRows(), 0);
             EXPECT_GT(page->lbJCSearchUnits->visibleRows(), 0);
             return {page->lbJCSearchCards, page->lbJCSearchUnits};
         }},
        {"job card items",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             JobCardsPage* page = t.desk()->tabJobCards;
             page->tcJobcards->setCurrentWidget(page->tabJCCurrent);
             t.settle();
             // The list's signal is emitted directly in place of a mouse click; the tag of the
             // second visible row tells the page which card to open.
             Q_EMIT page->lbCurrentJobcards->linkClicked(page->lbCurrentJobcards->visibleRow(1).tag, 0);
             t.settle();
             EXPECT_GT(page->tabJCCreateNew->lbJCItems->rowCount(), 0);
             return {page->tabJCCreateNew->lbJCItems};
         }},
        {"price list",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             t.desk()->btnCaptureNewStock->click();
             t.settle();
             t.desk()->tabCaptureNewStock->btnStockPricelist->click();
             t.settle();
             EXPECT_GT(t.desk()->tabStockPricelist->lbStockPricelist->rowCount(), 0);
             return {t.desk()->tabStockPricelist->lbStockPricelist};
         }},
        {"purchase orders",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             t.desk()->btnCaptureNewStock->click();
             t.settle();
             t.desk()->tabCaptureNewStock->Button36->click();
             t.settle();
             EXPECT_GT(t.desk()->tabStockPurchaseOrders->purchaseOrderRows(), 0);
             return {t.desk()->tabStockPurchaseOrders->lbPurchaseOrders->widget()};
         }},
        {"accounts: invoicing",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             t.openAccounts();
             EXPECT_GT(t.accounts()->lbAccToInvoice->model()->rowCount(), 0);
             return {t.accounts()->lbAccToInvoice};
         }},
        {"accounts: pending",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             AccountsListView* view = t.accounts();
             view->tcAccountsList->setCurrentWidget(view->tabAccPending);
             t.settle();
             EXPECT_GT(view->lbAccPending->rowCount(), 0);
             // The field names, old and new, are at least as wide as the design gives them.
             for (int c : {3, 4})
                 EXPECT_GE(view->lbAccPending->columnWidth(c), 150) << c;
             return {view->lbAccPending};
         }},
        {"accounts: completed",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             AccountsListView* view = t.accounts();
             view->tcAccountsList->setCurrentWidget(view->tabAccCompleted);
             t.settle();
             EXPECT_GT(view->lbAccCompleted->rowCount(), 0);
             return {view->lbAccCompleted};
         }},
        {"customer details",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             CustomerMaintenancePage* page = t.accounts()->customers;
             // Two signals are counted because two loads follow each other: the customer list has
             // to arrive before its first row can be chosen, and choosing that row loads the
             // details measured here.
             int listed = 0, loaded = 0;
             QObject counting;
             QObject::connect(page, &CustomerMaintenancePage::customerListLoaded, &counting, [&] { ++listed; });
             QObject::connect(page, &CustomerMaintenancePage::customerLoaded, &counting, [&] { ++loaded; });
             t.accounts()->tcAccountsList->setCurrentWidget(t.accounts()->TabItem11);
             EXPECT_TRUE(test::processEventsUntil([&] { return listed > 0; }));
             page->lbCustomerMaintSelect->setCurrentIndex(page->lbCustomerMaintSelect->model()->index(0, 0));
             EXPECT_TRUE(test::processEventsUntil([&] { return loaded > 0; }));
             t.settle();
             EXPECT_GT(page->lbCustomerMaintenance->rowCount(), 0);
             return {page->lbCustomerMaintenance};
         }},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QWidget*> lists = c.open(*this);
        // An ASSERT that fails inside a helper leaves just that helper, and the case still returns
        // its list. The test stops here instead of measuring a page that was never reached.
        ASSERT_FALSE(HasFatalFailure());
        // Done after the case has opened its page, since opening a page may shut the pane. With
        // the pane open the lists are narrower, and that is the layout to be measured.
        if (GetParam().farmPane) {
            ASSERT_NO_FATAL_FAILURE(openFarmPane());
        }
        for (QWidget* list : lists) {
            ASSERT_TRUE(list->isVisible()) << list->objectName().toStdString();
            // The message gives the number of cuts but prints the first six only, so one narrow
            // column in a long list does not flood the output.
            const Cuts cuts = cutTexts(list);
            EXPECT_TRUE(cuts.isEmpty()) << GetParam().name << ", " << cuts.size() << " cut:\n"
                                        << cuts.mid(0, 6).join(u'\n').toStdString();
        }
    }
}

// A job card's items table: every column the user types into lies wholly in view, the long texts before it
// giving way. The table is waited for until it is so (a busy machine may still be laying it out), then what it
// shows is reported.
void expectTypedColumnsInView(const QTableWidget* items)
{
    // A column counts as typed into when its cell in the first row is a line edit that is not
    // read-only. A table without rows yields no columns.
    const auto typedColumns = [items] {
        QList<int> typed;
        for (int c = 0; c < items->columnCount(); ++c) {
            const auto* edit = items->rowCount() ? qobject_cast<const QLineEdit*>(items->cellWidget(0, c)) : nullptr;
            if (edit && !edit->isReadOnly())
                typed << c;
        }
        return typed;
    };
    // Both edges must lie inside the viewport: a column at 500 that is 120 wide ends at 620 and is
    // out of view in a viewport of 610. A position below 0 means it is scrolled off to the left.
    const auto inView = [items](int c) {
        return items->columnViewportPosition(c) >= 0 &&
               items->columnViewportPosition(c) + items->columnWidth(c) <= items->viewport()->width();
    };
    // The check for an empty list is needed because all_of is true for no elements, and the wait
    // would end before the table has any rows.
    const bool allInView = test::processEventsUntil([&] {
        const QList<int> typed = typedColumns();
        return !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), inView);
    });
    // Read again after the wait, so that the columns are those of the table as it stands now. Each
    // is then checked by itself, and a failure names the column with its position and width.
    const QList<int> typed = typedColumns();
    EXPECT_FALSE(typed.isEmpty());
    EXPECT_TRUE(allInView);
    for (int c : typed)
        EXPECT_TRUE(inView(c)) << items->horizontalHeaderItem(c)->text().toStdString() << " at "
                               << items->columnViewportPosition(c) << ", " << items->columnWidth(c) << " wide, of "
                               << items->viewport()->width();
}

TEST_P(BusinessColumnsTest, TheBusinessPagesShowTheirTextsWholeAndUseTheirRoom)
{
    // Filled by the first case, when the desk has just opened and no job cards have been shown,
    // and compared in the "order editor" case. The first case must therefore stay ahead of those
    // that open job cards.
    int paneHeight = 0;
    const ListCase cases[] = {
        {"stock movement",
         [&paneHeight](BusinessColumnsTest& t) -> QList<QWidget*> {
             t.openDesk();
             paneHeight = t.desk()->tabcontrol4->height();
             t.desk()->btnCaptureNewStock->click();
             t.settle();
             t.desk()->tabCaptureNewStock->btnStockEnquiry->click();
             t.settle();
             StockQueryPage* page = t.desk()->tabStockEnquiry;
             page->edtStockQueryNumber->setText(u"PRB-60-SN520"_s);
             page->btnStockQuery->click();
             t.settle();
             EXPECT_GT(page->lbStockMovement->rowCount(), 1);
             return {page->lbStockMovement};
         }},
        {"quote list",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             t.desk()->SpeedButton9->click();
             t.settle();
             EXPECT_GT(t.desk()->tabQuotesList->lbExistingQuotes->visibleRows(), 0);
             return {t.desk()->tabQuotesList->lbExistingQuotes};
         }},
        {"quote editor",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             BusinessList* list = t.desk()->tabQuotesList->lbExistingQuotes;
             // The second quote's client is not yet on the accounting system, and it has no order number.
             Q_EMIT list->linkClicked(list->visibleRow(1).tag, 2);
             t.settle();
             QuoteEditorPage* editor = t.desk()->tabAddQuote;
             EXPECT_TRUE(editor->isVisible());
             // Confirms that the right quote was opened: the notice about the client has a text to
             // measure, and with the order number empty it is the prompt of that box, if it has
             // one, that is measured.
             EXPECT_FALSE(editor->lblXeroClientCanInvoice->text().isEmpty());
             EXPECT_TRUE(editor->edtQuotePONumber->text().isEmpty());
             return {editor};
         }},
        {"open job cards",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             JobCardsPage* page = t.desk()->tabJobCards;
             t.desk()->btnJobCards->click();
             t.settle();
             return {page->lbCurrentJobcards};
         }},
        {"job card at feedback received",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             JobCardsPage* page = t.desk()->tabJobCards;
             page->tabJCCreateNew->edtLoadJobcardClick(u"5004"_s);
             t.settle();
             return {page->tabJCCreateNew->lbJCItems};
         }},
        {"job card at feedback from agent",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             JobCardsPage* page = t.desk()->tabJobCards;
             page->tabJCCreateNew->edtLoadJobcardClick(u"5005"_s);
             t.settle();
             return {page->tabJCCreateNew->lbJCItems};
         }},
        {"new job card with its forms open",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             JobCardEditor* editor = t.desk()->tabJobCards->tabJCCreateNew;
             editor->edtLoadJobcardClick(u"5001"_s);
             t.settle();
             // Both forms are opened because hidden widgets are passed over; closed, their labels
             // and buttons would go unmeasured.
             editor->btnJCAddItem->click();
             editor->btnJCAddParcel->click();
             t.settle();
             EXPECT_TRUE(editor->rectJCAddItem->isVisible());
             EXPECT_TRUE(editor->rectJCParcels->isVisible());
             return {editor};
         }},
        {"order editor",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             t.desk()->orders->edtOrderNommerDblClick(u"ORD-20003"_s);
             t.settle();
             EXPECT_TRUE(t.desk()->orders->tabNewOrder->isVisible());
             return {t.desk()->orders->tabNewOrder};
         }},
        {"accounts: the selected items' controls",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             t.openAccounts();
             AccountsListView* view = t.accounts();
             // Selecting an item is what brings up Panel34, the widget measured here. The
             // selection takes the whole row and replaces any earlier one.
             view->lbAccToInvoice->selectionModel()->select(view->lbAccToInvoice->model()->index(0, 0),
                                                           QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
             t.settle();
             EXPECT_TRUE(view->Panel34->isVisible());
             return {view->Panel34};
         }},
        {"customer maintenance",
         [](BusinessColumnsTest& t) -> QList<QWidget*> {
             CustomerMaintenancePage* page = t.accounts()->customers;
             int listed = 0;
             QObject counting;
             QObject::connect(page, &CustomerMaintenancePage::customerListLoaded, &counting, [&] { ++listed; });
             t.accounts()->tcAccountsList->setCurrentWidget(t.accounts()->TabItem11);
             EXPECT_TRUE(test::processEventsUntil([&] { return listed > 0; }));
             t.settle();
             return {page};
         }},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QWidget*> shown = c.open(*this);
        ASSERT_FALSE(HasFatalFailure());
        if (GetParam().farmPane) {
            ASSERT_NO_FATAL_FAILURE(openFarmPane());
        }
        // A std::string, so that the comparisons below go by text and not by pointer. The extra
        // checks hang on these names: after renaming a case in the table alone, its checks would
        // no longer run and nothing would fail.
        const std::string name = c.name;
        if (name == "customer maintenance") {
            // Its lists take the page's width, not a narrow column at its left.
            CustomerMaintenancePage* page = accounts()->customers;
            // At least eight tenths of the page's inner width: 800 for a page 1000 wide. The
            // continue after the loop leaves out the measuring of texts for this page.
            for (QWidget* list : QList<QWidget*>{page->lbCustomerMaintSelect, page->lbCustomerMaintenance,
                                                 page->lbCustomerMaintChanges})
                EXPECT_GE(list->width(), page->contentsRect().width() * 8 / 10) << GetParam().name;
            continue;
        }
        for (QWidget* w : shown) {
            ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
            const Cuts cuts = cutTexts(w);
            EXPECT_TRUE(cuts.isEmpty()) << GetParam().name << ", " << cuts.size() << " cut:\n"
                                        << cuts.mid(0, 6).join(u'\n').toStdString();
        }
        if (name == "quote editor") {
            // A stock item's name shows whole beside its photo picture.
            QuoteEditorPage* editor = desk()->tabAddQuote;
            // Put into the editor directly, so the check does not depend on how long the names in
            // the service's own stock are.
            editor->setStockItems({{u"Solar panel kit with regulator and bracket"_s, u"SOLAR-KIT"_s}});
            settle();
            QListWidget* items = editor->lbQuoteItems;
            const QListWidgetItem* item = items->item(0);
            // The name, the photo picture and 12 more pixels of gaps. The wait below gives the
            // list time to lay out its new item before the width counts.
            const int needed =
                items->fontMetrics().horizontalAdvance(item->text()) + DocumentEditorFrame::kPhotoWidth + 4 + 8;
            EXPECT_TRUE(test::processEventsUntil([&] { return items->visualItemRect(item).width() >= needed; }))
                << GetParam().name << ": needs " << needed << ", has " << items->visualItemRect(item).width();
        } else if (name == "open job cards") {
            // "Job Card #" and the other captions stand on one line: the columns have room for them.
            EXPECT_EQ(desk()->tabJobCards->lbCurrentJobcards->headingHeight(), BusinessList::kRowHeight)
                << GetParam().name;
        } else if (name.starts_with("job card at")) {
            // The card shows down to its parcels without scrolling.
            const JobCardEditor* card = desk()->tabJobCards->tabJCCreateNew;
            // The lower edge of the parcels list, turned into the card's own coordinates: a list
            // 250 high whose top lies at 400 ends at 650, so the card must be at least that high.
            // This applies to both "job card at" cases.
            EXPECT_LE(card->lbJCParcels->mapTo(card, QPoint(0, card->lbJCParcels->height())).y(), card->height())
                << GetParam().name;
            expectTypedColumnsInView(desk()->tabJobCards->tabJCCreateNew->lbJCItems);
        } else if (name == "order editor") {
            // The order's lines keep room for a few of them beside the waybill's items.
            QTableWidget* lines = desk()->orders->tabNewOrder->listbox3;
            // Three rows at the table's default height: with rows of 30 the visible part must be
            // 90 or more.
            EXPECT_GE(lines->viewport()->height(), 3 * lines->verticalHeader()->defaultSectionSize())
                << GetParam().name;
            // The business pages keep the height they had before the job cards were shown.
            EXPECT_EQ(desk()->tabcontrol4->height(), paneHeight) << GetParam().name;
            // The lower edge of the tab control in window coordinates. Its height alone would not
            // show that it had been pushed down past the bottom of the window.
            EXPECT_LE(desk()->tabcontrol4->mapTo(window.get(), QPoint(0, desk()->tabcontrol4->height())).y(),
                      window->height())
                << GetParam().name;
        }
    }
}

// The two smaller sizes run a second time with the farm pane open, which takes 250 pixels from the
// lists' width; the largest runs only without it. The last argument turns each size's name into
// the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Screens, BusinessColumnsTest,
                         ::testing::Values(ScreenSize{{1180, 732}, "1180x732"},
                                           ScreenSize{{1180, 732}, "1180x732_farm_pane_open", true},
                                           ScreenSize{{1366, 768}, "1366x768"},
                                           ScreenSize{{1366, 768}, "1366x768_farm_pane_open", true},
                                           ScreenSize{{1920, 1080}, "1920x1080"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ovira
