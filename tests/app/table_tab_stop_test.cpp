#include "business/accounts_list_page.h"
#include "business/document_editor.h"
#include "business/quote_editor_page.h"
#include "business/quote_list_page.h"
#include "business/quotes_desk.h"
#include "dashboards/dashboard_pages.h"
#include "dashboards/probe_monitor_list.h"
#include "fieldsetup/crop_stage_actions.h"
#include "reports/report_list_page.h"
#include "reports/report_page.h"
#include "signin/newsletter.h"
#include "tests/app/field_setup_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kQuote = u"Q10008"_s;
const QString kQuoteSaveLine = u"/actcode/apps/quoteSaveLyn.php"_s;
const QString kCropStageSetter = u"/actcode/apps/setValueGewas.php"_s;

// A table of a page of the signed-in window, with the focus in it, and where the keys take the focus from there.
class TableTabStopTest : public test::FieldSetupWindowTest {
protected:
    // The focus on `view` (its current cell), as a click or Tab would leave it, in the active window.
    void focusOn(QWidget* widget)
    {
        // The newsletter the sign-in shows is a Tab stop of its own: shut, so Tab goes from the table to the page.
        for (NewsletterPopup* newsletter : window->findChildren<NewsletterPopup*>())
            if (newsletter->isVisible())
                newsletter->btnCloseNewsletter->click();
        window->activateWindow();
        ASSERT_TRUE(test::processEventsUntil([this] { return window->isActiveWindow(); }));
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(test::processEventsUntil([widget] { return QApplication::focusWidget() == widget; }));
    }

    // A key to the focused widget, as the window system delivers it; the widget the focus is on after it.
    static QWidget* afterKey(Qt::Key key, Qt::KeyboardModifiers held = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, held);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    }

    static std::string nameOf(const QWidget* widget)
    {
        if (!widget)
            return "nothing";
        const QString name = QString::fromLatin1(widget->metaObject()->className()) + u" "_s + widget->objectName() +
                             u" \""_s + widget->property("text").toString() + u"\""_s;
        return name.toStdString();
    }

    // Tab, Ctrl+Tab and Shift+Tab from the focused cell of `view` each leave it in one press, for the control Tab
    // reaches from there and the one Shift+Tab reaches.
    void leavesInOnePress(QAbstractItemView* view, QWidget* focused, const QWidget* next, const QWidget* previous)
    {
        ASSERT_NO_FATAL_FAILURE(focusOn(focused));
        EXPECT_EQ(afterKey(Qt::Key_Tab), next) << nameOf(QApplication::focusWidget());
        ASSERT_NO_FATAL_FAILURE(focusOn(focused));
        EXPECT_EQ(afterKey(Qt::Key_Backtab, Qt::ShiftModifier), previous) << nameOf(QApplication::focusWidget());
        ASSERT_NO_FATAL_FAILURE(focusOn(focused));
        const Tab page = window->activeTab();
        EXPECT_EQ(afterKey(Qt::Key_Tab, Qt::ControlModifier), next) << nameOf(QApplication::focusWidget());
        EXPECT_EQ(window->activeTab(), page);
        ASSERT_NO_FATAL_FAILURE(focusOn(view));
        EXPECT_EQ(afterKey(Qt::Key_Tab), next) << nameOf(QApplication::focusWidget());
    }

    void openCropStages()
    {
        ASSERT_NO_FATAL_FAILURE(openSetupPage(SetupPageId::Cropfactors, [] { return true; }));
        ASSERT_GT(setup->lbFieldNAmes->count(), 0);
        setup->lbFieldNAmes->setCurrentRow(0);
        ASSERT_TRUE(test::processEventsUntil([this] {
            return setup->shownPage() == SetupPageId::CropStages && setup->model->rowCountOf() > 1 &&
                   test::finishRequests(pool, 100);
        }));
        ASSERT_NO_FATAL_FAILURE(settle());
        actions = window->findChild<CropStageActions*>();
        ASSERT_NE(actions, nullptr);
    }

    // The first row of the crop-stage table with a value of `key` the user may edit.
    int editableRow(const QString& key) const
    {
        const int column = setup->model->columnOf(key);
        for (int r = 0; r < setup->model->rowCountOf(); ++r)
            if (setup->model->index(r, column).flags().testFlag(Qt::ItemIsEditable))
                return r;
        return -1;
    }

