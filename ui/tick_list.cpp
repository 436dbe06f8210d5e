#include "ui/tick_list.h"

namespace ovira {

TickList::TickList(QWidget* parent) : QListWidget(parent)
{
    installPaintedItemsAccessibility(staticMetaObject, this);
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { paintedItemsChanged(this); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { paintedItemsChanged(this); });
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* changed) {
        if (changed->isHidden())
            return;
        int shown = 0;
        for (int i = 0; i < count() && item(i) != changed; ++i)
            shown += item(i)->isHidden() ? 0 : 1;
        paintedItemCheckChanged(this, shown);
    });
}

void TickList::showMatching(const QString& text)
{
    for (int i = 0; i < count(); ++i)
        item(i)->setHidden(!item(i)->text().contains(text, Qt::CaseInsensitive));
    paintedItemsChanged(this);
}

QListWidgetItem* TickList::shownItem(int index) const
{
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

void TickList::pressItemAt(int index)
{
    if (!paintedItemPressable(index))
        return;
    QListWidgetItem* value = shownItem(index);
    value->setCheckState(value->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

std::optional<bool> TickList::itemCheckedAt(int index) const
{
    const QListWidgetItem* value = shownItem(index);
    if (!value || !(value->flags() & Qt::ItemIsUserCheckable))
        return std::nullopt;
    return value->checkState() == Qt::Checked;
}

} // namespace ovira

#include "moc_tick_list.cpp"
