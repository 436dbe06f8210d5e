/*
 * Builds the ten charts of the graphs page, fills them with a field's data and keeps their axes,
 * captions and background bands. A load runs from clearForLoad, which empties the charts and marks
 * them not ready, to showgrafieke, which adds the series, resets the value axes and marks them
 * ready; the prepare functions work on the data before it is handed over. Series order matters,
 * because the soil charts' lines are looked up by position. Value limits are set in layers:
 * automatic first, then a fit or zoom, with the saved soil limits put on last after a reset or a
 * fit. The depths kept from the last field drawn feed the layer captions until clearCaptions drops
 * them.
 */
#include "graphs/moisture_charts.h"

#include "core/convert/numbers.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/series_points.h"
#include "ui/charts/value_ticker.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

#include <cmath>
#include <memory>
#include <vector>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Fixed margins, so the charts of one column line their plots up whatever their labels.
constexpr int kLeftMargin = 52;
constexpr int kRightMargin = 8;
constexpr int kTimeLabelsHeight = 22;

void prepareChart(TimeChart* chart, const QString& name, int decimals, bool timeLabels)
{
    chart->setObjectName(name);
    chart->setMinimumHeight(20);
    // The top margin alone is left to the layout, so that it can make room for a title; left,
    // right and bottom stay as set on the next line.
    chart->axisRect()->setAutoMargins(QCP::msTop);
    chart->axisRect()->setMargins(QMargins(kLeftMargin, 2, kRightMargin, timeLabels ? kTimeLabelsHeight : 2));
    // clearForLoad casts the lower charts' tickers back to ValueTicker without a check, so the
    // type set here must stay.
    chart->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new ValueTicker(decimals, false)));
    chart->yAxis->setTickLabelFont(QFont(chart->font().family(), 8));
    chart->xAxis->setTickLabelFont(QFont(chart->font().family(), 8));
    chart->setTimeLabelsShown(timeLabels);
}

ChartSeries& addBars(TimeChart* chart, SeriesKind kind, const QString& title, quint32 colour)
{
    ChartSeries& s = chart->addSeries(kind, title, argb(colour));
    s.setBarWidthPixels(2);
    return s;
}

// The first six lines both soil charts share, in their positions: the deficit (markers instead of the line for
// views up to `deficitMarkerDays`), the simulated deficit, irrigation, room for rain, the second irrigation line
// (empty) and the zero line. Returns the deficit line.
ChartSeries& addLayerLines(TimeChart* c, SoilLayerSeries& layer, int deficitMarkerDays)
{
    // fitValuesToView reads the deficit, simulated and irrigation lines by index, so a line put in
    // or left out here would make it measure the wrong ones.
    ChartSeries& deficit = c->addSeries(SeriesKind::Line, u"tekorte"_s, argb(0xFF000000));
    deficit.setLineWidth(2);
    deficit.setShortViewMarkers(deficitMarkerDays, MarkerMode::InsteadOfLine, 1);
    deficit.setData(takePointsOf(layer.deficit));
    ChartSeries& sim = c->addSeries(SeriesKind::Line, u"tekortesim"_s, argb(0xFF00B8B0));
    sim.setLineWidth(2);
    sim.setShortViewMarkers(3, MarkerMode::OnLine, 1);
    sim.setData(takePointsOf(layer.simulated));
    c->addSeries(SeriesKind::Line, u"tekortebespr"_s, argb(0xFF0000FF)).setData(takePointsOf(layer.irrigation));
    c->addSeries(SeriesKind::Line, u"pvrseries"_s, argb(0xFFFF00FF)).setData(takePointsOf(layer.roomForRain));
    // Holds index 4 even without points; without it the zero line would move up from index 5.
    c->addSeries(SeriesKind::Line, u"tekortebespr"_s, argb(0xFF0000FF));
    c->addSeries(SeriesKind::Line, u"0lyn"_s, argb(0xFF000000)).setData(takePointsOf(layer.zero));
    return deficit;
}

void addPhotos(TimeChart* c, const ColouredRun& photos)
{
    ChartSeries& photo = c->addSeries(SeriesKind::Points, u"photo"_s, argb(0xFFFFA500));
    photo.setMarkers(MarkerMode::InsteadOfLine, MarkerShape::Circle, 6);
    photo.setMarkerOutline(Qt::white);
    photo.setData(pointsOf(photos));
}

