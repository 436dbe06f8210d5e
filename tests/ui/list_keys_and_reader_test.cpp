#include "ui/cell_rows_list.h"
#include "ui/widget_cells_table.h"
#include "ui/widget_rows_view.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// A quote's lines in small: a text cell, a button set into a cell, and a picture cell shown as a glyph that a click
// acts on.
class WidgetCellsTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.setColumnCount(3);
        table.setRowCount(2);
        table.setHorizontalHeaderLabels({u"Item"_s, u"Qty"_s, u""_s});
        for (int row = 0; row < 2; ++row) {
            table.setItem(row, 0, new QTableWidgetItem(u"Probe "_s + QString::number(row + 1)));
            table.setCellWidget(row, 1, new QPushButton(u"Change"_s));
            auto* remove = new QTableWidgetItem(u"✖"_s);
            remove->setToolTip(u"Delete this line"_s);
            setCellPressable(remove);
            table.setItem(row, 2, remove);
        }
        QObject::connect(&table, &QTableWidget::cellClicked, [this](int row, int column) { clicked << row * 10 + column; });
        table.resize(400, 200);
        table.show();
    }

    // The accessible child Qt's table view names for a cell in its notices (QTableView's own numbering: a header
    // row and a header column come first).
    QAccessibleInterface* childAsTheViewNumbersIt(int row, int column)
    {
        const int width = table.columnCount() + 1;
        return QAccessible::queryAccessibleInterface(&table)->child((row + 1) * width + column + 1);
    }

    WidgetCellsTable table;
    QList<int> clicked;
};

// Qt's own notice of the current cell numbers the table's children as its view does; each number names that cell,
// a widget as itself, a glyph by its hint. The picture cell is pressed by a screen reader and by Return or Space as
// the click does.
TEST_F(WidgetCellsTableTest, TheChildTheViewNamesIsTheCellAndAPictureCellIsPressedAsItsClick)
{
    QAccessibleInterface* text = childAsTheViewNumbersIt(1, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(QAccessible::Name), u"Probe 2"_s);
    QAccessibleInterface* button = childAsTheViewNumbersIt(1, 1);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->object(), table.cellWidget(1, 1));
    QAccessibleInterface* picture = childAsTheViewNumbersIt(1, 2);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->text(QAccessible::Name), u"Delete this line"_s) << "a glyph is no name";
    ASSERT_EQ(picture->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    picture->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked, QList<int>{12});
    EXPECT_TRUE(childAsTheViewNumbersIt(0, 0)->actionInterface()->actionNames().isEmpty()) << "a text cell acts not";

    table.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
    table.setFocus();
    ASSERT_TRUE(table.hasFocus());
    table.setCurrentCell(0, 2);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&table)->focusChild(), childAsTheViewNumbersIt(0, 2));
    QTest::keyClick(&table, Qt::Key_Return);
    QTest::keyClick(&table, Qt::Key_Space);
    table.setCurrentCell(0, 0);
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(clicked, (QList<int>{12, 2, 2})) << "Return and Space press the picture cell, and only it";
}

} // namespace

namespace {

// A list of lines and rows taking the focus by Tab has a current row: the first a click acts on. A reader asking
// for the focus finds that row by what it shows, in a focused state, and Return and the arrows act as on a click.
TEST(CellRowsListKeys, TheFocusFindsTheFirstRowThatActsAndReturnPressesTheCurrentOne)
{
    QWidget window;
    auto* before = new QPushButton(u"Before"_s, &window);
    auto* list = new CellRowsList(&window);
    list->setGeometry(0, 30, 300, 200);
    list->addHeading(u"Saved"_s);
    list->addLine(u"Nothing here acts"_s);
    list->addLinkLine(u"2025/03/01"_s, u"first"_s);
    list->addLinkLine(u"2025/03/08"_s, u"second"_s);
    QVariantList pressed;
    QObject::connect(list, &CellRowsList::lineClicked, [&pressed](const QVariant& tag) { pressed << tag; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentIndex().row(), 2);
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(list)->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(QAccessible::Name), u"2025/03/01"_s);
    EXPECT_TRUE(focused->state().focused);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->focusChild()->text(QAccessible::Name), u"2025/03/08"_s);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(pressed, QVariantList{u"second"_s});
}

} // namespace
