/*
 * Turns a series' points and look into a QCustomPlot plottable and adds what the library does not
 * draw itself. Points come in through setData, which leaves them in time order in the plottable
 * and keeps their colours, labels and value spans in the series. A point's index in that order
 * ties the two sides together, so both must change at the same time. While drawing, the plottables
 * call back into the series for point colours and markers; text marks are drawn by a separate
 * call. Setters of the look change a field and then pass through applyLook, which copies the
 * fields to the plottable.
 */
#include "ui/charts/chart_series.h"

#include "ui/charts/time_chart.h"

#include "core/graphs/graph_series.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace ovira {

namespace {

// Lines call back into their series for the markers, which QCustomPlot draws in one colour only.
class SeriesGraph : public QCPGraph {
public:
    // The base constructor hands the graph to the axes' plot, which owns it. The series is held by
    // reference, so it must outlive the graph; its destructor removes the graph for that reason.
    SeriesGraph(const ChartSeries& owner, QCPAxis* keyAxis, QCPAxis* valueAxis)
        : QCPGraph(keyAxis, valueAxis), owner(owner)
    {}

protected:
    void draw(QCPPainter* painter) override
    {
        // The line goes first so that the markers lie on top of it.
        QCPGraph::draw(painter);
        owner.drawExtras(painter);
    }

    // Years of readings on a chart a thousand pixels wide: two points a pixel column draw the same picture as all of
    // them. A wide pen strokes a whole line as one outline whose filling took seconds; segment by segment it takes
    // milliseconds. A translucent pen would darken where segments meet, and prints keep whole outlines.
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override
    {
        // Thinning by pixel column needs time to run along x. With an upright time axis,
        // neighbours in x are not neighbours in time, so the line is drawn as it came.
        if (!keyAxis() || keyAxis()->orientation() != Qt::Horizontal) {
            QCPGraph::drawLinePlot(painter, lines);
            return;
        }
        const QVector<QPointF> shown = pixelColumnExtremes(lines);
        const QPen& pen = painter->pen();
        if (pen.style() != Qt::SolidLine || pen.widthF() <= 1 || pen.color().alpha() != 255 ||
            painter->modes().testFlag(QCPPainter::pmVectorized) || painter->modes().testFlag(QCPPainter::pmNoCaching)) {
            QCPGraph::drawLinePlot(painter, shown);
            return;
        }
        QVector<QLineF> segments;
        segments.reserve(shown.size());
        // A segment needs two finite ends. Of five points with the third a gap, 0-1 and 3-4 are
        // drawn and the break stays open.
        for (qsizetype i = 1; i < shown.size(); ++i)
            if (!isGap(shown[i - 1]) && !isGap(shown[i]))
                segments.append(QLineF(shown[i - 1], shown[i]));
        // The base class sets the antialiasing in its own drawLinePlot, which this path goes
        // round, so it is set here.
        applyDefaultAntialiasingHint(painter);
        painter->drawLines(segments);
    }

private:
    static bool isGap(const QPointF& p) { return !std::isfinite(p.x()) || !std::isfinite(p.y()); }

