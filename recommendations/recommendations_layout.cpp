/*
 * Turns one row of the recommendations list into a flat vector of cells, each with its rectangle,
 * text or picture, colours, hint and mouse action, in coordinates that start at the row's own top
 * left. layoutRow picks the builder for the row's data type, and the builders append cells from
 * back to front, so a later cell lies over an earlier one. Once they are done, fitText shrinks or
 * shortens what does not fit. hitTestCell walks the same vector backwards to find the cell under
 * the mouse, which makes the order of the push_back calls part of the behaviour.
 * columnHeaderDayWidth works beforehand, measuring how wide a day must be for its heading.
 */
#include "recommendations/recommendations_layout.h"

#include "ui/list_pictures.h"

#include "ui/shared_helpers.h"
#include "core/convert/colours.h"
#include "core/convert/numbers.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kWhite = 0xFFFFFFFF;
constexpr quint32 kBlack = 0xFF000000;
constexpr quint32 kBlueText = 0xFF0000FF;
constexpr quint32 kNavy = 0xFF003666;
constexpr quint32 kGridGrey = 0xFFA9A9A9;
constexpr quint32 kDefaultBoxFill = 0xFFE0E0E0;
constexpr int kLeft = 0x0001 | 0x0080;      // Qt::AlignLeft | Qt::AlignVCenter
constexpr int kCentre = 0x0084;             // Qt::AlignCenter
constexpr int kTopCentre = 0x0004 | 0x0020; // Qt::AlignHCenter | Qt::AlignTop
constexpr int kRight = 0x0002 | 0x0080;     // Qt::AlignRight | Qt::AlignVCenter

// A day of the column header: its label's size, and the THI and VPD boxes under it, kept from the day's edges
// and from each other, with their values' size and the air either side of a value.
constexpr int kDayLabelPx = 12;
constexpr int kDayBoxPx = 10;
constexpr qreal kDayInset = 2;
constexpr qreal kDayBoxGap = 2;
constexpr qreal kDayBoxPadding = 2;

quint32 colourOr(const QString& text, quint32 fallback)
{
    // Text that parseArgb cannot read, such as a colour the data left out, gives the fallback.
    const auto colour = parseArgb(QStringView(text));
    return colour ? *colour : fallback;
}

// A fault or battery column names a fault unless it is "0"; an empty one names none either.
bool flagSet(const QString& value)
{
    return !value.isEmpty() && value != u"0"_s;
}

// A text too big for its cell is drawn smaller, down to two thirds of its size; what still does not fit
// is one line ending in an ellipsis, and the cell's hint then starts with the whole text.
void fitText(ListCell& c)
{
    if (c.text.isEmpty() || textFits(c))
        return;
    // Two thirds, rounded up: 13 gives (26 + 2) / 3 = 9 and 11 gives 8, unless kMinCellFontPx is
    // larger.
    const int smallest = std::max(kMinCellFontPx, (c.fontPx * 2 + 2) / 3);
    while (c.fontPx > smallest) {
        --c.fontPx;
        if (textFits(c))
            return;
    }
    c.wrap = false;
    c.elide = true;
    // With elide set, textFits looks at the height alone, so this loop shrinks only for a cell too
    // low for its line. It may end one pixel below kMinCellFontPx.
    while (!textFits(c) && c.fontPx > kMinCellFontPx - 1)
        --c.fontPx;
    const QRectF area = c.rect.marginsRemoved(c.textMargins);
    // A single line that fits the width after all has lost nothing, so it is not marked clipped
    // and its hint stays as it was.
    if (QFontMetricsF(cellFont(c)).horizontalAdvance(c.text) <= area.width())
        return;
    c.clipped = true;
    // The cut text goes in front of the hint unless the hint already holds it: "Block 12" with the
    // hint "Unit: mm" becomes "Block 12 - Unit: mm".
    if (c.hint.isEmpty())
        c.hint = c.text;
    else if (!c.hint.contains(c.text))
        c.hint = c.text + u" - "_s + c.hint;
}

ListCell box(qreal x, qreal y, qreal w, qreal h)
{
    ListCell c;
    c.rect = QRectF(x, y, w, h);
    return c;
}

// A cell of a field row: the row's full height, grid lines on the named sides.
ListCell gridCell(qreal x, qreal w, quint8 borders, qreal opacity)
{
    ListCell c = box(x, 0, w, kAanbRowHeight);
    c.borders = borders;
    c.opacity = opacity;
    return c;
}

ListCell label(qreal x, qreal y, qreal w, qreal h, const QString& text, int align = kCentre, int fontPx = 12)
{
    ListCell c = box(x, y, w, h);
    c.text = text;
    c.align = align;
    c.fontPx = fontPx;
    return c;
}

ListCell picture(const QRectF& rect, const QString& name)
{
    ListCell c;
    c.rect = rect;
    c.picture = name;
    return c;
}

