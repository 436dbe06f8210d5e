#pragma once

#include <QString>
#include <Qt>

class QTableWidgetItem;

namespace ovira {

// A table cell that shows service text and takes no typing or selection, centred in its height.
QTableWidgetItem* fixedCell(const QString& text, Qt::Alignment align = Qt::AlignLeft);

} // namespace ovira
