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
// line points the page's charts hold now (one graph per line, the same pen widths), each replotted and painted once
// at once, as the page paints its first frame. The plots are made on the first call and kept, as the page keeps its
// charts. `draw` returns the time of the hand-over and the paint; `points` the points.
class BareCharts {
public:
    double draw(MoistureCharts& charts, int& points)
    {
        const auto all = charts.all();
        if (m_plots.empty()) {
            for (TimeChart* chart : all) {
                auto plot = std::make_unique<QCustomPlot>();
                plot->resize(chart->size());
                plot->show();
                m_plots.push_back(std::move(plot));
            }
            QApplication::processEvents();
        }
        struct Line {
            QCPGraph* graph;
            QVector<double> times, values;
        };
        std::vector<Line> lines;
        points = 0;
        for (size_t c = 0; c < all.size(); ++c) {
            const TimeChart& chart = *all[c];
            QCustomPlot& plot = *m_plots[c];
            plot.xAxis->setRange(chart.timeRange());
            int used = 0;
            for (int i = 0; i < chart.seriesCount(); ++i) {
                const ChartSeries& s = *chart.series(i);
                if (s.kind() != SeriesKind::Line || !s.lineDrawn() || s.pointCount() == 0)
                    continue;
                QCPGraph* graph = used < plot.graphCount() ? plot.graph(used) : plot.addGraph();
                ++used;
                graph->setPen(QPen(s.colour(), s.lineWidth()));
                Line line{graph, {}, {}};
                line.times.reserve(s.pointCount());
                line.values.reserve(s.pointCount());
                for (int p = 0; p < s.pointCount(); ++p) {
                    line.times.push_back(s.timeAt(p));
                    line.values.push_back(s.valueAt(p));
                }
                points += s.pointCount();
                lines.push_back(std::move(line));
            }
            while (plot.graphCount() > used)
                plot.removeGraph(plot.graphCount() - 1);
        }
        QElapsedTimer timer;
        timer.start();
        for (Line& line : lines)
            line.graph->setData(line.times, line.values, true);
        for (auto& plot : m_plots) {
            plot->yAxis->rescale();
            plot->replot(QCustomPlot::rpImmediateRefresh);
        }
        return timer.nsecsElapsed() / 1e6;
    }

private:
    std::vector<std::unique_ptr<QCustomPlot>> m_plots;
};

} // namespace ovira::bench