// Positions are added up from left to right: 5 + 160 + 149 puts the unit heading at 314 and the
// first day at 344. The field rows place their cells by numbers of their own, so a change to a
// column's width has to be made in both places.
void columnHeaderCells(std::vector<ListCell>& cells, const ColumnHeaderData& h, const ListGeometry& g, int width)
{
    ListCell panel = box(0, 0, width, 40);
    panel.fill = kWhite;
    panel.hitTest = true;
    cells.push_back(panel);

    qreal x = 5;
    cells.push_back(label(x, 1, 160, 38, h.fieldName, kLeft));
    x += 160 + 149;
    // Captions wider than their column (translated ones above all) grow to the left, over the headless picture
    // columns: the unit heading keeps its right edge over the unit column, and the deficit heading, which only
    // search results have, stays beside it.
    const auto leftFor = [](const ListCell& c, qreal right, qreal columnWidth) {
        // Four pixels of air go with the caption. A unit caption 50 pixels wide, with its right
        // edge at 344, starts at 344 - 54 = 290 instead of 314.
        return right - std::max(columnWidth, QFontMetricsF(cellFont(c)).horizontalAdvance(c.text) + 4);
    };
    ListCell unit = label(x, 1, 30, 38, h.unit);
    const qreal deficitWidth = h.deficit.isEmpty() ? 0 : 34;
    // The heading grows no further left than the end of the field name at 165, plus 34 pixels when
    // a deficit heading has to fit between them.
    unit.rect.setLeft(std::max(leftFor(unit, x + 30, 30), 165 + deficitWidth));
    if (!h.deficit.isEmpty()) {
        ListCell deficit = label(280, 1, deficitWidth, 38, h.deficit);
        // The deficit heading ends at 314 or where the unit heading starts, whichever comes first.
        // With the unit at 290, a short deficit caption runs from 256 to 290.
        const qreal right = std::min(280 + deficitWidth, unit.rect.left());
        deficit.rect.setCoords(std::max<qreal>(165, leftFor(deficit, right, deficitWidth)), 1, right, 39);
        cells.push_back(deficit);
    }
    unit.textColour = kBlueText;
    unit.hand = true;
    unit.hitTest = true;
    unit.hint = h.unitHint;
    unit.action = CellAction::UnitSwitch;
    cells.push_back(unit);
    x += 30;

    const qreal W = g.dayWidth;
    for (int k = 0; k < 7; ++k, x += W) {
        const DayMeasure& thi = h.thi[k];
        const DayMeasure& vpd = h.vpd[k];
        if (!thi.shown() && !vpd.shown()) {
            // A narrow day puts its date under its weekday rather than cutting the label.
            ListCell day = label(x, 1, W, 38, h.dayLabels[k], kCentre, kDayLabelPx);
            day.wrap = true;
            cells.push_back(day);
            continue;
        }
        // The label moves up and a strip along its bottom holds the two boxes, side by side with a gap between.
        const qreal labelHeight = 32;
        cells.push_back(label(x, 6, W, labelHeight, h.dayLabels[k], kTopCentre, kDayLabelPx));
        // 32 / 5 * 2 = 12.8 rounds to 13, so the strip runs from 25 to 38 in the 40-pixel header.
        const qreal stripHeight = roundHalfEven(labelHeight / 5 * 2);
        const QRectF strip(x + kDayInset, 6 + labelHeight - stripHeight, W - 2 * kDayInset, stripHeight);
        // Two boxes share the strip and a lone one takes it whole. A day 64 wide has a strip of
        // 60: two boxes of 29 with a gap of 2, or one of 60.
        const qreal boxWidth = thi.shown() && vpd.shown() ? (strip.width() - kDayBoxGap) / 2 : strip.width();
        if (thi.shown()) {
            ListCell b = label(strip.x(), strip.y(), boxWidth, strip.height(), thi.value, kCentre, kDayBoxPx);
            b.fill = colourOr(thi.fill, kDefaultBoxFill);
            b.textColour = colourOr(thi.textColour, kBlack);
            b.radius = 3;
            b.corners = kAllCorners;
            b.hint = thi.level;
            // The THI box takes the mouse for its hint alone; unlike the VPD box it has no action
            // and no hand.
            b.hitTest = true;
            cells.push_back(b);
        }
        if (vpd.shown()) {
            ListCell b =
                label(strip.right() - boxWidth, strip.y(), boxWidth, strip.height(), vpd.value, kCentre, kDayBoxPx);
            b.fill = colourOr(vpd.fill, kDefaultBoxFill);
            b.textColour = colourOr(vpd.textColour, kBlack);
            b.radius = 3;
            b.corners = kAllCorners;
            b.hint = vpd.level + h.vpdHint;
            b.hand = true;
            b.hitTest = true;
            b.tagText = u"vpd"_s;
            b.action = CellAction::VpdHelp;
            cells.push_back(b);
        }
    }
    // The sensor pictures have no heading, but their width must still be stepped over to keep the
    // rain headings above their values.
    x += kSensorWidth;
    for (int k = 0; k < 4; ++k, x += kRainWidth) {
        ListCell c = label(x, 1, kRainWidth, 38, h.rainHeadings[k], kCentre, 11);
        c.wrap = true;
        c.tagText = u"reen"_s + QString::number(k + 1) + u"header"_s;
        cells.push_back(c);
    }
    // The 30-days heading comes before the total, matching the field and block rows, which put
    // reen6 before reen5.
    cells.push_back(label(x, 1, kWideRainWidth, 38, h.days30, kCentre, 11));
    x += kWideRainWidth;
    cells.push_back(label(x, 1, kWideRainWidth, 38, h.rainTotal, kCentre, 11));
    x += kWideRainWidth;
    // Both optional parts follow the same two flags as rainAndWeekCells. Without the weekly
    // columns x does not move, and the volume heading closes up to the rain total.
    if (g.weekly) {
        for (const QString& caption : h.weekly) {
            cells.push_back(label(x, 1, kWeeklyWidth, 38, caption, kCentre, 11));
            x += kWeeklyWidth;
        }
    }
    if (g.volume) {
        ListCell c = label(x, 1, kVolumeWidth, 38, h.volume, kCentre, 10);
        c.wrap = true;
        cells.push_back(c);
    }
}

