#pragma once

#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestmouse.h>

namespace ovira::test {

// Left-button input as the window system gives it: to the window, which hands each event to the widget under the
// pointer at that moment, so an overlay that the first click of a double-click opened is there for the second.
// `pos` is in `widget`'s coordinates; the widget's window must be shown.
inline void windowDoubleClick(QWidget* widget, const QPoint& pos)
{
    QWindow* window = widget->window()->windowHandle();
    QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(widget->mapToGlobal(pos)));
}

inline void windowClick(QWidget* widget, const QPoint& pos)
{
    QWindow* window = widget->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(widget->mapToGlobal(pos)));
}

// The pointer moved there through the window: the widgets it leaves and enters are told, as on a real screen.
inline void windowMove(QWidget* widget, const QPoint& pos)
{
    QWindow* window = widget->window()->windowHandle();
    QTest::mouseMove(window, window->mapFromGlobal(widget->mapToGlobal(pos)));
}

} // namespace ovira::test
