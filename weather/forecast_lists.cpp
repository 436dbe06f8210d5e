/*
 * Paints a list of fixed-height rows, for fire danger days or spraying hours, and answers the
 * mouse from the same geometry. The add methods turn data into items and pass them to append,
 * which makes room for the new row. A row's place is its index times kItemHeight, and the columns
 * come from kColumns; painting, hints, cursors and help clicks all rely on both, so a change to
 * either moves them together.
 */
#include "weather/forecast_lists.h"

#include "ui/hint_events.h"
#include "ui/shared_helpers.h"
#include "weather/forecast_pictures.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

#include <array>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

enum class Cell { SafeToSpray, Reason, Temperature, Humidity, Wind, Rain, Delta, Thi };

// Positions are pixels from the widget's left edge. The texts may be empty but must not be null,
// because the code reads their first character to see whether there is a hint or a link.
struct Column {
    Cell cell;
    int x;
    int width;
    const char16_t* heading;
    const char16_t* hint;    // of the heading
    const char16_t* keyword; // help page the heading opens
};

// Each column begins where the one before ends, as in 170 + 170 = 340. The order matters:
// mouseMoveEvent takes the first two entries as the picture columns, sizeHint takes the last as
// the right edge, and rowTexts lists an hour's values in this order by hand.
constexpr std::array<Column, 8> kColumns{{
    {Cell::SafeToSpray, 170, 170, u"Safe to spray?", u"", u""},
    {Cell::Reason, 340, 120, u"Reason", u"", u""},
    {Cell::Temperature, 460, 120, u"Temperature", u"", u""},
    {Cell::Humidity, 580, 120, u"Humidity", u"", u""},
    {Cell::Wind, 700, 120, u"Wind", u"", u""},
    {Cell::Rain, 820, 120, u"Rain", u"", u""},
    {Cell::Delta, 940, 120, u"Delta T", u"Click for an explanation", u"deltat"},
    {Cell::Thi, 1060, 120, u"THI", u"Temperature & Humidity Index", u"thi"},
}};

// Day rows do not use kColumns; their single picture covers 250 to 550.
constexpr int kDayPictureX = 250;
constexpr int kDayPictureWidth = 300;

QString headingText(const Column& column)
{
    const QString english = QString::fromUtf16(column.heading);
    // The first heading is shown as written in every language.
    return column.cell == Cell::SafeToSpray ? english : translated(english);
}

// Covers the columns drawn as plain text. The two picture columns fall to the default and give an
// empty string, and paintEvent draws THI itself because it has its own colours.
QString cellText(const SprayHour& hour, Cell cell)
{
    switch (cell) {
    case Cell::Temperature:
        return hour.temperature;
    case Cell::Humidity:
        return hour.humidity;
    case Cell::Wind:
        return hour.winddisplay;
    case Cell::Rain:
        return hour.reenMm;
    case Cell::Delta:
        return hour.delta;
    case Cell::Thi:
        return hour.thi;
    default:
        return {};
    }
}

// Works on a copy, so the widget's own font stays as it is. The size is in pixels because the row
// height is too.
QFont sizedFont(QFont font, int pixels, bool bold = false)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