// Calls `visit` with the value of every point of the series whose time lies in [lower, upper] (or strictly
// inside when `strict`); the points are in time order.
template <typename Visit> void forPointsIn(const ChartSeries& s, double lower, double upper, bool strict, Visit visit)
{
    const int count = s.pointCount();
    // A window over every point (a whole season shown) takes the line's kept span rather than a walk over a year
    // of readings; the span leaves gaps out as the walk's minimum and maximum do.
    const auto inside = [&](double t) { return strict ? t > lower && t < upper : t >= lower && t <= upper; };
    if (const std::optional<QCPRange> whole = s.wholeValueRange();
        whole && count > 0 && inside(s.timeAt(0)) && inside(s.timeAt(count - 1))) {
        // The two extremes stand in for all the points. That suits a visitor that keeps a minimum
        // or maximum; one that counts or adds up would get a wrong result.
        visit(whole->lower);
        visit(whole->upper);
        return;
    }
    int first = 0, last = count;
    // Binary search for the first point at or after `lower`.
    while (first < last) {
        // Points before `first` are earlier than `lower`, and those from `last` on are not. With
        // times 1, 3, 5, 7 and `lower` 4, the middle 2 (time 5) becomes `last`, the middle 1 (time
        // 3) moves `first` to 2, and the search ends at index 2.
        const int mid = (first + last) / 2;
        if (s.timeAt(mid) < lower)
            first = mid + 1;
        else
            last = mid;
    }
    for (int i = first; i < count; ++i) {
        const double t = s.timeAt(i);
        if (t > upper || (strict && t >= upper))
            break;
        // The search stops at a point lying exactly on `lower`, which a strict window leaves out.
        if (strict && t <= lower)
            continue;
        visit(s.valueAt(i));
    }
}

} // namespace

MoistureCharts::MoistureCharts(QWidget* parent) : QObject(parent)
{
    for (int d = 0; d < 6; ++d) {
        auto* chart = new TimeChart(parent);
        // The sixth chart stands at the bottom of its column and is the one that shows time labels
        // there.
        prepareChart(chart, d == 0 ? u"chart1"_s : u"Chart"_s + QString::number(d + 1), 1, d == 5);
        chart->setValueInverted(AxisSide::Left, true);
        chart->setValueInverted(AxisSide::Right, true);
        chart->setValueAxisShown(AxisSide::Right, false);
        depthCharts[size_t(d)] = chart;
        // Gives the chart a name by its place until captions arrive; it reads depthCharts, so the
        // chart must be stored first.
        nameDepthChart(d, QString());

        auto* caption = new QLabel(chart);
        caption->setObjectName(u"lblChart"_s + QString::number(d + 1));
        caption->setTextFormat(Qt::PlainText);
        // Lets clicks and drags over the caption through to the chart underneath.
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        depthCaptions[size_t(d)] = caption;
        chart->installEventFilter(this);
        // The plot's corner moves with its margins and title: the caption follows every layout.
        connect(chart, &QCustomPlot::afterLayout, this, &MoistureCharts::placeCaptions);
    }
    chartRegs1 = new TimeChart(parent);
    prepareChart(chartRegs1, u"chartRegs1"_s, 1, false);
    chartRegs2 = new TimeChart(parent);
    prepareChart(chartRegs2, u"chartRegs2"_s, 1, false);
    chartRegs3 = new TimeChart(parent);
    prepareChart(chartRegs3, u"chartRegs3"_s, 1, false);
    chartregs4 = new TimeChart(parent);
    // The last of the lower column, so it carries the time labels for the charts above it.
    prepareChart(chartregs4, u"chartregs4"_s, 1, true);
    for (TimeChart* soil : {chartRegs1, chartRegs2})
        soil->setValueInverted(AxisSide::Left, true);
    // The lower charts are told by their titles, which follow the view they show; before a field is drawn, those of
    // their first views.
    chartRegs3->setTitle(translated(u"ETc (Usage / ETo)"_s));
    chartregs4->setTitle(translated(u"Daily ETo"_s));
    setTranslatableAccessibleName(chartRegs1, u"Topsoil"_s);
    setTranslatableAccessibleName(chartRegs2, u"Bottomsoil"_s);

    auto layerLabel = [this](TimeChart* chart, const QString& name) {
        auto* label = new QLabel(chart);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Light coral at 0.7 opacity over the plot, drawn straight in that colour: an opacity effect would draw the
        // label into a picture of its own and that onto the chart on every repaint.
        label->setStyleSheet(u"color: rgba(240, 128, 128, 178); background: transparent;"_s);
        QFont font = label->font();
        font.setPointSize(17);
        label->setFont(font);
        chart->installEventFilter(this);
        connect(chart, &QCustomPlot::afterLayout, this, &MoistureCharts::placeCaptions);
        return label;
    };
    lblChartRegs1 = layerLabel(chartRegs1, u"lblChartRegs1"_s);
    lblChartRegs2 = layerLabel(chartRegs2, u"lblChartRegs2"_s);

    connect(chartRegs3, &TimeChart::titleClicked, this, [this](const QString& title) {
        const QString t = title.trimmed();
        // The title may stand there in the user's language or in the source text, so both are
        // compared. Titles other than these three views' ask for no help.
        if (t.compare(translated(u"ETc (Usage / ETo)"_s), Qt::CaseInsensitive) == 0 ||
            t.compare(u"ETc (Usage / ETo)"_s, Qt::CaseInsensitive) == 0)
            Q_EMIT helpRequested(u"etc"_s);
        else if (t.compare(u"Volts"_s, Qt::CaseInsensitive) == 0)
            Q_EMIT helpRequested(u"volts"_s);
        else if (t.compare(u"VPD (kpa)"_s, Qt::CaseInsensitive) == 0)
            Q_EMIT helpRequested(u"vpd"_s);
    });
    connect(chartRegs1, &TimeChart::valueAxisClicked, this, [this](AxisSide side) {
        if (side == AxisSide::Left)
            Q_EMIT soilAxisClicked(true);
    });
    connect(chartRegs2, &TimeChart::valueAxisClicked, this, [this](AxisSide side) {
        if (side == AxisSide::Left)
            Q_EMIT soilAxisClicked(false);
    });
    // No faults yet: this gives the depth charts their white background and the captions their
    // normal colour by the same path as later changes, and needs both arrays filled.
    setSensorFaults({});
}

