/*
 * Shows one group of a shared row model as a painted table inside a list view, with its own
 * headings, links, pictures and hints. The rows pass through a filter by group and search text,
 * and the delegate paints each row's cells itself. Painting, headings, hit testing and hints all
 * take their geometry from columnSpan, so what is drawn and what is clicked agree. For assistive
 * technology the visible rows are flattened into a numbered list of items, built on demand and
 * dropped when the rows change. Rows are addressed by their filtered position and go through
 * visibleRow to reach the model's data.
 */
#include "ui/business_list.h"

#include "ui/list_pictures.h"
#include "ui/hint_events.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace ovira {

// Joins the trimmed texts of the cells and passes over blank ones, so " Shop ", "" and "Open" give
// "Shop, Open". A cell that shows only its prompt or a picture adds nothing.
QString BusinessRow::shownText() const
{
    QStringList words;
    for (const BusinessCell& cell : cells)
        if (!cell.text.trimmed().isEmpty())
            words << cell.text.trimmed();
    return words.join(u", ");
}

// Replaces the whole list at once. The swap must lie between the two reset calls, as the filter
// and the views drop their indexes on them; an index held from before is not valid afterwards.
void BusinessRowsModel::setRows(std::vector<BusinessRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int BusinessRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BusinessRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const BusinessRow& row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.shownText();
    // The search looks in the row's detail, not in the texts its cells show.
    case SearchRole:
        return row.detail;
    case GroupRole:
        return row.group;
    case TagRole:
        return row.tag;
    default:
        return {};
    }
}

// Paints a whole row without the base class's painting, so the row background, link colour and
// focus frame are drawn here. It reads the cells through the list rather than through model roles.
class BusinessRowsDelegate : public QStyledItemDelegate {
public:
    explicit BusinessRowsDelegate(BusinessList* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // As wide as the columns' texts need: a view narrower than that scrolls sideways rather than cut them.
        return {std::max(100, m_list->neededWidth()), BusinessList::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const BusinessRow& row = m_list->visibleRow(index.row());
        // The view uses the same painter for the next rows, so font and pen are put back at the
        // end.
        painter->save();
        if (index.row() % 2)
            painter->fillRect(option.rect, option.palette.alternateBase());
        for (size_t i = 0; i < row.cells.size(); ++i) {
            const BusinessCell& cell = row.cells[i];
            const auto [left, w] = m_list->columnSpan(int(i));
            QRect r(option.rect.left() + left, option.rect.top(), w, option.rect.height());
            if (!cell.picture.isEmpty()) {
                const QRect picture(r.right() - BusinessList::kPictureWidth, r.top() + 3,
                                    BusinessList::kPictureWidth, r.height() - 6);
                drawListPicture(*painter, cell.picture, picture);
                // The text's room ends where the picture begins, so a long text is cut before it
                // instead of running under it. A cell 100 wide with a picture leaves 100 -
                // kPictureWidth, less the 8 pixels of air.
                r.setRight(picture.left());
            }
            QFont font = option.font;
            const bool hovered = cell.link && m_list->m_hoverRow == index.row() && m_list->m_hoverCell == int(i);
            font.setUnderline(hovered);
            painter->setFont(font);
            // The prompt stands in only for an entirely empty text, in the placeholder colour
            // unless the cell is a link.
            const bool prompt = cell.text.isEmpty() && !cell.prompt.isEmpty();
            painter->setPen(cell.link ? QColor(0xFF0000FF)
                                      : option.palette.color(prompt ? QPalette::PlaceholderText : QPalette::Text));
            painter->drawText(r.adjusted(4, 0, -4, 0), int(cell.align),
                              painter->fontMetrics().elidedText(prompt ? cell.prompt : cell.text, Qt::ElideRight,
                                                                r.width() - 8));
        }
        // The keyboard's row, where Return acts.
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(m_list);
            focus.rect = option.rect.adjusted(1, 1, -1, -1);
            m_list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_list);
        }
        painter->restore();
    }

private:
    BusinessList* m_list;
};

