#include "ui/table_tab_stop.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// A page in small: an edit, a view whose rows hold widgets, a button after it.
struct RowsPage {
    QWidget window;
    QLineEdit* before = nullptr;
    QAbstractItemView* view = nullptr;
    QPushButton* after = nullptr;
    // The widget set into the row the keys go into, and its controls in order.
    QList<QWidget*> controls;
    int pressed = 0;
};

QWidget* afterKey(Qt::Key key, Qt::KeyboardModifiers held = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, held);
    QCoreApplication::processEvents();
    return QApplication::focusWidget();
}

std::string nameOf(const QWidget* widget)
{
    if (!widget)
        return "nothing";
    const QString name = QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
    return name.toStdString();
}

// The setup menu's "Create new field": a list whose one row is a button among text entries.
void buttonInAList(RowsPage& page)
{
    auto* list = new QListWidget(&page.window);
    list->addItems({u"General"_s, u"Probes"_s});
    auto* row = new QListWidgetItem(list);
    auto* button = new QPushButton(u"Create new field"_s, list);
    button->setObjectName(u"create"_s);
    QObject::connect(button, &QPushButton::clicked, [&page] { ++page.pressed; });
    list->setItemWidget(row, button);
    list->setCurrentRow(2);
    page.view = list;
    page.controls = {button};
}

// Stock on hand: an order quantity edit in a table's cell.
void editInATable(RowsPage& page)
{
    auto* table = new QTableWidget(3, 3, &page.window);
    for (int r = 0; r < 3; ++r) {
        table->setItem(r, 0, new QTableWidgetItem(u"Item "_s + QString::number(r)));
        auto* edit = new QLineEdit(table);
        edit->setObjectName(u"order"_s + QString::number(r));
        table->setCellWidget(r, 1, edit);
        table->setItem(r, 2, new QTableWidgetItem(u"5"_s));
    }
    table->setCurrentCell(1, 1);
    page.view = table;
    page.controls = {table->cellWidget(1, 1)};
}

// The report options: a tick per row, and beside it a row of boxes made before the tree.
void boxesInATree(RowsPage& page)
{
    auto* tree = new QTreeWidget(&page.window);
    tree->setColumnCount(2);
    for (int r = 0; r < 3; ++r) {
        auto* item = new QTreeWidgetItem(tree, {u"Chart "_s + QString::number(r)});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
        auto* boxes = new QWidget;
        auto* line = new QHBoxLayout(boxes);
        auto* first = new QCheckBox(u"Simulation"_s, boxes);
        auto* second = new QCheckBox(u"Auger dots"_s, boxes);
        first->setObjectName(u"first"_s + QString::number(r));
        second->setObjectName(u"second"_s + QString::number(r));
        line->addWidget(first);
        line->addWidget(second);
        tree->setItemWidget(item, 1, boxes);
        if (r == 1)
            page.controls = {first, second};
    }
    tree->setCurrentItem(tree->topLevelItem(1), 0);
    page.view = tree;
}

std::unique_ptr<RowsPage> pageWith(const std::function<void(RowsPage&)>& fill)
{
    auto page = std::make_unique<RowsPage>();
    auto* column = new QVBoxLayout(&page->window);
    page->before = new QLineEdit(&page->window);
    page->before->setObjectName(u"before"_s);
    column->addWidget(page->before);
    fill(*page);
    page->view->setObjectName(u"view"_s);
    column->addWidget(page->view);
    page->after = new QPushButton(u"Save"_s, &page->window);
    page->after->setObjectName(u"after"_s);
    column->addWidget(page->after);
    page->window.resize(500, 400);
    page->window.show();
    page->window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&page->window));
    return page;
}

struct RowsCase {
    const char* name;
    void (*fill)(RowsPage&);
};

class RowWidgetsByKeysTest : public ::testing::TestWithParam<RowsCase> {
protected:
    void SetUp() override
    {
        installTableTabStop();
        page = pageWith(GetParam().fill);
        ASSERT_FALSE(page->controls.isEmpty());
    }

