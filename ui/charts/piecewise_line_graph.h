#pragma once

#include "ui/charts/qcustomplot_include.h"

namespace ovira {

// A line graph whose wide lines are stroked a piece at a time, pixel for pixel as QCustomPlot strokes them whole.
// A wide pen's outline of a year of hourly points is filled as one shape of thousands of edges, which costs far
// more than the same outline in short pieces. Each piece shares its first segment with the piece before, so every
// join is drawn whole in one of them; the line's two ends keep the pen's cap. Only where the pieces cannot add up
// to the same pixels is the line stroked whole: a translucent or patterned pen (the shared segments would be
// inked twice), smoothed edges, round caps, prints and vector output.
class PiecewiseLineGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

    // Points a piece takes, the shared segment's two included.
    static constexpr int kPiecePoints = 32;

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
};

} // namespace ovira
