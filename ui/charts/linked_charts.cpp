#include "ui/charts/linked_charts.h"

#include "ui/charts/time_chart.h"

namespace ovira {

void LinkedChartGroup::addChart(TimeChart* chart)
{
    m_charts.emplace_back(chart);
    // Follows while the drag is on, so the stack moves as one.
    connect(chart->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this, chart] { follow(chart); });
    connect(chart, &TimeChart::timePanned, this,
            [this, chart](double minimum, double maximum) { Q_EMIT panned(chart, minimum, maximum); });
    connect(chart, &TimeChart::cursorMoved, this, [this, chart](double, double, QPointF pos) {
        const double time = timeAtPixel(*chart, pos.x());
        const double value = valueAtPixel(*chart, pos.y());
        // Only the chart under the pointer shows its level line; every chart shows the time line.
        for (const QPointer<TimeChart>& other : m_charts)
            if (other && other != chart)
                other->setCrosshair(time, std::nullopt);
        Q_EMIT readout(time, value, chart);
    });
    connect(chart, &TimeChart::cursorLeft, this, [this] {
        for (const QPointer<TimeChart>& other : m_charts)
            if (other)
                other->setCrosshair(std::nullopt, std::nullopt);
    });
}

void LinkedChartGroup::follow(TimeChart* source)
{
    if (m_following)
        return;
    m_following = true;
    const QCPRange range = source->xAxis->range();
    for (const QPointer<TimeChart>& other : m_charts) {
        if (other && other != source && other->xAxis->range() != range) {
            other->xAxis->setRange(range);
            other->replotChart();
        }
    }
    m_following = false;
}

void LinkedChartGroup::applyView(double endDate, double length)
{
    m_following = true;
    for (const QPointer<TimeChart>& chart : m_charts)
        if (chart)
            chart->setTimeWindow(endDate, length);
    m_following = false;
}

double LinkedChartGroup::timeAtPixel(const TimeChart& chart, double x)
{
    return chart.xAxis->pixelToCoord(x);
}

double LinkedChartGroup::valueAtPixel(const TimeChart& chart, double y)
{
    return chart.yAxis->pixelToCoord(y);
}

} // namespace ovira
