/*
 * Paints a list of mixed rows and turns clicks on its link cells into a signal. Each added row
 * records its top in content coordinates, and finishRows must follow the last one to size the
 * scroll bars and repaint. Painting and hit testing work from those tops and the scroll offsets,
 * so both agree on where a row lies. Keyboard and screen reader use a second, flat numbering of
 * rows and link cells, built when first asked for and dropped whenever a row joins.
 */
#include "dashboards/last_readings_list.h"

#include "ui/hint_events.h"
#include "ui/painted_items_keys.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace ovira {

namespace {

const QColor kLinkColour = QColor::fromRgba(0xFF0000FF);

int widthOf(const std::vector<LastReadingsList::Cell>& cells)
{
    int width = 0;
    for (const auto& cell : cells)
        width += cell.width;
    return width;
}

} // namespace

LastReadingsList::LastReadingsList(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("lbLastSent"));
    // The columns keep the design's pixel widths; a compact font lets a whole time stamp fit its 130 pixels.
    QFont compact = font();
    compact.setPixelSize(11);
    setFont(compact);
    installPaintedItemsAccessibility(staticMetaObject, this);
    // The arrows walk the results a click opens, each told to a screen reader by its text; Return opens it.
    new PaintedItemsKeys(this);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(kRowHeight);
    horizontalScrollBar()->setSingleStep(20);
}

void LastReadingsList::clearRows()
{
    const ItemsChange change(*this);
    m_rows.clear();
    m_tops.clear();
    m_contentHeight = 0;
    m_contentWidth = 0;
    updateScrollRange();
    viewport()->update();
}

void LastReadingsList::append(Row row)
{
    // The content height so far is the new row's top, so it is recorded before the height grows: a
    // 30 pixel title and two 22 pixel rows give tops 0, 30 and 52 and a height of 74. m_tops and
    // m_rows keep the same length, since an index found in one is used in the other.
    m_tops.push_back(m_contentHeight);
    m_contentHeight += row.height;
    m_contentWidth = std::max(m_contentWidth, widthOf(row.cells));
    // Rows only ever join at the end: the items before them stay what they were.
    dropKeptItems();
    m_rows.push_back(std::move(row));
}

void LastReadingsList::addTitle(const QString& text, int height)
{
    append({Kind::Title, text, {}, height, true});
}

void LastReadingsList::addHeading(std::vector<Cell> cells, int height)
{
    append({Kind::Heading, {}, std::move(cells), height, true});
}

void LastReadingsList::addLine(const QString& text, bool bold)
{
    append({Kind::Line, text, {}, kRowHeight, bold});
}

void LastReadingsList::addRow(std::vector<Cell> cells)
{
    append({Kind::Row, {}, std::move(cells), kRowHeight, false});
}

void LastReadingsList::finishRows()
{
    updateScrollRange();
    viewport()->update();
    paintedItemsChanged(this);
}

void LastReadingsList::dropKeptItems()
{
    m_accessKept = false;
    m_accessItems.clear();
}

// Lists each row as {row, -1}, followed by its link cells: a title and then a reading whose third
// cell is a link give {0, -1}, {1, -1} and {1, 2}, so index 2 is the cell. The item methods below
// take an index into this list, not a row number. The list is kept until dropKeptItems.
const std::vector<LastReadingsList::AccessItem>& LastReadingsList::accessItems() const
{
    if (m_accessKept)
        return m_accessItems;
    m_accessItems.clear();
    for (int row = 0; row < rowCount(); ++row) {
        m_accessItems.push_back({row, -1});
        const Row& r = m_rows[size_t(row)];
        if (r.kind != Kind::Row)
            continue;
        for (int cell = 0; cell < int(r.cells.size()); ++cell)
            if (r.cells[size_t(cell)].link != LastSentLink::None)
                m_accessItems.push_back({row, cell});
    }
    m_accessKept = true;
    return m_accessItems;
}

int LastReadingsList::countItems() const
{
    return int(accessItems().size());
}

QRect LastReadingsList::itemRectAt(int index) const
{
    const AccessItem item = accessItems().at(size_t(index));
    // A whole row spans the wider of viewport and content, as it is painted. Both rectangles are
    // in viewport coordinates first and then moved into the widget's.
    const QRect rect = item.cell >= 0
                           ? cellRect(item.row, item.cell)
                           : QRect(-horizontalScrollBar()->value(), top(item.row) - verticalScrollBar()->value(),
                                   std::max(viewport()->width(), m_contentWidth), heightOf(item.row));
    return viewportRectInWidget(this, viewport(), rect);
}

QString LastReadingsList::itemNameAt(int index) const
{
    const AccessItem item = accessItems().at(size_t(index));
    const Row& r = m_rows.at(size_t(item.row));
    if (item.cell >= 0)
        return r.cells.at(size_t(item.cell)).text;
    // A row with cells has no text of its own, so its cells are read together: "AC1" and "3.9"
    // become "AC1, 3.9".
    if (r.cells.empty())
        return r.text;
    QStringList texts;
    for (const Cell& cell : r.cells)
        texts << cell.text;
    return texts.join(u", ");
}

bool LastReadingsList::itemPressableAt(int index) const
{
    return accessItems().at(size_t(index)).cell >= 0;
}

void LastReadingsList::pressItemAt(int index)
{
    const AccessItem item = accessItems().at(size_t(index));
    if (item.cell < 0)
        return;
    // A copy: the search it starts empties the rows.
    const Cell pressed = cellsOf(item.row).at(size_t(item.cell));
    Q_EMIT cellClicked(pressed.text, pressed.link);
}

