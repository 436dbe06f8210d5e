#include "ui/charts/soil_chart_column.h"

#include "ui/charts/chart_painters.h"
#include "ui/charts/date_axis.h"
#include "ui/charts/piecewise_line_graph.h"
#include "ui/translation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace ovira {

using namespace Qt::StringLiterals;

// Shades the night hours of every chart of a column under its grid and lines.
class SoilNightBands : public QCPLayerable {
public:
    SoilNightBands(SoilChartColumn& column, const QString& layer) : QCPLayerable(&column, layer), column(column) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    void draw(QCPPainter* painter) override
    {
        // The charts of a column share their time axis' range: its nights are found once.
        std::optional<QCPRange> spansOf;
        std::vector<std::pair<double, double>> spans;
        // A band drawn with the pen of its own colour covers the columns from its left to one past its right. Opaque
        // bands that meet or overlap cover the same pixels as one band over them all, drawn once (a year's nights
        // are some 700 bands a chart); that holds only where a pixel of the plot is a pixel of the buffer.
        const bool joined =
            kNightBand.alpha() == 255 && painter->transform().isIdentity() && !painter->antialiasing();
        for (int c = 0; c < column.chartCount(); ++c) {
            const QCPAxisRect* rect = column.chartRect(c);
            const QCPAxis* time = column.timeAxis(c);
            if (!spansOf || spansOf->lower != time->range().lower || spansOf->upper != time->range().upper) {
                spansOf = time->range();
                spans = column.nightSpans(c);
            }
            painter->save();
            painter->setClipRect(rect->rect());
            painter->setPen(kNightBand);
            painter->setBrush(kNightBand);
            const auto band = [&](int left, int right) {
                painter->drawRect(QRect(QPoint(left, rect->top()), QPoint(right, rect->bottom())));
            };
            std::optional<std::pair<int, int>> pending;
            for (const auto& [from, to] : spans) {
                const int left = int(std::lround(time->coordToPixel(from)));
                const int right = int(std::lround(time->coordToPixel(to)));
                if (right <= left)
                    continue;
                if (!joined) {
                    band(left, right);
                } else if (pending && left <= pending->second + 2) {
                    pending->second = std::max(pending->second, right);
                } else {
                    if (pending)
                        band(pending->first, pending->second);
                    pending = {left, right};
                }
            }
            if (pending)
                band(pending->first, pending->second);
            painter->restore();
        }
    }

private:
    SoilChartColumn& column;
};

SoilChartColumn::SoilChartColumn(QWidget* parent, std::function<double()> now)
    : ChartPlot(parent), clock(now ? std::move(now) : std::function<double()>(nowAsDays))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setInteractions({});
    // A year of hourly points in small charts: smoothing the lines costs more than half the drawing and is not seen.
    setNotAntialiasedElements(QCP::aePlottables | QCP::aeScatters | QCP::aeGrid);
    setBackground(Qt::transparent);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    plotLayout()->clear();
    plotLayout()->setRowSpacing(0);
    margins = new QCPMarginGroup(this);
    addLayer(u"bands"_s, layer(u"grid"_s), QCustomPlot::limBelow);
    new SoilNightBands(*this, u"bands"_s);
}

SoilChartColumn::~SoilChartColumn() = default;

void SoilChartColumn::drawForNewSize()
{
    // The base draws the plot at once for a new size, and a new plot has a drawing queued already: a column shown
    // for the first time was drawn twice, and a card's two columns of a year of hourly records held the window
    // past 50 ms in one step. Queued, the column is drawn once, in an event of its own, before it is painted.
    replot(rpQueuedReplot);
}

int SoilChartColumn::addChart(int heightWeight)
{
    auto* rect = new QCPAxisRect(this);
    const int row = chartCount();
    plotLayout()->addElement(row, 0, rect);
    plotLayout()->setRowStretchFactor(row, std::max(1, heightWeight));
    rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    rect->setMinimumMargins(QMargins(2, 2, 2, 2));
    rect->setBackground(Qt::transparent);
    const QFont small(font().family(), 7);
    for (QCPAxis* axis : {rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft)}) {
        axis->setTickLabelFont(small);
        axis->setLabelFont(small);
        axis->setTickLengthIn(2);
        axis->setSubTicks(false);
        axis->grid()->setPen(QPen(QColor(0xFFDDDDDD), 0, Qt::DotLine));
        axis->grid()->setLayer(u"grid"_s);
    }
    QSharedPointer<DateTicker> ticker(new DateTicker);
    ticker->setAxis(rect->axis(QCPAxis::atBottom));
    rect->axis(QCPAxis::atBottom)->setTicker(ticker);
    rect->axis(QCPAxis::atLeft)->setRangeReversed(true);
    charts.push_back({rect, false, {}});
    return row;
}

QCPAxis* SoilChartColumn::timeAxis(int chart) const
{
    return chartRect(chart)->axis(QCPAxis::atBottom);
}

QCPAxis* SoilChartColumn::valueAxis(int chart) const
{
    return chartRect(chart)->axis(QCPAxis::atLeft);
}

