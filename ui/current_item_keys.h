#pragma once

#include <QModelIndex>

#include <functional>

class QAbstractItemView;

namespace ovira {

// Return, Enter and Space on the view's current item do what a click on that item does: `press` gets the current
// index (a table's current cell). Keys with Ctrl, Alt or Shift, and keys an editor of the view leaves, are
// left to the view.
void pressCurrentItemOnKeys(QAbstractItemView* view, std::function<void(const QModelIndex&)> press);

class BusinessList;

// The same keys on a business list's current row do what a click on the row's first link does (its document
// number, say), or where it has none, a click on its first picture.
void pressCurrentRowOnKeys(BusinessList* list);

} // namespace ovira
