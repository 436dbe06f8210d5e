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
#include <QObject>
#include <QPlainTextEdit>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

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

// A chart is a figure read by pointing at it (its points, axes and legend), not a control.
inline bool isChart(const QWidget* widget)
{
    return widget->inherits("QCustomPlot");
}

// A widget a click acts on: a button, a tab bar, or one that shows the pointing hand over it.
inline bool actsOnClick(const QWidget* widget)
{
    if (isChart(widget))
        return false;
    const auto handOver = [](const QWidget* w) {
        return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
    };
    // A list shows its hand over its viewport, where its rows are.
    const auto* list = qobject_cast<const QAbstractItemView*>(widget);
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QTabBar*>(widget) || handOver(widget) ||
           (list && handOver(list->viewport()));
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

} // namespace access_detail

// What a screen reader or a keyboard user cannot do in `root` as it shows now, one line a finding: a visible control
// the accessibility tree does not lead to, a control a click acts on without an accessible name or a press, a text
// field without a name, a control Tab never reaches, a Tab stop out of reading order, and a painted item (a row's
// cell, a tile) a press acts on without a name. Read through Qt's accessibility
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
        } else if (actsOnClick(widget) && !paintedItems(iface).isEmpty()) {
            // A list of tiles is judged by its tiles: a click acts on the tile under it.
            const QList<QAccessibleInterface*> tiles = paintedItems(iface);
            for (int i = 0; i < tiles.size(); ++i)
                if (!named(tiles[i]) || !pressable(tiles[i]))
                    findings << describe(widget) + u": tile " + QString::number(i) + u" has no name or press";
        } else if (actsOnClick(widget) && !qobject_cast<QAbstractItemView*>(widget)) {
            if (!named(iface))
                findings << describe(widget) + u": acts on a click but has no accessible name";
            if (!pressableAsClicked(widget, iface))
                findings << describe(widget) + u": acts on a click but has no accessible press";
        } else if (isControl(widget) && !qobject_cast<QAbstractItemView*>(widget) && !named(iface)) {
            findings << describe(widget) + u": a text field without an accessible name";
        }
        if (isControl(widget) && !(widget->focusPolicy() & Qt::TabFocus))
            findings << describe(widget) + u": Tab never reaches it";
        const QList<QAccessibleInterface*> items = paintedItems(iface);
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

} // namespace ovira::test
