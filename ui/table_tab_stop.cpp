#include "ui/table_tab_stop.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QTableView>

namespace ovira {

namespace {

// Marks a widget set into a view that Tab would stop on were it not there: the keys reach it through the view.
constexpr char kRowControl[] = "ovira_rowControl";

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

// A widget set into a view: the nearest view whose viewport holds `widget`, and the widget set there (a child of
// that viewport) that is or holds `widget`.
struct SetInto {
    QAbstractItemView* view = nullptr;
    QWidget* cell = nullptr;
};

SetInto setIntoView(QWidget* widget)
{
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        auto* holder = parent ? qobject_cast<QAbstractItemView*>(parent->parentWidget()) : nullptr;
        if (holder && parent == holder->viewport())
            return {holder, w};
    }
    return {};
}

// The outermost view `widget` is or stands in (a header's link stands in its table), within its window.
QAbstractItemView* outermostView(QWidget* widget)
{
    QAbstractItemView* found = nullptr;
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            found = view;
    return found;
}

// The view whose Tab stop `widget` is part of: the view itself, one whose open editor holds it, or one a widget
// holding it is set into. None for a view in a pop-up, whose keys are the pop-up's.
QAbstractItemView* tableOf(QWidget* widget)
{
    QAbstractItemView* view = outermostView(widget);
    if (!view || view->window()->windowType() == Qt::Popup)
        return nullptr;
    return view;
}

// Takes a widget set into a view out of the Tab walk, and its parts with it; the keys reach it through the view.
// A view that Tab never stops on itself leaves its widgets as they are: they are its only way in.
void keepInsideView(QWidget* widget, bool withParts)
{
    const SetInto at = setIntoView(widget);
    QAbstractItemView* view = at.view ? outermostView(at.view) : nullptr;
    if (!view || (view->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        return;
    QList<QWidget*> all{widget};
    if (withParts)
        all += widget->findChildren<QWidget*>();
    for (QWidget* w : std::as_const(all))
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            w->setProperty(kRowControl, true);
            w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
        }
}

// A widget taken out of a view gets its Tab stops back.
void giveBackTabStops(QWidget* widget)
{
    if (setIntoView(widget).view)
        return;
    QList<QWidget*> all{widget};
    all += widget->findChildren<QWidget*>();
    for (QWidget* w : std::as_const(all))
        if (w->property(kRowControl).toBool()) {
            w->setProperty(kRowControl, QVariant());
            w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() | Qt::TabFocus));
        }
}

// The controls of a widget set into a view that Tab goes between while the focus is in it, in the Tab chain's order.
QList<QWidget*> controlsOf(QWidget* cell)
{
    QList<QWidget*> controls;
    if (!cell)
        return controls;
    const QWidget* window = cell->window();
    QWidget* w = cell;
    for (int i = 0; w && i < 100000; ++i) {
        const bool control = w->property(kRowControl).toBool() || (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if ((w == cell || cell->isAncestorOf(w)) && control && w->isEnabled() && w->isVisibleTo(window) &&
            !w->focusProxy())
            controls << w;
        w = w->nextInFocusChain();
        if (w == cell)
            break;
    }
    return controls;
}

// The widget of the view's current cell or row the keys bring the focus into: the current cell's own, a table's
// spanning cell's, or (but for Space, which a row's tick takes) another of the current row's.
QWidget* currentRowWidget(const QAbstractItemView* view, bool cellOnly)
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return nullptr;
    if (QWidget* own = view->indexWidget(current))
        return own;
    if (qobject_cast<const QTableView*>(view)) {
        const QModelIndex spanning = view->indexAt(view->visualRect(current).center());
        return spanning.isValid() && spanning != current ? view->indexWidget(spanning) : nullptr;
    }
    if (cellOnly || !view->model())
        return nullptr;
    for (int column = 0; column < view->model()->columnCount(current.parent()); ++column)
        if (QWidget* other = view->indexWidget(current.siblingAtColumn(column)))
            return other;
    return nullptr;
}

// Return, Enter, F2 or Space on a view whose current row holds a widget: one button is pressed, as its click does;
// else the focus goes into the widget's first control. False where the row holds none, and the view keeps the key.
bool enterRowWidget(QAbstractItemView* view, QKeyEvent* key)
{
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    const int k = key->key();
    const bool space = k == Qt::Key_Space;
    if (held != Qt::NoModifier || !(k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_F2 || space) ||
        ViewState::editing(view) || view->window()->windowType() == Qt::Popup)
        return false;
    const QList<QWidget*> controls = controlsOf(currentRowWidget(view, space));
    if (controls.isEmpty())
        return false;
    if (auto* button = qobject_cast<QAbstractButton*>(controls.first()); button && controls.size() == 1 && k != Qt::Key_F2) {
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
    view->scrollTo(view->currentIndex());
    controls.first()->setFocus(Qt::TabFocusReason);
    return true;
}

// Escape in a widget set into a view gives the focus back to the view, on the widget's cell.
bool backToView(QWidget* focused)
{
    const SetInto at = setIntoView(focused);
    QAbstractItemView* view = at.view ? tableOf(at.view) : nullptr;
    if (!view || openEditorOf(at.view))
        return false;
    if (view == at.view && view->selectionModel()) {
        const QModelIndex cell = view->indexAt(at.cell->geometry().center());
        if (cell.isValid() && view->indexWidget(cell) == at.cell)
            view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    }
    view->setFocus(Qt::OtherFocusReason);
    return true;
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
    const auto inside = [view](const QWidget* w) { return w == view || view->isAncestorOf(w); };
    QWidget* found = nullptr;
    // Forward, the first after the view in the chain; backward, the last before it (the chain runs round).
    for (QWidget* w = view->nextInFocusChain(); w && w != view; w = w->nextInFocusChain()) {
        // The view's viewport hands the focus to the view itself.
        QWidget* taker = tabTaker(w, window);
        if (!taker || inside(w) || inside(taker))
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
    // Events reach items inside a widget too (a browser's scene sends them focus events), objects this filter must
    // not call: the event's kind is judged first, and a key's receiver only as the application's focus widget.
    const QEvent::Type type = event->type();
    if (type == QEvent::ParentChange || type == QEvent::Polish) {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        keepInsideView(widget, type == QEvent::ParentChange);
        if (type == QEvent::ParentChange)
            giveBackTabStops(widget);
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    QWidget* widget = QApplication::focusWidget();
    if (!widget || static_cast<QObject*>(widget) != watched)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    bool forward = true;
    if (!isTabKey(key, forward)) {
        if (type != QEvent::KeyPress)
            return false;
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && backToView(widget))
            return true;
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        return view && enterRowWidget(view, key);
    }
    QAbstractItemView* view = tableOf(widget);
    if (!view)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Ctrl+Tab is the table's to leave by, before any shortcut of the window (a tab bar's) takes it.
        key->accept();
        return true;
    }
    // In a widget set into a row, Tab goes on among its controls first.
    if (const SetInto at = setIntoView(widget); at.view && !openEditorOf(at.view)) {
        const QList<QWidget*> controls = controlsOf(at.cell);
        // The control that is the focused widget, else the innermost one holding it (a button inside an edit).
        qsizetype here = controls.indexOf(widget);
        for (qsizetype i = 0; i < controls.size() && !controls.contains(widget); ++i)
            if (controls[i]->isAncestorOf(widget) && (here < 0 || controls[here]->isAncestorOf(controls[i])))
                here = i;
        const qsizetype next = here + (forward ? 1 : -1);
        if (here >= 0 && next >= 0 && next < controls.size()) {
            controls[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            key->accept();
            return true;
        }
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