// Both criteria are set before the one invalidateFilter, so the rows are filtered once and never
// by a new group with an old search.
void BusinessGroupFilter::setGroupAndSearch(int group, const QString& search)
{
    m_group = group;
    m_search = search;
    invalidateFilter();
}

// A row must belong to the group exactly; the search then narrows within it, ignoring case. An
// empty search accepts the whole group.
bool BusinessGroupFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (index.data(BusinessRowsModel::GroupRole).toInt() != m_group)
        return false;
    return m_search.isEmpty() ||
           index.data(BusinessRowsModel::SearchRole).toString().contains(m_search, Qt::CaseInsensitive);
}

namespace {

// The bold column captions above the rows, in the view's top margin.
class BusinessListHeading : public QWidget {
public:
    BusinessListHeading(const QStringList& captions, const BusinessList* list, QWidget* parent)
        : QWidget(parent), m_captions(captions), m_list(list)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        // The captions move sideways with the rows.
        p.translate(-m_list->horizontalScrollBar()->value(), 0);
        for (int i = 0; i < m_captions.size(); ++i) {
            // The first caption sits left, the others centred, as the rows' own cells mostly do.
            const Qt::Alignment align = i == 0 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
            const auto [left, w] = m_list->columnSpan(i);
            // A caption wider than its column wraps at its blanks; the heading grows to hold it (fitHeading).
            p.drawText(QRect(left + 4, 0, w - 8, height()), int(align) | Qt::TextWordWrap, m_captions.at(i));
        }
    }

private:
    QStringList m_captions;
    const BusinessList* m_list;
};

} // namespace

// The model is not owned here and must outlive the list, as visibleRow reads the rows from it
// directly. The order of the connections matters: the handlers for a coming change go before
// setModel, and those for a finished change after it, so that the view has dealt with the change
// before they run.
BusinessList::BusinessList(BusinessRowsModel* model, int group, QStringList headings, QWidget* parent)
    : QListView(parent), m_model(model), m_filter(new BusinessGroupFilter(this)), m_headings(std::move(headings)), m_group(group)
{
    m_filter->setSourceModel(model);
    m_filter->setGroupAndSearch(m_group, {});
    // A change of the rows starts before the view's own handlers of the model's signals (connected by setModel), so
    // none of them, nor a screen reader they tell, meets the items kept from the rows before.
    const auto rowsChanging = [this] { beginItemsChange(); };
    connect(m_filter, &QAbstractItemModel::modelAboutToBeReset, this, rowsChanging);
    connect(m_filter, &QAbstractItemModel::layoutAboutToBeChanged, this, rowsChanging);
    connect(m_filter, &QAbstractItemModel::rowsAboutToBeInserted, this, rowsChanging);
    connect(m_filter, &QAbstractItemModel::rowsAboutToBeRemoved, this, rowsChanging);
    setModel(m_filter);
    setItemDelegate(new BusinessRowsDelegate(this));
    setUniformItemSizes(true);
    // Without tracking, moves arrive only while a button is held, and links would not react to a
    // hovering pointer.
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setViewportMargins(0, kRowHeight, 0, 0);
    m_heading = new BusinessListHeading(m_headings, this, this);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_heading, qOverload<>(&QWidget::update));
    installPaintedItemsAccessibility(staticMetaObject, this);
    // What a screen reader was given of the rows stands until they change; it is told once they stand again.
    const auto rowsChanged = [this] { endItemsChange(); };
    connect(m_filter, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(m_filter, &QAbstractItemModel::dataChanged, this, [this] { dropKeptItems(); });
}

// The flag and both lists go together: m_rowItems holds positions in m_accessItems and means
// nothing without it.
void BusinessList::dropKeptItems()
{
    m_accessKept = false;
    m_accessItems.clear();
    m_rowItems.clear();
}

