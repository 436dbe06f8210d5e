#include "ui/click_sequence.h"

#include <QMouseEvent>
#include <QWidget>

namespace ovira {

ClickSequence::ClickSequence(QWidget* watched) : QObject(watched)
{
    watched->installEventFilter(this);
}

bool ClickSequence::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (type == QEvent::MouseButtonPress) {
            m_second = false;
            m_shownAtPress = m_shown;
        } else if (type == QEvent::MouseButtonDblClick) {
            m_second = true;
        } else {
            m_releaseEndsDouble = m_second;
            m_second = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ovira