// Three parts side by side in a 55-pixel row: the area's name over its summary, seven forecast
// days from firstDayX on, and the logo in whatever width is left.
void areaHeaderCells(std::vector<ListCell>& cells, const AreaHeaderData& h, const ListGeometry& g, int width)
{
    const qreal W = g.dayWidth;
    const qreal stripX = g.firstDayX;
    ListCell name = box(0, 0, stripX, 55);
    name.fill = kWhite;
    cells.push_back(name);
    ListCell area = label(5, 0, stripX - 5, 35, h.area, kLeft, 14);
    area.bold = true;
    area.textColour = kNavy;
    cells.push_back(area);
    ListCell summary = label(5, 35, stripX - 5, 20, h.summary, kLeft, 11);
    summary.textColour = 0xFF6495ED;
    summary.hitTest = true;
    summary.hand = true;
    summary.hint = h.summaryHint;
    cells.push_back(summary);

    ListCell strip = box(stripX, 0, 7 * W, 55);
    strip.fill = kWhite;
    cells.push_back(strip);
    // A day is divided in ninths of these 53 pixels: three for the highest temperature, two for
    // the lowest and four for wind and weather. The symbol is as high as the two temperatures
    // together.
    const qreal H = 55 - 2;
    for (int k = 0; k < 7; ++k) {
        const qreal x = stripX + k * W;
        ListCell cell = box(x, 1, W, H);
        cell.borders = BorderLeft | BorderRight;
        cell.borderColour = 0xFFEAEAEA;
        cell.hitTest = true;
        cell.hand = true;
        cell.action = CellAction::ForecastDay;
        cell.tagText = h.areaKey;
        // The clickable cell is added before the check for data, so a day without a forecast still
        // answers a click with the area's key.
        cells.push_back(cell);
        const ForecastDayData& day = h.days[k];
        if (!day.present)
            continue;
        ListCell symbol = picture(QRectF(x + 3, 1 + 3, W / 3, H / 3 + 2 * H / 9), u"yr"_s + day.sid);
        ListCell maks = label(x + W / 3, 1, 2 * W / 3, H / 3, day.tempmaks + u"ºC"_s, kCentre, 16);
        maks.bold = true;
        maks.textColour = kNavy;
        ListCell min = label(x + W / 3, 1 + H / 3, 2 * W / 3, 2 * H / 9, day.tempmin + u"ºC"_s, kCentre, 10);
        min.textColour = kNavy;
        // Beside the symbol a narrow day has no room for its temperatures even a size smaller: they take the
        // day's width and the symbol stays behind them, faint, rather than a temperature losing its digits.
        ListCell smaller = maks;
        smaller.fontPx = 12;
        if (!textFits(smaller)) {
            // setLeft keeps the right edge, so both temperatures widen from two thirds of the day
            // to all of it.
            maks.rect.setLeft(x);
            min.rect.setLeft(x);
            symbol.rect = QRectF(x, 1, W, H / 3 + 2 * H / 9).marginsRemoved(QMarginsF(2, 2, 2, 2));
            symbol.opacity = 0.3;
        }
        // The symbol goes in before the temperatures so that they are drawn over it; without a sid
        // the day shows its temperatures only.
        if (!day.sid.isEmpty())
            cells.push_back(symbol);
        cells.push_back(maks);
        cells.push_back(min);
        const qreal y = 1 + H / 3 + 2 * H / 9;
        const qreal bottom = 4 * H / 9;
        // With no weather text the wind takes the whole width of the day.
        const bool weather = !day.weer.isEmpty();
        ListCell wind = label(x, y, weather ? W / 2 : W, bottom, day.wind, kCentre, 10);
        wind.wrap = true;
        ListCell weer = label(x + W / 2, y, W / 2, bottom, day.weer, kCentre, 10);
        weer.wrap = true;
        // Side by side the two halves of a narrow day break words ("artly loud", "km/ h"); there they go
        // one above the other, each a line as wide as the day.
        if (weather && (!textFits(wind) || !textFits(weer))) {
            wind = label(x, y, W, bottom / 2, day.wind, kCentre, 10);
            weer = label(x, y + bottom / 2, W, bottom / 2, day.weer, kCentre, 10);
        }
        cells.push_back(wind);
        if (weather)
            cells.push_back(weer);
    }

    const qreal logoX = stripX + 7 * W;
    // When the columns already fill the row the logo's width stops at zero rather than turning
    // negative.
    ListCell logo = box(logoX, 0, std::max<qreal>(0, width - logoX), 55);
    logo.fill = kWhite;
    cells.push_back(logo);
    ListCell mark = picture(logo.rect, h.logo);
    mark.pictureMargins = QMarginsF(3, 4, 20, 4);
    cells.push_back(mark);
}

void groupHeaderCells(std::vector<ListCell>& cells, const GroupHeaderData& h, int width)
{
    ListCell panel = box(0, 0, width, 20);
    panel.fill = kWhite;
    cells.push_back(panel);
    ListCell title = label(5, 0, std::max(0, width - 5), 20, h.title, kLeft, 12);
    title.textColour = kNavy;
    title.bold = true;
    cells.push_back(title);
}

