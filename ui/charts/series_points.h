#pragma once

#include "core/graphs/graph_series.h"
#include "ui/charts/chart_series.h"

#include <QColor>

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

// The same, taking the run's points over, for runs made to be handed to a chart once: a year of 10-minute readings
// is not copied again on the main thread.
inline SeriesData takePointsOf(PointRun& run)
{
    SeriesData data;
    data.times = std::move(run.times);
    data.values = std::move(run.values);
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
