#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QObject>
#include <QPlainTextEdit>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace ovira::test {

// A screen reader listening from before the window is built. Through AT-SPI Qt tells it of objects as they come,
// and it asks for each one's accessible interface, an item view's already while its base class sets the model;
// offscreen Qt tells no one, so this reader asks as each widget is given a child, which happens at the same stage.
class ListeningScreenReader : public QObject {
public:
    ListeningScreenReader() { qApp->installEventFilter(this); }
    ~ListeningScreenReader() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && watched->isWidgetType())
            QAccessible::queryAccessibleInterface(watched);
        return false;
    }
};

namespace access_detail {

inline QString describe(const QWidget* widget)
{
    QString what = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        what += u" \"" + widget->objectName() + u'"';
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        what += u" showing \"" + button->text() + u'"';
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (!up->objectName().isEmpty() && !up->objectName().startsWith(u"qt_")) {
            what += u" in " + up->objectName();
            break;
        }
    return what;
}

inline bool pressable(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// What stands for a click on this widget: a check box's or radio button's toggle, or the "show menu" of a tool
// button whose click only opens its menu; else the press.
inline bool pressableAsClicked(const QWidget* widget, QAccessibleInterface* iface)
{
    if (pressable(iface))
        return true;
    QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
    if (!actions)
        return false;
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (button && button->isCheckable() && actions->actionNames().contains(QAccessibleActionInterface::toggleAction()))
        return true;
    const auto* tool = qobject_cast<const QToolButton*>(widget);
    return tool && tool->menu() && tool->popupMode() == QToolButton::InstantPopup &&
           actions->actionNames().contains(QAccessibleActionInterface::showMenuAction());
}

// The items a widget draws itself (tiles, a row's cells), told as children without an object of their own; a table's
// headers are read as headers, not pressed.
inline QList<QAccessibleInterface*> paintedItems(QAccessibleInterface* iface)
{
    QList<QAccessibleInterface*> items;
    for (int i = 0; iface && i < iface->childCount(); ++i)
        if (QAccessibleInterface* item = iface->child(i); item && !item->object() && !item->state().invisible &&
                                                           item->role() != QAccessible::ColumnHeader &&
                                                           item->role() != QAccessible::RowHeader)
            items << item;
    return items;
}

inline bool named(QAccessibleInterface* iface)
{
    return iface && !iface->text(QAccessible::Name).trimmed().isEmpty();
}

// A chart: a figure a user reads; one a click acts on (its menu, a cursor) is a control.
inline bool isChart(const QWidget* widget)
{
    return widget->inherits("QCustomPlot");
}

// Whether anyone listens to `widget`'s signal of that name (a click on a chart is told by such signals).
inline bool heard(const QObject* object, const QMetaMethod& signal)
{
    struct Peek : QObject {
        using QObject::isSignalConnected;
    };
    return (object->*(&Peek::isSignalConnected))(signal);
}

// A chart a click acts on: one whose press, release, double-click or click on its parts is listened to, or whose
// context menu is.
inline bool chartActsOnClick(const QWidget* chart)
{
    const QMetaObject* meta = chart->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        const QByteArray name = method.name();
        const bool click = name == "mousePress" || name == "mouseRelease" || name == "mouseDoubleClick" ||
                           name.endsWith("Click") || name.endsWith("DoubleClick") ||
                           (name == "customContextMenuRequested" && chart->contextMenuPolicy() == Qt::CustomContextMenu);
        if (click && heard(chart, method))
            return true;
    }
    return false;
}

// A widget a click acts on: a button, a tab bar, a chart (its menu), an item view (its rows and cells), or one that
// shows the pointing hand over it.
inline bool actsOnClick(const QWidget* widget)
{
    const bool handOver = widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           (isChart(widget) && chartActsOnClick(widget)) ||
           qobject_cast<const QAbstractItemView*>(widget) || handOver;
}

// A control the keyboard must reach.
inline bool isControl(const QWidget* widget)
{
    return actsOnClick(widget) || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}

// Part of another control (a combo box's edit, a spin box's edit, a table's header, a scroll bar's arrows): that
// control answers.
inline bool partOfAnother(const QWidget* widget)
{
    if (qobject_cast<const QHeaderView*>(widget))
        return true;
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up))
            return true;
    return widget->objectName().startsWith(u"qt_");
}

// Set into an item view that is a Tab stop (a button in a row, a heading's link): a table is one Tab stop, and the
// keys reach what is set into it through it, as the key walk (keyFindings) takes them for part of the view.
inline bool insideTabStopView(const QWidget* widget)
{
    for (const QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(up) && (up->focusPolicy() & Qt::TabFocus))
            return true;
    return false;
}

