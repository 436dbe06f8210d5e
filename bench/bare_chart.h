#pragma once

#include "ui/charts/time_chart.h"

#include <QApplication>

namespace ovira::bench {

// The bare counterpart of one program chart: a plain QCustomPlot of the chart's size over its time and left-axis
// ranges, with one graph per series of the chart drawn as that series' graph is (pen, brush, line style), and nothing
// else of the chart base (no night bands, crosshair layer, date ticks or thinning). A bench hands it the points its
// bare read produced and paints it.
class BareChart {
public:
    explicit BareChart(const TimeChart& chart)
    {
        plot.resize(chart.size());
        plot.setBackground(Qt::white);
        plot.xAxis->setRange(chart.timeRange());
        plot.yAxis->setRange(chart.yAxis->range());
        for (int i = 0; i < chart.seriesCount(); ++i) {
            const QCPGraph* from = chart.series(i)->graph();
            QCPGraph* graph = plot.addGraph();
            if (!from)
                continue;
            graph->setPen(from->pen());
            graph->setBrush(from->brush());
            graph->setLineStyle(from->lineStyle());
        }
        plot.show();
        QApplication::processEvents();
    }

    QCPGraph* graph(int i) const { return plot.graph(i); }

    // Replots and paints at once, as the program's chart does after a load.
    void draw() { plot.replot(QCustomPlot::rpImmediateRefresh); }

    QCustomPlot plot;
};

} // namespace ovira::bench
