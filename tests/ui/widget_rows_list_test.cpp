#include "ui/painted_items_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

QString widgetRowHeard(QWidget* list)
{
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(list)->focusChild();
    return focused ? focused->text(QAccessible::Name) : u"<none>"_s;
}

// Rows that are widgets, side by side as the search options lie or one under the other as the Assistant's farms:
// the keyboard coming by Tab is on the first row, the arrows go from row to row in reading order, and a screen reader
// asking for the focus finds the row the keyboard is on, named by its caption or else by what its labels show.
TEST(WidgetRowsListKeys, TheArrowsWalkTheRowsAndAReaderFindsTheCurrentOneByWhatItShows)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* options = new WidgetRowsList;
    options->setSelectionMode(QAbstractItemView::NoSelection);
    options->setFlow(QListView::LeftToRight);
    options->setWrapping(true);
    options->setResizeMode(QListView::Adjust);
    for (const QString& caption : {u"Farm"_s, u"Field"_s, u"Crop"_s}) {
        auto* item = new QListWidgetItem(caption, options);
        item->setFlags(Qt::ItemIsEnabled);
        item->setSizeHint(QSize(120, 60));
        auto* row = new QWidget;
        (new QLineEdit(row))->setGeometry(0, 20, 110, 24);
        options->setItemWidget(item, row);
    }
    layout->addWidget(options);

    auto* farms = new WidgetRowsList;
    farms->setSelectionMode(QAbstractItemView::NoSelection);
    for (const QStringList& cells : {QStringList{u"Group"_s, u"Client"_s}, QStringList{u"North"_s, u"Oakdale"_s}}) {
        auto* item = new QListWidgetItem(farms);
        item->setFlags(Qt::ItemIsEnabled);
        item->setSizeHint(QSize(300, 30));
        auto* row = new QWidget;
        // Made right to left, read left to right.
        (new QLabel(cells[1], row))->setGeometry(150, 0, 140, 30);
        (new QLabel(cells[0], row))->setGeometry(5, 0, 140, 30);
        (new QPushButton(u"View issues"_s, row))->setGeometry(200, 0, 80, 30);
        farms->setItemWidget(item, row);
    }
    layout->addWidget(farms);
    window.resize(800, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    options->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(options->hasFocus());
    EXPECT_EQ(options->currentRow(), 0);
    EXPECT_EQ(widgetRowHeard(options), u"Farm"_s);
    const struct {
        Qt::Key key;
        int row;
        QString heard;
    } steps[] = {{Qt::Key_Down, 1, u"Field"_s}, {Qt::Key_Down, 2, u"Crop"_s}, {Qt::Key_Down, 2, u"Crop"_s},
                 {Qt::Key_Up, 1, u"Field"_s},   {Qt::Key_Left, 0, u"Farm"_s},  {Qt::Key_Right, 1, u"Field"_s}};
    for (const auto& step : steps) {
        QTest::keyClick(options, step.key);
        EXPECT_EQ(options->currentRow(), step.row) << QTest::toString(step.key);
        EXPECT_EQ(widgetRowHeard(options), step.heard);
    }

    farms->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(farms->hasFocus());
    EXPECT_EQ(widgetRowHeard(farms), u"Group, Client"_s);
    QTest::keyClick(farms, Qt::Key_Down);
    EXPECT_EQ(widgetRowHeard(farms), u"North, Oakdale"_s);

    // Rows that go and come are read as they stand now.
    delete farms->takeItem(0);
    farms->setCurrentRow(0);
    EXPECT_EQ(widgetRowHeard(farms), u"North, Oakdale"_s);
}

} // namespace
