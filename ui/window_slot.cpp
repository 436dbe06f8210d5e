#include "ui/window_slot.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

WindowSlot::WindowSlot(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A tool window stays over the window it belongs to and keeps no task-bar entry of its own.
    m_holder = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint);
    m_holder->setObjectName(u"windowSlotHolder"_s);
    // Showing a page must not take the keyboard from what the user is typing in.
    m_holder->setAttribute(Qt::WA_ShowWithoutActivating);
    m_holder->setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(m_holder);
    layout->setContentsMargins(0, 0, 0, 0);
}

WindowSlot::~WindowSlot()
{
    for (const QPointer<QWidget>& watched : std::as_const(m_watched))
        if (watched)
            watched->removeEventFilter(this);
}

void WindowSlot::setContent(QWidget* content)
{
    if (m_content == content)
        return;
    delete m_content.data();
    m_content = content;
    if (content)
        m_holder->layout()->addWidget(content);
    updateShown();
}

void WindowSlot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchAncestors();
    updateShown();
}

void WindowSlot::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_holder->hide();
}

bool WindowSlot::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        followSlot();
        break;
    case QEvent::ParentChange:
        watchAncestors();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool WindowSlot::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        followSlot();
        break;
    case QEvent::WindowStateChange:
        if (watched == window())
            updateShown();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Every widget between the slot and its window: any of them moving moves the slot on the screen.
void WindowSlot::watchAncestors()
{
    for (const QPointer<QWidget>& watched : std::as_const(m_watched))
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_watched.append(widget);
        if (widget->isWindow())
            break;
    }
}

void WindowSlot::followSlot()
{
    if (!isVisible())
        return;
    const QRect place(mapToGlobal(QPoint(0, 0)), size());
    if (m_holder->geometry() != place)
        m_holder->setGeometry(place);
}

void WindowSlot::updateShown()
{
    const bool wanted = m_content && isVisible() && !window()->isMinimized();
    if (!wanted) {
        m_holder->hide();
        return;
    }
    followSlot();
    if (m_holder->isHidden()) {
        m_holder->show();
        restack();
    }
}

// The newest window is on top; put the slots back in their order, and any open message over them all.
void WindowSlot::restack()
{
    QList<WindowSlot*> shown;
    for (WindowSlot* slot : window()->findChildren<WindowSlot*>())
        if (slot->m_holder->isVisible())
            shown.append(slot);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const WindowSlot* a, const WindowSlot* b) { return a->m_level < b->m_level; });
    if (shown.size() > 1 && shown.last() != this)
        for (WindowSlot* slot : std::as_const(shown))
            slot->m_holder->raise();
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->raise();
}

} // namespace ovira

#include "moc_window_slot.cpp"