int LastReadingsList::heightOf(int row) const
{
    return m_rows.at(size_t(row)).height;
}

void LastReadingsList::updateScrollRange()
{
    const QSize view = viewport()->size();
    verticalScrollBar()->setPageStep(view.height());
    // The maximum is the part that does not fit: 500 pixels of content in a 300 pixel view scroll
    // by up to 200. Shorter content gives 0 instead of a negative range.
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, std::max(0, m_contentWidth - view.width()));
}

void LastReadingsList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

// Searches the tops by halving: upper_bound gives the first row that starts below the position,
// and the row before it holds the point. With tops 0, 30 and 52, content y 30 finds 52 at index 2
// and answers row 1. Positions outside the content give -1.
int LastReadingsList::rowAt(int y) const
{
    const int contentY = y + verticalScrollBar()->value();
    if (contentY < 0 || contentY >= m_contentHeight)
        return -1;
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), contentY);
    return int(after - m_tops.begin()) - 1;
}

QRect LastReadingsList::cellRect(int row, int cell) const
{
    const auto& cells = m_rows.at(size_t(row)).cells;
    int x = -horizontalScrollBar()->value();
    for (int i = 0; i < cell; ++i)
        x += cells.at(size_t(i)).width;
    return {x, top(row) - verticalScrollBar()->value(), cells.at(size_t(cell)).width, heightOf(row)};
}

void LastReadingsList::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int scrollY = verticalScrollBar()->value();
    const int scrollX = horizontalScrollBar()->value();
    const int width = std::max(viewport()->width(), m_contentWidth);
    QFont regular = font();
    QFont bold = font();
    bold.setBold(true);
    const QPalette& colours = palette();
    // rowAt gives -1 when the area to repaint starts below the last row; the walk then begins at
    // row 0, and with no rows the loop ends at once.
    int first = std::max(0, rowAt(dirty.top()));
    for (int row = first; row < rowCount(); ++row) {
        const Row& r = m_rows[size_t(row)];
        const int y = top(row) - scrollY;
        if (y > dirty.bottom())
            break;
        const QRect line(-scrollX, y, width, r.height);
        // Stripes go by the index in the whole list, titles and headings included, so the first
        // reading of a section may be shaded or not.
        if (r.kind == Kind::Title || r.kind == Kind::Heading)
            painter.fillRect(line, colours.window());
        else if (row % 2 == 1)
            painter.fillRect(line, colours.alternateBase());
        painter.setFont(r.bold ? bold : regular);
        if (r.cells.empty()) {
            painter.setPen(colours.color(QPalette::Text));
            painter.drawText(line.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, r.text);
            continue;
        }
        int x = -scrollX;
        for (const Cell& cell : r.cells) {
            const QRect box(x, y, cell.width, r.height);
            // x moves on before the test, so a cell skipped as out of view still pushes the later
            // ones to their places.
            x += cell.width;
            if (box.right() < dirty.left() || box.left() > dirty.right())
                continue;
            painter.setPen(cell.link != LastSentLink::None ? kLinkColour : colours.color(QPalette::Text));
            // The 4 pixels are the 2 taken off each side of the box below. viewportEvent subtracts
            // the same 4 to decide whether a text was cut, so the two must change together.
            const QString shown = painter.fontMetrics().elidedText(cell.text, Qt::ElideRight, cell.width - 4);
            painter.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine, shown);
        }
    }
}

// Walks the cells from the scrolled left edge. A cell owns its left edge but not its right: with
// widths 130 and 50, x 130 belongs to the second. Titles, headings and lines are refused by kind,
// and a point right of the last cell gives no link.
std::pair<int, int> LastReadingsList::linkAt(const QPoint& pos) const
{
    const int row = rowAt(pos.y());
    if (row < 0 || kindOf(row) != Kind::Row)
        return {-1, -1};
    const auto& cells = cellsOf(row);
    int x = -horizontalScrollBar()->value();
    for (int i = 0; i < int(cells.size()); ++i) {
        const int next = x + cells[size_t(i)].width;
        if (pos.x() >= x && pos.x() < next)
            return cells[size_t(i)].link == LastSentLink::None ? std::pair{-1, -1} : std::pair{row, i};
        x = next;
    }
    return {-1, -1};
}

void LastReadingsList::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractScrollArea::mouseMoveEvent(event);
    // Relies on the mouse tracking set in the constructor: without it, moves arrive only while a
    // button is held and the hand would not appear on hovering.
    viewport()->setCursor(linkAt(event->position().toPoint()).first >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LastReadingsList::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto [row, cell] = linkAt(event->position().toPoint()); row >= 0) {
        const Cell& clicked = cellsOf(row).at(size_t(cell));
        Q_EMIT cellClicked(clicked.text, clicked.link);
    }
}

bool LastReadingsList::viewportEvent(QEvent* event)
{
    // Only a cell cut short by its width shows its whole text.
    const auto tipAt = [this](QPoint pos) {
        const int row = rowAt(pos.y());
        QString tip;
        if (row >= 0) {
            const auto& cells = cellsOf(row);
            for (int i = 0; i < int(cells.size()); ++i)
                if (cellRect(row, i).contains(pos) &&
                    fontMetrics().horizontalAdvance(cells[size_t(i)].text) > cells[size_t(i)].width - 4)
                    tip = cells[size_t(i)].text;
        }
        return tip;
    };
    // An answered hint ends here. Everything else has to reach the base class, which passes the
    // viewport's paint, resize and mouse events on to the handlers above.
    if (answerHintEvent(event, viewport(), tipAt))
        return true;
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace ovira

#include "moc_last_readings_list.cpp"
