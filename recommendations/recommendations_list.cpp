/*
 * Shows a list of rows that it paints itself, and answers the mouse, the keyboard, tooltips and
 * screen readers from the same laid-out cells. The model owns the rows and signals their changes;
 * layoutOf turns a row into cells through layoutRow and keeps them, and painting, hit testing and
 * the accessible items read them from there. A mouse position becomes a row and a cell in hitAt,
 * and what happened there goes out through the callbacks onCell and onRow, which may be unset.
 * Layouts, hover and accessible items are kept by row number, so the constructor's connections
 * drop or shift them around a change of rows, and the order of those connections matters.
 */
#include "recommendations/recommendations_list.h"

#include "ui/click_sequence.h"
#include "ui/list_pictures.h"
#include "ui/shared_helpers.h"
#include "core/i18n/language_dictionary.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Written as 0xAARRGGBB, the order argb() reads; the leading FF makes the colour opaque.
constexpr quint32 kSeasonBar = 0xFF9FB1B4;
constexpr quint32 kSeasonBarHover = 0xFF003666;
constexpr quint32 kSelection = 0xFFCFE3F7;

// fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

// A rectangle with only some corners rounded.
QPainterPath roundedPath(const QRectF& r, qreal radius, quint8 corners)
{
    QPainterPath path;
    if (radius <= 0 || corners == 0) {
        path.addRect(r);
        return path;
    }
    // An arc's box must not be larger than the rectangle, so the diameter is capped: radius 10 on
    // a 60 by 16 box asks for 20 and gets 16.
    const qreal d = std::min({radius * 2, r.width(), r.height()});
    auto corner = [&](quint8 which) { return (corners & which) != 0; };
    // The outline runs clockwise from the end of the top-left corner. arcTo first draws a line
    // from the current point to the start of its arc, so the edge before a rounded corner needs no
    // lineTo of its own.
    path.moveTo(r.left() + (corner(CornerTopLeft) ? d / 2 : 0), r.top());
    // Angles count anticlockwise from three o'clock, so a start of 90 with a sweep of -90 runs
    // from the top of the circle to its right side.
    if (corner(CornerTopRight))
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    else
        path.lineTo(r.topRight());
    if (corner(CornerBottomRight))
        path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    else
        path.lineTo(r.bottomRight());
    if (corner(CornerBottomLeft))
        path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    else
        path.lineTo(r.bottomLeft());
    if (corner(CornerTopLeft))
        path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    else
        path.lineTo(r.topLeft());
    path.closeSubpath();
    return path;
}

// What a screen reader says for a painted row: the words its cells show, in reading order.
QString accessibleText(const ListRow& r, const ColumnHeaderData* header)
{
    QStringList parts;
    const auto add = [&parts](const QString& text) {
        if (!text.trimmed().isEmpty())
            parts << text.trimmed();
    };
    // Words joined by single spaces, empty ones left out.
    const auto words = [](std::initializer_list<QString> list) {
        QStringList kept;
        for (const QString& word : list) {
            if (!word.trimmed().isEmpty())
                kept << word.trimmed();
        }
        return kept.join(u' ');
    };
    // k counts from 0, so without a header, or with an empty label, k = 2 is read as "Day 3".
    const auto dayLabel = [header](int k) {
        const QString label = header ? header->dayLabels[k] : QString();
        return label.isEmpty() ? u"Day "_s + QString::number(k + 1) : label;
    };
    if (const FieldData* f = r.field()) {
        add(f->land);
        add(f->gewas);
        if (!f->tekortbo.isEmpty() || !f->tekortonder.isEmpty())
            add(u"Deficit "_s + f->tekortbo + u" / "_s + f->tekortonder + u' ' + f->eenheid);
        for (int k = 0; k < 7; ++k) {
            // A day is read when it has a value or a comment. With value "12", unit "mm" and
            // comment "wind" the words are "12 mm wind"; when the value is hidden or empty its
            // unit goes too, and only "wind" is left.
            const bool value = !hiddenValue(f->aanbeveling[k]) && !f->aanbeveling[k].isEmpty();
            if (value || !f->dayComment[k].trimmed().isEmpty())
                add(dayLabel(k) + u": "_s +
                    words({value ? f->aanbeveling[k] : QString(), value ? f->eenheid : QString(), f->dayComment[k]}));
        }
        if (!f->rain1[5].isEmpty())
            add(u"Rain 30d: "_s + f->rain1[5]);
        if (!f->rain1[4].isEmpty())
            add(u"Rain total: "_s + f->rain1[4]);
        if (f->issue)
            add(u"Issue: "_s + f->issue->description);
    } else if (const SplitBlockData* b = r.block()) {
        add(b->subland);
        // A block's days are read as the value alone, without unit or comment, and days with a
        // hidden or empty value are passed over.
        for (int k = 0; k < 7; ++k) {
            if (!hiddenValue(b->aanbeveling[k]) && !b->aanbeveling[k].isEmpty())
                add(dayLabel(k) + u": "_s + b->aanbeveling[k]);
        }
    } else if (const auto* area = std::get_if<AreaHeaderData>(&r.data)) {
        add(area->area);
        add(area->summary);
        for (int k = 0; k < 7; ++k) {
            const ForecastDayData& day = area->days[k];
            if (day.present)
                add(dayLabel(k) + u": "_s +
                    words({day.tempmaks + u"ºC / "_s + day.tempmin + u"ºC"_s, day.weer, day.wind}));
        }
    } else if (const auto* columns = std::get_if<ColumnHeaderData>(&r.data)) {
        add(columns->fieldName);
        add(columns->unit);
        for (const QString& day : columns->dayLabels)
            add(day);
    } else if (const auto* group = std::get_if<GroupHeaderData>(&r.data)) {
        add(group->title);
    } else {
        // Rows of the remaining kinds have no data of their own to read out, so their plain text
        // is used.
        add(r.text);
    }
    return parts.join(u", "_s);
}

