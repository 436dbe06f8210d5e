#pragma once

#include "ui/charts/time_chart.h"

#include <functional>
#include <utility>
#include <vector>

namespace ovira {

// Light grey behind the night hours (before 07:00 and from 19:00) of a time chart.
inline const QColor kNightBand{0xF5, 0xF5, 0xF5};

// Paints the night hours from the later of 36 months before `now` and the time axis' minimum, in hour steps
// aligned to that start, up to `until`. Bands run from the value axis' top + inset to its bottom - inset.
void paintNightBands(QCPPainter& painter, const TimeChart& chart, double now, double until, int inset = 2);

// The night hours over [axisLower, axisUpper] that paintNightBands fills, as [from, to) spans of day counts:
// consecutive night hours make one span, and nothing outside the visible range is visited.
std::vector<std::pair<double, double>> nightBandSpans(double axisLower, double axisUpper, double now, double until);

// The quick-view painter: night bands up to eight days ahead, on any view length.
TimeChart::Painter quickViewNightPainter(std::function<double()> now);

// For charts whose time axis counts hours of the day (0 to 24): the hours before 7 and after 18 in grey.
TimeChart::Painter hourAxisNightPainter();

// The local clock as a day count, and the start of its day.
double nowAsDays();
double todayAsDays();

} // namespace ovira
