/*
 * Works out which stretches of a time axis are night and fills them in grey behind a chart. Times
 * are day counts whose fraction is the time of day, except in the hour axis painter, which counts
 * plain hours and does its own drawing. nightBandSpans only calculates; paintNightBands turns its
 * spans into pixels, and the quick-view painter wraps that for a chart to call.
 */
#include "ui/charts/chart_painters.h"

#include "core/convert/dates.h"

#include <QDateTime>

#include <cmath>

namespace ovira {

namespace {

bool isNightHour(double time)
{
    // The small addition absorbs rounding: 07:00 may come out as 6.9999999999 hours and must count
    // as 7, which is day. A time just short of midnight can then reach 24, which the remainder
    // turns into 0.
    const double fraction = time - std::floor(time);
    const int hour = int(std::floor(fraction * 24 + 1e-7)) % 24;
    return hour < 7 || hour >= 19;
}

void fillBand(QCPPainter& painter, const TimeChart& chart, double from, double to, int inset, const QColor& colour)
{
    const int left = chart.timeToPixel(from);
    const int right = chart.timeToPixel(to);
    // A span that falls outside the axis or within one pixel has no width left and is not drawn.
    if (right <= left)
        return;
    const int top = chart.bandTop() + inset;
    const int bottom = chart.bandBottom() - inset;
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
}

} // namespace

double nowAsDays()
{
    return toDays(QDateTime::currentDateTime());
}

double todayAsDays()
{
    return std::floor(nowAsDays());
}

std::vector<std::pair<double, double>> nightBandSpans(double axisLower, double axisUpper, double now, double until)
{
    std::vector<std::pair<double, double>> spans;
    const double threeYearsAgo = toDays(toQDate(std::floor(now)).addMonths(-36));
    const double start = std::max(threeYearsAgo, axisLower);
    // Hours past the axis' end would be clamped to its last pixel: stop there.
    const double end = std::min(until, axisUpper);
    constexpr double hour = 1.0 / 24;
    // Consecutive night hours are filled as one band; the result is the same, with far fewer rectangles.
    bool inBand = false;
    double bandStart = 0;
    double t = start;
    // Each time is calculated from the start rather than added to the last, so rounding does not
    // build up over the 26,000 or so steps of 36 months. A start after the end gives no spans.
    for (long i = 0; (t = start + double(i) * hour) <= end; ++i) {
        if (isNightHour(t)) {
            if (!inBand)
                bandStart = t;
            inBand = true;
        } else if (inBand) {
            spans.emplace_back(bandStart, t);
            inBand = false;
        }
    }
    // Here t is the first step past the end, so the last night hour keeps its full length and the
    // span may reach up to an hour beyond.
    if (inBand)
        spans.emplace_back(bandStart, t);
    return spans;
}

void paintNightBands(QCPPainter& painter, const TimeChart& chart, double now, double until, int inset)
{
    const QCPRange axis = chart.timeRange();
    for (const auto& [from, to] : nightBandSpans(axis.lower, axis.upper, now, until))
        fillBand(painter, chart, from, to, inset, kNightBand);
}

TimeChart::Painter quickViewNightPainter(std::function<double()> now)
{
    return [now = std::move(now)](QCPPainter& painter, const TimeChart& chart) {
        // The clock is read at each painting, so the bands move on with the day. At 100.6 they run
        // up to 108.
        const double at = now();
        paintNightBands(painter, chart, at, std::floor(at) + 8, 2);
    };
}

TimeChart::Painter hourAxisNightPainter()
{
    return [](QCPPainter& painter, const TimeChart& chart) {
        const QCPRange axis = chart.timeRange();
        for (double i = std::floor(axis.lower); i <= std::ceil(axis.upper); ++i) {
            // Hour i covers i to i + 1, so leaving out 7 to 18 keeps 07:00 to 19:00 clear, as
            // isNightHour does.
            if (i >= 7 && i <= 18)
                continue;
            const int left = chart.timeToPixel(i);
            const int right = chart.timeToPixel(i + 1);
            if (right <= left)
                continue;
            painter.setPen(kNightBand);
            painter.setBrush(kNightBand);
            painter.drawRect(QRect(QPoint(left, chart.bandTop() + 1), QPoint(right, chart.bandBottom() - 1)));
        }
    };
}

} // namespace ovira
