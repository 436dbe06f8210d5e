#include "graphs/field_load.h"

#include "core/convert/dates.h"
#include "core/graphs/graph_readouts.h"
#include "core/graphs/graph_series.h"
#include "core/graphs/graph_tables.h"
#include "graphs/chart_menus.h"
#include "graphs/chart_options.h"
#include "graphs/graph_cursor.h"
#include "graphs/graph_thread.h"
#include "graphs/graphs_page.h"
#include "graphs/lower_chart_views.h"
#include "graphs/ml_suggestions.h"
#include "graphs/moisture_charts.h"
#include "graphs/period_controls.h"
#include "graphs/physiology_panel.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/view_window.h"
#include "ui/failure_message.h"
#include "ui/program_services.h"
#include "ui/wait/tfrm_wait.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>

namespace ovira {

using namespace Qt::StringLiterals;

// The charts' series and the cursor's rows of a complete reply, made on the graph worker: a year of 10-minute
// readings takes longer to sort into series than the window may stay unanswered. A second thread makes the lines of
// five depth charts meanwhile, most of the points; the worker makes the last depth's after the soil series and the
// cursor's rows, which take about as long as the other five.
struct PreparedGraphs {
    MoistureChartData charts;
    GraphReadouts readouts;

    static MoistureChartInputs inputsFor(const GrafiekeReply& reply, const LoadToken& token)
    {
        return {token.groepnaam, token.plaasnaam, token.land, reply.currentProbe, reply.secondProbe, reply.whcLevels};
    }
    PreparedGraphs(const GrafiekeReply& reply, const LoadToken& token)
    {
        const MoistureChartInputs in = inputsFor(reply, token);
        charts.earliest = nowAsDays();
        // Made here, on the workers, the charts' own containers spare the main thread filling tens of megabytes.
        const auto depthLines = [&reply, &in, &depths = charts.depths](size_t from, size_t to) {
            const double earliest = prepareDepthSeries(reply, in, depths, from, to);
            for (size_t d = from; d < to; ++d)
                MoistureCharts::prepareDepthPlotPoints(depths[d]);
            return earliest;
        };
        constexpr size_t kLaneDepths = 5;
        // Made here, by `get`, when no thread can be started.
        std::future<double> depthLane =
            std::async(std::launch::async | std::launch::deferred, depthLines, size_t{0}, kLaneDepths);
        prepareSoilSeries(reply, in, charts);
        MoistureCharts::prepareSoilPlotPoints(charts);
        readouts = GraphReadouts::fromReply(reply);
        charts.earliest = std::min({charts.earliest, depthLines(kLaneDepths, charts.depths.size()), depthLane.get()});
        prepareMoistureMarks(reply, in, charts);
        MoistureCharts::prepareMarkPlotPoints(charts);
    }
};

FieldLoad::FieldLoad(GraphsPage& page) : QObject(&page), m_page(page) {}

FieldLoad::~FieldLoad() = default;

void FieldLoad::setServices(ProgramServices* services, ViewWindow* view)
{
    m_services = services;
    m_view = view;
}

const SessionStamp* FieldLoad::shownField() const
{
    if (!m_shown || !m_services || m_shown->signIn != m_services->signIn().signInNumber())
        return nullptr;
    return &*m_shown;
}

bool FieldLoad::stillShows(const SessionStamp& field) const
{
    const SessionStamp* shown = shownField();
    return shown && *shown == field;
}

QString FieldLoad::chartFarm() const
{
    const SessionStamp* shown = shownField();
    return shown ? shown->groep + shown->plaas : m_loading.groep + m_loading.plaas;
}

void FieldLoad::LandSelect()
{
    if (m_services)
        loadField(m_services->signIn().stamp());
}

void FieldLoad::reloadShownField()
{
    if (const SessionStamp* shown = shownField())
        loadField(SessionStamp(*shown));
    else
        LandSelect();
}

void FieldLoad::reloadKeepingView()
{
    const std::optional<std::pair<double, int>> kept =
        m_view ? std::optional(std::pair{m_view->fViewEndDate(), m_view->fViewLength()}) : std::nullopt;
    reloadShownField();
    m_keptView = kept;
}

void FieldLoad::forgetField()
{
    // Nothing of the field drawn last may be acted on under the name of the one that is loading.
    GraphsPage& page = m_page;
    m_shown.reset();
    page.sCurrentProbe.clear();
    page.sSecondProbe.clear();
    page.sShownProbe.clear();
    page.sInvertedProbe.clear();
    page.bRawDataAllowed = page.bCompareSeasons = page.bShowAnalysisTools = page.bAgentNotesWaiting =
        page.bHasComments = false;
    for (QAction* item : page.fieldDetailEntries())
        item->setText({});
    page.charts->setSensorFaults({});
    page.charts->clearCaptions();
    page.cursor->setReadouts({});
    page.lblECSummary->hide();
    page.lblReen->clear();
    page.Image16->hide();
    page.enableFieldActions(false);
}

void FieldLoad::loadField(const SessionStamp& field)
{
    GraphsPage& page = m_page;
    SignInState& state = m_services->signIn();
    m_loading = field;
    Q_EMIT page.fieldLoading(field.groep, field.plaas, field.land);
    m_keptView.reset();
    page.rectCalibrateVisual->hide();
    state.sCurrentView = u"graphs"_s;
    page.chartOptions().resetForLoad();
    page.lblCaption->setText(field.land);
    auto thread = std::make_shared<TMyThreadGrafieke>();
    thread->sUser = state.sCurrentUser;
    thread->sPW = state.sCurrentPassword;
    thread->sGroep = field.groep;
    thread->sPlaas = field.plaas;
    thread->sKryLand = field.land;
    thread->sSeisoen = state.sHistorySeason;
    thread->bHistory = state.bHistoryMode;
    thread->sLoad = m_services->ReadSetting(u"quickviewdays"_s);
    thread->client = &m_services->NetHTTPClient1();
    thread->token = m_loads.next(field.groep, field.plaas, field.land);
    thread->bWriteReadings = true;
    const LoadToken token = thread->token;
    const bool history = thread->bHistory;
    // Only the newest load, for the same sign-in, is drawn: of the current field while it stays current, or of the
    // field drawn that another screen had made no longer current.
    const StampScope scope = state.isCurrent(field, StampScope::Field) ? StampScope::Field : StampScope::SignIn;
    thread->stillWanted = [this, &state, field, token, scope] {
        return m_loads.isNewest(token) && state.isCurrent(field, scope);
    };
    auto prepared = std::make_shared<std::unique_ptr<PreparedGraphs>>();
    thread->GrafiekeRead = [prepared, token](const GrafiekeReply& reply) {
        if (reply.isComplete())
            *prepared = std::make_unique<PreparedGraphs>(reply, token);
    };
    thread->GrafiekeShow = [this, token, prepared](const TMyThreadGrafieke::Result& result) {
        showGraphs(*result.reply, token, prepared->get());
    };
    thread->GrafiekeDone = [this, token, history, prepared](const TMyThreadGrafieke::Result& result) {
        LoadGraphs(*result.reply, token, prepared->get(), result.readings.get());
        if (history)
            m_page.periodControls().showAllReadings();
    };
    // The request goes out first: the waiting window is made and the page emptied while the worker waits for the
    // reply. The window is the thread's to close, in a step that runs on this thread once this call has ended.
    thread->Start(&page, m_services->pool());
    thread->frmToClose = LoadWaitForm(u"Please wait"_s, page.window());

    {
        // The last field forgotten and the charts emptied for this one, drawn once: the sensor faults cleared
        // alone had redrawn every reading of the last field. The empty charts are drawn one to a turn of the event
        // loop, so the click that asked for the field is answered first; a chart whose turn has not come when the
        // reply is drawn is drawn once, with the reply's readings.
        const ChartUpdates hold(page.charts->all(), TimeChart::Replot::Queued);
        forgetField();
        // The lower charts go back to their first views; what was asked of them for the last field is dropped.
        page.menus->clearRememberedEntry();
        page.views->backToFirstViews();
        page.charts->clearForLoad(m_view ? m_view->fViewLength() : 28);
        if (m_view)
            m_view->SetViewEndDate(todayAsDays() + 7);
    }
    page.AniIndicator8->show();
}

void FieldLoad::showGraphs(const GrafiekeReply& reply, const LoadToken& token, PreparedGraphs* prepared)
{
    if (!m_services || !m_loads.isNewest(token) || m_drawnLoad == token.number)
        return;
    m_drawnLoad = token.number;
    GraphsPage& page = m_page;
    MoistureCharts* charts = page.charts;
    SignInState& state = m_services->signIn();
    page.bGraphDataLoaded = false;
    // Everything below repaints each chart once, at the end: one chart to a turn of the event loop, so that a year of
    // readings on ten charts never holds the window for all ten at once.
    const ChartUpdates hold(charts->all(), TimeChart::Replot::Queued);
    charts->detachPainters();

    // What the reply said is taken up to where it could be read, as the loader stores its rows.
    using Reached = GrafiekeReply::Reached;
    const Reached reached = reply.reached;
    if (reached != Reached::NotJson) {
        charts->setSensorFaults(reply.sensorFaultColours);
        page.bRawDataAllowed = reply.rawDataAllowed;
        page.bAgentNotesWaiting = reply.agentNotes;
    }
    if (reached >= Reached::NoProbeList) {
        const std::pair<QAction*, const std::optional<QString>*> info[] = {
            {page.mnuFieldHectaresSize, &reply.fieldHectares},
            {page.mnuPopSeasonDates, &reply.seasonTime},
            {page.mnuPopIrrigationSystem, &reply.irrigationSystem},
            {page.mnuPopCropType, &reply.cropType},
            {page.mnuPopCultivar, &reply.cultivar},
            {page.mnuPopyearplanted, &reply.yearPlanted},
            {page.mnuPopSoilTop, &reply.soilType}};
        for (const auto& [item, text] : info)
            if (*text)
                item->setText(**text);
    }
    if (reached >= Reached::NoSchedulingDepth) {
        page.Image16->show();
        page.sCurrentProbe = reply.currentProbe;
        page.sSecondProbe = reply.secondProbe;
        page.bCompareSeasons = reply.compareSeasons;
        page.bShowAnalysisTools = reply.showAnalysisTools;
    }
    if (reached >= Reached::NoMaximumDepth) {
        if (reply.skedDiepte)
            page.rSkedDiepte = *reply.skedDiepte;
        page.sInvertedProbe = reply.invertedProbe;
    }
    PeriodControls& periods = page.periodControls();
    if (reply.isComplete()) {
        if (reply.maksDiepte)
            page.rMaksDiepte = *reply.maksDiepte;
        page.rWHCLevel = reply.whcLevels;
        charts->clearCaptions();
        charts->setDepthCaptions(reply.depthCaptions);
        page.lblReen->setText(reply.totalRain);
        page.physiology().resetPhysiology();

        // Drawn from the reply alone: the graph readings tables may still hold the field shown before.
        page.lblCaption->setText(token.land);
        std::unique_ptr<PreparedGraphs> here;
        if (!prepared)
            prepared = (here = std::make_unique<PreparedGraphs>(reply, token)).get();
        MoistureChartData& data = prepared->charts;
        if (!reply.comments)
            readMoistureComments(m_services->memory(), PreparedGraphs::inputsFor(reply, token), data);
        page.bHasComments = data.hasComments;
        MoistureBuildInputs build;
        build.viewLength = m_view ? m_view->fViewLength() : 28;
        build.currentProbe = page.sCurrentProbe;
        build.secondProbe = page.sSecondProbe;
        build.invertedProbe = page.sInvertedProbe;
        build.showRain = page.chartOptions().rainShown();
        build.skedDiepte = page.rSkedDiepte;
        build.maksDiepte = page.rMaksDiepte;
        charts->lengthUnit = state.sLengthUnit;
        charts->showgrafieke(std::move(data), build);
        page.cursor->setReadouts(std::move(prepared->readouts));
        page.applySoilShare();
        double first = todayAsDays() + 8;
        if (const ChartSeries* deficit = charts->chartRegs1->series(0); deficit && deficit->pointCount() > 0)
            first = deficit->timeAt(0);
        for (int i = 0; i < charts->chartRegs1->seriesCount(); ++i)
            if (const ChartSeries* s = charts->chartRegs1->series(i); s->pointCount() > 0)
                first = std::min(first, s->timeAt(0));
        periods.setScrollRange(first, todayAsDays() + 8);
        periods.applyView();
        charts->ResetGraphAxes();
        charts->fitValuesToView();
    }
    charts->attachPainters();
    periods.showViewEnd();
    page.AniIndicator8->hide();
    if (m_view) {
        m_view->SetViewEndDate(todayAsDays() + 7);
        // A reload that keeps the period shows it again once drawn.
        if (const auto kept = std::exchange(m_keptView, std::nullopt)) {
            m_view->SetViewLength(kept->second);
            m_view->SetViewEndDate(kept->first);
            charts->fitValuesToView();
        }
    }
}

void FieldLoad::LoadGraphs(const GrafiekeReply& reply, const LoadToken& token, PreparedGraphs* prepared,
                           GraphReadings* readings)
{
    if (!m_services || !m_loads.isNewest(token))
        return;
    showGraphs(reply, token, prepared);
    GraphsPage& page = m_page;
    SignInState& state = m_services->signIn();
    MemoryDatabase& memory = m_services->memory();
    page.bGraphDataLoaded =
        readings ? LoadGrafiekData(memory, token, reply, std::move(*readings)) : LoadGrafiekData(memory, token, reply);
    if (page.bGraphDataLoaded) {
        m_shown = SessionStamp{state.signInNumber(), token.groepnaam, token.plaasnaam, token.land};
        page.enableFieldActions(true);
    } else {
        // A reply read only in part draws nothing, and leaves nothing of a field for the page's actions either; nor
        // do charts drawn from a reply whose rows could not be stored.
        forgetField();
        if (reply.isComplete())
            page.charts->clearForLoad(m_view ? m_view->fViewLength() : 28);
        // Empty charts are never taken for a field without readings: a request that failed, or a reply that is no
        // graph data, says so. A field read whole that has no probes is no failure.
        if (reply.reached < GrafiekeReply::Reached::NoProbeList)
            ShowFailureMessage(u"Problem getting data, please try again"_s, &page);
    }
    page.suggestions->afterLoad(page.bGraphDataLoaded);
    Q_EMIT page.graphsLoaded(page.bGraphDataLoaded);
}

} // namespace ovira