// Builds the flat list of items on first use and keeps it, so an index stays the same until the
// rows change. Each row gives an item for itself (cell -1), then for each cell one for a non-blank
// text and one for a picture. A first row with a text, an empty cell, and a cell with text and
// picture gives items 0 to 3, so the second row starts at 4, which m_rowItems records.
const std::vector<BusinessList::Hit>& BusinessList::accessItems() const
{
    if (m_accessKept)
        return m_accessItems;
    m_accessItems.clear();
    m_rowItems.clear();
    for (int row = 0; row < visibleRows(); ++row) {
        m_rowItems.push_back(int(m_accessItems.size()));
        m_accessItems.push_back({row, -1, false});
        const BusinessRow& r = visibleRow(row);
        for (int cell = 0; cell < int(r.cells.size()); ++cell) {
            const BusinessCell& c = r.cells[size_t(cell)];
            if (!c.text.trimmed().isEmpty())
                m_accessItems.push_back({row, cell, false});
            if (!c.picture.isEmpty())
                m_accessItems.push_back({row, cell, true});
        }
    }
    m_accessKept = true;
    return m_accessItems;
}

// The first link stands for the whole row when the row itself is pressed; -1 means the row has
// none.
int BusinessList::linkOf(int row) const
{
    const BusinessRow& r = visibleRow(row);
    for (int cell = 0; cell < int(r.cells.size()); ++cell)
        if (r.cells[size_t(cell)].link)
            return cell;
    return -1;
}

int BusinessList::countItems() const
{
    return int(accessItems().size());
}

QRect BusinessList::itemRectAt(int index) const
{
    const Hit item = accessItems().at(size_t(index));
    // Cell rectangles are in viewport coordinates, and the heading's margin shifts the viewport
    // within the widget, hence the conversion on each way out.
    if (item.cell < 0)
        return viewportRectInWidget(this, viewport(), visualRect(m_filter->index(item.row, 0)));
    QRect rect = cellRect(item.row, item.cell);
    if (item.picture)
        rect.setLeft(rect.right() - kPictureWidth + 1);
    return viewportRectInWidget(this, viewport(), rect);
}

QString BusinessList::itemNameAt(int index) const
{
    const Hit item = accessItems().at(size_t(index));
    if (item.cell < 0)
        return visibleRow(item.row).shownText();
    const BusinessCell& cell = visibleRow(item.row).cells.at(size_t(item.cell));
    if (!item.picture)
        return cell.text.trimmed();
    // A picture without a hint falls back to its picture string, which is not empty, since an
    // empty one makes no item.
    return cell.hint.trimmed().isEmpty() ? cell.picture : cell.hint.trimmed();
}

// Must agree with pressItemAt: what is told as pressable here has to emit a signal there.
bool BusinessList::itemPressableAt(int index) const
{
    const Hit item = accessItems().at(size_t(index));
    if (item.cell < 0)
        return linkOf(item.row) >= 0;
    return item.picture || visibleRow(item.row).cells.at(size_t(item.cell)).link;
}

// Emits the same signals as a mouse click, with the row's tag and the cell. A press on the row
// item acts as its first link; on a plain text it does nothing.
void BusinessList::pressItemAt(int index)
{
    const Hit item = accessItems().at(size_t(index));
    const BusinessRow& row = visibleRow(item.row);
    if (item.cell < 0) {
        if (const int link = linkOf(item.row); link >= 0)
            Q_EMIT linkClicked(row.tag, link);
    } else if (item.picture) {
        Q_EMIT pictureClicked(row.tag, item.cell);
    } else if (row.cells.at(size_t(item.cell)).link) {
        Q_EMIT linkClicked(row.tag, item.cell);
    }
}

int BusinessList::focusItem() const
{
    const int row = currentIndex().row();
    if (row < 0 || row >= visibleRows())
        return -1;
    // Called for its effect: it fills m_rowItems, which may have been dropped since the last use.
    accessItems();
    return m_rowItems.at(size_t(row));
}

void BusinessList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The list view's own notice names the row by its number; here a row's cells follow it among the items.
    QAbstractItemView::currentChanged(current, previous);
    paintedItemFocused(this);
}

// Passes by QListView's own version, as currentChanged does, because that one too would name an
// item to assistive technology by its row number.
void BusinessList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
}

void BusinessList::focusInEvent(QFocusEvent* event)
{
    paintedViewFocusIn(this, event->reason());
    QListView::focusInEvent(event);
}

