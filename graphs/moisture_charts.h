#pragma once

#include "core/graphs/graph_series.h"
#include "ui/charts/time_chart.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QLabel;

namespace ovira {

// What the building reads besides the series: the view length and what the reply said of the field.
struct MoistureBuildInputs {
    int viewLength = 28;
    QString currentProbe;  // `sCurrentProbe`: legend of the first probe's line
    QString secondProbe;   // `sSecondProbe`
    QString invertedProbe; // `sInvertedProbe`: the second line is drawn faint when it is this probe
    bool showRain = true;  // the setting "wysreen" is not "nee"
    double skedDiepte = 0; // `rSkedDiepte`
    double maksDiepte = 0; // `rMaksDiepte`
};

// The ten charts of the Moisture Graphs page: six depth charts (`chart1` .. `Chart6`), the top- and bottom-soil
// charts and the two lower charts. Builds their series from the graph tables' series, sets their axes and
// captions and paints the night bands. The page lays them out.
class MoistureCharts : public QObject {
    Q_OBJECT
public:
    explicit MoistureCharts(QWidget* parent);

    // Series positions on the soil charts, which later tools find them by.
    enum TopSoil { Deficit, Simulated, Irrigation, RoomForRain, Irrigation2, ZeroLine, Rain, Stress, Wilting,
                   Photo, Comment, FlowMeter, GeoImage };
    enum BottomSoil { BottomPhoto = 8 };
    enum Depth { Reading, FieldCapacity, FieldCapacityChange, EC, WHC, SecondReading };

    std::array<TimeChart*, 6> depthCharts{}; // `chart1` .. `Chart6`
    TimeChart* chartRegs1 = nullptr;          // top soil
    TimeChart* chartRegs2 = nullptr;          // bottom soil
    TimeChart* chartRegs3 = nullptr;          // crop factor and daily use
    TimeChart* chartregs4 = nullptr;          // daily ETo
    std::array<QLabel*, 6> depthCaptions{};  // `lblChart1` .. `lblChart6`
    QLabel* lblChartRegs1 = nullptr;         // layer depths, "0 - 300mm"
    QLabel* lblChartRegs2 = nullptr;

    // The ten, in the order the page's steps go through them.
    std::array<TimeChart*, 10> all() const;

    // Empties every chart and makes the series of the lower ETo chart afresh (a new load begins).
    void clearForLoad(int viewLength);
    // Put the runs showgrafieke draws as lines in the charts' own form beside them; safe on a worker. In parts that
    // touch apart, for threads: the soil layers' lines; one depth's lines as prepareDepthSeries makes them; and the
    // lines prepareMoistureMarks makes (crop factor, ETo, field-capacity changes).
    static void prepareSoilPlotPoints(MoistureChartData& data);
    static void prepareDepthPlotPoints(DepthSeries& depth);
    static void prepareMarkPlotPoints(MoistureChartData& data);
    // Builds every series from the tables' series, in one repaint.
    void showgrafieke(MoistureChartData data, const MoistureBuildInputs& in);
    bool bChartsReady = false;
    // The combined height of the soil charts as last built.
    int soilChartsHeight = 0;
    // How the two soil charts share their height: the top soil's part, one half at least.
    static double topSoilShare(double skedDiepte, double maksDiepte);
    double topShare() const { return m_topShare; }

    // The time axes of the ten follow the view window.
    void SetGraphDateAxes(double viewEndDate, int viewLength);
    // Value axes back to automatic, the captions, then the saved soil limits.
    void ResetGraphAxes();
    void ApplySavedSoilAxisLimits();
    // Fits the value axes to the points in view (the depth charts share one range), then applies the saved limits.
    void fitValuesToView();
    // The zoom buttons: "+" and "-" of the depth charts (all six), of a soil chart, and of the first lower chart
    // (its right axis with Shift held).
    void btnzoomInClick();
    void btnZoomUitClick();
    void zoomSoil(TimeChart* soil, double factor);
    void zoomChartRegs3(bool zoomIn, bool rightAxis);

    // Titles and the layer-depth captions ("0 - 300mm"); these keep their text while the scheduling depth is 0.
    void loadCaptions();
    // The layer captions at the field's own scheduling and maximum depth (the cursor writes a day's root depth).
    void showLayerDepths();
    // The saved limits of the top- and bottom-soil value axes for the farm shown; an empty end is automatic.
    std::function<std::pair<AxisLimits, AxisLimits>()> savedSoilLimits;
    QString lengthUnit = QStringLiteral("mm");
    // The depth chart backgrounds: white, or the sensor fault's colour with its caption in red.
    void setSensorFaults(const std::array<std::optional<quint32>, 6>& colours);
    void setDepthCaptions(const std::array<QString, 6>& captions);
    // Every caption emptied, and the field's depths forgotten with them.
    void clearCaptions();

    // The painters under the series; on for every chart once the first load ends.
    struct PainterState {
        std::function<bool()> nightBandsWanted; // the period shown is 35 days or less
        std::function<double()> now;
        bool bFaultData = false; // a deletion of readings is being chosen from dFaultStart
        double dFaultStart = 0;
        std::function<bool()> reloadHintWanted; // "Reload charts to ensure accuracy": the reload panel is up
    };
    PainterState painterState;
    void attachPainters();
    void detachPainters();

Q_SIGNALS:
    // The title of the first lower chart was clicked: help on that view.
    void helpRequested(const QString& keyword);
    // A click on a soil chart's value axis: the limits prompt for the top (true) or bottom soil.
    void soilAxisClicked(bool topSoil);
    // The soil charts share their height anew (topShare()); given while the charts are held, before they are drawn,
    // so that a layout that follows it at once draws them only at their new sizes.
    void soilShareChanged();

private:
    void paintGraphBands(QCPPainter& painter, const TimeChart& chart) const;
    void placeCaptions();
    // A depth chart to a screen reader: "Moisture at depth" and its caption, or its place when it has none.
    void nameDepthChart(int depth, const QString& caption);
    bool eventFilter(QObject* watched, QEvent* event) override;

    double m_topShare = 0.75;
    double m_sked = 0;
    double m_maks = 0;
};

} // namespace ovira
