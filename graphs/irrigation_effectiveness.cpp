/*
 * Compares the irrigation recommended with the irrigation given, as bars on chartRegs3 or in a
 * report sent by e-mail. For the bars, the menu click empties and claims the chart and posts a
 * request; the page later hands the reply to LoadIrrigationAnalysis, which draws into the chart
 * prepared by the click. The e-mail goes out as a write action and touches no chart. Both requests
 * start at the date given by startDate. A separate reply adds bars of the irrigation given to
 * chartRegs1.
 */
#include "graphs/irrigation_effectiveness.h"

#include "core/convert/dates.h"
#include "core/graphs/crop_analysis_replies.h"
#include "graphs/chart_menus.h"
#include "graphs/graphs_page.h"
#include "graphs/lower_chart_views.h"
#include "graphs/moisture_charts.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/series_points.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/value_ticker.h"
#include "ui/net/posting_threads.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kScript = u"/actcode/apps/getIrrigationsGiven.php"_s;
const QString kAnalysing = u"Please wait a few seconds while analysing data."_s;

// Carries the labels and colours over with the points, in the order they were read. The
// recommended bars have neither and are made with pointsOf alone.
SeriesData barsOf(const IrrigationAnalysis& read)
{
    SeriesData data = pointsOf(read.actual);
    data.labels = read.actualLabels;
    for (quint32 colour : read.actualColours)
        data.colours.push_back(argb(colour));
    return data;
}

// Bars a given part of a day wide, whatever the period shown.
ChartSeries& dayBars(TimeChart& chart, const QString& title, quint32 colour, double dayPart, int transparency = 0)
{
    ChartSeries& bars = chart.addSeries(SeriesKind::Bars, title, argb(colour));
    bars.setTransparency(transparency);
    // Plot coordinates make the width a length of time on an axis that counts in days: 0.45 is
    // 10.8 hours and 0.15 is 3.6 hours. The bars therefore widen and narrow with the zoom.
    bars.bars()->setWidthType(QCPBars::wtPlotCoords);
    bars.bars()->setWidth(dayPart);
    bars.bars()->setPen(Qt::NoPen);
    return bars;
}

} // namespace

// The page's menus must exist already. Setting page.effectiveness is what lets replies through, as
// the page drops analysis replies while that pointer is null. The page is the QObject parent and
// so deletes this object.
IrrigationEffectiveness::IrrigationEffectiveness(GraphsPage& page, ProgramServices& services, QWidget* window)
    : QObject(&page), m_page(page), m_services(services), m_window(window)
{
    page.effectiveness = this;
    page.menus->setAction(u"mnuAnalyseEffectiveness"_s, [this] { mnuAnalyseEffectivenessClick(); });
    page.menus->setAction(u"mnuAnalyseEmail"_s, [this] { mnuAnalyseEmailClick(); });
}

// Series 0 of chartRegs1 has to be the top-soil line. Without points in it the date is today less
// three calendar months, so 15 May gives 15 February.
QString IrrigationEffectiveness::startDate() const
{
    if (const ChartSeries* top = m_page.charts->chartRegs1->series(0); top && top->pointCount() > 0)
        return formatDate(top->timeAt(0));
    return formatDate(toDays(toQDate(std::floor(nowAsDays())).addMonths(-3)));
}

