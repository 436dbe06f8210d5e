/*
 * Records, from the watched widget's left-button events, what a control's release and double-click
 * handlers ask about. As an event filter it runs before the widget's own handlers, so the answers
 * already cover the event being handled.
 */
#include "ui/click_sequence.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QWidget>

namespace ovira {

ClickSequence::ClickSequence(QWidget* watched) : QObject(watched)
{
    watched->installEventFilter(this);
    if (auto* view = qobject_cast<QAbstractItemView*>(watched->parentWidget()); view && view->viewport() == watched)
        m_view = view;
}

bool ClickSequence::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (type == QEvent::MouseButtonPress) {
            m_second = false;
            m_shownAtPress = m_shown;
            if (m_view)
                m_itemAtPress = m_view->indexAt(at);
        } else if (type == QEvent::MouseButtonDblClick) {
            m_second = true;
            if (m_view)
                m_itemAtSecond = m_view->indexAt(at);
        } else {
            // In press, release, double-click press, release, m_second is false at the first
            // release and true at the second, so only the second counts as ending a double-click.
            m_releaseEndsDouble = m_second;
            m_second = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ovira