// Only a plain key on a current row that can be pressed is taken; with a modifier, or on a row
// without a link, the key goes on to the list view.
void BusinessList::keyPressEvent(QKeyEvent* event)
{
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (press && event->modifiers() == Qt::NoModifier && focusItem() >= 0 && paintedItemPressable(focusItem())) {
        pressPaintedItem(focusItem());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

// The group stays as given at construction; only the search changes.
void BusinessList::setSearchText(const QString& text)
{
    m_search = text;
    m_filter->setGroupAndSearch(m_group, text);
}

void BusinessList::resizeEvent(QResizeEvent* event)
{
    // Column widths follow the viewport, so a resize can change how captions wrap and how tall the
    // heading must be.
    QListView::resizeEvent(event);
    fitHeading();
}

// Finds the tallest wrapped caption, makes the top margin that high and lays the heading over it.
// A caption that wraps to 32 pixels asks for 40; the height does not fall below kRowHeight.
void BusinessList::fitHeading()
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int height = kRowHeight;
    for (int i = 0; i < m_headings.size(); ++i) {
        // The 8 pixels are the 4 the heading keeps on each side when it draws. A column with no
        // room left is passed over, as nothing can be wrapped into it.
        const int w = columnSpan(i).second - 8;
        if (w <= 0 || metrics.horizontalAdvance(m_headings.at(i)) <= w)
            continue;
        const QRect needed = metrics.boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, m_headings.at(i));
        height = std::max(height, needed.height() + 8);
    }
    if (height != m_headingHeight) {
        // Stored before the margins change: that can resize the viewport and lead back here, where
        // an equal height then ends the round.
        m_headingHeight = height;
        setViewportMargins(0, height, 0, 0);
    }
    const QRect r = viewport()->geometry();
    m_heading->setGeometry(r.left(), r.top() - m_headingHeight, r.width(), m_headingHeight);
    m_heading->update();
}

// The row counts among the filtered rows and must be below visibleRows(). Outside that range the
// filter's index is invalid and maps to source row -1.
const BusinessRow& BusinessList::visibleRow(int row) const
{
    return m_model->rowAt(m_filter->mapToSource(m_filter->index(row, 0)).row());
}

// The equal width used while no weights are set: 305 pixels over three headings give 101 each. It
// is at least 20, so columnAt can divide by it, and the inner max covers a list without headings.
int BusinessList::columnWidth() const
{
    return std::max(20, int(viewport()->width() / std::max<qsizetype>(1, m_headings.size())));
}

// An empty list goes back to equal columns. Negative weights count as 0, and a column beyond the
// end of the list gets no width.
void BusinessList::setColumnWeights(const QList<int>& weights)
{
    m_weights = weights;
    // The rows' width follows the columns' needs.
    scheduleDelayedItemsLayout();
    viewport()->update();
    fitHeading();
}

void BusinessList::setColumnsToContent(const QList<int>& leastWidths)
{
    m_leastWidths = leastWidths;
    // Connected on the first call only; a repeated call would otherwise make each change fit the
    // columns several times.
    if (!m_toContent) {
        m_toContent = true;
        connect(m_filter, &QAbstractItemModel::modelReset, this, &BusinessList::fitWeightsToContent);
        connect(m_filter, &QAbstractItemModel::layoutChanged, this, &BusinessList::fitWeightsToContent);
        connect(m_filter, &QAbstractItemModel::rowsInserted, this, &BusinessList::fitWeightsToContent);
        connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &BusinessList::fitWeightsToContent);
    }
    fitWeightsToContent();
}

