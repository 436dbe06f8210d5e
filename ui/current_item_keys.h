#pragma once

#include <QModelIndex>

#include <functional>

class QAbstractItemView;

namespace ovira {

// Return, Enter and Space on the view's current item do what a click on that item does: `press` gets the current
// index (a table's current cell). Keys with Ctrl, Alt or Shift, and keys an editor of the view leaves, are
// left to the view.
void pressCurrentItemOnKeys(QAbstractItemView* view, std::function<void(const QModelIndex&)> press);

} // namespace ovira
