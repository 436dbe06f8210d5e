#pragma once

#include "ui/charts/qcustomplot_include.h"

#include <QColor>
#include <QPolygonF>
#include <QTransform>
#include <QString>

#include <cmath>
#include <optional>
#include <vector>

namespace ovira {

class TimeChart;

enum class SeriesKind { Line, Bars, StackedBars, Points };
enum class AxisSide { Left, Right };
enum class MarkerShape { Circle, Square };
// Line series: no markers, markers drawn on the line, or markers alone where the line would be.
enum class MarkerMode { None, OnLine, InsteadOfLine };

// A series' points, prepared in one pass from its table and handed over whole.
struct SeriesData {
    std::vector<double> times; // day counts (see core/convert/dates.h)
    std::vector<double> values;
    std::vector<QColor> colours; // empty, or one per point; an invalid colour means the series colour
    std::vector<QString> labels; // empty, or one per point (the text marks)
    // Lines only: the same points already in the plot's form, in time order (see preparePlotPoints); taken over as
    // they are, so that a year of 10-minute readings is neither copied nor sorted on the main thread.
    QSharedPointer<QCPGraphDataContainer> plotPoints = {};
    // With plotPoints: the lowest and highest of their values, as ValueSpan finds them, and of the values the line
    // reaches (lineReaches).
    std::optional<QCPRange> plotValues = {};
    std::optional<QCPRange> plotJoinedValues = {};
};

// Whether a line without markers draws the i-th of n values: a value (not a gap) with a neighbouring value to join.
template <typename ValueAt>
bool lineReaches(qsizetype i, qsizetype n, const ValueAt& valueAt)
{
    if (std::isnan(valueAt(i)))
        return false;
    return (i > 0 && !std::isnan(valueAt(i - 1))) || (i + 1 < n && !std::isnan(valueAt(i + 1)));
}

// The lowest and highest of a run of values, leaving out NaN (a gap), as the plot finds them over a whole line.
class ValueSpan {
public:
    void add(double value)
    {
        if (std::isnan(value))
            return;
        if (!found) {
            lowest = highest = value;
            found = true;
            return;
        }
        lowest = value < lowest ? value : lowest;
        highest = value > highest ? value : highest;
    }
    std::optional<QCPRange> range() const { return found ? std::optional(QCPRange(lowest, highest)) : std::nullopt; }

private:
    double lowest = 0, highest = 0;
    bool found = false;
};

struct TextMarkStyle {
    double angle = 0; // degrees, counter-clockwise
    double cornerRadius = 0;
    QColor font = Qt::black;
    QColor background = Qt::white;
    bool frame = false;
};

// A line's points in pixels thinned to what the screen can show: of each run of points in one pixel column only
// the lowest and the highest stay, in the order they came, so the line still covers the same pixels. A point that is
// not finite (a gap) is kept and ends the run.
QVector<QPointF> pixelColumnExtremes(const QVector<QPointF>& points);

// One series of a TimeChart: its place in the chart's list, its titles and its look. The chart owns it;
// the plottable it draws with belongs to the chart's plot.
class ChartSeries {
public:
    ChartSeries(TimeChart& chart, int position, SeriesKind kind, const QString& title, const QColor& colour,
                AxisSide side);
    ~ChartSeries();
    ChartSeries(const ChartSeries&) = delete;
    ChartSeries& operator=(const ChartSeries&) = delete;

    int position() const { return pos; }
    SeriesKind kind() const { return seriesKind; }
    AxisSide axisSide() const { return side; }
    const QString& title() const { return seriesTitle; }
    const QString& legendTitle() const { return legend; }
    void setLegendTitle(const QString& text);
    // Whether the chart's legend lists this series (every series starts listed).
    void setInLegend(bool listed);
    bool inLegend() const;
    QColor colour() const { return seriesColour; }

    // Replaces every point. Points out of time order are sorted (stably, so equal times keep their order).
    void setData(SeriesData data);
    int pointCount() const;
    // Lines: the lowest and highest value of all the points, kept since setData; none when every value is a gap.
    std::optional<QCPRange> wholeValueRange() const { return wholeValues; }
    // The lowest and highest value the series draws, of all its points or of those within `times`: a line without
    // markers draws a point only where it joins a neighbour, so a point between gaps, or the one point of a line,
    // shows nothing and counts for nothing. None when nothing is drawn.
    std::optional<QCPRange> drawnValueRange(std::optional<QCPRange> times = std::nullopt) const;
    double timeAt(int index) const;
    double valueAt(int index) const;
    QColor pointColour(int index) const;
    // Whether the points carry colours of their own, and a point's colour as it is painted.
    bool pointColoured() const { return !colours.empty(); }
    QColor fillColour(int index) const;
    QString label(int index) const;
    // The last point, in time order, less than `within` days from `time`; -1 when none is that near.
    int lastPointNear(double time, double within) const;

