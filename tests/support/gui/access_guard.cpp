#include "tests/support/gui/access_guard.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>
#include <utility>

namespace ovira::test {

using namespace Qt::StringLiterals;
using namespace access_detail;

FocusListener::FocusListener()
{
    s_listener = this;
    m_previous = QAccessible::installUpdateHandler(&FocusListener::told);
}

FocusListener::~FocusListener()
{
    QAccessible::installUpdateHandler(m_previous);
    s_listener = nullptr;
}

QList<FocusListener::Told> FocusListener::takeTold()
{
    return std::exchange(m_told, {});
}

void FocusListener::told(QAccessibleEvent* event)
{
    FocusListener* listener = s_listener;
    if (!listener)
        return;
    if (event->type() == QAccessible::Focus) {
        Told told{event->object(), event->child(), {}};
        if (QAccessibleInterface* iface = event->accessibleInterface()) {
            told.name = iface->text(QAccessible::Name);
            // A list told as a whole: a screen reader reads the item it says has the focus.
            if (event->child() < 0)
                if (QAccessibleInterface* in = iface->focusChild(); in && in != iface && !in->object()) {
                    told.child = iface->indexOfChild(in);
                    told.name = in->text(QAccessible::Name);
                }
        }
        listener->m_told << told;
    }
    if (listener->m_previous) {
        listener->m_previous(event);
    } else {
        // Qt's own bridge hears it as if no one listened.
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(&FocusListener::told);
    }
}

namespace {

QtMessageHandler g_previousHandler = nullptr;

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static const QLatin1StringView kSigns[] = {"Cannot create accessible child interface"_L1,
                                               "Cannot create accessible interface"_L1,
                                               "QAccessibleTable::child: Invalid index"_L1};
    if (type == QtWarningMsg || type == QtCriticalMsg)
        for (QLatin1StringView sign : kSigns)
            if (message.contains(sign)) {
                ADD_FAILURE() << "A screen reader asked for what the widget could not give: "
                              << message.toStdString();
                break;
            }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// The focus brought to `widget` as a Tab key brings it: the window marked for a keyboard focus change, then the
// focus given with Tab's reason.
void arriveByTab(QWidget* widget)
{
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    widget->setFocus(Qt::TabFocusReason);
}

void pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (clock.elapsed() < ms);
}

bool readOnly(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->isReadOnly();
    return false;
}

QAbstractItemView* viewAround(const QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(up))
            return view;
    return nullptr;
}

bool isStop(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
           !widget->size().isEmpty();
}

// A control the user sees and Tab must reach: not a part of another, not disabled, not read-only, not wholly out of
// sight, not an item of a list (the arrows reach those).
bool mustBeReached(QWidget* widget, const QWidget* window)
{
    return widget->window() == window && widget->isVisible() && widget->isEnabled() && isControl(widget) &&
           !partOfAnother(widget) && !widget->size().isEmpty() && !widget->visibleRegion().isEmpty() &&
           !readOnly(widget) && !viewAround(widget);
}

// The Tab stop a focused widget stands for: a list's editor stands for its list.
QWidget* stopOf(QWidget* focused)
{
    if (QAbstractItemView* view = focused ? viewAround(focused) : nullptr)
        return view;
    return focused;
}

// The next stop after `from` in the focus chain outside it, as Tab would go had it left.
QWidget* nextStopOutside(QWidget* from, bool forward)
{
    QWidget* at = forward ? from->nextInFocusChain() : from->previousInFocusChain();
    for (int i = 0; at && at != from && i < 100000; ++i) {
        if (at->window() == from->window() && isStop(at) && !from->isAncestorOf(at) && !partOfAnother(at))
            return at;
        at = forward ? at->nextInFocusChain() : at->previousInFocusChain();
    }
    return nullptr;
}

QString shownText(const QModelIndex& index)
{
    QString text = index.data(Qt::DisplayRole).toString().trimmed();
    if (text.isEmpty())
        text = index.data(Qt::AccessibleTextRole).toString().trimmed();
    return text.section(u'\n', 0, 0).trimmed();
}

// The focused widget as drawn: a list's current item, or the whole widget.
QImage shot(QWidget* widget)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->currentIndex().isValid()) {
        // The current item as the screen shows it: what its row holds and what stands over the view included.
        const QRect item = view->visualRect(view->currentIndex()).intersected(view->viewport()->rect());
        if (!item.isEmpty())
            return view->grab(item.translated(view->viewport()->pos())).toImage();
    }
    return widget->grab().toImage();
}

