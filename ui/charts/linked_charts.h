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

Q_SIGNALS:
    // The pointer moved over `source`.
    void readout(double time, double value, TimeChart* source);
    // A chart was panned; the others already follow.
    void panned(TimeChart* source, double minimum, double maximum);

private:
    void follow(TimeChart* source);

    std::vector<QPointer<TimeChart>> m_charts;
    bool m_following = false;
};

} // namespace ovira
