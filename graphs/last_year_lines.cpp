/*
 * Fetches two months of readings from a year back and draws them beside this season's lines on the
 * two soil charts and the depth charts. The caller's thread builds the request from the page, a
 * pool task posts it and reads the reply into shared objects, and the done handler then adds the
 * lines. After a complete reply the view window is also moved to the days around today. The
 * outcome goes to a callback, which the menu entry uses to report that nothing was found.
 */
#include "graphs/last_year_lines.h"

#include "core/convert/dates.h"
#include "core/graphs/crop_analysis_replies.h"
#include "core/net/requests.h"
#include "core/thread/task_thread.h"
#include "graphs/chart_menus.h"
#include "graphs/chart_options.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/series_points.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/view_window.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"

#include <QLoggingCategory>

#include <cmath>
#include <memory>

namespace ovira {

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLastYear, "ovira.graphs.lastyear")

namespace {

// A chart line that gains points keeps the ones it had; the chart sorts them by time.
void appendPoints(ChartSeries* series, const PointRun& run)
{
    // The series is null when the chart has no zero line to extend; the points are then dropped.
    // setData replaces what was there, so the old times and values are copied in first.
    if (!series || run.empty())
        return;
    SeriesData data;
    const int count = series->pointCount();
    for (int i = 0; i < count; ++i) {
        data.times.push_back(series->timeAt(i));
        data.values.push_back(series->valueAt(i));
    }
    data.times.insert(data.times.end(), run.times.begin(), run.times.end());
    data.values.insert(data.values.end(), run.values.begin(), run.values.end());
    series->setData(std::move(data));
}

} // namespace

// The page's menus must exist before this is made, as the menu entry gets its action here.
LastYearLines::LastYearLines(GraphsPage& page, ProgramServices& services, ViewWindow& view, QWidget* window)
    : QObject(&page), m_page(page), m_services(services), m_view(&view), m_window(window)
{
    page.menus->setAction(u"mnuShowLastYearAlso"_s, [this] { mnuShowLastYearAlsoClick(); });
}

void LastYearLines::mnuShowLastYearAlsoClick()
{
    LoadLastYearAlso([this](bool drawn) {
        if (!drawn)
            ShowMessageTranslated(u"No data found for last year, if probe has not been installed for over a year "
                                  "please try again in a few months."_s,
                                  {}, m_window);
    });
}

// The callback gets true only if the reply was read as complete. It gets false at once when there
// is no field or top-soil line, and later when the post failed or the reply was incomplete. A
// dropped task closes the wait window without calling it.
void LastYearLines::LoadLastYearAlso(std::function<void(bool drawn)> done)
{
    MoistureCharts& charts = *m_page.charts;
    charts.chartRegs3->setLegendShown(false);
    const ChartSeries* topSoil = charts.chartRegs1->series(0);
    const SessionStamp* shown = m_page.shownField();
    // Without this season's top-soil line there is no date to go back a year from.
    if (!shown || !topSoil || topSoil->pointCount() == 0) {
        done(false);
        return;
    }
    // The last point of the line decides the period, not today: if it lies on 20 March, the
    // request runs from 20 March to 20 May of the year before.
    const QDate end = toQDate(topSoil->timeAt(topSoil->pointCount() - 1));
    const QDate from = end.addMonths(-12);

    const SignInState& state = m_services.signIn();
    FormFields form;
    form.add(u"username"_s, state.sCurrentUser)
        .add(u"password"_s, state.sCurrentPassword)
        .add(u"groepnaam"_s, shown->groep)
        .add(u"plaasnaam"_s, shown->plaas)
        .add(u"field"_s, shown->land)
        .add(u"load"_s, m_page.chartOptions().loadReadings())
        .add(u"startload"_s, formatDate(toDays(from)))
        .add(u"stopload"_s, formatDate(toDays(from.addMonths(2))))
        .add(u"addyear"_s, u"1"_s)
        .add(u"show"_s, m_page.chartOptions().showReadings())
        .add(u"id"_s, QString::number(randomId()));

    QPointer<TfrmWait> wait = LoadWaitForm(u"Loading"_s, m_window ? m_window->window() : nullptr);
    const HttpClient* client = &m_services.NetHTTPClient1();
    const QString url = WhichURL(client->url(u"/actcode/apps/getgrafieke.php"_s));
    auto answered = std::make_shared<bool>(false);
    auto read = std::make_shared<LastYearReadings>();
    auto thread = std::make_shared<TaskThread>();
    // Captures values and shared pointers only, so the task touches neither the page nor the
    // charts. Its results reach the done handler through answered and read.
    thread->work = [client, url, form, answered, read] {
        const HttpResult result = retryRequest([&] { return client->postForm(url, form); }, 5);
        *answered = result.transportOk;
        if (result.transportOk)
            *read = readLastYearReadings(result.body);
        else
            qCInfo(lcLastYear) << "nothing received:" << result.error;
    };
    // The window may be gone already; the QPointer is then null and deleting it does nothing.
    auto closeWait = [wait] { delete wait.data(); };
    thread->dropped = closeWait;
    thread->done = [this, closeWait, answered, read, done = std::move(done)] {
        closeWait();
        if (!*answered) {
            done(false);
            return;
        }
        addLines(*read);
        // An incomplete reply still has its lines added above, but the view stays where it was.
        // Otherwise it ends two months from today and spans 120 days: on 1 March of a common year
        // it runs from 1 January to 1 May. The values are fitted last, once the new period is set.
        if (read->complete && m_view) {
            m_view->SetViewEndDate(toDays(toQDate(std::floor(nowAsDays())).addMonths(2)));
            m_view->SetViewLength(120);
            m_page.btnZoomHierdieDaeClick();
        }
        done(read->complete);
    };
    // Taken before the start, so that a later load gives another number. The field alone would not
    // do: reloading the same field rebuilds the charts while the stamp still matches.
    const quint64 load = m_page.loads().last();
    // Lines of a field no longer drawn, or for charts a newer load has rebuilt, are not wanted.
    thread->stillWanted = [this, stamp = *shown, load] {
        return m_page.loads().last() == load && m_page.stillShows(stamp);
    };
    thread->Start(this, m_services.pool());
}

void LastYearLines::addLines(const LastYearReadings& read)
{
    MoistureCharts& charts = *m_page.charts;
    // The pointers refer into the readings passed in, so a target must not outlive this call.
    struct Target {
        TimeChart* chart;
        const PointRun* line;
        const PointRun* zeros;
        QString zeroTitle;
    };
    std::vector<Target> targets = {
        {charts.chartRegs1, &read.top, &read.topZero, u"0lyn"_s},
        {charts.chartRegs2, &read.bottom, &read.bottomZero, u"0lyn"_s},
    };
    // The readings need a line and a zero run for each depth chart, in the same order as the
    // charts.
    for (size_t d = 0; d < charts.depthCharts.size(); ++d)
        targets.push_back({charts.depthCharts[d], &read.depths[d], &read.depthZeros[d], u"vwk"_s});
    for (const Target& t : targets) {
        ChartUpdate hold(*t.chart);
        // Last year's values get a series of their own, while its zero points extend the chart's
        // existing zero line, found by title. That line then also covers the added period.
        ChartSeries& line = t.chart->addSeries(SeriesKind::Line, u"tekorte"_s, argb(0xFF66CDAA));
        line.setZOrder(100);
        line.setLineWidth(1);
        line.setData(pointsOf(*t.line));
        appendPoints(t.chart->findSeries(t.zeroTitle), *t.zeros);
    }
}

} // namespace ovira

#include "moc_last_year_lines.cpp"