// Closes what opens while the guard presses (a menu, a dialog, a message), and tells what it closed: a key or click
// that opens a window of its own is known by it, and the walk goes on.
class Closer : public QObject {
public:
    // What is open already (the dialog being walked) stays open.
    Closer()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                m_before.insert(top);
        m_timer.setInterval(40);
        connect(&m_timer, &QTimer::timeout, this, [this] { closeOpen(); });
        m_timer.start();
    }
    QStringList take()
    {
        closeOpen();
        return std::exchange(m_closed, {});
    }
    void closeOpen()
    {
        for (int i = 0; i < 20; ++i) {
            QWidget* open = QApplication::activePopupWidget();
            if (!open || m_before.contains(open))
                open = QApplication::activeModalWidget();
            if (!open || m_before.contains(open))
                return;
            m_closed << u"opens "_s + describe(open);
            if (auto* dialog = qobject_cast<QDialog*>(open))
                dialog->reject();
            else
                open->close();
        }
    }

private:
    QTimer m_timer;
    QStringList m_closed;
    QSet<const QWidget*> m_before;
};

struct Walker {
    Walker(QWidget* window, const KeyWalk& walk) : window(window), walk(walk) {}

    QWidget* window;
    const KeyWalk& walk;
    FocusListener listener;
    Closer closer;
    QStringList findings;
    QSet<const QWidget*> viewsDone;

    void add(const QWidget* widget, const QString& what) { findings << describe(widget) + u": "_s + what; }

    // The focus as told since the last key: the widget, or for a list its current item, by the name shown.
    void checkTold(QWidget* focused)
    {
        const QList<FocusListener::Told> told = listener.takeTold();
        if (!QAccessible::isActive())
            return; // no one is told anything: nothing to judge
        auto* view = qobject_cast<QAbstractItemView*>(focused);
        const auto aboutIt = [&](const FocusListener::Told& t) {
            return t.object == focused || (view && t.object == view->viewport()) ||
                   (focused->focusProxy() && t.object == focused->focusProxy());
        };
        QList<FocusListener::Told> mine;
        for (const FocusListener::Told& t : told)
            if (aboutIt(t))
                mine << t;
        if (mine.isEmpty()) {
            add(focused, u"the focus comes to it untold to a screen reader"_s);
            return;
        }
        if (view && view->currentIndex().isValid()) {
            const QString shown = shownText(view->currentIndex());
            QString heard;
            for (const FocusListener::Told& t : mine)
                if (t.child >= 0) {
                    heard = t.name;
                    if (!t.name.trimmed().isEmpty() && (shown.isEmpty() || t.name.contains(shown)))
                        return;
                }
            add(focused, u"its current item \""_s + shown + u"\" is told as \""_s + heard + u'"');
            return;
        }
        if (mine.last().name.trimmed().isEmpty())
            add(focused, u"the focus is told without a name"_s);
    }

    void checkVisible(QWidget* widget)
    {
        QPointer<QWidget> focused = widget;
        // The focus comes by keys: a style marks it as it marks a focus the keyboard moved.
        focused->clearFocus();
        pump(10);
        if (!focused)
            return; // an editor that ends with its focus
        arriveByTab(focused);
        focused->update();
        pump(20);
        const QImage with = shot(focused);
        focused->clearFocus();
        pump(30);
        if (!focused)
            return; // an editor that ends with its focus
        const QImage without = shot(focused);
        arriveByTab(focused);
        pump(30);
        listener.takeTold();
        // A dialog's default button keeps its mark without the focus, the mark Return acts on: it stays marked.
        const auto* button = qobject_cast<const QPushButton*>(focused.data());
        if (with == without && !(button && button->isDefault()))
            add(focused, u"the focus on it does not show"_s);
    }

    void checkSpace(QWidget* focused)
    {
        auto* button = qobject_cast<QAbstractButton*>(focused);
        if (!button)
            return;
        // Space presses a button as its click does: it goes down on the key's press and clicks on its release. The
        // guard looks at the press and lets it go again, so the page stays as it is.
        QPointer<QAbstractButton> pressed = button;
        closer.take();
        QTest::keyPress(button, Qt::Key_Space);
        // A button whose click opens its menu opens it on the key's press.
        const bool down = !pressed || pressed->isDown() || !closer.take().isEmpty();
        if (pressed)
            pressed->setDown(false);
        if (!down)
            add(focused, u"Space does not press it"_s + stateAround(pressed));
    }

