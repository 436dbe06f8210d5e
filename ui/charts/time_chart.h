#pragma once

#include "ui/charts/chart_plot.h"
#include "ui/charts/chart_series.h"
#include "ui/charts/date_axis.h"

#include "ui/charts/qcustomplot_include.h"

#include <QPointer>

class QAction;
class QMenu;

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace ovira {

// A value axis' limits: an empty end follows the data.
struct AxisLimits {
    std::optional<double> minimum;
    std::optional<double> maximum;
};

// A value range widened outward by `fraction` of each end's magnitude: -4..30 at 0.05 gives -4.2..31.5,
// 15..25 gives 14.25..26.25. An end at 0 stays at 0.
QCPRange outwardPadded(double lower, double upper, double fraction);

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// The plot every time chart of the program is built on: a day-count time axis, left and right value
// axes, a registry of series by position, painters under the series and a crosshair layer that a mouse
// move repaints on its own. Screens configure it; they do not subclass it.
class TimeChart : public ChartPlot {
    Q_OBJECT
public:
    using Painter = std::function<void(QCPPainter&, const TimeChart&)>;

    explicit TimeChart(QWidget* parent = nullptr);
    ~TimeChart() override;

    // Series registry. Positions count from 0 in order of creation; clearing empties the list and the read-outs
    // (corner texts and cursor label), which were of the series that went.
    ChartSeries& addSeries(SeriesKind kind, const QString& title, const QColor& colour, AxisSide side = AxisSide::Left);
    void clearSeries();
    // Frees one series; those behind it move up one position.
    void removeSeries(int position);
    int seriesCount() const { return int(seriesList.size()); }
    ChartSeries* series(int position) const;
    // First series with this title, or with this legend title, compared without regard to case.
    ChartSeries* findSeries(const QString& title) const;
    ChartSeries* findSeriesByLegend(const QString& legendTitle) const;
    // The markers-instead-of-line rule of every series for a view of this many days.
    void applyViewLength(double days);

    // Time axis: [endDate - viewLength, endDate] in day counts, stepped by graphDateIncrement.
    void setTimeWindow(double endDate, double viewLength);
    QCPRange timeRange() const { return xAxis->range(); }
    DateTicker& dateTicker() const { return *ticker; }
    void setTimeLabelsShown(bool shown);

    // Value axes. Fixed limits need the maximum above the minimum; other limits are refused and leave
    // the axis as it was. Both ends move together, so the minimum never passes the maximum.
    bool setValueLimits(AxisSide side, AxisLimits limits);
    AxisLimits valueLimits(AxisSide side) const { return limitsOf(side); }
    void setValueInverted(AxisSide side, bool inverted);
    bool valueInverted(AxisSide side) const { return axis(side)->rangeReversed(); }
    void setValueAxisShown(AxisSide side, bool shown);
    QCPAxis* axis(AxisSide side) const { return side == AxisSide::Left ? yAxis : yAxis2; }
    // Automatic ends from the points inside the time window only, rather than from all points.
    void setValueFitToView(AxisSide side, bool fit);
    // Automatic ends pushed outward by `fraction` of each end's own size, so a negative minimum stays in view
    // too (see outwardPadded); 0 leaves them on the data.
    void setValuePadding(AxisSide side, double fraction);
    // Automatic ends from every series on the side, also those switched off in the legend, so switching one off
    // does not move the axis.
    void setValueFitCountsHidden(bool counts) { fitCountsHidden = counts; }
    // Applies the automatic ends from the data now shown.
    void refreshValueAxes();
    // The lowest and highest value of the shown series (all series when hidden ones count) on that side, within the time window when the side fits to
    // the view (both ends of the window included), before any padding; nothing when there is no such point.
    std::optional<QCPRange> shownValueRange(AxisSide side) const;
    // Value-axis labels at least `pixels` apart, so a low chart shows few of them; 0 leaves the ticker's five.
    void setValueTickSpacing(int pixels);
    // Dragging with the left button moves the time window; timePanned reports it when the button is released.
    void setTimePanning(bool on);

    void setTitle(const QString& text);
    QString title() const;

    // A chart with a menu: a Tab stop, whose menu the Menu key, Shift+F10 and a screen reader's "show menu" ask
    // for with menuRequested, at a place on the chart. (A right click stays the page's own.) A screen reader names
    // the chart by its accessible name, else by its title, else by the series its legend shows.
    void setMenuByKeys(bool on);
    bool menuByKeys() const { return keyMenu; }
    // Whether the keys open a menu on this chart: the page's (setMenuByKeys), or else, on a chart whose legend
    // entries a click switches, the chart's own menu of those entries. Such a chart is a Tab stop.
    bool hasKeyMenu() const { return keyMenu || checkBoxes; }
    void requestMenu();
    // The menu the keys or a screen reader last opened on the chart, while it shows (else none). A screen reader
    // finds it among the chart's children, and an entry a screen reader presses closes it, as a click on one does.
    QMenu* shownMenu() const;
    // The legend's entries as ticked menu entries: choosing one shows or hides its series as a click on the entry
    // does. Empty when the legend has no entries to switch.
    void addSeriesSwitches(QMenu& menu);
    // The same entries, under a separator, added to a menu of the page's that opens on the chart by keys: they are
    // taken out again when it closes.
    void lendSeriesSwitches(QMenu& menu);

    // The legend in the plot's top-right corner. With check boxes a click on an entry shows or hides its series.
    void setLegendShown(bool shown);
    // The legend's entries side by side in so many columns, then on the next row; one column lists them downwards.
    void setLegendColumns(int columns);
    bool legendShown() const { return legend->visible(); }
    void setLegendCheckBoxes(bool on);
    // Moves the legend out of the plot into a row of its own above it, its entries side by side, so that it
    // covers no data on a low chart. Entries that do not fit side by side go on as many rows as they need.
    void placeLegendAbove();
    bool legendCheckBoxes() const { return checkBoxes; }
    // Each legend entry written in its series' colour (grey while the series is hidden) rather than in black.
    void setLegendInSeriesColours(bool on);

    // Painted under the series and the grid on every full redraw, in the order added. A painter that
    // throws ends that painter's drawing and nothing else.
    void addUnderlayPainter(Painter painter);
    void clearUnderlayPainters();
    // Where an instant falls on the time axis: clamped to the axis' pixel ends, halves to even.
    int timeToPixel(double time) const;
    // The vertical pixel ends of the value axis, top first.
    int bandTop() const;
    int bandBottom() const;

    // Read-outs in the plot's corners, drawn on the crosshair layer.
    void setCornerText(Corner corner, const QString& text);
    QString cornerText(Corner corner) const;
    // Where a read-out is drawn; empty without text. It keeps clear of the legend in the plot's corner.
    QRect cornerTextRect(Corner corner) const;

    // A text that travels with the vertical cursor line, just below the top of the plot.
    void setCursorLabel(const QString& text);
    QString cursorLabel() const { return cursorText; }

    void setCrosshairShown(bool shown);
    // Places the cursor lines from outside, as when the pointer moves over a neighbouring chart: a vertical
    // line at `time`, a horizontal one at `value`; an empty one is hidden. Repaints the crosshair layer only.
    void setCrosshair(std::optional<double> time, std::optional<double> value);
    std::optional<double> crosshairTime() const { return crossTime; }
    // The cursor lines stay where the pointer left the plot, instead of going with it.
    void setCursorLinesStay(bool stay) { linesStay = stay; }
    bool cursorLinesStay() const { return linesStay; }
    // Time under the pointer while it is over the plot.
    std::optional<double> cursorTime() const
    {
        return cursorAt ? std::optional(xAxis->pixelToCoord(cursorAt->x())) : std::nullopt;
    }
    std::optional<QPointF> cursorPosition() const { return cursorAt; }
    QCPLayer* cursorLayer() const { return crosshairLayer; }
    QCPLayer* underlayLayer() const { return bandsLayer; }

    // The front-most point series' point under `pos`: its position and index.
    struct PointHit {
        int position = -1;
        int index = -1;
    };
    std::optional<PointHit> pointAt(const QPointF& pos, double tolerance = 4) const;

    // The chart drawn as the screen draws it but without the cursor lines, for the clipboard, files and the
    // printer; 0 keeps the widget's size.
    QPixmap picture(int width = 0, int height = 0);

    // Repaints now, or once at the end of the update when one is open. Queued, the chart is drawn in an event of
    // its own: charts redrawn together then each hold the window only for their own drawing.
    enum class Replot { Now, Queued };
    void replotChart(Replot when = Replot::Now);
    void beginUpdate();
    void endUpdate(Replot when = Replot::Now);
    bool updating() const { return updateDepth > 0; }

Q_SIGNALS:
    void cursorMoved(double time, double value, QPointF pos);
    void cursorLeft();
    void titleClicked(const QString& title);
    void valueAxisClicked(AxisSide side);
    void timeAxisClicked();
    void pointClicked(int position, int index);
    void timePanned(double minimum, double maximum);
    // The chart's menu was asked for without the mouse; `globalPos` is where it opens.
    void menuRequested(const QPoint& globalPos);

protected:
    void drawForNewSize() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    friend class ChartUnderlay;
    friend class ChartOverlay;
    friend class ChartMarks;
    void restack();
    void requestOverlay();
    // The pointer left the plot: its lines go, or stay there as placed lines when they are to stay.
    void leaveCursorLines();
    AxisLimits& limitsOf(AxisSide side);
    const AxisLimits& limitsOf(AxisSide side) const;
    void paintUnderlay(QCPPainter* painter) const;
    void paintOverlay(QCPPainter* painter) const;
    void applyTickSpacing(int plotHeight);
    void colourLegend();
    void switchSeries(QCPAbstractPlottable* plot, bool shown);
    QList<QAction*> addSwitches(QMenu& menu);
    void keepShownMenu();
    void takeKeysIfActing();

    std::vector<std::unique_ptr<ChartSeries>> seriesList;
    QSharedPointer<DateTicker> ticker;
    int laidOutWidth = -1; // the plot width the time labels were last thinned for
    AxisLimits leftLimits;
    AxisLimits rightLimits;
    std::vector<Painter> painters;
    QCPLayer* bandsLayer = nullptr;
    QCPLayer* crosshairLayer = nullptr;
    QCPTextElement* titleElement = nullptr;
    std::optional<QPointF> cursorAt;
    std::optional<double> crossTime;
    std::optional<double> crossValue;
    bool fitToView[2] = {false, false};
    double padding[2] = {0, 0};
    bool fitCountsHidden = false;
    int tickSpacing = 0;
    bool legendAbove = false;
    QCPRange pressRange;
    bool crosshairShown = true;
    bool linesStay = false;
    bool checkBoxes = false;
    bool legendColoured = false;
    bool keyMenu = false;
    bool axisClicksHeard = false;
    QMetaObject::Connection legendClicks;
    QPointer<QMenu> keysMenu;
    QString corners[4];
    QString cursorText;
    bool overlayPending = false;
    int updateDepth = 0;
    bool replotPending = false;
    QPointF pressAt;
};

// Holds a chart's repaint for the life of a scope, so a rebuild paints once.
class ChartUpdate {
public:
    explicit ChartUpdate(TimeChart& chart, TimeChart::Replot when = TimeChart::Replot::Now) : chart(&chart), when(when)
    {
        chart.beginUpdate();
    }
    ~ChartUpdate()
    {
        if (chart)
            chart->endUpdate(when);
    }
    ChartUpdate(const ChartUpdate&) = delete;
    ChartUpdate& operator=(const ChartUpdate&) = delete;

private:
    QPointer<TimeChart> chart;
    TimeChart::Replot when;
};

// Holds the repaint of several charts for the life of a scope, so each is drawn once, at its end.
class ChartUpdates {
public:
    template <typename Charts>
    explicit ChartUpdates(const Charts& charts, TimeChart::Replot when = TimeChart::Replot::Now)
    {
        for (TimeChart* chart : charts)
            holds.push_back(std::make_unique<ChartUpdate>(*chart, when));
    }
    explicit ChartUpdates(std::initializer_list<TimeChart*> charts, TimeChart::Replot when = TimeChart::Replot::Now)
        : ChartUpdates(std::vector<TimeChart*>(charts), when)
    {}
    // Draws the charts now rather than at the end of the scope.
    void release() { holds.clear(); }

private:
    std::vector<std::unique_ptr<ChartUpdate>> holds;
};

} // namespace ovira