// The row's state a screen reader adds after its text: the probe's last reading and what is wrong with it.
QString accessibleDescription(const ListRow& r)
{
    const FieldData* f = r.field();
    if (!f)
        return r.hint;
    QStringList parts;
    if (!f->laasgemeet.isEmpty())
        parts << u"Last reading: "_s + f->laasgemeet;
    // An empty flag or "0" means there is nothing to report; other values are read out as they
    // stand.
    for (const QString* flag : {&f->foutief, &f->foutiefbattery, &f->foutiefbattery2}) {
        if (!flag->isEmpty() && *flag != u"0"_s)
            parts << *flag;
    }
    if (!f->plantoes.isEmpty())
        parts << f->plantoes;
    if (!r.hint.isEmpty())
        parts << r.hint;
    return parts.join(u". "_s);
}

// Asked by both setHover and clearHover, so the actions that are sent an Enter are the same ones
// that are sent a Leave.
bool actsOnEnterLeave(CellAction action)
{
    return action == CellAction::Rain || action == CellAction::SeasonBar || action == CellAction::Probe;
}

} // namespace

// ---- model

int AanbevelingsModel::rowCount(const QModelIndex& parent) const
{
    // No rows under a valid parent: this keeps the model a flat list, as Qt expects.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AanbevelingsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const ListRow& r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return r.text;
    case KindRole:
        return int(r.kind);
    case TagTextRole:
        if (r.kind == RowKind::SplitBlock)
            return u"split"_s;
        return r.kind == RowKind::Field ? r.text : QString();
    case GroepRole:
        return r.groep;
    case PlaasRole:
        return r.plaas;
    // The width is left at 0 here; the view takes its sizes from the delegate's sizeHint, which
    // supplies the row width.
    case Qt::SizeHintRole:
        return QSize(0, r.height);
    case Qt::AccessibleTextRole: {
        // Day names come from the first column header found from the top of the list. With none,
        // header stays null and accessibleText falls back on numbered days.
        const ColumnHeaderData* header = nullptr;
        for (const ListRow& row : m_rows) {
            if ((header = std::get_if<ColumnHeaderData>(&row.data)))
                break;
        }
        return accessibleText(r, header);
    }
    case Qt::AccessibleDescriptionRole:
        return accessibleDescription(r);
    default:
        return {};
    }
}

Qt::ItemFlags AanbevelingsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return Qt::NoItemFlags;
    return m_rows[index.row()].selectable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

// Rows and geometry are replaced inside one reset, so nobody told of the reset can lay out the new
// rows with the old geometry.
void AanbevelingsModel::reset(std::vector<ListRow> rows, const ListGeometry& geometry)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_geometry = geometry;
    endResetModel();
}

