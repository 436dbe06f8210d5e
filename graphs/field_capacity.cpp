/*
 * Sets a probe's field capacity from the depth charts and updates the page to match. A release
 * with Ctrl posts the levels stored by the last Ctrl preview, one depth after another; a release
 * without it posts the cursor's level for the clicked depth and then moves that probe's lines.
 * Both go through the same checks and the same post function, and a busy flag turns away further
 * releases until the replies are in. Before a reply changes the charts, the page must still show
 * the field it was sent for. The remaining functions centre the axes and request and fill in the
 * simulated deficits.
 */
#include "graphs/field_capacity.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/graphs/field_capacity_replies.h"
#include "core/net/requests.h"
#include "graphs/graph_cursor.h"
#include "graphs/graphs_page.h"
#include "graphs/ml_suggestions.h"
#include "graphs/moisture_charts.h"
#include "ui/charts/chart_painters.h"
#include "ui/net/posting_threads.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QColor kPreviewColour = QColor::fromRgba(0xFF00B8B0);
const QString kErrorSaving = u"Error saving. Please try again."_s;

void removeSeriesTitled(TimeChart& chart, const QString& title)
{
    // Counts down because a removal moves the later series one place forward; counting up would
    // step over the neighbour of a removed one.
    for (int i = chart.seriesCount() - 1; i >= 0; --i)
        if (chart.series(i)->title() == title)
            chart.removeSeries(i);
}

// Fills only the times and values; the other members of the series data keep their defaults.
SeriesData simulationSeries(const PointRun& points)
{
    SeriesData data;
    data.times = points.times;
    data.values = points.values;
    return data;
}

} // namespace

// Turns the page's pointer, null while no field is drawn, into a value that callers can keep and
// compare after the page has moved on to another field.
SessionStamp shownFieldOf(const GraphsPage& page)
{
    const SessionStamp* shown = page.shownField();
    return shown ? *shown : SessionStamp{};
}

// Reads the services without a check, so they must be set by now; chart1MouseUp and
// mnuSimulateFromHereClick test them before they get here. The farm comes from the field drawn,
// not from the sign-in, so a post stays with what the user sees.
FormFields farmFields(GraphsPage& page, const QString& user, const QString& password)
{
    const SignInState& state = page.services()->signIn();
    const SessionStamp shown = shownFieldOf(page);
    FormFields fields;
    fields.add(user, state.sCurrentUser)
        .add(password, state.sCurrentPassword)
        .add(u"groepnaam"_s, shown.groep)
        .add(u"plaasnaam"_s, shown.plaas);
    return fields;
}

// Appends the probe, depth and value to the sign-in and farm fields and hands them to the shared
// write routine. The callback drops the HTTP result and passes on the outcome alone; an empty done
// is allowed and skipped.
void postFieldCapacity(GraphsPage& page, const FieldCapacityPost& post, std::function<void(WriteOutcome)> done)
{
    ProgramServices& services = *page.services();
    WriteAction action;
    action.scriptPath = u"/actcode/apps/setvwk.php"_s;
    action.fields = farmFields(page);
    action.fields.add(u"probe"_s, post.probe)
        .add(u"diepte"_s, QString::number(post.depth));
    if (!post.dte.isEmpty())
        action.fields.add(u"dte"_s, post.dte);
    action.fields.add(u"vwk"_s, post.vwk).add(u"id"_s, QString::number(randomId(0, 9999998)));
    // Setting a value twice does no harm, so a failed try is tried again.
    action.tries = 5;
    action.waitText = post.waitText;
    action.done = [done = std::move(done)](WriteOutcome outcome, const HttpResult&) {
        if (done)
            done(outcome);
    };
    postWriteAction(services.NetHTTPClient1(), services.pool(), &page, std::move(action), page.window());
}

bool chooseSingleProbe(GraphsPage& page)
{
    const bool allProbes = page.sShownProbe.compare(u"all probes"_s, Qt::CaseInsensitive) == 0;
    // Two cases have no single probe: the "all probes" choice, in any letter case, and a field
    // with a second probe while none is chosen. A field without a second probe passes with an
    // empty choice, which is filled in below, so later code can read sShownProbe without a
    // fallback.
    if (allProbes || (!page.sSecondProbe.trimmed().isEmpty() && page.sShownProbe.isEmpty())) {
        ShowMessageTranslated(u"Select a single probe first"_s);
        return false;
    }
    if (page.sShownProbe.trimmed().isEmpty())
        page.sShownProbe = page.sCurrentProbe;
    return true;
}

