/*
 * Turns a pointer position on one moisture chart into a time, draws that time on the other charts
 * and fills the corner texts from the rows of the last load. Right-hand charts come in through
 * DoMouseMoveBoOnder, depth charts through DoMouseMoveLeft; both leave the time in dCursorTime. A
 * corner text is replaced only when there is something to say for the new time, so it can outlast
 * several moves. The two leave methods take the lines and their own side's texts away again.
 */
#include "graphs/graph_cursor.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "graphs/moisture_charts.h"

#include <QLabel>

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Times are counted in days, so ten minutes is 10 / 1440, about 0.0069.
constexpr double kTenMinutes = 10.0 / (24 * 60);

// Time and value under a pixel, from the axes' real ranges: what is read here may be posted as field capacity.
bool axesHaveLength(const TimeChart& chart)
{
    // pixelToCoord divides by the axis rectangle's width or height; at zero length, as before the
    // first layout, its result would be no usable number.
    return chart.axisRect()->width() > 0 && chart.axisRect()->height() > 0;
}

} // namespace

// The charts are held by reference and must outlive the cursor. Every function of the context must
// be set: they are called without a check, and an empty std::function throws.
GraphCursor::GraphCursor(MoistureCharts& charts, Context context, QObject* parent)
    : QObject(parent), m_charts(charts), m_context(std::move(context))
{
}

void GraphCursor::placeVerticalLines(double t, TimeChart* except)
{
    for (TimeChart* chart : m_charts.all())
        if (chart != except)
            chart->setCrosshair(t, std::nullopt);
}

void GraphCursor::DoMouseMoveBoOnder(TimeChart& chart, QPointF pos)
{
    // Without a length the time falls back to 0 and still goes to the other charts, whereas
    // DoMouseMoveLeft keeps its last position.
    const double t = axesHaveLength(chart) ? chart.xAxis->pixelToCoord(pos.x()) : 0;
    dCursorTime = t;
    placeVerticalLines(t, &chart);
    const double now = m_context.now();

    // The crop stage travels with the top-soil chart's cursor line, for those who may edit fields.
    if (m_context.mayEditFields()) {
        if (const auto stage = m_rows.stageOn(t))
            m_charts.chartRegs1->setCursorLabel(*stage);
    } else {
        m_charts.chartRegs1->setCursorLabel({});
    }

    // What the two lower charts show decides who writes their corner: rain comes with the soil row
    // below, every other kind from lowerReadout.
    const QString kind3 = m_context.setting(u"chartregs3isshowing"_s);
    const QString kind4 = m_context.setting(u"chartregs4isshowing"_s);
    if (const GraphReadouts::Soil* row = m_rows.soilAt(t)) {
        const bool simulated = t >= now;
        const SoilReadout r =
            soilReadout(*row, simulated, m_context.skedDiepte(), m_context.maksDiepte(), m_context.lengthUnit());
        m_charts.chartRegs1->setCornerText(Corner::BottomRight, r.top);
        m_charts.chartRegs2->setCornerText(Corner::BottomRight, r.bottom);
        m_charts.lblChartRegs1->setText(r.topLayer);
        m_charts.lblChartRegs1->adjustSize();
        m_charts.lblChartRegs2->setText(r.bottomLayer);
        m_charts.lblChartRegs2->adjustSize();
        if (kind3 == u"raingauge"_s)
            m_charts.chartRegs3->setCornerText(Corner::TopRight, r.rain);
        if (kind4 == u"raingauge"_s)
            m_charts.chartregs4->setCornerText(Corner::BottomRight, r.rain);
    }
    // Must follow the soil block: from now onwards it also empties the rain text just written
    // there.
    if (t >= now) {
        m_charts.chartRegs3->setCornerText(Corner::TopRight, {});
        m_charts.chartregs4->setCornerText(Corner::BottomRight, {});
    } else {
        if (const QString text = lowerReadout(*m_charts.chartRegs3, kind3, t, now); !text.isNull())
            m_charts.chartRegs3->setCornerText(Corner::TopRight, text);
        if (const QString text = lowerReadout(*m_charts.chartregs4, kind4, t, now); !text.isNull())
            m_charts.chartregs4->setCornerText(Corner::BottomRight, text);
    }
}

