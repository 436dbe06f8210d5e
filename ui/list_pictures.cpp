/*
 * Draws small named pictures with QPainter calls, straight onto a painter or into pixmaps. A name
 * is trimmed, lowercased and looked up in a table built on first use; a name missing there that
 * begins with "yr" is read as a weather code instead. What is found is an aspect and a draw
 * function, which gets the largest centred box of that aspect inside the target, so a picture
 * scales without distortion. Finished pixmaps are kept in static caches without a lock, which ties
 * those calls to the GUI thread, where QPixmap belongs anyway.
 */
#include "ui/list_pictures.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Everything is drawn in a box of the picture's own aspect, in units of that box (0..1 across).
using Draw = std::function<void(QPainter&, const QRectF&)>;

// One entry of the picture table. The aspect has to be above zero, since fitted() divides by it,
// and `draw` has to be set, since calling an empty std::function throws.
struct Picture {
    qreal aspect = 1.0; // width / height
    Draw draw;
};

// Turns a point in box units into painter coordinates. In a box 20 wide and 10 high at (100, 50),
// the point (0.5, 0.57) becomes (110, 55.7).
QPointF at(const QRectF& b, qreal x, qreal y)
{
    return {b.left() + x * b.width(), b.top() + y * b.height()};
}

// The same for a rectangle: position and size scale with the box, width and height each by their
// own side. Equal fractions therefore give a square only in a box of aspect 1.
QRectF part(const QRectF& b, qreal x, qreal y, qreal w, qreal h)
{
    return {b.left() + x * b.width(), b.top() + y * b.height(), w * b.width(), h * b.height()};
}

// A pen with round ends reaches half its width past both ends of a line, so strokes near the edge
// of a box need that much room left.
QPen pen(const QColor& colour, qreal width)
{
    QPen p(colour, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// All shades come from the one body colour, so the table gets differently coloured cameras from a
// single drawing. Circles are measured by the height on both axes, which keeps them round in a box
// wider than it is high.
void camera(QPainter& p, const QRectF& b, const QColor& body)
{
    const qreal s = b.height();
    QPainterPath top;
    // The housing runs from 0.02 down to 0.27 and the body starts at 0.16: the body is painted
    // second and covers the housing's lower rounded corners.
    top.addRoundedRect(part(b, 0.30, 0.02, 0.32, 0.25), s * 0.06, s * 0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(body.darker(115));
    p.drawPath(top);
    p.setBrush(body);
    p.drawRoundedRect(part(b, 0.02, 0.16, 0.96, 0.80), s * 0.14, s * 0.14);
    // The lens is built from the outside in, a white ring of 0.29 and then a dark glass of 0.18 on
    // the same centre; in the other order the white would hide the glass.
    const QPointF centre = at(b, 0.5, 0.57);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, s * 0.29, s * 0.29);
    p.setBrush(body.darker(130));
    p.drawEllipse(centre, s * 0.18, s * 0.18);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(at(b, 0.84, 0.32), s * 0.06, s * 0.06);
}

void splitFields(QPainter& p, const QRectF& b)
{
    // A stem that forks in two, pointing right; the list turns it to show open or closed.
    const qreal w = b.width() * 0.12;
    p.setPen(pen(QColor(0xFF003666), w));
    p.setBrush(Qt::NoBrush);
    // Each branch begins with its own moveTo at the fork point. Without it the second branch would
    // go on from the tip of the first.
    QPainterPath fork;
    fork.moveTo(at(b, 0.10, 0.5));
    fork.lineTo(at(b, 0.45, 0.5));
    fork.moveTo(at(b, 0.45, 0.5));
    fork.lineTo(at(b, 0.78, 0.18));
    fork.moveTo(at(b, 0.45, 0.5));
    fork.lineTo(at(b, 0.78, 0.82));
    p.drawPath(fork);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF3C8DBC));
    // The dots come after the fork, so that they cover the round ends of its branches.
    p.drawEllipse(at(b, 0.82, 0.18), b.width() * 0.13, b.width() * 0.13);
    p.drawEllipse(at(b, 0.82, 0.82), b.width() * 0.13, b.width() * 0.13);
}

// Also the base of the "alert" and "alertoff" pictures, so a change here shows in those as well.
void warning(QPainter& p, const QRectF& b)
{
    QPainterPath triangle;
    triangle.moveTo(at(b, 0.5, 0.04));
    triangle.lineTo(at(b, 0.97, 0.92));
    triangle.lineTo(at(b, 0.03, 0.92));
    triangle.closeSubpath();
    p.setPen(pen(QColor(0xFF7A5A00), b.width() * 0.07));
    p.setBrush(QColor(0xFFFFC61A));
    p.drawPath(triangle);
    p.setPen(pen(Qt::black, b.width() * 0.11));
    p.drawLine(at(b, 0.5, 0.34), at(b, 0.5, 0.62));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(at(b, 0.5, 0.77), b.width() * 0.06, b.width() * 0.06);
}

// `level` is the filled share of the space inside the case, from 0 to 1; it is not clamped, and a
// larger value would paint past the case.
void battery(QPainter& p, const QRectF& b, const QColor& charge, qreal level)
{
    const QRectF body = part(b, 0.04, 0.12, 0.84, 0.76);
    p.setPen(pen(QColor(0xFF404040), b.height() * 0.09));
    p.setBrush(Qt::white);
    p.drawRoundedRect(body, b.height() * 0.12, b.height() * 0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF404040));
    p.drawRect(part(b, 0.88, 0.34, 0.08, 0.32));
    // The charge keeps a margin of 0.14 of the height on each side. In a box of 18 by 10 the case
    // is 15.12 wide and the space inside 12.32, so a level of 0.45 fills about 5.5.
    const QRectF inside = body.adjusted(b.height() * 0.14, b.height() * 0.14, -b.height() * 0.14, -b.height() * 0.14);
    p.setBrush(charge);
    p.drawRect(QRectF(inside.left(), inside.top(), inside.width() * level, inside.height()));
}

// A switched-off picture: drawn faint and struck through in red.
void switchedOff(QPainter& p, const QRectF& b, const std::function<void(QPainter&, const QRectF&)>& draw)
{
    // The save and restore keep the faintness to the picture itself; the red stroke after them is
    // drawn at full strength.
    p.save();
    p.setOpacity(0.4);
    draw(p, b);
    p.restore();
    p.setPen(pen(QColor(0xFFE53935), b.height() * 0.1));
    p.drawLine(at(b, 0.1, 0.9), at(b, 0.9, 0.1));
}

// Builds a drop as a closed path for the caller to fill: from the tip down the right side, round
// the bottom, and up the left side as its mirror image. The position and size are in units of the
// box `b`.
QPainterPath drop(const QRectF& b, qreal x, qreal y, qreal w, qreal h)
{
    const QRectF r = part(b, x, y, w, h);
    QPainterPath path;
    path.moveTo(r.center().x(), r.top());
    path.cubicTo(r.center().x() + r.width() * 0.15, r.top() + r.height() * 0.25, r.right(), r.top() + r.height() * 0.45,
                 r.right(), r.top() + r.height() * 0.66);
    // Half a circle across the full width, clockwise from the right side through the bottom to the
    // left. Where the side curve ends higher than the arc starts, arcTo joins them with a straight
    // line: a drop 0.11 wide and 0.26 high in a square box has its curve end at 0.172 and its arc
    // start at 0.205.
    path.arcTo(QRectF(r.left(), r.bottom() - r.width(), r.width(), r.width()), 0, -180);
    path.cubicTo(r.left(), r.top() + r.height() * 0.45, r.center().x() - r.width() * 0.15, r.top() + r.height() * 0.25,
                 r.center().x(), r.top());
    path.closeSubpath();
    return path;
}

// A drop with a green badge over its lower right. The drop comes first because the badge overlaps
// it, and the white plus is drawn last, on top of the badge.
void capture(QPainter& p, const QRectF& b)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF1E88E5));
    p.drawPath(drop(b, 0.08, 0.04, 0.58, 0.84));
    p.setBrush(QColor(0xFF2E7D32));
    const QPointF centre = at(b, 0.72, 0.72);
    p.drawEllipse(centre, b.width() * 0.25, b.width() * 0.25);
    p.setPen(pen(Qt::white, b.width() * 0.08));
    p.drawLine(centre - QPointF(b.width() * 0.13, 0), centre + QPointF(b.width() * 0.13, 0));
    p.drawLine(centre - QPointF(0, b.width() * 0.13), centre + QPointF(0, b.width() * 0.13));
}

