#pragma once

#include <QObject>

class QAbstractItemView;
class QWidget;

namespace ovira {

// Every table, grid and list of the program is one Tab stop: the arrows move inside it, and Tab, Shift+Tab and
// Ctrl+(Shift+)Tab leave it in one step for the next or previous control of its window. Qt's own Tab-between-cells
// (a table's default) is never reached. With an editor open in a cell, Tab leaves the table too: the editor loses the
// focus as a click elsewhere takes it, so its delegate writes what was typed once, as on any other way out of a cell.
//
// Widgets set into a view's rows or over its headings (a button in a row, an edit in a cell, a heading's link) are
// part of the view, not stops of their own: Tab never stops on them on its way through the window. The keys reach
// them through the view: on the current row's widget Return, Enter or F2 (and Space where the current cell itself
// holds it) press it where it is one button, else bring the focus into it; there Tab and Shift+Tab go from control to
// control of that row's widget and then leave the view, and Escape gives the focus back to the view on that row.
// A click still focuses them, and a screen reader still reaches and presses them (ui/widget_rows_view.h).
//
// It reads the keys as they reach the focused widget, and the widgets as they are set into views, so it holds for
// every view made now or later; a view inside a pop-up (a combo box's list, a completer) is left to the pop-up.
class TableTabStop : public QObject {
public:
    explicit TableTabStop(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The control Tab (`forward`) or Shift+Tab reaches from `view` in its window, passing over what stands inside the
// view; null when there is none.
QWidget* tabNeighbourOf(QAbstractItemView* view, bool forward);

// The one for the program's whole run.
void installTableTabStop();

} // namespace ovira
