#include "ui/modal_on_top.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ovira {

namespace {

// The window a closed modal window stood over, or the modal window still open, takes input again; unless another
// window of the program took it meanwhile.
void giveInputBack(QWidget* under)
{
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = under;
    if (!target || !target->isVisible())
        return;
    const QWidget* active = QApplication::activeWindow();
    if (active == target || (active && active->isVisible()))
        return;
    target->activateWindow();
}

} // namespace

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
    if (type == QEvent::WindowDeactivate && watched->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(watched);
        // A modal window that loses input because it is being closed, not because the user went to another program.
        if (widget->isWindow() && widget->isModal() && widget->isHidden()) {
            // Once the window has gone (a message deletes itself on close), so the step finds what stands now.
            QPointer<QWidget> under = widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
            QTimer::singleShot(0, this, [under] { giveInputBack(under); });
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