// Puts the name and crop lines at the left and up to three marks at the right of the 160-pixel
// name column. The marks' total width is worked out first, because the two texts have to be cut
// short before the marks are added over the cell.
void nameCell(std::vector<ListCell>& cells, const FieldData& f)
{
    cells.push_back(gridCell(1, 160, BorderBottom, 0.8));
    // The design's 14 and 11 pixel lines are too low for a name's descenders and underscores in most fonts:
    // each line is as high as its font, within the row.
    ListCell name = label(4, 0, 157, 14, f.land, kLeft, f.land.size() > 20 ? 11 : 13);
    name.textColour = colourOr(f.kleurland, kBlack);
    name.opacity = 0.8;
    name.bold = true;
    // A farm line, where there is one, takes the place of the crop.
    ListCell crop = label(4, 14, 157, 11, f.farmLine.isEmpty() ? f.gewas : f.farmLine, kLeft, 9);
    crop.textColour = 0xFF667172;
    crop.opacity = 0.8;
    // The season bar takes the row's bottom two pixels.
    const qreal cropLine = QFontMetricsF(cellFont(crop)).height();
    const qreal nameLine = std::max<qreal>(14, QFontMetricsF(cellFont(name)).height());
    // The crop line gets its full font height first and the name what remains: in a 28-pixel row
    // with a crop line of 12, at most 14.
    name.rect.setHeight(std::min(nameLine, kAanbRowHeight - 2 - cropLine));
    crop.rect.moveTop(name.rect.bottom());
    crop.rect.setHeight(cropLine);

    // Marks stand against the cell's right edge, the first one outermost; the name and crop end before them.
    const qreal cropHeight = 11;
    // This sum must follow the same conditions and widths as the mark calls below, or the name
    // runs under a picture. Photo, split and warning together take 17.4 + 13 + 13 = 43.4, so the
    // texts end at 161 - 43.4 - 1 = 116.6.
    qreal marksWidth = 0;
    if (!f.foto.isEmpty())
        marksWidth += 2 + 1.4 * cropHeight;
    if (f.isSplit())
        marksWidth += 2 + cropHeight;
    if (flagSet(f.foutief))
        marksWidth += 2 + cropHeight;
    name.rect.setRight(161 - marksWidth - 1);
    crop.rect.setRight(161 - marksWidth - 1);
    cells.push_back(name);
    cells.push_back(crop);

    qreal right = 161;
    // Takes the next place leftwards, with two pixels of air, and returns the cell inside the
    // vector. That reference lasts only until the next push_back, so each caller finishes its cell
    // before asking for another mark.
    auto mark = [&](qreal w, const QString& pictureName) -> ListCell& {
        right -= 2 + w;
        ListCell c = picture(QRectF(right, 0, w, 28), pictureName);
        c.hand = true;
        c.hitTest = true;
        cells.push_back(c);
        return cells.back();
    };
    if (!f.foto.isEmpty()) {
        ListCell& photo = mark(1.4 * cropHeight, f.fotokleur == u"1"_s ? u"photoicongreen"_s : u"photoicon"_s);
        photo.tagText = f.foto;
        photo.hint = f.fotots;
        photo.action = CellAction::Photo;
    }
    if (f.isSplit()) {
        ListCell& split = mark(cropHeight, u"splitfields"_s);
        // One picture serves both states, turned to 270 degrees while the blocks are shown and to
        // 90 while they are hidden.
        split.rotation = f.splitOpen ? 270 : 90;
        split.tagText = f.land;
        split.hint = u"Click to view seperate blocks for "_s + f.land;
        split.action = CellAction::Split;
    }
    if (flagSet(f.foutief)) {
        ListCell& warning = mark(cropHeight, u"warning"_s);
        warning.opacity = 0.75;
        // The warning carries the fault text as its hint and has no action of its own.
        warning.hint = f.foutief;
    }
}

void probeCell(std::vector<ListCell>& cells, const FieldData& f)
{
    cells.push_back(gridCell(161, 50, BorderBottom, 0.9));

    // The probe numbers are the hint only while no battery fault is set; a fault's text replaces
    // them.
    QString hint = u"Probe Number: "_s + f.probe1;
    if (!f.probe2.isEmpty())
        hint += u" & "_s + f.probe2;
    QString battery;
    // The first battery column wins: when both are set, the low-battery picture and its text are
    // shown and the second column is passed over.
    if (flagSet(f.foutiefbattery)) {
        battery = u"batterylow"_s;
        hint = f.foutiefbattery;
    } else if (flagSet(f.foutiefbattery2)) {
        battery = u"batteryearly"_s;
        hint = f.foutiefbattery2;
    }
    // A battery mark goes under the reading's time, not behind it: the time takes the top and the picture the
    // strip below, so neither covers the other. A time of date and hour keeps its two lines over a lower strip.
    const bool never = f.laasgemeet.compare(u"1970/01/01h"_s, Qt::CaseInsensitive) == 0;
    // A time equal to the Unix epoch's date, in either letter case, is shown as dashes instead of
    // a date.
    const QString time = never ? u"---"_s : f.laasgemeet;
    const bool twoLines = time.trimmed().contains(u' ');
    const qreal batteryTop = twoLines ? 19 : 16;
    if (!battery.isEmpty()) {
        ListCell b = picture(QRectF(161, batteryTop, 50, kAanbRowHeight - batteryTop), battery);
        b.opacity = 0.5;
        b.pictureMargins = QMarginsF(13, 0, 13, 1);
        cells.push_back(b);
    }
    ListCell text = label(161, 0, 50, battery.isEmpty() ? kAanbRowHeight : batteryTop, time, kCentre, 11);
    // Over a battery picture, a time without a space stays on one line, since only 16 pixels are
    // left for it.
    text.wrap = battery.isEmpty() || twoLines;
    text.opacity = 0.9;
    text.hitTest = true;
    text.tagText = f.probe1;
    text.hint = hint;
    // Without the field-edit right the cell still shows its hint but has no action. With it, the
    // search hint is added to whichever hint was chosen above, battery fault included.
    if (f.mayEditFields) {
        text.textColour = kBlueText;
        text.hint += f.probeSearchHint;
        text.action = CellAction::Probe;
        text.hand = true;
    }
    cells.push_back(text);
}