std::array<TimeChart*, 10> MoistureCharts::all() const
{
    // Loading, clearing, time windows and painters all go through this list, so a chart missing
    // here would keep its old series and window.
    return {depthCharts[0], depthCharts[1], depthCharts[2], depthCharts[3], depthCharts[4],
            depthCharts[5], chartRegs1,     chartRegs2,     chartRegs3,     chartregs4};
}

double MoistureCharts::topSoilShare(double skedDiepte, double maksDiepte)
{
    // A missing maximum depth, or a scheduling depth below it by less than half, splits the height evenly; a
    // scheduling depth beyond the maximum would leave the bottom soil a negative height.
    if (!(maksDiepte > 0) || !(skedDiepte > 0))
        return 0.5;
    // A scheduling depth of 45 in 60 gives the topsoil 0.75 of the height. 20 in 60 would give
    // 0.33 and 70 in 60 would give 1.17; both become 0.5.
    const double share = skedDiepte / maksDiepte;
    return share <= 0.5 || share > 1 ? 0.5 : share;
}

void MoistureCharts::clearForLoad(int viewLength)
{
    // Covers all ten charts until the function returns, so the steps of the reset are handled
    // together.
    const ChartUpdates hold(all());
    chartRegs3->setTitle(translated(u"ETc (Usage / ETo)"_s));
    chartregs4->setTitle(translated(u"Daily ETo"_s));
    // The lower charts go back to their first views, whatever view the last field left on them.
    for (TimeChart* lower : {chartRegs3, chartregs4}) {
        lower->setLegendShown(false);
        lower->setLegendCheckBoxes(false);
        lower->setValueInverted(AxisSide::Left, false);
        lower->setValueAxisShown(AxisSide::Right, false);
        // Empty limits make the axis automatic again, so a zoom or a view's own scale does not
        // carry over to the next field.
        lower->setValueLimits(AxisSide::Left, {});
        lower->setValueLimits(AxisSide::Right, {});
        // Holds because prepareChart gave each chart a ValueTicker.
        auto* ticker = static_cast<ValueTicker*>(lower->yAxis->ticker().data());
        ticker->setStep(0);
        ticker->setFormat(lower == chartRegs3 ? 2 : 1, lower == chartRegs3, lower != chartRegs3);
    }
    for (TimeChart* chart : all())
        chart->clearSeries();
    // The ETo chart gets its three lines back without points, so they exist while the load is
    // under way; showgrafieke clears them and makes its own.
    for (auto [title, colour] : {std::pair{u"LTEto"_s, 0xFF0D60F4u}, std::pair{u"Actual"_s, 0xFF2AE851u},
                                 std::pair{u"Forecast"_s, 0xFFFF0202u}}) {
        ChartSeries& s = chartregs4->addSeries(SeriesKind::Line, title, argb(colour));
        s.setLineWidth(2);
        if (viewLength < 5)
            s.setMarkers(MarkerMode::OnLine, MarkerShape::Square, 1);
    }
    // Stays false until showgrafieke has finished, so a load that fails leaves the charts marked
    // as not ready.
    bChartsReady = false;
}

// The three prepare functions split the runs between them without overlap: the soil layers here,
// one depth's readings next, then crop factor, ETo and field capacity changes. The bar runs, rain
// and daily use, are in none of them.
void MoistureCharts::prepareSoilPlotPoints(MoistureChartData& data)
{
    for (SoilLayerSeries* layer : {&data.top, &data.bottom})
        for (PointRun* run : {&layer->deficit, &layer->simulated, &layer->irrigation, &layer->roomForRain,
                              &layer->zero, &layer->stress, &layer->wilting})
            ovira::preparePlotPoints(*run);
}

