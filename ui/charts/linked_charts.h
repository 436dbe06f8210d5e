#pragma once

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

namespace ovira {

class TimeChart;

// Charts stacked over one time axis: a pan of one moves the others to the same stretch, and the pointer over
// one draws the cursor line on all of them. The read-out reports the time and value under the pointer from the
// axes' exact ranges.
class LinkedChartGroup : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void addChart(TimeChart* chart);
    const std::vector<QPointer<TimeChart>>& charts() const { return m_charts; }

    // The view window on every chart: its end and its length in days.
    void applyView(double endDate, double length);

    // Time and value under a pixel of a chart, from its axes' exact ranges.
    static double timeAtPixel(const TimeChart& chart, double x);
    static double valueAtPixel(const TimeChart& chart, double y);

    // Which point stands for an instant: the last one at or before it, or the last one strictly before it.
    enum class PointAt { AtOrBefore, Before };
    // Past a series' last point: nothing, or the last point still stands (a series that stopped reporting while
    // its neighbours go on).
    enum class PastEnd { Nothing, HoldLast };
    // The value of series `position` of `chart` at `time`: its point at (or just before) that instant. Nothing
    // when the series does not exist, has no such point, or `time` lies after its last point (unless HoldLast).
    static std::optional<double> valueAtTime(const TimeChart& chart, int position, double time,
                                             PointAt rule = PointAt::AtOrBefore, PastEnd past = PastEnd::Nothing);

    // From now on every chart of the group, those added later included, fits its value axes to the points of
    // its shown series inside the time range it shows, padded outward by `fraction` of each end's magnitude
    // (-4..30 becomes -4.2..31.5), and keeps fitting through pans, legend clicks and new data. Ends a chart
    // fixes with setValueLimits stay fixed. A flat range is widened around its value (0 gives -0.5..0.5); a
    // chart with no points in view shows 0..1.
    void fitValuesPadded(double fraction = 0.05);

    // From now on the cursor lines of every chart of the group stay where the pointer left them: leaving a chart
    // takes no line away (TimeChart::setCursorLinesStay); a move over another chart places them anew.
    void setCursorLinesStay(bool stay);

Q_SIGNALS:
    // The pointer moved over `source`.
    void readout(double time, double value, TimeChart* source);
    // A chart was panned; the others already follow.
    void panned(TimeChart* source, double minimum, double maximum);

private:
    void follow(TimeChart* source);
    void alignPlots();

    std::vector<QPointer<TimeChart>> m_charts;
    bool m_following = false;
    bool m_linesStay = false;
    std::optional<double> m_padding;
};

} // namespace ovira
