// The Temperatures page with a season (182 days) of hourly readings: reading the reply, then LoadSoilTemp building
// the eleven series of the three stacked charts with their view and fit, and the paint that follows; with the
// period combo's 28 days and with "All Readings". Then a mouse move over the soil chart, which moves the cursor
// line on all three charts and rebuilds their read-outs. Offscreen unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "core/convert/dates.h"
#include "core/graphs/chart_view_data.h"
#include "temperatures/temperatures_page.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/view_window.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>

#include <cmath>
#include <cstdio>

namespace temperatures_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kDays = 182;
const QString kProbe = u"P1001"_s;

QByteArray number(double v)
{
    return QByteArray::number(v, 'f', 1);
}

// A season of hourly records as "getsoiltemps.php" sends them: six depths, canopy, outside, a third canopy value,
// humidity, dew point and rain; every 97th record idle (temperatures all 0), some values with a decimal comma.
QByteArray seasonOfReadings(const QDateTime& now)
{
    QByteArray json = R"({"dieptes":{"1":"100mm","2":"200mm","3":"300mm","4":"400mm","5":"600mm","6":"800mm"},")" +
                      kProbe.toUtf8() + "\":{";
    const QDateTime start = now.addDays(-kDays);
    for (int h = 0; h < kDays * 24; ++h) {
        const QDateTime at = start.addSecs(3600LL * h);
        const double day = std::sin(h / 24.0 * 6.283);
        if (h)
            json += ',';
        json += '"' + at.toString(u"yyyy/MM/dd hh:00:00"_s).toLatin1() + "\":{";
        if (h % 97 == 0) {
            json += R"("D1":"0","D2":"0","D3":"0","D4":"0","D5":"0","D6":"0","t1":"0","t2":"0","t3":"0","hum1":"70"})";
            continue;
        }
        for (int d = 1; d <= 6; ++d)
            json += "\"D" + QByteArray::number(d) + "\":\"" + number(16 + 4 * day / d - h / 2000.0) + "\",";
        QByteArray canopy = number(18 + 9 * day);
        if (h % 5 == 0)
            canopy.replace('.', ',');
        json += "\"t1\":\"" + canopy + "\",\"t2\":\"" + number(19 + 10 * day) + "\",\"t3\":\"" + number(17 + 8 * day) +
                "\",\"hum1\":\"" + number(60 - 25 * day) + "\",\"tdew\":\"" + number(8 + 3 * day) + "\",\"reen\":\"" +
                (h % 53 == 0 ? "2.4" : "0") + "\"}";
    }
    return json + "}}";
}

} // namespace

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray body = seasonOfReadings(now);

    ViewWindow view;
    TemperaturesPage page;
    page.setServices(nullptr, &view);
    page.resize(1366, 720);
    page.show();
    QApplication::processEvents();
    const LoadToken token{1, u"Groep"_s, u"Plaas"_s, u"Navel 1"_s};

    const double readMs = bench::medianMs(7, [&] { (void)readSoilTempReply(body, kProbe); });
    const SoilTempReply reply = readSoilTempReply(body, kProbe);
    int points = 0;
    for (const PointRun& run : reply.depths)
        points += int(run.times.size());
    points += int(reply.canopy.times.size() + reply.outside.times.size() + reply.humidity.times.size() +
                  reply.dewPoint.times.size() + reply.rain.times.size());

    const auto loadAndPaint = [&] {
        page.LoadSoilTemp(reply, token);
        QApplication::processEvents();
    };
    const double load28Ms = bench::medianMs(7, loadAndPaint);
    page.cmbZoomDaeSoilTemp->setCurrentText(u"All Readings"_s);
    page.cmbzoomdaeChange();
    const double loadAllMs = bench::medianMs(7, loadAndPaint);

    TimeChart* over = page.soilchart1;
    const QRect plot = over->axisRect()->rect();
    int step = 0;
    const double moveMs = bench::medianMs(201, [&] {
        const QPointF at(plot.left() + (step * 7) % plot.width(), plot.top() + (step * 3) % plot.height());
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, over->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(over, &move);
        QApplication::processEvents();
    });

    std::printf("soil temperature reply read (%d days hourly, %d points): %.2f ms\n", kDays, points, readMs);
    std::printf("LoadSoilTemp to painted charts, 28 days shown:       %.2f ms\n", load28Ms);
    std::printf("LoadSoilTemp to painted charts, all readings shown:  %.2f ms\n", loadAllMs);
    std::printf("one mouse move over the soil chart (three read-outs): %.3f ms\n", moveMs);
    return 0;
}

const bench::Registration registration{"temperatures_gui_bench", run};

} // namespace temperatures_gui_bench
