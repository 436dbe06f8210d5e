#include "ui/table_cells.h"

#include <QTableWidgetItem>

namespace ovira {

QTableWidgetItem* fixedCell(const QString& text, Qt::Alignment align)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace ovira