QCPGraph* SoilChartColumn::addLine(int chart, const QColor& colour, double width, const PointRun& points)
{
    // Registered with the plot as addGraph would, named as it names them.
    auto* graph = new PiecewiseLineGraph(timeAxis(chart), valueAxis(chart));
    graph->setName(u"Graph "_s + QString::number(graphCount()));
    graph->setPen(QPen(colour, width));
    graph->setAdaptiveSampling(true);
    graph->setData(QVector<double>(points.times.begin(), points.times.end()),
                   QVector<double>(points.values.begin(), points.values.end()), true);
    charts[size_t(chart)].graphs.append(graph);
    return graph;
}

void SoilChartColumn::addPoints(int chart, const ColouredRun& points)
{
    // A plot draws a series in one colour: the points go in one dot series per colour.
    std::map<quint32, PointRun> byColour;
    for (size_t i = 0; i < points.size(); ++i)
        byColour[i < points.colours.size() ? points.colours[i] : 0xFFFFA500u].add(points.times[i], points.values[i]);
    for (const auto& [colour, run] : byColour) {
        QCPGraph* graph = addLine(chart, QColor::fromRgba(colour), 1, run);
        graph->setLineStyle(QCPGraph::lsNone);
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, QColor::fromRgba(colour), 6));
    }
}

QList<QCPGraph*> SoilChartColumn::lines(int chart) const
{
    return charts[size_t(chart)].graphs;
}

void SoilChartColumn::setValueTitle(int chart, const QString& title)
{
    valueAxis(chart)->setLabel(title);
}

void SoilChartColumn::setTimeLabelsShown(int chart, bool shown)
{
    timeAxis(chart)->setTickLabels(shown);
}

void SoilChartColumn::setBackWall(int chart, const QColor& colour)
{
    chartRect(chart)->setBackground(colour);
}

void SoilChartColumn::setValueRange(int chart, double minimum, double maximum, double step)
{
    QCPAxis* axis = valueAxis(chart);
    axis->setRange(minimum, maximum);
    if (step > 0) {
        QSharedPointer<QCPAxisTickerFixed> fixed(new QCPAxisTickerFixed);
        fixed->setTickStep(step);
        fixed->setScaleStrategy(QCPAxisTickerFixed::ssNone);
        axis->setTicker(fixed);
    } else {
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    }
    charts[size_t(chart)].fixedValues = true;
}

void SoilChartColumn::fitAxes()
{
    std::optional<QCPRange> time;
    for (const Chart& c : charts) {
        // Bars of use count as readings as much as lines do.
        for (QCPAbstractPlottable* g : c.rect->plottables()) {
            bool found = false;
            const QCPRange r = g->getKeyRange(found);
            if (found)
                time = time ? QCPRange(std::min(time->lower, r.lower), std::max(time->upper, r.upper)) : r;
        }
    }
    if (!time) {
        showEmpty();
        return;
    }
    for (int i = 0; i < chartCount(); ++i) {
        const Chart& c = charts[size_t(i)];
        timeAxis(i)->setRange(*time);
        if (c.fixedValues)
            continue;
        std::optional<QCPRange> values;
        for (QCPGraph* g : c.graphs) {
            bool found = false;
            const QCPRange r = g->getValueRange(found);
            if (found)
                values = values ? QCPRange(std::min(values->lower, r.lower), std::max(values->upper, r.upper)) : r;
        }
        if (values) {
            // A flat line gets a little room, as the plot would give an empty axis.
            if (values->size() <= 0)
                values = QCPRange(values->lower - 1, values->upper + 1);
            valueAxis(i)->setRange(*values);
            valueAxis(i)->scaleRange(1.05, values->center());
        }
    }
}

void SoilChartColumn::showEmpty()
{
    // An axis with no readings would count its days from the calendar's day zero (1899/12/30): no numbers at all,
    // and the column says why.
    for (int i = 0; i < chartCount(); ++i)
        for (QCPAxis* axis : {timeAxis(i), valueAxis(i)}) {
            axis->setTickLabels(false);
            axis->setTicks(false);
            axis->grid()->setVisible(false);
        }
    if (chartCount() == 0 || m_emptyNote)
        return;
    m_emptyNote = new QCPItemText(this);
    m_emptyNote->setClipToAxisRect(false);
    m_emptyNote->position->setType(QCPItemPosition::ptAxisRectRatio);
    m_emptyNote->position->setAxisRect(chartRect(0));
    m_emptyNote->position->setCoords(0.5, 0.5);
    m_emptyNote->setPositionAlignment(Qt::AlignCenter);
    m_emptyNote->setFont(QFont(font().family(), 8));
    m_emptyNote->setColor(QColor(0xFF606060));
    m_emptyNote->setText(translated(u"No readings"_s));
}

std::vector<std::pair<double, double>> SoilChartColumn::nightSpans(int chart) const
{
    const double now = clock();
    const QCPRange range = timeAxis(chart)->range();
    return nightBandSpans(range.lower, range.upper, now, std::floor(now) + 8);
}

} // namespace ovira