ForecastList::ForecastList(QWidget* parent) : QWidget(parent)
{
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change on hovering.
    setMouseTracking(true);
    // Qt fills the background with the Base colour before paintEvent, which therefore draws only
    // the rows.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void ForecastList::clear()
{
    m_items.clear();
    updateGeometry();
    update();
}

void ForecastList::append(Item item)
{
    m_items.append(std::move(item));
    // Runs after the item is added, so the new row is counted: the third row asks for 3 *
    // kItemHeight.
    setMinimumHeight(count() * kItemHeight);
    updateGeometry();
    update();
}

void ForecastList::addTitle(const QString& english)
{
    append({Kind::Title, translated(english), {}, {}});
}

void ForecastList::addMessage(const QString& english)
{
    append({Kind::Message, translated(english), {}, {}});
}

// A day whose picture is not known is refused and the list stays unchanged; the result tells the
// caller. The caption is shown as it came, without translation.
bool ForecastList::addDay(const FireDangerDay& day)
{
    if (!hasForecastPicture(day.fireicon))
        return false;
    append({Kind::Day, day.caption, day, {}});
    return true;
}

void ForecastList::addSprayHeader()
{
    append({Kind::Header, u"Date"_s, {}, {}});
}

// Needs both pictures, the one for the spraying verdict and the one for the reason. If either is
// unknown the whole hour is left out.
bool ForecastList::addHour(const SprayHour& hour)
{
    if (!hasForecastPicture(hour.sprayicon) || !hasForecastPicture(hour.sprayspray))
        return false;
    append({Kind::Hour, hour.caption, {}, hour});
    return true;
}

// Gives each row as text joined by bars, with picture names standing in for pictures. A header and
// an hour both have nine parts, the caption and eight columns, so the parts line up.
QStringList ForecastList::rowTexts() const
{
    QStringList rows;
    for (const Item& item : m_items) {
        QStringList cells{item.text};
        if (item.kind == Kind::Day)
            cells << item.day.fireicon;
        else if (item.kind == Kind::Header)
            for (const Column& column : kColumns)
                cells << headingText(column);
        else if (item.kind == Kind::Hour)
            cells << item.hour.sprayspray << item.hour.sprayicon << item.hour.temperature << item.hour.humidity
                  << item.hour.winddisplay << item.hour.reenMm << item.hour.delta << item.hour.thi;
        rows << cells.join(u'|');
    }
    return rows;
}

QSize ForecastList::sizeHint() const
{
    // The width is the right edge of the last column, 1060 + 120 = 1180. An empty list still asks
    // for the height of one row.
    return {kColumns.back().x + kColumns.back().width, qMax(kItemHeight, count() * kItemHeight)};
}

// Finds the heading that opens a help page, in the first header row that has it: "deltat" gives x
// 940 and width 120. An empty keyword must match nothing, since most headings have an empty one.
// Without a match the rectangle is null.
QRect ForecastList::headingRect(const QString& keyword) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_items[i].kind != Kind::Header)
            continue;
        for (const Column& column : kColumns)
            if (QString::fromUtf16(column.keyword) == keyword && !keyword.isEmpty())
                return {column.x, i * kItemHeight, column.width, kItemHeight};
    }
    return {};
}

QString ForecastList::keywordAt(const QPoint& pos) const
{
    const int index = pos.y() / kItemHeight;
    // The sign is tested apart from the index because integer division rounds towards zero: a y of
    // -5 would give row 0.
    if (pos.y() < 0 || index >= count() || m_items[index].kind != Kind::Header)
        return {};
    for (const Column& column : kColumns)
        if (pos.x() >= column.x && pos.x() < column.x + column.width)
            return QString::fromUtf16(column.keyword);
    return {};
}

// Headings give their translated hint, if they have one. An hour gives its reason as received, and
// only over the Reason column.
QString ForecastList::hintAt(const QPoint& pos) const
{
    const int index = pos.y() / kItemHeight;
    if (pos.y() < 0 || index >= count())
        return {};
    const Item& item = m_items[index];
    for (const Column& column : kColumns) {
        if (pos.x() < column.x || pos.x() >= column.x + column.width)
            continue;
        if (item.kind == Kind::Header && *column.hint)
            return translated(QString::fromUtf16(column.hint));
        if (item.kind == Kind::Hour && column.cell == Cell::Reason)
            return item.hour.sprayreason;
    }
    return {};
}

// Events that answerHintEvent does not take must go on to QWidget, which passes painting and mouse
// events to their handlers.
bool ForecastList::event(QEvent* event)
{
    if (answerHintEvent(event, this, [this](QPoint pos) { return hintAt(pos); }))
        return true;
    return QWidget::event(event);
}