// The text of a lower chart's read-out by what it shows; a null text keeps the label as it is.
QString GraphCursor::lowerReadout(TimeChart& chart, const QString& kind, double t, double now) const
{
    if (kind == u"raingauge"_s)
        return {};
    if (kind == u"etc"_s) {
        const GraphReadouts::Crop* row = m_rows.cropAt(t);
        return row ? cropReadout(*row) : QString();
    }
    // The floor of now is the start of today, so the read-out can tell past days from today and
    // later.
    if (kind == u"eto"_s) {
        const GraphReadouts::Eto* row = m_rows.etoAt(t);
        return row ? etoReadout(*row, t, std::floor(now)) : QString();
    }
    const ChartSeries* series = chart.series(0);
    static const std::pair<const char*, const char*> units[] = {
        {"ec", ""}, {"flowmeter", ""}, {"vpd", "kPa"}, {"dendro", "mm"}, {"volts", "v"}};
    for (const auto& [name, unit] : units) {
        if (kind != QLatin1String(name))
            continue;
        if (!series)
            return {};
        // A negative index means no point within ten minutes. The text gives the found point's own
        // time, which can differ from the cursor's.
        const int i = series->lastPointNear(t, kTenMinutes);
        if (i < 0)
            return {};
        return formatNumber(series->valueAt(i)) + QLatin1String(unit) + u" @ "_s + formatDateTime(series->timeAt(i));
    }
    if (kind == u"analysis"_s) {
        if (!series)
            return {};
        QString day;
        // Points match by whole day: 45000.3 and 45000.9 both floor to 45000. A day without a
        // point gives a null text.
        for (int i = 0; i < series->pointCount(); ++i)
            if (std::floor(series->timeAt(i)) == std::floor(t))
                day = formatDate(series->timeAt(i));
        return day.isEmpty() ? QString() : day;
    }
    // A kind not handled above gets a text that is not null, so it replaces whatever the corner
    // held.
    return u""_s;
}

void GraphCursor::DoMouseMoveLeft(TimeChart& chart, QPointF pos)
{
    // With no length all four values keep the last good position, and the line below is drawn
    // there again.
    if (axesHaveLength(chart)) {
        const QCPRange range = chart.yAxis->range();
        rTekort = chart.yAxis->pixelToCoord(pos.y());
        // Mirrors the value within the visible range: on an axis from 10 to 50, an rTekort of 20
        // gives an rWI of 40.
        rWI = range.lower + range.upper - rTekort;
        rDatumTyd = chart.xAxis->pixelToCoord(pos.x());
        dCurTime = rDatumTyd;
    }
    placeVerticalLines(rDatumTyd, &chart);
    dCursorTime = rDatumTyd;

    auto& depths = m_charts.depthCharts;
    if (rDatumTyd >= m_context.now()) {
        for (TimeChart* depth : depths)
            depth->setCornerText(Corner::TopRight, {});
        return;
    }
    // Label n belongs to depth chart n, so depthReadout and depthCharts must keep the same order.
    if (const GraphReadouts::Depth* row = m_rows.depthAt(rDatumTyd)) {
        const std::array<QString, 6> labels = depthReadout(*row);
        for (size_t n = 0; n < 6; ++n)
            depths[n]->setCornerText(Corner::TopRight, labels[n]);
    }
}

// Only the display is cleared; the time and value fields keep the last position for code that
// reads them later.
void GraphCursor::chart1MouseLeave()
{
    for (TimeChart* depth : m_charts.depthCharts)
        depth->setCornerText(Corner::TopRight, {});
    for (TimeChart* chart : m_charts.all())
        chart->setCrosshair(std::nullopt, std::nullopt);
}

void GraphCursor::rightChartLeave()
{
    m_charts.chartRegs1->setCursorLabel({});
    m_charts.chartRegs1->setCornerText(Corner::BottomRight, {});
    m_charts.chartRegs2->setCornerText(Corner::BottomRight, {});
    // Over a past day the layer captions showed that day's root depth; away from the charts, the field's own.
    m_charts.showLayerDepths();
    for (TimeChart* chart : m_charts.all())
        chart->setCrosshair(std::nullopt, std::nullopt);
}

} // namespace ovira

#include "moc_graph_cursor.cpp"
