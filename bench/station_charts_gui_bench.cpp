// A month of hourly station records: reading the reply, handing the points to five linked charts and painting
// them; then a mouse move over one chart, which draws the cursor line on all five. Offscreen unless
// QT_QPA_PLATFORM says otherwise.

#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "core/convert/dates.h"
#include "core/weather/station_reply.h"
#include "ui/charts/linked_charts.h"
#include "ui/charts/time_chart.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <cstdio>

namespace station_charts_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

QByteArray monthOfRecords(const QDateTime& now)
{
    QByteArray json = "{\"sukses\":\"true\"";
    const QDateTime start = now.addDays(-28);
    for (int h = 0; h < 35 * 24; ++h) {
        const QDateTime at = start.addSecs(3600LL * h);
        const double t = 18 + 8 * std::sin(h / 24.0 * 6.283);
        json += ",\"" + at.toString(u"yyyy/MM/dd hh:00:00"_s).toLatin1() + "\":{\"t\":\"" +
                QByteArray::number(t, 'f', 1) + "\",\"h\":\"" + QByteArray::number(60 - t, 'f', 0) +
                "\",\"wDisplay\":\"" + QByteArray::number(5 + h % 7) + "\",\"r\":\"" + (h % 17 == 0 ? "1.2" : "0") +
                "\",\"etow\":\"" + QByteArray::number(3 + h % 3) + "\"" +
                (at.time().hour() == 0 ? ",\"tempmin\":\"10\",\"tempmaks\":\"26\"" : "") + "}";
    }
    return json + "}";
}

} // namespace

int run(int argc, char** argv)
{
    // Must come before the QApplication below, which picks its platform plugin while it is
    // constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray reply = monthOfRecords(now);

    QWidget holder;
    holder.resize(1200, 800);
    // Declared after holder, so it is destroyed first, while the charts, which holder owns as
    // their parent, still exist.
    LinkedChartGroup group;
    std::vector<TimeChart*> charts;
    for (int i = 0; i < 5; ++i) {
        auto* chart = new TimeChart(&holder);
        chart->setGeometry(0, i * 160, 1200, 160);
        // Bars for 3 and 4 match the order of the points array below, where those places are wind
        // and rain.
        chart->addSeries(i == 3 || i == 4 ? SeriesKind::Bars : SeriesKind::Line, u"s"_s, Qt::blue);
        group.addChart(chart);
        charts.push_back(chart);
    }
    holder.show();
    const double end = toDays(now.date()) + 7;

    const double readMs = bench::medianMs(7, [&] { (void)parseStationReply(reply, now); });
    // Reads the reply again in each run, so this time includes the reading measured above.
    const double loadMs = bench::medianMs(7, [&] {
        const StationReply r = *parseStationReply(reply, now);
        // The pointers lead into r, which lives until the run ends; the chart order is fixed here.
        const StationPoints* points[] = {&r.etoStation, &r.actualTemp, &r.humidity, &r.wind, &r.rain};
        for (int i = 0; i < 5; ++i) {
            SeriesData data;
            data.times = points[i]->times;
            data.values = points[i]->values;
            charts[size_t(i)]->series(0)->setData(std::move(data));
        }
        group.applyView(end, 28);
        // An immediate refresh paints before replot returns, which keeps the painting inside the
        // measured time.
        for (TimeChart* chart : charts)
            chart->replot(QCustomPlot::rpImmediateRefresh);
    });

    TimeChart* over = charts[1];
    int step = 0;
    const double moveMs = bench::medianMs(201, [&] {
        // x moves one pixel per run from 100 and wraps after 999; y = 80 is half of the chart's
        // 160 pixels.
        const QPointF at(100 + (step++ % 900), 80);
        QMouseEvent move(QEvent::MouseMove, at, over->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(over, &move);
        // Draws the cursor layers within the timed run instead of leaving them to a later event.
        for (TimeChart* chart : charts)
            chart->cursorLayer()->replot();
    });

    std::printf("station reply read (35 days hourly): %.2f ms\n", readMs);
    std::printf("reply to five painted charts:        %.2f ms\n", loadMs);
    std::printf("one mouse move over five charts:     %.3f ms\n", moveMs);
    return 0;
}

const bench::Registration registration{"station_charts_gui_bench", run};

} // namespace station_charts_gui_bench
