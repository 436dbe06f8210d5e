// A channel unit's chart with the stand-in's 370,000 readings since 2018: reading the reply and drawing it
// (loadChartPS plus the first full paint), beside a bare program doing the same work the simplest fast way (a
// RapidJSON document read into plain vectors, handed to a plain QCustomPlot with the same graphs at the same size and
// painted), then one pan of four weeks back and its repaint. Both sides run on memory the allocator keeps between runs
// (keepFreedMemory). Last, the longest main-thread step while a unit chosen as the list chooses it loads. Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bare_chart.h"
#include "bench/bench_registry.h"
#include "bench/bench_standin.h"
#include "bench/bench_timing.h"
#include "bench/timed_application.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/net/form.h"
#include "core/sensors/sensor_chart_reply.h"
#include "sensors/sensor_chart.h"
#include "standin/sensor_scripts.h"
#include "ui/charts/time_chart.h"
#include "ui/program_services.h"

#include <rapidjson/document.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace sensor_chart_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

struct BareReply {
    QVector<double> times, values, flowTimes, flowValues;
    double warn = 0, safe = 0, full = 0, minimum = 0, maximum = 512;
};

double numberOf(const rapidjson::Value& v)
{
    if (v.IsNumber())
        return v.GetDouble();
    if (v.IsString())
        return parseNumber(std::string_view(v.GetString(), v.GetStringLength())).value_or(0.0);
    return 0;
}

void bareNumber(const rapidjson::Value& object, const char* key, double& to)
{
    const auto it = object.FindMember(key);
    if (it != object.MemberEnd())
        to = numberOf(it->value);
}

void barePoints(const rapidjson::Value& object, const char* key, QVector<double>& times, QVector<double>& values)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsObject())
        return;
    times.reserve(it->value.MemberCount());
    values.reserve(it->value.MemberCount());
    for (auto p = it->value.MemberBegin(); p != it->value.MemberEnd(); ++p) {
        const auto time = parseDateTime(std::string_view(p->name.GetString(), p->name.GetStringLength()));
        if (!time)
            continue;
        times.push_back(*time);
        values.push_back(numberOf(p->value));
    }
}

// The bare read: a RapidJSON document, each part found by name, into plain vectors.
BareReply bareRead(const QByteArray& body)
{
    BareReply r;
    rapidjson::Document doc;
    doc.Parse(body.constData(), size_t(body.size()));
    if (!doc.IsObject())
        return r;
    barePoints(doc, "data", r.times, r.values);
    barePoints(doc, "tf", r.flowTimes, r.flowValues);
    if (const auto levels = doc.FindMember("levels"); levels != doc.MemberEnd() && levels->value.IsObject()) {
        bareNumber(levels->value, "warn", r.warn);
        bareNumber(levels->value, "safe", r.safe);
        bareNumber(levels->value, "full", r.full);
    }
    if (const auto config = doc.FindMember("config"); config != doc.MemberEnd() && config->value.IsObject()) {
        bareNumber(config->value, "cmin", r.minimum);
        bareNumber(config->value, "cmax", r.maximum);
    }
    return r;
}

// The bare draw: the readings as the area, the target flow as the line, each level a stair over the readings' span.
void bareDraw(BareReply r, bench::BareChart& bare)
{
    bare.graph(0)->setData(r.times, r.values, true);
    bare.graph(1)->setData(r.flowTimes, r.flowValues, true);
    const double levels[] = {r.warn, r.safe, r.full};
    for (int i = 0; i < 3; ++i) {
        if (r.times.isEmpty() || levels[i] <= 0)
            bare.graph(2 + i)->data()->clear();
        else
            bare.graph(2 + i)->setData({r.times.front(), r.times.back()}, {levels[i], levels[i]}, true);
    }
    bare.plot.yAxis->setRange(r.minimum, r.maximum);
    bare.draw();
}

} // namespace

int run(int argc, char** argv)
{
    bench::keepFreedMemory();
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

    const double readMs = bench::medianMs(5, [&] { (void)readSensorChart(body, channel); });
    const double bareReadMs = bench::medianMs(5, [&] { (void)bareRead(body); });
    // loadChartPS draws the chart's layers once; what is left to the screen is painting them, as repaint() does.
    const double drawMs = bench::medianMs(5, [&] {
        chart.setTimeWindow(window.upper, window.size());
        view.loadChartPS(body, channel);
        chart.repaint();
    });
    const double bareMs = bench::medianMs(5, [&] {
        bare.plot.xAxis->setRange(window);
        bareDraw(bareRead(body), bare);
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
        QElapsedTimer timer;
        timer.start();
        while (!drawn && timer.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        steps.push_back(app.takeLongest());
        QObject::disconnect(c);
    }
    std::sort(steps.begin(), steps.end());
    std::printf("%d readings, %.1f MB reply (medians of 5, pans of 9)\n", chart.series(0)->pointCount(),
                body.size() / 1e6);
    std::printf("  read the reply                       program %8.1f ms  bare %8.1f ms  ratio %.2f\n", readMs,
                bareReadMs, readMs / bareReadMs);
    std::printf("  reply to painted chart               program %8.1f ms  bare %8.1f ms  ratio %.2f\n", drawMs, bareMs,
                drawMs / bareMs);
    std::printf("  one pan of four weeks and repaint    program %8.1f ms  bare %8.1f ms  ratio %.2f\n", panMs,
                barePanMs, panMs / barePanMs);
    std::printf("  longest main-thread step while a chosen unit loads: %.1f ms (%.1f..%.1f, 3 loads)\n", steps[1],
                steps[0], steps[2]);
    stand.services->shutdown();
    return 0;
}

const bench::Registration registration{"sensor_chart_gui_bench", run};

} // namespace sensor_chart_gui_bench