void MoistureCharts::prepareDepthPlotPoints(DepthSeries& depth)
{
    // fcChanges is left to prepareMarkPlotPoints, which does it for all depths; adding it here
    // would prepare it twice.
    for (PointRun* run : {&depth.first, &depth.zero, &depth.ec, &depth.whc, &depth.second})
        ovira::preparePlotPoints(*run);
}

void MoistureCharts::prepareMarkPlotPoints(MoistureChartData& data)
{
    for (PointRun* run : {&data.cropFactor, &data.etoLongTerm, &data.etoActual, &data.etoForecast})
        ovira::preparePlotPoints(*run);
    for (DepthSeries& depth : data.depths)
        ovira::preparePlotPoints(depth.fcChanges);
}

// Takes the data by value, so its runs can be handed to the series without touching the caller's
// copy. The order below counts: series first, then view length and depths, then the axis reset
// that uses them.
void MoistureCharts::showgrafieke(MoistureChartData data, const MoistureBuildInputs& in)
{
    ChartUpdates hold(all());
    for (TimeChart* chart : all())
        if (chart != chartregs4)
            chart->clearSeries();
    chartRegs3->legend->setVisible(false);

    // Top soil, in the positions the other tools find them by.
    {
        TimeChart* c = chartRegs1;
        ChartSeries& deficit = addLayerLines(c, data.top, 4);
        // Drawn above the other series, so bars and marks do not cover the deficit, though it
        // stays first in position.
        deficit.setZOrder(100);
        ChartSeries& rain = addBars(c, SeriesKind::Bars, u"reen"_s, 0xFF00E4FF);
        rain.setData(takePointsOf(data.rain));
        // Switched off, the rain keeps its points and its place among the series, so it can be
        // shown later without a new load.
        rain.setShown(in.showRain);
        c->addSeries(SeriesKind::Line, u"stresslyn"_s, argb(0xFFFFA500)).setData(takePointsOf(data.top.stress));
        c->addSeries(SeriesKind::Line, u"verwelplyn"_s, argb(0xFFFF0000)).setData(takePointsOf(data.top.wilting));
        addPhotos(c, data.top.photos);
        ChartSeries& comment = c->addSeries(SeriesKind::Points, u"comment"_s, argb(0xFF00008B));
        comment.setMarkers(MarkerMode::InsteadOfLine, MarkerShape::Square, 3);
        comment.setTextMarkStyle({35, 5, argb(0xFF006400), Qt::white, false});
        comment.setData(pointsOf(data.comments, QColor(Qt::white)));
        ChartSeries& flow = addBars(c, SeriesKind::Bars, u"flowmeter"_s, 0xFFA52A2A);
        flow.setTextMarkStyle({35, 10, Qt::black, argb(0xFFFAEBD7), false});
        flow.setData(pointsOf(data.flow));
        ChartSeries& geo = c->addSeries(SeriesKind::Points, u"geoimage"_s, argb(0xFFA52A2A));
        geo.setMarkers(MarkerMode::InsteadOfLine, MarkerShape::Square, 4);
        geo.setTextMarkStyle({35, 10, Qt::white, argb(0xFFA52A2A), false});
        geo.setData(pointsOf(data.geoImages, QColor(Qt::white)));
    }
    // Bottom soil.
    {
        TimeChart* c = chartRegs2;
        addLayerLines(c, data.bottom, 3);
        c->addSeries(SeriesKind::Line, u"stresslynonder"_s, argb(0xFFFFA500)).setData(takePointsOf(data.bottom.stress));
        c->addSeries(SeriesKind::Line, u"verwelplynonder"_s, argb(0xFFFF0000)).setData(takePointsOf(data.bottom.wilting));
        addPhotos(c, data.bottom.photos);
    }
    // Crop factor and daily use.
    {
        TimeChart* c = chartRegs3;
        ChartSeries& cf = c->addSeries(SeriesKind::Line, u"CF"_s, argb(0xFF000000));
        cf.setMarkers(MarkerMode::InsteadOfLine, MarkerShape::Square, 1);
        cf.setData(takePointsOf(data.cropFactor));
        // The entry without a run makes an empty series that holds its place for the hourly use.
        const std::tuple<QString, quint32, PointRun*> stacked[] = {
            {u"Calc CF 1"_s, 0xFF00B8B0, &data.use},
            {u"Calc CF 2"_s, 0xFF0000FF, &data.useRain},
            {u"Calc CF 3"_s, 0xFFFF0000, &data.useStress},
            {u"Usage / Hr"_s, 0xFFFF0000, nullptr},
        };
        for (const auto& [title, colour, run] : stacked) {
            ChartSeries& s = addBars(c, SeriesKind::StackedBars, title, colour);
            // The three daily uses share a group and stand on one another, so 0.3, 0.2 and 0.1
            // reach 0.6. Hourly use has a group of its own and does not add to that height.
            s.setStackGroup(run ? 1 : 2);
            if (run)
                s.setData(takePointsOf(*run));
        }
    }
    // One chart per depth.
    for (int d = 0; d < 6; ++d) {
        TimeChart* c = depthCharts[size_t(d)];
        c->setValueInverted(AxisSide::Right, true);
        c->setValueAxisShown(AxisSide::Right, false);
        DepthSeries& depth = data.depths[size_t(d)];
        // Each probe's lines depend on its own name alone: an empty current probe leaves out its
        // readings, field capacity, EC and WHC, while the second probe can still be drawn.
        if (!in.currentProbe.isEmpty()) {
            ChartSeries& reading = c->addSeries(SeriesKind::Line, u"WI"_s, argb(0xFF0000FF));
            // The title stays "WI" for both probes' readings; the legend title is what tells them
            // apart.
            reading.setLegendTitle(in.currentProbe);
            reading.setData(takePointsOf(depth.first));
            c->addSeries(SeriesKind::Line, u"vwk"_s, argb(0xFF000000)).setData(takePointsOf(depth.zero));
            ChartSeries& change = c->addSeries(SeriesKind::Points, u"comment"_s, argb(0xFFFF8C00));
            change.setMarkers(MarkerMode::InsteadOfLine, MarkerShape::Square, 2);
            change.setData(takePointsOf(depth.fcChanges));
            // Bound to the right axis, whose numbers are hidden above, so EC readings do not
            // stretch the moisture scale.
            ChartSeries& ec = c->addSeries(SeriesKind::Line, u"EC"_s, argb(0xFFFFA500), AxisSide::Right);
            ec.setLegendTitle(u"EC"_s);
            if (d == 0) {
                ec.setLineWidth(1);
                ec.setZOrder(10);
            }
            ec.setData(takePointsOf(depth.ec));
            ChartSeries& whc = c->addSeries(SeriesKind::Line, u"WHC"_s, argb(0xFFFF0000));
            whc.setLegendTitle(u"WHC"_s);
            whc.setLineWidth(0.5);
            whc.setZOrder(d == 0 ? 0 : 10);
            whc.setData(takePointsOf(depth.whc));
        }
        if (!in.secondProbe.isEmpty()) {
            ChartSeries& second = c->addSeries(SeriesKind::Line, u"WI"_s, argb(0xFF8A2BE2));
            second.setLegendTitle(in.secondProbe);
            // The second probe is drawn faintly when it is the one named as inverted, whatever the
            // case of the letters.
            second.setTransparency(in.secondProbe.compare(in.invertedProbe, Qt::CaseInsensitive) == 0 ? 70 : 0);
            second.setData(takePointsOf(depth.second));
        }
    }
    // Daily ETo: three lines made afresh.
    {
        TimeChart* c = chartregs4;
        c->clearSeries();
        c->legend->setVisible(false);
        const std::tuple<QString, quint32, PointRun*> lines[] = {
            {u"LTEto"_s, 0xFF0D60F4, &data.etoLongTerm},
            {u"Actual"_s, 0xFF2AE851, &data.etoActual},
            {u"Forecast"_s, 0xFFFF0202, &data.etoForecast},
        };
        for (const auto& [title, colour, run] : lines) {
            ChartSeries& s = c->addSeries(SeriesKind::Line, title, argb(colour));
            s.setLineWidth(2);
            s.setShortViewMarkers(4, MarkerMode::InsteadOfLine, 1);
            s.setData(takePointsOf(*run));
        }
    }
    // Comes after the series are added, since the markers set for short views depend on the view
    // length.
    for (TimeChart* chart : all())
        chart->applyViewLength(in.viewLength);

    // Measured before soilShareChanged goes out, as its receivers may change the charts' heights.
    soilChartsHeight = chartRegs1->height() + chartRegs2->height();
    const double share = topSoilShare(in.skedDiepte, in.maksDiepte);
    // Must be stored before ResetGraphAxes, which writes the layer captions from these two depths.
    m_sked = in.skedDiepte;
    m_maks = in.maksDiepte;
    // Stores the new share and compares it with the old in one step, so the signal goes out only
    // when the division really changes.
    if (std::exchange(m_topShare, share) != share)
        Q_EMIT soilShareChanged();
    ResetGraphAxes();
    hold.release();
    bChartsReady = true;
}

