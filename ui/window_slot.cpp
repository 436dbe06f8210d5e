#include "ui/window_slot.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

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

namespace {

bool isTabStop(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool within(const QWidget* outer, const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget())
        if (at == outer)
            return true;
    return false;
}

} // namespace

PopUpKeys::PopUpKeys(QWidget* popup, QWidget* first, std::function<void()> close)
    : QObject(popup), m_popup(popup), m_first(first), m_close(std::move(close))
{
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == popup->window() &&
                                                        !within(popup, focused))
        m_opener = focused;
    popup->installEventFilter(this);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), popup);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &PopUpKeys::close);
    orderTabStops();
}

void PopUpKeys::setOwnWindow(QWidget* window)
{
    m_ownWindow = window;
    // Escape anywhere in that window, its page included.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &PopUpKeys::close);
    m_popup->setFocusPolicy(Qt::TabFocus);
    if (m_first)
        m_first->installEventFilter(this);
    // A waiting window of the sign-in may still stand over the main window, and no other window takes input
    // meanwhile: the keyboard is taken once it has gone and the main window has it back.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &PopUpKeys::takeKeyboard);
}

void PopUpKeys::setTakesKeyboardWhenShown(bool takes)
{
    m_takesKeyboard = takes;
    if (takes && m_popup && m_popup->isVisible()) {
        m_wantsKeyboard = true;
        takeKeyboard();
    }
}

void PopUpKeys::orderTabStops()
{
    // Controls in a window of their own are reached through the pop-up's place instead.
    if (m_ownWindow || !m_popup || !m_opener || !m_first || m_first->window() != m_popup->window())
        return;
    // The opener, then the pop-up's controls in their own order, then what came after the opener before.
    QList<QWidget*> stops{m_first};
    QWidget* top = m_popup->window();
    for (QWidget* at = top->nextInFocusChain(); at && at != top; at = at->nextInFocusChain())
        if (at != m_popup && at != m_first && within(m_popup, at))
            stops << at;
    QWidget* previous = m_opener;
    for (QWidget* stop : std::as_const(stops)) {
        if (stop->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

QWidget* PopUpKeys::keyboardWindow() const
{
    return m_ownWindow ? m_ownWindow.data() : m_popup.data();
}

bool PopUpKeys::hasKeyboard() const
{
    if (m_ownWindow && m_ownWindow->isActiveWindow())
        return true;
    const QWidget* focused = QApplication::focusWidget();
    return m_popup && focused && within(m_popup, focused);
}

void PopUpKeys::close()
{
    const bool hadKeyboard = hasKeyboard();
    if (m_close)
        m_close();
    if (hadKeyboard)
        giveKeyboardBack();
}

void PopUpKeys::popUpGoing()
{
    if (hasKeyboard())
        giveKeyboardBack();
    m_wantsKeyboard = false;
}

void PopUpKeys::giveKeyboardBack()
{
    m_wantsKeyboard = false;
    if (!m_popup)
        return;
    if (m_ownWindow)
        m_popup->window()->activateWindow();
    if (m_opener && m_opener->isVisible() && m_opener->isEnabled())
        m_opener->setFocus(Qt::PopupFocusReason);
}

void PopUpKeys::takeKeyboard()
{
    if (!m_wantsKeyboard || !m_popup || !m_popup->isVisible() || !m_first)
        return;
    if (!m_ownWindow) {
        m_wantsKeyboard = false;
        m_first->setFocus(Qt::PopupFocusReason);
        return;
    }
    if (m_ownWindow->isActiveWindow()) {
        m_wantsKeyboard = false;
        return;
    }
    if (QApplication::activeModalWidget())
        return;
    // A window not on the screen yet cannot take the keyboard: once its first control is drawn, it is.
    if (!m_ownWindow->windowHandle() || !m_ownWindow->windowHandle()->isExposed())
        return;
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == m_popup->window())
        m_opener = focused;
    m_ownWindow->activateWindow();
    m_first->setFocus(Qt::PopupFocusReason);
}

void PopUpKeys::leaveForTheNextStop()
{
    QWidget* next = nullptr;
    for (QWidget* at = m_popup->nextInFocusChain(); at && at != m_popup; at = at->nextInFocusChain())
        if (at->window() == m_popup->window() && isTabStop(at) && !within(m_popup, at)) {
            next = at;
            break;
        }
    m_popup->window()->activateWindow();
    if (next)
        next->setFocus(Qt::TabFocusReason);
}

bool PopUpKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_popup.data()) {
        switch (event->type()) {
        case QEvent::Show:
            m_wantsKeyboard = m_takesKeyboard;
            takeKeyboard();
            break;
        case QEvent::Hide:
            // Gone with the keyboard in it (closed, or the user signed out): the keyboard is back where it was.
            if (hasKeyboard())
                giveKeyboardBack();
            m_wantsKeyboard = false;
            break;
        case QEvent::FocusIn:
            // Reached by Tab in the main window: the keyboard goes on to the pop-up's own window. Coming back to the
            // main window (its activation) leaves the keyboard here, so the user is not sent back against their will.
            if (const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                m_ownWindow && m_first && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
                m_ownWindow->activateWindow();
                m_first->setFocus(reason);
            }
            break;
        default:
            break;
        }
    }
    if (watched == m_first.data() && m_ownWindow) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
                leaveForTheNextStop();
                return true;
            }
        }
        if (event->type() == QEvent::Paint && m_wantsKeyboard)
            QMetaObject::invokeMethod(this, &PopUpKeys::takeKeyboard, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ovira

#include "moc_window_slot.cpp"
