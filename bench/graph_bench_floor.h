#pragma once

#include "bench/graph_parse_floor.h"
#include "graphs/moisture_charts.h"
#include "ui/charts/chart_series.h"
#include "ui/charts/time_chart.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>

#include <memory>
#include <vector>

namespace ovira::bench {

// The floor read of a reply (every stamp and value into plain columns), timed without its padded copy, in ms.
inline double floorReadMs(const QByteArray& bytes)
{
    std::vector<char> text(bytes.begin(), bytes.end());
    text.resize(text.size() + 4, '\0');
    FloorColumns columns;
    QElapsedTimer timer;
    timer.start();
    floorRead(text, columns);
    return timer.nsecsElapsed() / 1e6;
}

// The draw floor of a graph load: bare QCustomPlots of the ten charts' sizes over the same time ranges, handed the
// line points the page's charts hold now (one graph per line, the same pen widths), each replotted and painted once
// at once, as the page paints its first frame. The plots are made on the first call and kept, as the page keeps its
// charts. `draw` returns the time of the hand-over and the paint; `points` the points.
class BareCharts {
public:
    struct Line {
        QColor colour;
        double width = 1;
        QVector<double> times, values;
    };
    struct Chart {
        QSize size;
        QCPRange range;
        std::vector<Line> lines;
    };
    using Lines = std::vector<Chart>;

    // The lines the page's charts hold now, copied out.
    static Lines linesOf(MoistureCharts& charts)
    {
        Lines out;
        for (TimeChart* chart : charts.all()) {
            Chart c{chart->size(), chart->timeRange(), {}};
            for (int i = 0; i < chart->seriesCount(); ++i) {
                const ChartSeries& s = *chart->series(i);
                if (s.kind() != SeriesKind::Line || !s.lineDrawn() || s.pointCount() == 0)
                    continue;
                Line line{s.colour(), s.lineWidth(), {}, {}};
                line.times.reserve(s.pointCount());
                line.values.reserve(s.pointCount());
                for (int p = 0; p < s.pointCount(); ++p) {
                    line.times.push_back(s.timeAt(p));
                    line.values.push_back(s.valueAt(p));
                }
                c.lines.push_back(std::move(line));
            }
            out.push_back(std::move(c));
        }
        return out;
    }

    // For a floor in a process of its own, which never runs the program's load.
    static bool save(const Lines& lines, const QString& file)
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        QDataStream s(&out);
        s << quint32(lines.size());
        for (const Chart& c : lines) {
            s << c.size << c.range.lower << c.range.upper << quint32(c.lines.size());
            for (const Line& l : c.lines)
                s << l.colour << l.width << l.times << l.values;
        }
        return s.status() == QDataStream::Ok;
    }

    static Lines load(const QString& file)
    {
        Lines lines;
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return lines;
        QDataStream s(&in);
        quint32 charts = 0;
        s >> charts;
        for (quint32 i = 0; i < charts && s.status() == QDataStream::Ok; ++i) {
            Chart c;
            quint32 count = 0;
            s >> c.size >> c.range.lower >> c.range.upper >> count;
            c.lines.resize(count);
            for (Line& l : c.lines)
                s >> l.colour >> l.width >> l.times >> l.values;
            lines.push_back(std::move(c));
        }
        return lines;
    }

    double draw(MoistureCharts& charts, int& points) { return draw(linesOf(charts), points); }

    double draw(Lines lines, int& points)
    {
        if (m_plots.empty()) {
            for (const Chart& chart : lines) {
                auto plot = std::make_unique<QCustomPlot>();
                plot->resize(chart.size);
                plot->show();
                m_plots.push_back(std::move(plot));
            }
            QApplication::processEvents();
        }
        std::vector<std::pair<QCPGraph*, Line*>> graphs;
        points = 0;
        for (size_t c = 0; c < lines.size() && c < m_plots.size(); ++c) {
            QCustomPlot& plot = *m_plots[c];
            plot.xAxis->setRange(lines[c].range);
            int used = 0;
            for (Line& line : lines[c].lines) {
                QCPGraph* graph = used < plot.graphCount() ? plot.graph(used) : plot.addGraph();
                ++used;
                graph->setPen(QPen(line.colour, line.width));
                points += int(line.times.size());
                graphs.emplace_back(graph, &line);
            }
            while (plot.graphCount() > used)
                plot.removeGraph(plot.graphCount() - 1);
        }
        QElapsedTimer timer;
        timer.start();
        for (auto& [graph, line] : graphs)
            graph->setData(line->times, line->values, true);
        for (auto& plot : m_plots) {
            plot->yAxis->rescale();
            plot->replot(QCustomPlot::rpImmediateRefresh);
        }
        return timer.nsecsElapsed() / 1e6;
    }

    // Lets the drawn points go, the plots kept: what the process holds is then the program's.
    void clear()
    {
        for (auto& plot : m_plots) {
            plot->clearGraphs();
            plot->replot(QCustomPlot::rpImmediateRefresh);
        }
    }

private:
    std::vector<std::unique_ptr<QCustomPlot>> m_plots;
};

} // namespace ovira::bench
