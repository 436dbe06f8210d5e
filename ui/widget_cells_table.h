#pragma once

#include <QTableWidget>

namespace ovira {

// A table whose cells are widgets (edits, buttons). A plain table tells assistive technology of its item cells
// only, so widgets set into its cells could be neither found nor pressed but with the mouse; this one has them,
// row by row, as its accessible children.
class WidgetCellsTable : public QTableWidget {
    Q_OBJECT
public:
    explicit WidgetCellsTable(QWidget* parent = nullptr);
};

} // namespace ovira
