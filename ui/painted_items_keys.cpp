#include "ui/painted_items_keys.h"

#include "ui/focus_mark.h"
#include "ui/painted_items_accessible.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace ovira {

namespace {

// How far the frame stands out round its item, so the item itself stays readable.
constexpr int kFrameMargin = 2;

// Brings [low, high] of a scroll bar's page into view, its start first when it is longer than the page.
void scrollSpanIntoView(QScrollBar* bar, int low, int high, int page)
{
    if (low < 0)
        bar->setValue(bar->value() + low);
    else if (high > page)
        bar->setValue(bar->value() + std::min(low, high - page));
}

} // namespace

PaintedItemsKeys::PaintedItemsKeys(QWidget* widget) : QObject(widget), m_widget(widget), m_canvas(widget)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        m_canvas = area->viewport();
        // A scroll by the wheel or the bar moves the current item under its frame.
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, &PaintedItemsKeys::placeFrame);
    }
    if (widget->focusPolicy() == Qt::NoFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
    // The frame round the current item: the focus ring, drawn over the item.
    m_frame = new FocusRing(m_canvas);
    m_frame->setObjectName(QStringLiteral("currentItemFrame"));
    widget->installEventFilter(this);
    if (m_canvas != widget)
        m_canvas->installEventFilter(this);
    for (QObject* child : m_canvas->children())
        watchEditor(child);
}

void PaintedItemsKeys::watchEditor(QObject* child)
{
    if (child->isWidgetType() && child != m_frame.data() && child != m_canvas)
        child->installEventFilter(this);
}

PaintedItems* PaintedItemsKeys::items() const
{
    // Null while the widget is taken down (its PaintedItems part goes first).
    return dynamic_cast<PaintedItems*>(m_widget);
}

int PaintedItemsKeys::current() const
{
    return validCurrent();
}

int PaintedItemsKeys::pressableFrom(int from, int step) const
{
    const PaintedItems* list = items();
    if (!list)
        return -1;
    for (int i = from; i >= 0 && i < list->paintedItemCount(); i += step)
        if (list->paintedItemPressable(i))
            return i;
    return -1;
}

int PaintedItemsKeys::validCurrent() const
{
    const PaintedItems* list = items();
    // In the middle of a change there are no items; the current one is looked for again once it has ended.
    if (!list || list->paintedItemsChanging())
        return -1;
    const int count = list->paintedItemCount();
    const auto holdsCurrent = [&](int i) {
        return list->paintedItemPressable(i) && list->paintedItemIdentity(i) == m_currentIdentity;
    };
    if (m_current >= 0 && m_current < count && holdsCurrent(m_current))
        return m_current;
    // The items changed: the current one stays current where it moved to (a filter), else the first one is.
    int found = -1;
    for (int i = 0; i < count && found < 0 && !m_currentIdentity.isEmpty(); ++i)
        if (holdsCurrent(i))
            found = i;
    m_current = found >= 0 ? found : pressableFrom(0, 1);
    m_currentIdentity = m_current >= 0 ? list->paintedItemIdentity(m_current) : QString();
    return m_current;
}

void PaintedItemsKeys::moveTo(int index)
{
    if (index < 0)
        return;
    m_current = index;
    m_currentIdentity = items()->paintedItemIdentity(index);
    scrollIntoView(index);
    placeFrame();
    tellScreenReader(index);
}

void PaintedItemsKeys::scrollIntoView(int index)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(m_widget);
    const PaintedItems* list = items();
    if (!area || !list)
        return;
    const QRect r = list->paintedItemRect(index).translated(m_canvas->mapFrom(m_widget, QPoint(0, 0)));
    if (r.isEmpty())
        return;
    scrollSpanIntoView(area->verticalScrollBar(), r.top(), r.bottom() + 1, m_canvas->height());
    scrollSpanIntoView(area->horizontalScrollBar(), r.left(), r.right() + 1, m_canvas->width());
}

void PaintedItemsKeys::placeFrame()
{
    if (!m_frame)
        return;
    const PaintedItems* list = items();
    const int index = m_widget->hasFocus() ? validCurrent() : -1;
    const QRect r = index >= 0 ? list->paintedItemRect(index) : QRect();
    if (r.isEmpty()) {
        if (!m_frame->isHidden())
            m_frame->hide();
        return;
    }
    // Only what changed is touched: each change repaints the canvas, and its paint places the frame again.
    const QRect inCanvas = r.translated(m_canvas->mapFrom(m_widget, QPoint(0, 0)));
    const QRect wanted = inCanvas.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin);
    if (m_frame->geometry() != wanted)
        m_frame->setGeometry(wanted);
    if (m_canvas->children().constLast() != m_frame.data())
        m_frame->raise();
    if (m_frame->isHidden())
        m_frame->show();
}

void PaintedItemsKeys::tellScreenReader(int index)
{
    paintedItemFocused(m_widget, index);
}

bool PaintedItemsKeys::isItemKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

bool PaintedItemsKeys::keyPressed(int key)
{
    PaintedItems* list = items();
    const int now = validCurrent();
    if (!list || now < 0)
        return false;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        moveTo(pressableFrom(now - 1, -1));
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
        moveTo(pressableFrom(now + 1, 1));
        return true;
    case Qt::Key_Home:
        moveTo(pressableFrom(0, 1));
        return true;
    case Qt::Key_End:
        moveTo(pressableFrom(list->paintedItemCount() - 1, -1));
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The press may change the items (a question loads its answer): the frame finds its place afterwards.
        list->pressPaintedItem(now);
        placeFrame();
        return true;
    default:
        return false;
    }
}

bool PaintedItemsKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched != m_widget && watched != m_canvas) {
        // An editor inside the widget (an item's edit box) has its key whole: what it leaves of a key that moves or
        // presses an item stops with it. Return that ended its edit must not press the list's current item too.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isItemKey(key->key()))
            return false;
        watched->event(event);
        key->accept();
        return true;
    }
    if (watched == m_canvas && event->type() == QEvent::ChildAdded)
        watchEditor(static_cast<QChildEvent*>(event)->child());
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                return false;
            return keyPressed(key->key());
        }
        case QEvent::FocusIn: {
            const int now = validCurrent();
            placeFrame();
            // After the widget's own focus is told, so the item is what is read last.
            QMetaObject::invokeMethod(
                this,
                [this, now] {
                    if (now >= 0 && now == validCurrent())
                        tellScreenReader(now);
                },
                Qt::QueuedConnection);
            break;
        }
        case QEvent::FocusOut:
        case QEvent::Resize:
            placeFrame();
            break;
        default:
            break;
        }
    }
    if (watched == m_canvas) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The item a click pressed is where the keys go on from: the last one drawn under the pointer.
            const PaintedItems* list = items();
            const QPoint at = m_canvas->mapTo(m_widget, static_cast<QMouseEvent*>(event)->position().toPoint());
            for (int i = list ? list->paintedItemCount() - 1 : -1; i >= 0; --i)
                if (list->paintedItemPressable(i) && list->paintedItemRect(i).contains(at)) {
                    m_current = i;
                    m_currentIdentity = list->paintedItemIdentity(i);
                    break;
                }
        } else if (event->type() == QEvent::Paint && m_frame) {
            // The items may have moved or changed since the frame was placed; it follows on the next turn.
            QMetaObject::invokeMethod(this, &PaintedItemsKeys::placeFrame, Qt::QueuedConnection);
        }
    }
    return false;
}

} // namespace ovira

#include "moc_painted_items_keys.cpp"