// Rebuilds each matching line from its own points with delta taken off, which saves loading the
// readings again. With a delta of 12, a reading of 12 becomes 0 and one of 10 becomes -2.
void shiftProbeLines(TimeChart& chart, const QString& probe, double delta)
{
    for (int i = 0; i < chart.seriesCount(); ++i) {
        ChartSeries* s = chart.series(i);
        // Probe lines are recognised by their legend title. The "vwk" line stays where it is even
        // when it carries the probe's name, since the readings move relative to it.
        if (s->title() == u"vwk"_s || s->legendTitle() != probe)
            continue;
        SeriesData data;
        for (int p = 0; p < s->pointCount(); ++p) {
            data.times.push_back(s->timeAt(p));
            data.values.push_back(s->valueAt(p) - delta);
        }
        s->setData(std::move(data));
    }
    chart.replotChart();
}

void showReloadPanel(GraphsPage& page)
{
    QWidget* panel = page.pnlReloadGraphs;
    TimeChart* top = page.charts->chartRegs1;
    // setGeometry takes coordinates of the panel's parent, so the chart's top left corner is
    // mapped there first.
    const QPoint origin = top->mapTo(panel->parentWidget(), QPoint(0, 0));
    // A strip along the top of the chart: the lines under it stay readable until the user reloads.
    panel->setGeometry(origin.x(), origin.y(), top->width(), std::min(top->height(), 40));
    panel->show();
    // The panel shares its place with the chart, so it has to be lifted above its siblings to be
    // seen and clicked.
    panel->raise();
    // The charts paint the reload hint under their lines from now on.
    for (TimeChart* chart : page.charts->all())
        chart->replotChart();
}

// Takes the stamp now and compares it when called, so it must be made before the post is sent, not
// in the reply. The QPointer makes the answer false once the page is destroyed.
std::function<bool()> stillOnField(GraphsPage& page)
{
    // Which field another screen made current since does not matter: the reply belongs to the field drawn.
    return [guard = QPointer(&page), stamp = shownFieldOf(page)] { return guard && guard->stillShows(stamp); };
}

FieldCapacityTools::FieldCapacityTools(GraphsPage& page) : QObject(&page), m_page(page)
{
}

// The position in depthCharts is the depth: the first chart gives 1, the sixth gives 6. A chart
// that is not among them gives 0, which setOneDepth takes as nothing to do.
int FieldCapacityTools::depthOf(const TimeChart& chart) const
{
    const auto& depths = m_page.charts->depthCharts;
    const auto it = std::find(depths.begin(), depths.end(), &chart);
    return it == depths.end() ? 0 : int(it - depths.begin()) + 1;
}

// Replaces the lines of the previous move, finds the reading at the pointer's time and stores each
// chart's level as the preview that setAllDepths later posts. What the user sees as a line is
// therefore the value that is sent, apart from rounding.
void FieldCapacityTools::DoMouseMoveShift(TimeChart& chart, QPointF pos)
{
    const auto& depths = m_page.charts->depthCharts;
    ChartUpdates hold(depths);
    for (TimeChart* depth : depths)
        removeSeriesTitled(*depth, u"tempo"_s);
    // The reading at the pointer's time: the six charts are built alike, so one series and point position
    // addresses the same probe and time on each.
    const double t = chart.xAxis->pixelToCoord(pos.x());
    int s = 0, p = 0;
    // Only the first "WI" series is searched, for its first point at or after the pointer's time.
    // With points at 10, 11 and 12 and the pointer at 10.4, p becomes 1.
    for (int i = 0; i < chart.seriesCount(); ++i) {
        const ChartSeries* wi = chart.series(i);
        if (wi->title() != u"WI"_s)
            continue;
        for (int k = 0; k < wi->pointCount(); ++k)
            if (wi->timeAt(k) >= t) {
                s = i;
                p = k;
                break;
            }
        break;
    }
    Preview preview;
    for (size_t n = 0; n < depths.size(); ++n) {
        TimeChart* depth = depths[n];
        const ChartSeries* source = depth->series(s);
        // A chart with fewer points than the one under the pointer gives 0 instead of a read past
        // its end.
        const double y = source && p < source->pointCount() ? source->valueAt(p) : 0;
        // The preview has six slots, so depthCharts must not hold more than six charts.
        preview.levels[n] = float(y);
        ChartSeries& line = depth->addSeries(SeriesKind::Line, u"tempo"_s, kPreviewColour);
        line.setInLegend(false);
        const QCPRange range = depth->timeRange();
        // Two points with the same value, at both ends of the visible time range, make a level
        // line across the whole chart.
        line.setData(SeriesData{{range.lower, range.upper}, {y, y}, {}, {}});
    }
    m_preview = preview;
    // The hold on the depth charts ends before the cursor code runs, so that code does not work
    // under it.
    hold.release();
    m_page.cursor->DoMouseMoveLeft(chart, pos);
}

