#pragma once

#include "recommendations/recommendations_rows.h"

#include <QFont>
#include <QMarginsF>
#include <QRectF>

#include <vector>

namespace ovira {

// What a cell does when it is clicked, double-clicked or hovered. A cell without an action lets
// the mouse through to its row (a field row selects on click and opens the graphs on double-click).
enum class CellAction {
    None,
    SeasonBar,    // hover: the bar grows and darkens
    Photo,        // click: the field's newest photo (tag text: photo file)
    Split,        // click: show or hide the field's blocks
    Probe,        // click: probe quick view; double-click: search last readings; leave: close the card
    Capture,      // click: capture irrigation, rainfall or a note
    QuickView,    // click: field quick view; double-click: next colour marker
    VpdHelp,      // click: help page "vpd"
    UnitSwitch,   // click: per hectare or whole field
    Sensor,       // the sensor pictures: no action of their own
    Rain,         // hover: the detail chart; click (when opensSummary): monthly summary
    ForecastDay,  // click: the area's spray conditions (tag text: area)
    IssuePanel,   // double-click: attend to the issue; keeps the row's own double-click away
    IssueDismiss, // click: dismiss the issue (tag number: issue id)
};

enum CellBorder : quint8 { BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8 };
enum CellCorner : quint8 { CornerTopLeft = 1, CornerTopRight = 2, CornerBottomLeft = 4, CornerBottomRight = 8 };
inline constexpr quint8 kAllCorners = 15;

// One painted piece of a row: a box, a text, a picture or all three, in row coordinates.
struct ListCell {
    QRectF rect;
    qreal opacity = 1.0;

    quint32 fill = 0; // ARGB; 0 draws no fill
    quint8 borders = 0;
    quint32 borderColour = 0xFFA9A9A9;
    qreal radius = 0;
    quint8 corners = 0;

    QString text;
    int fontPx = 12;
    bool bold = false;
    quint32 textColour = 0xFF000000;
    int align = 0x0084; // Qt::AlignCenter
    bool wrap = false;
    bool elide = false;   // a single line too long for the cell ends in an ellipsis
    bool clipped = false; // the text did not fit its cell: its hint holds the whole text
    QMarginsF textMargins;

    QString picture;
    QMarginsF pictureMargins;
    qreal rotation = 0;

    qreal barWidth = -1; // season bar: width of the bar inside the cell

    QString hint;
    bool hand = false;
    bool hitTest = false;
    CellAction action = CellAction::None;
    QString tagText;
    qint64 tagNumber = 0;
    bool opensSummary = false;
    bool disabled = false;
};

// The cells of a row, back to front; rowWidth is the width the row is drawn in.
std::vector<ListCell> layoutRow(const ListRow& row, const ListGeometry& geometry, int rowWidth);

// The narrowest day column in which each day of the column header shows its label on one line at its size and
// its THI and VPD boxes side by side, each value whole.
int columnHeaderDayWidth(const ColumnHeaderData& header);

// The topmost hit-testable cell under a point of the row; -1 when there is none.
int hitTestCell(const std::vector<ListCell>& cells, const QPointF& point);

// The font a cell's text is drawn in: the program's font at the cell's pixel size and weight. Layout and
// painting both use it, so that what is measured is what is drawn.
QFont cellFont(const ListCell& cell);

// Whether a cell's text fits its rectangle less its margins: every line at its full height (descenders and
// underscores included), and no word wider than the cell, so nothing is cut or broken inside a word.
bool textFits(const ListCell& cell);

// The text a wrapped cell lays out: lines break between words only, never after a "/" ("km/h").
QString wrappedText(const QString& text);

// The smallest text size a cell is shrunk to before its text is cut short with an ellipsis.
inline constexpr int kMinCellFontPx = 7;

} // namespace ovira