void MoistureCharts::SetGraphDateAxes(double viewEndDate, int viewLength)
{
    for (TimeChart* chart : all()) {
        // All charts get the same window, which keeps their times lined up within and across the
        // columns.
        chart->setTimeWindow(viewEndDate, viewLength);
        chart->setTimeLabelsShown(chart == depthCharts[5] || chart == chartregs4);
    }
    // These two series are not among those showgrafieke adds, so they are looked for by title and
    // may be absent. Their texts show at 28 days and are dropped at 29, where they would crowd
    // each other.
    for (int i = 0; i < chartRegs3->seriesCount(); ++i) {
        ChartSeries* s = chartRegs3->series(i);
        if (s->title().compare(u"Rain"_s, Qt::CaseInsensitive) == 0 ||
            s->title().compare(u"flowdaily"_s, Qt::CaseInsensitive) == 0)
            s->setTextMarksShown(viewLength <= 28);
    }
    // Each chart drawn in an event of its own: a pan's release drawing all ten at once held the window.
    for (TimeChart* chart : all())
        chart->replotChart(TimeChart::Replot::Queued);
}

// Puts the value axes back to automatic, then the saved soil limits over that. It does not redraw
// the depth charts; that is left to the caller.
void MoistureCharts::ResetGraphAxes()
{
    for (TimeChart* chart : depthCharts)
        chart->setValueLimits(AxisSide::Left, {});
    chartRegs1->setValueLimits(AxisSide::Left, {});
    chartRegs2->setValueLimits(AxisSide::Left, {});
    loadCaptions();
    ApplySavedSoilAxisLimits();
}

