// The lower charts' views drawn at once from the field's graph tables: deficit and ETo, rain, daily ETo, root
// depth and usage per hour. A local view replaces whatever view the chart was still waiting for.
#include "core/convert/numbers.h"
#include "core/graphs/chart_view_data.h"
#include "graphs/lower_chart_series.h"
#include "graphs/lower_chart_views.h"
#include "graphs/moisture_charts.h"
#include "ui/program_services.h"
#include "ui/translation.h"

namespace ovira {

using namespace Qt::StringLiterals;
using namespace lower_chart;

namespace {

// Marks under bars that carry their own value, as whole numbers.
std::vector<QString> wholeLabels(const PointRun& run)
{
    // One label per value in the same order, so label i belongs to point i.
    std::vector<QString> labels;
    labels.reserve(run.size());
    for (double v : run.values)
        labels.push_back(formatNumber(v, 0));
    return labels;
}

} // namespace

// Draws either the crop factors or the rain gauge readings from the tables in memory, without a
// request. In the crop-factor view the CF line has to be added first: the learned crop factors
// take their start date from series 0.
void LowerChartViews::mnuShowDeficitEtoClick(TimeChart& chart, bool rain)
{
    // A local view replaces whatever view the chart was still waiting for.
    ++m_newest[slotOf(&chart)];
    ChartUpdate hold(chart);
    const ViewField field = drawnField();
    if (!rain) {
        begin(chart, u"ETc (Usage / ETo)"_s, 1, false);
        writeShowing(chart, u"etc"_s);
        const CropUseRows rows = readCropUse(m_services->memory(), field);
        ChartSeries& cf = chart.addSeries(SeriesKind::Line, u"CF"_s, argb(0xFF000000));
        cf.setInLegend(false);
        cf.setMarkers(MarkerMode::OnLine, MarkerShape::Square, 1);
        cf.setData(pointsOf(rows.cropFactor));
        // All three share stack group 1 and one colour, so they read as a single bar per date. The
        // pointers lead into rows, which lives to the end of this branch.
        const std::pair<QString, const PointRun*> stacked[] = {
            {u"Calc CF 1"_s, &rows.use}, {u"Calc CF 2"_s, &rows.useRain}, {u"Calc CF 3"_s, &rows.useStress}};
        for (const auto& [title, run] : stacked) {
            ChartSeries& s = amountBars(chart, title, 0xFF00B8B0, AxisSide::Left, 1);
            s.setInLegend(false);
            s.setData(pointsOf(*run));
        }
        // Has to follow begin(), which sets the same decimals but puts the step back to 0.
        setLeftDecimals(chart, 1, 0.1);
        // A fixed range whatever the data, so a factor above 1.3 runs out of the plot.
        chart.setValueLimits(AxisSide::Left, {0.0, 1.3});
    } else {
        begin(chart, translated(u"Rain gauge readings (mm)"_s), 1, false);
        writeShowing(chart, u"raingauge"_s);
        const RainRows rows = readRainRows(m_services->memory(), field);
        ChartSeries& bars = amountBars(chart, u"Rain"_s, kAmountBlue, AxisSide::Left, 1);
        SeriesData data = pointsOf(rows.rain);
        data.labels = wholeLabels(rows.rain);
        bars.setData(std::move(data));
        // Numbers on the bars only in views shorter than 29 days: 28 shows them, 120 does not.
        bars.setTextMarksShown(viewLength() < 29);
        // Leaves a tenth of headroom, and the decimals follow the raised value: a highest reading
        // of 15 gives 16.5 and one decimal, 19 gives 20.9 and whole numbers.
        const double maximum = rows.maximum * 1.1;
        setLeftDecimals(chart, maximum <= 20 ? 1 : 0);
        chart.setValueLimits(AxisSide::Left, {0.0, maximum});
    }
    chart.applyViewLength(viewLength());
    chart.refreshValueAxes();
    Q_EMIT viewFinished(rain ? ChartView::Rain : ChartView::DeficitEto, &chart, true);
}

void LowerChartViews::mnuShowEToClick(TimeChart& chart)
{
    // Makes the ticket of a request still under way for this chart stale, so its reply cannot draw
    // over this view.
    ++m_newest[slotOf(&chart)];
    ChartUpdate hold(chart);
    begin(chart, translated(u"Daily ETo"_s), 1, false);
    writeShowing(chart, u"eto"_s);
    const EtoRows rows = readEtoRows(m_services->memory(), drawnField());
    const std::tuple<QString, quint32, const PointRun*> lines[] = {
        {u"LTEto"_s, 0xFF0D60F4, &rows.longTerm},
        {u"Actual"_s, 0xFF2AE851, &rows.actual},
        {u"Forecast"_s, 0xFFFF0202, &rows.forecast},
    };
    for (const auto& [title, colour, run] : lines) {
        ChartSeries& s = line(chart, title, colour);
        s.setShortViewMarkers(4, MarkerMode::OnLine, 1);
        s.setData(pointsOf(*run));
    }
    chart.applyViewLength(viewLength());
    chart.refreshValueAxes();
    Q_EMIT viewFinished(ChartView::Eto, &chart, true);
}

void LowerChartViews::mnuShowRootsClick(TimeChart& chart)
{
    ++m_newest[slotOf(&chart)];
    ChartUpdate hold(chart);
    // begin() hides the legend, so its state is read first and put back afterwards; this view
    // leaves it as the user had it.
    const bool legend = chart.legendShown();
    begin(chart, translated(u"Root Depth (Topsoil)"_s), 0, false);
    chart.setLegendShown(legend);
    writeShowing(chart, u"roots"_s);
    ChartSeries& s = line(chart, translated(u"Root depth"_s), 0xFF0D60F4);
    s.setShortViewMarkers(4, MarkerMode::OnLine, 1);
    s.setData(pointsOf(readRootRows(m_services->memory(), drawnField())));
    // Depth grows downwards from 0 at the top.
    chart.setValueLimits(AxisSide::Left, {0.0, maksDiepte ? maksDiepte() : 0.0});
    // Must come after begin(), which turns the axis upright; that same reset frees the next view
    // from the inversion.
    chart.setValueInverted(AxisSide::Left, true);
    chart.applyViewLength(viewLength());
    chart.refreshValueAxes();
    Q_EMIT viewFinished(ChartView::Roots, &chart, true);
}

void LowerChartViews::mnuShowUsagePerHourClick()
{
    // This view belongs to the first lower chart alone, hence slot 0 directly below.
    TimeChart& chart = *m_charts.chartRegs3;
    ++m_newest[0];
    ChartUpdate hold(chart);
    begin(chart, translated(u"Usage / Hour (mm)"_s), 3, false);
    writeShowing(chart, u"usageperhour"_s);
    ChartSeries& bars = amountBars(chart, u"Usage"_s, kAmountBlue, AxisSide::Left, 1);
    // The cast picks pointsOf() for a plain run, while addHourlyUse() passes the full type. It
    // refers to a temporary that lives until the end of this statement, long enough for the points
    // to be made.
    bars.setData(pointsOf(static_cast<const PointRun&>(readHourlyUse(m_services->memory(), drawnField()))));
    chart.setValueLimits(AxisSide::Left, {0.0, std::nullopt});
    chart.refreshValueAxes();
    Q_EMIT viewFinished(ChartView::UsagePerHour, &chart, true);
}

} // namespace ovira