// The capture picture while a capture is on its way (grey badge), sent (green) or not known to have arrived (orange).
void captureState(QPainter& p, const QRectF& b, const QColor& badge)
{
    // The drop has the same place and size as in capture(), and the badge the same centre and
    // radius, so the picture does not jump when one replaces the other.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF1E88E5));
    p.drawPath(drop(b, 0.08, 0.04, 0.58, 0.84));
    p.setBrush(badge);
    p.drawEllipse(at(b, 0.72, 0.72), b.width() * 0.25, b.width() * 0.25);
}

// The kinds of the irrigation records: a drop, a rain cloud and a note sheet.
void dropIcon(QPainter& p, const QRectF& b)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF1E88E5));
    p.drawPath(drop(b, 0.2, 0.06, 0.6, 0.88));
}

// The rectangle fills the dip between the two ellipses and gives the cloud a flat base at 0.53;
// the rain starts below it at 0.64 and leans to the left.
void rainIcon(QPainter& p, const QRectF& b)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF78909C));
    p.drawEllipse(part(b, 0.10, 0.18, 0.45, 0.35));
    p.drawEllipse(part(b, 0.35, 0.08, 0.50, 0.45));
    p.drawRect(part(b, 0.20, 0.33, 0.60, 0.20));
    p.setPen(pen(QColor(0xFF1E88E5), b.width() * 0.07));
    for (qreal x : {0.30, 0.50, 0.70})
        p.drawLine(at(b, x, 0.64), at(b, x - 0.08, 0.90));
}

void noteIcon(QPainter& p, const QRectF& b)
{
    p.setPen(pen(QColor(0xFF8D6E63), b.width() * 0.05));
    p.setBrush(QColor(0xFFFFF59D));
    p.drawRect(part(b, 0.18, 0.08, 0.64, 0.84));
    for (qreal y : {0.30, 0.48, 0.66})
        p.drawLine(at(b, 0.28, y), at(b, 0.72, y));
}

void editIcon(QPainter& p, const QRectF& b)
{
    p.setPen(pen(QColor(0xFF546E7A), b.width() * 0.16));
    p.drawLine(at(b, 0.22, 0.78), at(b, 0.78, 0.22));
    // The second stroke lies over the upper end of the first and ends at the same point, so only
    // the lower part of the shaft keeps the first colour.
    p.setPen(pen(QColor(0xFFFFB300), b.width() * 0.16));
    p.drawLine(at(b, 0.62, 0.38), at(b, 0.78, 0.22));
}

void undoIcon(QPainter& p, const QRectF& b)
{
    p.setPen(pen(QColor(0xFF546E7A), b.width() * 0.1));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. This
    // arc starts at the top and runs 270 degrees back round to three o'clock; the two lines below
    // meet at its start, (0.5, 0.2), as the arrowhead.
    p.drawArc(part(b, 0.2, 0.2, 0.6, 0.6), 90 * 16, 270 * 16);
    p.drawLine(at(b, 0.5, 0.2), at(b, 0.36, 0.08));
    p.drawLine(at(b, 0.5, 0.2), at(b, 0.36, 0.34));
}

void quickView(QPainter& p, const QRectF& b, const QColor& marker)
{
    // A card with a magnifier; the lens carries the field's colour marker.
    const qreal s = b.width();
    p.setPen(pen(QColor(0xFF5F6B6D), s * 0.05));
    p.setBrush(Qt::white);
    p.drawRoundedRect(part(b, 0.10, 0.12, 0.62, 0.74), s * 0.06, s * 0.06);
    p.setPen(pen(QColor(0xFFB0B8BA), s * 0.05));
    for (qreal y : {0.30, 0.44, 0.58})
        p.drawLine(at(b, 0.20, y), at(b, 0.46, y));
    // The handle starts 0.16 right and 0.16 down from the lens centre, about 0.226 away and so
    // just outside the lens radius of 0.21. The lens is painted after it and covers the handle's
    // round end.
    const QPointF lens = at(b, 0.60, 0.55);
    p.setPen(pen(QColor(0xFF37474F), s * 0.09));
    p.drawLine(lens + QPointF(s * 0.16, s * 0.16), at(b, 0.92, 0.90));
    p.setPen(pen(QColor(0xFF37474F), s * 0.07));
    p.setBrush(marker);
    p.drawEllipse(lens, s * 0.21, s * 0.21);
}

// The ring is a half circle, so the box should be about twice as wide as it is high, as the
// table's aspect of 2.0 makes it. `percent` is expected between 0 and 100 and is not clamped here.
void progressRing(QPainter& p, const QRectF& b, int percent)
{
    // An open ring like a dial, filled clockwise from its left end by the percentage; no percentage: empty.
    const qreal s = std::min(b.width() / 2, b.height());
    // The circle's centre lies 0.1 of `s` above the bottom edge and its radius is 0.8 of `s`. In a
    // box of 20 by 10 the radius is 8, the centre 1 above the bottom, and the top of the stroke
    // 9.7 above it, just inside the box.
    const QRectF ring(b.center().x() - s * 0.8, b.bottom() - s * 0.9, s * 1.6, s * 1.6);
    p.setBrush(Qt::NoBrush);
    // Flat ends matter here: round ones would carry the filled part past its percentage and show a
    // blob at small values.
    p.setPen(QPen(QColor(0xFFE0E0E0), s * 0.14, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(ring, 180 * 16, -180 * 16);
    if (percent > 0) {
        // From 80 up the ring is red, from 50 up to 79 orange, and below that green.
        const QColor fill = percent >= 80 ? QColor(0xFFE53935) : percent >= 50 ? QColor(0xFFFFA500) : QColor(0xFF43A047);
        p.setPen(QPen(fill, s * 0.14, Qt::SolidLine, Qt::FlatCap));
        // A negative sweep runs clockwise, over the top from the left end. At 50 per cent it is
        // 180 * 16 * 50 / 100 = 1440 sixteenths, or 90 degrees, which ends at the top.
        p.drawArc(ring, 180 * 16, -int(180 * 16 * percent / 100));
    }
}

void harvest(QPainter& p, const QRectF& b)
{
    const qreal s = b.width();
    const QColor stalk(0xFF9C6B10);
    const QColor grain(0xFFE0A526);
    // Three stalks, for k of -1, 0 and 1. Their feet stand close together at 0.45, 0.50 and 0.55
    // while their heads spread to 0.24, 0.50 and 0.76, which gives the fan.
    for (int k = -1; k <= 1; ++k) {
        const QPointF foot = at(b, 0.5 + k * 0.05, 0.95);
        const QPointF head = at(b, 0.5 + k * 0.26, 0.16);
        p.setPen(pen(stalk, s * 0.05));
        p.drawLine(foot, head);
        p.setPen(Qt::NoPen);
        p.setBrush(grain);
        for (int g = 0; g < 3; ++g) {
            // Grain pairs sit at 0.08, 0.21 and 0.34 of the way from the head to the foot. The
            // painter is moved and turned for each pair so that the grains lean with their stalk,
            // and restored so that the turns do not add up.
            const qreal t = 0.08 + g * 0.13;
            const QPointF c = head + (foot - head) * t;
            p.save();
            p.translate(c);
            p.rotate(k * 25.0);
            p.drawEllipse(QPointF(-s * 0.06, 0), s * 0.06, s * 0.035);
            p.drawEllipse(QPointF(s * 0.06, 0), s * 0.06, s * 0.035);
            p.restore();
        }
    }
    // The band is painted after all the stalks, as the string that ties them across.
    p.setBrush(QColor(0xFF2E7D32));
    p.drawRect(part(b, 0.36, 0.66, 0.28, 0.07));
}

void windsock(QPainter& p, const QRectF& b)
{
    const qreal s = b.width();
    p.setPen(pen(QColor(0xFF455A64), s * 0.07));
    p.drawLine(at(b, 0.14, 0.96), at(b, 0.14, 0.08));
    // The left and right ends of the sock, each as a top and a bottom point. The right end is
    // narrower, 0.12 of the height against 0.32, so every band cut between them tapers.
    const QPointF t0 = at(b, 0.16, 0.14), b0 = at(b, 0.16, 0.46);
    const QPointF t1 = at(b, 0.95, 0.26), b1 = at(b, 0.95, 0.38);
    p.setPen(Qt::NoPen);
    for (int band = 0; band < 4; ++band) {
        // Each band covers a quarter of the length along both edges. Band 1 runs from 0.25 to 0.5,
        // which puts its upper edge between x = 0.3575 and x = 0.555. The even bands are red and
        // the odd ones nearly white.
        const qreal f0 = band / 4.0, f1 = (band + 1) / 4.0;
        QPainterPath piece;
        piece.moveTo(t0 + (t1 - t0) * f0);
        piece.lineTo(t0 + (t1 - t0) * f1);
        piece.lineTo(b0 + (b1 - b0) * f1);
        piece.lineTo(b0 + (b1 - b0) * f0);
        piece.closeSubpath();
        p.setBrush(band % 2 == 0 ? QColor(0xFFE53935) : QColor(0xFFFAFAFA));
        p.drawPath(piece);
    }
    // The outline goes over the finished bands; without it the pale ones would be lost on a white
    // background.
    p.setPen(pen(QColor(0xFFB71C1C), s * 0.03));
    p.setBrush(Qt::NoBrush);
    QPainterPath outline;
    outline.moveTo(t0);
    outline.lineTo(t1);
    outline.lineTo(b1);
    outline.lineTo(b0);
    outline.closeSubpath();
    p.drawPath(outline);
}

void sensorRain(QPainter& p, const QRectF& b)
{
    // A rain gauge: a cylinder with a drop above it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF1E88E5));
    p.drawPath(drop(b, 0.36, 0.02, 0.28, 0.40));
    p.setPen(pen(QColor(0xFF455A64), b.width() * 0.06));
    p.setBrush(QColor(0xFFE3F2FD));
    p.drawRect(part(b, 0.26, 0.48, 0.48, 0.48));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF64B5F6));
    // The water stays 0.03 inside the cylinder's left, right and bottom edges, which is half the
    // width of the outline, so in a square box it touches the line without painting over it.
    p.drawRect(part(b, 0.29, 0.72, 0.42, 0.21));
}

