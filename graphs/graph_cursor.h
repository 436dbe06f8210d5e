#pragma once

#include "core/graphs/graph_readouts.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>

namespace ovira {

class MoistureCharts;
class TimeChart;

// The cursor of the moisture charts: the lines that follow the pointer over all ten charts, and the read-outs
// of the values at the time under it. It reads the rows of the last load (GraphReadouts), never the database.
class GraphCursor : public QObject {
    Q_OBJECT
public:
    // What the read-outs need of the page; read at every move.
    struct Context {
        std::function<QString(const QString& name)> setting; // the settings store's memory copy
        std::function<double()> now;
        std::function<bool()> mayEditFields; // crop stages under the cursor line
        std::function<double()> skedDiepte;
        std::function<double()> maksDiepte;
        std::function<QString()> lengthUnit;
    };

    GraphCursor(MoistureCharts& charts, Context context, QObject* parent = nullptr);

    // The rows of the newest load.
    void setReadouts(GraphReadouts readouts)
    {
        m_rows.handOn();
        m_rows = std::move(readouts);
    }
    const GraphReadouts& readouts() const { return m_rows; }

    // The right-hand read-out for a pointer at `pos` on one of the four right-hand charts.
    void DoMouseMoveBoOnder(TimeChart& chart, QPointF pos);
    // The depth read-out for a pointer at `pos` on a depth chart.
    void DoMouseMoveLeft(TimeChart& chart, QPointF pos);
    // Leaving a depth chart empties the six depth read-outs; leaving a right-hand one the soil read-outs.
    void chart1MouseLeave();
    void rightChartLeave();

    double dCursorTime = 0;    // time under the pointer on any moisture chart
    double dChartClickTime = 0; // the cursor time at the last mouse-down on a depth chart or menu opening
    double rTekort = 0;         // value under the pointer on the depth chart's (downward) axis
    double rWI = 0;             // the same position counted from the axis' other end
    double rDatumTyd = 0;       // time under the pointer on a depth chart
    double dCurTime = 0;        // time at the last mouse-down on, or move over, a depth chart

Q_SIGNALS:
private:
    QString lowerReadout(TimeChart& chart, const QString& kind, double t, double now) const;
    void placeVerticalLines(double t, TimeChart* except);

    MoistureCharts& m_charts;
    Context m_context;
    GraphReadouts m_rows;
};

} // namespace ovira
