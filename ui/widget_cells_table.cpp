#include "ui/widget_cells_table.h"

#include "ui/widget_rows_view.h"

using namespace Qt::StringLiterals;

namespace ovira {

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

} // namespace ovira

#include "moc_widget_cells_table.cpp"
