// A channel unit's chart with the stand-in's 370,000 readings since 2018: reading the reply and drawing it
// (loadChartPS plus the first full paint), then one pan of four weeks back and its repaint. Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench_standin.h"
#include "bench/bench_timing.h"
#include "core/convert/dates.h"
#include "core/net/form.h"
#include "core/sensors/sensor_chart_reply.h"
#include "sensors/sensor_chart.h"
#include "standin/sensor_scripts.h"
#include "ui/charts/time_chart.h"

#include <QApplication>

#include <cstdio>

using namespace ovira;
using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    bench::offscreenUnlessTold();
    QApplication app(argc, argv);
    bench::StandInServices stand;
    if (!stand.start())
        return 1;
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

    const double readMs = bench::medianMs(5, [&] { (void)readSensorChart(body, channel); });
    const double drawMs = bench::medianMs(5, [&] {
        chart.setTimeWindow(window.upper, window.size());
        view.loadChartPS(body, channel);
        chart.replot(QCustomPlot::rpImmediateRefresh);
    });
    const double panMs = bench::medianMs(9, [&] {
        const QCPRange shown = chart.timeRange();
        chart.setTimeWindow(shown.upper - 28, shown.size());
        chart.replot(QCustomPlot::rpImmediateRefresh);
    });
    std::printf("%d readings, %.1f MB reply\n", chart.series(0)->pointCount(), body.size() / 1e6);
    std::printf("  read the reply                       %8.1f ms\n", readMs);
    std::printf("  reply to painted chart               %8.1f ms\n", drawMs);
    std::printf("  one pan of four weeks and repaint    %8.1f ms\n", panMs);
    stand.services->shutdown();
    return 0;
}
