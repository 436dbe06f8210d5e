/*
 * Shows lines, headings and rows of cells that a delegate paints from m_rows, while the item model
 * holds one item per row so the view has indexes to scroll, hover and focus. One row number serves
 * both, so the two must change in step. Mouse, keyboard and screen reader look up the row's record
 * and end in one of two signals carrying its tag. Painting and hit testing work out cell places
 * separately from the same widths, so a change to one needs the other changed too.
 */
#include "ui/cell_rows_list.h"

#include "ui/click_sequence.h"
#include "ui/hint_events.h"
#include "ui/list_pictures.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QStyledItemDelegate>

namespace ovira {

// Paints and measures a row from the list's own record, found by the index's row number; the
// model's item supplies nothing to it. A model row without its record would make at() throw.
class CellRowsDelegate : public QStyledItemDelegate {
public:
    explicit CellRowsDelegate(CellRowsList* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const CellRowsList::Row& row = m_list->m_rows.at(index.row());
        painter->save();
        const QRect r = option.rect;
        QFont font = option.font;
        if (row.kind == CellRowsList::Kind::Heading) {
            painter->fillRect(r, option.palette.alternateBase());
            font.setBold(true);
        } else if (option.state & QStyle::State_MouseOver && (row.kind == CellRowsList::Kind::Row || row.link)) {
            // Only what can act or holds cells lights up under the mouse; a plain line stays as it
            // is.
            painter->fillRect(r, option.palette.alternateBase());
        }
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::Text));
        if (row.cells.empty()) {
            painter->drawText(r.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row.text);
        } else {
            int x = r.left();
            for (const RowCell& cell : row.cells) {
                const QRect box(x, r.top(), cell.width, r.height());
                if (!cell.picture.isEmpty()) {
                    // A pictureWidth of 0 means the whole cell, and a larger one than the cell is
                    // cut to it: 40 in a cell of 100 is drawn 40 wide, 150 is drawn 100 wide.
                    // pictureAt repeats this rule.
                    const int w = cell.pictureWidth > 0 ? std::min(cell.pictureWidth, cell.width) : cell.width;
                    drawListPicture(*painter, cell.picture,
                                    QRectF(box.center().x() - w / 2.0, box.top() + 2, w, box.height() - 4));
                } else {
                    // The 8 pixels are the 4 left free on each side below. textCellAt compares
                    // with the same width to tell whether a text was cut.
                    const QString shown = painter->fontMetrics().elidedText(cell.text, Qt::ElideRight, cell.width - 8);
                    painter->drawText(box.adjusted(4, 0, -4, 0), int(cell.align) | Qt::TextSingleLine, shown);
                }
                x += cell.width;
            }
        }
        // The keyboard's row, where Space or Enter acts.
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(m_list);
            // initFrom fills in the whole list's rectangle, so the row's has to be set after it.
            focus.rect = r.adjusted(1, 1, -1, -1);
            m_list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_list);
        }
        painter->restore();
    }

    // The width is the sum of the cells, so cells of 100 and 60 ask for 160 and a narrower view
    // can scroll sideways. A row without cells asks for just 10, whatever its text's length.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const CellRowsList::Row& row = m_list->m_rows.at(index.row());
        int width = 0;
        for (const RowCell& cell : row.cells)
            width += cell.width;
        return {std::max(width, 10), CellRowsList::kRowHeight};
    }

private:
    CellRowsList* m_list;
};