// The rows stay where they are, so no reset is needed: dataChanged over the whole list makes the
// view forget its layouts. An empty list has no valid first and last index to name and sends no
// dataChanged.
void AanbevelingsModel::setGeometry(const ListGeometry& geometry)
{
    Q_EMIT rowsAboutToChangeInPlace();
    m_geometry = geometry;
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

// Changes one row where it stands; a row out of range is ignored. The reference given to the
// callback points into m_rows, so the callback must not insert or remove rows.
void AanbevelingsModel::updateRow(int row, const std::function<void(ListRow&)>& change)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    Q_EMIT rowsAboutToChangeInPlace();
    change(m_rows[row]);
    Q_EMIT dataChanged(index(row), index(row));
}

// The new rows come directly below the given one: three rows after row 4 become rows 5 to 7, the
// range announced to the views. There must be a row to insert after, so this can't fill an empty
// list or put rows above the first.
void AanbevelingsModel::insertAfter(int row, std::vector<ListRow> rows)
{
    if (rows.empty() || row < 0 || row >= int(m_rows.size()))
        return;
    beginInsertRows({}, row + 1, row + int(rows.size()));
    m_rows.insert(m_rows.begin() + row + 1, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

// Both ends of the announced range are included: 3 rows from row 5 are rows 5 to 7. A range
// reaching past the end is refused whole, not shortened.
void AanbevelingsModel::removeRange(int first, int count)
{
    if (count <= 0 || first < 0 || first + count > int(m_rows.size()))
        return;
    beginRemoveRows({}, first, first + count - 1);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
    endRemoveRows();
}

// ---- painting

void paintListCell(QPainter& painter, const ListCell& cell, bool hovered)
{
    painter.save();
    // The two factors multiply: a disabled cell with opacity 0.5 is painted at 0.35.
    painter.setOpacity(cell.opacity * (cell.disabled ? 0.7 : 1.0));
    QRectF rect = cell.rect;

    // A width of 0 is still a season bar, at its very start; only a negative width marks an
    // ordinary cell. Under the pointer the bar is 4 pixels high, measured up from the bottom of
    // the cell. The early return means that text, borders and picture of such a cell are not
    // painted.
    if (cell.barWidth >= 0) {
        // The season bar: a white track with the part of the season gone.
        if (hovered)
            rect.setTop(rect.bottom() - 4);
        painter.fillRect(rect, argb(cell.fill));
        painter.fillRect(QRectF(rect.left(), rect.top(), cell.barWidth, rect.height()),
                         argb(hovered ? kSeasonBarHover : kSeasonBar));
        painter.restore();
        return;
    }

    if (cell.fill != 0) {
        if (cell.radius > 0 && cell.corners != 0) {
            // Smoothing is on only while the curved shape is filled, so the straight lines drawn
            // after it stay sharp.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(roundedPath(rect, cell.radius, cell.corners), argb(cell.fill));
            painter.setRenderHint(QPainter::Antialiasing, false);
        } else {
            painter.fillRect(rect, argb(cell.fill));
        }
    }
    if (cell.borders != 0) {
        painter.setPen(QPen(argb(cell.borderColour), 1));
        // A pen of width 1 is centred on its line, so the lines are moved in by half a pixel: a
        // cell starting at x = 10 gets its left border at 10.5, which covers exactly pixel column
        // 10.
        const QRectF b = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        if (cell.borders & BorderLeft)
            painter.drawLine(b.topLeft(), b.bottomLeft());
        if (cell.borders & BorderTop)
            painter.drawLine(b.topLeft(), b.topRight());
        if (cell.borders & BorderRight)
            painter.drawLine(b.topRight(), b.bottomRight());
        if (cell.borders & BorderBottom)
            painter.drawLine(b.bottomLeft(), b.bottomRight());
    }
    if (!cell.picture.isEmpty()) {
        const QRectF target = rect.marginsRemoved(cell.pictureMargins);
        // The picture is fetched in its size before turning. For a quarter turn the sides are
        // swapped: a target of 20 by 40 asks for a picture of 40 by 20, which covers the target
        // once it is turned about the centre.
        QSizeF size = target.size();
        if (cell.rotation == 90 || cell.rotation == 270)
            size.transpose();
        const QPixmap pixmap = LoadResourceImage(cell.picture, size.toSize(), painter.device()->devicePixelRatioF());
        // Without a picture the cell still gets its text.
        if (!pixmap.isNull()) {
            painter.save();
            painter.translate(target.center());
            painter.rotate(cell.rotation);
            painter.drawPixmap(QPointF(-size.width() / 2, -size.height() / 2), pixmap);
            painter.restore();
        }
    }
    if (!cell.text.isEmpty()) {
        const QFont font = cellFont(cell);
        painter.setFont(font);
        painter.setPen(argb(cell.textColour));
        const int flags = cell.align | (cell.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        // Measured less its margins, the same width the ellipsis is worked out for. When a cell is
        // set to both elide and wrap, the shortened text is the one drawn.
        const QRectF area = rect.marginsRemoved(cell.textMargins);
        const QString text = cell.elide  ? QFontMetricsF(font).elidedText(cell.text, Qt::ElideRight, area.width())
                             : cell.wrap ? wrappedText(cell.text)
                                         : cell.text;
        painter.drawText(area, flags, text);
    }
    painter.restore();
}

AanbevelingsDelegate::AanbevelingsDelegate(AanbevelingsListView* view) : QStyledItemDelegate(view), m_view(view) {}

void AanbevelingsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    // The clip is set before the translation because option.rect is still in the viewport's
    // coordinates; the other way round it would be moved twice.
    painter->setClipRect(option.rect);
    painter->translate(option.rect.topLeft());
    if (option.state & QStyle::State_Selected)
        painter->fillRect(QRect(0, 0, option.rect.width(), option.rect.height()), argb(kSelection));
    // This refers to the view's kept layouts, so nothing called while the cells are painted may
    // clear or resize them.
    const std::vector<ListCell>& cells = m_view->layoutOf(index.row(), option.rect.width());
    const int hovered = m_view->hoveredCell(index.row());
    // Cells are in row coordinates; the translation above carries the row's place.
    for (int i = 0; i < int(cells.size()); ++i)
        paintListCell(*painter, cells[i], i == hovered);
    // The keyboard's row, where Return acts.
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(m_view);
        focus.rect = QRect(1, 1, option.rect.width() - 2, option.rect.height() - 2);
        m_view->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_view);
    }
    painter->restore();
}

