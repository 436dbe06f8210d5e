/*
 * Draws a grid of tiles inside one widget and turns mouse, keyboard and accessibility input on
 * them into two signals, a click and a rename request. A tile's index in the list ties everything
 * together: its rectangle is computed from the index, and painting, hit testing and the text boxes
 * all start from that rectangle. Mouse positions are first turned into an index, while the
 * keyboard moves a current index that is framed during focus. Changes to the tiles schedule a
 * repaint and notify the accessibility side. Most methods that take an index don't check it, so
 * callers must pass one below the tile count.
 */
#include "weather/weather_tiles.h"

#include "ui/hint_events.h"
#include "ui/list_pictures.h"
#include "ui/shared_helpers.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr int kCaptionHeight = 20;
constexpr int kIconWidth = 15;
const QString kWarningSign = u"\u26A0\uFE0F"_s;
constexpr int kCaptionFlags = Qt::AlignCenter;
constexpr int kSummaryFlags = Qt::AlignCenter | Qt::TextWordWrap;

// Painting and measuring both take their font from here, so cut texts and reported text rectangles
// match what is drawn.
QFont tileFont(QFont font, bool struckOut)
{
    font.setPixelSize(13);
    font.setStrikeOut(struckOut);
    return font;
}

} // namespace

WeatherTileList::WeatherTileList(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the rename icon
    // would not react to hovering.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    installPaintedItemsAccessibility(staticMetaObject, this);
}

void WeatherTileList::clear()
{
    m_tiles.clear();
    // Both indices point into the list just emptied, so they are reset along with it.
    m_iconHover = -1;
    m_current = 0;
    updateGeometry();
    update();
    paintedItemsChanged(this);
}

void WeatherTileList::addTile(const WeatherTile& tile, bool mayRename)
{
    // The right to rename is kept only for stations; any other tile gets no icon, whatever the
    // caller passes.
    m_tiles.append({tile, mayRename && tile.isStation(), 0.5});
    updateGeometry();
    update();
    paintedItemsChanged(this);
}

QString WeatherTileList::caption(int index) const
{
    const WeatherTile& t = m_tiles[index].data;
    return t.stale ? kWarningSign + t.displayname : t.displayname;
}

void WeatherTileList::setDisplayName(int index, const QString& name)
{
    // An index out of range is ignored. The geometry stays as it is, since a tile's size doesn't
    // depend on its text.
    if (index < 0 || index >= count())
        return;
    m_tiles[index].data.displayname = name;
    update(tileRect(index));
    paintedItemsChanged(this);
}

QString WeatherTileList::itemNameAt(int index) const
{
    // The caption as shown, the warning sign of a stale tile included, then the tile's text.
    const QString& summary = m_tiles[index].data.displaysummary;
    return summary.isEmpty() ? caption(index) : caption(index) + u": "_s + summary;
}

QString WeatherTileList::itemDescriptionAt(int index) const
{
    return translated(m_tiles[index].data.hint());
}

void WeatherTileList::pressItemAt(int index)
{
    Q_EMIT tileClicked(index);
}

QString WeatherTileList::itemOpenActionAt(int index) const
{
    return m_tiles[index].mayRename ? translated(u"Change display name"_s) : QString();
}

// Checks the same flag that decides whether the action is offered, so a tile without the right
// emits nothing.
void WeatherTileList::openItemAt(int index)
{
    if (m_tiles[index].mayRename)
        Q_EMIT renameClicked(index);
}

void WeatherTileList::keyPressEvent(QKeyEvent* event)
{
    // With no tiles to move between, keys go to the base class.
    if (count() == 0)
        return QWidget::keyPressEvent(event);
    const int columns = qMax(1, Columns);
    int next = m_current;
    switch (event->key()) {
    case Qt::Key_Left: next = m_current - 1; break;
    case Qt::Key_Right: next = m_current + 1; break;
    // Up and Down step by a whole row. With 6 columns and 8 tiles, Down from tile 1 reaches 7,
    // while from 3 it would reach 9 and is dropped below. Left from 6 goes to 5, the end of the
    // row above.
    case Qt::Key_Up: next = m_current - columns; break;
    case Qt::Key_Down: next = m_current + columns; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: Q_EMIT tileClicked(qMin(m_current, count() - 1)); return;
    default: return QWidget::keyPressEvent(event);
    }
    if (next < 0 || next >= count())
        return;
    m_current = next;
    update();
    paintedItemFocused(this, m_current);
}

