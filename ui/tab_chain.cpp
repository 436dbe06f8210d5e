/*
 * Reads and sets the order in which Tab moves the keyboard focus. layoutWidgets and tabStopsUnder
 * each return a list in the form chainTabOrder takes.
 */
#include "ui/tab_chain.h"

#include <QLayout>
#include <QSet>
#include <QWidget>

namespace ovira {

void chainTabOrder(const QList<QWidget*>& widgets)
{
    QSet<QWidget*> placed;
    QWidget* before = nullptr;
    for (QWidget* widget : widgets) {
        // Given A, null, B, A, C, the links made are A to B and B to C: a repeat keeps its first
        // place.
        if (!widget || placed.contains(widget))
            continue;
        placed.insert(widget);
        if (before)
            QWidget::setTabOrder(before, widget);
        before = widget;
    }
}

QList<QWidget*> layoutWidgets(const QLayout* layout)
{
    QList<QWidget*> widgets;
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            widgets << widget;
        else if (const QLayout* inner = item->layout())
            widgets << layoutWidgets(inner);
    }
    return widgets;
}

namespace {

// A part of a control made of others (a spin box's or an editable combo box's text field): the control is the stop.
bool partOfCompound(const QWidget* widget, const QWidget* root)
{
    if (widget->focusProxy())
        return true;
    // Stops short of root, so a focus proxy on root itself does not rule out everything under it.
    for (const QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget())
        if (up->focusProxy())
            return true;
    return false;
}

} // namespace

QList<QWidget*> tabStopsUnder(QWidget* root)
{
    QList<QWidget*> stops;
    // The focus chain is a ring through the whole window, so the walk ends on returning to root,
    // and widgets outside root are filtered out.
    for (QWidget* at = root->nextInFocusChain(); at && at != root; at = at->nextInFocusChain())
        if ((at->focusPolicy() & Qt::TabFocus) && root->isAncestorOf(at) && !partOfCompound(at, root))
            stops << at;
    return stops;
}

} // namespace ovira