// The height is the one given with the row, not measured from its cells; layoutRow has to fit its
// cells into it.
QSize AanbevelingsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return {m_view->rowWidth(), m_view->aanbevelings()->row(index.row()).height};
}

// ---- view

AanbevelingsListView::AanbevelingsListView(QWidget* parent) : QListView(parent), m_model(new AanbevelingsModel(this))
{
    // A change of the rows starts here, before the view's own handlers of the model's signals (connected by
    // setModel) and whatever they signal in turn, so none of them meets the items kept from the rows before; it
    // ends after them (connected below).
    const auto rowsChanging = [this] { beginItemsChange(); };
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, rowsChanging);
    connect(m_model, &QAbstractItemModel::layoutAboutToBeChanged, this, rowsChanging);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, rowsChanging);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, rowsChanging);
    // A change in place moves no rows, so the hover stays and only the accessible items are
    // dropped; the layouts follow when dataChanged arrives.
    connect(m_model, &AanbevelingsModel::rowsAboutToChangeInPlace, this, [this] { dropKeptItems(); });
    setModel(m_model);
    setItemDelegate(new AanbevelingsDelegate(this));
    // Rows have their own heights, so the view must ask for the size of each row instead of
    // reusing the first one's.
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    // Without tracking, move events arrive only while a button is held, and hover and cursor would
    // not follow the pointer.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    // A double-click acts once, on the rows its first press found.
    m_clicks = new ClickSequence(viewport());
    const auto shownChanged = [this] { m_clicks->shownChanged(); };
    connect(m_model, &QAbstractItemModel::modelReset, m_clicks, shownChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, m_clicks, shownChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, m_clicks, shownChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, m_clicks, shownChanged);
    // Rows that move or go end the hover first, while the old rows are still there to be told.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { clearHover(); });
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { clearHover(); });
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { clearHover(); });
    // Laid-out rows follow the rows they belong to.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_layouts.clear(); });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { m_layouts.clear(); });
    // m_layouts may be shorter than the list, since layoutOf fills it on demand. Rows inserted at
    // 5 to 7 push three empty layouts in at 5; with only 3 layouts kept there is nothing to shift,
    // and layoutOf adds the missing entries later.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        if (first < int(m_layouts.size()))
            m_layouts.insert(m_layouts.begin() + first, size_t(last - first + 1), RowLayout{});
    });
    // The end is capped at what is kept: with 6 layouts and rows 4 to 8 removed, only layouts 4
    // and 5 are erased.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        if (first < int(m_layouts.size()))
            m_layouts.erase(m_layouts.begin() + first, m_layouts.begin() + std::min(last + 1, int(m_layouts.size())));
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                forgetLayouts(topLeft.row(), bottomRight.row());
            });
    installPaintedItemsAccessibility(staticMetaObject, this);
    // What a screen reader finds follows the rows.
    const auto rowsChanged = [this] { endItemsChange(); };
    connect(m_model, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    // Dropped a second time, after the change, in case the items were asked for and rebuilt
    // between the two signals.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { dropKeptItems(); });
}