    void setLineWidth(double width);
    double lineWidth() const { return width; }
    // Higher draws in front; equal values keep the order of creation.
    void setZOrder(int z);
    int zOrder() const { return z; }
    // 0 opaque .. 100 invisible.
    void setTransparency(int percent);
    int transparency() const { return transparencyPercent; }
    // Not drawn at all, but kept with its points.
    void setShown(bool shown);
    bool shown() const;

    // Sizes are half-extents in pixels, as a marker of size 1 is a dot of three pixels.
    void setMarkers(MarkerMode mode, MarkerShape shape = MarkerShape::Circle, double size = 1);
    void setMarkerOutline(const QColor& colour)
    {
        markerOutline = colour;
        applyLook();
    }
    // While a view is `maxViewDays` long or shorter the series takes `mode`; longer views show the plain line.
    void setShortViewMarkers(double maxViewDays, MarkerMode mode, double size = 1);
    void applyViewLength(double days);
    MarkerMode markerMode() const { return activeMode; }
    bool lineDrawn() const;
    bool markersDrawn() const;

    // Bars: a fixed width in pixels; stacked bars of the same group stand on each other in creation order.
    void setBarWidthPixels(double pixels);
    void setStackGroup(int group);
    int stackGroup() const { return stack; }

    void setTextMarkStyle(const TextMarkStyle& style) { markStyle = style; }
    void setTextMarksShown(bool shown) { marksShown = shown; }
    bool textMarksShown() const { return marksShown; }

    QCPAbstractPlottable* plottable() const { return plot; }
    QCPGraph* graph() const { return graphPlot; }
    QCPBars* bars() const { return barsPlot; }

    // Called by the plottables while they draw.
    void drawExtras(QCPPainter* painter) const;
    // Called by the chart's marks layer, which may draw past the plot's edges.
    void drawTextMarks(QCPPainter* painter) const;
    // Where a point's text mark is drawn, in the chart's pixels; empty when it is not drawn.
    QPolygonF textMarkOutline(int index) const;
    // The index of the point whose marker covers `pos` (pixels), or -1.
    int pointAt(const QPointF& pos, double tolerance) const;

private:
    // The spans of all the values and of those a line joins, kept with the points.
    void keepValueSpans(const std::vector<double>& values);
    friend class TimeChart;
    void applyLook();
    QColor withTransparency(QColor colour) const;
    void drawMarker(QCPPainter* painter, const QPointF& at) const;
    // A text mark's box, in its own frame, and how that frame lies on the chart.
    struct TextMarkPlace {
        QRectF box;
        QTransform transform;
    };
    TextMarkPlace textMarkPlace(const QPointF& at, const QString& text) const;
    void drawTextMark(QCPPainter* painter, const TextMarkPlace& place, const QString& text) const;
    template <typename Visit> void forVisiblePoints(Visit visit) const;
    // The text marks drawn, in time order, with their places: visit(index, place, text).
    template <typename Visit> void forShownTextMarks(Visit visit) const;

    TimeChart& chart;
    int pos;
    SeriesKind seriesKind;
    QString seriesTitle;
    QString legend;
    QColor seriesColour;
    AxisSide side;
    double width = 1;
    int z = 0;
    int transparencyPercent = 0;
    MarkerMode baseMode = MarkerMode::None;
    MarkerMode activeMode = MarkerMode::None;
    MarkerShape shape = MarkerShape::Circle;
    double markerSize = 1;
    QColor markerOutline;
    double shortViewDays = -1;
    MarkerMode shortViewMode = MarkerMode::None;
    double shortViewSize = 1;
    int stack = 0;
    bool marksShown = false;
    TextMarkStyle markStyle;
    std::vector<QColor> colours;
    std::vector<QString> labels;
    std::optional<QCPRange> wholeValues;
    std::optional<QCPRange> joinedValues; // of the points a line joins to a neighbour
    QCPAbstractPlottable* plot = nullptr;
    QCPGraph* graphPlot = nullptr;
    QCPBars* barsPlot = nullptr;
};

} // namespace ovira