void ForecastList::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int index = pos.y() / kItemHeight;
    // The first two columns together run from x 170 up to, but not including, 460.
    const bool reason = index < count() && m_items[index].kind == Kind::Hour && pos.x() >= kColumns[0].x &&
                        pos.x() < kColumns[1].x + kColumns[1].width;
    setCursor(!keywordAt(pos).isEmpty() ? Qt::PointingHandCursor : reason ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

// The keyword is looked up where the button is released, so moving off a heading before letting go
// opens nothing.
void ForecastList::mouseReleaseEvent(QMouseEvent* event)
{
    const QString keyword = keywordAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !keyword.isEmpty())
        Q_EMIT helpRequested(keyword);
}

void ForecastList::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    for (int i = 0; i < count(); ++i) {
        const QRect row(0, i * kItemHeight, width(), kItemHeight);
        // Rows outside the area to repaint are skipped, which keeps hovering and scrolling cheap
        // on a long list.
        if (!row.intersects(event->rect()))
            continue;
        const Item& item = m_items[i];
        painter.setPen(colours.color(QPalette::Mid));
        painter.drawLine(row.bottomLeft(), row.bottomRight());
        painter.setPen(colours.color(QPalette::Text));
        const QRect caption = row.adjusted(8, 0, 0, 0);
        switch (item.kind) {
        case Kind::Title:
            painter.setFont(sizedFont(font(), 20));
            painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, item.text);
            break;
        case Kind::Message:
            painter.setFont(sizedFont(font(), 17));
            painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, item.text);
            break;
        case Kind::Day:
            painter.setFont(sizedFont(font(), 17));
            painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, item.text);
            // The picture keeps a pixel clear above and below, so it does not cover the dividing
            // line drawn first.
            drawForecastPicture(painter, item.day.fireicon,
                                QRectF(kDayPictureX, row.top() + 1, kDayPictureWidth, kItemHeight - 2));
            break;
        case Kind::Header:
            // Stops one pixel short of the bottom for the same reason: the line is already there.
            painter.fillRect(row.adjusted(0, 0, 0, -1), colours.color(QPalette::AlternateBase));
            painter.setFont(sizedFont(font(), 17, true));
            painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, item.text);
            for (const Column& column : kColumns) {
                const QRect cell(column.x, row.top(), column.width, kItemHeight);
                // A first character other than the terminating zero means the heading opens a help
                // page, and it is then drawn in blue.
                const bool link = *column.keyword;
                painter.setPen(link ? QColor(0xFF0000FF) : colours.color(QPalette::Text));
                painter.drawText(cell, Qt::AlignCenter, headingText(column));
            }
            painter.setPen(colours.color(QPalette::Text));
            break;
        case Kind::Hour:
            painter.setFont(sizedFont(font(), 17));
            painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, item.text);
            for (const Column& column : kColumns) {
                const QRect cell(column.x, row.top(), column.width, kItemHeight);
                const QRectF picture(cell.left(), cell.top() + 1, cell.width(), kItemHeight - 2);
                if (column.cell == Cell::SafeToSpray) {
                    drawForecastPicture(painter, item.hour.sprayspray, picture);
                } else if (column.cell == Cell::Reason) {
                    drawForecastPicture(painter, item.hour.sprayicon, picture);
                } else if (column.cell == Cell::Thi) {
                    painter.fillRect(cell.adjusted(1, 1, -1, -1), QColor::fromRgba(item.hour.thiBackground));
                    painter.setPen(QColor::fromRgba(item.hour.thiText));
                    painter.drawText(cell, Qt::AlignCenter, item.hour.thi);
                    // Puts the text colour back, since a column placed after THI would otherwise
                    // take over its colour.
                    painter.setPen(colours.color(QPalette::Text));
                } else {
                    painter.drawText(cell, Qt::AlignCenter, cellText(item.hour, column.cell));
                }
            }
            break;
        }
    }
}

} // namespace ovira

#include "moc_forecast_lists.cpp"