public:
    // The invoicing table of the accounts, as "Accounting" opens it.
    QAbstractItemView* accountsTable()
    {
        auto* view = window->page(Tab::tabAccountsList)->findChild<AccountsListView*>();
        int loaded = 0;
        QObject counting;
        QObject::connect(view, &AccountsListView::listsLoaded, &counting, [&loaded] { ++loaded; });
        window->btnAccounting->click();
        EXPECT_TRUE(test::processEventsUntil([&] { return loaded == 1; }, 60000));
        settle();
        // A row chosen (the test makes one current) shows the panel that updates the chosen rows, after the table.
        next = view->cbNewInvoiceDate;
        previous = view->SearchBox3;
        return view->lbAccToInvoice;
    }
    // The reports of the farm, as "Reports" on the recommendations opens them.
    QAbstractItemView* reportList()
    {
        window->recommendationsPage()->btnStartReporting->click();
        auto* reports = static_cast<ReportPage*>(window->page(Tab::tabReport));
        QTableWidget* table = reports->tabREportsList->lbReportsList;
        EXPECT_TRUE(test::processEventsUntil([table] { return table->rowCount() > 1; }, 30000));
        settle();
        next = window->btnAnderPlaas;
        previous = reports->tabREportsList->btnCreateNewReport;
        return table;
    }
    QAbstractItemView* monitorProbes()
    {
        window->ShowTab(Tab::tabProbesMonitor);
        window->probeMonitorPage()->showTab(MonitorTab::MonitorProbes);
        auto* list = window->probeMonitorPage()->findChild<ProbeMonitorList*>();
        EXPECT_TRUE(
            test::processEventsUntil([list] { return list->lbProbeMonitor->model()->rowCount() > 1; }, 30000));
        settle();
        next = window->btnAnderPlaas;
        previous = list->imgProbeMonitorGoogle;
        return list->lbProbeMonitor;
    }
    // The lines of a quote opened from the quote list.
    QAbstractItemView* quoteLines()
    {
        window->Button19->click();
        EXPECT_TRUE(test::processEventsUntil([this] { return window->activeTab() == Tab::tabQuotes; }));
        settle();
        auto* desk = window->page(Tab::tabQuotes)->findChild<QuotesDesk*>();
        Q_EMIT desk->tabQuotesList->openQuote(kQuote);
        EXPECT_TRUE(test::processEventsUntil([desk] { return desk->tabAddQuote->openQuote() == kQuote; }));
        settle();
        next = desk->tabAddQuote->memQuoteComment;
        previous = desk->tabAddQuote->Button21;
        return desk->tabAddQuote->listbox3;
    }

protected:
    CropStageActions* actions = nullptr;
    // Where Tab and Shift+Tab go from the table opened last: the controls after and before it on its page (after the
    // last control of a page comes the window's header).
    QWidget* next = nullptr;
    QWidget* previous = nullptr;
};

