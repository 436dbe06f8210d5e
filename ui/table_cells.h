#pragma once

#include <QList>

#include <QString>
#include <Qt>

class QTableView;
class QTableWidget;
class QTableWidgetItem;

namespace ovira {

// A table cell that shows service text and takes no typing or selection, centred in its height.
QTableWidgetItem* fixedCell(const QString& text, Qt::Alignment align = Qt::AlignLeft);

// Sizes the columns of a table to what they show: each at least its `least` width (the design's, 0 when not
// given), as wide as its heading and its widest cell (text or cell widget), at most `most`. A column the header
// stretches keeps its stretch while the view has room for every column's texts; otherwise it takes its texts'
// width and the view scrolls. The room beyond every column's texts goes to the stretched columns by their texts, not
// in equal shares. In a view too narrow for every column's texts the `yielding` columns (long free texts shown whole
// in their hints) narrow first, down to their headings, before the view scrolls. A text still cut by its column
// shows whole in its hint: an item's own hint, or for any cell the model gives no hint, one shown while the pointer
// rests on it. Run it after the rows are in.
void fitColumnsToContent(QTableView* table, const QList<int>& least = {}, int most = 420,
                         const QList<int>& yielding = {});

} // namespace ovira
