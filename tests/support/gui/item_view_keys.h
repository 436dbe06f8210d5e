#pragma once

#include <QAbstractItemView>
#include <QTest>

namespace ovira::test {

// Walks the keyboard's current cell of `view` to (row, column) with the arrow keys, as a user does; false when the
// keys never get there.
inline bool arrowTo(QAbstractItemView* view, int row, int column)
{
    for (int i = 0; i < 1000 && view->currentIndex().row() != row; ++i)
        QTest::keyClick(view, view->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    for (int i = 0; i < 100 && view->currentIndex().column() != column; ++i)
        QTest::keyClick(view, view->currentIndex().column() < column ? Qt::Key_Right : Qt::Key_Left);
    return view->currentIndex().row() == row && view->currentIndex().column() == column;
}

} // namespace ovira::test
