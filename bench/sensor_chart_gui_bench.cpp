// A channel unit's chart with the stand-in's 370,000 readings since 2018: reading the reply and drawing it
// (loadChartPS plus the first full paint), beside a bare program doing the same work the simplest fast way (RapidJSON's
// reader walking the reply's bytes, each reading straight into the point list the plot takes, handed to a plain
// QCustomPlot with the same graphs at the same size and painted), then one pan of four weeks back and its repaint, and
// the memory each side keeps while its chart is shown. Both sides run with the allocator as it comes. Last, the
// longest main-thread step while a unit chosen as the list chooses it loads. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.

#include "bench/bare_chart.h"
#include "bench/bare_sensor.h"
#include "bench/bench_registry.h"
#include "bench/bench_standin.h"
#include "bench/bench_timing.h"
#include "bench/floor_support.h"
#include "bench/timed_application.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/net/form.h"
#include "core/sensors/sensor_chart_reply.h"
#include "sensors/sensor_chart.h"
#include "standin/sensor_scripts.h"
#include "ui/charts/time_chart.h"
#include "ui/program_services.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace sensor_chart_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The bare draw: the readings as the area, the target flow as the line, each level a stair over the readings' span.
// The point lists are taken over by the plot as they are.
void bareDraw(const bench::BareSensorReply& r, bench::BareChart& bare)
{
    bare.graph(0)->data()->set(r.readings, true);
    bare.graph(1)->data()->set(r.flow, true);
    const double levels[] = {r.warn, r.safe, r.full};
    for (int i = 0; i < 3; ++i) {
        if (r.readings.isEmpty() || levels[i] <= 0)
            bare.graph(2 + i)->data()->clear();
        else
            bare.graph(2 + i)->setData({r.readings.front().key, r.readings.back().key}, {levels[i], levels[i]}, true);
    }
    bare.plot.yAxis->setRange(r.minimum, r.maximum);
    bare.draw();
}

} // namespace

