#pragma once

#include <QPoint>

class QMenu;

namespace ovira {

// Whether a menu has an entry to show: a visible entry that is not a separator.
bool offersEntries(const QMenu& menu);

// Opens a menu at a place on the screen, only when it has an entry to show; false when it stays shut. An empty
// menu opened as a pop-up is a window of no size that still takes every key and click until it is shut.
bool popUpMenu(QMenu& menu, const QPoint& globalPos);

} // namespace ovira
