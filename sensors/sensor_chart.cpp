#include "sensors/sensor_chart.h"

#include "core/convert/dates.h"
#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/thread/my_thread.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/series_points.h"
#include "ui/charts/time_chart.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QLabel>
#include <QLinearGradient>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

enum Position { Readings, LineReadings, Warn, Safe, Full };

} // namespace

struct SensorChartView::Drawing {
    bool notAnObject = false;
    double minimum = 0;
    double maximum = 0;
    SeriesData series[5];
};

namespace {

// The first and last time of the readings, which need not come in time order; none without readings.
std::optional<std::pair<double, double>> spanOf(const std::vector<double>& times)
{
    if (times.empty())
        return std::nullopt;
    const auto [first, last] = std::minmax_element(times.begin(), times.end());
    return std::pair(*first, *last);
}

SeriesData flatLine(const std::optional<std::pair<double, double>>& span, double level)
{
    SeriesData line;
    if (!span || level <= 0)
        return line;
    // Two ends draw the same flat stair as one point per reading, without copying years of readings.
    line.times = {span->first, span->second};
    line.values = {level, level};
    return line;
}

// The points handed over whole, in the chart's form already where they come in time order.
SeriesData plotted(std::vector<double> times, std::vector<double> values)
{
    PointRun run{std::move(times), std::move(values), {}};
    preparePlotPoints(run);
    return takePointsOf(run);
}

// Bytes no one else holds are read where they lie.
SensorChartView::Drawing prepareDrawing(QByteArray body, const SensorChartDefaults& defaults)
{
    SensorChartReply reply = readSensorChart(std::move(body), defaults);
    SensorChartView::Drawing drawing{reply.notAnObject, reply.minimum, reply.maximum, {}};
    if (reply.notAnObject)
        return drawing;
    // One walk over the readings for the three levels.
    const auto span = reply.warn > 0 || reply.safe > 0 || reply.full > 0 ? spanOf(reply.times) : std::nullopt;
    drawing.series[Warn] = flatLine(span, reply.warn);
    drawing.series[Safe] = flatLine(span, reply.safe);
    drawing.series[Full] = flatLine(span, reply.full);
    if (defaults.area) {
        drawing.series[Readings] = plotted(std::move(reply.times), std::move(reply.values));
        drawing.series[LineReadings] = plotted(std::move(reply.flowTimes), std::move(reply.flowValues));
    } else {
        // The target flow shares the line series with the readings of line kinds; the chart sorts them together,
        // a reading before a target at the same time.
        reply.times.insert(reply.times.end(), reply.flowTimes.begin(), reply.flowTimes.end());
        reply.values.insert(reply.values.end(), reply.flowValues.begin(), reply.flowValues.end());
        drawing.series[LineReadings] = plotted(std::move(reply.times), std::move(reply.values));
    }
    return drawing;
}

// Posts the chart request (five tries, the same "i" on each) and reads the reply with the defaults of the kind it
// was made for, so that the main thread only hands the series over.
class SensorChartThread : public MyThread {
public:
    SensorChartThread(const HttpClient& client, FormFields fields, SensorChartDefaults defaults,
                      std::function<void(bool, SensorChartView::Drawing&)> done)
        : client(client), fields(std::move(fields)), defaults(defaults), done(std::move(done))
    {
        drawing.minimum = defaults.minimum;
        drawing.maximum = defaults.maximum;
    }

protected:
    void Execute() override
    {
        HttpResult result =
            postWithRetry(client, client.url(QString::fromLatin1(kSensorChartScript)), fields, nullptr);
        transportOk = result.transportOk;
        drawing = prepareDrawing(std::move(result.body), defaults);
    }
    void Synchronized() override { done(transportOk, drawing); }

private:
    const HttpClient& client;
    FormFields fields;
    SensorChartDefaults defaults;
    std::function<void(bool, SensorChartView::Drawing&)> done;
    bool transportOk = false;
    SensorChartView::Drawing drawing;
};

} // namespace

