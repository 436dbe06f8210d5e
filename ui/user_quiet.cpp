#include "ui/user_quiet.h"

#include <QCoreApplication>
#include <QEvent>

namespace ovira {

UserQuiet::UserQuiet(int ms, Moves moves, QObject* parent) : QObject(parent), m_moves(moves)
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(ms);
    connect(&m_wait, &QTimer::timeout, this, &UserQuiet::quiet);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

UserQuiet::~UserQuiet()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool UserQuiet::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the program passes here, some to objects being torn down: the type is all that is read.
    switch (event->type()) {
    case QEvent::MouseMove:
        if (m_moves == Moves::Ignored)
            break;
        [[fallthrough]];
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (m_wait.isActive())
            m_wait.start();
        Q_EMIT input();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ovira

#include "moc_user_quiet.cpp"