// Works out two widths per column: the weight, where everything fits with air, and the need, below
// which texts would be cut. Only rows that pass the filter are measured, so a search can change
// the columns.
void BusinessList::fitWeightsToContent()
{
    constexpr int kAir = 16;
    // What a text cannot do without: the four pixels the painter keeps on each side, and a little more.
    constexpr int kTextAir = 10;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics heading(bold), plain(font());
    QList<int> weights;
    m_needs.clear();
    for (int column = 0; column < m_headings.size(); ++column) {
        // A caption wraps at its blanks, but not into a stack of single words in a column its least width would
        // give room to it on one line: that much it cannot do without.
        const int caption = heading.horizontalAdvance(m_headings.at(column)) + kTextAir;
        // With a least width of 40, a caption 60 wide starts with min(70, 40) = 40. If it is two
        // words of 30 and 25, the need stays 40 and it wraps; as a single word it rises to 70.
        int need = std::min(caption, m_leastWidths.value(column));
        for (const QString& word : m_headings.at(column).split(u' ', Qt::SkipEmptyParts))
            need = std::max(need, heading.horizontalAdvance(word) + kTextAir);
        int width = std::max(m_leastWidths.value(column), heading.horizontalAdvance(m_headings.at(column)) + kAir);
        for (int row = 0; row < visibleRows(); ++row) {
            const std::vector<BusinessCell>& cells = visibleRow(row).cells;
            if (size_t(column) >= cells.size())
                continue;
            const BusinessCell& cell = cells[size_t(column)];
            // An empty cell shows its prompt, which is as much its text.
            const QString& shown = cell.text.isEmpty() ? cell.prompt : cell.text;
            const int picture = cell.picture.isEmpty() ? 0 : kPictureWidth;
            width = std::max(width, plain.horizontalAdvance(shown) + kAir + picture);
            need = std::max(need, plain.horizontalAdvance(shown) + kTextAir + picture);
        }
        weights << width;
        m_needs << need;
    }
    // The needs are complete by now, as this call lays out the rows and heading from both lists.
    setColumnWeights(weights);
}

// Gives a column's left edge and width in unscrolled content. Take weights 100 and 200 with needs
// 50 and 100. At a width of 600 the weights are simply scaled, to 200 and 400. At 210, the 60
// pixels beyond the needs are shared by the extras 50 and 100, which gives 70 and 140.
std::pair<int, int> BusinessList::columnSpan(int column) const
{
    if (m_weights.isEmpty()) {
        const int w = columnWidth();
        return {column * w, w};
    }
    // Columns sized to content: where the view is narrower than their weights, every column first gets the width
    // its texts need and the rest is shared by what the weights ask beyond that; a view narrower than the texts
    // themselves scrolls sideways over them.
    const int total = std::max(viewport()->width(), neededWidth());
    qint64 weights = 0, needs = 0, extra = 0;
    for (int i = 0; i < m_weights.size(); ++i) {
        const int weight = std::max(0, m_weights.at(i));
        const int need = std::min(weight, std::max(0, m_needs.value(i)));
        weights += weight;
        needs += need;
        extra += weight - need;
    }
    // The total of the first upTo columns. Widths are differences between such edges, so rounding
    // leaves no gaps or overlaps. The sums are 64-bit, since a width times a weight could overflow
    // an int.
    const auto edge = [&](int upTo) -> int {
        qint64 weight = 0, need = 0;
        for (int i = 0; i < upTo && i < m_weights.size(); ++i) {
            weight += std::max(0, m_weights.at(i));
            need += std::min<qint64>(std::max(0, m_weights.at(i)), std::max(0, m_needs.value(i)));
        }
        // Without needs, as when only setColumnWeights was called, the weights alone divide the
        // width.
        if (total >= weights || needs == 0)
            return int(total * weight / std::max<qint64>(1, weights));
        return int(need + (total - needs) * (weight - need) / std::max<qint64>(1, extra));
    };
    const int left = edge(column);
    return {left, edge(column + 1) - left};
}

// Caps each need at its weight just as columnSpan does, so the width shared out there is never
// less than the needs. It is 0 while no weights are set.
int BusinessList::neededWidth() const
{
    int needs = 0;
    for (int i = 0; i < m_weights.size(); ++i)
        needs += std::min(std::max(0, m_weights.at(i)), std::max(0, m_needs.value(i)));
    return needs;
}

// Takes x in unscrolled content. With equal columns the result can lie past the last cell, which
// hitAt checks; with weights, -1 means no column.
int BusinessList::columnAt(int x) const
{
    if (m_weights.isEmpty())
        return x / columnWidth();
    for (int i = 0; i < m_weights.size(); ++i) {
        const auto [left, w] = columnSpan(i);
        if (x >= left && x < left + w)
            return i;
    }
    return -1;
}