void pictureButtonCells(std::vector<ListCell>& cells, const FieldData& f)
{
    cells.push_back(gridCell(211, 35, BorderBottom, 0.8));
    ListCell capture = picture(QRectF(211, 0, 35, 28), f.capturePicture.isEmpty() ? u"iconcapture"_s : f.capturePicture);
    capture.pictureMargins = QMarginsF(0, 4, 0, 4);
    capture.opacity = 0.8;
    capture.hand = true;
    capture.hitTest = true;
    capture.tagText = f.land;
    capture.hint = f.captureHint;
    capture.action = CellAction::Capture;
    cells.push_back(capture);

    cells.push_back(gridCell(246, 35, BorderBottom, 0.8));
    ListCell quick = picture(QRectF(246, 0, 35, 28), markerPicture(f.marker()));
    quick.pictureMargins = QMarginsF(2, 2, 2, 2);
    quick.opacity = 0.8;
    quick.hand = true;
    quick.hitTest = true;
    quick.tagText = f.land;
    // The current marker travels with the cell, read from the same marker() that chose the
    // picture, so the two agree.
    quick.tagNumber = f.marker();
    quick.hint = f.quickViewHint;
    quick.action = CellAction::QuickView;
    cells.push_back(quick);
}

// The upper and lower deficit make one rounded block of two 14-pixel halves. Only the outer
// corners are round and only the lower half draws the row's bottom line.
void deficitCells(std::vector<ListCell>& cells, const FieldData& f)
{
    ListCell top = label(281, 0, 34, 14, f.tekortbo, kCentre, 11);
    top.fill = deficitColour(f.tekgembo, f.besproeibo, f.kleurbo);
    top.radius = 4;
    top.corners = CornerTopLeft | CornerTopRight;
    ListCell bottom = label(281, 14, 34, 14, f.tekortonder, kCentre, 11);
    bottom.fill = deficitColour(f.tekgemonder, f.besproeionder, f.kleuronder);
    bottom.radius = 4;
    bottom.corners = CornerBottomLeft | CornerBottomRight;
    bottom.borders = BorderBottom;
    // What the halves share is set through pointers to the locals, and the vector gets copies. A
    // property set after the push_back would not reach the row.
    for (ListCell* c : {&top, &bottom}) {
        c->opacity = 0.8;
        c->textColour = kWhite;
        c->hint = f.kleurDesc;
        c->hand = true;
        c->hitTest = true;
        cells.push_back(*c);
    }

    ListCell unit = label(315, 0, 30, 28, f.eenheid, kCentre, 11);
    unit.borders = BorderBottom;
    unit.opacity = 0.5;
    unit.wrap = true;
    cells.push_back(unit);
}

void dayCells(std::vector<ListCell>& cells, const FieldData& f, const ListGeometry& g)
{
    const qreal W = g.dayWidth;
    for (int k = 0; k < 7; ++k) {
        const int day = k + 1;
        const qreal x = g.firstDayX + k * W;
        // The outer lines belong to the first and last day only; between days the alternating fill
        // is the divider.
        ListCell cell = gridCell(x, W, BorderBottom | (day == 1 ? BorderLeft : 0) | (day == 7 ? BorderRight : 0), 0.5);
        cell.fill = day % 2 == 1 ? 0xFFF0E68C : 0xFFFFFACD;
        cells.push_back(cell);
        // A hidden value leaves the coloured day cell empty, while the pictures and comment below
        // are still added.
        if (!hiddenValue(f.aanbeveling[k])) {
            const QString& lcr = f.lcr[k];
            const int align = lcr == u"L"_s ? kLeft : lcr == u"R"_s ? kRight : kCentre;
            // A comment along the bottom lifts the value above it.
            const qreal height = f.dayComment[k].isEmpty() ? 28 : 18;
            ListCell text = label(x, 0, W, height, f.aanbeveling[k], align, 13);
            text.textMargins = QMarginsF(3, 0, 3, 0);
            text.bold = true;
            text.textColour = 0xFF333333;
            cells.push_back(text);
        }
        // The two pictures' hints are passed through the dictionary on days 2, 4, 5, 6 and 7.
        const bool translate = day != 1 && day != 3;
        // Pictures fill the day from its right edge, 28 pixels each. In a day 64 wide the harvest
        // picture starts at x + 36 and the windsock at x + 8; without a harvest the windsock takes
        // the outer place.
        qreal right = x + W;
        auto mark = [&](const QString& name, qreal opacity, const QString& hint) {
            right -= 28;
            ListCell c = picture(QRectF(right, 0, 28, 28), name);
            c.pictureMargins = QMarginsF(3, 3, 3, 3);
            c.opacity = opacity;
            c.hand = true;
            c.hitTest = true;
            c.hint = translate ? translated(hint) : hint;
            cells.push_back(c);
        };
        // The harvest day comes as text: "aanb 3", in any letter case, marks the third day.
        if (f.oesdag.compare(u"aanb "_s + QString::number(day), Qt::CaseInsensitive) == 0)
            mark(u"harvest"_s, 0.6, u"Harvest date is today"_s);
        if (f.wind[k] == u"1"_s)
            mark(u"windsock"_s, 0.8, u"Irrigation due to wind"_s);
        if (!f.dayComment[k].isEmpty()) {
            ListCell comment = label(x, 28 - 12, W, 12, f.dayComment[k], kCentre, 9);
            comment.textColour = kBlueText;
            comment.elide = true; // the whole comment is its hint
            comment.opacity = 0.7;
            comment.hand = true;
            comment.hitTest = true;
            comment.hint = f.dayComment[k];
            // Added last, the comment lies over the pictures, so in the bottom 12 pixels of the
            // day the mouse finds the comment's hint and not theirs.
            cells.push_back(comment);
        }
    }
}