void MoistureCharts::ApplySavedSoilAxisLimits()
{
    if (!savedSoilLimits)
        return;
    // The two layers are judged apart, so limits saved for one apply even when the other has none.
    const auto [top, bottom] = savedSoilLimits();
    // Refused limits (one missing, or the maximum not above the minimum) leave the axis automatic.
    if (top.minimum && top.maximum)
        chartRegs1->setValueLimits(AxisSide::Left, top);
    if (bottom.minimum && bottom.maximum)
        chartRegs2->setValueLimits(AxisSide::Left, bottom);
}

void MoistureCharts::fitValuesToView()
{
    // Clears earlier limits first, so a window without readings ends with automatic axes rather
    // than an old zoom.
    ResetGraphAxes();
    // Start values beyond expected readings; if either is still there after the walk, no point lay
    // in the window.
    double lo = 99999999, hi = -99999999;
    for (TimeChart* chart : depthCharts) {
        const QCPRange range = chart->timeRange();
        for (int i = 0; i < chart->seriesCount(); ++i)
            forPointsIn(*chart->series(i), range.lower, range.upper, false, [&](double y) {
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            });
    }
    if (lo == 99999999 || hi == -99999999)
        return;
    // Five per cent of room beyond the extremes, also for negative values (whose bound would otherwise move in).
    for (TimeChart* chart : depthCharts)
        chart->setValueLimits(AxisSide::Left, {lo - std::abs(lo) * 0.05, hi + std::abs(hi) * 0.05});
    for (TimeChart* chart : {chartRegs1, chartRegs2}) {
        const QCPRange range = chart->timeRange();
        // The least range shown, so a flat or empty window still gets an axis: without points it
        // runs from -2 to 3.
        double low = -2, high = 1;
        for (int position : {int(Deficit), int(Simulated)})
            if (const ChartSeries* s = chart->series(position))
                forPointsIn(*s, range.lower, range.upper, true, [&](double y) {
                    low = std::min(low, y);
                    high = std::max(high, y);
                });
        // Two units of room above the highest value, with irrigation raising the top only.
        // Deficits from -15 to 4 give -15 to 6, and an irrigation value of 9 lifts the top to 11.
        double top = high + 2;
        for (int position : {int(Irrigation), int(Irrigation2)})
            if (const ChartSeries* s = chart->series(position))
                forPointsIn(*s, range.lower, range.upper, true, [&](double y) { top = std::max(top, y + 2); });
        chart->setValueLimits(AxisSide::Left, {low, top});
    }
    // The fit has just overwritten the soil axes, so limits the user saved are put back over it.
    ApplySavedSoilAxisLimits();
    for (TimeChart* chart : all())
        chart->replotChart(TimeChart::Replot::Queued);
}

void MoistureCharts::btnzoomInClick()
{
    for (TimeChart* chart : depthCharts) {
        const QCPRange range = chart->yAxis->range();
        // Takes a quarter of the range off each end: 10 to 50 becomes 20 to 40. The inner min and
        // max keep the bounds from crossing on a narrow range; if they meet, the limits are
        // refused and the chart stays as it was.
        const double r = roundHalfEven(range.upper - range.lower);
        const double minimum = roundHalfEven(std::min(range.lower + r / 4, range.upper));
        const double maximum = roundHalfEven(std::max(range.upper - r / 4, minimum));
        if (chart->setValueLimits(AxisSide::Left, {minimum, maximum}))
            chart->replotChart();
    }
}

