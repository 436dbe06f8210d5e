#include "ui/charts/piecewise_line_graph.h"

#include <algorithm>
#include <cmath>

namespace ovira {

namespace {

// Where QCustomPlot breaks a line.
bool isGap(const QPointF& p)
{
    return std::isnan(p.x()) || std::isnan(p.y()) || std::isinf(p.y());
}

// The point half a pen's width past `end`, on the line from `from`: a flat end there covers what a square cap
// at `end` does.
QPointF pastEnd(const QPointF& from, const QPointF& end, double halfWidth)
{
    QLineF line(from, end);
    line.setLength(line.length() + halfWidth);
    return line.p2();
}

} // namespace

void PiecewiseLineGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const
{
    if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0)
        return;
    applyDefaultAntialiasingHint(painter);
    const QPen pen = painter->pen();
    const bool squareEnds = pen.capStyle() == Qt::SquareCap;
    if (pen.style() != Qt::SolidLine || pen.widthF() <= 1 || pen.color().alpha() != 255 ||
        pen.brush().style() != Qt::SolidPattern || (!squareEnds && pen.capStyle() != Qt::FlatCap) ||
        painter->antialiasing() || painter->modes().testFlag(QCPPainter::pmVectorized) ||
        painter->modes().testFlag(QCPPainter::pmNoCaching) ||
        mParentPlot->plottingHints().testFlag(QCP::phFastPolylines)) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    QPen flat = pen;
    flat.setCapStyle(Qt::FlatCap);
    const double halfWidth = pen.widthF() / 2;
    QVector<QPointF> run;
    QVector<QPointF> piece;
    const qsizetype count = lines.size();
    for (qsizetype i = 0; i < count;) {
        const qsizetype start = i;
        // A run between gaps, without a point repeated at once: the stroke passes over those, and a piece must
        // share a segment of some length with the piece before it.
        run.clear();
        for (; i < count && !isGap(lines[i]); ++i)
            if (run.isEmpty() || lines[i] != run.back())
                run.append(lines[i]);
        const qsizetype end = i;
        for (; i < count && isGap(lines[i]); ++i) {
        }
        if (run.size() <= kPiecePoints) {
            painter->setPen(pen);
            painter->drawPolyline(lines.constData() + start, int(end - start));
            continue;
        }
        painter->setPen(flat);
        const qsizetype last = run.size() - 1;
        for (qsizetype from = 0; from < last; from += kPiecePoints - 2) {
            const qsizetype to = std::min(last, from + kPiecePoints - 1);
            piece.clear();
            if (from == 0 && squareEnds)
                piece.append(pastEnd(run[1], run[0], halfWidth));
            for (qsizetype k = from; k <= to; ++k)
                piece.append(run[k]);
            if (to == last && squareEnds)
                piece.append(pastEnd(run[last - 1], run[last], halfWidth));
            painter->drawPolyline(piece.constData(), int(piece.size()));
            if (to == last)
                break;
        }
        painter->setPen(pen);
    }
}

} // namespace ovira
