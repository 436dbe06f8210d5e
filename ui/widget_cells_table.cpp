#include "ui/widget_cells_table.h"

#include "ui/widget_rows_view.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// The cells a screen reader is told of, in row order: a widget, or an item with a text or a picture.
struct Cell {
    int row = -1;
    int column = -1;
    QWidget* widget = nullptr;
};

std::vector<Cell> cellsOf(const QTableWidget* table)
{
    std::vector<Cell> all;
    if (!table)
        return all;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->isRowHidden(row))
            continue;
        for (int column = 0; column < table->columnCount(); ++column) {
            if (table->isColumnHidden(column))
                continue;
            if (QWidget* widget = table->cellWidget(row, column))
                all.push_back({row, column, widget});
            else if (const QTableWidgetItem* item = table->item(row, column);
                     item && (!item->text().trimmed().isEmpty() || !item->icon().isNull()))
                all.push_back({row, column, nullptr});
        }
    }
    return all;
}

} // namespace

WidgetCellsTable::WidgetCellsTable(QWidget* parent) : QTableWidget(parent)
{
    // Its children are numbered as the table view numbers its cells in its own notices (the current cell), so what
    // a screen reader is told is the cell the keys are on.
    installWidgetRowsAccessibility(staticMetaObject, this);
}

void setCellPressable(QTableWidgetItem* item, bool pressable)
{
    item->setData(kCellPressableRole, pressable);
}

void tabThroughCellWidgets(QTableWidget* table)
{
    QWidget* before = table;
    for (const Cell& cell : cellsOf(table))
        if (cell.widget && (cell.widget->focusPolicy() & Qt::TabFocus)) {
            QWidget::setTabOrder(before, cell.widget);
            before = cell.widget;
        }
}

} // namespace ovira

#include "moc_widget_cells_table.cpp"