// Both lists go together, since m_rowItems holds positions in m_accessItems.
void AanbevelingsListView::dropKeptItems()
{
    m_accessKept = false;
    m_accessItems.clear();
    m_rowItems.clear();
}

// Flattens rows and cells into one numbered list: a row's own item, with cell -1, comes first,
// then its cells that have a name. If row 0 has names in cells 0 and 2 and row 1 has none, the
// items are (0,-1), (0,0), (0,2), (1,-1), and m_rowItems holds 0 and 3. Every layout is needed for
// this, so the list is kept between calls.
const std::vector<AanbevelingsListView::AccessItem>& AanbevelingsListView::accessItems() const
{
    const int width = viewport()->width();
    if (m_accessKept && m_accessWidth == width && m_layoutsLanguage == languageDictionary().revision())
        return m_accessItems;
    m_accessItems.clear();
    m_rowItems.clear();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // Noted before the push, so it is the position of the row's own item; focusItem reads it
        // back.
        m_rowItems.push_back(int(m_accessItems.size()));
        m_accessItems.push_back({row, -1});
        const std::vector<ListCell> cells = cellsOf(row);
        for (int c = 0; c < int(cells.size()); ++c)
            if (!cellName(cells[size_t(c)]).isEmpty())
                m_accessItems.push_back({row, c});
    }
    m_accessKept = true;
    m_accessWidth = width;
    return m_accessItems;
}

// An empty name keeps the cell out of the accessible items, so a picture without text or action is
// not offered to a screen reader.
QString AanbevelingsListView::cellName(const ListCell& cell) const
{
    // The text a cell shows; a picture that acts is named by its hint.
    if (!cell.text.trimmed().isEmpty())
        return cell.text.trimmed();
    if (cell.action != CellAction::None && cell.hitTest)
        return cell.hint.trimmed();
    return {};
}

int AanbevelingsListView::countItems() const
{
    return int(accessItems().size());
}

// The index must lie between 0 and countItems() - 1; at() throws outside that range, here and in
// the other item methods.
QRect AanbevelingsListView::itemRectAt(int index) const
{
    const AccessItem item = accessItems().at(size_t(index));
    const QRect rect = item.cell < 0 ? visualRect(m_model->index(item.row))
                                     : cellRect(item.row, cellsOf(item.row).at(size_t(item.cell)));
    return viewportRectInWidget(this, viewport(), rect);
}

QString AanbevelingsListView::itemNameAt(int index) const
{
    const AccessItem item = accessItems().at(size_t(index));
    if (item.cell < 0)
        return m_model->data(m_model->index(item.row), Qt::AccessibleTextRole).toString();
    return cellName(cellsOf(item.row).at(size_t(item.cell)));
}

QString AanbevelingsListView::itemDescriptionAt(int index) const
{
    const AccessItem item = accessItems().at(size_t(index));
    if (item.cell < 0)
        return m_model->data(m_model->index(item.row), Qt::AccessibleDescriptionRole).toString();
    const ListCell cell = cellsOf(item.row).at(size_t(item.cell));
    // Left empty when the hint already serves as the name, so the same words are not read twice.
    return cell.hint == cellName(cell) ? QString() : cell.hint;
}

