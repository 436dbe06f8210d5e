#include "ui/business_list.h"
#include "ui/cell_rows_list.h"
#include "ui/widget_cells_table.h"
#include "ui/widget_rows_view.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// Shows `window` and brings the focus to `list` by Tab from the control before it, as a keyboard user does.
void tabInto(QWidget& window, QWidget* before, QWidget* list)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
}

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
    ASSERT_NO_FATAL_FAILURE(tabInto(window, before, list));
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

namespace {

// The reader's child standing for a cell of a view of widget rows.
QAccessibleInterface* readerCell(QAbstractItemView* view, int child)
{
    return QAccessible::queryAccessibleInterface(view)->child(child);
}

// A screen reader is told of every cell the user sees something in or can act on; a cell that shows
// nothing and that the user can neither type into nor choose is not told, nor is a cell under a span (the span is
// told by its first cell).
TEST(WidgetRowsReader, CellsThatShowNothingAndCellsUnderASpanAreNotTold)
{
    // A stock list's last rows: a caption spanning two columns, a button, then empty cells; a row without its link.
    WidgetCellsTable table;
    table.setColumnCount(4);
    table.setRowCount(2);
    table.setHorizontalHeaderLabels({u"Code"_s, u"Description"_s, u"Order"_s, u"On Order"_s});
    table.setItem(0, 0, new QTableWidgetItem(u"P100"_s));
    table.setItem(0, 1, new QTableWidgetItem(u"Probe"_s));
    table.setItem(1, 0, new QTableWidgetItem(u"Create new order:"_s));
    table.setSpan(1, 0, 1, 2);
    table.setCellWidget(1, 2, new QPushButton(u"Create Order"_s));
    table.resize(500, 200);
    table.show();
    const int width = table.columnCount() + 1; // a header column first, as the view numbers its cells
    const auto cell = [&](int row, int column) { return readerCell(&table, (row + 1) * width + column + 1); };

    struct Case {
        const char* what;
        QAbstractItemView::EditTriggers edit;
        QAbstractItemView::SelectionMode select;
        bool emptyCellsTold;
    };
    const Case cases[] = {
        {"a table the user only reads", QAbstractItemView::NoEditTriggers, QAbstractItemView::NoSelection, false},
        {"a table the user types into", QAbstractItemView::DoubleClicked, QAbstractItemView::NoSelection, true},
        {"a table the user chooses cells of", QAbstractItemView::NoEditTriggers,
         QAbstractItemView::SingleSelection, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table.setEditTriggers(c.edit);
        table.setSelectionMode(c.select);
        EXPECT_FALSE(cell(0, 0)->state().invisible);
        EXPECT_EQ(cell(0, 0)->text(QAccessible::Name), u"P100"_s);
        EXPECT_EQ(cell(1, 0)->text(QAccessible::Name), u"Create new order:"_s);
        EXPECT_TRUE(cell(1, 1)->state().invisible) << "under the caption's span";
        EXPECT_EQ(cell(1, 2)->object(), table.cellWidget(1, 2));
        for (const auto& [row, column] : {std::pair{0, 2}, {0, 3}, {1, 3}})
            EXPECT_EQ(!cell(row, column)->state().invisible, c.emptyCellsTold) << "the empty cell " << row << ","
                                                                                 << column;
    }

    // A tree of report options: a row whose caption spans the row, and a row with a box in its second column.
    QTreeWidget tree;
    installWidgetRowsAccessibility(QTreeWidget::staticMetaObject, &tree);
    tree.setColumnCount(2);
    tree.setHeaderHidden(true);
    auto* spanning = new QTreeWidgetItem(&tree, {u"ETc Chart"_s});
    spanning->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    spanning->setCheckState(0, Qt::Checked);
    spanning->setFirstColumnSpanned(true);
    auto* withBox = new QTreeWidgetItem(&tree, {u"Topsoil Chart"_s});
    withBox->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    withBox->setCheckState(0, Qt::Checked);
    auto* box = new QPushButton(u"Auger Report Dots"_s);
    tree.setItemWidget(withBox, 1, box);
    tree.resize(500, 200);
    tree.show();
    // The header row first, then two cells a row.
    EXPECT_EQ(readerCell(&tree, 2)->text(QAccessible::Name), u"ETc Chart"_s);
    EXPECT_TRUE(readerCell(&tree, 3)->state().invisible) << "under the caption's span";
    EXPECT_EQ(readerCell(&tree, 4)->text(QAccessible::Name), u"Topsoil Chart"_s);
    EXPECT_EQ(readerCell(&tree, 5)->object(), box);
}

// A business list's row is read along its cells as they show, left to right; the search box still finds a row by
// its detail text, which may hold words the row does not show.
TEST(BusinessListReader, ARowIsReadAsItShowsAndFoundByItsDetail)
{
    BusinessRowsModel model;
    const auto row = [](const QString& client, const QString& date, const QString& number, const QString& detail) {
        BusinessRow r;
        r.cells = {{client}, {date, Qt::AlignCenter}, {number, Qt::AlignCenter, true}, {}};
        r.tag = number;
        r.detail = detail;
        return r;
    };
    std::vector<BusinessRow> rows;
    rows.push_back(row(u"Breede Sitrus (Client 0)"_s, u"2026/01/05"_s, u"Q10001"_s,
                       u"Q10001 Breede Sitrus Client 0 2026/01/05"_s));
    rows.push_back(row(u"Langkloof (Client 1)"_s, u"2026/02/01"_s, u"Q10002"_s, u"Q10002 Langkloof INV77"_s));
    model.setRows(std::move(rows));
    QWidget window;
    auto* before = new QPushButton(u"Before"_s, &window);
    auto* list = new BusinessList(&model, 0, {u"Client"_s, u"Date"_s, u"Quote"_s, u"Value"_s}, &window);
    list->setGeometry(0, 30, 600, 200);
    ASSERT_NO_FATAL_FAILURE(tabInto(window, before, list));
    ASSERT_TRUE(list->currentIndex().isValid());
    QTest::keyClick(list, Qt::Key_Home);
    const QString shown = u"Breede Sitrus (Client 0), 2026/01/05, Q10001"_s;
    EXPECT_EQ(list->currentIndex().data().toString().toStdString(), shown.toStdString())
        << "what the row shows, in its order";
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(list)->focusChild();
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->text(QAccessible::Name).toStdString(), shown.toStdString());

    list->setSearchText(u"INV77"_s);
    ASSERT_EQ(list->visibleRows(), 1);
    EXPECT_EQ(list->visibleRow(0).tag, u"Q10002"_s);
    EXPECT_EQ(list->model()->index(0, 0).data().toString().toStdString(), "Langkloof (Client 1), 2026/02/01, Q10002");
}

} // namespace