    const ChartSeries& owner;
};

// Bars whose points carry colours of their own (a reading off its level, a day's irrigation) are filled one by one.
class SeriesBars : public QCPBars {
public:
    SeriesBars(const ChartSeries& owner, QCPAxis* keyAxis, QCPAxis* valueAxis)
        : QCPBars(keyAxis, valueAxis), owner(owner)
    {}

protected:
    // With no point colours the library's own drawing does. Otherwise the outline pen is the same
    // for the whole series and the brush alone changes from bar to bar.
    void draw(QCPPainter* painter) override
    {
        if (!owner.pointColoured()) {
            QCPBars::draw(painter);
            return;
        }
        QCPBarsDataContainer::const_iterator begin, end;
        getVisibleDataBounds(begin, end);
        // Colours are indexed over all the points, not the visible ones: when the view starts at
        // point 40, its first bar must take colour 40, so the count runs from the container's
        // start.
        const auto first = mDataContainer->constBegin();
        applyDefaultAntialiasingHint(painter);
        painter->setPen(pen());
        for (auto it = begin; it != end; ++it) {
            painter->setBrush(owner.fillColour(int(it - first)));
            // getBarRect works out the bar's width and, for a stacked bar, the height it stands
            // on.
            painter->drawPolygon(getBarRect(it->key, it->value));
        }
    }

private:
    const ChartSeries& owner;
};

// Puts items in the order given: order[k] is the old index of the item that goes to place k. The
// items are moved out, so an index may stand in the order once only. A list of another length,
// such as colours left empty, stays as it is.
template <typename T> void permute(std::vector<T>& items, const std::vector<size_t>& order)
{
    if (items.size() != order.size())
        return;
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (size_t i : order)
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

} // namespace

// Within a column the values 5, 9, 2, 7 leave 9 and then 2: the highest is at index 1, the lowest
// at index 2, and the smaller index goes out first. A column of equal values leaves its first
// point alone.
QVector<QPointF> pixelColumnExtremes(const QVector<QPointF>& points)
{
    const auto gap = [](const QPointF& p) { return !std::isfinite(p.x()) || !std::isfinite(p.y()); };
    QVector<QPointF> out;
    out.reserve(points.size());
    const qsizetype count = points.size();
    qsizetype i = 0;
    while (i < count) {
        if (gap(points[i])) {
            out.append(points[i++]);
            continue;
        }
        // Rounded down, not towards zero, so that x of -0.5 and 0.5 fall in different columns.
        const double column = std::floor(points[i].x());
        qsizetype low = i;
        qsizetype high = i;
        qsizetype next = i + 1;
        // Both marks start on the run's first point, so a value cannot be below the lowest and
        // above the highest at once, and one else-if is enough.
        for (; next < count && !gap(points[next]) && std::floor(points[next].x()) == column; ++next) {
            if (points[next].y() < points[low].y())
                low = next;
            else if (points[next].y() > points[high].y())
                high = next;
        }
        out.append(points[std::min(low, high)]);
        if (low != high)
            out.append(points[std::max(low, high)]);
        i = next;
    }
    return out;
}

// Makes the plottable on the chart's axes, so the chart must have its axes by then. The plottable
// is given this series while it is still being built, which works because its constructor merely
// stores the reference.
ChartSeries::ChartSeries(TimeChart& chart, int position, SeriesKind kind, const QString& title, const QColor& colour,
                         AxisSide side)
    : chart(chart), pos(position), seriesKind(kind), seriesTitle(title), legend(title), seriesColour(colour), side(side)
{
    if (kind == SeriesKind::Bars || kind == SeriesKind::StackedBars) {
        barsPlot = new SeriesBars(*this, chart.xAxis, chart.axis(side));
        barsPlot->setWidthType(QCPBars::wtAbsolute);
        barsPlot->setWidth(3);
        barsPlot->setStackingGap(0);
        plot = barsPlot;
    } else {
        graphPlot = new SeriesGraph(*this, chart.xAxis, chart.axis(side));
        graphPlot->setAdaptiveSampling(true);
        plot = graphPlot;
        // A points series is a graph whose markers stand in for the line, in its base mode as well
        // as the active one.
        if (kind == SeriesKind::Points)
            baseMode = activeMode = MarkerMode::InsteadOfLine;
    }
    plot->setSelectable(QCP::stNone);
    // Must come after the plottable is made, as applyLook writes to it; it also gives it its
    // legend name.
    applyLook();
}

// Removing the plottable deletes it and its legend entry, so the chart's plot must still be alive
// when its series are destroyed.
ChartSeries::~ChartSeries()
{
    chart.removePlottable(plot);
}

// The text is kept as well as passed on, because applyLook names the plottable from it again at
// each change of look.
void ChartSeries::setLegendTitle(const QString& text)
{
    legend = text;
    plot->setName(text);
}

void ChartSeries::setInLegend(bool listed)
{
    if (listed)
        plot->addToLegend();
    else
        plot->removeFromLegend();
}

bool ChartSeries::inLegend() const
{
    return chart.legend->hasItemWithPlottable(plot);
}

// Takes one of two ways: a line with ready plot points hands them over whole; anything else is
// trimmed, sorted and copied into the plot's form. Both end with colours and labels that are
// either empty or one per point.
void ChartSeries::setData(SeriesData data)
{
    // Ready points are used only when their count agrees with both times and values. Bars, or a
    // mismatch, fall through to the copying below.
    if (graphPlot && data.plotPoints && size_t(data.plotPoints->size()) == data.times.size() &&
        data.times.size() == data.values.size()) {
        const size_t count = data.times.size();
        if (data.plotValues) {
            wholeValues = data.plotValues;
            joinedValues = data.plotJoinedValues;
        } else {
            // Reads the values, so it has to run before they are given away further down.
            keepValueSpans(data.values);
        }
        // The plot takes over this container itself without sorting it; the points must already be
        // in time order, since later lookups search by time.
        graphPlot->setData(std::move(data.plotPoints));
        colours = data.colours.size() == count ? std::move(data.colours) : std::vector<QColor>();
        labels = data.labels.size() == count ? std::move(data.labels) : std::vector<QString>();
        // The plot draws its own points: the run's go to the next load's runs.
        sparePointStorage().give(std::move(data.times));
        sparePointStorage().give(std::move(data.values));
        return;
    }
    // Uneven lists are cut to the shorter: five times and four values make four points. Colours or
    // labels that then do not match in number are dropped whole, as there is no telling which
    // point each belongs to.
    const size_t count = std::min(data.times.size(), data.values.size());
    data.times.resize(count);
    data.values.resize(count);
    if (data.colours.size() != count)
        data.colours.clear();
    if (data.labels.size() != count)
        data.labels.clear();
    if (!std::is_sorted(data.times.begin(), data.times.end())) {
        // Sorts indices instead of points, so that one order can be applied to all four lists.
        // Times 2, 1, 2 give the order 1, 0, 2: the two equal times stay as they came.
        std::vector<size_t> order(count);
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return data.times[a] < data.times[b]; });
        permute(data.times, order);
        permute(data.values, order);
        permute(data.colours, order);
        permute(data.labels, order);
    }
    if (graphPlot) {
        QVector<QCPGraphData> points(static_cast<qsizetype>(count));
        for (size_t i = 0; i < count; ++i)
            points[qsizetype(i)] = QCPGraphData(data.times[i], data.values[i]);
        keepValueSpans(data.values);
        // True tells the container that the points are already sorted, which the step above has
        // made sure of.
        graphPlot->data()->set(points, true);
    } else {
        QVector<QCPBarsData> points(static_cast<qsizetype>(count));
        for (size_t i = 0; i < count; ++i)
            points[qsizetype(i)] = QCPBarsData(data.times[i], data.values[i]);
        // No spans are kept for bars; drawnValueRange asks the plottable for theirs.
        barsPlot->data()->set(points, true);
    }
    colours = std::move(data.colours);
    labels = std::move(data.labels);
}

