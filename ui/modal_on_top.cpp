#include "ui/modal_on_top.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ovira {

ModalsOnTop::ModalsOnTop(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool ModalsOnTop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::WinIdChange) && watched->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(watched);
        const Qt::WindowType kind = widget->windowType();
        const bool covers = widget->isWindow() && !widget->isModal() && kind != Qt::Popup && kind != Qt::ToolTip &&
                            kind != Qt::SplashScreen;
        // Once the new window is on the screen, so the raise comes after it.
        if (covers && QApplication::activeModalWidget() && !m_pending) {
            m_pending = true;
            QTimer::singleShot(0, this, &ModalsOnTop::raiseModals);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ModalsOnTop::raiseModals()
{
    m_pending = false;
    // Qt lists the top-level widgets in no set order; the modal stack is what counts: the one taking input last.
    QWidgetList modals;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isModal() && widget->isVisible() && widget != QApplication::activeModalWidget())
            modals.append(widget);
    if (QWidget* active = QApplication::activeModalWidget())
        modals.append(active);
    for (QWidget* modal : std::as_const(modals))
        modal->raise();
}

void installModalsOnTop()
{
    if (!qApp->findChild<ModalsOnTop*>(QString(), Qt::FindDirectChildrenOnly))
        new ModalsOnTop(qApp);
}

} // namespace ovira

#include "moc_modal_on_top.cpp"
