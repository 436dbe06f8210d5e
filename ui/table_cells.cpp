#include "ui/table_cells.h"

#include "ui/hint_events.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <algorithm>

namespace ovira {

QTableWidgetItem* fixedCell(const QString& text, Qt::Alignment align)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

void fitColumnsToContent(QTableWidget* table, const QList<int>& least, int most)
{
    constexpr int kPadding = 14; // the cell's margins and a little air
    QHeaderView* header = table->horizontalHeader();
    for (int column = 0; column < table->columnCount(); ++column) {
        if (table->isColumnHidden(column))
            continue;
        int width = std::max(least.value(column), header->isHidden() ? 0 : header->sectionSizeHint(column));
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->columnSpan(row, column) > 1)
                continue;
            if (const auto* edit = qobject_cast<const QLineEdit*>(table->cellWidget(row, column))) {
                width = std::max(width, edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * kPadding);
                if (edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * kPadding > most)
                    const_cast<QLineEdit*>(edit)->setToolTip(plainHint(edit->text()));
            } else if (const QWidget* cell = table->cellWidget(row, column)) {
                width = std::max(width, cell->sizeHint().width());
            } else if (const QTableWidgetItem* item = table->item(row, column))
                width = std::max(width, QFontMetrics(item->font()).horizontalAdvance(item->text()) + kPadding);
        }
        if (header->sectionResizeMode(column) != QHeaderView::Stretch)
            table->setColumnWidth(column, std::max(least.value(column), std::min(width, most)));
    }
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column) {
            QTableWidgetItem* item = table->item(row, column);
            if (!item || table->columnSpan(row, column) > 1)
                continue;
            // A hint of the cell's own (a prompt, a reason) stays; a cut text gets its whole text.
            if (QFontMetrics(item->font()).horizontalAdvance(item->text()) + kPadding > table->columnWidth(column))
                item->setToolTip(plainHint(item->text()));
        }
}

} // namespace ovira