// A rain value: tag text the column key, tag number the gauge; only a value other than "0" or
// blank reacts to the mouse.
ListCell rainValue(qreal x, qreal y, qreal w, const QString& value, const QString& key, int gauge,
                   const QString& unitHint, bool opensSummary, const QString& detailHint)
{
    ListCell c = label(x, y, w, 14, value, kCentre, 11);
    c.tagText = key;
    c.tagNumber = gauge;
    c.action = CellAction::Rain;
    // The test is on the text, not the number: "0" is dead to the mouse, while "0.0" would react.
    c.hitTest = !value.isEmpty() && value != u"0"_s;
    c.hand = c.hitTest;
    // A value that does not react cannot open the summary either, and its hint then leaves out the
    // sentence about it.
    c.opensSummary = opensSummary && c.hitTest;
    c.hint = u"Unit: "_s + unitHint + (c.opensSummary ? detailHint : QString());
    return c;
}

void rainAndWeekCells(std::vector<ListCell>& cells, const FieldData& f, const ListGeometry& g)
{
    qreal x = g.afterDaysX();
    ListCell upper = picture(QRectF(x, 0, kSensorWidth, 14), f.eerstesensor);
    ListCell lower = picture(QRectF(x, 14, kSensorWidth, 14), f.tweedesensor);
    upper.tagText = u"Sensor1"_s;
    // The seventh entry of each gauge's values is its unit, which is why the columns below read
    // only indexes 0 to 5.
    upper.hint = u"Unit: "_s + f.rain1[6];
    lower.tagText = u"Sensor2"_s;
    lower.hint = u"Unit: "_s + f.rain2[6];
    for (ListCell* c : {&upper, &lower}) {
        c->hand = true;
        c->hitTest = true;
        c->action = CellAction::Sensor;
        cells.push_back(*c);
    }
    x += kSensorWidth;

    // One rain column, holding a value of each gauge. The two summary flags tell, for gauge 1 and
    // gauge 2, whether the value opens the monthly summary.
    struct Column {
        int index; // into the rain values, 0-based
        QString key;
        qreal width;
        bool summary1, summary2;
    };
    // The order is that on screen, with index 5 before index 4 as in the headings. reen6 opens the
    // summary for the first gauge only, reen5 for both.
    const Column columns[] = {
        {0, u"reen1"_s, kRainWidth, false, false},    {1, u"reen2"_s, kRainWidth, false, false},
        {2, u"reen3"_s, kRainWidth, false, false},    {3, u"reen4"_s, kRainWidth, false, false},
        {5, u"reen6"_s, kWideRainWidth, true, false}, {4, u"reen5"_s, kWideRainWidth, true, true}};
    for (const Column& col : columns) {
        // One background spans both gauges; their values lie over it, gauge 1 in the top 14 pixels
        // and gauge 2 in the bottom 14.
        ListCell back = gridCell(x, col.width, BorderBottom | BorderRight, 0.5);
        back.fill = 0xFFADD8E6;
        cells.push_back(back);
        cells.push_back(
            rainValue(x, 0, col.width, f.rain1[col.index], col.key, 1, f.rain1[6], col.summary1, f.detailHint));
        cells.push_back(
            rainValue(x, 14, col.width, f.rain2[col.index], col.key, 2, f.rain2[6], col.summary2, f.detailHint));
        x += col.width;
    }

    if (g.weekly) {
        const QString values[] = {f.gebruikweek, f.verdampweek, f.totaalweek};
        for (int k = 0; k < 3; ++k, x += kWeeklyWidth) {
            ListCell c = label(x, 0, kWeeklyWidth, 28, values[k], kCentre, 11);
            c.borders = BorderBottom | (k == 2 ? BorderRight : 0);
            c.opacity = 0.5;
            cells.push_back(c);
        }
    }
    if (g.volume) {
        ListCell c = label(x, 0, kVolumeWidth, 28, f.volumewater, kCentre, 11);
        c.borders = BorderBottom | BorderRight;
        c.opacity = 0.5;
        cells.push_back(c);
    }
}