SensorChartView::SensorChartView(ProgramServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    aniPSCharts = new QProgressBar(this);
    aniPSCharts->setObjectName(u"aniPSCharts"_s);
    aniPSCharts->setRange(0, 0);
    aniPSCharts->setTextVisible(false);
    aniPSCharts->setMaximumHeight(6);
    aniPSCharts->hide();
    subtitle = new QLabel(this);
    subtitle->setObjectName(u"chartPSSubtitle"_s);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(u"color: #079FC0;"_s);
    subtitle->setMinimumHeight(subtitle->fontMetrics().height());
    chartPS = new TimeChart(this);
    chartPS->setObjectName(u"chartPS"_s);
    chartPS->setTitle(u"Sensors"_s);
    chartPS->setLegendShown(false);
    chartPS->setTimePanning(true);
    chartPS->setBackground(Qt::white);
    chartPS->axisRect()->setAutoMargins(QCP::msTop | QCP::msBottom);
    chartPS->axisRect()->setMargins(QMargins(25 + 40, 0, 25, 0));
    chartPS->addUnderlayPainter(quickViewNightPainter(nowAsDays));
    chartPS->yAxis->setLabel(u"Data may be filtered"_s);
    chartPS->yAxis->setLabelColor(QColor(0, 0, 0, 80));

    ChartSeries& area = chartPS->addSeries(SeriesKind::Line, u"AreaSeries1"_s, argb(0xFF0B77F4));
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, argb(0xFF0B77F4));
    gradient.setColorAt(1, argb(0xFFB0D1F7));
    area.graph()->setBrush(QBrush(gradient));
    area.graph()->setPen(Qt::NoPen);
    chartPS->addSeries(SeriesKind::Line, u"LineSeries26"_s, argb(0xFF0034CB)).setLineWidth(3);
    struct Stair {
        const char* title;
        quint32 colour;
        double width;
    };
    for (const Stair& s : {Stair{"LineSeries27", 0xFFFF0000, 3}, Stair{"LineSeries28", 0xFF08FF26, 2},
                           Stair{"LineSeries29", 0xFF000000, 2}}) {
        ChartSeries& stair = chartPS->addSeries(SeriesKind::Line, QString::fromLatin1(s.title), argb(s.colour));
        stair.setLineWidth(s.width);
        stair.graph()->setLineStyle(QCPGraph::lsStepLeft);
    }
    layout->addWidget(aniPSCharts);
    layout->addWidget(subtitle);
    layout->addWidget(chartPS, 1);

    connect(chartPS, &TimeChart::cursorMoved, this, [this](double time, double, QPointF) { showReadout(time); });
    connect(chartPS, &TimeChart::cursorLeft, subtitle, &QLabel::clear);
}

void SensorChartView::emptySeries()
{
    for (int i = 0; i < chartPS->seriesCount(); ++i)
        chartPS->series(i)->setData({});
}

bool SensorChartView::lbItemGraphsClick(const QString& kind, const QString& unit)
{
    ++m_request; // whatever was asked before no longer draws
    if (kind.compare(u"bws"_s, Qt::CaseInsensitive) == 0) {
        ShowMessageTranslated(u"BWS Units not yet supported, please use the mobile app"_s);
        return false;
    }
    const std::optional<SensorChartDefaults> defaults = sensorChartDefaults(kind);
    if (!defaults)
        return false;
    {
        ChartUpdate update(*chartPS);
        chartPS->setTitle(unit);
        emptySeries();
        subtitle->clear(); // the read-out was of the unit drawn before
        const QDateTime t = now();
        const double start = toDays(t.date()) - 28;
        const double end = toDays(t) + 1.0 / 24;
        chartPS->setTimeWindow(end, end - start);
        chartPS->setValueLimits(AxisSide::Left, {});
    }
    aniPSCharts->show();
    const quint64 request = m_request;
    auto thread = std::make_shared<SensorChartThread>(
        m_services.NetHTTPClient1(),
        sensorChartForm(m_services.ReadSetting(u"username"_s), m_services.ReadSetting(u"password"_s), kind, unit,
                        now().date(), randomId()),
        *defaults, [this, area = defaults->area](bool transportOk, Drawing& drawing) {
            if (!transportOk) {
                // Five tries failed: say so where the list reports its own state.
                Q_EMIT statusText(u"Problem with getting data"_s);
            }
            m_readingsArea = area;
            drawChartPS(std::move(drawing));
        });
    // Only the newest choice draws; its title and defaults are the ones on the chart.
    const SessionStamp stamp = m_services.signIn().stamp();
    thread->stillWanted = [this, request, stamp] {
        return request == m_request && m_services.signIn().isCurrent(stamp, StampScope::SignIn);
    };
    thread->Start(this, m_services.pool());
    return true;
}

void SensorChartView::loadChartPS(QByteArray body, const SensorChartDefaults& defaults)
{
    m_readingsArea = defaults.area;
    drawChartPS(prepareDrawing(std::move(body), defaults));
}

void SensorChartView::drawChartPS(Drawing drawing)
{
    aniPSCharts->hide();
    {
        ChartUpdate update(*chartPS);
        // A reply that is JSON but no object leaves every series empty.
        for (int i = 0; i < int(std::size(drawing.series)); ++i)
            chartPS->series(i)->setData(std::move(drawing.series[i]));
        if (drawing.notAnObject)
            Q_EMIT statusText(u"Problem with getting data"_s);
        chartPS->setValueLimits(AxisSide::Left, {drawing.minimum, drawing.maximum});
    }
    Q_EMIT chartDrawn();
}

void SensorChartView::showReadout(double time)
{
    const ChartSeries& readings = *chartPS->series(m_readingsArea ? Readings : LineReadings);
    int first = 0, last = readings.pointCount();
    while (first < last) { // the first point at or after `time`; the series keeps time order
        const int mid = (first + last) / 2;
        if (readings.timeAt(mid) < time)
            first = mid + 1;
        else
            last = mid;
    }
    const QString when = toQDateTime(time).toString(u"yyyy/MM/dd hh:mm"_s);
    if (first >= readings.pointCount()) {
        subtitle->setText(when); // past the last reading there is no value to show
        return;
    }
    subtitle->setText(when + u": "_s + cutToOneDecimal(readings.valueAt(first)));
}

} // namespace ovira

#include "moc_sensor_chart.cpp"