// The widgets a screen reader reaches walking down the accessibility tree from the windows `widgets` stand in (a
// window of its own, such as a popup, is one the reader lists beside the program's main window).
inline QSet<const QObject*> reachedByReader(const QList<QWidget*>& widgets)
{
    QSet<const QObject*> reached;
    QList<QAccessibleInterface*> todo;
    QSet<QWidget*> windows;
    for (QWidget* widget : widgets)
        if (QWidget* window = widget->window(); !windows.contains(window)) {
            windows.insert(window);
            todo << QAccessible::queryAccessibleInterface(window);
        }
    while (!todo.isEmpty() && reached.size() < 100000) {
        QAccessibleInterface* at = todo.takeLast();
        if (!at)
            continue;
        if (at->object() && reached.contains(at->object()))
            continue;
        if (at->object())
            reached.insert(at->object());
        for (int i = 0; i < at->childCount(); ++i)
            if (QAccessibleInterface* child = at->child(i); child && child->object())
                todo << child;
    }
    return reached;
}

// A cell a click acts on: one drawn as a button, a link, a picture or a tick box.
inline bool clickableRole(QAccessible::Role role)
{
    return role == QAccessible::Button || role == QAccessible::PushButton || role == QAccessible::Link ||
           role == QAccessible::Graphic || role == QAccessible::CheckBox || role == QAccessible::RadioButton;
}

// The items an item view gives a screen reader, as far as they show in the view: each has a name, and one drawn as
// a button, link, picture or tick box a press (a tick box a toggle). A table's headers are read, not judged.
inline QStringList itemFindings(QAbstractItemView* view, QAccessibleInterface* iface)
{
    using namespace Qt::StringLiterals;
    QStringList findings;
    const QRect shown(view->mapToGlobal(QPoint(0, 0)), view->size());
    int unnamed = 0;
    int unpressed = 0;
    QString firstUnnamed;
    QString firstUnpressed;
    // A long list's items beyond the first screens are the same kind of item as those before them.
    const int count = iface ? std::min(iface->childCount(), 4000) : 0;
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* item = iface->child(i);
        if (!item) {
            ++unnamed;
            if (firstUnnamed.isEmpty())
                firstUnnamed = u"child "_s + QString::number(i) + u" (none given)"_s;
            continue;
        }
        if (item->object() && item->object()->isWidgetType())
            continue; // a widget of its own (a scroll bar, an index widget): judged as a widget
        const QAccessible::Role role = item->role();
        if (role == QAccessible::ColumnHeader || role == QAccessible::RowHeader || item->state().invisible ||
            item->state().offscreen)
            continue;
        const QRect at = item->rect();
        if (at.isEmpty() || !at.intersects(shown))
            continue;
        if (!named(item)) {
            ++unnamed;
            if (firstUnnamed.isEmpty())
                firstUnnamed = u"child "_s + QString::number(i);
        }
        if (clickableRole(role)) {
            QAccessibleActionInterface* actions = item->actionInterface();
            const QStringList names = actions ? actions->actionNames() : QStringList{};
            if (!names.contains(QAccessibleActionInterface::pressAction()) &&
                !names.contains(QAccessibleActionInterface::toggleAction())) {
                ++unpressed;
                if (firstUnpressed.isEmpty())
                    firstUnpressed = u"child "_s + QString::number(i) + u" \""_s + item->text(QAccessible::Name) +
                                     u'"';
            }
        }
    }
    if (unnamed > 0)
        findings << describe(view) + u": "_s + QString::number(unnamed) + u" shown items without a name (first: "_s +
                        firstUnnamed + u')';
    if (unpressed > 0)
        findings << describe(view) + u": "_s + QString::number(unpressed) +
                        u" button, link, picture or tick cells without a press (first: "_s + firstUnpressed + u')';
    return findings;
}

} // namespace access_detail