    // What stood around a key that did nothing, for a finding a slow machine alone meets.
    static QString stateAround(const QWidget* widget)
    {
        const QWidget* modal = QApplication::activeModalWidget();
        const QWidget* popup = QApplication::activePopupWidget();
        const QWidget* focus = QApplication::focusWidget();
        return u" (enabled "_s + (widget && widget->isEnabled() ? u"yes"_s : u"no"_s) + u", its window active "_s +
               (widget && widget->isActiveWindow() ? u"yes"_s : u"no"_s) + u", modal "_s +
               (modal ? describe(modal) : u"none"_s) + u", pop-up "_s + (popup ? describe(popup) : u"none"_s) +
               u", focus on "_s + (focus ? describe(focus) : u"nothing"_s) + u')';
    }

    void checkChartMenu(QWidget* chart)
    {
        for (const auto& [key, modifiers, name] :
             {std::tuple{Qt::Key_Menu, Qt::NoModifier, u"the menu key"_s},
              std::tuple{Qt::Key_F10, Qt::ShiftModifier, u"Shift+F10"_s}}) {
            closer.take();
            QTest::keyClick(chart, key, modifiers);
            pump(100);
            bool opened = false;
            for (const QString& closed : closer.take())
                opened = opened || closed.contains(u"QMenu"_s);
            if (!opened)
                add(chart, name + u" opens no menu"_s);
            if (!chart->hasFocus())
                arriveByTab(chart);
        }
        listener.takeTold();
    }

