#include "ui/press_sequence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace ovira {

namespace {

const char* const kPassesSecondPress = "ovira_passesSecondPress";

// What lies under `overlay` at the pointer, once the overlay lets the mouse through.
const QWidget* widgetUnder(QWidget* overlay, QPoint global)
{
    QWidget* top = overlay->window();
    const QPoint at = top->mapFromGlobal(global);
    const bool transparent = overlay->testAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    const QWidget* under = top->childAt(at);
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    return under;
}

} // namespace

void passSecondPressThrough(QWidget* overlay)
{
    overlay->setProperty(kPassesSecondPress, true);
}

PressSequence::PressSequence(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool PressSequence::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);

    if (watched->isWindowType()) {
        // What the window system delivers: one window event per press or release, before any widget sees it.
        if (type == QEvent::MouseButtonRelease) {
            m_delivering = Delivery::None;
            return false;
        }
        // The platform may deliver a double-click's second press twice (the press, then the double-click): one press.
        if (type == QEvent::MouseButtonDblClick)
            return false;
        const QPoint at = mouse->globalPosition().toPoint();
        const bool second = m_haveFirst && mouse->button() == m_firstButton &&
                            mouse->timestamp() - m_firstTime < quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
                            (at - m_firstAt).manhattanLength() <= QGuiApplication::styleHints()->mouseDoubleClickDistance();
        m_swallowing = false;
        if (second) {
            m_delivering = Delivery::Second;
            m_haveFirst = false; // a third press begins a sequence of its own
        } else {
            m_delivering = Delivery::First;
            m_haveFirst = true;
            m_firstTime = mouse->timestamp();
            m_firstAt = at;
            m_firstButton = mouse->button();
            m_firstReceiver = nullptr;
        }
        return false;
    }

    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    if (type == QEvent::MouseButtonRelease) {
        if (!m_swallowing)
            return false;
        // The swallowed press's release, at the widget it reached first: the window still ends its press.
        m_swallowing = false;
        mouse->accept();
        return true;
    }
    if (widgetPress(widget, mouse->globalPosition().toPoint())) {
        mouse->accept();
        return true;
    }
    return false;
}

bool PressSequence::widgetPress(QWidget* widget, QPoint global)
{
    if (m_swallowing)
        return true; // the double-click event after a swallowed second press
    const Delivery delivering = m_delivering;
    m_delivering = Delivery::None; // the widget reached first is the receiver; its parents only see it passed on
    if (delivering == Delivery::First) {
        m_firstReceiver = widget;
        return false;
    }
    if (delivering != Delivery::Second)
        return false;
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (button && !button->autoRepeat()) {
        m_swallowing = true;
        return true;
    }
    // An overlay that hands a double-click on (with what it holds, where that lets the press pass) counts as what
    // lies under it.
    const QWidget* target = widget;
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (w->property(kPassesSecondPress).toBool()) {
            target = widgetUnder(w, global);
            break;
        }
    // An editor the first press opened in a list's cell is part of that list.
    if (m_firstReceiver && target && (target == m_firstReceiver || m_firstReceiver->isAncestorOf(target)))
        return false;
    m_swallowing = true;
    return true;
}

void installPressSequence()
{
    static PressSequence* sequence = nullptr;
    if (!sequence)
        sequence = new PressSequence(qApp);
}

} // namespace ovira