// Tests the same conditions as pressItemAt, and the two must stay in step: an item reported as
// pressable has to do something when pressed.
bool AanbevelingsListView::itemPressableAt(int index) const
{
    const AccessItem item = accessItems().at(size_t(index));
    if (item.cell < 0)
        return bool(onRow);
    const ListCell cell = cellsOf(item.row).at(size_t(item.cell));
    return cell.action != CellAction::None && !cell.disabled && bool(onCell);
}

// Takes the route of a mouse click, through the same callbacks. The cell is a copy, so it stays
// valid even if the callback changes the rows.
void AanbevelingsListView::pressItemAt(int index)
{
    const AccessItem item = accessItems().at(size_t(index));
    if (item.cell < 0) {
        if (onRow)
            onRow(ListMouse::Click, item.row);
        return;
    }
    const ListCell cell = cellsOf(item.row).at(size_t(item.cell));
    if (cell.action != CellAction::None && !cell.disabled && onCell)
        onCell(ListMouse::Click, item.row, cell, cellRect(item.row, cell));
}

// An empty answer means there is nothing to open. Only the item of a field row with a name in land
// can be opened, not the cells inside it.
QString AanbevelingsListView::itemOpenActionAt(int index) const
{
    const AccessItem item = accessItems().at(size_t(index));
    if (item.cell >= 0 || !onRow)
        return {};
    const ListRow& row = m_model->row(item.row);
    if (row.kind != RowKind::Field || !row.field() || row.field()->land.trimmed().isEmpty())
        return {};
    return languageDictionary().translate(u"Open graphs"_s);
}

// Opening is passed on as a double-click on the row, so keyboard and screen reader need no
// callback of their own.
void AanbevelingsListView::openItemAt(int index)
{
    const AccessItem item = accessItems().at(size_t(index));
    if (item.cell < 0 && onRow)
        onRow(ListMouse::DoubleClick, item.row);
}

int AanbevelingsListView::focusItem() const
{
    const int row = currentIndex().row();
    if (row < 0 || row >= m_model->rowCount())
        return -1;
    // Called for its side effect: it brings m_rowItems up to date before it is read. In the
    // example at accessItems, current row 1 gives item 3.
    accessItems();
    return m_rowItems.at(size_t(row));
}

// Selection belongs to whole rows, so a cell's item is never reported as selected.
bool AanbevelingsListView::itemSelectedAt(int index) const
{
    const AccessItem item = accessItems().at(size_t(index));
    return item.cell < 0 && selectionModel() && selectionModel()->isSelected(m_model->index(item.row));
}

void AanbevelingsListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The list view's own notices name a row by its number; here a row's cells follow it among the items.
    QAbstractItemView::currentChanged(current, previous);
    paintedItemFocused(this);
}

// Goes past QListView to its base class for the reason given in currentChanged.
void AanbevelingsListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
}

void AanbevelingsListView::focusInEvent(QFocusEvent* event)
{
    // The function passed in proposes the row to start on: the first field row, so that headers
    // above it are skipped, or row 0 when there is no field row.
    paintedViewFocusIn(this, event->reason(), [](const QAbstractItemView* view) {
        const auto* list = static_cast<const AanbevelingsListView*>(view);
        for (int row = 0; row < list->m_model->rowCount(); ++row)
            if (list->m_model->row(row).kind == RowKind::Field)
                return row;
        return 0;
    });
    QListView::focusInEvent(event);
}

