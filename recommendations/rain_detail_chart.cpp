/*
 * Shows a small bar chart of rain or flow over a recommendation list while the mouse rests on a
 * value. Entering a value closes the previous chart and restarts a single-shot delay; when it runs
 * out, an empty chart with a waiting title goes up and the request starts on a pool worker. The
 * reply is filled in only if the hover count, the chart and the sign-in stamp still match those of
 * the request. Leaving the value stops the delay, raises the count and discards the chart, so a
 * reply still on its way no longer matches.
 */
#include "recommendations/rain_detail_chart.h"

#include "core/convert/dates.h"
#include "core/net/requests.h"
#include "core/recommendations/recommendation_forms.h"
#include "core/recommendations/recommendation_tools.h"
#include "core/thread/task_thread.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendation_list_page.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/time_chart.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QGraphicsOpacityEffect>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QColor kRainBars{0x1E, 0x90, 0xFF};

// Hours of the day under the hourly bars: "0h" to "24h".
class HourTicker : public QCPAxisTickerFixed {
public:
    // A fixed step of 2 with ssNone keeps the plot from choosing its own step at small sizes: over
    // 0 to 24 the ticks are 0h, 2h and so on up to 24h.
    HourTicker()
    {
        setTickStep(2);
        setScaleStrategy(QCPAxisTickerFixed::ssNone);
    }

protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        return QString::number(qRound(tick)) + u'h';
    }
};

// Days under the daily bars as "dd MMM", in English whatever the machine's language.
class DayTicker : public QCPAxisTickerFixed {
public:
    explicit DayTicker(double step)
    {
        setTickStep(step);
        setScaleStrategy(QCPAxisTickerFixed::ssNone);
    }

protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        return QLocale::c().toString(toQDate(tick), u"dd MMM"_s);
    }
};

} // namespace

// The page is the QObject parent, so the charts object goes when the page goes. The cell rectangle
// of the signal is ignored, since the chart is placed by the list's lower edge and not by the
// cell.
RainDetailCharts::RainDetailCharts(ProgramServices& services, AanbevelingsListPage& page, AanbevelingsListView& list)
    : QObject(&page), m_services(services), m_page(page), m_list(list)
{
    m_delay.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, &RainDetailCharts::open);
    connect(&page, &AanbevelingsListPage::rainDetailRequested, this,
            [this](const QString& groep, const QString& plaas, const QString& land, const QString& column, int sensor,
                   const QRect&) { lblshowflowdetailmousementer(groep, plaas, land, column, sensor); });
    connect(&page, &AanbevelingsListPage::rainDetailLeft, this, &RainDetailCharts::lblshowflowdetailmousemleave);
}

// Dereferences the page's list at once, so the page must already have one when this constructor is
// used.
RainDetailCharts::RainDetailCharts(ProgramServices& services, AanbevelingsListPage& page)
    : RainDetailCharts(services, page, *page.listView())
{}

void RainDetailCharts::lblshowflowdetailmousementer(const QString& groep, const QString& plaas, const QString& land,
                                                    const QString& column, int sensor)
{
    // Leaving first makes a direct move from one value to the next drop the old chart and its
    // pending reply, even if no leave was reported in between.
    lblshowflowdetailmousemleave();
    m_hover = {groep, plaas, land, column, sensor};
    m_delay.start(hoverDelayMs);
}

void RainDetailCharts::lblshowflowdetailmousemleave()
{
    m_delay.stop();
    // Raised on leaving as well as on entering, so one move can add two. Only equality with the
    // number captured in open() matters.
    ++m_hovers;
    discardWidget(m_chart);
    // Cleared by hand so that chart() is null from here on, whenever the widget itself is
    // destroyed.
    m_chart = nullptr;
}