// Needs the services, the right to edit, the present rather than history mode, no post under way
// and a field drawn. The probe is settled before the two paths part, so both can rely on
// sShownProbe naming one probe.
void FieldCapacityTools::chart1MouseUp(TimeChart& chart, bool ctrl)
{
    ProgramServices* services = m_page.services();
    if (!services || !services->signIn().bMayEditFields || services->signIn().bHistoryMode || m_busy ||
        !m_page.shownField())
        return;
    if (!chooseSingleProbe(m_page))
        return;
    if (ctrl)
        setAllDepths(chart);
    else
        setOneDepth(chart);
}

void FieldCapacityTools::setAllDepths(TimeChart& chart)
{
    // The levels must come from these charts: an older preview may be of another field.
    if (!m_preview) {
        ShowMessageTranslated(u"Hold Ctrl and move over a depth chart to choose the new levels first"_s);
        return;
    }
    // Stays set through all six posts; postDepth clears it at the end of the chain, together with
    // the panning lock.
    m_busy = true;
    chart.setTimePanning(false);
    postDepth(1, m_page.sShownProbe, formatDateTime(m_page.cursor->dCursorTime), {}, &chart);
}

// Posts one depth and lets its reply start the next, so the six writes run one at a time. The
// probe and time are handed along unchanged, so every depth gets those of the click even if the
// cursor moves meanwhile. A failed depth is noted and the chain goes on.
void FieldCapacityTools::postDepth(int depth, const QString& probe, const QString& dte, QList<int> failed,
                                   TimeChart* chart)
{
    FieldCapacityPost post;
    post.probe = probe;
    post.depth = depth;
    post.dte = dte;
    // Depths count from 1 and levels from 0, so depth 3 sends levels[2], rounded to three
    // decimals.
    post.vwk = formatNumber(roundHalfEven(double(m_preview ? m_preview->levels[size_t(depth - 1)] : 0), 3));
    post.waitText = translated(u"Setting new value for depth: "_s) + QString::number(depth);
    const QPointer<TimeChart> guard(chart);
    const auto onField = stillOnField(m_page);
    postFieldCapacity(m_page, post, [this, depth, probe, dte, failed, guard, onField](WriteOutcome outcome) mutable {
        if (outcome != WriteOutcome::Sukses)
            failed.append(depth);
        // Leaving the field ends the chain here: depths not yet posted are dropped, and the code
        // below frees the charts.
        if (depth < 6 && onField()) {
            postDepth(depth + 1, probe, dte, failed, guard);
            return;
        }
        m_busy = false;
        if (guard)
            guard->setTimePanning(true);
        // If depths 2 and 5 failed, the message ends in "2, 5". Only a run without failures, on
        // the same field, goes on to Panel24Click.
        if (!failed.isEmpty()) {
            QStringList names;
            for (int d : std::as_const(failed))
                names << QString::number(d);
            ShowPlainMessage(translated(kErrorSaving) + u"\n"_s + translated(u"Not saved for depth:"_s) + u" "_s +
                             names.join(u", "_s));
        } else if (onField()) {
            m_page.Panel24Click();
        }
    });
}

void FieldCapacityTools::setOneDepth(TimeChart& chart)
{
    const int depth = depthOf(chart);
    if (depth == 0)
        return;
    const double level = m_page.cursor->rTekort;
    // The suggestions get the level with three decimals and the post below sends two: 12.3456
    // becomes 12.346 here and 12.35 there.
    m_page.suggestions->SetMLVWKNo(depth, roundHalfEven(level, 3));
    FieldCapacityPost post;
    post.probe = m_page.sShownProbe;
    post.depth = depth;
    post.dte = formatDateTime(m_page.cursor->dCursorTime);
    post.vwk = formatNumber(roundHalfEven(level, 2));
    post.waitText = u"Setting new value"_s;
    m_busy = true;
    chart.setTimePanning(false);
    const QPointer<TimeChart> guard(&chart);
    const auto onField = stillOnField(m_page);
    const QString probe = post.probe;
    postFieldCapacity(m_page, post, [this, guard, onField, probe, level](WriteOutcome outcome) {
        m_busy = false;
        if (guard)
            guard->setTimePanning(true);
        if (outcome != WriteOutcome::Sukses) {
            ShowMessageTranslated(kErrorSaving);
            return;
        }
        if (!guard || !onField())
            return;
        // Moves the lines by the unrounded level, so the reading at the cursor lands on 0. The
        // panel comes last and offers the full reload.
        shiftProbeLines(*guard, probe, level);
        Q_EMIT m_page.fieldCapacityChanged();
        showReloadPanel(m_page);
    });
}

