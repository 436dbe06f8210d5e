#include "business/accounts_list_page.h"
#include "tests/business/accounts_fixture.h"
#include "tests/xinput/x_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <QTest>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

class QuestionSecondPressTest : public test::AccountsTest {
protected:
    test::XInput input;
};

// "Yes" double-clicked where the question stands over the invoicing table: the first click answers, and the second
// press, which finds the table under the pointer, must not replace the rows the question was about with one row.
TEST_F(QuestionSecondPressTest, YesDoubleClickedOverTheTableKeepsTheChosenRows)
{
    ASSERT_TRUE(input.available()) << "no X server with XTest";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow.get()));
    load();
    QTableView* table = view->lbAccToInvoice;
    ASSERT_GE(table->model()->rowCount(), 10);
    table->selectionModel()->select(QItemSelection(table->model()->index(0, 0), table->model()->index(5, 0)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->Edit5->setText(u"paid"_s);
    view->btnAccCommentManyClick();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    QPointer<QMessageBox> question = test::shownMessage();
    QAbstractButton* yes = question->button(QMessageBox::Yes);
    ASSERT_NE(yes, nullptr);
    // The question stands where its Yes lies over the ninth row.
    const QPoint overRow = table->viewport()->mapToGlobal(table->visualRect(table->model()->index(8, 1)).center());
    question->move(question->pos() + overRow - yes->mapToGlobal(yes->rect().center()));
    ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::widgetAt(overRow) == yes; }));

    service.clearJournal();
    ASSERT_TRUE(input.doubleClick(overRow, [&] { return !question || !question->isVisible(); }));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 6);
    EXPECT_FALSE(table->selectionModel()->isRowSelected(8, {}));
    EXPECT_EQ(updatePosts().size(), 6);
}

} // namespace
