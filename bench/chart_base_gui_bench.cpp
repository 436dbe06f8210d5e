// The chart base with a year of hourly readings in six series: handing the data over (setData), the first
// full paint, and a mouse move, which repaints only the crosshair layer. A full replot per move is timed
// beside it for comparison. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "core/convert/dates.h"
#include "ui/charts/time_chart.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <cstdio>

namespace chart_base_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// One reading for each hour of 365 days is 8,760 points a series, so the six series hold 52,560.
constexpr int kHours = 24 * 365;
constexpr int kSeries = 6;
// An odd count gives medianMs a true middle: of seven sorted times it takes index 3, with three on
// either side.
constexpr int kRuns = 7;
constexpr int kMoves = 200;

// Times count in days, so reading i lies i / 24 after the start and the last one is an hour short
// of day 365. Series s swings 15 either side of 20 * s, its period a little longer than the last
// one's: series 0 spans -15 to 15, series 1 spans 5 to 35.
std::vector<SeriesData> prepareYear(double start)
{
    std::vector<SeriesData> all(kSeries);
    for (int s = 0; s < kSeries; ++s) {
        all[size_t(s)].times.reserve(kHours);
        all[size_t(s)].values.reserve(kHours);
        for (int i = 0; i < kHours; ++i) {
            all[size_t(s)].times.push_back(start + i / 24.0);
            all[size_t(s)].values.push_back(20 * s + 15 * std::sin(i / (30.0 + s)));
        }
    }
    return all;
}

// Clearing first keeps repeated runs from piling up series: each run ends with the same six. The
// year is only read, so every run gets the same input.
void build(TimeChart& chart, const std::vector<SeriesData>& year)
{
    const QColor colours[kSeries] = {Qt::black, QColor(0xFF00B8B0), Qt::blue, Qt::magenta, Qt::red, QColor(0xFFFFA500)};
    chart.clearSeries();
    for (int s = 0; s < kSeries; ++s) {
        auto& series = chart.addSeries(SeriesKind::Line, u"series %1"_s.arg(s), colours[s]);
        series.setLineWidth(s == 0 ? 2 : 1);
        series.setData(year[size_t(s)]);
    }
}

void nightBands(QCPPainter& painter, const TimeChart& chart)
{
    const QCPRange range = chart.timeRange();
    // Starts on the whole hour at or before the left edge, so an hour cut by the edge is still
    // shaded.
    for (double t = std::floor(range.lower * 24) / 24; t <= range.upper; t += 1 / 24.0) {
        const double hour = (t - std::floor(t)) * 24;
        // Hours 19 to 23 and 0 to 6 are shaded, twelve rectangles a day. The limits lie halfway
        // between whole hours, so the rounding that builds up from adding 1 / 24 cannot flip an
        // hour.
        if (hour < 6.5 || hour > 18.5)
            painter.fillRect(QRect(QPoint(chart.timeToPixel(t), chart.bandTop() + 2),
                                   QPoint(chart.timeToPixel(t + 1 / 24.0), chart.bandBottom() - 2)),
                             QColor(0xFFF5F5F5));
    }
}

// The event is sent, not posted, so its handling ends inside the timed call. The remainders wrap
// the pointer within the plot, which must therefore have been laid out with a width and height
// above zero.
void moveAcross(TimeChart& chart, int step, bool compose)
{
    const QRect plot = chart.axisRect()->rect();
    const QPointF pos(plot.left() + (step * 7) % plot.width(), plot.top() + (step * 3) % plot.height());
    QMouseEvent move(QEvent::MouseMove, pos, chart.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    if (compose)
        chart.repaint();
}

} // namespace

int run(int argc, char** argv)
{
    // QApplication picks its platform as it is constructed, so the variable has to be set before
    // that.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double start = *parseDateTime(std::string_view("2025/06/01 00:00:00"));
    const double end = start + 365;

    double prepared = bench::medianMs(kRuns, [&] { (void)prepareYear(start); });
    const auto year = prepareYear(start);
    std::printf("%d series x %d hourly points\n", kSeries, kHours);
    std::printf("  prepare vectors (outside the chart)      %8.2f ms\n", prepared);

    // Both views hold the whole year; only the window differs, 672 hours a series against 8,760.
    for (double days : {28.0, 365.0}) {
        TimeChart chart;
        chart.resize(1366, 320);
        chart.addUnderlayPainter(nightBands);
        chart.show();
        QApplication::processEvents();
        chart.setTimeWindow(end, days);
        // Held in an update, so the builds alone are timed.
        chart.beginUpdate();
        const double setData = bench::medianMs(kRuns, [&] { build(chart, year); });
        chart.endUpdate();
        // Times build, replot and paint together, then takes off the median build: 10 ms in all
        // with a 4 ms build would give 6 ms.
        const double firstPaint = bench::medianMs(kRuns,
                                                  [&] {
                                                      {
                                                          // The inner braces end this update before the
                                                          // repaint, so the repaint does not fall inside it.
                                                          ChartUpdate update(chart);
                                                          build(chart, year);
                                                      }
                                                      chart.repaint();
                                                  }) -
                                  setData;
        // Settles the chart and empties the event queue, so leftover work is not charged to the
        // first mouse move.
        chart.replotChart();
        QApplication::processEvents();

        // Shared by both move timings, so the second carries on along the path at step 1,400.
        int step = 0;
        const double move = bench::medianMs(kRuns,
                                            [&] {
                                                // No events are processed between moves, so a paint
                                                // that a move only queues stays out of this figure.
                                                for (int i = 0; i < kMoves; ++i)
                                                    moveAcross(chart, step++, false);
                                            }) /
                            kMoves;
        const double moveComposed = bench::medianMs(kRuns,
                                                    [&] {
                                                        for (int i = 0; i < kMoves; ++i)
                                                            moveAcross(chart, step++, true);
                                                    }) /
                                    kMoves;
        const double fullReplot = bench::medianMs(kRuns,
                                                  [&] {
                                                      for (int i = 0; i < 20; ++i) {
                                                          chart.replot();
                                                          chart.repaint();
                                                      }
                                                  }) /
                                  20;
        std::printf("view of %3.0f days\n", days);
        std::printf("  setData, 6 series                        %8.2f ms\n", setData);
        std::printf("  first paint (replot + widget paint)      %8.2f ms\n", firstPaint);
        std::printf("  mouse move, crosshair layer only         %8.3f ms\n", move);
        std::printf("  mouse move and widget paint              %8.3f ms\n", moveComposed);
        std::printf("  full replot and paint, for comparison    %8.3f ms\n", fullReplot);
    }
    return 0;
}

const bench::Registration registration{"chart_base_gui_bench", run};

} // namespace chart_base_gui_bench
