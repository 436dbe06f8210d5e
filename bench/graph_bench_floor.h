#pragma once

#include "bench/graph_parse_floor.h"
#include "graphs/moisture_charts.h"
#include "ui/charts/chart_series.h"
#include "ui/charts/time_chart.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace ovira::bench {

// The draw floor of a graph load: bare QCustomPlots of the ten charts' sizes over the same time ranges, handed the
// line points the page's charts hold now (one graph per line, the same pen widths), each replotted and painted at
// once, as the page paints its first frame. Returns the time of the hand-over and the paint; `points` the points.
inline double bareCharts(MoistureCharts& charts, int& points)
{
    std::vector<std::unique_ptr<QCustomPlot>> plots;
    struct Line {
        QCPGraph* graph;
        QVector<double> times, values;
    };
    std::vector<Line> lines;
    points = 0;
    for (TimeChart* chart : charts.all()) {
        auto plot = std::make_unique<QCustomPlot>();
        plot->resize(chart->size());
        plot->xAxis->setRange(chart->timeRange());
        for (int i = 0; i < chart->seriesCount(); ++i) {
            const ChartSeries& s = *chart->series(i);
            if (s.kind() != SeriesKind::Line || !s.lineDrawn() || s.pointCount() == 0)
                continue;
            Line line{plot->addGraph(), {}, {}};
            line.graph->setPen(QPen(s.colour(), s.lineWidth()));
            for (int p = 0; p < s.pointCount(); ++p) {
                line.times.push_back(s.timeAt(p));
                line.values.push_back(s.valueAt(p));
            }
            points += s.pointCount();
            lines.push_back(std::move(line));
        }
        plot->show();
        plots.push_back(std::move(plot));
    }
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (Line& line : lines)
        line.graph->setData(line.times, line.values, true);
    for (auto& plot : plots) {
        plot->yAxis->rescale();
        plot->replot();
        plot->repaint();
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace ovira::bench