void MoistureCharts::btnZoomUitClick()
{
    for (TimeChart* chart : depthCharts) {
        const QCPRange range = chart->yAxis->range();
        // Counts the range as at least 10, so an axis zoomed in very far can open again: a range
        // of 2 grows by 2.5 at each end before rounding, not by 0.5. It does not undo a zoom in
        // exactly, as 20 to 40 becomes about 15 to 45.
        const double r = std::max(10.0, roundHalfEven(range.upper - range.lower));
        const double maximum = roundHalfEven(range.upper + r / 4);
        const double minimum = roundHalfEven(range.lower - r / 4);
        if (chart->setValueLimits(AxisSide::Left, {minimum, maximum}))
            chart->replotChart();
    }
}

void MoistureCharts::zoomSoil(TimeChart* soil, double factor)
{
    const QCPRange range = soil->yAxis->range();
    // Scales both bounds about zero, so the zero line keeps its place: -20 to 10 with factor 0.5
    // becomes -10 to 5. The swap matters for a negative factor, which turns the order round.
    double minimum = range.lower * factor, maximum = range.upper * factor;
    if (minimum > maximum)
        std::swap(minimum, maximum);
    if (soil->setValueLimits(AxisSide::Left, {minimum, maximum}))
        soil->replotChart();
}

void MoistureCharts::zoomChartRegs3(bool zoomIn, bool rightAxis)
{
    const AxisSide side = rightAxis ? AxisSide::Right : AxisSide::Left;
    const QCPRange range = chartRegs3->axis(side)->range();
    // The upper bound is multiplied and the lower divided: 2 to 10 becomes about 2.22 to 9 zooming
    // in and 1.82 to 11 zooming out. A lower bound of 0 stays at 0.
    const double factor = zoomIn ? 0.9 : 1.1;
    if (chartRegs3->setValueLimits(side, {range.lower / factor, range.upper * factor}))
        chartRegs3->replotChart();
}

void MoistureCharts::loadCaptions()
{
    chartRegs1->setTitle(translated(u"Topsoil"_s));
    chartRegs2->setTitle(translated(u"Bottomsoil"_s));
    showLayerDepths();
    placeCaptions();
}

void MoistureCharts::showLayerDepths()
{
    // No depths known, either before the first field or after clearCaptions, so the labels are
    // left as they are.
    if (!(m_sked > 0))
        return;
    // Depths 40 and 90 give "0 - 40" and "40 - 90"; lengthUnit is added directly behind, so any
    // space between must be part of it.
    const QString top = u"0 - "_s + formatNumber(m_sked) + lengthUnit;
    const QString bottom = formatNumber(m_sked) + u" - "_s + formatNumber(m_maks) + lengthUnit;
    // Both labels must match before the work is skipped, as the second can change alone when only
    // the maximum depth differs.
    if (lblChartRegs1->text() == top && lblChartRegs2->text() == bottom)
        return;
    lblChartRegs1->setText(top);
    lblChartRegs2->setText(bottom);
    placeCaptions();
}

void MoistureCharts::setSensorFaults(const std::array<std::optional<quint32>, 6>& colours)
{
    for (int d = 0; d < 6; ++d) {
        const auto& fault = colours[size_t(d)];
        // A fault colours the whole plot background. White is set where there is none, so a former
        // field's fault colour does not stay behind.
        depthCharts[size_t(d)]->axisRect()->setBackground(fault ? QBrush(argb(*fault)) : QBrush(Qt::white));
        QLabel* caption = depthCaptions[size_t(d)];
        // Each field shown sets them again, mostly as they were; a style sheet set restyles the label even then.
        const QString sheet = fault ? u"color: #FF0000; background: transparent;"_s
                                    : u"color: rgba(240, 128, 128, 204); background: transparent;"_s;
        if (caption->styleSheet() != sheet)
            caption->setStyleSheet(sheet);
        depthCharts[size_t(d)]->replotChart();
    }
}

void MoistureCharts::setDepthCaptions(const std::array<QString, 6>& captions)
{
    for (int d = 0; d < 6; ++d) {
        depthCaptions[size_t(d)]->setText(captions[size_t(d)]);
        depthCaptions[size_t(d)]->adjustSize();
        // The name read out by assistive tools is kept in step with the caption shown.
        nameDepthChart(d, captions[size_t(d)]);
    }
    placeCaptions();
}

// `depth` counts from 0, so index 2 without a caption is named as depth 3.
void MoistureCharts::nameDepthChart(int depth, const QString& caption)
{
    // The depth as its caption says it, or else its place from the top.
    depthCharts[size_t(depth)]->setAccessibleName(translated(u"Moisture at depth"_s) + u' ' +
                                                  (caption.isEmpty() ? QString::number(depth + 1) : caption));
}