void IrrigationEffectiveness::mnuAnalyseEffectivenessClick()
{
    const SessionStamp* shown = m_page.shownField();
    if (!shown)
        return;
    // A copy, because the request outlives this call and its check must compare with the field
    // asked for, not with whichever is shown by then.
    const SessionStamp field = *shown;
    TimeChart& chart = *m_page.charts->chartRegs3;
    // The analysis is the chart's view now: a view still on its way there is no longer wanted, and this one
    // only while no other view is asked of the chart.
    const quint64 ticket = m_page.views->claimChart(&chart);
    {
        ChartUpdate hold(chart);
        chart.clearSeries();
        chart.setTitle(u"Effectiveness Analysis"_s);
        chart.setLegendShown(false);
        chart.setValueInverted(AxisSide::Left, false);
        chart.setValueAxisShown(AxisSide::Right, false);
        chart.setValueLimits(AxisSide::Left, {0.0, std::nullopt});
        // Millimetres in whole numbers, whatever steps the view before used.
        if (auto* ticker = dynamic_cast<ValueTicker*>(chart.yAxis->ticker().data())) {
            ticker->setFormat(0, true, false);
            ticker->setStep(0);
        }
    }
    const SignInState& state = m_services.signIn();
    auto thread = std::make_shared<TMyThreadPostOnly>();
    thread->sURL = WhichURL(m_services.NetHTTPClient1().url(kScript));
    thread->sPostData = irrigationsGivenForm(state, field, u"analysis"_s, startDate());
    thread->bAnalyseData = true;
    thread->frmToHide = LoadWaitForm(kAnalysing, m_window ? m_window->window() : nullptr);
    QPointer<TimeChart> target = &chart;
    // The reply is wanted only while the chart still exists, no other view has claimed it since
    // and the same field is shown. The QPointer turns null if the chart is deleted during the
    // wait.
    thread->stillWanted = [this, field, ticket, target] {
        return target && m_page.views->chartTicket(target) == ticket && m_page.stillShows(field);
    };
    m_page.startPost(thread);
}

void IrrigationEffectiveness::mnuAnalyseEmailClick()
{
    const SessionStamp* shown = m_page.shownField();
    if (!shown)
        return;
    WriteAction action;
    action.scriptPath = kScript;
    action.fields = irrigationsGivenForm(m_services.signIn(), *shown, u"email"_s, startDate());
    action.waitText = u"Preparing and sending report to your email address, note this may take a while to process."_s;
    // Whatever the service answers, the report is on its way; only a post that never got there is worth a word.
    action.connectionMessage = u"Problem with connection"_s;
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action),
                    m_window ? m_window->window() : nullptr);
}

// Draws both sets of bars without clearing the chart, relying on mnuAnalyseEffectivenessClick to
// have emptied it. The setting written here names the view now shown, which
// GraphsPage::chart1Scroll also reads.
void IrrigationEffectiveness::LoadIrrigationAnalysis(const QByteArray& reply)
{
    TimeChart& chart = *m_page.charts->chartRegs3;
    m_services.WriteSetting(u"chartregs3isshowing"_s, u"analysis"_s);
    const IrrigationAnalysis read = readIrrigationAnalysis(reply, 0);
    ChartUpdate hold(chart);
    chart.setLegendCheckBoxes(false);
    // Made once and used again for later analyses. The chart owns the group, and the QPointer
    // turns null if it is deleted.
    if (!m_sideBySide)
        m_sideBySide = new QCPBarsGroup(&chart);
    m_sideBySide->setSpacing(0);
    ChartSeries& recommended = dayBars(chart, u"Recommended by Ovira"_s, 0xFF008000, 0.45);
    ChartSeries& actual = dayBars(chart, u"Actual"_s, 0xFF000000, 0.45);
    // Bars in a group stand in the order they join it, so "Recommended by Ovira" comes left of
    // "Actual". At 0.45 each and without spacing, a pair fills 0.9 of a day and leaves a gap
    // before the next.
    for (ChartSeries* s : {&recommended, &actual})
        s->bars()->setBarsGroup(m_sideBySide);
    chart.setLegendShown(true);
    recommended.setData(pointsOf(read.recommended));
    actual.setData(barsOf(read));
    chart.refreshValueAxes();
}

// Adds to the lines already on the chart, so nothing is cleared, and the bars are narrower and
// partly transparent. The limit passed is 2 here, where the full analysis passes 0.
void IrrigationEffectiveness::LoadIrrigationAnalysisTopsoil(const QByteArray& reply)
{
    TimeChart& chart = *m_page.charts->chartRegs1;
    const IrrigationAnalysis read = readIrrigationAnalysis(reply, 2);
    ChartUpdate hold(chart);
    ChartSeries& actual = dayBars(chart, u"Actual"_s, 0xFF000000, 0.15, 30);
    actual.setData(barsOf(read));
}

} // namespace ovira

#include "moc_irrigation_effectiveness.cpp"