namespace {

// Turns the library's found flag into an optional. An empty QCPRange() as times means no limit to
// QCustomPlot, so the whole series is measured.
std::optional<QCPRange> plottableRange(const QCPAbstractPlottable& plot, const QCPRange& times)
{
    bool found = false;
    const QCPRange range = plot.getValueRange(found, QCP::sdBoth, times);
    return found ? std::optional(range) : std::nullopt;
}

} // namespace

// Finds both spans in one pass. For the values gap, 9, gap, 3, 4 the whole span is 3 to 9 and the
// joined one 3 to 4, as no line reaches the 9.
void ChartSeries::keepValueSpans(const std::vector<double>& values)
{
    const qsizetype n = qsizetype(values.size());
    const auto valueAt = [&values](qsizetype i) { return values[size_t(i)]; };
    ValueSpan whole;
    ValueSpan drawn;
    for (qsizetype i = 0; i < n; ++i) {
        whole.add(valueAt(i));
        if (lineReaches(i, n, valueAt))
            drawn.add(valueAt(i));
    }
    wholeValues = whole.range();
    joinedValues = drawn.range();
}

// Without times a line answers from the spans kept by setData, with no walk over its points.
// Within times, the plottable is asked when each point shows, and the points are walked when only
// joined ones count.
std::optional<QCPRange> ChartSeries::drawnValueRange(std::optional<QCPRange> times) const
{
    const bool everyPoint = !graphPlot || markersDrawn();
    if (!times) {
        if (graphPlot)
            return everyPoint ? wholeValues : joinedValues;
        return plottableRange(*plot, QCPRange());
    }
    if (everyPoint)
        return plottableRange(*plot, *times);
    const QCPGraphDataContainer& data = *graphPlot->data();
    const qsizetype n = data.size();
    // Neighbours are looked up in the whole series, not just within the times: a point at the edge
    // of the view still counts when its line runs out of the view.
    const auto valueAt = [&data](qsizetype i) { return data.at(int(i))->value; };
    ValueSpan drawn;
    for (auto it = data.findBegin(times->lower, false); it != data.constEnd() && it->key <= times->upper; ++it) {
        const qsizetype i = qsizetype(it - data.constBegin());
        if (it->key >= times->lower && lineReaches(i, n, valueAt))
            drawn.add(it->value);
    }
    return drawn.range();
}

