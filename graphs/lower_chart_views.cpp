/*
 * Draws the views of the two lower charts and runs the requests that some of them need. show()
 * picks the method; a view with a request goes through runDirect(), which fills a form on the main
 * thread, posts and reads on a worker, and draws back on the main thread. Each chart has a count
 * in m_newest: a request keeps the count as its ticket, and a newer view raises it, so the older
 * reply is dropped. Some views build their lines first and fill them later, others leave the old
 * drawing until a reply is there. setServices() has to come before any request.
 */
#include "graphs/lower_chart_views.h"

#include "core/convert/numbers.h"
#include "core/graphs/chart_view_data.h"
#include "core/net/requests.h"
#include "core/thread/my_thread.h"
#include "graphs/lower_chart_series.h"
#include "graphs/moisture_charts.h"
#include "ui/charts/series_points.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/view_window.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QLoggingCategory>

namespace ovira {

using namespace Qt::StringLiterals;
using namespace lower_chart;

Q_LOGGING_CATEGORY(lcChartViews, "ovira.graphs.views")

namespace {

// One view's request: posted on a worker with up to five tries, its reply read there too. The waiting window
// goes in every case, also when the result is dropped.
class TMyThreadChartView : public MyThread {
public:
    // Not owned: the client has to outlive the worker. This and the fields below are filled before
    // Start(), as Execute() reads them on the worker.
    const HttpClient* client = nullptr;
    QString sURL;
    FormFields sPostData;
    QPointer<TfrmWait> frmToClose;
    std::function<void(const QByteArray& body)> read; // on the worker, when a try got an answer
    std::function<void(bool answered)> done;         // on the main thread

protected:
    void Execute() override
    {
        // transportOk tells whether an answer came at all. Without one, read is not called and the
        // caller's reply keeps its default values.
        const HttpResult result = retryRequest([this] { return client->postForm(sURL, sPostData); }, 5);
        m_answered = result.transportOk;
        if (!m_answered)
            qCInfo(lcChartViews) << "nothing received from" << addressForLog(sURL) << result.error;
        else if (read)
            read(result.body);
    }
    void Synchronized() override
    {
        // The window goes before done, which may draw or open a message.
        closeWaitWindow();
        if (done)
            done(m_answered);
    }
    void Dropped() override { closeWaitWindow(); }

private:
    void closeWaitWindow()
    {
        // Null when the view has no waiting text or the window was already destroyed; deleting
        // null does nothing.
        delete frmToClose.data();
        frmToClose = nullptr;
    }
    // Written by Execute() on the worker and read by Synchronized() afterwards.
    bool m_answered = false;
};

// Views that build their lines before asking fill them when the reply comes; a chart that meanwhile shows
// something else is left alone.
bool holdsLines(const TimeChart& chart, int count, const QString& title, int position = 0)
{
    // The count is a minimum and the title is compared at one position only, so callers name a
    // line whose title is fixed and not translated. A missing series answers false.
    const ChartSeries* s = chart.series(position);
    return chart.seriesCount() >= count && s && s->title() == title;
}

// A few distinct colours for the depth lines, which the views leave to the chart.
constexpr quint32 kDepthColours[6] = {0xFF0000FF, 0xFF008000, 0xFFFF8C00, 0xFF800080, 0xFFA52A2A, 0xFF00CED1};

} // namespace

LowerChartViews::LowerChartViews(MoistureCharts& charts, QWidget* owner) : QObject(owner), m_charts(charts), m_owner(owner)
{
    // The right axis' labels sit inside the plot, so the lower charts keep the time axis of the column above.
    for (TimeChart* chart : {charts.chartRegs3, charts.chartregs4}) {
        chart->yAxis2->setTickLabelSide(QCPAxis::lsInside);
        chart->yAxis2->setTickLabelFont(chart->yAxis->tickLabelFont());
    }
}

// Until this is called show() does nothing and writeShowing() stores nothing. The view window may
// be null; viewLength() then falls back to 28.
void LowerChartViews::setServices(ProgramServices* services, ViewWindow* view)
{
    m_services = services;
    m_view = view;
}

// Draws nothing itself: it makes requests under way for either chart stale and stores the names of
// the first views.
void LowerChartViews::backToFirstViews()
{
    ++m_newest[0];
    ++m_newest[1];
    writeShowing(*m_charts.chartRegs3, u"etc"_s);
    writeShowing(*m_charts.chartregs4, u"eto"_s);
}

int LowerChartViews::slotOf(const TimeChart* chart) const
{
    // Any chart other than chartregs4 counts as the first one. The result indexes m_newest and
    // also picks the setting's name.
    return chart == m_charts.chartregs4 ? 1 : 0;
}

// With no field shown the names are empty, so the table readers can be called without a check of
// their own.
ViewField LowerChartViews::drawnField() const
{
    const SessionStamp* shown = shownField ? shownField() : nullptr;
    return shown ? ViewField{shown->groep, shown->plaas, shown->land} : ViewField{};
}

double LowerChartViews::viewLength() const
{
    // The fallback of 28 lies below the 29 at which rain bars lose their numbers, but above the 8
    // for hourly use.
    return m_view ? m_view->fViewLength() : 28;
}

void LowerChartViews::writeShowing(const TimeChart& chart, const QString& value)
{
    if (m_services)
        m_services->WriteSetting(slotOf(&chart) ? u"chartregs4isshowing"_s : u"chartregs3isshowing"_s, value);
}

// Takes away what the view before may have left: series, limits, an inverted left axis, a visible
// right axis, a fixed step. Views call it first and then set only what differs; settings made
// before it would be lost.
void LowerChartViews::begin(TimeChart& chart, const QString& title, int leftDecimals, bool checkBoxes)
{
    chart.clearSeries();
    chart.setTitle(title);
    chart.setLegendShown(false);
    chart.setLegendColumns(1);
    chart.setLegendCheckBoxes(checkBoxes);
    setLeftDecimals(chart, leftDecimals);
    chart.setValueInverted(AxisSide::Left, false);
    chart.setValueAxisShown(AxisSide::Right, false);
    chart.setValueLimits(AxisSide::Left, {});
    chart.setValueLimits(AxisSide::Right, {});
}

void LowerChartViews::show(ChartView view, TimeChart* chart)
{
    // Tests both that the callback is set and that it gives a field. The views called below use
    // m_services without testing it again.
    if (!m_services || !chart || !shownField || !shownField())
        return;
    switch (view) {
    case ChartView::DeficitEto:
    case ChartView::Rain:
        mnuShowDeficitEtoClick(*chart, view == ChartView::Rain);
        break;
    case ChartView::Eto:
        mnuShowEToClick(*chart);
        break;
    case ChartView::Roots:
        mnuShowRootsClick(*chart);
        break;
    case ChartView::UsagePerHour:
        // Takes no chart: like FarmPin, it draws on the first lower chart whichever one the menu
        // opened on.
        mnuShowUsagePerHourClick();
        break;
    case ChartView::DrawFromBottom:
        LoadDrawFromBottom(*chart);
        break;
    case ChartView::Volts:
        LoadVoltsSeries(*chart);
        break;
    case ChartView::EcHourly:
    case ChartView::Ec10Minutes:
        LoadECReadings(*chart, view == ChartView::Ec10Minutes);
        break;
    case ChartView::Pressure:
        LoadInlinePressure(*chart);
        break;
    case ChartView::Vpd:
    case ChartView::Dendrometer:
        LoadVPDSeries(*chart, view == ChartView::Dendrometer);
        break;
    case ChartView::SoilTemps:
    case ChartView::Canopy:
    case ChartView::Humidity:
        LoadSoilTempSeries(*chart, view);
        break;
    case ChartView::FlowDaily:
    case ChartView::FlowDetailed:
    case ChartView::FlowPerDripper:
        LoadFlowMeterChart(*chart, view);
        break;
    case ChartView::ActualIrrigation:
        LoadActualIrrigationSeries(*chart);
        break;
    case ChartView::FarmPin:
        LoadFarmPinData();
        break;
    case ChartView::None:
        break;
    }
}

// ---- Views with a request of their own ----

template <typename Reply>
void LowerChartViews::runDirect(ChartView view, TimeChart* chart, std::function<Reply(const QByteArray&)> read,
                                std::function<void(const Reply&)> draw, std::function<void()> nothing, bool adds)
{
    // Shared path of the views with a request. read runs on the worker and turns the body into a
    // Reply; draw runs on the main thread when something was received, and nothing, if given, when
    // it was not. Everything the worker needs is gathered here first.
    const ChartViewSpec& spec = chartViewSpec(view);
    const SessionStamp* shown = shownField ? shownField() : nullptr;
    if (!shown)
        return;
    // Copied, since the field shown may change while the request runs; the copy goes into the form
    // and is compared again on return.
    const SessionStamp stamp = *shown;
    const SignInState& state = m_services->signIn();
    const int slot = slotOf(chart);
    // A view that replaces the drawing raises the count; one that adds to it keeps the count. With
    // the count at 4, a replacing view gets ticket 5 and a request holding 4 is dropped, whereas
    // an adding view also holds 4 and lets that request finish.
    const quint64 ticket = adds ? m_newest[slot] : ++m_newest[slot];

    auto thread = std::make_shared<TMyThreadChartView>();
    thread->client = &m_services->NetHTTPClient1();
    thread->sURL = WhichURL(m_services->NetHTTPClient1().url(QString::fromLatin1(spec.script)));
    FormFields& form = thread->sPostData;
    form.add(u"username"_s, state.sCurrentUser)
        .add(u"password"_s, state.sCurrentPassword)
        .add(u"groepnaam"_s, stamp.groep)
        .add(u"plaasnaam"_s, stamp.plaas)
        .add(u"field"_s, stamp.land);
    // The setting is sent at most once, before or after the id as the view's spec says; with any
    // other place it is not sent.
    const QString load = m_services->ReadSetting(u"quickviewdays"_s);
    if (spec.load == LoadPlace::BeforeId)
        form.add(u"load"_s, load);
    if (spec.extraName)
        form.add(QString::fromLatin1(spec.extraName), QString::fromLatin1(spec.extraValue));
    form.add(u"id"_s, QString::number(randomId()));
    if (spec.load == LoadPlace::AfterId)
        form.add(u"load"_s, load);
    if (spec.waitingText)
        thread->frmToClose = LoadWaitForm(QString::fromLatin1(spec.waitingText), m_owner->window());

    // Shared by the two closures: the worker fills it, the main thread reads it afterwards, and it
    // lives as long as either needs it.
    auto reply = std::make_shared<Reply>();
    // Runs on the worker, so the readers handed in must not touch charts, settings or sign-in;
    // they get such values by copy.
    thread->read = [reply, read = std::move(read)](const QByteArray& body) { *reply = read(body); };
    QPointer<TimeChart> target = chart;
    // Only for the field still drawn, and only while no other view was asked of that chart since.
    thread->stillWanted = [this, stamp, slot, ticket, target] {
        const SessionStamp* drawn = shownField();
        return target && m_newest[slot] == ticket && drawn && *drawn == stamp;
    };
    thread->done = [this, view, target, reply, draw = std::move(draw), nothing = std::move(nothing)](bool answered) {
        if (!target)
            return;
        // An answer alone is not enough: the reader must also have marked the reply as received.
        // Otherwise the view takes the path for nothing.
        const bool received = answered && reply->received;
        if (received) {
            // Keeps points, view length and axes in one update. The axes are refreshed last
            // because draw sets the points and limits they depend on.
            ChartUpdate hold(*target);
            draw(*reply);
            target->applyViewLength(viewLength());
            target->refreshValueAxes();
        } else if (nothing) {
            nothing();
        }
        // Sent for success and for failure, but not for a dropped request, where only the waiting
        // window is closed.
        Q_EMIT viewFinished(view, target, received);
    };
    thread->Start(this, m_services->pool());
}

void LowerChartViews::LoadECReadings(TimeChart& chart, bool tenMinutes)
{
    // The empty view is there at once; the readings fill it when they come.
    {
        ChartUpdate hold(chart);
        begin(chart, translated(u"EC Sensor Data"_s) + u" (mS/cm)"_s, 2, true);
        writeShowing(chart, u"ec"_s);
        // The order of adding is the order the reply is filled in: flow bars at 0, inline EC at 1,
        // depths 1 to 6 at 2 to 7.
        amountBars(chart, tenMinutes ? u"10min Flow"_s : u"Hourly Flow"_s, kAmountBlue, AxisSide::Right);
        chart.setValueAxisShown(AxisSide::Right, true);
        line(chart, u"Inline EC"_s, 0xFF000000);
        for (int d = 0; d < 6; ++d)
            line(chart, u"Depth "_s + QString::number(d + 1), kDepthColours[d]).setInLegend(false);
    }
    // Read here on the main thread and captured by value, so that the reader on the worker and the
    // drawing later go by the same answer.
    const bool summaries = m_services->signIn().bMayEditData;
    QPointer<TimeChart> target = &chart;
    runDirect<EcReply>(
        tenMinutes ? ChartView::Ec10Minutes : ChartView::EcHourly, &chart,
        [summaries](const QByteArray& body) { return readEcReply(body, summaries); },
        [target, summaries](const EcReply& r) {
            // No null test needed: done has already returned if the chart is gone.
            TimeChart& c = *target;
            // Eight series are the bars, inline EC and six depths. The title is checked at
            // position 1 because the bars at 0 are named differently for hourly and ten-minute
            // flow.
            if (!holdsLines(c, 8, u"Inline EC"_s, 1))
                return;
            c.series(0)->setData(pointsOf(r.flow, argb(kAmountBlue)));
            c.series(1)->setData(pointsOf(r.inlineEc));
            for (int d = 0; d < 6; ++d)
                c.series(2 + d)->setData(pointsOf(r.depths[size_t(d)]));
            if (summaries) {
                // Added only now, behind the eight lines, so the positions used above stay as they
                // were.
                ChartSeries& comment = c.addSeries(SeriesKind::Points, u"comment"_s, argb(0xFF800080));
                comment.setInLegend(false);
                comment.setMarkers(MarkerMode::InsteadOfLine, MarkerShape::Circle, 6);
                comment.setMarkerOutline(Qt::white);
                comment.setData(pointsOf(r.summaries));
            }
            // A tenth of headroom: a highest EC of 2 gives an axis up to 2.2.
            c.setValueLimits(AxisSide::Left, {0.0, r.maxEc * 1.1});
            // An axis needs some span; with no flow at all nothing is drawn on it.
            c.setValueLimits(AxisSide::Right, {0.0, r.maxFlow > 0 ? r.maxFlow * 1.1 : 1.0});
        });
}

void LowerChartViews::LoadInlinePressure(TimeChart& chart)
{
    {
        ChartUpdate hold(chart);
        begin(chart, translated(u"Inline PS Sensor Data"_s) + u" (kPa)"_s, 0, true);
        writeShowing(chart, u"ps"_s);
        // The title doubles as the mark that holdsLines() looks for below, so both texts have to
        // change together.
        line(chart, u"Inline Pressure"_s, 0xFF008000);
    }
    QPointer<TimeChart> target = &chart;
    runDirect<PressureReply>(
        ChartView::Pressure, &chart, [](const QByteArray& body) { return readPressureReply(body); },
        [target](const PressureReply& r) {
            if (!holdsLines(*target, 1, u"Inline Pressure"_s))
                return;
            target->series(0)->setData(pointsOf(r.pressure));
            target->setValueLimits(AxisSide::Left, {0.0, r.maximum * 1.1});
        });
}

// The drawing before stays, without its legend, until a reply is there; begin() and the stored
// view name wait for it as well. If nothing comes, the old series and the old setting remain.
void LowerChartViews::LoadVoltsSeries(TimeChart& chart)
{
    chart.setLegendShown(false);
    chart.replotChart();
    QPointer<TimeChart> target = &chart;
    runDirect<TimeValuesReply>(
        ChartView::Volts, &chart,
        [](const QByteArray& body) { return readTimeValuesReply(body, "grafieke", false); },
        [this, target](const TimeValuesReply& r) {
            begin(*target, translated(u"Volts"_s), 1, false);
            // begin() has just reset the step to 0, so the step of 0.5 comes after it; on the
            // fixed axis from 0 to 5 that makes ten steps.
            setLeftDecimals(*target, 1, 0.5);
            writeShowing(*target, u"volts"_s);
            line(*target, translated(u"Volts"_s), 0xFF0000FF).setData(pointsOf(r.points));
            target->setValueLimits(AxisSide::Left, {0.0, 5.0});
        });
}

void LowerChartViews::LoadVPDSeries(TimeChart& chart, bool dendrometer)
{
    {
        ChartUpdate hold(chart);
        begin(chart, dendrometer ? translated(u"Dendrometer"_s) : translated(u"VPD (kPa)"_s), 1, false);
        writeShowing(chart, dendrometer ? u"dendro"_s : u"vpd"_s);
        chart.setLegendShown(true);
        if (dendrometer) {
            line(chart, u"Dendrometer (mm)"_s, 0xFF000000, 1);
        } else {
            line(chart, translated(u"VPD"_s) + u" (kPa)"_s, 0xFF008000);
            line(chart, u"VPD Level Low"_s, 0xFF0000FF);
            line(chart, u"VPD Level High"_s, 0xFFFF0000);
        }
    }
    // Decided before the request and captured, so the reply is drawn by the rights held at the
    // click. The dendrometer view has no hourly bars.
    const bool hourlyUse = !dendrometer && m_services->signIn().bMayEditData;
    QPointer<TimeChart> target = &chart;
    runDirect<VpdReply>(
        dendrometer ? ChartView::Dendrometer : ChartView::Vpd, &chart,
        [](const QByteArray& body) { return readVpdReply(body); },
        [this, target, dendrometer, hourlyUse](const VpdReply& r) {
            TimeChart& c = *target;
            // For VPD the second line is checked, since the first one's title is translated and
            // differs by language.
            if (!holdsLines(c, dendrometer ? 1 : 3, dendrometer ? u"Dendrometer (mm)"_s : u"VPD Level Low"_s,
                            dendrometer ? 0 : 1))
                return;
            if (dendrometer) {
                ChartSeries* s = c.series(0);
                s->setData(pointsOf(r.dendro));
                // A field without a dendrometer shows an empty chart rather than a legend for nothing.
                s->setShown(!r.dendro.empty());
                s->setInLegend(!r.dendro.empty());
                return;
            }
            c.series(0)->setData(pointsOf(r.vpd));
            c.series(1)->setData(pointsOf(r.levelLow));
            c.series(2)->setData(pointsOf(r.levelHigh));
            // Comes after the three lines are filled and relies on their order.
            if (hourlyUse)
                addHourlyUse(c);
        });
}

// Expects VPD, low level and high level at positions 0, 1 and 2, as LoadVPDSeries() adds them;
// series 0 and 2 are used without a null test.
void LowerChartViews::addHourlyUse(TimeChart& chart)
{
    chart.setLegendCheckBoxes(true);
    ChartSeries& bars = amountBars(chart, u"Usage / Hour"_s, kAmountBlue, AxisSide::Right, 1);
    // A low order puts the bars behind the lines.
    bars.setZOrder(-10);
    chart.setValueAxisShown(AxisSide::Right, true);
    chart.setValueLimits(AxisSide::Right, {0.0, std::nullopt});
    bars.setData(pointsOf(readHourlyUse(m_services->memory(), drawnField())));
    bars.setTextMarkStyle({90, 0, Qt::black, Qt::transparent, false});
    // Numbers only in views shorter than 8 days: 7 shows them, 14 does not.
    bars.setTextMarksShown(viewLength() < 8);
    // The VPD line and the high level change places, in the drawing and in the legend.
    ChartSeries* vpd = chart.series(0);
    ChartSeries* high = chart.series(2);
    // Saved first, because the VPD line's order is overwritten before the high level takes it.
    // With VPD at 1 and high at 3, VPD goes to 4 and high to 1.
    const int z = vpd->zOrder();
    vpd->setZOrder(high->zOrder() + 1);
    high->setZOrder(z);
    // The legend is emptied and filled again because its entries follow the order of joining:
    // high, low, VPD, bars. The positions in the chart do not change.
    for (ChartSeries* s : {vpd, chart.series(1), high, &bars})
        s->setInLegend(false);
    for (ChartSeries* s : {high, chart.series(1), vpd, &bars})
        s->setInLegend(true);
    // Four entries one under the other stood taller than a lower chart's plot: two to a row.
    chart.setLegendColumns(2);
}

void LowerChartViews::LoadSoilTempSeries(TimeChart& chart, ChartView kind)
{
    // Any kind other than humidity and canopy counts as soil temperatures.
    const QString key = kind == ChartView::Humidity ? u"humidity"_s
                        : kind == ChartView::Canopy ? u"canopy"_s
                                                    : u"soiltemps"_s;
    // Stored before the request, since this view is drawn whether or not a reply comes.
    writeShowing(chart, key);
    // Taken on the main thread and handed to the reader by value; without a callback the probe is
    // an empty text.
    const QString probe = currentProbe ? currentProbe().trimmed() : QString();
    QPointer<TimeChart> target = &chart;
    // Whatever came, the view's lines and title are drawn; only the points depend on the reply.
    auto build = [this, target, kind](const SoilTempReply* r) {
        // Called with the reply, or with null when nothing came. Null gives the same title and
        // lines without points.
        TimeChart& c = *target;
        // On a reply this update lies inside the one runDirect() already holds; without a reply it
        // is the only one.
        ChartUpdate hold(c);
        const QString title = kind == ChartView::Humidity ? u"Humidity"_s
                              : kind == ChartView::Canopy ? u"Canopy Temperatures"_s
                                                          : u"Soil Temperatures"_s;
        begin(c, title, 0, false);
        if (kind == ChartView::SoilTemps) {
            for (int d = 0; d < 6; ++d) {
                // The two upper depths are drawn with width 3, the other four with 2.
                ChartSeries& s = line(c, u"Depth "_s + QString::number(d + 1), kDepthColours[d], d < 2 ? 3 : 2);
                // A title from the reply replaces "Depth n" in the legend; an empty one leaves
                // that text.
                if (r && !r->depthTitles[size_t(d)].isEmpty())
                    s.setLegendTitle(r->depthTitles[size_t(d)]);
                if (r)
                    s.setData(pointsOf(r->depths[size_t(d)]));
            }
        } else if (kind == ChartView::Canopy) {
            ChartSeries& canopy = line(c, u"Canopy Temperature"_s, 0xFF008000);
            ChartSeries& outside = line(c, u"Outside Temperature"_s, 0xFFFF0000);
            if (r) {
                canopy.setData(pointsOf(r->canopy));
                outside.setData(pointsOf(r->outside));
            }
        } else {
            setLeftDecimals(c, 0, 25);
            ChartSeries& humidity = line(c, u"Humidity"_s, 0xFF0000FF);
            if (r)
                humidity.setData(pointsOf(r->humidity));
        }
        // The first series decides for all: without points in it, the legend stays hidden.
        c.setLegendShown(c.series(0) && c.series(0)->pointCount() > 0);
        // Check boxes need at least two lines, so humidity with its single line gets none.
        c.setLegendCheckBoxes(c.seriesCount() > 1);
    };
    runDirect<SoilTempReply>(
        kind, &chart, [probe](const QByteArray& body) { return readSoilTempReply(body, probe); },
        [build](const SoilTempReply& r) { build(&r); },
        [build, target] {
            // runDirect() refreshes the axes only after a received reply, so this path does it
            // itself once the empty view is built.
            build(nullptr);
            target->refreshValueAxes();
        });
}

// Like the volts view, it leaves the old series in place until a reply is there, then starts over
// with begin().
void LowerChartViews::LoadDrawFromBottom(TimeChart& chart)
{
    chart.setLegendShown(false);
    chart.replotChart();
    QPointer<TimeChart> target = &chart;
    runDirect<TimeValuesReply>(
        ChartView::DrawFromBottom, &chart,
        [](const QByteArray& body) { return readTimeValuesReply(body, "grafieke", false); },
        [this, target](const TimeValuesReply& r) {
            begin(*target, translated(u"Draw From Bottomsoil"_s), 2, false);
            writeShowing(*target, u"Draw from Bottom Soil Factor"_s);
            line(*target, u"draw"_s, 0xFF0000FF).setData(pointsOf(r.points));
            // A fixed range: values above 1 fall outside the plot.
            target->setValueLimits(AxisSide::Left, {0.0, 1.0});
        });
}

// Three menu entries share this method and its reader; entry selects the script, the title, the
// decimals and the stored name. The old series stay until a reply is there.
void LowerChartViews::LoadFlowMeterChart(TimeChart& chart, ChartView entry)
{
    chart.setLegendShown(false);
    chart.replotChart();
    QPointer<TimeChart> target = &chart;
    runDirect<FlowMeterReply>(
        entry, &chart, [](const QByteArray& body) { return readFlowMeterReply(body); },
        [this, target, entry](const FlowMeterReply& r) {
            TimeChart& c = *target;
            const bool dripper = entry == ChartView::FlowPerDripper;
            begin(c, translated(u"Flow Meter"_s), dripper ? 1 : 0, false);
            // Each of the three entries has its own name in the spec table, so the stored view
            // tells them apart.
            writeShowing(c, QString::fromLatin1(chartViewSpec(entry).setting));
            const QString title = entry == ChartView::FlowDaily      ? u"Flow Daily"_s
                                  : entry == ChartView::FlowDetailed ? u"Flow Meter"_s
                                                                     : u"Liter per Dripper/Micro"_s;
            ChartSeries& bars = amountBars(c, title, kAmountBlue);
            SeriesData data = pointsOf(r.flow);
            // One colour per flag, in the order of the bars. An unflagged entry gets an invalid
            // QColor, which keeps the positions in step.
            data.colours.reserve(r.red.size());
            for (bool red : r.red)
                data.colours.push_back(red ? argb(0xFFFF0000) : QColor());
            bars.setData(std::move(data));
            line(c, u"Expected Flow"_s, 0xFF008000, 1).setData(pointsOf(r.expected));
            // Here level only decides whether the legend is shown.
            c.setLegendShown(r.level > 0);
            c.setValueLimits(AxisSide::Left, {0.0, std::nullopt});
        });
}

// Replaces the drawing only on a received reply; otherwise the old series stay, with their legend
// hidden, and the user gets a message.
void LowerChartViews::LoadActualIrrigationSeries(TimeChart& chart)
{
    chart.setLegendShown(false);
    chart.replotChart();
    QPointer<TimeChart> target = &chart;
    runDirect<TimeValuesReply>(
        ChartView::ActualIrrigation, &chart,
        [](const QByteArray& body) { return readTimeValuesReply(body, "grafieke", true); },
        [this, target](const TimeValuesReply& r) {
            begin(*target, translated(u"Actual Irrigation Data"_s), 1, false);
            writeShowing(*target, u"actualirrigation"_s);
            amountBars(*target, u"flow"_s, kAmountBlue).setData(pointsOf(r.points));
            target->setValueLimits(AxisSide::Left, {0.0, std::nullopt});
        },
        [] {
            // Reached when no answer came and also when the answer was not marked as received.
            ShowMessageTranslated(u"This function requires that your irrigation system exports data to Ovira. Speak "
                                  "to your agent to set it up if you have automatic valve system in place."_s);
        });
}

// Lays bars over whatever the first lower chart shows. So there is no begin(), no stored view
// name, and the last argument of runDirect() is true, which leaves the chart's count as it is. A
// view chosen later still raises the count and drops this reply.
void LowerChartViews::LoadFarmPinData()
{
    TimeChart& chart = *m_charts.chartRegs3;
    chart.setLegendShown(false);
    chart.replotChart();
    QPointer<TimeChart> target = &chart;
    runDirect<TimeValuesReply>(
        ChartView::FarmPin, &chart, [](const QByteArray& body) { return readTimeValuesReply(body, "main", true); },
        [target](const TimeValuesReply& r) {
            ChartSeries& bars = target->addSeries(SeriesKind::Bars, u"flow"_s, argb(0xFFFFA500));
            bars.setBarWidthPixels(1);
            SeriesData data = pointsOf(r.points);
            // One label per value in the same order, so each bar carries its own number whatever
            // the view length.
            data.labels.reserve(r.points.size());
            for (double v : r.points.values)
                data.labels.push_back(formatNumber(v));
            bars.setData(std::move(data));
            bars.setTextMarksShown(true);
        },
        [] { ShowMessageTranslated(u"No FarmPin data found for this field."_s); }, true);
}

} // namespace ovira

#include "moc_lower_chart_views.cpp"
