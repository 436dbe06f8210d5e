#pragma once

#include "core/sensors/sensor_chart_reply.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

namespace ovira {

class ProgramServices;
class TimeChart;

// The chart of one stand-alone unit: its readings as an area or a line, its target flow and up to three
// alarm levels as flat stair lines, over the last 28 days with the earlier data a pan away.
class SensorChartView : public QWidget {
    Q_OBJECT
public:
    explicit SensorChartView(ProgramServices& services, QWidget* parent = nullptr);

    // Draws the chart of this unit; false for kinds that have no chart (the page stays as it is).
    bool lbItemGraphsClick(const QString& kind, const QString& unit);
    // Reads the reply and draws it; bytes no one else holds are read where they lie. The chart's own requests read
    // theirs on the worker and only draw here.
    void loadChartPS(QByteArray reply, const SensorChartDefaults& defaults);
    // The subtitle read-out for the pointer at this time.
    void showReadout(double time);

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    TimeChart* chartPS = nullptr;
    QLabel* subtitle = nullptr;
    QProgressBar* aniPSCharts = nullptr;

    // A reply read, its series in the form the chart takes them over: made on any thread.
    struct Drawing;

Q_SIGNALS:
    // A text for the list's status label.
    void statusText(const QString& text);
    void chartDrawn();

private:
    void emptySeries();
    void drawChartPS(Drawing drawing);

    ProgramServices& m_services;
    quint64 m_request = 0;
    bool m_readingsArea = true;
};

} // namespace ovira