int ChartSeries::pointCount() const
{
    return graphPlot ? graphPlot->dataCount() : barsPlot->dataCount();
}

double ChartSeries::timeAt(int index) const
{
    return graphPlot ? graphPlot->dataMainKey(index) : barsPlot->dataMainKey(index);
}

double ChartSeries::valueAt(int index) const
{
    return graphPlot ? graphPlot->dataMainValue(index) : barsPlot->dataMainValue(index);
}

// Falls back to the series colour for an index out of range, for a series without point colours
// and for a point whose own colour is invalid.
QColor ChartSeries::pointColour(int index) const
{
    if (index >= 0 && size_t(index) < colours.size() && colours[size_t(index)].isValid())
        return colours[size_t(index)];
    return seriesColour;
}

QString ChartSeries::label(int index) const
{
    return index >= 0 && size_t(index) < labels.size() ? labels[size_t(index)] : QString();
}

// Takes the latest match, not the nearest. For time 10 within 0.5, points at 9.5, 9.8, 10.4 and
// 10.5 give the one at 10.4: both limits are left out and later points replace earlier ones.
int ChartSeries::lastPointNear(double time, double within) const
{
    int found = -1;
    auto scan = [&](const auto& container) {
        const auto first = container->constBegin();
        for (auto it = container->findBegin(time - within, false); it != container->constEnd(); ++it) {
            // The points are in time order, so nothing after this one can be near enough.
            if (it->mainKey() >= time + within)
                break;
            if (std::abs(it->mainKey() - time) < within)
                found = int(it - first);
        }
    };
    if (graphPlot)
        scan(graphPlot->data());
    else
        scan(barsPlot->data());
    return found;
}

void ChartSeries::setLineWidth(double lineWidth)
{
    width = lineWidth;
    applyLook();
}

// Just notes the order; unlike the look setters it leaves the plottable untouched.
void ChartSeries::setZOrder(int order)
{
    z = order;
}

void ChartSeries::setTransparency(int percent)
{
    transparencyPercent = std::clamp(percent, 0, 100);
    applyLook();
}

void ChartSeries::setShown(bool shown)
{
    plot->setVisible(shown);
}

bool ChartSeries::shown() const
{
    return plot->visible();
}

void ChartSeries::setMarkers(MarkerMode mode, MarkerShape markerShape, double size)
{
    // A points series has no line, so without markers it would show nothing.
    if (seriesKind == SeriesKind::Points && mode == MarkerMode::None)
        mode = MarkerMode::InsteadOfLine;
    baseMode = activeMode = mode;
    shape = markerShape;
    markerSize = size;
    applyLook();
}

// Stores the rule without applying it: the look changes at the next applyViewLength.
void ChartSeries::setShortViewMarkers(double maxViewDays, MarkerMode mode, double size)
{
    shortViewDays = maxViewDays;
    shortViewMode = mode;
    shortViewSize = size;
}

void ChartSeries::applyViewLength(double days)
{
    // A negative limit, the starting value, means that no short-view rule was set.
    if (shortViewDays < 0)
        return;
    if (days <= shortViewDays) {
        activeMode = shortViewMode;
        markerSize = shortViewSize;
    } else {
        activeMode = baseMode;
    }
    applyLook();
}

bool ChartSeries::lineDrawn() const
{
    return seriesKind == SeriesKind::Line && activeMode != MarkerMode::InsteadOfLine;
}

bool ChartSeries::markersDrawn() const
{
    return graphPlot && activeMode != MarkerMode::None;
}

void ChartSeries::setBarWidthPixels(double pixels)
{
    if (barsPlot) {
        barsPlot->setWidthType(QCPBars::wtAbsolute);
        barsPlot->setWidth(pixels);
    }
}

// Moves the bars onto the series below them in the group. Only earlier positions are looked at,
// and the last match wins: with positions 0, 2 and 3 in a group, 3 stands on 2 and 2 on 0.
void ChartSeries::setStackGroup(int group)
{
    if (!barsPlot)
        return;
    stack = group;
    // Stands on the latest earlier bar series of its group.
    QCPBars* below = nullptr;
    for (int i = 0; i < pos; ++i)
        if (ChartSeries* other = chart.series(i);
            other && other->barsPlot && other->seriesKind == SeriesKind::StackedBars && other->stack == group)
            below = other->barsPlot;
    // With nothing below, a null pointer takes the bars out of the stack they were in.
    barsPlot->moveAbove(below);
}