    // What the user sees and the service receives after `act`: requests sent, windows opened, pages switched.
    QStringList effectOf(const std::function<void()>& act)
    {
        const QStringList sentBefore = walk.requests ? walk.requests() : QStringList{};
        QHash<const QStackedWidget*, const QWidget*> pages;
        for (QStackedWidget* stack : window->findChildren<QStackedWidget*>())
            if (stack->isVisible())
                pages.insert(stack, stack->currentWidget());
        QSet<const QWidget*> windows;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                windows.insert(top);
        closer.take();
        act();
        pump(150);
        if (walk.settle)
            walk.settle();
        pump(150);
        QStringList effect = closer.take();
        const QStringList sentAfter = walk.requests ? walk.requests() : QStringList{};
        for (qsizetype i = sentBefore.size(); i < sentAfter.size(); ++i)
            effect << u"sends "_s + sentAfter[i];
        for (auto it = pages.cbegin(); it != pages.cend(); ++it)
            if (const auto* stack = it.key(); window->isAncestorOf(stack) && stack->currentWidget() != it.value())
                effect << u"shows "_s + (stack->currentWidget() ? describe(stack->currentWidget()) : u"nothing"_s);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !windows.contains(top))
                effect << u"opens "_s + describe(top);
        effect.removeDuplicates();
        effect.sort();
        return effect;
    }

    // Brings the page back as it was before a key or click acted, the list focused on the same item.
    QAbstractItemView* restored(QPointer<QAbstractItemView> view, int row, int column)
    {
        closer.take();
        if (walk.restore)
            walk.restore();
        pump(50);
        if (!view || !view->isVisible() || !view->model())
            return nullptr;
        window->activateWindow();
        arriveByTab(view);
        const QModelIndex index = view->model()->index(row, column, view->rootIndex());
        if (index.isValid() && view->currentIndex() != index)
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        view->scrollTo(index);
        pump(30);
        listener.takeTold();
        return view;
    }

    // Return and Space on the current item do what a click on it does, or a double-click where a click does nothing:
    // tried on the current item and the few below it, up to the first a click acts on.
    void checkKeysActAsClick(QAbstractItemView* start)
    {
        QPointer<QAbstractItemView> view = start;
        const QModelIndex current = view->currentIndex();
        if (!current.isValid() || !view->model())
            return;
        const int column = current.column();
        const int rows = view->model()->rowCount(view->rootIndex());
        const auto at = [&]() -> std::optional<QPoint> {
            const QRect rect = view->visualRect(view->currentIndex()).intersected(view->viewport()->rect());
            return rect.isEmpty() ? std::nullopt : std::optional<QPoint>(rect.center());
        };
        for (int row = current.row(); row < rows && row < current.row() + 4; ++row) {
            if (!restored(view, row, column) || !at())
                return;
            const QString item = shownText(view->currentIndex());
            QStringList click = effectOf([&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, *at()); });
            QString how = u"a click"_s;
            if (!restored(view, row, column) || !at())
                return;
            if (click.isEmpty()) {
                click = effectOf([&] {
                    const QPoint p = *at();
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
                    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, p);
                });
                how = u"a double-click"_s;
                if (!restored(view, row, column))
                    return;
            }
            if (click.isEmpty())
                continue; // a click only chooses this item
            for (const auto& [key, name] :
                 {std::pair{Qt::Key_Return, u"Return"_s}, std::pair{Qt::Key_Space, u"Space"_s}}) {
                const QStringList keyed = effectOf([&] { QTest::keyClick(view, key); });
                // Each thing the click did the key does too (a request the page sends on its own may come with
                // either).
                const bool same = std::all_of(click.cbegin(), click.cend(),
                                              [&](const QString& did) { return keyed.contains(did); });
                if (!same)
                    add(view, name + u" on \""_s + item + u"\" does not do what "_s + how + u" does (" + how +
                                  u": " + click.join(u", "_s) + u"; " + name + u": " +
                                  (keyed.isEmpty() ? u"nothing"_s : keyed.join(u", "_s)) + u')');
                if (!restored(view, row, column))
                    return;
            }
            return;
        }
    }

    void checkView(QAbstractItemView* view)
    {
        if (viewsDone.contains(view))
            return;
        viewsDone.insert(view);
        QAbstractItemModel* model = view->model();
        const int rows = model ? model->rowCount(view->rootIndex()) : 0;
        if (rows == 0)
            return;
        if (!view->currentIndex().isValid()) {
            add(view, u"the focus comes to it with no current item"_s);
            QTest::keyClick(view, Qt::Key_Home);
            listener.takeTold();
            if (!view->currentIndex().isValid())
                return;
        }
        if (rows > 1) {
            const QModelIndex was = view->currentIndex();
            QTest::keyClick(view, was.row() + 1 < rows ? Qt::Key_Down : Qt::Key_Up);
            pump(50);
            if (!view->hasFocus())
                arriveByTab(view);
            if (view->currentIndex() == was) {
                add(view, u"Down does not move its current item"_s);
                listener.takeTold();
            } else {
                checkTold(view);
            }
        }
        if (QWidget* focused = QApplication::focusWidget(); focused && focused != view && !view->isAncestorOf(focused))
            return; // the arrow took the user elsewhere: told above as the current item's move
        QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
        pump(20);
        if (QWidget* back = QApplication::focusWidget(); back == view || (back && view->isAncestorOf(back)))
            add(view, u"Shift+Tab stays inside it"_s);
        arriveByTab(view);
        pump(20);
        listener.takeTold();
        checkKeysActAsClick(view);
    }

    void run()
    {
        window->activateWindow();
        window->raise();
        (void)QTest::qWaitForWindowActive(window, 2000);
        QWidget* first = nullptr;
        for (QWidget* at = window->nextInFocusChain(); at && at != window; at = at->nextInFocusChain())
            if (at->window() == window && isStop(at) && !partOfAnother(at)) {
                first = at;
                break;
            }
        if (!first) {
            findings << describe(window) + u": no Tab stop at all"_s;
            return;
        }
        arriveByTab(first);
        pump(30);
        listener.takeTold();
        QList<QPointer<QWidget>> walked;
        QSet<const QWidget*> reached;
        QPointer<QWidget> focused = first;
        bool byTab = false; // the focus came by the Tab before, not put there by the guard
        for (int step = 0; focused && step < walk.maxStops; ++step) {
            QPointer<QWidget> stop = stopOf(focused);
            if (reached.contains(stop))
                break; // round again
            reached.insert(stop);
            walked << stop;
            if (byTab)
                checkTold(focused);
            else
                listener.takeTold();
            if (focused)
                checkVisible(focused);
            if (focused)
                checkSpace(focused);
            if (stop && isChart(stop) && chartActsOnClick(stop))
                checkChartMenu(stop);
            if (auto* view = qobject_cast<QAbstractItemView*>(stop.data()))
                checkView(view);
            if (stop && stop->window() != window)
                break;
            if (!stop)
                break;
            focused = QApplication::focusWidget();
            if (!focused || stopOf(focused) != stop) {
                arriveByTab(stop);
                pump(20);
                focused = QApplication::focusWidget();
            }
            if (!focused)
                break;
            listener.takeTold();
            QTest::keyClick(focused, Qt::Key_Tab);
            pump(20);
            QWidget* next = QApplication::focusWidget();
            // A date or a number of several parts takes Tab from part to part before it passes it on.
            for (int part = 0; qobject_cast<QAbstractSpinBox*>(stop.data()) && next && stopOf(next) == stop && part < 6;
                 ++part) {
                listener.takeTold();
                QTest::keyClick(next, Qt::Key_Tab);
                pump(20);
                next = QApplication::focusWidget();
            }
            if (!stop)
                break;
            if (!next || next->window() != window) {
                findings << describe(stop) + u": Tab takes the focus out of the window"_s;
                break;
            }
            if (stopOf(next) == stop) {
                add(stop, (qobject_cast<QAbstractItemView*>(stop.data()) ? u"Tab stays inside it"_s
                                                                         : u"Tab does not leave it"_s) +
                              stateAround(stop));
                next = nextStopOutside(stop, true);
                if (!next)
                    break;
                arriveByTab(next);
                pump(20);
                listener.takeTold();
                next = QApplication::focusWidget();
                if (!next)
                    break;
                focused = next;
                byTab = false;
                continue;
            }
            focused = next;
            byTab = true;
        }
        // Of a group of radio buttons Tab reaches the one chosen, and the arrows the others.
        const auto groupReached = [&](const QWidget* widget) {
            const auto* radio = qobject_cast<const QAbstractButton*>(widget);
            if (!radio || !radio->autoExclusive())
                return false;
            for (const QWidget* stop : std::as_const(reached))
                if (const auto* other = qobject_cast<const QAbstractButton*>(stop);
                    other && other->autoExclusive() && other->parentWidget() == radio->parentWidget())
                    return true;
            return false;
        };
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (mustBeReached(widget, window) && !reached.contains(widget) &&
                !(widget->focusProxy() && reached.contains(widget->focusProxy())) && !groupReached(widget))
                add(widget, u"Tab never reaches it"_s);
        // Reading order: of two stops Tab goes between within one parent, the second wholly above the first in the
        // same column sends the keyboard back up the page, and wholly left of it in the same line back along it.
        for (qsizetype i = 1; i < walked.size(); ++i) {
            const QWidget* before = walked[i - 1];
            const QWidget* after = walked[i];
            if (!before || !after || before->parentWidget() != after->parentWidget())
                continue;
            const QRect was = before->geometry();
            const QRect now = after->geometry();
            if (now.bottom() < was.top() && now.left() < was.right() && was.left() < now.right())
                add(after, u"Tab comes to it from "_s + describe(before) + u", below it");
            else if (now.right() < was.left() && now.top() < was.bottom() && was.top() < now.bottom())
                add(after, u"Tab comes to it from "_s + describe(before) + u", to its right");
        }
    }
};

} // namespace