void sensorFlow(QPainter& p, const QRectF& b)
{
    // A flow meter: a pipe with a dial and an arrow.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF607D8B));
    p.drawRect(part(b, 0.02, 0.58, 0.96, 0.24));
    p.setPen(pen(QColor(0xFF00796B), b.width() * 0.06));
    p.setBrush(Qt::white);
    // The dial reaches down to 0.66 and the pipe begins at 0.58, so the dial has to be drawn after
    // the pipe to sit in front of it.
    p.drawEllipse(at(b, 0.5, 0.38), b.width() * 0.28, b.width() * 0.28);
    p.setPen(pen(QColor(0xFF00796B), b.width() * 0.07));
    p.drawLine(at(b, 0.36, 0.38), at(b, 0.64, 0.38));
    p.drawLine(at(b, 0.54, 0.28), at(b, 0.64, 0.38));
    p.drawLine(at(b, 0.54, 0.48), at(b, 0.64, 0.38));
}

void oviraLogo(QPainter& p, const QRectF& b)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF0277BD));
    p.drawPath(drop(b, 0.02, 0.08, 0.20, 0.84));
    p.setBrush(QColor(0xFF66BB6A));
    p.drawEllipse(at(b, 0.12, 0.68), b.height() * 0.12, b.height() * 0.12);
    QFont font;
    font.setBold(true);
    // Cutting to a whole number can give 0 in a very low box, for example int(1 * 0.62), and Qt
    // accepts only pixel sizes above zero; hence the lower bound of 1.
    font.setPixelSize(qMax(1, int(b.height() * 0.62)));
    p.setFont(font);
    p.setPen(QColor(0xFF003666));
    p.drawText(part(b, 0.26, 0.0, 0.74, 1.0), Qt::AlignVCenter | Qt::AlignLeft, u"Ovira"_s);
}

void yrLogo(QPainter& p, const QRectF& b)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF00B8F1));
    p.drawEllipse(b.adjusted(b.width() * 0.04, b.height() * 0.04, -b.width() * 0.04, -b.height() * 0.04));
    QFont font;
    font.setBold(true);
    // At least 1 for the same reason as in oviraLogo(). The text is centred in the whole box, not
    // in the slightly smaller disc, and both share the same centre.
    font.setPixelSize(qMax(1, int(b.height() * 0.46)));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(b, Qt::AlignCenter, u"yr"_s);
}

// The outside accounting service's mark, drawn in its blue: a disc with its name in white.
void xeroLogo(QPainter& p, const QRectF& b)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF13B5EA));
    p.drawEllipse(b.adjusted(b.width() * 0.04, b.height() * 0.04, -b.width() * 0.04, -b.height() * 0.04));
    QFont font;
    font.setBold(true);
    font.setPixelSize(qMax(1, int(b.height() * 0.30)));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(b, Qt::AlignCenter, u"xero"_s);
}

// Weather symbols, after the codes of the Norwegian weather service: numbered ("01d", "09", "22n")
// or named ("clearsky_day", "lightrainshowers_night").
enum class Sky { Clear, Fair, PartlyCloudy, Cloudy, Fog };
// What comes down from the cloud. weatherSymbol() draws it after the sky and lets it change the
// cloud's height and, under a full cover, its shade.
enum class Fall { None, Rain, HeavyRain, Sleet, Snow, Thunder };

// What the two parsers agree on, whichever form the code had. The defaults count: a code that
// names only what falls leaves the sky at Cloudy.
struct Symbol {
    Sky sky = Sky::Cloudy;
    Fall fall = Fall::None;
    bool night = false;
};

// Sorts a numbered code into the few looks that can be drawn; several codes share one look, so
// light and heavy sleet look the same. A number not listed gives nothing, and the caller then
// treats the picture as unknown.
std::optional<Symbol> symbolFromNumber(int code, bool night)
{
    Symbol s;
    s.night = night;
    // Only the last two digits choose the look, so 109 ends up at the same case as 9.
    switch (code % 100) {
    case 1:
        s.sky = Sky::Clear;
        return s;
    case 2:
        s.sky = Sky::Fair;
        return s;
    case 3:
        s.sky = Sky::PartlyCloudy;
        return s;
    case 4:
        s.sky = Sky::Cloudy;
        return s;
    case 15:
        s.sky = Sky::Fog;
        return s;
    case 5:
    case 40:
    case 41:
        s.sky = Sky::PartlyCloudy;
        s.fall = code == 41 ? Fall::HeavyRain : Fall::Rain;
        return s;
    // From here on the cases set no sky and rely on the default of Cloudy.
    case 9:
    case 46:
        s.fall = Fall::Rain;
        return s;
    case 10:
        s.fall = Fall::HeavyRain;
        return s;
    case 7:
    case 12:
    case 42:
    case 43:
    case 47:
    case 48:
        s.fall = Fall::Sleet;
        return s;
    case 8:
    case 13:
    case 44:
    case 45:
    case 49:
    case 50:
        s.fall = Fall::Snow;
        return s;
    case 6:
    case 11:
    case 14:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
        s.fall = Fall::Thunder;
        return s;
    default:
        return std::nullopt;
    }
}

