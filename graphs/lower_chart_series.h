/*
 * Helpers that add a bar or line series with the usual width and set the number format of the left
 * axis; the returned reference lets the caller go on with data, markers and legend.
 */
#pragma once

// The series the lower-chart views add to their charts, in the views' own colours and widths.

#include "ui/charts/series_points.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/value_ticker.h"

namespace ovira::lower_chart {

inline constexpr quint32 kAmountBlue = 0xFF00E4FF;

inline ChartSeries& amountBars(TimeChart& chart, const QString& title, quint32 colour, AxisSide side = AxisSide::Left,
                               int stackGroup = 0)
{
    // Group 0 means plain bars; any other number makes stacked bars of that group.
    ChartSeries& s =
        chart.addSeries(stackGroup ? SeriesKind::StackedBars : SeriesKind::Bars, title, argb(colour), side);
    s.setBarWidthPixels(2);
    if (stackGroup)
        s.setStackGroup(stackGroup);
    return s;
}

inline ChartSeries& line(TimeChart& chart, const QString& title, quint32 colour, double width = 2)
{
    ChartSeries& s = chart.addSeries(SeriesKind::Line, title, argb(colour));
    s.setLineWidth(width);
    return s;
}

inline void setLeftDecimals(TimeChart& chart, int decimals, double step = 0)
{
    // Another kind of ticker is left alone. The default step of 0 also replaces a step set by the
    // view before.
    if (auto* ticker = dynamic_cast<ValueTicker*>(chart.yAxis->ticker().data())) {
        ticker->setFormat(decimals, true, false);
        ticker->setStep(step);
    }
}

} // namespace ovira::lower_chart