void MoistureCharts::clearCaptions()
{
    for (int d = 0; d < 6; ++d) {
        depthCaptions[size_t(d)]->clear();
        nameDepthChart(d, QString());
    }
    lblChartRegs1->clear();
    lblChartRegs2->clear();
    // The depths go with their captions: a later axis reset of the next field, or of none, never writes them back.
    m_sked = m_maks = 0;
}

void MoistureCharts::placeCaptions()
{
    for (int d = 0; d < 6; ++d) {
        TimeChart* chart = depthCharts[size_t(d)];
        QLabel* label = depthCaptions[size_t(d)];
        // Sized before it is placed, because its position is worked out from the bottom up with
        // its height.
        label->adjustSize();
        const QRect plot = chart->axisRect()->rect();
        label->move(plot.left() + 5, plot.bottom() - label->height() - 3);
    }
    // The layer depths lie over the plot, never over the value axis' numbers, which a short chart would bring level.
    // A chart too short for both keeps the depths beside the row of buttons in its plot's corner, not over it.
    for (auto [chart, label] : {std::pair{chartRegs1, lblChartRegs1}, std::pair{chartRegs2, lblChartRegs2}}) {
        label->adjustSize();
        // Measured from the bottom of the chart rather than of the plot, and starting 5 pixels
        // inside the plot's left edge.
        QRect at(QPoint(chart->axisRect()->rect().left() + 5, chart->height() - label->height() - 10), label->size());
        for (const QObject* child : chart->children())
            if (const auto* button = qobject_cast<const QAbstractButton*>(child);
                button && !button->isHidden() && at.intersects(button->geometry()))
                at.moveLeft(std::max(at.left(), button->geometry().right() + 5));
        label->move(at.topLeft());
    }
}

bool MoistureCharts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        placeCaptions();
    return QObject::eventFilter(watched, event);
}

void MoistureCharts::attachPainters()
{
    for (TimeChart* chart : all()) {
        // Cleared first, so attaching twice does not paint the bands twice; this also drops
        // underlay painters added by others. The painter holds `this`, so it must not outlive this
        // object.
        chart->clearUnderlayPainters();
        chart->addUnderlayPainter(
            [this](QCPPainter& painter, const TimeChart& c) { paintGraphBands(painter, c); });
    }
}

void MoistureCharts::detachPainters()
{
    for (TimeChart* chart : all())
        chart->clearUnderlayPainters();
}

void MoistureCharts::paintGraphBands(QCPPainter& painter, const TimeChart& chart) const
{
    // Governs everything painted here: without it the fault hours and the reload hint are left out
    // too.
    if (!painterState.nightBandsWanted || !painterState.nightBandsWanted())
        return;
    const double now = painterState.now ? painterState.now() : nowAsDays();
    paintNightBands(painter, chart, now, now + 7, 2);
    if (painterState.bFaultData) {
        // The hour steps from the axis' minimum whose start lies within two hours of the chosen start.
        const double minimum = chart.timeRange().lower;
        constexpr double hour = 1.0 / 24;
        const double from = painterState.dFaultStart, to = painterState.dFaultStart + 2 * hour;
        const QColor red(0xFF, 0, 0);
        painter.setPen(red);
        painter.setBrush(red);
        // Starts at the first whole hour step from the axis' minimum that is not before the fault,
        // or at 0 when the fault began earlier. The small allowance absorbs rounding of 1/24. With
        // a minimum of 100 and a fault at 100.5, steps 12, 13 and 14 are painted; a start between
        // two steps gives two.
        for (long k = std::max(0L, long(std::ceil((from - minimum) / hour - 1e-9)));; ++k) {
            const double t = minimum + double(k) * hour;
            // Hours after the present moment are not marked, even when they fall within the two
            // hours.
            if (t > to + 1e-9 || t > now)
                break;
            if (t + 1e-9 < from)
                continue;
            // In a long view an hour can be narrower than a pixel, so that both ends fall on the
            // same one; nothing is drawn for it then.
            const int left = chart.timeToPixel(t), right = chart.timeToPixel(t + hour);
            if (right > left)
                painter.drawRect(QRect(QPoint(left, chart.bandTop() + 1), QPoint(right, chart.bandBottom() - 1)));
        }
    }
    if (painterState.reloadHintWanted && painterState.reloadHintWanted()) {
        painter.setPen(Qt::red);
        const int x = int(std::lround(chart.axisRect()->width() / 2.0));
        painter.drawText(QPoint(x, chart.bandBottom() - 20), translated(u"Reload charts to ensure accuracy"_s));
    }
}

} // namespace ovira

#include "moc_moisture_charts.cpp"
