#include "ui/focus_mark.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>

namespace ovira {

namespace {

// A 2 px ring in the highlight colour just inside `around` (the whole widget by default).
void drawRing(QWidget* widget, QRect around = {})
{
    QPainter painter(widget);
    QPen pen(widget->palette().color(QPalette::Active, QPalette::Highlight), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(around.isNull() ? widget->rect() : around).adjusted(1, 1, -1, -1));
}

// A list, table or painted scroll area shows the ring over the edge of what it shows: its own paint covers only its
// frame, which may be none, and the page inside a scroll area covers the area's background. The ring stands over
// the area's viewport as a child of the area. Over a list or table it also frames the current item, which a widget
// set into its row would cover.
class ViewportRing : public FocusRing {
public:
    explicit ViewportRing(QWidget* area) : FocusRing(area) { setObjectName(QStringLiteral("focusRing")); }

    // Stands over `area`, repainted as its current item moves or its content scrolls.
    void follow(QAbstractScrollArea* area)
    {
        for (const QMetaObject::Connection& link : std::as_const(m_links))
            disconnect(link);
        m_links.clear();
        if (parentWidget() != area)
            setParent(area);
        m_view = qobject_cast<QAbstractItemView*>(area);
        const auto repaint = [this] { update(); };
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            m_links << connect(bar, &QScrollBar::valueChanged, this, repaint);
        if (m_view && m_view->selectionModel())
            m_links << connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, repaint);
        if (m_view && m_view->model()) {
            const QAbstractItemModel* model = m_view->model();
            m_links << connect(model, &QAbstractItemModel::layoutChanged, this, repaint)
                    << connect(model, &QAbstractItemModel::modelReset, this, repaint)
                    << connect(model, &QAbstractItemModel::rowsInserted, this, repaint)
                    << connect(model, &QAbstractItemModel::rowsRemoved, this, repaint);
        }
        setGeometry(area->viewport()->geometry());
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        FocusRing::paintEvent(event);
        if (!m_view || !m_view->currentIndex().isValid())
            return;
        // The ring stands where the viewport stands: the item's place in the viewport is its place here.
        const QRect item = m_view->visualRect(m_view->currentIndex()).intersected(rect());
        if (!item.isEmpty())
            drawRing(this, item);
    }

private:
    QPointer<QAbstractItemView> m_view;
    QList<QMetaObject::Connection> m_links;
};

// A scroll area whose viewport takes the ring: not a text box, which shows its caret.
QAbstractScrollArea* ringedArea(QWidget* widget)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    if (!area || qobject_cast<QTextEdit*>(area) || qobject_cast<QPlainTextEdit*>(area) || !area->viewport() ||
        area->window()->windowType() == Qt::Popup)
        return nullptr;
    return area;
}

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
            // The window's mark of a keyboard focus change goes too: a focus the click moves on is the mouse's.
            forgetKeyboardFocusChange();
            byKeys(false);
            break;
        case QEvent::FocusIn: {
            // Focus events reach items inside a widget too (a browser's, a scene's), objects this filter must not
            // call: the widget is known as the application's focus widget, and only then is it touched.
            QWidget* focused = QApplication::focusWidget();
            if (!focused || static_cast<QObject*>(focused) != watched)
                break;
            // A focus given by Tab, Shift+Tab or a shortcut came by keys, however it was sent, if the window is marked
            // for a keyboard focus change as a Tab key marks it. A control a click hides passes the focus on with
            // Tab's reason too, in a window no key marked.
            if (const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                 reason == Qt::ShortcutFocusReason) &&
                focused->window()->testAttribute(Qt::WA_KeyboardFocusChange))
                byKeys(true);
            // Not every control repaints on its own as the focus comes and goes.
            m_focused = focused;
            focused->update();
            schedulePlaceRing();
            break;
        }
        case QEvent::FocusOut:
            // A widget may lose the focus while it is destroyed: it is repainted later, only if it still stands.
            if (watched == m_focused.data()) {
                QMetaObject::invokeMethod(
                    this, [focused = m_focused] { if (focused) focused->update(); }, Qt::QueuedConnection);
            }
            schedulePlaceRing();
            break;
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            if (m_ring && watched == m_ring->parent())
                schedulePlaceRing();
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
    QPointer<ViewportRing> m_ring;

    void byKeys(bool keys)
    {
        if (keys == m_byKeys)
            return;
        m_byKeys = keys;
        if (QWidget* focused = QApplication::focusWidget())
            focused->update();
        schedulePlaceRing();
    }

    static void forgetKeyboardFocusChange()
    {
        for (QWidget* window : {QApplication::activePopupWidget(), QApplication::activeWindow()})
            if (window)
                window->setAttribute(Qt::WA_KeyboardFocusChange, false);
        if (QWidget* focused = QApplication::focusWidget())
            focused->window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
    }

    // The ring is placed once the focus has settled, never while a widget the focus leaves is destroyed.
    void schedulePlaceRing()
    {
        if (m_ringPending)
            return;
        m_ringPending = true;
        QMetaObject::invokeMethod(this, &FocusMark::placeRing, Qt::QueuedConnection);
    }

    // The ring over the focused area's viewport while the focus came by keys; hidden otherwise.
    void placeRing()
    {
        m_ringPending = false;
        QWidget* focused = QApplication::focusWidget();
        QAbstractScrollArea* area = m_byKeys ? ringedArea(focused) : nullptr;
        if (!area) {
            if (m_ring)
                m_ring->hide();
            return;
        }
        if (!m_ring)
            m_ring = new ViewportRing(area);
        m_ring->follow(area);
    }

    // The control paints itself first; the ring goes over it, inside its edge, so that a picture of the control
    // alone shows it too.
    bool paintWithMark(QWidget* widget, QEvent* event)
    {
        m_painting = true;
        static_cast<QObject*>(widget)->event(event);
        m_painting = false;
        drawRing(widget);
        return true;
    }

    bool m_byKeys = false;
    bool m_painting = false;
    bool m_ringPending = false;
};

} // namespace

FocusRing::FocusRing(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::paintEvent(QPaintEvent*)
{
    drawRing(this);
}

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
