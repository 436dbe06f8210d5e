/*
 * Ties a stack of time charts together through their signals. A range change on one chart is
 * copied to the others, a pointer move places the time line on them, and each layout pass evens
 * out the left margins. The padding and cursor settings are remembered, so charts added later get
 * them too. The group holds its charts by QPointer, so its loops skip those already destroyed.
 * Range copying and setting a whole view share one flag, which keeps the group's own changes from
 * being followed in turn.
 */
#include "ui/charts/linked_charts.h"

#include "ui/charts/time_chart.h"

#include <algorithm>
#include <cmath>

namespace ovira {

namespace {

void fitPadded(TimeChart& chart, double fraction)
{
    for (AxisSide side : {AxisSide::Left, AxisSide::Right}) {
        chart.setValueFitToView(side, true);
        chart.setValuePadding(side, fraction);
    }
}

} // namespace

// The chart must not be null, and each call connects its signals anew, so a chart should be added
// only once.
void LinkedChartGroup::addChart(TimeChart* chart)
{
    m_charts.emplace_back(chart);
    if (m_padding)
        fitPadded(*chart, *m_padding);
    chart->setCursorLinesStay(m_linesStay);
    // The plots start at one x, however wide each chart's value labels, so a time stands at one x on all of them.
    connect(chart, &QCustomPlot::afterLayout, this, &LinkedChartGroup::alignPlots);
    // Follows while the drag is on, so the stack moves as one.
    connect(chart->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this, chart] { follow(chart); });
    connect(chart, &TimeChart::timePanned, this,
            [this, chart](double minimum, double maximum) { Q_EMIT panned(chart, minimum, maximum); });
    connect(chart, &TimeChart::cursorMoved, this, [this, chart](double, double, QPointF pos) {
        // The readout is worked out from the pixel on the chart's own axes; the coordinates the
        // signal carries are ignored.
        const double time = timeAtPixel(*chart, pos.x());
        const double value = valueAtPixel(*chart, pos.y());
        // Only the chart under the pointer shows its level line; every chart shows the time line.
        for (const QPointer<TimeChart>& other : m_charts)
            if (other && other != chart)
                other->setCrosshair(time, std::nullopt);
        Q_EMIT readout(time, value, chart);
    });
    connect(chart, &TimeChart::cursorLeft, this, [this] {
        // Read when the pointer leaves, so a later setCursorLinesStay also governs charts already
        // connected.
        if (m_linesStay)
            return;
        for (const QPointer<TimeChart>& other : m_charts)
            if (other)
                other->setCrosshair(std::nullopt, std::nullopt);
    });
}

// Runs after any chart's layout and settles by itself: with left margins of 40 and 55, the first
// gets a minimum of 55, and the next pass finds nothing narrower. Minimums are only ever raised
// here, so the plots do not move back left when labels shrink.
void LinkedChartGroup::alignPlots()
{
    int widest = 0;
    for (const QPointer<TimeChart>& chart : m_charts)
        if (chart)
            widest = std::max(widest, chart->axisRect()->margins().left());
    for (const QPointer<TimeChart>& chart : m_charts) {
        if (!chart || chart->axisRect()->margins().left() >= widest)
            continue;
        QMargins least = chart->axisRect()->minimumMargins();
        least.setLeft(widest);
        chart->axisRect()->setMinimumMargins(least);
        // Queued because this runs inside a chart's own replot.
        chart->replot(QCustomPlot::rpQueuedReplot);
    }
}

void LinkedChartGroup::setCursorLinesStay(bool stay)
{
    m_linesStay = stay;
    for (const QPointer<TimeChart>& chart : m_charts)
        if (chart)
            chart->setCursorLinesStay(stay);
}

void LinkedChartGroup::fitValuesPadded(double fraction)
{
    m_padding = fraction;
    for (const QPointer<TimeChart>& chart : m_charts) {
        if (!chart)
            continue;
        fitPadded(*chart, fraction);
        chart->replotChart();
    }
}

std::optional<double> LinkedChartGroup::valueAtTime(const TimeChart& chart, int position, double time, PointAt rule,
                                                    PastEnd past)
{
    const ChartSeries* series = chart.series(position);
    // Without the finite check, an infinite time would pass for one after the last point and,
    // under HoldLast, return its value.
    if (!series || series->pointCount() == 0 || !std::isfinite(time))
        return std::nullopt;
    const int count = series->pointCount();
    if (time > series->timeAt(count - 1)) {
        if (past == PastEnd::HoldLast)
            return series->valueAt(count - 1);
        return std::nullopt;
    }
    // Points are kept in time order: the first one past the instant ends the search.
    int low = 0;
    int high = count;
    // Ends with low as the number of points that satisfy the rule. For times 1, 2, 2, 3 and
    // instant 2, AtOrBefore gives 3 and so the second of the equal points; Before gives 1 and so
    // the point at 1.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const double t = series->timeAt(middle);
        if (rule == PointAt::AtOrBefore ? t <= time : t < time)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0)
        return std::nullopt;
    return series->valueAt(low - 1);
}

void LinkedChartGroup::follow(TimeChart* source)
{
    // setRange emits rangeChanged at once, which calls back in here for the other chart; the flag
    // stops that echo.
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
    // Each chart gets the window directly, so follow is held off meanwhile.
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

#include "moc_linked_charts.cpp"