    void focusOn(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }, 2000));
    }

    std::unique_ptr<RowsPage> page;
};

// The view is one Tab stop whichever way Tab comes to it or leaves it: the widgets of its rows are passed over.
TEST_P(RowWidgetsByKeysTest, TabPassesOverTheWidgetsSetIntoTheRows)
{
    ASSERT_NO_FATAL_FAILURE(focusOn(page->before));
    EXPECT_EQ(afterKey(Qt::Key_Tab), page->view) << nameOf(QApplication::focusWidget());
    EXPECT_EQ(afterKey(Qt::Key_Tab), page->after) << nameOf(QApplication::focusWidget());
    EXPECT_EQ(afterKey(Qt::Key_Backtab, Qt::ShiftModifier), page->view) << nameOf(QApplication::focusWidget());
    EXPECT_EQ(afterKey(Qt::Key_Backtab, Qt::ShiftModifier), page->before) << nameOf(QApplication::focusWidget());
}

// Return on the row brings the keys to its widget: one button is pressed where it stands, else the focus goes into
// its first control; Tab goes along the row's controls and then leaves the view, Shift+Tab from the first leaves it
// backwards, and Escape gives the focus back to the view on that row.
TEST_P(RowWidgetsByKeysTest, ReturnReachesTheRowsControlsAndTabOrEscapeLeavesThem)
{
    const QModelIndex row = page->view->currentIndex();
    ASSERT_NO_FATAL_FAILURE(focusOn(page->view));
    QWidget* entered = afterKey(Qt::Key_Return);
    if (page->controls.size() == 1 && qobject_cast<QPushButton*>(page->controls.first())) {
        EXPECT_EQ(page->pressed, 1);
        EXPECT_EQ(entered, page->view) << nameOf(entered);
        return;
    }
    ASSERT_EQ(entered, page->controls.first()) << nameOf(entered);
    for (qsizetype i = 1; i < page->controls.size(); ++i)
        EXPECT_EQ(afterKey(Qt::Key_Tab), page->controls[i]) << nameOf(QApplication::focusWidget());
    EXPECT_EQ(afterKey(Qt::Key_Tab), page->after) << nameOf(QApplication::focusWidget());

    ASSERT_NO_FATAL_FAILURE(focusOn(page->controls.first()));
    EXPECT_EQ(afterKey(Qt::Key_Backtab, Qt::ShiftModifier), page->before) << nameOf(QApplication::focusWidget());

    ASSERT_NO_FATAL_FAILURE(focusOn(page->controls.last()));
    EXPECT_EQ(afterKey(Qt::Key_Escape), page->view) << nameOf(QApplication::focusWidget());
    EXPECT_EQ(page->view->currentIndex().row(), row.row());
}

INSTANTIATE_TEST_SUITE_P(Views, RowWidgetsByKeysTest,
                         ::testing::Values(RowsCase{"ButtonInAList", &buttonInAList},
                                           RowsCase{"EditInATable", &editInATable},
                                           RowsCase{"BoxesInATree", &boxesInATree}),
                         [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

// Typed into an order edit reached by Return, the quantity is the edit's, and the table's keys come back after Escape.
TEST(RowWidgetsByKeys, AnEditReachedByReturnTakesWhatIsTyped)
{
    installTableTabStop();
    auto page = pageWith(&editInATable);
    auto* table = static_cast<QTableWidget*>(page->view);
    table->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([table] { return table->hasFocus(); }, 2000));
    QTest::keyClick(table, Qt::Key_Down);
    ASSERT_EQ(table->currentRow(), 2);
    QTest::keyClick(table, Qt::Key_Return);
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_EQ(edit, table->cellWidget(2, 1));
    QTest::keyClicks(edit, u"12"_s);
    EXPECT_EQ(edit->text(), u"12"_s);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(table->hasFocus());
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(table->currentRow(), 1);
}

} // namespace
