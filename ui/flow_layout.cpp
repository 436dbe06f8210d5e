#include "ui/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace ovira {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item can be; the height follows the width through heightForWidth.
    QSize size;
    for (const QLayoutItem* item : items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem* item : items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    return {width + std::max(shown - 1, 0) * spacing() + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// An item wider than a whole line is given the line, if it can be that narrow.
int FlowLayout::itemWidth(const QLayoutItem* item, int lineWidth)
{
    return std::max(std::min(item->sizeHint().width(), lineWidth), item->minimumSize().width());
}

// Fills lines from the left; returns the height used. With `place` the items are given their places.
int FlowLayout::arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    int top = area.top();
    qsizetype first = 0;
    while (first < items.size()) {
        // The items of this line: at least one, then as many as fit.
        int used = 0, height = 0;
        qsizetype end = first;
        for (; end < items.size(); ++end) {
            const QLayoutItem* item = items[end];
            if (item->isEmpty())
                continue;
            const int width = itemWidth(item, area.width());
            if (used > 0 && used + gap + width > area.width())
                break;
            used += (used > 0 ? gap : 0) + width;
            height = std::max(height, item->sizeHint().height());
        }
        if (place) {
            int x = area.left();
            bool pushedRight = false;
            for (qsizetype i = first; i < end; ++i) {
                QLayoutItem* item = items[i];
                if (item->isEmpty())
                    continue;
                if (!pushedRight && (item->alignment() & Qt::AlignRight)) {
                    x += std::max(area.width() - used, 0);
                    pushedRight = true;
                }
                const QSize size(itemWidth(item, area.width()), item->sizeHint().height());
                item->setGeometry(QRect(QPoint(x, top + (height - size.height()) / 2), size));
                x += size.width() + gap;
            }
        }
        if (height > 0)
            top += height + gap;
        first = end;
    }
    const int used = top - area.top();
    return (used > 0 ? used - gap : 0) + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace ovira