void AanbevelingsListView::keyPressEvent(QKeyEvent* event)
{
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (press && event->modifiers() == Qt::NoModifier) {
        // An item that can be opened is opened rather than pressed, so the key does on a field row
        // what a double-click does. Without a focused item the key goes on to the list view.
        if (const int item = paintedFocusItem(); item >= 0) {
            if (!paintedItemOpenAction(item).isEmpty())
                openPaintedItem(item);
            else
                pressPaintedItem(item);
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

// Emptied entries are laid out anew when next asked for. This needs a fresh RowLayout to carry
// widths that no real row has, or layoutOf would take its empty cells for a finished layout.
void AanbevelingsListView::forgetLayouts(int first, int last)
{
    if (first <= 0 && last >= int(m_layouts.size()) - 1) {
        m_layouts.clear();
        return;
    }
    for (int row = std::max(first, 0); row <= last && row < int(m_layouts.size()); ++row)
        m_layouts[size_t(row)] = RowLayout{};
}

// Lays a row out on first use and again when a width or the language has changed. The row must
// exist in the model. The result refers to the kept layout and lasts only until the layouts are
// next cleared, resized or redone, so callers that hold on to cells take a copy.
const std::vector<ListCell>& AanbevelingsListView::layoutOf(int row, int rowWidth) const
{
    if (m_layoutsLanguage != languageDictionary().revision()) {
        m_layouts.clear();
        m_layoutsLanguage = languageDictionary().revision();
    }
    // Entries are added for the whole list but filled one by one: asking for row 8 of 12 with
    // nothing kept makes 12 entries and lays out one.
    if (int(m_layouts.size()) < m_model->rowCount())
        m_layouts.resize(size_t(m_model->rowCount()));
    RowLayout& kept = m_layouts[size_t(row)];
    const ListGeometry geometry = layoutGeometry();
    // Both widths count, because layoutRow uses both. With columns ending at 900, a viewport going
    // from 700 to 800 leaves the row width at 904, yet the view width has changed and the cells
    // must be placed again.
    if (kept.rowWidth != rowWidth || kept.viewWidth != geometry.viewWidth) {
        kept.cells = layoutRow(m_model->row(row), geometry, rowWidth);
        kept.rowWidth = rowWidth;
        kept.viewWidth = geometry.viewWidth;
    }
    return kept.cells;
}

void AanbevelingsListView::changeEvent(QEvent* event)
{
    // Texts are measured in the program's font when a row is laid out.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        m_layouts.clear();
        viewport()->update();
    }
    QListView::changeEvent(event);
}

int AanbevelingsListView::rowWidth() const
{
    // Headers span the panel; a panel narrower than the columns scrolls sideways.
    return std::max(viewport()->width(), m_model->geometry().rowContentRight() + 4);
}

// Asks with the width of the row's visual rectangle, as hitAt does, so the kept layout is used
// again instead of being redone for another width.
std::vector<ListCell> AanbevelingsListView::cellsOf(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return layoutOf(row, visualRect(m_model->index(row)).width());
}

// The model's geometry may date from another panel size, so the view width is replaced by the
// current one.
ListGeometry AanbevelingsListView::layoutGeometry() const
{
    ListGeometry geometry = m_model->geometry();
    geometry.viewWidth = viewport()->width();
    return geometry;
}

// Gives viewport coordinates, widened to whole pixels: a cell from 10.4 to 20.2 becomes 10 to 21,
// so no part of it is left out.
QRect AanbevelingsListView::cellRect(int row, const ListCell& cell) const
{
    const QRect rowRect = visualRect(m_model->index(row));
    return cell.rect.translated(rowRect.topLeft()).toAlignedRect();
}

// Over no row the default Hit is returned, which callers recognise by its negative row. The cells
// are copied, so a Hit stays usable when the layouts are redone.
AanbevelingsListView::Hit AanbevelingsListView::hitAt(const QPoint& pos) const
{
    Hit hit;
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return hit;
    hit.row = index.row();
    hit.rowRect = visualRect(index);
    hit.cells = layoutOf(hit.row, hit.rowRect.width());
    hit.cell = hitTestCell(hit.cells, QPointF(pos - hit.rowRect.topLeft()));
    return hit;
}

// The Leave is sent with the copy made on entering, not with a cell looked up now, and with an
// empty rectangle.
void AanbevelingsListView::clearHover()
{
    if (m_hoverRow >= 0 && m_hoverCell >= 0 && actsOnEnterLeave(m_hoverTarget.action) && onCell)
        onCell(ListMouse::Leave, m_hoverRow, m_hoverTarget, QRect());
    // The remembered row may lie past the end of the list by now, so it is checked before it is
    // repainted.
    if (m_hoverRow >= 0 && m_hoverRow < m_model->rowCount())
        viewport()->update(visualRect(m_model->index(m_hoverRow)));
    m_hoverRow = -1;
    m_hoverCell = -1;
    m_hoverTarget = {};
}

// Moving within the same cell does nothing. Otherwise the old cell gets its Leave before the new
// one gets its Enter, so two cells are never hovered at once.
void AanbevelingsListView::setHover(const Hit& hit)
{
    if (hit.row == m_hoverRow && hit.cell == m_hoverCell)
        return;
    clearHover();
    m_hoverRow = hit.row;
    m_hoverCell = hit.cell;
    if (hit.row < 0)
        return;
    viewport()->update(hit.rowRect);
    if (hit.cell >= 0) {
        m_hoverTarget = hit.cells[hit.cell];
        if (actsOnEnterLeave(m_hoverTarget.action) && onCell)
            onCell(ListMouse::Enter, hit.row, m_hoverTarget,
                   m_hoverTarget.rect.translated(hit.rowRect.topLeft()).toAlignedRect());
    }
}

// The list view's own handler is not called, so dragging does not select rows.
void AanbevelingsListView::mouseMoveEvent(QMouseEvent* event)
{
    const Hit hit = hitAt(event->position().toPoint());
    setHover(hit);
    bool hand = false;
    if (hit.row >= 0) {
        // A cell without an action takes over its row's hand, as its clicks go to the row. A cell
        // with an action decides for itself, and shows the arrow over a hand row if it has no
        // hand.
        const bool rowHand = m_model->row(hit.row).hand;
        if (hit.cell < 0)
            hand = rowHand;
        else
            hand = hit.cells[hit.cell].hand || (hit.cells[hit.cell].action == CellAction::None && rowHand);
    }
    viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AanbevelingsListView::leaveEvent(QEvent* event)
{
    clearHover();
    QListView::leaveEvent(event);
}

void AanbevelingsListView::dispatch(ListMouse kind, const QPoint& pos)
{
    const Hit hit = hitAt(pos);
    if (hit.row < 0)
        return;
    if (hit.cell >= 0 && hit.cells[hit.cell].action != CellAction::None) {
        const ListCell& cell = hit.cells[hit.cell];
        if (!cell.disabled && onCell)
            onCell(kind, hit.row, cell, cell.rect.translated(hit.rowRect.topLeft()).toAlignedRect());
        // Reached for a disabled cell too: it swallows the click, so pressing it does not act on
        // the row behind it.
        return;
    }
    if (onRow)
        onRow(kind, hit.row);
}

void AanbevelingsListView::mousePressEvent(QMouseEvent* event)
{
    // Clicks act on release, as buttons do; the press only takes the focus.
    setFocus(Qt::MouseFocusReason);
    // The list view's own handler, which would select at the press, is not called; a row is
    // selected only when code acting on a callback does so.
    event->accept();
}

void AanbevelingsListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The target is looked up where the button is released, not where it was pressed.
    if (event->button() == Qt::LeftButton && m_clicks->releaseEndsClick())
        dispatch(ListMouse::Click, event->position().toPoint());
    event->accept();
}

// Qt sends press, release, double-click, release. The first release may therefore already have
// sent a Click before this sends the DoubleClick, so callbacks must cope with both; m_clicks is
// asked again at the second release.
void AanbevelingsListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_clicks->secondPressOnSame())
        dispatch(ListMouse::DoubleClick, event->position().toPoint());
    event->accept();
}

