#pragma once

#include "core/graphs/graph_series.h"
#include "ui/charts/chart_series.h"

#include <QColor>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace ovira {

// Colours as the service and the charts write them, $AARRGGBB.
inline QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

// Read points handed to a chart series whole.
inline SeriesData pointsOf(const PointRun& run)
{
    SeriesData data;
    data.times = run.times;
    data.values = run.values;
    return data;
}

// Puts the run's points in the form a chart line holds them, beside the run, on any thread: a worker does it for
// the runs it hands to the main thread, which then only takes the container over (takePointsOf). A run out of time
// order is left to ChartSeries::setData, which sorts it.
// What preparePlotPoints leaves beside a run: the points in the plot's form and the span of their values.
struct PlotPoints {
    QSharedPointer<QCPGraphDataContainer> points;
    std::optional<QCPRange> values;
    std::optional<QCPRange> joinedValues; // of the values the line reaches (lineReaches)
};

// The points of plot containers no chart holds any longer, for the containers of the next load (see
// core/util/spare_storage.h).
SpareContainers<QVector<QCPGraphData>>& sparePlotPoints();
// A plot container holding `points`, whose storage goes to sparePlotPoints when the last holder lets it go.
QSharedPointer<QCPGraphDataContainer> plotContainerOf(const QVector<QCPGraphData>& points);

inline void preparePlotPoints(PointRun& run)
{
    const size_t count = run.times.size();
    if (count != run.values.size())
        return;
    // Filled from one point, then written in place: the plot's point type is made by a call into its library,
    // which per point costs more than the filling.
    QVector<QCPGraphData> points = sparePlotPoints().take(count);
    // Room for exactly these points: growing by resize would round a large container up to the next power of two.
    reserveReady(points, count);
    points.resize(static_cast<qsizetype>(count), QCPGraphData(0, 0));
    QCPGraphData* point = points.data();
    ValueSpan span;
    ValueSpan joined;
    const auto valueAt = [&run](qsizetype i) { return run.values[size_t(i)]; };
    for (size_t i = 0; i < count; ++i) {
        // Checked in the same pass: a run out of order is left as it is.
        if (i > 0 && run.times[i] < run.times[i - 1])
            return;
        point[i].key = run.times[i];
        point[i].value = run.values[i];
        span.add(run.values[i]);
        if (lineReaches(qsizetype(i), qsizetype(count), valueAt))
            joined.add(run.values[i]);
    }
    run.plotPoints =
        std::make_shared<PlotPoints>(PlotPoints{plotContainerOf(points), span.range(), joined.range()});
}

// The same, taking the run's points over, for runs made to be handed to a chart once: a year of 10-minute readings
// is not copied again on the main thread.
inline SeriesData takePointsOf(PointRun& run)
{
    SeriesData data;
    data.times = std::move(run.times);
    data.values = std::move(run.values);
    if (run.plotPoints) {
        PlotPoints& prepared = *std::static_pointer_cast<PlotPoints>(run.plotPoints);
        data.plotPoints = std::move(prepared.points);
        data.plotValues = prepared.values;
        data.plotJoinedValues = prepared.joinedValues;
    }
    run = {};
    return data;
}

inline SeriesData pointsOf(const ColouredRun& run)
{
    SeriesData data = pointsOf(static_cast<const PointRun&>(run));
    data.colours.reserve(run.colours.size());
    for (quint32 c : run.colours)
        data.colours.push_back(argb(c));
    return data;
}

// With `pointColour` every point takes that colour (the text marks' points).
inline SeriesData pointsOf(const LabelledRun& run, std::optional<QColor> pointColour = std::nullopt)
{
    SeriesData data = pointsOf(static_cast<const PointRun&>(run));
    data.labels = run.labels;
    if (pointColour)
        data.colours.assign(run.size(), *pointColour);
    return data;
}

} // namespace ovira