void WeatherTileList::focusInEvent(QFocusEvent* event)
{
    // The inner qMax keeps the upper bound at 0 for an empty list, as qBound needs a maximum not
    // below its minimum.
    m_current = qBound(0, m_current, qMax(0, count() - 1));
    update();
    QWidget::focusInEvent(event);
    // After the list's own focus notice, which Qt sends once this has run: the tile is what a reader hears last.
    QMetaObject::invokeMethod(this, [this] { paintedItemFocused(this, m_current); }, Qt::QueuedConnection);
}

int WeatherTileList::focusItem() const
{
    return hasFocus() && m_current < count() ? m_current : -1;
}

void WeatherTileList::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

QRect WeatherTileList::tileRect(int index) const
{
    const int columns = qMax(1, Columns);
    const int column = index % columns;
    // Multiplying before dividing spreads the rounding, and each tile's right edge is the next
    // one's left, so no gaps appear. A width of 100 in 6 columns gives edges at 0, 16, 33, 50, 66,
    // 83 and 100.
    const int left = width() * column / columns;
    const int right = width() * (column + 1) / columns;
    return {left, (index / columns) * kTileHeight, right - left, kTileHeight};
}

QRect WeatherTileList::renameIconRect(int index) const
{
    const QRect tile = tileRect(index);
    // QRect::right() is the last pixel inside the tile: for a tile from 0 to 99 the icon covers 82
    // to 96.
    return {tile.right() - 2 - kIconWidth, tile.top() + 2, kIconWidth, kCaptionHeight - 4};
}

QRect WeatherTileList::captionBox(int index) const
{
    const QRect tile = tileRect(index);
    // The icon's space is taken off both sides to keep the caption centred on the tile. A tile 100
    // wide leaves a box from 19 to 80, clear of the icon at 82.
    const int iconSpace = m_tiles[index].mayRename ? kIconWidth + 4 : 0;
    return {tile.left() + iconSpace, tile.top(), tile.width() - 2 * iconSpace, kCaptionHeight};
}

QRect WeatherTileList::summaryBox(int index) const
{
    const QRect tile = tileRect(index);
    return {tile.left() + 2, tile.top() + kCaptionHeight, tile.width() - 4, tile.height() - kCaptionHeight};
}

QString WeatherTileList::shownCaption(int index) const
{
    const QFontMetrics metrics(tileFont(font(), m_tiles[index].data.stale), this);
    // The warning sign is already in front of the name here, so shortening takes letters from the
    // name's end first.
    return metrics.elidedText(caption(index), Qt::ElideRight, captionBox(index).width());
}

QRect WeatherTileList::captionTextRect(int index) const
{
    const QFontMetrics metrics(tileFont(font(), m_tiles[index].data.stale), this);
    return metrics.boundingRect(captionBox(index), kCaptionFlags, shownCaption(index));
}

QString WeatherTileList::shownSummary(int index) const
{
    // The summary wraps at its words, but its box holds one line of the font: a summary wrapped into more lines
    // than fit would show the middle of two lines, so it is cut short instead, as the caption is.
    const QString& summary = m_tiles[index].data.displaysummary;
    const QFontMetrics metrics(tileFont(font(), m_tiles[index].data.stale), this);
    const QRect box = summaryBox(index);
    if (metrics.boundingRect(box, kSummaryFlags, summary).height() <= box.height())
        return summary;
    return metrics.elidedText(summary, Qt::ElideRight, box.width());
}

QRect WeatherTileList::summaryTextRect(int index) const
{
    const QFontMetrics metrics(tileFont(font(), m_tiles[index].data.stale), this);
    return metrics.boundingRect(summaryBox(index), kSummaryFlags, shownSummary(index));
}

// Returns -1 for a point on no tile, such as the free cells after the last one.
int WeatherTileList::tileAt(const QPoint& pos) const
{
    for (int i = 0; i < count(); ++i)
        if (tileRect(i).contains(pos))
            return i;
    return -1;
}