// In viewport coordinates: visualRect already contains the sideways scroll, so the column's offset
// is added to its left edge.
QRect BusinessList::cellRect(int row, int cell) const
{
    const QRect r = visualRect(m_filter->index(row, 0));
    const auto [left, w] = columnSpan(cell);
    return {r.left() + left, r.top(), w, r.height()};
}

BusinessList::Hit BusinessList::hitAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    // The pointer is in viewport coordinates and columnAt wants content ones, so the scroll is
    // added back.
    const int cell = columnAt(pos.x() + horizontalOffset());
    const BusinessRow& row = visibleRow(index.row());
    if (cell < 0 || cell >= int(row.cells.size()))
        return {};
    const QRect r = cellRect(index.row(), cell);
    const bool picture = !row.cells[size_t(cell)].picture.isEmpty() && pos.x() >= r.right() - kPictureWidth;
    return {index.row(), cell, picture};
}

// Keeps the one hovered link, or -1 for none, and signals only on a change. Moving straight from
// one link to another emits linkLeft before linkEntered. The old row is not looked up, as it may
// be gone by then.
void BusinessList::setHover(int row, int cell)
{
    if (row == m_hoverRow && cell == m_hoverCell)
        return;
    const bool wasOnLink = m_hoverRow >= 0;
    m_hoverRow = row;
    m_hoverCell = cell;
    viewport()->update();
    if (wasOnLink)
        Q_EMIT linkLeft();
    if (row >= 0) {
        const QRect r = cellRect(row, cell);
        Q_EMIT linkEntered(visibleRow(row).tag, QRect(viewport()->mapToGlobal(r.topLeft()), r.size()));
    }
}

void BusinessList::mouseMoveEvent(QMouseEvent* event)
{
    const Hit hit = hitAt(event->position().toPoint());
    const bool link = hit.row >= 0 && visibleRow(hit.row).cells[size_t(hit.cell)].link;
    const bool picture = hit.row >= 0 && hit.picture;
    viewport()->setCursor(link || picture ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The picture in a link cell is a target of its own, so over it the link counts as left.
    if (link && !picture)
        setHover(hit.row, hit.cell);
    else
        setHover(-1, -1);
    QListView::mouseMoveEvent(event);
}

void BusinessList::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position().toPoint());
    if (hit.row < 0)
        return;
    const BusinessRow& row = visibleRow(hit.row);
    // The picture comes first: in a link cell with a picture, a click on the picture emits
    // pictureClicked and not linkClicked.
    if (hit.picture)
        Q_EMIT pictureClicked(row.tag, hit.cell);
    else if (row.cells[size_t(hit.cell)].link)
        Q_EMIT linkClicked(row.tag, hit.cell);
}

void BusinessList::leaveEvent(QEvent* event)
{
    // No further move arrives once the pointer is outside, so the underline and the hovered link
    // are ended here.
    setHover(-1, -1);
    QListView::leaveEvent(event);
}

// Answers tooltip requests in two steps: the cell's own hint where it applies, otherwise the full
// text if it was cut. Everything else goes to the list view.
bool BusinessList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const Hit hit = hitAt(help->pos());
        if (hit.row >= 0) {
            // A cell with a picture hints only over its picture; any other cell over its whole width.
            const BusinessCell& cell = visibleRow(hit.row).cells[size_t(hit.cell)];
            if (hit.picture || (cell.picture.isEmpty() && !cell.hint.isEmpty())) {
                showHintAt(help->globalPos(), cell.hint, viewport());
                return true;
            }
        }
        if (hit.row >= 0) {
            // A text cut to its column shows whole in the hint.
            const BusinessCell& cell = visibleRow(hit.row).cells[size_t(hit.cell)];
            // The same room that paint leaves for the text: a cell 100 wide without a picture has
            // 92.
            const int room = cellRect(hit.row, hit.cell).width() - 8 - (cell.picture.isEmpty() ? 0 : kPictureWidth);
            if (viewport()->fontMetrics().horizontalAdvance(cell.text) > room) {
                showHintAt(help->globalPos(), cell.text, viewport());
                return true;
            }
        }
    }
    return QListView::viewportEvent(event);
}

} // namespace ovira

#include "moc_business_list.cpp"
