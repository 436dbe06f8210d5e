#pragma once

#include <QListWidget>
#include <QMetaObject>

#include <functional>

class QAbstractItemView;

namespace ovira {

// An item view (tree, table or list) with widgets set into its rows (setItemWidget, setIndexWidget): Qt tells a
// screen reader of such a view's items only, so the check boxes, dates and edits of its rows would never be reached.
// This gives views of the class `type` (a QAbstractItemView) accessible children laid out as Qt lays out a view's
// cells (a header's sections first, then row by row), where a cell that holds a widget is that widget, so a screen
// reader walks the rows' items and widgets in the rows' order, and the view's own notices (the current cell) still
// name the right child. An item is read by its accessible text, else its text, else its hint; one with a tick box
// is read with its tick, and a screen reader's press or toggle ticks or unticks it as a click on its box does.
// A row's widget taking the focus scrolls its row into view.
// Called from the constructor of `type`, once its model is set, with the view being built (see
// installAccessibleClass).
void installWidgetRowsAccessibility(const QMetaObject& type, QAbstractItemView* built);

// The item role that marks a cell a click acts on (a picture, a link, a painted button): its accessible press, and
// Return or Space while it is the view's current cell, do what that click does: the view's clicked(), or the press
// given to setCellPress. Such a cell is read by its accessible text, else its text, else its hint when its text is
// a glyph ("+", "✔") rather than words.
constexpr int kCellPressableRole = Qt::UserRole + 500;
// What a press of a pressable cell of `view` does, where its click does more than the view's clicked() tells.
void setCellPress(QAbstractItemView* view, std::function<void(const QModelIndex&)> press);
// The same for a view that decides itself which of its cells a screen reader may press (`pressable`, besides those
// marked with kCellPressableRole): a painted button, or a value cell whose press opens its editor. Its keys stay the
// view's own. Its cells also take a screen reader's SetFocus: the cell becomes current with the focus in the view.
void setCellPress(QAbstractItemView* view, std::function<bool(const QModelIndex&)> pressable,
                  std::function<void(const QModelIndex&)> press);

// Scrolls `view` to the row of a widget set into it whenever that widget, or one inside it, takes the focus.
void scrollToFocusedRowWidgets(QAbstractItemView* view);

// A list of items, some of whose rows hold a widget (a button among the entries), that a screen reader reads item by
// item and widget by widget.
class ItemsAndWidgetsList : public QListWidget {
    Q_OBJECT
public:
    explicit ItemsAndWidgetsList(QWidget* parent = nullptr);
};

} // namespace ovira