// Expects a lower-case name, as findPicture() passes it. First come the plain skies, which must
// match in full, then whatever falls, found by parts of the name: "lightrainshowers_night" gives
// rain, a partly cloudy sky and night.
std::optional<Symbol> symbolFromName(QString name)
{
    Symbol s;
    // The time of day has to be read before the next line cuts the name at its first underscore,
    // which takes the suffix away.
    s.night = name.endsWith(u"_night"_s) || name.endsWith(u"_polartwilight"_s);
    name = name.section(u'_', 0, 0);
    static const std::pair<const char*, Sky> skies[] = {{"clearsky", Sky::Clear},
                                                        {"fair", Sky::Fair},
                                                        {"partlycloudy", Sky::PartlyCloudy},
                                                        {"cloudy", Sky::Cloudy},
                                                        {"fog", Sky::Fog}};
    // Compared as a whole, so that "partlycloudy" is not taken for "cloudy". None of these skies
    // has anything falling, so the search ends here.
    for (const auto& [key, sky] : skies) {
        if (name == QLatin1String(key)) {
            s.sky = sky;
            return s;
        }
    }
    // The order decides names that hold several of the words. "heavyrainandthunder" counts as
    // thunder, and "heavyrain" has to be tried before "rain", which it contains.
    if (name.contains(u"thunder"_s))
        s.fall = Fall::Thunder;
    else if (name.contains(u"sleet"_s))
        s.fall = Fall::Sleet;
    else if (name.contains(u"snow"_s))
        s.fall = Fall::Snow;
    else if (name.contains(u"heavyrain"_s))
        s.fall = Fall::HeavyRain;
    else if (name.contains(u"rain"_s))
        s.fall = Fall::Rain;
    else
        return std::nullopt;
    // Showers show the sun or moon beside the cloud; the other falling kinds keep the full cloud
    // cover of the default.
    if (name.contains(u"showers"_s))
        s.sky = Sky::PartlyCloudy;
    return s;
}

// Splits off the leading digits to tell the two forms apart: "01d" gives the number 1 and the rest
// "d", while "clearsky_day" has no leading digits and goes to symbolFromName().
std::optional<Symbol> parseSymbol(const QString& code)
{
    if (code.isEmpty())
        return std::nullopt;
    int digits = 0;
    while (digits < code.size() && code.at(digits).isDigit())
        ++digits;
    if (digits > 0) {
        const QString rest = code.mid(digits);
        // After the number only nothing, "d", "n" or "m" may follow, so a code such as "01x" is
        // refused and not drawn as if it were "01".
        if (!rest.isEmpty() && rest != u"d"_s && rest != u"n"_s && rest != u"m"_s)
            return std::nullopt;
        // Only "n" makes it night. A number too long for an int becomes 0 in toInt(), which
        // symbolFromNumber() does not know, so it ends as no symbol.
        return symbolFromNumber(code.left(digits).toInt(), rest == u"n"_s);
    }
    return symbolFromName(code);
}

// `x` and `y` place the upper left corner of the cloud in box units; `w` is its scale as a share
// of the box width, and all its parts follow from that. The parts span 0.96 of the scale across
// and 0.6 down, so at x = 0.08 and w = 0.84 the cloud ends near 0.89.
void cloud(QPainter& p, const QRectF& b, qreal x, qreal y, qreal w, const QColor& colour)
{
    const qreal s = b.width() * w;
    const QPointF o = at(b, x, y);
    QPainterPath path;
    path.addEllipse(QRectF(o.x(), o.y() + s * 0.22, s * 0.46, s * 0.38));
    path.addEllipse(QRectF(o.x() + s * 0.20, o.y(), s * 0.50, s * 0.50));
    path.addEllipse(QRectF(o.x() + s * 0.50, o.y() + s * 0.16, s * 0.46, s * 0.44));
    path.addRoundedRect(QRectF(o.x() + s * 0.1, o.y() + s * 0.32, s * 0.8, s * 0.28), s * 0.1, s * 0.1);
    p.setPen(pen(colour.darker(125), b.width() * 0.025));
    p.setBrush(colour);
    p.drawPath(path.simplified());
}

// Draws the light in the sky around the centre (x, y); `r` is the radius of the disc as a share of
// the box width. The rays of the sun need room beyond it, the moon does not.
void sunOrMoon(QPainter& p, const QRectF& b, qreal x, qreal y, qreal r, bool night)
{
    const QPointF c = at(b, x, y);
    const qreal radius = b.width() * r;
    if (night) {
        QPainterPath moon;
        moon.addEllipse(c, radius, radius);
        QPainterPath bite;
        // The crescent is the full disc less a somewhat smaller one moved up and to the right, so
        // its open side faces the upper right. It is cut out of the path, not painted over, and
        // whatever lies behind stays visible.
        bite.addEllipse(c + QPointF(radius * 0.55, -radius * 0.35), radius * 0.85, radius * 0.85);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFFB0BEC5));
        p.drawPath(moon.subtracted(bite));
        return;
    }
    p.setPen(pen(QColor(0xFFFFA000), b.width() * 0.04));
    for (int k = 0; k < 8; ++k) {
        const qreal a = k * std::numbers::pi / 4;
        const QPointF d(std::cos(a), std::sin(a));
        // Eight rays, 45 degrees apart, from 1.3 to 1.7 times the radius, which leaves a gap round
        // the disc. For the clear sky, with a radius of 0.24, they reach 0.408 from the middle and
        // stay inside the box.
        p.drawLine(c + d * radius * 1.3, c + d * radius * 1.7);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFFFFC107));
    p.drawEllipse(c, radius, radius);
}

// Paints from back to front: sun or moon, cloud, then what falls. The parsers give a fall only
// with Cloudy or PartlyCloudy, so only these two skies make room for it.
void weatherSymbol(QPainter& p, const QRectF& b, const Symbol& s)
{
    const QColor light(0xFFECEFF1), dark(0xFFB0BEC5);
    const bool falls = s.fall != Fall::None;
    switch (s.sky) {
    case Sky::Clear:
        sunOrMoon(p, b, 0.5, 0.5, 0.24, s.night);
        break;
    case Sky::Fair:
        sunOrMoon(p, b, 0.42, 0.42, 0.22, s.night);
        cloud(p, b, 0.46, 0.56, 0.48, light);
        break;
    case Sky::PartlyCloudy:
        sunOrMoon(p, b, 0.32, 0.30, 0.17, s.night);
        // With something falling the cloud moves up: it is 0.74 * 0.6 = 0.444 high, so from 0.20
        // it ends at 0.644, just above the drops that start at 0.66. On its own it sits lower,
        // nearer the middle.
        cloud(p, b, 0.18, falls ? 0.20 : 0.34, 0.74, light);
        break;
    case Sky::Cloudy:
        cloud(p, b, 0.08, falls ? 0.12 : 0.24, 0.84, falls ? dark : light);
        break;
    case Sky::Fog:
        p.setPen(pen(QColor(0xFF90A4AE), b.width() * 0.07));
        for (qreal y : {0.30, 0.48, 0.66})
            p.drawLine(at(b, 0.14, y), at(b, 0.86, y));
        break;
    }
    const qreal w = b.width();
    switch (s.fall) {
    case Fall::None:
        break;
    case Fall::Rain:
    case Fall::HeavyRain: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF1E88E5));
        // Heavy rain has four drops instead of three on the same stretch of 0.56: three start at
        // 0.22, 0.407 and 0.593, four at 0.22, 0.36, 0.50 and 0.64.
        const int drops = s.fall == Fall::HeavyRain ? 4 : 3;
        for (int k = 0; k < drops; ++k)
            p.drawPath(drop(b, 0.22 + k * (0.56 / drops), 0.66, 0.11, 0.26));
        break;
    }
    case Fall::Sleet:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF1E88E5));
        p.drawPath(drop(b, 0.26, 0.66, 0.11, 0.26));
        p.setPen(pen(QColor(0xFF4FC3F7), w * 0.04));
        p.drawLine(at(b, 0.60, 0.70), at(b, 0.60, 0.90));
        p.drawLine(at(b, 0.52, 0.80), at(b, 0.68, 0.80));
        break;
    case Fall::Snow:
        p.setPen(pen(QColor(0xFF4FC3F7), w * 0.04));
        for (qreal x : {0.32, 0.62}) {
            p.drawLine(at(b, x, 0.68), at(b, x, 0.92));
            p.drawLine(at(b, x - 0.1, 0.80), at(b, x + 0.1, 0.80));
        }
        break;
    case Fall::Thunder: {
        QPainterPath bolt;
        // The bolt starts at 0.56, higher than the drops do, and so overlaps the lower part of the
        // cloud; it shows in front because the sky is already painted.
        bolt.moveTo(at(b, 0.54, 0.56));
        bolt.lineTo(at(b, 0.38, 0.80));
        bolt.lineTo(at(b, 0.50, 0.80));
        bolt.lineTo(at(b, 0.42, 0.98));
        bolt.lineTo(at(b, 0.66, 0.72));
        bolt.lineTo(at(b, 0.54, 0.72));
        bolt.lineTo(at(b, 0.62, 0.56));
        bolt.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFFFFB300));
        p.drawPath(bolt);
        break;
    }
    }
}