// Works on what each chart holds: a depth chart without a filled "vwk" line, or a soil chart
// without a deficit line, keeps its axis.
void FieldCapacityTools::btn0NaMiddelClick()
{
    for (TimeChart* chart : m_page.charts->depthCharts) {
        const ChartSeries* vwk = nullptr;
        for (int i = 0; i < chart->seriesCount() && !vwk; ++i)
            if (chart->series(i)->title().toLower().contains(u"vwk"_s) && chart->series(i)->pointCount() > 0)
                vwk = chart->series(i);
        if (!vwk)
            continue;
        // The line can change level over time, so its lowest and highest values are both passed on
        // for the centring.
        double lowest = vwk->valueAt(0), highest = lowest;
        for (int p = 1; p < vwk->pointCount(); ++p) {
            lowest = std::min(lowest, vwk->valueAt(p));
            highest = std::max(highest, vwk->valueAt(p));
        }
        const QCPRange axis = chart->yAxis->range();
        const ValueRange centred = centredOnFieldCapacity({axis.lower, axis.upper}, lowest, highest);
        chart->setValueLimits(AxisSide::Left, {centred.minimum, centred.maximum});
        chart->replotChart();
    }
    for (TimeChart* soil : {m_page.charts->chartRegs1, m_page.charts->chartRegs2}) {
        bool deficit = false;
        for (int i = 0; i < soil->seriesCount(); ++i)
            deficit = deficit || soil->series(i)->title().toLower().contains(u"tekorte"_s);
        if (!deficit)
            continue;
        const QCPRange axis = soil->yAxis->range();
        const double half = (axis.upper - axis.lower) / 2;
        // Keeps the height of the axis and puts 0 in its middle: a range from -60 to 20 spans 80
        // and becomes -40 to 40.
        soil->setValueLimits(AxisSide::Left, {-half, half});
        soil->replotChart();
    }
}

void FieldCapacityTools::mnuSimulateFromHereClick()
{
    ProgramServices* services = m_page.services();
    if (!services || !m_page.shownField())
        return;
    const double today = nowAsDays();
    // Without a deficit line that has points, the first time equals today.
    double first = today;
    if (const ChartSeries* deficit = m_page.charts->chartRegs1->findSeries(u"tekorte"_s);
        deficit && deficit->pointCount() > 0)
        first = deficit->timeAt(0);
    auto thread = std::make_shared<TMyThreadPost>();
    thread->sURL = WhichURL(services->NetHTTPClient1().url(u"/actcode/apps/getgrafieke.php"_s));
    thread->sPostData = farmFields(m_page);
    thread->sPostData.add(u"field"_s, m_page.shownField()->land)
        .add(u"startfrom"_s, formatDateTime(m_page.cursor->dChartClickTime))
        .add(u"load"_s, simulateFromHereLoad(first, today))
        .add(u"id"_s, QString::number(randomId(0, 9998)));
    thread->bGetSimulation = true;
    thread->frmToHide = LoadWaitForm(u"Simulating"_s, m_page.window());
    // Made before the post starts, so the reply is tied to the field drawn at the click.
    thread->stillWanted = stillOnField(m_page);
    m_page.startPost(thread);
}

void FieldCapacityTools::AddSimulationLines(const QByteArray& reply)
{
    const SimulationLines lines = readSimulationLines(reply);
    // An unreadable reply leaves both charts as they were.
    if (!lines.readable) {
        ShowMessageTranslated(u"Problem with data received."_s);
        return;
    }
    const std::pair<TimeChart*, const PointRun*> targets[] = {{m_page.charts->chartRegs1, &lines.top},
                                                                {m_page.charts->chartRegs2, &lines.bottom}};
    for (const auto& [chart, points] : targets) {
        // The points go into a "tekortesim" series that must already be on the chart; where there
        // is none, they are dropped.
        if (ChartSeries* simulated = chart->findSeries(u"tekortesim"_s))
            simulated->setData(simulationSeries(*points));
        chart->replotChart();
    }
}

} // namespace ovira

#include "moc_field_capacity.cpp"