// What a screen reader or a keyboard user cannot do in `root` as it shows now, read without a key pressed (keyFindings
// below presses them), one line a finding: a visible control the accessibility tree does not lead to, a control a
// click acts on (a chart with a menu among them) without an accessible name or a press, a text field or a list
// without a name, an item a list shows without a name or its button, link, picture or tick cell without a press, a
// control that takes no Tab focus (but for one set into a list or table, reached through it), a Tab stop out of
// reading order, and a painted item (a tile) a press acts on without a name. Read through Qt's accessibility
// interfaces of the real widgets, as a screen reader reads them.
inline QStringList accessFindings(QWidget* root)
{
    using namespace access_detail;
    QStringList findings;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    const QSet<const QObject*> reached = reachedByReader(widgets);
    for (QWidget* widget : std::as_const(widgets)) {
        if (!widget->isVisible() || !widget->isEnabled() || partOfAnother(widget) || widget->size().isEmpty())
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (isControl(widget) && !reached.contains(widget))
            findings << describe(widget) + u": a screen reader never reaches it";
        if (qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; iface && i < iface->childCount(); ++i) {
                QAccessibleInterface* tab = iface->child(i);
                if (tab && tab->role() == QAccessible::PageTab && (!named(tab) || !pressable(tab)))
                    findings << describe(widget) + u": tab " + QString::number(i) + u" has no name or press";
            }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            // A list or table is judged by what it shows: each item a screen reader is given has a name, and a
            // cell drawn as a button, link, picture or tick box has a press (or a toggle) as its click.
            if (!named(iface))
                findings << describe(widget) + u": a list without an accessible name";
            findings << itemFindings(view, iface);
        } else if (actsOnClick(widget) && !paintedItems(iface).isEmpty()) {
            // A widget of tiles is judged by its tiles: a click acts on the tile under it.
            const QList<QAccessibleInterface*> tiles = paintedItems(iface);
            for (int i = 0; i < tiles.size(); ++i)
                if (!named(tiles[i]) || !pressable(tiles[i]))
                    findings << describe(widget) + u": tile " + QString::number(i) + u" has no name or press";
        } else if (actsOnClick(widget)) {
            if (!named(iface))
                findings << describe(widget) + u": acts on a click but has no accessible name";
            if (!isChart(widget) && !pressableAsClicked(widget, iface))
                findings << describe(widget) + u": acts on a click but has no accessible press";
        } else if (isControl(widget) && !named(iface)) {
            findings << describe(widget) + u": a text field without an accessible name";
        }
        if (isControl(widget) && !(widget->focusPolicy() & Qt::TabFocus) && !insideTabStopView(widget))
            findings << describe(widget) + u": Tab never reaches it";
        const QList<QAccessibleInterface*> items =
            qobject_cast<QAbstractItemView*>(widget) ? QList<QAccessibleInterface*>{} : paintedItems(iface);
        for (int i = 0; i < items.size(); ++i)
            if (pressable(items[i]) && !named(items[i]))
                findings << describe(widget) + u": item " + QString::number(i) + u" is pressed but has no name";
    }
    // Tab in reading order: of two stops that follow each other in the Tab chain within one parent, the second
    // standing wholly above the first in the same column sends the keyboard back up the page, and wholly left of it
    // in the same line back along the line.
    QList<QWidget*> stops;
    for (QWidget* at = root->nextInFocusChain(); at && at != root && stops.size() < 5000; at = at->nextInFocusChain())
        if (root->isAncestorOf(at) && at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus) &&
            !partOfAnother(at) && !at->size().isEmpty())
            stops << at;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const QWidget* before = stops[i - 1];
        const QWidget* after = stops[i];
        if (before->parentWidget() != after->parentWidget())
            continue;
        const QRect was = before->geometry();
        const QRect now = after->geometry();
        if (now.bottom() < was.top() && now.left() < was.right() && was.left() < now.right())
            findings << describe(after) + u": Tab comes to it from " + describe(before) + u", below it";
        else if (now.right() < was.left() && now.top() < was.bottom() && was.top() < now.bottom())
            findings << describe(after) + u": Tab comes to it from " + describe(before) + u", to its right";
    }
    return findings;
}

// A screen reader's press on the first item `list` gives it that offers a press; false when none does.
inline bool pressFirstItem(QWidget* list)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    for (int i = 0; iface && i < iface->childCount(); ++i)
        if (QAccessibleInterface* item = iface->child(i); item && access_detail::pressable(item)) {
            item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            return true;
        }
    return false;
}

// A screen reader's ear for focus moves: every focus event Qt tells while it lives, with the name of the object or
// item told as it was when told. Chains to the handler before it (Qt's own bridge, a reader of a test), which still
// hears every event. Qt tells only while accessibility is active (a screen reader on the accessibility bus).
class FocusListener {
public:
    struct Told {
        const QObject* object = nullptr;
        int child = -1;
        QString name;
    };
    FocusListener();
    ~FocusListener();
    FocusListener(const FocusListener&) = delete;
    FocusListener& operator=(const FocusListener&) = delete;

    QList<Told> takeTold();

private:
    static void told(QAccessibleEvent* event);
    static inline FocusListener* s_listener = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
    QList<Told> m_told;
};

// Fails the running test when Qt warns that a screen reader asked for something a widget could not give (an
// interface, a child, a table cell). Installed once for every widget test, by runGuardedTests.
void installAccessWarningCheck();

// What a keyboard user and a screen-reader user meet walking `window` by keys as it stands, one line a finding: from
// its first Tab stop, Tab is pressed on the focused widget until the focus comes round again, and at each stop:
// - the focus moves and is told to a screen reader by the name of what is focused (a list's or table's current
//   item by the text it shows), and it shows (the focused widget, or the current item, draws otherwise without it);
// - a button is pressed by Space; a chart opens its menu by the menu key and Shift+F10;
// - a list or table is one stop: Tab and Shift+Tab leave it in one step, Down moves its current item and tells it,
//   and Return and Space on the current item do what a click (or, where a click does nothing, a double-click) on it
//   does; `restore` brings the page back after such a key or click acted, and `requests` tells what the service
//   was sent so far (the paths, in order), so an action is known by what the user sees and the service receives.
// Then every control the walk never reached, and a Tab stop that sends the keyboard back up the page.
struct KeyWalk {
    std::function<void()> restore;
    std::function<QStringList()> requests;
    std::function<void()> settle; // returns once what a key or click set going has ended (replies, waits)
    int maxStops = 400;
};
QStringList keyFindings(QWidget* window, const KeyWalk& walk);

// What a keyboard user meets with `popup` shown over `window`: Tab from the window's focus reaches it, and Escape
// with the focus in it closes it. Leaves it closed, or as it found it when keys cannot close it.
QStringList popupKeyFindings(QWidget* window, QWidget* popup, const QString& what);

} // namespace ovira::test