QColor ChartSeries::fillColour(int index) const
{
    return withTransparency(pointColour(index));
}

// Scales the colour's own alpha instead of replacing it: a half-opaque colour at 40 percent
// transparency ends at 0.5 * 60 / 100 = 0.3.
QColor ChartSeries::withTransparency(QColor colour) const
{
    colour.setAlphaF(colour.alphaF() * (100 - transparencyPercent) / 100.0);
    return colour;
}

void ChartSeries::applyLook()
{
    plot->setName(legend);
    if (graphPlot) {
        graphPlot->setPen(QPen(withTransparency(seriesColour), width));
        graphPlot->setLineStyle(lineDrawn() ? QCPGraph::lsLine : QCPGraph::lsNone);
        // The library's own markers stay off because drawExtras paints them in the points'
        // colours; otherwise they would be drawn twice.
        graphPlot->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    } else {
        barsPlot->setPen(QPen(withTransparency(seriesColour), 1));
        barsPlot->setBrush(withTransparency(seriesColour));
    }
}

// Visits the points within the time axis's range, in time order, with their index in the whole
// series and their place in pixels. Values are not checked, so a point above or below the plot is
// visited too.
template <typename Visit> void ChartSeries::forVisiblePoints(Visit visit) const
{
    const QCPRange keys = chart.xAxis->range();
    auto walk = [&](const auto& container) {
        const auto first = container->constBegin();
        for (auto it = container->findBegin(keys.lower, false); it != container->findEnd(keys.upper, false); ++it)
            visit(int(it - first), plot->coordsToPixels(it->mainKey(), it->mainValue()));
    };
    if (graphPlot)
        walk(graphPlot->data());
    else
        walk(barsPlot->data());
}

void ChartSeries::drawMarker(QCPPainter* painter, const QPointF& at) const
{
    // The half pixel stands for the centre: size 2 gives a box of 5 pixels, reaching 2.5 to each
    // side of the point.
    const double half = markerSize + 0.5;
    const QRectF box(at.x() - half, at.y() - half, 2 * half, 2 * half);
    if (shape == MarkerShape::Circle)
        painter->drawEllipse(box);
    else
        painter->drawRect(box);
}

// Tries four ways in order of preference and returns the first that lies wholly inside the plot.
// Failing that, it takes the way with the largest visible area and shifts it inwards.
ChartSeries::TextMarkPlace ChartSeries::textMarkPlace(const QPointF& at, const QString& text) const
{
    const QFontMetricsF metrics(chart.font());
    // Room round the text: as it is drawn centred, 4 pixels on each side and 2 above and below.
    const QSizeF size(metrics.horizontalAdvance(text) + 8, metrics.height() + 4);
    // Slanting up to the right as styled; where that leaves the chart (a comment near the top, a long one near
    // the right edge) the mark turns down, to the left, or both, so that all of it stays readable.
    const struct {
        // Qt turns clockwise for positive angles, as y runs downwards, so -1 gives the style's
        // counter-clockwise slant.
        double turn;
        bool left;
    } ways[] = {{-1, false}, {1, false}, {1, true}, {-1, true}};
    // Within the plot: a mark over the title or the axes' numbers hid them.
    const QRectF within(chart.axisRect()->rect());
    TextMarkPlace best;
    double bestShown = -1;
    for (const auto& way : ways) {
        TextMarkPlace place;
        // In the mark's own frame the point is at zero. A mark 50 wide spans 4 to 54 on the right,
        // or -54 to -4 on the left, which keeps 4 pixels free for the marker.
        place.box = QRectF(way.left ? -4 - size.width() : 4, -size.height() / 2, size.width(), size.height());
        // Qt applies the later call first: the box turns about the point and is then moved to it.
        // Swapped, it would swing round the chart's corner.
        place.transform.translate(at.x(), at.y());
        place.transform.rotate(way.turn * markStyle.angle);
        const QRectF bounds = place.transform.mapRect(place.box);
        if (within.contains(bounds))
            return place;
        const QRectF shown = within.intersected(bounds);
        // Starting from -1, the first way is taken even if none of it shows, so there is always a
        // best; on a tie the earlier way stays.
        if (shown.width() * shown.height() > bestShown) {
            bestShown = shown.width() * shown.height();
            best = place;
        }
    }
    // Still too big a mark for any slant (a level one near the top): moved in, so that it stays within the plot.
    const QRectF bounds = best.transform.mapRect(best.box);
    // A mark starting at 40 in a plot starting at 50 moves 10 to the right. The left edge is
    // tested first, so a mark wider than the plot lines up there and runs over on the right.
    const double dx = bounds.left() < within.left()     ? within.left() - bounds.left()
                      : bounds.right() > within.right() ? within.right() - bounds.right()
                                                        : 0;
    const double dy = bounds.top() < within.top()       ? within.top() - bounds.top()
                      : bounds.bottom() > within.bottom() ? within.bottom() - bounds.bottom()
                                                          : 0;
    // Multiplied on the right so that the shift comes last, in upright chart pixels and not along
    // the slant.
    best.transform = best.transform * QTransform::fromTranslate(dx, dy);
    return best;
}

