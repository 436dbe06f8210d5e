#pragma once

#include "core/graphs/chart_menu_table.h"
#include "core/graphs/chart_view_data.h"
#include "core/session/sign_in_state.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace ovira {

class MoistureCharts;
class ProgramServices;
class TimeChart;
class ViewWindow;

// The secondary views of the two lower moisture charts. Views of the field's graph tables draw at once; the others
// post their own request on a worker behind a waiting window and draw on the main thread, but only while the
// field and that chart's newest view are still the ones asked for.
class LowerChartViews : public QObject {
    Q_OBJECT
public:
    LowerChartViews(MoistureCharts& charts, QWidget* owner);

    void setServices(ProgramServices* services, ViewWindow* view);
    // The graphs page's own probe (the graph reply's first probe) and the field's deepest root depth.
    std::function<QString()> currentProbe;
    std::function<double()> maksDiepte;
    // The field whose graphs are drawn (none while a load is on its way or failed): every view shows and asks for it,
    // and a view's reply is drawn only while it is still the one drawn.
    std::function<const SessionStamp*()> shownField;

    // Switches `chart` to `view` (FarmPin adds to the first lower chart instead).
    void show(ChartView view, TimeChart* chart);
    // A field is being opened: views still on their way are dropped, and both charts go back to their first views
    // (crop factor and use, daily ETo), which their settings say from now on, so the read-outs read those.
    void backToFirstViews();
    // For tools that draw their own view on a lower chart: claiming makes the views still on their way to that
    // chart stale; a tool's reply is still wanted while the chart's ticket is the one it held.
    quint64 claimChart(const TimeChart* chart) { return ++m_newest[slotOf(chart)]; }
    quint64 chartTicket(const TimeChart* chart) const { return m_newest[slotOf(chart)]; }

    // The local views.
    void mnuShowDeficitEtoClick(TimeChart& chart, bool rain);
    void mnuShowEToClick(TimeChart& chart);
    void mnuShowRootsClick(TimeChart& chart);
    void mnuShowUsagePerHourClick();

Q_SIGNALS:
    // A view ended: drawn (received), or nothing came (the chart stays as the view left it before asking).
    // Dropped views do not report.
    void viewFinished(ChartView view, TimeChart* chart, bool received);

private:
    // Posts the view's form on a worker (up to five tries) and reads the reply there; `draw` runs on the main thread
    // when something usable came, `nothing` when not. `adds` views draw beside the chart's view rather than
    // replacing it, so they do not make an older view of that chart stale.
    template <typename Reply>
    void runDirect(ChartView view, TimeChart* chart, std::function<Reply(const QByteArray&)> read,
                   std::function<void(const Reply&)> draw, std::function<void()> nothing = {}, bool adds = false);
    void LoadECReadings(TimeChart& chart, bool tenMinutes);
    void LoadInlinePressure(TimeChart& chart);
    void LoadVoltsSeries(TimeChart& chart);
    void LoadVPDSeries(TimeChart& chart, bool dendrometer);
    void LoadSoilTempSeries(TimeChart& chart, ChartView kind);
    void LoadDrawFromBottom(TimeChart& chart);
    void LoadFlowMeterChart(TimeChart& chart, ChartView entry);
    void LoadActualIrrigationSeries(TimeChart& chart);
    void LoadFarmPinData();
    void addHourlyUse(TimeChart& chart);

    void begin(TimeChart& chart, const QString& title, int leftDecimals, bool checkBoxes);
    void writeShowing(const TimeChart& chart, const QString& value);
    int slotOf(const TimeChart* chart) const;
    ViewField drawnField() const;
    double viewLength() const;

    MoistureCharts& m_charts;
    QWidget* m_owner;
    ProgramServices* m_services = nullptr;
    QPointer<ViewWindow> m_view;
    // The newest view asked of each lower chart; a reply of an older one is dropped.
    quint64 m_newest[2] = {0, 0};
};

} // namespace ovira
