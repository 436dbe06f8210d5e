#pragma once

#include <QPoint>

class QMenu;

namespace ovira {

// Whether a menu has an entry to show: a visible entry that is not a separator.
bool offersEntries(const QMenu& menu);

// Opens a menu at a place on the screen, only when it has an entry to show; false when it stays shut. An empty
// menu opened as a pop-up is a window of no size that still takes every key and click until it is shut.
bool popUpMenu(QMenu& menu, const QPoint& globalPos);

// The same for a menu asked for by keys (the Menu key, Shift+F10, a screen reader's "show menu"): its first entry
// that can be chosen is current, so Return chooses it and a screen reader says where the keys are.
bool popUpMenuByKeys(QMenu& menu, const QPoint& globalPos);

} // namespace ovira