void ChartSeries::drawTextMark(QCPPainter* painter, const TextMarkPlace& place, const QString& text) const
{
    painter->save();
    painter->setFont(chart.font());
    // True adds the mark's place to the transform the painter already has, such as a scale,
    // instead of replacing it.
    painter->setTransform(place.transform, true);
    painter->setPen(markStyle.frame ? QPen(markStyle.font) : QPen(Qt::NoPen));
    painter->setBrush(markStyle.background);
    painter->drawRoundedRect(place.box, markStyle.cornerRadius, markStyle.cornerRadius);
    painter->setPen(markStyle.font);
    painter->drawText(place.box, Qt::AlignCenter, text);
    painter->restore();
}

// Decides which marks show and where, for the drawing and for textMarkOutline alike, so that the
// outline matches what is painted.
template <typename Visit> void ChartSeries::forShownTextMarks(Visit visit) const
{
    if (!marksShown || labels.empty() || !plot->visible())
        return;
    // Points close together would lay their marks over each other: a mark that would cover one of the last few
    // drawn (the points come in time order, so its neighbours) is left out, and the point keeps its marker.
    constexpr size_t kNeighbours = 8;
    std::array<QRectF, kNeighbours> kept;
    size_t count = 0;
    forVisiblePoints([&](int index, const QPointF& at) {
        const QString& text = labels[size_t(index)];
        if (text.isEmpty())
            return;
        const TextMarkPlace place = textMarkPlace(at, text);
        const QRectF bounds = place.transform.mapRect(place.box);
        for (size_t k = 0; k < std::min(count, kNeighbours); ++k)
            if (kept[k].intersects(bounds))
                return;
        // The array is used as a ring: the ninth mark kept, with count at 8, overwrites slot 0.
        // Marks left out are not stored and so block no others.
        kept[count++ % kNeighbours] = bounds;
        visit(index, place, text);
    });
}

// Runs through the marks from the start, since whether one is shown depends on those kept before
// it. The outline has the slanted box's four corners, not the upright bounds.
QPolygonF ChartSeries::textMarkOutline(int index) const
{
    QPolygonF outline;
    forShownTextMarks([&](int i, const TextMarkPlace& place, const QString&) {
        if (i == index)
            outline = place.transform.map(QPolygonF(place.box));
    });
    return outline;
}

void ChartSeries::drawExtras(QCPPainter* painter) const
{
    if (markersDrawn()) {
        painter->save();
        const QColor outline = markerOutline.isValid() ? withTransparency(markerOutline) : QColor();
        forVisiblePoints([&](int index, const QPointF& at) {
            const QColor fill = withTransparency(pointColour(index));
            // Without an outline colour the edge takes the fill colour, so the marker looks like
            // one solid shape.
            painter->setPen(outline.isValid() ? outline : fill);
            painter->setBrush(fill);
            drawMarker(painter, at);
        });
        painter->restore();
    }
}

void ChartSeries::drawTextMarks(QCPPainter* painter) const
{
    forShownTextMarks([&](int, const TextMarkPlace& place, const QString& text) { drawTextMark(painter, place, text); });
}

int ChartSeries::pointAt(const QPointF& pos, double tolerance) const
{
    if (!plot->visible())
        return -1;
    const double reach = markerSize + 0.5 + tolerance;
    int found = -1;
    forVisiblePoints([&](int index, const QPointF& at) {
        if (std::abs(at.x() - pos.x()) <= reach && std::abs(at.y() - pos.y()) <= reach)
            found = index;
    });
    return found;
}

} // namespace ovira
