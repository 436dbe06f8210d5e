#include "ui/focus_mark.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace ovira {

namespace {

class FocusMark : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            byKeys(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            byKeys(false);
            break;
        case QEvent::FocusIn:
            // A focus given by Tab, Shift+Tab or a shortcut came by keys, however it was sent.
            if (const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
                byKeys(true);
            // Not every control repaints on its own as the focus comes and goes.
            if (watched->isWidgetType()) {
                m_focused = static_cast<QWidget*>(watched);
                m_focused->update();
            }
            break;
        case QEvent::FocusOut:
            // A widget may lose the focus while it is destroyed: it is repainted later, only if it still stands.
            if (watched == m_focused.data())
                QMetaObject::invokeMethod(
                    this, [focused = m_focused] { if (focused) focused->update(); }, Qt::QueuedConnection);
            break;
        case QEvent::Paint:
            if (m_byKeys && watched == QApplication::focusWidget() && !m_painting &&
                takesFocusMark(static_cast<QWidget*>(watched)))
                return paintWithMark(static_cast<QWidget*>(watched), event);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> m_focused;

    void byKeys(bool keys)
    {
        if (keys == m_byKeys)
            return;
        m_byKeys = keys;
        if (QWidget* focused = QApplication::focusWidget())
            focused->update();
    }

    // The control paints itself first; the ring goes over it, inside its edge, so that a picture of the control
    // alone shows it too.
    bool paintWithMark(QWidget* widget, QEvent* event)
    {
        m_painting = true;
        static_cast<QObject*>(widget)->event(event);
        m_painting = false;
        QPainter painter(widget);
        QPen pen(widget->palette().color(QPalette::Active, QPalette::Highlight), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(widget->rect()).adjusted(1, 1, -1, -1));
        return true;
    }

    bool m_byKeys = false;
    bool m_painting = false;
};

} // namespace

bool takesFocusMark(const QWidget* widget)
{
    if (!widget || widget->isWindow() || qobject_cast<const QMenu*>(widget))
        return false;
    // A browser draws through the graphics card, not a painter; it shows its own focus.
    if (widget->inherits("QOpenGLWidget") || widget->inherits("QQuickWidget") ||
        widget->testAttribute(Qt::WA_PaintOnScreen))
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QAbstractScrollArea*>(widget))
        return false;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && combo->isEditable())
        return false;
    return true;
}

void installFocusMark()
{
    static QPointer<FocusMark> mark;
    if (!mark)
        qApp->installEventFilter(mark = new FocusMark(qApp));
}

} // namespace ovira
