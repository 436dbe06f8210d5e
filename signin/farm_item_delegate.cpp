/*
 * Draws the items of the farm list and turns mouse events on them into farm or set-up clicks.
 * parts() computes one layout from the item's rectangle, its roles and the user's rights, and
 * painting, clicks and hints all go through it, so what is drawn and what reacts stay in the same
 * place. Headings are told apart by their tag and left to the base class. The hovered set-up
 * picture is remembered between events so that painting can brighten it.
 */
#include "signin/farm_item_delegate.h"

#include "signin/farm_list.h"
#include "ui/shared_helpers.h"
#include "core/session/sign_in_state.h"
#include "ui/list_pictures.h"
#include "ui/hint_events.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>


namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Width in pixels of the set-up picture, the field count and the marker, which parts() stacks from
// the right edge inwards.
constexpr int kPartWidth = 20;

// An item without a tag counts as a farm, since an empty string differs from "HEADER"; headings
// must therefore carry the tag.
bool isFarm(const QModelIndex& index)
{
    return index.data(FarmList::TagStringRole).toString().compare(u"HEADER"_s, Qt::CaseInsensitive) != 0;
}

} // namespace

// The parent has a job beyond ownership: shownRect, itemAt and the hover code cast it to the view,
// so it must be the list itself. signIn is kept by reference and must outlive the delegate.
FarmItemDelegate::FarmItemDelegate(const SignInState& signIn, QObject* parent)
    : QStyledItemDelegate(parent), m_signIn(signIn)
{
}

QRect FarmItemDelegate::shownRect(const QRect& item) const
{
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    if (!view)
        return item;
    QRect shown = item;
    // QRect::right() is the last pixel inside, hence the -1: an item from 0 to 399 in a viewport
    // 200 wide is cut to end at 199.
    shown.setRight(std::min(item.right(), view->viewport()->width() - 1));
    return shown;
}

bool FarmItemDelegate::showsSetup() const
{
    return m_signIn.bMayEditFields;
}

// For an item at 0,0 of 200 by 26 with set-up right and marker, the set-up picture starts at x
// 180, the count at 160 and the marker at 140; the text runs from 4 with width 140 - 8 = 132.
// Without the marker the text gains its 20 pixels.
FarmItemDelegate::Parts FarmItemDelegate::parts(const QRect& item, const QModelIndex& index) const
{
    Parts p;
    int right = item.right() + 1;
    if (showsSetup()) {
        // Right-aligned with margins of 3 above and below.
        p.setup = QRect(right - kPartWidth, item.top() + 3, kPartWidth, std::max(0, item.height() - 6));
        right -= kPartWidth;
    }
    p.fieldCount = QRect(right - kPartWidth, item.top(), kPartWidth, item.height());
    right -= kPartWidth;
    if (index.data(FarmList::AuthvarRole).toInt() == 1) {
        p.marker = QRect(right - kPartWidth, item.top(), kPartWidth, item.height());
        right -= kPartWidth;
    }
    p.text = QRect(item.left() + 4, item.top(), std::max(0, right - item.left() - 8), item.height());
    return p;
}

void FarmItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isFarm(index)) {
        QStyleOptionViewItem heading = option;
        heading.rect = shownRect(option.rect);
        QStyledItemDelegate::paint(painter, heading, index);
        return;
    }
    // The style draws just the background: the text is cleared and the selected state removed from
    // the copy, because both are painted below in the farm's own way.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const bool selected = option.state & QStyle::State_Selected;
    background.state &= ~QStyle::State_Selected;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    if (selected) {
        // A light mark, so that the farm's own colour stays readable on it.
        QColor mark = option.palette.color(QPalette::Highlight);
        mark.setAlpha(60);
        painter->fillRect(option.rect, mark);
    }

    const Parts p = parts(shownRect(option.rect), index);
    painter->save();
    // The farm keeps its colour when selected, so a colour step on the current farm shows.
    painter->setPen(QColor::fromRgba(index.data(FarmList::ColourRole).toUInt()));
    painter->setFont(option.font);
    painter->drawText(p.text, Qt::AlignVCenter | Qt::AlignLeft,
                      option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                    p.text.width()));
    if (!p.marker.isEmpty())
        drawListPicture(*painter, u"iconquickvieworange"_s, p.marker);
    QFont small = option.font;
    small.setPointSize(9);
    small.setItalic(true);
    painter->setFont(small);
    painter->setPen(QColor(0xFF00BFFF));
    painter->drawText(p.fieldCount, Qt::AlignVCenter | Qt::AlignRight, index.data(FarmList::FieldCountRole).toString());
    if (!p.setup.isEmpty()) {
        // The opacity would also apply to later drawing, so the set-up picture comes last, just
        // before restore().
        painter->setOpacity(m_hoveredSetup == index ? 1.0 : 0.9);
        const bool marked = index.data(FarmList::AuthvarCommentRole).toString() == u"1"_s;
        drawListPicture(*painter, marked ? u"flagred"_s : u"fieldsetup"_s, p.setup);
    }
    painter->restore();
}

QSize FarmItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A height of 26 less the margins of 6 leaves 20 for the set-up picture, equal to kPartWidth,
    // so it gets a square.
    size.setHeight(std::max(size.height(), 26));
    return size;
}

QListWidgetItem* FarmItemDelegate::itemAt(const QModelIndex& index) const
{
    auto* list = qobject_cast<QListWidget*>(parent());
    return list ? list->itemFromIndex(index) : nullptr;
}

bool FarmItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (!isFarm(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Parts p = parts(shownRect(option.rect), index);
    if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A persistent index follows its row when others are inserted or removed, and turns
        // invalid when the row goes, so a rebuilt list cannot leave the highlight on a wrong farm.
        const QPersistentModelIndex hovered = p.setup.contains(mouse->position().toPoint()) ? index : QModelIndex();
        // Repainting on a change of hover alone avoids redrawing the viewport at each mouse move.
        if (hovered != m_hoveredSetup) {
            m_hoveredSetup = hovered;
            if (auto* view = qobject_cast<QAbstractItemView*>(parent()))
                view->viewport()->update();
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(parent()))
            view->viewport()->setCursor(hovered.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // When the set-up picture is not shown its rectangle is empty and contains no point, so a
        // left click anywhere on the item opens the farm.
        if (p.setup.contains(mouse->position().toPoint()))
            Q_EMIT setupClicked(itemAt(index));
        else
            Q_EMIT farmClicked(itemAt(index));
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool FarmItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (!isFarm(index))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Parts p = parts(shownRect(option.rect), index);
    QString hint;
    if (p.setup.contains(event->pos()))
        hint = index.data(FarmList::AuthvarCommentRole).toString() == u"1"_s
                   ? translated(u"MArked for Birds Eye Review, click for field setup"_s)
                   : translated(u"Field Setup"_s);
    else if (p.fieldCount.contains(event->pos()))
        hint = translated(u"Number of active fields"_s);
    // The name and the marker have no hint of their own here; the base class then shows the item's
    // tooltip, which LoadClientList sets to the full farm name.
    if (hint.isEmpty())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    showHintAt(event->globalPos(), hint, view);
    return true;
}

} // namespace ovira

#include "moc_farm_item_delegate.cpp"
