#pragma once

#include <QList>
#include <QModelIndex>
#include <QString>

#include <functional>

class QAbstractItemView;

namespace ovira {

// Something a click on an item (or on a picture drawn in it) does, under the name a screen reader says for it.
struct ItemAction {
    QString name;
    std::function<void()> run;
};

// What the clicks on the item at an index do, the click on the item itself first; none where a click does nothing.
using ItemActionsOf = std::function<QList<ItemAction>(const QModelIndex&)>;

// Gives the items of a plain item view (a list or a table painted by a delegate) the actions their clicks have, for
// the keyboard and for assistive technology alike:
// - Return, Enter and Space on the current item run its first action, as the click on it does; the menu key or
//   Shift+F10 offers all of its actions in a menu, the pictures' among them.
// - A screen reader's press on an item runs its first action, and each other action is offered under its name;
//   Qt's own actions of the item (its selection toggle) follow.
// The view keeps Qt's own accessible cells and their numbering (its focus notices name the right cell): each is
// handed out through a stand-in that adds the actions.
void installItemActions(QAbstractItemView* view, ItemActionsOf actionsOf);

// The keys alone, for a view whose items a screen reader presses through an interface of its own: Return, Enter and
// Space on the current item do what a click on it does, `press` getting the current index (a table's current cell).
// Keys with Ctrl, Alt or Shift, and keys an open editor of the view leaves, are left to the view.
void pressCurrentItemOnKeys(QAbstractItemView* view, std::function<void(const QModelIndex&)> press);

class BusinessList;

// The same keys on a business list's current row do what a click on the row's first link does (its document
// number, say), or where it has none, a click on its first picture.
void pressCurrentRowOnKeys(BusinessList* list);

} // namespace ovira