void installAccessWarningCheck()
{
    g_previousHandler = qInstallMessageHandler(&onMessage);
}

QStringList keyFindings(QWidget* window, const KeyWalk& walk)
{
    Walker walker(window, walk);
    walker.run();
    walker.findings.removeDuplicates();
    return walker.findings;
}

QStringList popupKeyFindings(QWidget* window, QWidget* shown, const QString& what)
{
    QStringList findings;
    QPointer<QWidget> popup = shown; // one that closes may free itself
    // A pop-up may keep its controls in a window of its own (a browser's): the focus there is in it too.
    const auto inPopup = [popup] {
        for (QWidget* w = QApplication::focusWidget(); popup && w; w = w->parentWidget())
            if (w == popup)
                return true;
        return false;
    };
    // Whether or not the pop-up took the keyboard when it showed, a user who went back to the main window reaches
    // it again by Tab there.
    window->activateWindow();
    pump(30);
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != window || inPopup()) {
        focused = nullptr;
        for (QWidget* at = window->nextInFocusChain(); at && at != window && !focused; at = at->nextInFocusChain())
            if (at->window() == window && isStop(at) && at != popup && !popup->isAncestorOf(at))
                focused = at;
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
        pump(30);
    }
    QSet<const QWidget*> seen;
    for (int step = 0; focused && step < 400 && !inPopup() && !seen.contains(focused); ++step) {
        seen.insert(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
        pump(10);
        focused = QApplication::focusWidget();
    }
    pump(30);
    if (!inPopup()) {
        findings << what + u": Tab never brings the focus to it"_s;
        // Escape is still tried, with the focus put in it by other means.
        for (QWidget* child : popup->findChildren<QWidget*>())
            if (isStop(child)) {
                popup->activateWindow();
                child->setFocus(Qt::OtherFocusReason);
                break;
            }
        pump(30);
        if (!inPopup())
            return findings;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // A pop-up may slide away before it hides.
    for (int waited = 0; popup && popup->isVisible() && waited < 1000; waited += 50)
        pump(50);
    if (popup && popup->isVisible())
        findings << what + u": Escape does not close it"_s;
    return findings;
}

} // namespace ovira::test