QString WeatherTileList::hintAt(const QPoint& pos) const
{
    const int index = tileAt(pos);
    if (index < 0)
        return {};
    if (m_tiles[index].mayRename && renameIconRect(index).contains(pos))
        return translated(u"Change display name"_s);
    return translated(m_tiles[index].data.hint());
}

QSize WeatherTileList::sizeHint() const
{
    // An empty list still asks for one row here, whereas heightForWidth gives 0 for it.
    return {600, qMax(kTileHeight, rows() * kTileHeight)};
}

int WeatherTileList::heightForWidth(int) const
{
    // The width doesn't matter, because the row count follows from the column count alone: 8 tiles
    // in 6 columns make 2 rows, 76 high.
    return rows() * kTileHeight;
}

void WeatherTileList::setIconHover(int index)
{
    // Mouse moves arrive constantly; leaving early avoids a repaint when the hovered icon is
    // unchanged.
    if (index == m_iconHover)
        return;
    if (m_iconHover >= 0 && m_iconHover < count()) {
        m_tiles[m_iconHover].iconOpacity = 0.4;
        update(tileRect(m_iconHover));
    }
    m_iconHover = index;
    if (index >= 0) {
        m_tiles[index].iconOpacity = 1.0;
        update(tileRect(index));
    }
}

void WeatherTileList::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int index = tileAt(pos);
    setIconHover(index >= 0 && m_tiles[index].mayRename && renameIconRect(index).contains(pos) ? index : -1);
}

void WeatherTileList::leaveEvent(QEvent* event)
{
    // No more moves arrive once the mouse is outside, so the highlight has to be dropped here.
    setIconHover(-1);
    QWidget::leaveEvent(event);
}

void WeatherTileList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The tile under the release point counts. A release outside the tiles emits nothing.
    const QPoint pos = event->position().toPoint();
    const int index = tileAt(pos);
    if (index < 0)
        return;
    // The icon lies inside its tile, so it is tested first and a click on it emits only the rename
    // signal.
    if (m_tiles[index].mayRename && renameIconRect(index).contains(pos))
        Q_EMIT renameClicked(index);
    else
        Q_EMIT tileClicked(index);
}

bool WeatherTileList::event(QEvent* event)
{
    if (answerHintEvent(event, this, [this](QPoint pos) { return hintAt(pos); }))
        return true;
    return QWidget::event(event);
}

void WeatherTileList::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count(); ++i) {
        const QRect rect = tileRect(i);
        // Hovering and renaming invalidate single tiles, so the others are skipped.
        if (!rect.intersects(event->rect()))
            continue;
        const Tile& tile = m_tiles[i];
        const bool stale = tile.data.stale;
        QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
        fill.setColorAt(0, QColor::fromRgba(stale ? 0xFF660000 : 0xFF003666));
        fill.setColorAt(1, QColor::fromRgba(stale ? 0xFFD10011 : 0xFF0070D3));
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(fill);
        // The half-pixel inset centres the one-pixel pen on whole pixels; on the bare edge,
        // antialiasing would smear it over two.
        painter.drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));

        painter.setPen(Qt::white);
        painter.setFont(tileFont(font(), stale));
        painter.drawText(captionBox(i), kCaptionFlags, shownCaption(i));
        if (tile.mayRename) {
            painter.setOpacity(tile.iconOpacity);
            const QString icon = hasListPicture(u"iconcapturewhite"_s) ? u"iconcapturewhite"_s : u"iconcapture"_s;
            drawListPicture(painter, icon, renameIconRect(i));
            // Opacity stays set on the painter, so it is restored before anything else is drawn.
            painter.setOpacity(1.0);
        }
        painter.setOpacity(stale ? 0.5 : 1.0);
        painter.drawText(summaryBox(i), kSummaryFlags, shownSummary(i));
        painter.setOpacity(1.0);
        if (i == m_current && hasFocus()) {
            painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
            // Without this, drawRect would fill the frame with the tile's gradient and cover the
            // texts already painted.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(rect).adjusted(2.5, 2.5, -2.5, -2.5));
        }
    }
}

} // namespace ovira

#include "moc_weather_tiles.cpp"
