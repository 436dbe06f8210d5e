#include "business/quote_editor_page.h"
#include "business/quote_list_page.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "reports/report_list_page.h"
#include "reports/report_option_tree.h"
#include "reports/report_order_page.h"
#include "reports/report_page.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/told_focus.h"
#include "tests/xinput/business_desk_window.h"
#include "tests/xinput/x_input.h"
#include "ui/business_list.h"

#include <QAccessible>
#include <QListWidget>
#include <QTableWidget>

#include <optional>

#include <X11/keysym.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace told_focus {

// Keys through the X server on the program's own window while a screen reader listens (the accessibility bus of the
// tests' own session, see main.cpp): at every key that moves the keyboard's item, the reader is told the item that
// is highlighted, by the text it shows, and a reader that asks for the focus finds that same item.
template <typename Window> class Hearing : public Window {
protected:
    void SetUp() override
    {
        Window::SetUp();
        ASSERT_FALSE(this->HasFatalFailure());
        ASSERT_TRUE(this->input.available()) << "no X server with XTest";
        ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bus: Qt's bridge is off";
        listening.emplace();
    }
    void TearDown() override
    {
        listening.reset();
        Window::TearDown();
    }
    void settle() { Window::settle(); }

    void focusOn(QWidget* list)
    {
        this->window->activateWindow();
        ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::activeWindow() == this->window.get(); }));
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::processEventsUntil([&] { return list->hasFocus(); }));
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    // Presses `key` and expects the reader to have been told `shown()` last, which an asking reader finds focused.
    // A key that leaves the item where it was need not be told again.
    void pressAndHear(unsigned long keysym, const std::function<QString()>& shown, const char* what)
    {
        const QString before = shown();
        reader().clear();
        ASSERT_TRUE(this->input.press(keysym));
        ASSERT_NO_FATAL_FAILURE(settle());
        const QString highlighted = shown();
        ASSERT_FALSE(highlighted.isEmpty()) << what << ": nothing highlighted";
        if (highlighted != before || !reader().names().isEmpty()) {
            EXPECT_EQ(reader().last().toStdString(), highlighted.toStdString()) << what << ": told " << reader().names().join(u" | ").toStdString();
        }
        QAccessibleInterface* asked = test::ToldFocus::askedFocus();
        ASSERT_NE(asked, nullptr) << what;
        EXPECT_EQ(asked->text(QAccessible::Name).toStdString(), highlighted.toStdString()) << what << ": an asking reader finds another item";
        EXPECT_TRUE(asked->state().focused) << what;
    }

    std::optional<test::ToldFocus> listening;
    test::ToldFocus& reader() { return *listening; }
};

struct WithInput : test::SignedInWindowAt1366Test {
    test::XInput input;
};
using ToldFocusTest = Hearing<WithInput>;
using ToldFocusOnTheDeskTest = Hearing<test::BusinessDeskWindowTest>;

TEST_F(ToldFocusTest, TheRecommendationsListTellsTheRowItHighlightsAndReturnOpensThatFieldsGraphs)
{
    window->ShowTab(Tab::tabAanbevelings);
    ASSERT_NO_FATAL_FAILURE(settle());
    AanbevelingsListView* list = window->recommendationsPage()->lbAanbevelings;
    const AanbevelingsModel& model = *list->aanbevelings();
    ASSERT_GT(model.rowCount(), 6);
    ASSERT_NO_FATAL_FAILURE(focusOn(list));
    const auto shown = [&] {
        return model.data(list->currentIndex(), Qt::AccessibleTextRole).toString();
    };
    ASSERT_NO_FATAL_FAILURE(pressAndHear(XK_Home, shown, "Home"));
    for (int step = 0; step < 6; ++step) {
        ASSERT_NO_FATAL_FAILURE(pressAndHear(XK_Down, shown, "Down"));
        const bool selectable = model.flags(list->currentIndex()) & Qt::ItemIsSelectable;
        EXPECT_EQ(test::ToldFocus::askedFocus()->state().selected, selectable);
        if (model.row(list->currentIndex().row()).kind == RowKind::Field)
            break;
    }
    const ListRow& row = model.row(list->currentIndex().row());
    ASSERT_EQ(row.kind, RowKind::Field) << "no field within six rows of the top";
    const QString told = reader().last();

    QStringList opened;
    QObject::connect(window->recommendationsPage(), &RecommendationsPage::fieldGraphsRequested,
                     [&opened](const QString&, const QString&, const QString& land) { opened << land; });
    ASSERT_TRUE(input.press(XK_Return));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(opened, QStringList{row.field()->land});
    EXPECT_TRUE(told.startsWith(row.field()->land)) << told.toStdString();
    EXPECT_EQ(reader().warnings().join(u'\n').toStdString(), "");
}