// Lays a red-framed panel over the day and later columns of a field with an open issue. The panel
// takes the mouse, so the cells beneath it no longer answer, while the name, probe and picture
// cells to its left still do.
void issueCells(std::vector<ListCell>& cells, const ListRow& row, const AssistantIssue& issue, const ListGeometry& g,
                int width, const QString& land)
{
    const qreal x = g.firstDayX;
    // A known view width keeps the Dismiss button on screen in a row wider than the view. With a
    // row of 1400 and a view of 1000 the button runs from 908 to 980 and the text ends at 904. A
    // view width of zero leaves the row's own width.
    if (g.viewWidth > 0)
        width = std::min(width, g.viewWidth);
    ListCell panel = box(x, 0, std::max<qreal>(0, width - x), 28);
    panel.fill = kWhite;
    panel.borders = BorderLeft | BorderTop | BorderRight | BorderBottom;
    panel.borderColour = 0xFFFF0000;
    panel.opacity = 0.8;
    panel.hitTest = true;
    panel.hand = true;
    panel.hint = u"Double click to attend to this issue"_s;
    panel.action = CellAction::IssuePanel;
    panel.tagText = row.groep;
    cells.push_back(panel);

    // Both the permission and a number are needed; the button's tag below reads the number without
    // checking it again.
    const bool button = issue.canDismiss && issue.idNumber.has_value();
    const qreal buttonWidth = 72;
    const qreal labelRight = button ? width - 20 - buttonWidth - 4 : width;
    ListCell text = label(x + 3, 0, std::max<qreal>(0, labelRight - x - 3), 28,
                          issue.dismissing ? u"👍"_s : issue.description, kLeft, 14);
    text.opacity = 0.8;
    cells.push_back(text);
    if (button) {
        ListCell dismiss = label(width - 20 - buttonWidth, 2, buttonWidth, 24, u"Dismiss"_s, kCentre, 12);
        dismiss.fill = issue.dismissing ? 0xFFA5C9B0 : 0xFF2E9E4F;
        dismiss.textColour = kWhite;
        dismiss.bold = true;
        dismiss.radius = 4;
        dismiss.corners = kAllCorners;
        // The button stays a mouse target while the dismissal is on its way. Otherwise a click on
        // it would fall through to the panel behind.
        dismiss.hitTest = true;
        dismiss.hand = !issue.dismissing;
        dismiss.disabled = issue.dismissing;
        dismiss.action = CellAction::IssueDismiss;
        dismiss.tagText = land;
        dismiss.tagNumber = *issue.idNumber;
        cells.push_back(dismiss);
    }
}

// The order is that of the layers: the issue panel must come after the day and rain cells it
// covers, and the season bar last, so that it stays visible and answers the mouse along the bottom
// edge.
void fieldCells(std::vector<ListCell>& cells, const ListRow& row, const FieldData& f, const ListGeometry& g, int width)
{
    nameCell(cells, f);
    probeCell(cells, f);
    pictureButtonCells(cells, f);
    deficitCells(cells, f);
    dayCells(cells, f, g);
    rainAndWeekCells(cells, f, g);
    if (f.issue)
        issueCells(cells, row, *f.issue, g, width, f.land);

    if (!f.plantoes.isEmpty()) {
        // The season bar runs along the item's bottom edge, over the cells.
        ListCell bar = box(0, 26, width, 2);
        bar.fill = kWhite;
        bar.hitTest = true;
        bar.hand = true;
        bar.hint = f.plantoes;
        bar.action = CellAction::SeasonBar;
        const auto pers = parseNumber(QStringView(f.plantoespers));
        // The filled part is rounded to a tenth of a pixel: 33.3 percent of 1234 is 410.922, which
        // gives 410.9. Text that is no number, or has a comma in it, gives an empty bar.
        bar.barWidth = pers && !f.plantoespers.contains(u',') ? roundHalfEven(width * *pers / 100.0 * 10.0) / 10.0 : 0;
        cells.push_back(bar);
    }
}

// A block row uses the field row's column positions, so its values line up under the field's. It
// has no cells for the sensors, the weekly columns or the volume.
void blockCells(std::vector<ListCell>& cells, const ListRow& row, const SplitBlockData& b, const ListGeometry& g)
{
    const qreal h = row.height;
    cells.push_back(label(5, 0, g.persX - 5, h, b.subland, kLeft, 12));
    // Returns null for a hidden value, otherwise the cell inside the vector, which is good only
    // until the next push_back. Callers move x on in either case, so a hidden value leaves a gap
    // and does not shift the columns after it.
    auto value = [&](qreal x, qreal w, const QString& text) -> ListCell* {
        if (hiddenValue(text))
            return nullptr;
        ListCell c = label(x, 0, w, h, text, kCentre, 12);
        cells.push_back(c);
        return &cells.back();
    };
    if (ListCell* pers = value(g.persX, g.persWidth, b.pers))
        pers->textColour = 0xFF808080;
    qreal x = g.firstDayX;
    for (int k = 0; k < 7; ++k, x += g.dayWidth)
        value(x, g.dayWidth, b.aanbeveling[k]);
    x += kSensorWidth;
    // Column numbers count from 1 here, unlike the indexes in rainAndWeekCells, with 6 before 5
    // again to stand under the same headings.
    const std::pair<int, qreal> rains[] = {{1, kRainWidth}, {2, kRainWidth},     {3, kRainWidth},
                                           {4, kRainWidth}, {6, kWideRainWidth}, {5, kWideRainWidth}};
    for (const auto& [column, w] : rains) {
        if (ListCell* c = value(x, w, b.rain[column - 1])) {
            c->hitTest = true;
            c->hand = true;
            c->tagText = u"reen"_s + QString::number(column);
            // A block has one set of rain values, tagged as gauge 1.
            c->tagNumber = 1;
            c->action = CellAction::Rain;
        }
        x += w;
    }
}

} // namespace

