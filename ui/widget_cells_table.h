#pragma once

#include <QTableWidget>

class QTableWidgetItem;

namespace ovira {

// A table whose cells are widgets (edits, buttons), or a mix of widgets and item cells. A plain table tells
// assistive technology of its item cells only, so widgets set into its cells could be neither found nor pressed
// but with the mouse; this one has them all, row by row, as its accessible children: a widget as itself, an item
// cell by its accessible text, else its text, else its hint (a picture).
class WidgetCellsTable : public QTableWidget {
    Q_OBJECT
public:
    explicit WidgetCellsTable(QWidget* parent = nullptr);
};

// An item cell a click acts on (a picture, a link): its accessible press clicks it, as the mouse does.
void setCellPressable(QTableWidgetItem* item, bool pressable = true);

} // namespace ovira
