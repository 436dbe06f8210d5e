#pragma once

#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestmouse.h>

namespace ovira::test {

// Left-button input as the window system gives it: to the window, which hands each event to the widget under the
// pointer at that moment, so an overlay that the first click of a double-click opened is there for the second.
// `pos` is in `widget`'s coordinates; the widget's window must be shown. The place in the window is found through
// the widgets, not the screen: a window just moved or resized may not yet agree with the screen about where it is.
inline void windowDoubleClick(QWidget* widget, const QPoint& pos)
{
    QWindow* window = widget->window()->windowHandle();
    QTest::mouseDClick(window, Qt::LeftButton, {}, widget->mapTo(widget->window(), pos));
}

inline void windowClick(QWidget* widget, const QPoint& pos)
{
    QWindow* window = widget->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, widget->mapTo(widget->window(), pos));
}

// The pointer moved there through the window: the widgets it leaves and enters are told, as on a real screen.
inline void windowMove(QWidget* widget, const QPoint& pos)
{
    QWindow* window = widget->window()->windowHandle();
    QTest::mouseMove(window, widget->mapTo(widget->window(), pos));
}

} // namespace ovira::test