// The crop-stage grid: Tab goes on to the page's buttons in one press and on along them; with an editor open and a
// value typed, Tab writes it once and leaves the grid, as a click elsewhere does.
TEST_F(TableTabStopTest, TabLeavesTheCropStageGridForItsButtonsAndWritesAnOpenEditOnce)
{
    ASSERT_NO_FATAL_FAILURE(openCropStages());
    const int row = editableRow(u"gewasfaktor"_s);
    ASSERT_GE(row, 0);
    grid->setCurrentIndex(setup->model->index(row, setup->model->columnOf(u"gewasfaktor"_s)));
    ASSERT_NO_FATAL_FAILURE(focusOn(grid));
    grid->editCell(row, u"gewasfaktor"_s);
    auto* editor = qobject_cast<QLineEdit*>(grid->gridDelegate()->openEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(test::processEventsUntil([editor] { return editor->hasFocus(); }));
    editor->selectAll();
    QTest::keyClicks(editor, u"0.77"_s);
    service.clearJournal();

    EXPECT_EQ(afterKey(Qt::Key_Tab), actions->btnAddLine) << nameOf(QApplication::focusWidget());
    EXPECT_EQ(afterKey(Qt::Key_Tab), actions->btnSave) << nameOf(QApplication::focusWidget());
    EXPECT_EQ(afterKey(Qt::Key_Tab), actions->btnSend) << nameOf(QApplication::focusWidget());
    ASSERT_TRUE(test::finishRequests(pool));
    const auto writes = service.journalFor(kCropStageSetter);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.first().value(u"waarde"_s), u"0.77"_s);
    EXPECT_EQ(setup->model->value(row, u"gewasfaktor"_s), u"0.77"_s);

    // Back into an editor: Shift+Tab leaves for the field list before the grid, and an edit left as it was writes
    // nothing.
    grid->setCurrentIndex(setup->model->index(row, setup->model->columnOf(u"gewasfaktor"_s)));
    ASSERT_NO_FATAL_FAILURE(focusOn(grid));
    grid->editCell(row, u"gewasfaktor"_s);
    ASSERT_NE(grid->gridDelegate()->openEditor(), nullptr);
    ASSERT_TRUE(test::processEventsUntil([this] { return grid->gridDelegate()->openEditor()->hasFocus(); }));
    EXPECT_EQ(afterKey(Qt::Key_Backtab, Qt::ShiftModifier), setup->lbFieldNAmes) << nameOf(QApplication::focusWidget());
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(kCropStageSetter).size(), 1);
}

// A table of each kind the program shows, on its page: its cells are one Tab stop.
struct PageTable {
    const char* page;
    QAbstractItemView* (TableTabStopTest::*open)();
};

TEST_F(TableTabStopTest, TabShiftTabAndCtrlTabLeaveEveryKindOfTableInOnePress)
{
    const PageTable tables[] = {{"accounts", &TableTabStopTest::accountsTable},
                                {"report list", &TableTabStopTest::reportList},
                                {"monitor probes", &TableTabStopTest::monitorProbes},
                                {"quote lines", &TableTabStopTest::quoteLines}};
    for (const PageTable& table : tables) {
        SCOPED_TRACE(table.page);
        QAbstractItemView* view = (this->*table.open)();
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->model()->rowCount(), 1);
        // Far down the table, where Tab between cells would take hundreds of presses to come out.
        const int row = view->model()->rowCount() - 1;
        view->setCurrentIndex(view->model()->index(row, 1));
        ASSERT_NO_FATAL_FAILURE(leavesInOnePress(view, view, next, previous));
    }
}

// A quantity typed into a quote's line and left by Tab is sent once, and the focus is on the comment after the lines.
TEST_F(TableTabStopTest, TabFromAnEditedQuoteLineSendsItOnceAndLeavesTheLines)
{
    auto* lines = qobject_cast<QTableWidget*>(quoteLines());
    ASSERT_NE(lines, nullptr);
    int row = -1;
    for (int r = 0; r < lines->rowCount() && row < 0; ++r)
        if (lines->item(r, DocumentEditorFrame::ColQty) &&
            lines->item(r, DocumentEditorFrame::ColQty)->flags().testFlag(Qt::ItemIsEditable))
            row = r;
    ASSERT_GE(row, 0);
    ASSERT_NO_FATAL_FAILURE(focusOn(lines));
    lines->setCurrentCell(row, DocumentEditorFrame::ColQty);
    QTest::keyClick(lines, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, u"7"_s);
    service.clearJournal();

    EXPECT_EQ(afterKey(Qt::Key_Tab), next) << nameOf(QApplication::focusWidget());
    ASSERT_TRUE(test::processEventsUntil([this] { return !service.journalFor(kQuoteSaveLine).isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(settle());
    const auto sent = service.journalFor(kQuoteSaveLine);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value(u"newvalue"_s), u"7"_s);
    EXPECT_EQ(sent.first().value(u"fieldtoupdate"_s), u"itemqty"_s);
}

} // namespace
} // namespace ovira