// A cog: eight teeth round a ring.
void fieldSetup(QPainter& p, const QRectF& b)
{
    const QPointF c = b.center();
    const qreal side = std::min(b.width(), b.height());
    const qreal outer = side * 0.46, inner = side * 0.33, hole = side * 0.13;
    QPainterPath cog;
    for (int i = 0; i < 16; ++i) {
        const qreal r = (i % 4 < 2) ? outer : inner;
        const qreal a = (i * 22.5 - 11.25) * std::numbers::pi / 180.0;
        const QPointF point(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? cog.moveTo(point) : cog.lineTo(point);
    }
    cog.closeSubpath();
    cog.addEllipse(c, hole, hole);
    // With the odd-even rule the circle added inside the outline counts as outside, which leaves a
    // real hole through which the row's background shows.
    cog.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF506070));
    p.drawPath(cog);
}

void flag(QPainter& p, const QRectF& b, const QColor& cloth)
{
    // The pole has a fixed width of 1.5 and does not grow with the box, unlike the strokes that
    // are given as a share of the width.
    p.setPen(QPen(QColor(0xFF404040), 1.5));
    p.drawLine(at(b, 0.25, 0.10), at(b, 0.25, 0.95));
    QPainterPath shape;
    shape.moveTo(at(b, 0.27, 0.12));
    shape.lineTo(at(b, 0.92, 0.30));
    shape.lineTo(at(b, 0.27, 0.52));
    shape.closeSubpath();
    // A white flag keeps an outline, or it vanishes on a white row.
    p.setPen(cloth == Qt::white ? QPen(QColor(0xFF909090), 1.0) : QPen(Qt::NoPen));
    p.setBrush(cloth);
    p.drawPath(shape);
}

void redFlag(QPainter& p, const QRectF& b)
{
    flag(p, b, QColor(0xFFE02020));
}

// The coloured dots of the viewed marks.
void smartie(QPainter& p, const QRectF& b, const QColor& colour)
{
    // Taken from the shorter side, so the dot stays round and centred in a box of any shape: in a
    // box of 30 by 20 it is 16 across.
    const double side = std::min(b.width(), b.height()) * 0.8;
    const QRectF dot(b.center().x() - side / 2, b.center().y() - side / 2, side, side);
    p.setPen(QPen(colour.darker(130), 1.0));
    p.setBrush(colour);
    p.drawEllipse(dot);
}