TEST_F(ToldFocusTest, TheReportsFieldListTellsTheFieldItHighlightsAndSpaceTicksThatOneForTheOrder)
{
    Q_EMIT window->recommendationsPage()->reportsRequested();
    ASSERT_NO_FATAL_FAILURE(settle());
    auto* reports = static_cast<ReportPage*>(window->page(Tab::tabReport));
    reports->tabREportsList->btnCreateNewReport->click();
    ASSERT_NO_FATAL_FAILURE(settle());
    ReportOrderPage* order = reports->TabItem5;
    QListWidget* fields = order->lbReportFieldName;
    ASSERT_TRUE(test::processEventsUntil([&] { return fields->isVisible() && fields->count() > 2; }))
        << fields->isVisible() << " " << fields->count();
    ASSERT_NO_FATAL_FAILURE(focusOn(fields));
    const auto shown = [&] { return fields->currentItem() ? fields->currentItem()->text() : QString(); };
    ASSERT_NO_FATAL_FAILURE(pressAndHear(XK_Home, shown, "Home"));
    ASSERT_NO_FATAL_FAILURE(pressAndHear(XK_Down, shown, "Down"));
    ASSERT_NO_FATAL_FAILURE(pressAndHear(XK_Down, shown, "Down"));
    ASSERT_NO_FATAL_FAILURE(pressAndHear(XK_Right, shown, "Right"));
    const QString told = reader().last();

    ASSERT_TRUE(input.press(XK_space));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(order->tickedFields(), QStringList{told});
    QAccessibleInterface* asked = test::ToldFocus::askedFocus();
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(asked->state().checked) << "the ticked field is not told as ticked";

    const QString report2 = u"/actcode/reporting/report2.php"_s;
    // The service fails it, so no save dialog follows; the order is sent all the same.
    service.setFault(report2, {standin::Fault::Http500});
    service.clearJournal();
    order->btnReports2->click();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    test::closeMessages();
    service.clearFaults();
    ASSERT_EQ(service.journalFor(report2).size(), 1);
    EXPECT_EQ(service.journalFor(report2).first().value(u"fieldname1"_s), told);
    EXPECT_EQ(reader().warnings().join(u'\n').toStdString(), "");
}

TEST_F(ToldFocusOnTheDeskTest, TheQuoteListTellsTheQuoteItHighlightsAndReturnOpensIt)
{
    QuotesDesk* desk = this->desk();
    desk->SpeedButton9->click();
    ASSERT_NO_FATAL_FAILURE(settle());
    BusinessList* list = desk->tabQuotesList->lbExistingQuotes;
    ASSERT_TRUE(test::processEventsUntil([&] { return list->isVisible() && list->visibleRows() > 1; }))
        << list->isVisible() << " " << list->visibleRows();
    ASSERT_NO_FATAL_FAILURE(focusOn(list));
    const auto shown = [&] {
        const int row = list->currentIndex().row();
        if (row < 0)
            return QString();
        QStringList words;
        for (const BusinessCell& cell : list->visibleRow(row).cells)
            if (!cell.text.trimmed().isEmpty())
                words << cell.text.trimmed();
        return words.join(u", ");
    };
    ASSERT_NO_FATAL_FAILURE(pressAndHear(XK_Home, shown, "Home"));
    ASSERT_NO_FATAL_FAILURE(pressAndHear(XK_Down, shown, "Down"));
    const QString number = list->visibleRow(list->currentIndex().row()).tag;
    EXPECT_TRUE(reader().last().contains(number)) << reader().last().toStdString();

    service.clearJournal();
    ASSERT_TRUE(input.press(XK_Return));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(desk->tabAddQuote->openQuote(), number);
    bool asked = false;
    for (const standin::JournalEntry& request : service.journal())
        for (const auto& [name, value] : request.fields)
            asked = asked || value == number;
    EXPECT_TRUE(asked) << "the service was never asked for quote " << number.toStdString();

    // The quote's lines: each cell the arrows reach is told by what it shows, and no notice names a cell that is
    // not there.
    QTableWidget* lines = desk->tabAddQuote->listbox3;
    ASSERT_TRUE(test::processEventsUntil([&] { return lines->isVisible() && lines->rowCount() > 0; }));
    ASSERT_NO_FATAL_FAILURE(focusOn(lines));
    const auto cellShown = [&] {
        const QModelIndex at = lines->currentIndex();
        if (QWidget* widget = lines->indexWidget(at))
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        return lines->item(at.row(), at.column()) ? lines->item(at.row(), at.column())->text().trimmed() : QString();
    };
    reader().clear();
    lines->setCurrentCell(0, 0);
    ASSERT_NO_FATAL_FAILURE(settle());
    for (int column = 0; column < 3 && !cellShown().isEmpty(); ++column)
        ASSERT_NO_FATAL_FAILURE(pressAndHear(XK_Right, cellShown, "Right"));
    EXPECT_EQ(reader().warnings().join(u'\n').toStdString(), "");
}

} // namespace told_focus