int run(int argc, char** argv)
{
    bench::offscreenUnlessTold();
    bench::TimedApplication app(argc, argv);
    bench::StandInServices stand;
    if (!stand.start())
        return 1;
    stand.services->WriteSetting(u"username"_s, u"demo"_s);
    stand.services->settings().writePassword(u"demo"_s, u"demo"_s);
    const QByteArray body = stand.post(
        QString::fromLatin1(kSensorChartScript),
        sensorChartForm(u"demo"_s, u"demo"_s, u"channel"_s, standin::sensors::kBigUnit, QDate::currentDate(), 1));
    if (body.isEmpty())
        return 1;
    const SensorChartDefaults channel = *sensorChartDefaults(u"channel"_s);

    SensorChartView view(*stand.services);
    view.resize(1300, 700);
    view.show();
    QApplication::processEvents();
    TimeChart& chart = *view.chartPS;
    // The window a chosen unit opens on: the last 28 days up to an hour ahead.
    const QDateTime now = QDateTime::currentDateTime();
    const double end = toDays(now) + 1.0 / 24;
    const QCPRange window(toDays(now.date()) - 28, end);
    chart.setTimeWindow(window.upper, window.size());
    bench::BareChart bare(chart);

    // Both sides are handed the reply in bytes of their own, as the network hands them over (the program's worker
    // reads the bytes it received), and both parse them in place.
    const double readMs =
        bench::medianMsOnOwnBytes(5, body, [&](QByteArray own) { (void)readSensorChart(std::move(own), channel); });
    const double bareReadMs =
        bench::medianMsOnOwnBytes(5, body, [&](QByteArray own) { (void)bench::bareSensorRead(std::move(own)); });
    // loadChartPS draws the chart's layers once; what is left to the screen is painting them, as repaint() does.
    const double drawMs = bench::medianMsOnOwnBytes(5, body, [&](QByteArray own) {
        chart.setTimeWindow(window.upper, window.size());
        view.loadChartPS(std::move(own), channel);
        chart.repaint();
    });
    const double bareMs = bench::medianMsOnOwnBytes(5, body, [&](QByteArray own) {
        bare.plot.xAxis->setRange(window);
        bareDraw(bench::bareSensorRead(std::move(own)), bare);
    });
    const double panMs = bench::medianMs(9, [&] {
        const QCPRange shown = chart.timeRange();
        chart.setTimeWindow(shown.upper - 28, shown.size());
        chart.replot(QCustomPlot::rpImmediateRefresh);
    });
    const double barePanMs = bench::medianMs(9, [&] {
        const QCPRange shown = bare.plot.xAxis->range();
        bare.plot.xAxis->setRange(shown - 28);
        bare.draw();
    });
    // A unit chosen as the list chooses it: the request, the reply read on the worker, the chart drawn and painted.
    std::vector<double> steps;
    for (int run = 0; run < 3; ++run) {
        bool drawn = false;
        const auto c = QObject::connect(&view, &SensorChartView::chartDrawn, [&drawn] { drawn = true; });
        QApplication::processEvents();
        app.takeLongest();
        view.lbItemGraphsClick(u"channel"_s, standin::sensors::kBigUnit);
        bench::runEventLoopUntil([&drawn] { return drawn; }, 120000);
        QApplication::processEvents();
        steps.push_back(app.takeLongest());
        QObject::disconnect(c);
    }
    std::sort(steps.begin(), steps.end());
    const int programReadings = chart.series(0)->pointCount();
    const int bareReadings = bare.graph(0)->dataCount();
    const int bareFlow = bare.graph(1)->dataCount();
    // What each side keeps while its chart is shown: from the same start, both charts empty and nothing kept.
    const auto emptyBoth = [&] {
        for (int i = 0; i < chart.seriesCount(); ++i)
            chart.series(i)->setData({});
        // A cleared container keeps its room: the bare graphs are given empty ones.
        for (int i = 0; i < bare.plot.graphCount(); ++i)
            bare.graph(i)->setData(QSharedPointer<QCPGraphDataContainer>::create());
        spare::releaseAll();
        return bench::heapInUseMiB();
    };
    double start = emptyBoth();
    view.loadChartPS(body, channel);
    chart.repaint();
    const double programHeld = bench::heapInUseMiB() - start;
    spare::releaseAll();
    const double programForNext = programHeld - (bench::heapInUseMiB() - start);
    start = emptyBoth();
    bare.plot.xAxis->setRange(window);
    bareDraw(bench::bareSensorRead(body), bare);
    const double bareHeld = bench::heapInUseMiB() - start;
    std::printf("%d readings, %.1f MB reply (medians of 5, pans of 9); bare: %d readings, %d target points\n",
                programReadings, body.size() / 1e6, bareReadings, bareFlow);
    std::printf("  read the reply (bare: to plot points) program %8.1f ms  bare %8.1f ms  ratio %.2f\n", readMs,
                bareReadMs, readMs / bareReadMs);
    std::printf("  reply to painted chart               program %8.1f ms  bare %8.1f ms  ratio %.2f\n", drawMs, bareMs,
                drawMs / bareMs);
    std::printf("  one pan of four weeks and repaint    program %8.1f ms  bare %8.1f ms  ratio %.2f\n", panMs,
                barePanMs, panMs / barePanMs);
    std::printf("  memory kept while shown               program %8.1f MiB bare %8.1f MiB ratio %.2f (program: %.1f MiB "
                "of it kept for the next load)\n",
                programHeld, bareHeld, programHeld / bareHeld, programForNext);
    std::printf("  process: %.0f MiB resident, %.0f MiB at the peak (both sides)\n", bench::processMemoryMiB("VmRSS"),
                bench::processMemoryMiB("VmHWM"));
    std::printf("  longest main-thread step while a chosen unit loads: %.1f ms (%.1f..%.1f, 3 loads)\n", steps[1],
                steps[0], steps[2]);
    stand.services->shutdown();
    return 0;
}

const bench::Registration registration{"sensor_chart_gui_bench", run};

} // namespace sensor_chart_gui_bench