void chartIcon(QPainter& p, const QRectF& b)
{
    p.setPen(QPen(QColor(0xFF607D8B), b.width() * 0.06));
    p.drawLine(at(b, 0.12, 0.10), at(b, 0.12, 0.88));
    p.drawLine(at(b, 0.12, 0.88), at(b, 0.92, 0.88));
    QPainterPath line;
    // The line is drawn after the axes and stays clear of them, starting at 0.18 beside the
    // upright axis at 0.12.
    line.moveTo(at(b, 0.18, 0.70));
    line.lineTo(at(b, 0.38, 0.45));
    line.lineTo(at(b, 0.56, 0.60));
    line.lineTo(at(b, 0.86, 0.22));
    p.setPen(QPen(QColor(0xFF1E88E5), b.width() * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
}

// A pocket calculator, half faded as it sits inside an edit: opens a calculator for the value beside it.
void calculatorIcon(QPainter& p, const QRectF& b)
{
    // The opacity applies to each shape drawn until the restore, which brings back the painter's
    // earlier value.
    p.save();
    p.setOpacity(0.5);
    const QRectF body(at(b, 0.18, 0.06), at(b, 0.82, 0.94));
    p.setPen(QPen(QColor(0xFF37474F), b.width() * 0.05));
    p.setBrush(QColor(0xFF90A4AE));
    p.drawRoundedRect(body, b.width() * 0.08, b.width() * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFFE8F5E9));
    p.drawRect(QRectF(at(b, 0.28, 0.15), at(b, 0.72, 0.33)));
    p.setBrush(QColor(0xFF263238));
    // Nine keys at a pitch of 0.16. The columns start at 0.28, 0.44 and 0.60 and the last ends at
    // 0.71, nearly flush with the display's right edge at 0.72; the rows end at 0.85, inside the
    // case.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            p.drawRect(QRectF(at(b, 0.28 + column * 0.16, 0.42 + row * 0.16), QSizeF(b.width() * 0.11, b.height() * 0.11)));
    p.restore();
}

// A green disc with a white tick: a long task has finished.
void doneIcon(QPainter& p, const QRectF& b)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF43A047));
    p.drawEllipse(b.adjusted(b.width() * 0.06, b.height() * 0.06, -b.width() * 0.06, -b.height() * 0.06));
    QPainterPath tick;
    tick.moveTo(at(b, 0.28, 0.52));
    tick.lineTo(at(b, 0.44, 0.68));
    tick.lineTo(at(b, 0.74, 0.34));
    p.setPen(QPen(Qt::white, b.width() * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

// The probe monitor's status pictures: a green tick, a weather station, a red cross.
void statusYes(QPainter& p, const QRectF& b)
{
    // Shared by the table's "yes", "received" and "stocksent" entries, so a change to this tick
    // shows in all three.
    QPainterPath tick;
    tick.moveTo(at(b, 0.14, 0.55));
    tick.lineTo(at(b, 0.40, 0.80));
    tick.lineTo(at(b, 0.88, 0.22));
    p.setPen(QPen(QColor(0xFF2E9B3A), b.width() * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void statusNo(QPainter& p, const QRectF& b)
{
    // Likewise behind "no", "notreceived" and "notdelivered".
    p.setPen(QPen(QColor(0xFFE02020), b.width() * 0.16, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(b, 0.20, 0.20), at(b, 0.80, 0.80));
    p.drawLine(at(b, 0.80, 0.20), at(b, 0.20, 0.80));
}

// The courier's van, for sending stock to another agent; `moving` adds speed lines behind it while it goes.
void courierVan(QPainter& p, const QRectF& b, bool moving)
{
    const QColor body(0xFF1E5AA8);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    // The van faces right. Its load box starts only at 0.22, which keeps the left edge free for
    // the speed lines, so the van stands in the same place whether it moves or not.
    p.drawRoundedRect(QRectF(at(b, 0.22, 0.28), at(b, 0.66, 0.70)), b.width() * 0.03, b.width() * 0.03);
    QPainterPath cab;
    cab.moveTo(at(b, 0.66, 0.40));
    cab.lineTo(at(b, 0.82, 0.40));
    cab.lineTo(at(b, 0.94, 0.54));
    cab.lineTo(at(b, 0.94, 0.70));
    cab.lineTo(at(b, 0.66, 0.70));
    cab.closeSubpath();
    p.drawPath(cab);
    p.setBrush(QColor(0xFFCFE3F7));
    QPainterPath window;
    window.moveTo(at(b, 0.70, 0.44));
    window.lineTo(at(b, 0.80, 0.44));
    window.lineTo(at(b, 0.88, 0.54));
    window.lineTo(at(b, 0.70, 0.54));
    window.closeSubpath();
    p.drawPath(window);
    // The wheels come last of the van's parts, since they overlap the lower edge of the load box
    // and of the cab.
    p.setBrush(QColor(0xFF333333));
    for (qreal x : {0.34, 0.80})
        p.drawEllipse(at(b, x, 0.72), b.width() * 0.07, b.width() * 0.07);
    if (moving) {
        p.setPen(QPen(body, b.width() * 0.05, Qt::SolidLine, Qt::RoundCap));
        for (qreal y : {0.38, 0.50, 0.62})
            p.drawLine(at(b, 0.04, y), at(b, 0.16, y));
    }
}

// A waste bin: the lid, and the body with its ribs.
void deleteIcon(QPainter& p, const QRectF& b)
{
    const QColor grey(0xFF555555);
    p.setPen(QPen(grey, b.width() * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(b, 0.18, 0.24), at(b, 0.82, 0.24));
    p.drawLine(at(b, 0.40, 0.14), at(b, 0.60, 0.14));
    // The sides run inward from 0.26 and 0.74 at the lid to 0.32 and 0.68 at the floor, which
    // makes the body taper.
    p.drawLine(at(b, 0.26, 0.24), at(b, 0.32, 0.88));
    p.drawLine(at(b, 0.32, 0.88), at(b, 0.68, 0.88));
    p.drawLine(at(b, 0.68, 0.88), at(b, 0.74, 0.24));
    p.setPen(QPen(grey, b.width() * 0.05, Qt::SolidLine, Qt::RoundCap));
    for (qreal x : {0.42, 0.58})
        p.drawLine(at(b, x, 0.36), at(b, x, 0.78));
}

void statusWeatherStation(QPainter& p, const QRectF& b)
{
    p.setPen(QPen(QColor(0xFF455A64), b.width() * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(b, 0.50, 0.30), at(b, 0.50, 0.95));
    p.drawLine(at(b, 0.30, 0.95), at(b, 0.70, 0.95));
    p.drawLine(at(b, 0.20, 0.30), at(b, 0.80, 0.30));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF1E88E5));
    for (qreal x : {0.20, 0.80})
        p.drawEllipse(at(b, x, 0.22), b.width() * 0.13, b.width() * 0.10);
    p.setBrush(QColor(0xFFFFB300));
    p.drawEllipse(at(b, 0.50, 0.55), b.width() * 0.11, b.width() * 0.11);
}

// A sheet with a green grid: the probe list as a spreadsheet file.
void exportCsv(QPainter& p, const QRectF& b)
{
    p.setPen(QPen(QColor(0xFF1B5E20), b.width() * 0.05));
    p.setBrush(Qt::white);
    p.drawRect(part(b, 0.15, 0.08, 0.70, 0.84));
    p.setPen(QPen(QColor(0xFF43A047), b.width() * 0.04));
    for (qreal y : {0.30, 0.50, 0.70})
        p.drawLine(at(b, 0.15, y), at(b, 0.85, y));
    p.drawLine(at(b, 0.45, 0.08), at(b, 0.45, 0.92));
}

// A page with a downward arrow: a business document to download.
void downloadDocument(QPainter& p, const QRectF& b)
{
    p.setPen(QPen(QColor(0xFF455A64), b.width() * 0.05));
    p.setBrush(Qt::white);
    p.drawRect(part(b, 0.20, 0.05, 0.60, 0.75));
    p.setPen(QPen(QColor(0xFF1E88E5), b.width() * 0.09, Qt::SolidLine, Qt::RoundCap));
    // The arrow's tip lies at 0.90, below the page's lower edge at 0.80, so it seems to leave the
    // page.
    p.drawLine(at(b, 0.50, 0.25), at(b, 0.50, 0.90));
    p.drawLine(at(b, 0.30, 0.70), at(b, 0.50, 0.90));
    p.drawLine(at(b, 0.70, 0.70), at(b, 0.50, 0.90));
}

// Three stacked units: the serial-numbered units behind a document line.
void viewData(QPainter& p, const QRectF& b)
{
    p.setPen(QPen(QColor(0xFF1B5E20), b.width() * 0.05));
    p.setBrush(QColor(0xFF81C784));
    // Each unit is 0.22 high at a pitch of 0.30, which leaves a gap of 0.08 between them, less the
    // width of the outlines.
    for (qreal y : {0.10, 0.40, 0.70})
        p.drawRoundedRect(part(b, 0.10, y, 0.80, 0.22), b.width() * 0.05, b.width() * 0.05);
}

// A chart sheet over its copy: copies a chart to the clipboard.
void copyChart(QPainter& p, const QRectF& b)
{
    p.setPen(QPen(QColor(0xFF607D8B), b.width() * 0.05));
    p.setBrush(QColor(0xFFECEFF1));
    p.drawRoundedRect(part(b, 0.06, 0.06, 0.58, 0.62), b.width() * 0.05, b.width() * 0.05);
    p.setPen(QPen(QColor(0xFF455A64), b.width() * 0.06));
    // The front sheet is filled with white so that it hides the part of the rear sheet it
    // overlaps; the chart line is then drawn on the front one only.
    p.setBrush(Qt::white);
    p.drawRoundedRect(part(b, 0.34, 0.32, 0.60, 0.62), b.width() * 0.05, b.width() * 0.05);
    QPolygonF line;
    line << at(b, 0.42, 0.84) << at(b, 0.56, 0.66) << at(b, 0.68, 0.74) << at(b, 0.86, 0.46);
    p.setPen(QPen(QColor(0xFF1E88E5), b.width() * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
}

// A map pin over a folded map: the probes on a map.
void probeMap(QPainter& p, const QRectF& b)
{
    QPolygonF map;
    // The points go along the upper edge from left to right and back along the lower edge. Both
    // edges step up and down at the same places, 0.35 and 0.65, which gives the folds.
    map << at(b, 0.05, 0.55) << at(b, 0.35, 0.45) << at(b, 0.65, 0.55) << at(b, 0.95, 0.45) << at(b, 0.95, 0.92)
        << at(b, 0.65, 0.98) << at(b, 0.35, 0.88) << at(b, 0.05, 0.98);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF81C784));
    p.drawPolygon(map);
    QPainterPath pin;
    pin.moveTo(at(b, 0.50, 0.85));
    // Two curves that mirror each other about x = 0.5, from the tip at 0.85 up to the top at 0.05
    // and back. Moving a control point on one side needs the same move on the other.
    pin.cubicTo(at(b, 0.20, 0.45), at(b, 0.22, 0.05), at(b, 0.50, 0.05));
    pin.cubicTo(at(b, 0.78, 0.05), at(b, 0.80, 0.45), at(b, 0.50, 0.85));
    p.setBrush(QColor(0xFFE53935));
    p.drawPath(pin);
    p.setBrush(Qt::white);
    p.drawEllipse(at(b, 0.50, 0.30), b.width() * 0.10, b.width() * 0.10);
}

// The probe administration pictures of Field Setup: a spike being flattened (fix readings), two turning arrows
// (replace), a green plus (add) and a red minus (delete).
void fixReadingsIcon(QPainter& p, const QRectF& b)
{
    QPainterPath spike;
    spike.moveTo(at(b, 0.08, 0.70));
    spike.lineTo(at(b, 0.35, 0.70));
    spike.lineTo(at(b, 0.50, 0.12));
    spike.lineTo(at(b, 0.65, 0.70));
    spike.lineTo(at(b, 0.92, 0.70));
    // The spike is dashed and the level line below it solid, which tells the reading to be removed
    // from the result.
    p.setPen(QPen(QColor(0xFFE53935), b.width() * 0.08, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(spike);
    p.setPen(QPen(QColor(0xFF1E88E5), b.width() * 0.10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(b, 0.08, 0.86), at(b, 0.92, 0.86));
}

void replaceIcon(QPainter& p, const QRectF& b)
{
    const QRectF ring = part(b, 0.18, 0.18, 0.64, 0.64);
    p.setPen(QPen(QColor(0xFF1E88E5), b.width() * 0.10, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Two arcs of 140 degrees, from 20 to 160 over the top and from 200 to 340 below. The gaps of
    // 40 degrees at the left and right take the arrowheads, the left one pointing down and the
    // right one up, so both turn counterclockwise.
    p.drawArc(ring, 20 * 16, 140 * 16);
    p.drawArc(ring, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF1E88E5));
    p.drawPolygon(QPolygonF{at(b, 0.06, 0.36), at(b, 0.30, 0.36), at(b, 0.18, 0.58)});
    p.drawPolygon(QPolygonF{at(b, 0.94, 0.64), at(b, 0.70, 0.64), at(b, 0.82, 0.42)});
}

// A yellow-orange starburst with "NEW" across it: marks a setting that was added lately.
void newBadge(QPainter& p, const QRectF& b)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF star;
    const QPointF centre = b.center();
    const qreal outer = std::min(b.width(), b.height()) / 2.0;
    for (int i = 0; i < 24; ++i) {
        const qreal angle = i * std::numbers::pi / 12.0;
        // Every second of the 24 points, 15 degrees apart, is pulled in to 0.78 of the radius,
        // which gives twelve rays.
        const qreal radius = i % 2 == 0 ? outer : outer * 0.78;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    // The outline and the text size below have lower limits, so that neither shrinks to nothing in
    // a very small box.
    p.setPen(QPen(QColor(0xFFE65100), std::max<qreal>(0.6, outer / 12.0)));
    p.setBrush(QColor(0xFFFFC107));
    p.drawPolygon(star);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(std::max(5, int(outer * 0.62)));
    p.setFont(font);
    p.setPen(QColor(0xFFB71C1C));
    p.drawText(b, Qt::AlignCenter, QStringLiteral("NEW"));
}

void signDisc(QPainter& p, const QRectF& b, const QColor& colour, bool plus)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(b.adjusted(b.width() * 0.06, b.height() * 0.06, -b.width() * 0.06, -b.height() * 0.06));
    p.setPen(QPen(Qt::white, b.width() * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(b, 0.28, 0.50), at(b, 0.72, 0.50));
    // The plus is the minus with an upright stroke added, so both signs share the same disc and
    // bar.
    if (plus)
        p.drawLine(at(b, 0.50, 0.28), at(b, 0.50, 0.72));
}

// Built once, on the first call, and kept until the program ends. Keys have to be in lower case,
// because findPicture() lowers the name it looks for; an entry with a capital would never be
// found.
const QHash<QString, Picture>& pictures()
{
    static const QHash<QString, Picture> all = [] {
        QHash<QString, Picture> p;
        p.insert(u"photoicon"_s, {1.4, [](QPainter& q, const QRectF& b) { camera(q, b, QColor(0xFF546E7A)); }});
        // Shown by a picture control until its picture arrives.
        p.insert(u"placeholder"_s, {1.4, [](QPainter& q, const QRectF& b) { camera(q, b, QColor(0xFFB0BEC5)); }});
        p.insert(u"photoicongreen"_s, {1.4, [](QPainter& q, const QRectF& b) { camera(q, b, QColor(0xFF2E7D32)); }});
        p.insert(u"splitfields"_s, {1.0, splitFields});
        p.insert(u"warning"_s, {1.0, warning});
        p.insert(u"batterylow"_s, {1.8, [](QPainter& q, const QRectF& b) { battery(q, b, QColor(0xFFE53935), 0.18); }});
        p.insert(u"batteryearly"_s,
                 {1.8, [](QPainter& q, const QRectF& b) { battery(q, b, QColor(0xFFFB8C00), 0.45); }});
        p.insert(u"iconcapture"_s, {1.0, capture});
        p.insert(u"iconcapturing"_s, {1.0, [](QPainter& q, const QRectF& b) { captureState(q, b, QColor(0xFF9E9E9E)); }});
        p.insert(u"capturegreen"_s, {1.0, [](QPainter& q, const QRectF& b) { captureState(q, b, QColor(0xFF43A047)); }});
        p.insert(u"captureorange"_s, {1.0, [](QPainter& q, const QRectF& b) { captureState(q, b, QColor(0xFFFB8C00)); }});
        p.insert(u"dropicon"_s, {1.0, dropIcon});
        p.insert(u"reenicon"_s, {1.0, rainIcon});
        p.insert(u"noteicon"_s, {1.0, noteIcon});
        p.insert(u"editicon"_s, {1.0, editIcon});
        p.insert(u"undoicon"_s, {1.0, undoIcon});
        p.insert(u"alert"_s, {1.0, warning});
        p.insert(u"alertoff"_s, {1.0, [](QPainter& q, const QRectF& b) { switchedOff(q, b, warning); }});
        // A switched-off drawing nested in another lambda: the inner one paints the grey battery,
        // and switchedOff() adds the faintness and the red stroke.
        p.insert(u"batteryx"_s, {1.8, [](QPainter& q, const QRectF& b) {
                     switchedOff(q, b, [](QPainter& r, const QRectF& c) { battery(r, c, QColor(0xFF9E9E9E), 0.45); });
                 }});
        const std::pair<const char*, quint32> markers[] = {
            {"iconquickview", 0xFFE0E6E8},      {"iconquickvieworange", 0xFFFFA500}, {"iconquickviewblue", 0xFF1E88E5},
            {"iconquickviewgreen", 0xFF43A047}, {"iconquickviewred", 0xFFE53935},    {"iconquickviewpink", 0xFFFF00FF}};
        for (const auto& [name, colour] : markers) {
            // fromRgba() takes the top byte as the opacity, so a colour added to these lists needs
            // its leading FF to be solid.
            const QColor c = QColor::fromRgba(colour);
            // The colour is captured by value, since the entry outlives the loop.
            p.insert(QString::fromLatin1(name), {1.0, [c](QPainter& q, const QRectF& b) { quickView(q, b, c); }});
        }
        // The gauges of the quick-view card: "quickviewprogress" is the empty ring, then one per ten per cent.
        p.insert(u"quickviewprogress"_s, {2.0, [](QPainter& q, const QRectF& b) { progressRing(q, b, 0); }});
        // Only whole tens get an entry, from "quickviewprogress0" to "quickviewprogress100". A
        // caller has to round first: "quickviewprogress35" finds nothing.
        for (int percent = 0; percent <= 100; percent += 10)
            p.insert(u"quickviewprogress"_s + QString::number(percent),
                     {2.0, [percent](QPainter& q, const QRectF& b) { progressRing(q, b, percent); }});
        p.insert(u"fieldsetup"_s, {1.0, fieldSetup});
        p.insert(u"fixicon"_s, {1.0, fixReadingsIcon});
        p.insert(u"replaceicon"_s, {1.0, replaceIcon});
        p.insert(u"addprobe"_s, {1.0, [](QPainter& q, const QRectF& b) { signDisc(q, b, QColor(0xFF43A047), true); }});
        p.insert(u"newicon"_s, {1.0, newBadge});
        p.insert(u"deleteprobe"_s,
                 {1.0, [](QPainter& q, const QRectF& b) { signDisc(q, b, QColor(0xFFE53935), false); }});
        p.insert(u"flagred"_s, {1.0, redFlag});
        p.insert(u"flagwhite"_s, {1.0, [](QPainter& q, const QRectF& b) { flag(q, b, Qt::white); }});
        const std::pair<const char*, quint32> smarties[] = {{"smartieblue", 0xFF1E88E5},
                                                            {"smartiegreen", 0xFF43A047},
                                                            {"smartieyellow", 0xFFFDD835},
                                                            {"smartieorange", 0xFFFB8C00},
                                                            {"smartiered", 0xFFE53935}};
        for (const auto& [name, colour] : smarties) {
            const QColor c = QColor::fromRgba(colour);
            p.insert(QString::fromLatin1(name), {1.0, [c](QPainter& q, const QRectF& b) { smartie(q, b, c); }});
        }
        p.insert(u"charticon"_s, {1.0, chartIcon});
        p.insert(u"doneicon"_s, {1.0, doneIcon});
        // The one picture here that is higher than it is wide; in a square target it uses three
        // quarters of the width.
        p.insert(u"calculator"_s, {0.75, calculatorIcon});
        p.insert(u"harvest"_s, {1.0, harvest});
        p.insert(u"windsock"_s, {1.0, windsock});
        p.insert(u"sensorsrain"_s, {1.0, sensorRain});
        p.insert(u"sensorsflow"_s, {1.0, sensorFlow});
        p.insert(u"ovira"_s, {3.0, oviraLogo});
        p.insert(u"yrlogo"_s, {1.0, yrLogo});
        p.insert(u"xerologo"_s, {1.0, xeroLogo});
        p.insert(u"yes"_s, {1.0, statusYes});
        p.insert(u"bws"_s, {1.0, statusWeatherStation});
        p.insert(u"no"_s, {1.0, statusNo});
        p.insert(u"deleteicon"_s, {1.0, deleteIcon});
        p.insert(u"exportcsv"_s, {1.0, exportCsv});
        p.insert(u"probemap"_s, {1.0, probeMap});
        p.insert(u"downloadquote"_s, {1.0, downloadDocument});
        p.insert(u"viewdata"_s, {1.0, viewData});
        p.insert(u"copychart"_s, {1.0, copyChart});
        p.insert(u"photoicongreen"_s, {1.0, [](QPainter& q, const QRectF& b) { camera(q, b, QColor(0xFF43A047)); }});
        p.insert(u"received"_s, {1.0, statusYes});
        p.insert(u"notreceived"_s, {1.0, statusNo});
        p.insert(u"couriericon"_s, {1.0, [](QPainter& q, const QRectF& b) { courierVan(q, b, false); }});
        p.insert(u"sendingstock"_s, {1.0, [](QPainter& q, const QRectF& b) { courierVan(q, b, true); }});
        p.insert(u"stocksent"_s, {1.0, statusYes});
        p.insert(u"notdelivered"_s, {1.0, statusNo});
        return p;
    }();
    return all;
}

// The single lookup behind both the question whether a picture exists and the drawing of it, so
// the two cannot disagree. It hands out a copy of the entry, or nothing for an empty or unknown
// name.
std::optional<Picture> findPicture(const QString& name)
{
    const QString key = name.trimmed().toLower();
    if (key.isEmpty())
        return std::nullopt;
    // The table goes first, so that "yrlogo" is found as a picture of its own and not read as a
    // weather code.
    if (auto it = pictures().constFind(key); it != pictures().constEnd())
        return *it;
    if (key.startsWith(u"yr"_s)) {
        // Weather pictures are made up on request: "yr01d" passes "01d" to the parser and gets a
        // clear day. The symbol is copied into the lambda, which is used after this function has
        // returned.
        if (auto symbol = parseSymbol(key.mid(2)))
            return Picture{1.0, [s = *symbol](QPainter& q, const QRectF& b) { weatherSymbol(q, b, s); }};
    }
    return std::nullopt;
}

// Starts from the full height and falls back to the full width if that is too wide. With an aspect
// of 1.4, a target of 40 by 20 gives 28 by 20, and one of 20 by 20 gives 20 by about 14.3; both
// are centred.
QRectF fitted(const QRectF& target, qreal aspect)
{
    QSizeF size(target.height() * aspect, target.height());
    if (size.width() > target.width())
        size = QSizeF(target.width(), target.width() / aspect);
    return {target.center().x() - size.width() / 2, target.center().y() - size.height() / 2, size.width(),
            size.height()};
}

} // namespace

// Lets a caller tell a picture's name from other text without drawing anything.
bool hasListPicture(const QString& name)
{
    return findPicture(name).has_value();
}

// Returns false, with the painter untouched, for an unknown name or an empty target, so the caller
// can show something else in its place.
bool drawListPicture(QPainter& painter, const QString& name, const QRectF& target)
{
    const auto picture = findPicture(name);
    if (!picture || target.isEmpty())
        return false;
    // The draw functions leave their own pens, brushes and fonts set; saving here and restoring
    // below keeps these from leaking into the caller's painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    picture->draw(painter, fitted(target, picture->aspect));
    painter.restore();
    return true;
}

// Gives an empty pixmap for an empty size or an unknown name. `size` is in logical units; the
// pixmap holds more pixels where the ratio is above 1.
QPixmap LoadResourceImage(const QString& name, const QSize& size, qreal devicePixelRatio)
{
    // Each entry costs 1, so the limit is 400 pixmaps, whatever their size; beyond that QCache
    // drops those used least recently.
    static QCache<QString, QPixmap> cache(400);
    if (size.isEmpty())
        return {};
    // The name is cleaned as in findPicture(), so different spellings share one entry. The ratio
    // is part of the key, or a screen with another scale would get a pixmap of the wrong
    // sharpness.
    const QString key = name.trimmed().toLower() + u'|' + QString::number(size.width()) + u'x' +
                        QString::number(size.height()) + u'@' + QString::number(devicePixelRatio);
    if (const QPixmap* hit = cache.object(key))
        return *hit;
    if (!hasListPicture(name))
        return {};
    const QPixmap pixmap = paintedPixmap(size, devicePixelRatio, [&](QPainter& painter) {
        drawListPicture(painter, name, QRectF(QPointF(0, 0), QSizeF(size)));
    });
    // The cache owns what it is given and may delete it at a later insert, so it gets a copy of
    // its own and the caller the local one.
    cache.insert(key, new QPixmap(pixmap));
    return pixmap;
}

// The common frame for pictures made in memory: `draw` works in logical units from (0, 0) to
// `size`, whatever the ratio.
QPixmap paintedPixmap(const QSize& size, qreal devicePixelRatio, const std::function<void(QPainter&)>& draw)
{
    // A size of 20 by 20 at a ratio of 1.5 makes 30 by 30 pixels. The ratio has to be set before
    // the painter is opened, so that the painter scales by it.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined content, so it has to be cleared before anything is drawn on part
    // of it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Ended by hand so that the pixmap is no longer being painted on when it is returned.
    painter.end();
    return pixmap;
}

// One step of a turning wheel of spokes. The caller only has to count `frame` up; each step is
// painted once per size and ratio and then comes from the cache, which has room for four full
// turns.
QPixmap busyIndicatorFrame(int frame, const QSize& size, qreal devicePixelRatio)
{
    static QCache<QString, QPixmap> cache(4 * kBusyFrames);
    if (size.isEmpty())
        return {};
    // Brings any frame number into 0 to kBusyFrames - 1. In C++ the remainder of a negative number
    // is not positive, so the second step is needed: -1 becomes the last step.
    const int step = ((frame % kBusyFrames) + kBusyFrames) % kBusyFrames;
    const QString key = QString::number(step) + u'|' + QString::number(size.width()) + u'x' +
                        QString::number(size.height()) + u'@' + QString::number(devicePixelRatio);
    if (const QPixmap* hit = cache.object(key))
        return *hit;
    const QPixmap pixmap = paintedPixmap(size, devicePixelRatio, [&](QPainter& painter) {
        const qreal side = std::min(size.width(), size.height());
        painter.translate(size.width() / 2.0, size.height() / 2.0);
        QPen pen(QColor(0x40, 0x40, 0x40));
        pen.setWidthF(std::max(1.5, side / 10.0));
        pen.setCapStyle(Qt::RoundCap);
        for (int spoke = 0; spoke < kBusyFrames; ++spoke) {
            // The spoke at the frame's step is the brightest; the ones behind it fade.
            const int behind = (step - spoke + kBusyFrames) % kBusyFrames;
            QColor colour = pen.color();
            // The opacity falls evenly from 1.0 for the leading spoke to 0.2 for the one furthest
            // behind. The division needs kBusyFrames to be above 1.
            colour.setAlphaF(1.0 - 0.8 * behind / (kBusyFrames - 1));
            pen.setColor(colour);
            painter.setPen(pen);
            painter.save();
            // Spoke 0 points up and the others follow clockwise. The restore after each line keeps
            // the angles from adding up.
            painter.rotate(spoke * 360.0 / kBusyFrames);
            painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
            painter.restore();
        }
    });
    cache.insert(key, new QPixmap(pixmap));
    return pixmap;
}

// Chooses a picture name for a forecast's source: the own logo when none is given, one shared logo
// for the two names below in any case. Any other source comes back trimmed as it is and may have
// no picture, which hasListPicture() can tell.
QString forecastLogoName(const QString& bron)
{
    const QString source = bron.trimmed();
    if (source.isEmpty())
        return u"ovira"_s;
    if (source.compare(u"met.no"_s, Qt::CaseInsensitive) == 0 || source.compare(u"yr.no"_s, Qt::CaseInsensitive) == 0)
        return u"yrlogo"_s;
    return source;
}

// Markers 1 to 5 give orange, blue, green, red and pink in that order; 0 and any number out of
// range give the plain picture, so the array is never read past its ends.
QString markerPicture(int marker)
{
    static const QString pictures[] = {u"iconquickview"_s,      u"iconquickvieworange"_s, u"iconquickviewblue"_s,
                                       u"iconquickviewgreen"_s, u"iconquickviewred"_s,    u"iconquickviewpink"_s};
    return marker >= 1 && marker <= 5 ? pictures[marker] : pictures[0];
}

} // namespace ovira