CellRowsList::CellRowsList(QWidget* parent) : QListView(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    // The view does not own its delegate; being the delegate's parent, the list deletes it.
    setItemDelegate(new CellRowsDelegate(this));
    // The release of a double-click's second press is no second click.
    m_clicks = new ClickSequence(viewport());
    // Without tracking, moves arrive only while a button is held, and the hand cursor would not
    // follow the mouse.
    setMouseTracking(true);
    // Nothing is ever selected, but the current row still moves, and the keys act on that.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows differ in width with their cells, so the first row's size cannot stand for the others.
    setUniformItemSizes(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    installPaintedItemsAccessibility(staticMetaObject, this);
    // What a screen reader finds follows the rows.
    const auto rowsChanged = [this] { paintedItemsChanged(this); };
    connect(m_model, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
}

void CellRowsList::clearRows()
{
    // The model is emptied first, so that it never has an index for which m_rows has no record.
    m_model->clear();
    m_rows.clear();
}

void CellRowsList::append(Row row)
{
    // The record must be in place before appendRow, which announces the new row at once: the view
    // may then ask the delegate for its size, and listeners may read it. The text below is taken
    // from the stored record because the argument has been moved from.
    m_rows.push_back(std::move(row));
    auto* item = new QStandardItem;
    item->setAccessibleText(m_rows.back().text);
    m_model->appendRow(item);
}

void CellRowsList::addLine(const QString& text)
{
    append({Kind::Line, text, {}, {}, false});
}

void CellRowsList::addLinkLine(const QString& text, const QVariant& tag)
{
    append({Kind::Line, text, {}, tag, true});
}

void CellRowsList::addHeading(const QString& text, std::vector<RowCell> cells)
{
    append({Kind::Heading, text, std::move(cells), {}, false});
}

void CellRowsList::addRow(std::vector<RowCell> cells, const QVariant& tag)
{
    // The row's own text stays empty; what it shows and how it is read come from its cells.
    append({Kind::Row, {}, std::move(cells), tag, false});
}

int CellRowsList::rowCount() const
{
    return int(m_rows.size());
}

CellRowsList::Kind CellRowsList::kindOf(int row) const
{
    return m_rows.at(row).kind;
}

QString CellRowsList::textOf(int row) const
{
    return m_rows.at(row).text;
}

std::vector<RowCell> CellRowsList::cellsOf(int row) const
{
    return m_rows.at(row).cells;
}

QVariant CellRowsList::tagOf(int row) const
{
    return m_rows.at(row).tag;
}

// Adds up the widths before the cell: with widths 100, 60 and 40, cell 2 starts 160 from the row's
// left edge. Scrolling is included through visualRect. Both numbers must exist, or at() throws.
QRect CellRowsList::cellRect(int row, int cell) const
{
    const QRect r = visualRect(m_model->index(row, 0));
    int x = r.left();
    const auto& cells = m_rows.at(row).cells;
    for (int i = 0; i < cell; ++i)
        x += cells.at(i).width;
    return {x, r.top(), cells.at(cell).width, r.height()};
}

std::pair<int, int> CellRowsList::pictureAt(const QPoint& pos) const
{
    const int row = indexAt(pos).row();
    // Empty space gives row -1. A heading's cells may show pictures too, but those do not act.
    if (row < 0 || m_rows.at(row).kind != Kind::Row)
        return {-1, -1};
    const auto& cells = m_rows.at(row).cells;
    for (int i = 0; i < int(cells.size()); ++i) {
        if (cells[i].picture.isEmpty())
            continue;
        const QRect box = cellRect(row, i);
        const int w = cells[i].pictureWidth > 0 ? std::min(cells[i].pictureWidth, box.width()) : box.width();
        // As wide as the painted picture but the full height of the row, so the 2 pixels left free
        // above and below it also take the click.
        const QRect picture(box.center().x() - w / 2, box.top(), w, box.height());
        if (picture.contains(pos))
            return {row, i};
    }
    return {-1, -1};
}

std::pair<int, int> CellRowsList::textCellAt(const QPoint& pos) const
{
    const int row = indexAt(pos).row();
    if (row < 0)
        return {-1, -1};
    const auto& cells = m_rows.at(row).cells;
    for (int i = 0; i < int(cells.size()); ++i) {
        if (!cells[i].picture.isEmpty() || !cellRect(row, i).contains(pos))
            continue;
        const bool cut = fontMetrics().horizontalAdvance(cells[i].text) > cells[i].width - 8;
        // Cells do not overlap, so the first one under the mouse settles it. In a cell of 100, a
        // text of 95 pixels is over the 92 available and counts as cut.
        return cut ? std::pair{row, i} : std::pair{-1, -1};
    }
    return {-1, -1};
}

int CellRowsList::linkAt(const QPoint& pos) const
{
    const int row = indexAt(pos).row();
    // The whole width of a link line acts, not just its words.
    return row >= 0 && m_rows.at(row).link ? row : -1;
}

int CellRowsList::pictureOf(int row) const
{
    const Row& r = m_rows.at(row);
    if (r.kind != Kind::Row)
        return -1;
    for (int i = 0; i < int(r.cells.size()); ++i)
        if (!r.cells[size_t(i)].picture.isEmpty())
            return i;
    return -1;
}

// Sends the same signal as a click does. The add calls never make a row with both a link and a
// picture, so the order of the tests here and in mouseReleaseEvent makes no difference.
void CellRowsList::pressRow(int row)
{
    if (m_rows.at(row).link)
        Q_EMIT lineClicked(m_rows.at(row).tag);
    else if (pictureOf(row) >= 0)
        Q_EMIT pictureClicked(m_rows.at(row).tag);
}

int CellRowsList::countItems() const
{
    return rowCount();
}

QRect CellRowsList::itemRectAt(int index) const
{
    // visualRect answers in viewport coordinates, hence the conversion.
    return viewportRectInWidget(this, viewport(), visualRect(m_model->index(index, 0)));
}

QString CellRowsList::itemNameAt(int index) const
{
    // A row is read by the words its cells show, in reading order.
    const Row& row = m_rows.at(index);
    // Blank texts are skipped so that no empty pauses are read: " Anna ", "" and "12" become
    // "Anna, 12".
    QStringList words;
    for (const RowCell& cell : row.cells)
        if (!cell.text.trimmed().isEmpty())
            words << cell.text.trimmed();
    return row.cells.empty() ? row.text.trimmed() : words.join(u", ");
}

QString CellRowsList::itemDescriptionAt(int index) const
{
    const int picture = pictureOf(index);
    return picture >= 0 ? m_rows.at(index).cells.at(size_t(picture)).hint : QString();
}

bool CellRowsList::itemPressableAt(int index) const
{
    return acts(index);
}

void CellRowsList::pressItemAt(int index)
{
    // An index past the last row, such as one kept from before the list was cleared, does nothing.
    if (index < rowCount())
        pressRow(index);
}

void CellRowsList::keyPressEvent(QKeyEvent* event)
{
    const int row = currentIndex().row();
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keys with a modifier, and keys on a row that does not act, go on to the list view, which
    // also moves the current row.
    if (press && event->modifiers() == Qt::NoModifier && row >= 0 && row < rowCount() && acts(row)) {
        pressRow(row);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

int CellRowsList::focusItem() const
{
    // With no current row this is -1.
    return currentIndex().row();
}

void CellRowsList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The list view's own notice names the row by its place among the view's parts; the rows come after them here.
    QAbstractItemView::currentChanged(current, previous);
    paintedItemFocused(this);
}

void CellRowsList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Passes over QListView's own version, as currentChanged does, since its notices count rows in
    // its own way.
    QAbstractItemView::selectionChanged(selected, deselected);
}

void CellRowsList::focusInEvent(QFocusEvent* event)
{
    // The function given here picks a row: the first that acts, so a heading, a plain line and a
    // row with a picture give 2, or row 0 when none does.
    paintedViewFocusIn(this, event->reason(), [](const QAbstractItemView* view) {
        const auto* list = static_cast<const CellRowsList*>(view);
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->acts(row))
                return row;
        return 0;
    });
    QListView::focusInEvent(event);
}

void CellRowsList::mouseMoveEvent(QMouseEvent* event)
{
    QListView::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    const bool acts = pictureAt(pos).first >= 0 || linkAt(pos) >= 0;
    // Set on the viewport, since that is the widget under the mouse.
    viewport()->setCursor(acts ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CellRowsList::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_clicks->releaseEndsClick())
        return;
    // The place of the release, not of the press, decides which row is reported.
    const auto [row, cell] = pictureAt(event->position().toPoint());
    if (row >= 0)
        Q_EMIT pictureClicked(m_rows.at(row).tag);
    else if (const int link = linkAt(event->position().toPoint()); link >= 0)
        Q_EMIT lineClicked(m_rows.at(link).tag);
}

bool CellRowsList::viewportEvent(QEvent* event)
{
    // A picture's hint comes first, then the full text of a cut cell; anywhere else the answer is
    // empty.
    const auto tipAt = [this](QPoint pos) {
        if (const auto [row, cell] = pictureAt(pos); row >= 0)
            return m_rows.at(row).cells.at(cell).hint;
        if (const auto [textRow, textCell] = textCellAt(pos); textRow >= 0)
            return m_rows.at(textRow).cells.at(textCell).text; // only cells cut short by their width
        return QString();
    };
    if (answerHintEvent(event, viewport(), tipAt))
        return true;
    return QListView::viewportEvent(event);
}

} // namespace ovira

#include "moc_cell_rows_list.cpp"