bool AanbevelingsListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Hit hit = hitAt(help->pos());
        QString hint;
        QRect area;
        if (hit.row >= 0) {
            // The topmost cell that has a hint, else the row's own.
            for (int i = int(hit.cells.size()) - 1; i >= 0 && hint.isEmpty(); --i) {
                const ListCell& c = hit.cells[i];
                // A text cut short shows its whole text, also where the cell takes no clicks.
                if ((c.hitTest || c.clipped) && !c.hint.isEmpty() &&
                    c.rect.contains(QPointF(help->pos() - hit.rowRect.topLeft()))) {
                    hint = c.hint;
                    // Qt hides the tip once the pointer leaves this area, so a neighbouring cell
                    // can show its own hint.
                    area = c.rect.translated(hit.rowRect.topLeft()).toAlignedRect();
                }
            }
            if (hint.isEmpty()) {
                hint = m_model->row(hit.row).hint;
                area = hit.rowRect;
            }
        }
        // Hints carry the service's text: shown as plain text, never as markup.
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), u"<qt>"_s + hint.toHtmlEscaped() + u"</qt>"_s, viewport(), area);
        // The event ends here; passed on, the view would ask the delegate for a tooltip of the
        // whole item.
        return true;
    }
    return QListView::viewportEvent(event);
}

} // namespace ovira

#include "moc_recommendations_list.cpp"
