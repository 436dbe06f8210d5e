/*
 * Presents a checkable list to assistive technology by the places of its shown values, so hidden
 * rows are left out of every index it hands over. shownItem() and shownIndexOf() turn such a place
 * into an item and back, and the PaintedItems overrides go through them or count the same way.
 * Filtering, added or removed rows, ticks and moves of the current value are each passed on as
 * notices, so both sides keep the same numbering.
 */
#include "ui/tick_list.h"

#include <QKeyEvent>

namespace ovira {

TickList::TickList(QWidget* parent) : QListWidget(parent)
{
    installPaintedItemsAccessibility(staticMetaObject, this);
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { paintedItemsChanged(this); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { paintedItemsChanged(this); });
    // itemChanged comes for a change of an item's text as well as its tick. A hidden item has no
    // place to report and is passed over.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* changed) {
        if (const int shown = shownIndexOf(changed); shown >= 0)
            paintedItemCheckChanged(this, shown);
    });
}

// One notice after the loop is enough: hiding a row shifts the places of the values after it.
void TickList::showMatching(const QString& text)
{
    for (int i = 0; i < count(); ++i)
        item(i)->setHidden(!item(i)->text().contains(text, Qt::CaseInsensitive));
    paintedItemsChanged(this);
}

QListWidgetItem* TickList::shownItem(int index) const
{
    // The index counts down on shown rows only. With rows A, B (hidden) and C, index 1 drops to 0
    // at A, skips B and finds C. A negative or too large index ends in null.
    for (int i = 0; i < count(); ++i)
        if (!item(i)->isHidden() && index-- == 0)
            return item(i);
    return nullptr;
}

int TickList::countItems() const
{
    int shown = 0;
    for (int i = 0; i < count(); ++i)
        shown += item(i)->isHidden() ? 0 : 1;
    return shown;
}

QRect TickList::itemRectAt(int index) const
{
    const QListWidgetItem* value = shownItem(index);
    return value ? viewportRectInWidget(this, viewport(), visualItemRect(value)) : QRect();
}

QString TickList::itemNameAt(int index) const
{
    const QListWidgetItem* value = shownItem(index);
    return value ? value->text() : QString();
}

bool TickList::itemPressableAt(int index) const
{
    const QListWidgetItem* value = shownItem(index);
    return value && (value->flags() & Qt::ItemIsUserCheckable) && (value->flags() & Qt::ItemIsEnabled);
}

// Sends no notice itself: setCheckState() raises itemChanged, which the constructor's connection
// passes on. A partly ticked value becomes ticked.
void TickList::pressItemAt(int index)
{
    if (!paintedItemPressable(index))
        return;
    QListWidgetItem* value = shownItem(index);
    value->setCheckState(value->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// No value means there is no box to tick; a partly ticked box reads as false.
std::optional<bool> TickList::itemCheckedAt(int index) const
{
    const QListWidgetItem* value = shownItem(index);
    if (!value || !(value->flags() & Qt::ItemIsUserCheckable))
        return std::nullopt;
    return value->checkState() == Qt::Checked;
}

int TickList::shownIndexOf(const QListWidgetItem* value) const
{
    if (!value || value->isHidden())
        return -1;
    int shown = 0;
    // Counts the shown rows ahead of the value: after A and a hidden B, C has place 1.
    for (int i = 0; i < count() && item(i) != value; ++i)
        shown += item(i)->isHidden() ? 0 : 1;
    return shown;
}

int TickList::focusItem() const
{
    return shownIndexOf(currentItem());
}

void TickList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The list view's own notice would name the value by its place among the view's parts, not among the values.
    QAbstractItemView::currentChanged(current, previous);
    paintedItemFocused(this);
}

// Calls QAbstractItemView directly, as currentChanged() does, so that the list view's own notices
// stay out.
void TickList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
}

void TickList::focusInEvent(QFocusEvent* event)
{
    // The callback gives a row, with hidden ones counted, unlike the places used elsewhere here:
    // if row 0 is hidden and row 1 shown, it gives 1. It gives -1 when no value is shown.
    paintedViewFocusIn(this, event->reason(), [](const QAbstractItemView* view) {
        const auto* list = static_cast<const TickList*>(view);
        for (int i = 0; i < list->count(); ++i)
            if (!list->item(i)->isHidden())
                return i;
        return -1;
    });
    QListWidget::focusInEvent(event);
}

void TickList::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter tick as Space does (the item view's own keys handle Space).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier &&
        focusItem() >= 0) {
        pressPaintedItem(focusItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace ovira

#include "moc_tick_list.cpp"
