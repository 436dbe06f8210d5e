#pragma once

#include "core/graphs/graph_series.h"
#include "ui/charts/chart_plot.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace ovira {

class DateTicker;

// The compact soil charts of the quick-view card and the birds-eye tiles: one plot holding several small charts
// one under the other, each its own axis rect with a day-count time axis, an inverted value axis (deeper is
// lower) and the night hours shaded. They only show data: the plot lets every mouse event through.
class SoilChartColumn : public ChartPlot {
public:
    // `now` gives the clock as a day count for the night bands.
    explicit SoilChartColumn(QWidget* parent = nullptr, std::function<double()> now = {});
    ~SoilChartColumn() override;

    // Adds a chart under the others; heights share the column in proportion to their weights.
    int addChart(int heightWeight = 1);
    int chartCount() const { return int(charts.size()); }
    QCPAxisRect* chartRect(int chart) const { return charts[size_t(chart)].rect; }
    QCPAxis* timeAxis(int chart) const;
    QCPAxis* valueAxis(int chart) const;

    // A line in one colour; the points are handed over whole, in time order.
    QCPGraph* addLine(int chart, const QColor& colour, double width, const PointRun& points);
    // Points drawn as dots, each in its own colour.
    void addPoints(int chart, const ColouredRun& points);
    // The lines (and dot groups) of a chart in the order added.
    QList<QCPGraph*> lines(int chart) const;

    void setValueTitle(int chart, const QString& title);
    void setTimeLabelsShown(int chart, bool shown);
    void setBackWall(int chart, const QColor& colour);
    // Fixes the value axis; a step of 0 leaves the labels to the plot.
    void setValueRange(int chart, double minimum, double maximum, double step);

    // Fits every time axis to all points of the column and every value axis not fixed to its chart's points; a
    // column without a point shows its axes bare and says it has no readings (emptyNote()).
    void fitAxes();
    QCPItemText* emptyNote() const { return m_emptyNote; }

    // The night spans painted on a chart as it stands, for tests and the tiles' legends.
    std::vector<std::pair<double, double>> nightSpans(int chart) const;

protected:
    // Drawn once for a new size, in an event of its own (see the .cpp).
    void drawForNewSize() override;

private:
    friend class SoilNightBands;
    struct Chart {
        QCPAxisRect* rect = nullptr;
        bool fixedValues = false;
        QList<QCPGraph*> graphs;
    };
    std::vector<Chart> charts;
    QCPMarginGroup* margins = nullptr;
    std::function<double()> clock;
    QCPItemText* m_emptyNote = nullptr;
    void showEmpty();
};

} // namespace ovira
