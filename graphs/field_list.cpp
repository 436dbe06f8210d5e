/*
 * Fills, updates, opens and paints the quick list of a farm's fields. Loading reads the local
 * table and stores what each row needs as data roles on its item; the small setters change those
 * roles later, and the delegate paints from them, so the roles are the state they all share. One
 * function works out where name, marker and flag lie, and painting, hints and mouse handling all
 * use it, so what is drawn and what reacts stay together. The delegate filters the viewport's
 * mouse events to keep presses on the marker and flag from reaching the list.
 */
#include "graphs/field_list.h"

#include "core/convert/colours.h"
#include "core/convert/numbers.h"
#include "core/store/memory_db.h"
#include "core/store/settings_store.h"
#include "ui/list_pictures.h"
#include "ui/shared_helpers.h"
#include "ui/hint_events.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

#include <optional>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kFrameColour = 0xFFFF00FF;
constexpr qreal kBlockOpacity = 0.3;

// Headers carry tag 0 and fields tag 1; an item without a tag also reads as 0 and counts as no
// field.
bool isField(const QModelIndex& index)
{
    return index.data(FieldListRoles::TagRole).toInt() != 0;
}

std::optional<double> numberIn(const QString& text)
{
    return parseNumber(QStringView(text));
}

// The birds-eye filter keeps fields flagged for review; a blank flag counts as 0, as on the recommendations list.
bool filteredOut(const QString& comment)
{
    const QString value = comment.trimmed();
    if (value.isEmpty())
        return true;
    // Text that is no number keeps its field: "0" is filtered out, while "1", "2" and "abc" stay.
    const auto number = numberIn(value);
    return number && *number == 0;
}

// A colour marker from 1 to 5; anything else is none.
int markerOf(const QString& authvar)
{
    bool ok = false;
    // " 3 " gives 3; "6", "2.5" and an empty text give 0.
    const int value = authvar.trimmed().toInt(&ok);
    return ok && value >= 1 && value <= 5 ? value : 0;
}

// Colours are stored as whole numbers; a value that is none leaves its block out.
QColor colourOf(const QString& stored)
{
    const auto argb = parseArgb(QStringView(stored));
    // An invalid colour is the sign for "none"; paint tests isValid before it fills a block.
    return argb ? QColor::fromRgba(*argb) : QColor();
}

// Sets the bold font and the frame together, so the two signs of the open field cannot drift
// apart.
void setOpen(QListWidgetItem& item, bool open)
{
    QFont font = item.font();
    font.setBold(open);
    item.setFont(font);
    item.setData(FieldListRoles::FramedRole, open);
}

