#include "ui/table_tab_stop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

namespace ovira {

namespace {

// Tab or Shift+Tab, alone or with Ctrl; true in `forward` for Tab.
bool isTabKey(const QKeyEvent* key, bool& forward)
{
    const Qt::KeyboardModifiers held =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->key() == Qt::Key_Backtab) {
        forward = false;
        return true;
    }
    if (key->key() != Qt::Key_Tab)
        return false;
    forward = !held.testFlag(Qt::ShiftModifier);
    return true;
}

// Whether a cell's editor is open: a view tells its state to its subclasses only.
struct ViewState : QAbstractItemView {
    static bool editing(const QAbstractItemView* view)
    {
        return (view->*(&ViewState::state))() == QAbstractItemView::EditingState;
    }
};

// The editor open in one of the view's cells (not a widget set into a row for good), if any: the one that holds the
// focus, else the current cell's.
QWidget* openEditorOf(const QAbstractItemView* view)
{
    if (!ViewState::editing(view))
        return nullptr;
    const QWidget* viewport = view->viewport();
    for (QWidget* w = QApplication::focusWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (w->parentWidget() == viewport)
            return w;
    return view->indexWidget(view->currentIndex());
}

// The view whose cells `widget` stands for: the view itself, or one whose open editor holds it. None for a widget
// set into a row, which is a control of its own, and for a view in a pop-up, whose keys are the pop-up's.
QAbstractItemView* tableOf(QWidget* widget)
{
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    if (!view) {
        for (QWidget* up = widget ? widget->parentWidget() : nullptr; up && !up->isWindow(); up = up->parentWidget())
            if (auto* holder = qobject_cast<QAbstractItemView*>(up)) {
                const QWidget* editor = openEditorOf(holder);
                if (editor && (editor == widget || editor->isAncestorOf(widget)))
                    view = holder;
                break;
            }
    }
    if (!view || view->window()->windowType() == Qt::Popup)
        return nullptr;
    return view;
}

// The widget that takes the focus for `widget`, Tab may bring it there, as Qt's own Tab walk decides; null when not.
QWidget* tabTaker(QWidget* widget, const QWidget* window)
{
    if (widget->window() != window || !widget->isEnabled() || !widget->isVisibleTo(window))
        return nullptr;
    QWidget* taker = widget;
    while (taker->focusProxy())
        taker = taker->focusProxy();
    return taker->isEnabled() && (taker->focusPolicy() & Qt::TabFocus) == Qt::TabFocus ? taker : nullptr;
}

} // namespace

QWidget* tabNeighbourOf(QAbstractItemView* view, bool forward)
{
    const QWidget* window = view->window();
    const QWidget* editor = openEditorOf(view);
    const auto inEditor = [editor](const QWidget* w) { return editor && (w == editor || editor->isAncestorOf(w)); };
    QWidget* found = nullptr;
    // Forward, the first after the view in the chain; backward, the last before it (the chain runs round).
    for (QWidget* w = view->nextInFocusChain(); w && w != view; w = w->nextInFocusChain()) {
        // The view's viewport hands the focus to the view itself.
        QWidget* taker = tabTaker(w, window);
        if (!taker || taker == view || inEditor(w) || inEditor(taker))
            continue;
        found = w;
        if (forward)
            break;
    }
    return found;
}

TableTabStop::TableTabStop(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool TableTabStop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    bool forward = true;
    if (!isTabKey(key, forward))
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != QApplication::focusWidget())
        return false;
    QAbstractItemView* view = tableOf(widget);
    if (!view)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Ctrl+Tab is the table's to leave by, before any shortcut of the window (a tab bar's) takes it.
        key->accept();
        return true;
    }
    // An open editor loses the focus to the next control, and its delegate writes it then, once.
    if (QWidget* next = tabNeighbourOf(view, forward))
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    key->accept();
    return true;
}

void installTableTabStop()
{
    static TableTabStop* rule = nullptr;
    if (!rule)
        rule = new TableTabStop(qApp);
}

} // namespace ovira