std::vector<ListCell> layoutRow(const ListRow& row, const ListGeometry& geometry, int rowWidth)
{
    std::vector<ListCell> cells;
    cells.reserve(64);
    // The builder is chosen by the type the row holds. There is no final else, so a type added to
    // the variant without a branch here compiles and gives an empty row.
    std::visit(
        [&](const auto& data) {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, ColumnHeaderData>)
                columnHeaderCells(cells, data, geometry, rowWidth);
            else if constexpr (std::is_same_v<T, AreaHeaderData>)
                areaHeaderCells(cells, data, geometry, rowWidth);
            else if constexpr (std::is_same_v<T, GroupHeaderData>)
                groupHeaderCells(cells, data, rowWidth);
            else if constexpr (std::is_same_v<T, FieldData>)
                fieldCells(cells, row, data, geometry, rowWidth);
            else if constexpr (std::is_same_v<T, SplitBlockData>)
                blockCells(cells, row, data, geometry);
            else if constexpr (std::is_same_v<T, MessageData>)
                cells.push_back(label(8, 0, std::max(0, rowWidth - 8), row.height, row.text, kLeft, data.fontPx));
        },
        row.data);
    // Fitting waits until the builders are done, because it depends on the cell's final rectangle,
    // margins, boldness and wrapping.
    for (ListCell& cell : cells)
        fitText(cell);
    return cells;
}

// Finds the narrowest day, never below kMinDayWidth, in which the seven labels and their boxes fit
// uncut. It relies on the same font sizes, insets and gap as columnHeaderCells, so a change to
// that layout must be followed here.
int columnHeaderDayWidth(const ColumnHeaderData& h)
{
    // These two cells are never shown; they carry a font size to cellFont, so that measuring uses
    // the font the heading gets.
    ListCell labelText;
    labelText.fontPx = kDayLabelPx;
    ListCell boxText;
    boxText.fontPx = kDayBoxPx;
    const QFontMetricsF labelMetrics(cellFont(labelText));
    const QFontMetricsF boxMetrics(cellFont(boxText));
    qreal widest = kMinDayWidth;
    for (int k = 0; k < 7; ++k) {
        const DayMeasure& thi = h.thi[k];
        const DayMeasure& vpd = h.vpd[k];
        qreal box = 0;
        for (const DayMeasure* m : {&thi, &vpd})
            if (m->shown())
                box = std::max(box, boxMetrics.horizontalAdvance(m->value) + 2 * kDayBoxPadding);
        // The header gives both boxes the same width, so the wider value counts twice. Values 14
        // and 10 wide give 2 * (14 + 4) + 2 = 38, and 42 with the insets; a label 60 wide then
        // decides with 64.
        const qreal boxes = thi.shown() && vpd.shown() ? 2 * box + kDayBoxGap : box;
        widest = std::max({widest, labelMetrics.horizontalAdvance(h.dayLabels[k]) + 2 * kDayInset,
                           boxes + 2 * kDayInset});
    }
    // Rounded up, since a fraction dropped here could cut the widest text.
    return int(std::ceil(widest));
}

QFont cellFont(const ListCell& cell)
{
    QFont font = QGuiApplication::font();
    // Qt refuses a pixel size of zero or less, so the size is held at one or more.
    font.setPixelSize(std::max(1, cell.fontPx));
    font.setBold(cell.bold);
    return font;
}

// Tells whether the text can be shown whole in the cell's area, margins taken off. One line must
// fit the height in each mode; after that an elided text passes at any width, a single line must
// fit the width, and a wrapped one must fit word by word and then as a block.
bool textFits(const ListCell& cell)
{
    if (cell.text.isEmpty())
        return true;
    // Half a pixel of rounding either way is no cut.
    constexpr qreal slack = 0.5;
    const QRectF area = cell.rect.marginsRemoved(cell.textMargins);
    const QFontMetricsF metrics(cellFont(cell));
    if (metrics.height() > area.height() + slack)
        return false;
    if (cell.elide)
        return true;
    if (!cell.wrap)
        return metrics.horizontalAdvance(cell.text) <= area.width() + slack;
    // Word wrap does not break inside a word, so one that is too wide would stick out although the
    // block's height fits. It has to be looked for separately.
    const QStringList words = cell.text.split(u' ', Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (metrics.horizontalAdvance(word) > area.width() + slack)
            return false;
    }
    // Measured with the slashes already joined, so "km/h" counts as one word here just as it does
    // in the split above.
    return metrics.boundingRect(area, cell.align | Qt::TextWordWrap, wrappedText(cell.text)).height() <=
           area.height() + slack;
}

QString wrappedText(const QString& text)
{
    // Works on a copy: the cell's own text, which also goes into hints, keeps its plain slashes.
    QString joined = text;
    // A word joiner after each slash takes away the break the line breaker would allow there.
    return joined.replace(u'/', u"/\u2060"_s);
}

int hitTestCell(const std::vector<ListCell>& cells, const QPointF& point)
{
    // Searched from the last cell back, so the topmost one wins: the Dismiss button before its
    // panel, and the panel before the rain values. Cells without hitTest are passed through. Edges
    // count as inside, so on a line shared by two cells the later one answers.
    for (int i = int(cells.size()) - 1; i >= 0; --i) {
        if (cells[i].hitTest && cells[i].rect.contains(point))
            return i;
    }
    // No cell here takes the mouse; callers must check for -1 before using the result as an index.
    return -1;
}

} // namespace ovira