QListWidgetItem* headerItem(const QString& group)
{
    auto* item = new QListWidgetItem(group.toUpper());
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    item->setData(FieldListRoles::TagRole, 0);
    // A header is not a place to stop: clicks and the arrow keys go to fields.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

// Rows arrive sorted by group, so one pass is enough to put a header before each run of fields of
// the same group. Clearing the list deletes its items, so item pointers from before this call must
// not be used afterwards.
void loadLysVirQuickView(QListWidget& list, MemoryDatabase& db, const QString& groep, const QString& plaas,
                         const QString& currentLand, bool birdsEyeFilter)
{
    // Built whole behind a frozen view, so a long farm never shows half a list.
    const bool updates = list.updatesEnabled();
    // The former state is put back at the end rather than plain true, so a caller that had already
    // frozen the list finds it still frozen.
    list.setUpdatesEnabled(false);
    list.clear();

    QFont fieldFont = list.font();
    fieldFont.setPointSize(10);
    QString previousGroup;
    QListWidgetItem* current = nullptr;
    db.select(u"select land, landgroep, kleurbo, kleuronder, authvar, comment from tblAanbevelings "
              u"where groepnaam = ? and plaasnaam = ? order by landgroep, gebied, orde, rowid"_s,
              {groep, plaas}, [&](const sql::Statement& q) {
                  const QString land = q.text(0);
                  const QString group = q.text(1);
                  const QString comment = q.text(5);
                  // Tested before the header is added, so a group whose fields are all filtered
                  // out leaves no empty header.
                  if (birdsEyeFilter && filteredOut(comment))
                      return;
                  // Groups that differ only in letter case share a header. The previous group
                  // starts empty, so fields without a group at the top of the list get none.
                  if (group.compare(previousGroup, Qt::CaseInsensitive) != 0) {
                      previousGroup = group;
                      list.addItem(headerItem(group));
                  }
                  auto* item = new QListWidgetItem(land);
                  item->setFont(fieldFont);
                  item->setData(FieldListRoles::TagRole, 1);
                  item->setData(FieldListRoles::FieldRole, land);
                  item->setToolTip(plainHint(land));
                  item->setData(FieldListRoles::TopColourRole, colourOf(q.text(2)));
                  item->setData(FieldListRoles::BottomColourRole, colourOf(q.text(3)));
                  item->setData(FieldListRoles::MarkerRole, markerOf(q.text(4)));
                  // The review role exists only under the filter, and its mere presence makes
                  // parts reserve room for a flag. Just the value 1 sets the flag: a field with 2
                  // passes the filter but starts unflagged.
                  if (birdsEyeFilter) {
                      const auto flag = numberIn(comment);
                      item->setData(FieldListRoles::ReviewRole, flag && *flag == 1);
                  }
                  // Only the first match is opened, so a name that occurs in two groups never
                  // gives two frames.
                  const bool open = !current && land == currentLand;
                  setOpen(*item, open);
                  if (open)
                      current = item;
                  list.addItem(item);
              });

    if (current) {
        list.setCurrentItem(current);
        list.scrollToItem(current);
    }
    list.setUpdatesEnabled(updates);
}

namespace {

// Matches the stored name exactly, letter case included, and returns the first hit, or null when
// the filter or another farm has left the field out.
QListWidgetItem* fieldItem(QListWidget& list, const QString& land)
{
    for (int i = 0; i < list.count(); ++i) {
        QListWidgetItem* item = list.item(i);
        if (item->data(FieldListRoles::TagRole).toInt() == 1 && item->data(FieldListRoles::FieldRole).toString() == land)
            return item;
    }
    return nullptr;
}

} // namespace

// Stores the marker as given; the limit of 1 to 5 is applied only when loading. A field that is
// not in the list is passed over.
void setFieldItemMarker(QListWidget& list, const QString& land, int marker)
{
    if (QListWidgetItem* item = fieldItem(list, land))
        item->setData(FieldListRoles::MarkerRole, marker);
}

void setFieldItemFlag(QListWidget& list, const QString& land, bool flagged)
{
    QListWidgetItem* item = fieldItem(list, land);
    // An item loaded without the filter has no review role. Writing one would make a flag appear
    // on that row alone and shorten its name.
    if (item && item->data(FieldListRoles::ReviewRole).isValid())
        item->setData(FieldListRoles::ReviewRole, flagged);
}

// Gives an empty string for null, a header or an item of another list, and then leaves the open
// field as it is. Otherwise it closes all fields before it opens the clicked one, so one frame at
// most remains.
QString listbox13itemclickself(QListWidget& list, QListWidgetItem* item)
{
    if (!item || item->listWidget() != &list || item->data(FieldListRoles::TagRole).toInt() == 0)
        return {};
    for (int i = 0; i < list.count(); ++i) {
        QListWidgetItem* other = list.item(i);
        if (other->data(FieldListRoles::TagRole).toInt() != 0)
            setOpen(*other, false);
    }
    setOpen(*item, true);
    return item->data(FieldListRoles::FieldRole).toString();
}

// Compares the shown text without regard to letter case, unlike fieldItem, and stops at the first
// match. An invalid colour takes its block away.
void recolourFieldItem(QListWidget& list, const QString& land, const QColor& top, const QColor& bottom)
{
    for (int i = 0; i < list.count(); ++i) {
        QListWidgetItem* item = list.item(i);
        if (item->data(FieldListRoles::TagRole).toInt() == 0 || item->text().compare(land, Qt::CaseInsensitive) != 0)
            continue;
        item->setData(FieldListRoles::TopColourRole, top);
        item->setData(FieldListRoles::BottomColourRole, bottom);
        return;
    }
}

bool btnFieldsQuickViewClick(QWidget& pnlListbox13, QListWidget& list, bool historyMode,
                             const std::function<void()>& rebuild, SettingsStore& settings)
{
    // The panel's own flag, not isVisible(): the answer must not depend on whether the window shows yet.
    if (!pnlListbox13.isHidden()) {
        // The items are not needed while the panel is hidden, since opening it runs rebuild again.
        list.clear();
        pnlListbox13.hide();
    } else if (!historyMode) {
        // The list is filled before the panel shows, so it does not appear empty first.
        if (rebuild)
            rebuild();
        pnlListbox13.show();
    }
    const bool shown = !pnlListbox13.isHidden();
    // Stores the state reached, not the one asked for: in history mode a hidden panel stays hidden
    // and "0" is written.
    settings.WriteSetting(u"quickview"_s, shown ? u"1"_s : u"0"_s);
    return shown;
}

// ---- painting

FieldListDelegate::FieldListDelegate(QListWidget* list)
    : QStyledItemDelegate(list), m_list(list), m_viewport(list->viewport())
{
    list->setItemDelegate(this);
    // Without tracking, move events come only while a button is down, and neither the hover nor
    // the hand cursor would follow the pointer.
    list->setMouseTracking(true);
    m_viewport->installEventFilter(this);
}

// Lays out a row from right to left: marker, flag if there is one, then the name in what remains.
// Rectangles that do not apply stay empty and contain no point, so callers can test them without
// asking whether the row is a header.
FieldListDelegate::Parts FieldListDelegate::parts(const QRect& item, const QModelIndex& index)
{
    Parts p;
    if (!isField(index)) {
        p.text = item.adjusted(4, 0, -4, 0);
        return p;
    }
    const int height = std::max(0, item.height() - 2);
    // QRect::right() is the last column inside the item, hence the + 1. In an item 200 wide
    // starting at 0, a picture width of 20 would put the marker at 180.
    p.marker = QRect(item.right() + 1 - kFieldPictureWidth, item.top() + 1, kFieldPictureWidth, height);
    int right = p.marker.left();
    if (index.data(FieldListRoles::ReviewRole).isValid()) {
        // The flag keeps a margin of 1 on each side.
        p.flag = QRect(right - 1 - kFieldPictureWidth, item.top() + 1, kFieldPictureWidth, height);
        right = p.flag.left() - 1;
    }
    // The name starts 4 in and ends 2 before the pictures. With right at 180 and left at 0 it is
    // 174 wide, covering 4 to 177.
    p.text = QRect(item.left() + 4, item.top(), std::max(0, right - item.left() - 6), item.height());
    return p;
}

// Lets the style draw the background and selection first, then lays colour blocks, name, pictures
// and frame over it in that order. A later step covers an earlier one, so the frame comes last.
void FieldListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // Text and icon are taken out of the copy, or the style would draw the name a second time
    // under the one drawn below.
    opt.text.clear();
    opt.icon = {};
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect r = option.rect;
    const Parts p = parts(r, index);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(
        opt.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    if (!isField(index)) {
        QFont bold = opt.font;
        bold.setBold(true);
        painter->setFont(bold);
        const QString title = QFontMetrics(bold).elidedText(text.toUpper(), Qt::ElideRight, p.text.width());
        painter->drawText(p.text, Qt::AlignVCenter | Qt::AlignLeft, title);
        // The early return needs its own restore to match the save above.
        painter->restore();
        return;
    }

    // The deficit colours of the top and bottom soil, faint behind the name.
    const int topHeight = qRound(r.height() / 2.0);
    painter->setOpacity(kBlockOpacity);
    if (const QColor top = index.data(FieldListRoles::TopColourRole).value<QColor>(); top.isValid())
        painter->fillRect(QRect(r.left(), r.top(), r.width(), topHeight), top);
    if (const QColor bottom = index.data(FieldListRoles::BottomColourRole).value<QColor>(); bottom.isValid())
        painter->fillRect(QRect(r.left(), r.top() + topHeight, r.width(), std::max(0, r.height() - topHeight - 1)),
                          bottom);
    painter->setOpacity(1.0);

    painter->drawText(p.text, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(opt.font).elidedText(text, Qt::ElideRight, p.text.width()));

    // The marker under the pointer is drawn at full strength and the others slightly faded;
    // setHoveredMarker repaints the rows when this changes.
    painter->setOpacity(m_hoveredMarker == index ? 1.0 : 0.9);
    drawListPicture(*painter, ovira::markerPicture(index.data(FieldListRoles::MarkerRole).toInt()), p.marker);
    painter->setOpacity(1.0);
    if (!p.flag.isEmpty())
        drawListPicture(*painter, index.data(FieldListRoles::ReviewRole).toBool() ? u"flagred"_s : u"flagwhite"_s,
                        p.flag);

    if (index.data(FieldListRoles::FramedRole).toBool()) {
        QPen frame(QColor::fromRgba(kFrameColour), 2);
        frame.setJoinStyle(Qt::MiterJoin);
        painter->setPen(frame);
        painter->setBrush(Qt::NoBrush);
        // Inside the item, so that neighbouring items do not paint over half of it.
        painter->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

// Field rows get at least the fixed height, and more if the font needs it; headers keep the height
// of the base class.
QSize FieldListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (isField(index))
        size.setHeight(std::max(size.height(), kFieldItemHeight));
    return size;
}

bool FieldListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (!event || !view || event->type() != QEvent::ToolTip || !isField(index))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // option.rect and the event's position are both in viewport coordinates, so they can be
    // compared directly.
    const Parts p = parts(option.rect, index);
    QString hint;
    if (p.marker.contains(event->pos()))
        hint = translated(u"Follow up"_s);
    else if (p.flag.contains(event->pos()))
        hint = translated(u"Birds Eye View"_s);
    else
        hint = index.data(FieldListRoles::FieldRole).toString();
    showHintAt(event->globalPos(), hint, view);
    return true;
}

// Repaints only the row left and the row entered. An invalid index means that no marker is
// hovered.
void FieldListDelegate::setHoveredMarker(const QModelIndex& index)
{
    if (QPersistentModelIndex(index) == m_hoveredMarker)
        return;
    // Copied before the assignment, which would otherwise lose the row that has to be repainted.
    const QModelIndex before = m_hoveredMarker;
    m_hoveredMarker = index;
    if (before.isValid())
        m_list->update(before);
    if (index.isValid())
        m_list->update(index);
}

// Moves, releases outside the pictures and the other events go on to the list; only presses,
// releases and double clicks on a marker or flag are consumed.
bool FieldListDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The stored viewport, not m_list->viewport(): the list is half destroyed when its viewport's last events come.
    if (watched == m_viewport) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QModelIndex index = m_list->indexAt(pos);
            const bool field = index.isValid() && isField(index);
            // Over empty space or a header the parts stay empty, so the hover is cleared and the
            // arrow is shown.
            const Parts p = field ? parts(m_list->visualRect(index), index) : Parts{};
            const bool onMarker = p.marker.contains(pos);
            setHoveredMarker(onMarker ? index : QModelIndex());
            // The marker and the flag take no click here, so only the name part shows the hand.
            const bool hand = field && !onMarker && !p.flag.contains(pos);
            m_viewport->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
        } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                   event->type() == QEvent::MouseButtonDblClick) {
            // The marker and the flag act on their own; the press must not open the field under them.
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QModelIndex index = m_list->indexAt(pos);
            if (index.isValid() && isField(index)) {
                const Parts p = parts(m_list->visualRect(index), index);
                const QString land = index.data(FieldListRoles::FieldRole).toString();
                if (p.marker.contains(pos)) {
                    // All three button events on the marker are swallowed, but only the double
                    // click sends a signal; a single click there does nothing.
                    if (event->type() == QEvent::MouseButtonDblClick)
                        Q_EMIT markerDoubleClicked(land, index.data(FieldListRoles::MarkerRole).toInt());
                    return true;
                }
                if (p.flag.contains(pos)) {
                    // Sent on release, so a press and its release give one signal. It carries the
                    // flag as it is now; the role itself is not changed here.
                    if (event->type() == QEvent::MouseButtonRelease)
                        Q_EMIT flagClicked(land, index.data(FieldListRoles::ReviewRole).toBool());
                    return true;
                }
            }
        } else if (event->type() == QEvent::Leave) {
            // No move event follows once the pointer is outside, so the highlight has to be
            // cleared here or it would remain.
            if (m_hoveredMarker.isValid()) {
                m_hoveredMarker = QPersistentModelIndex();
                m_viewport->update();
            }
            m_viewport->unsetCursor();
        }
        // The viewport is no editor: the base class's editor handling must not see its keys and focus.
        return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace ovira

#include "moc_field_list.cpp"