// Runs when the delay ends. The chart appears before the request is sent, with a provisional 0 to
// 1 value axis that draw() replaces.
void RainDetailCharts::open()
{
    const bool daily = isDailyRainColumn(m_hover.column);
    auto* chart = new TimeChart(&m_page);
    chart->setObjectName(u"rainDetailChart"_s);
    m_chart = chart;
    // A picture over the list: the mouse goes through it to the value it rests on.
    chart->setAttribute(Qt::WA_TransparentForMouseEvents);
    chart->setCrosshairShown(false);
    chart->setLegendShown(false);
    auto* opacity = new QGraphicsOpacityEffect(chart);
    opacity->setOpacity(0.7);
    chart->setGraphicsEffect(opacity);
    chart->setTitle(translated(u"Just a sec..."_s));
    QFont bold = chart->yAxis->labelFont();
    bold.setBold(true);
    chart->yAxis->setLabelFont(bold);
    chart->yAxis->setLabel(m_services.signIn().sLengthUnit);
    chart->setValueLimits(AxisSide::Left, {0.0, 1.0});
    // The hour axis is known beforehand and gets its range and night shading now; the day axis
    // gets its range in draw(), once the dates are there.
    if (daily) {
        chart->xAxis->setTicker(QSharedPointer<DayTicker>::create(1.0));
    } else {
        chart->xAxis->setTicker(QSharedPointer<HourTicker>::create());
        chart->xAxis->setRange(0, 24);
        chart->addUnderlayPainter(hourAxisNightPainter());
    }

    // The chart is a child of the page, so the list's lower edge is mapped to page coordinates. A
    // list 1000 wide and 500 high gives a chart of 380 by 300; one 700 wide would leave 80 and
    // gets the minimum of 200.
    const int width = std::max(200, int(std::lround(m_list.width() - 620.0)));
    const int height = std::max(120, int(std::lround(0.6 * m_list.height())));
    const int bottom = m_list.mapTo(&m_page, QPoint(0, m_list.height())).y();
    chart->setGeometry(280, bottom - height, width, height);
    chart->show();
    chart->raise();
    chart->replotChart();

    const quint64 hover = m_hovers;
    const SignInState& state = m_services.signIn();
    const SessionStamp stamp = state.stamp();
    // Sign-in and hover values are copied into the form before the worker starts, because m_hover
    // can change while the request runs.
    const FormFields form = rainDetailForm({state.sCurrentUser, state.sCurrentPassword, m_hover.groep, m_hover.plaas},
                                           m_hover.land, m_hover.column, m_hover.sensor, randomId(0, 9998));
    // The worker writes the reply and done reads it; shared ownership keeps it alive for both,
    // even if the chart is closed meanwhile.
    auto reply = std::make_shared<HttpResult>();
    auto thread = std::make_shared<TaskThread>();
    const HttpClient* client = &m_services.NetHTTPClient1();
    thread->work = [client, reply, form, options = httpOptions] {
        *reply = client->postForm(WhichURL(client->url(QString::fromLatin1(kRainScript))), form, options);
    };
    // Drawn only on the chart it was asked for, while that chart is still shown.
    thread->stillWanted = [this, hover, stamp, chart = QPointer<TimeChart>(chart)] {
        return chart && chart == m_chart && hover == m_hovers && m_services.signIn().isCurrent(stamp, StampScope::Farm);
    };
    thread->done = [this, reply, daily] {
        // After a failed request the chart stays as open() made it until the mouse leaves.
        if (!reply->isHttpOk())
            return;
        draw(daily ? readDailyRainDetail(reply->body) : readHourlyRainDetail(reply->body), daily);
    };
    thread->Start(this, m_services.pool());
}

// Needs a chart in m_chart, which stillWanted has checked for. It replaces the provisional axis
// and adds the bars.
void RainDetailCharts::draw(const RainDetail& detail, bool daily)
{
    TimeChart* chart = m_chart;
    ChartUpdate update(*chart);
    if (detail.unit)
        chart->yAxis->setLabel(*detail.unit);
    if (detail.heading)
        chart->setTitle(*detail.heading);

    SeriesData data;
    // Stays 0 for an empty or all-zero reply, and the value axis then ends at 1. A highest value
    // of 10 gives an axis up to 12.5 for hours and 14 for days, whose upright labels need more
    // room.
    double highest = 0;
    // Values are read by the index of the times, so there must be at least as many of them. An
    // hourly time of 13 is drawn at 13.5.
    for (size_t i = 0; i < detail.times.size(); ++i) {
        // An hour's bar stands in the middle of its hour, where the night shading counts it.
        data.times.push_back(daily ? detail.times[i] : detail.times[i] + 0.5);
        data.values.push_back(detail.values[i]);
        data.labels.push_back(rainMarkText(detail.values[i]));
        highest = std::max(highest, detail.values[i]);
    }
    if (!data.times.empty()) {
        ChartSeries& bars = chart->addSeries(SeriesKind::Bars, u"detail"_s, kRainBars);
        TextMarkStyle marks;
        marks.background = Qt::transparent;
        marks.angle = daily ? 90 : 0;
        bars.setTextMarkStyle(marks);
        bars.setTextMarksShown(true);
        bars.bars()->setPen(Qt::NoPen);
        // The width counts in axis units, so 0.25 is a quarter of an hour or of a day whatever the
        // size of the chart.
        bars.bars()->setWidthType(QCPBars::wtPlotCoords);
        bars.bars()->setWidth(0.25);
        if (daily) {
            // Has to come before the data is moved into the series below. A span of 29 days gives
            // a tick every 3 days, one of 6 days a tick every day; the extra day on both sides
            // keeps the outer bars off the edges.
            const auto [first, last] = std::minmax_element(data.times.begin(), data.times.end());
            const double span = *last - *first;
            chart->xAxis->setTicker(QSharedPointer<DayTicker>::create(std::max(1.0, std::ceil(span / 10.0))));
            chart->xAxis->setRange(*first - 1, *last + 1);
        }
        bars.setData(std::move(data));
    }
    // Room above the highest bar for its value.
    chart->setValueLimits(AxisSide::Left, {0.0, highest > 0 ? highest * (daily ? 1.4 : 1.25) : 1.0});
    chart->replotChart();
    // Sent for a reply without readings too, when no bars were added.
    Q_EMIT detailDrawn();
}

} // namespace ovira

#include "moc_rain_detail_chart.cpp"
