#include "ui/charts/time_chart.h"

#include "core/convert/numbers.h"
#include "ui/charts/legend_row.h"
#include "ui/menu_popup.h"
#include "ui/shared_helpers.h"
#include "ui/painted_items_accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace ovira {

namespace {

// Blank pixels between a corner read-out and the legend.
constexpr int kLegendGap = 6;

} // namespace

// Runs the chart's painters on the layer under the grid and the series.
class ChartUnderlay : public QCPLayerable {
public:
    ChartUnderlay(TimeChart& chart, const QString& layer) : QCPLayerable(&chart, layer), chart(chart) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    void draw(QCPPainter* painter) override { chart.paintUnderlay(painter); }

private:
    TimeChart& chart;
};

// Text marks above the series and axes, unclipped, so a mark at the plot's edge stays readable.
class ChartMarks : public QCPLayerable {
public:
    ChartMarks(TimeChart& chart, const QString& layer) : QCPLayerable(&chart, layer), chart(chart) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(true); }
    void draw(QCPPainter* painter) override
    {
        for (const auto& s : chart.seriesList)
            s->drawTextMarks(painter);
    }

private:
    TimeChart& chart;
};

// The crosshair and the corner read-outs, alone on a buffered layer.
class ChartOverlay : public QCPLayerable {
public:
    ChartOverlay(TimeChart& chart, const QString& layer) : QCPLayerable(&chart, layer), chart(chart) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    void draw(QCPPainter* painter) override { chart.paintOverlay(painter); }

private:
    TimeChart& chart;
};

namespace {

// A chart to a screen reader: named by its accessible name or its title; with a menu, "show menu" opens it.
class ChartAccessible : public QAccessibleWidget {
public:
    explicit ChartAccessible(QWidget* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

    TimeChart* chart() const { return static_cast<TimeChart*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        QString said = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && said.isEmpty())
            said = chart()->title();
        if (t == QAccessible::Name && said.isEmpty())
            said = legendTitles();
        return said;
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (chart()->hasKeyMenu() && chart()->isEnabled() && chart()->isVisible())
            names.prepend(showMenuAction());
        return names;
    }
    void doAction(const QString& actionName) override
    {
        if (actionName == showMenuAction() && chart()->hasKeyMenu() && chart()->isEnabled() && chart()->isVisible())
            chart()->requestMenu();
        else
            QAccessibleWidget::doAction(actionName);
    }
    // The menu opened on the chart is a window of its own, which no window lists: while it shows it is the chart's
    // last child, as a combo box's list is the box's.
    int childCount() const override { return QAccessibleWidget::childCount() + (chart()->shownMenu() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override
    {
        if (QMenu* menu = chart()->shownMenu(); menu && index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(menu);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (QMenu* menu = chart()->shownMenu(); menu && child && child->object() == menu)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    // What the chart shows, as its legend says: its series' names.
    QString legendTitles() const
    {
        QStringList titles;
        const QCPLegend* legend = chart()->legend;
        for (int i = 0; legend && legend->visible() && i < legend->itemCount(); ++i)
            if (auto* entry = qobject_cast<QCPPlottableLegendItem*>(legend->item(i));
                entry && entry->plottable() && !entry->plottable()->name().isEmpty())
                titles << entry->plottable()->name();
        return titles.join(u", ");
    }
};

} // namespace

TimeChart::TimeChart(QWidget* parent) : ChartPlot(parent), ticker(new DateTicker)
{
    setBackground(Qt::white);
    // A replot draws the chart's buffers at once and leaves the painting to the window's next pass, so charts
    // redrawn together are painted and shown in one pass rather than each on its own.
    setPlottingHint(QCP::phImmediateRefresh, false);
    setInteractions({});
    setMouseTracking(true);
    setAutoAddPlottableToLegend(true);
    legend->setVisible(false);

    xAxis->setTicker(ticker);
    ticker->setAxis(xAxis);
    xAxis->setRange(0, 1);
    xAxis2->setVisible(false);
    yAxis2->setVisible(false);

    addLayer(QStringLiteral("bands"), layer(QStringLiteral("grid")), QCustomPlot::limBelow);
    bandsLayer = layer(QStringLiteral("bands"));
    new ChartUnderlay(*this, QStringLiteral("bands"));
    addLayer(QStringLiteral("marks"), layer(QStringLiteral("axes")), QCustomPlot::limAbove);
    new ChartMarks(*this, QStringLiteral("marks"));
    addLayer(QStringLiteral("cursor"), layer(QStringLiteral("overlay")), QCustomPlot::limAbove);
    crosshairLayer = layer(QStringLiteral("cursor"));
    // Its own paint buffer: redrawing the crosshair leaves the series' buffer as it is.
    crosshairLayer->setMode(QCPLayer::lmBuffered);
    // QCustomPlot's overlay holds only its selection rectangle, which a chart without interactions never draws: it
    // shares the series' buffer rather than having one of its own to make, clear and paint.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    new ChartOverlay(*this, QStringLiteral("cursor"));

    // The plot's height is known only once the layout has run.
    connect(this, &QCustomPlot::afterLayout, this, [this] {
        applyTickSpacing(axisRect()->height());
        // The time labels were thinned for the width before a resize: draw once more for the width as shown, or
        // they stand over each other until the next pan.
        if (const int width = axisRect()->width(); width != laidOutWidth) {
            laidOutWidth = width;
            if (xAxis->tickLabels())
                replot(rpQueuedReplot);
        }
    });
    legend->setFont(QFont(font().family(), 8));
    legend->setBrush(QColor(255, 255, 255, 220));
    axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    installAccessibleClass(staticMetaObject, this, [](QWidget* chart) -> QAccessibleInterface* {
        return new ChartAccessible(chart);
    });
}

TimeChart::~TimeChart()
{
    seriesList.clear();
}

ChartSeries& TimeChart::addSeries(SeriesKind kind, const QString& title, const QColor& colour, AxisSide side)
{
    seriesList.push_back(std::make_unique<ChartSeries>(*this, int(seriesList.size()), kind, title, colour, side));
    return *seriesList.back();
}

void TimeChart::clearSeries()
{
    seriesList.clear();
    // The read-outs were of the series that went; the pointer writes those of the next.
    bool shown = !cursorText.isEmpty();
    for (QString& corner : corners)
        shown = shown || !std::exchange(corner, QString()).isEmpty();
    cursorText.clear();
    if (shown)
        requestOverlay();
}

void TimeChart::removeSeries(int position)
{
    if (position < 0 || size_t(position) >= seriesList.size())
        return;
    seriesList.erase(seriesList.begin() + position);
    for (size_t i = size_t(position); i < seriesList.size(); ++i)
        seriesList[i]->pos = int(i);
}

ChartSeries* TimeChart::series(int position) const
{
    return position >= 0 && size_t(position) < seriesList.size() ? seriesList[size_t(position)].get() : nullptr;
}

ChartSeries* TimeChart::findSeries(const QString& title) const
{
    for (const auto& s : seriesList)
        if (s->title().compare(title, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

ChartSeries* TimeChart::findSeriesByLegend(const QString& legendTitle) const
{
    for (const auto& s : seriesList)
        if (s->legendTitle().compare(legendTitle, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

void TimeChart::applyViewLength(double days)
{
    for (const auto& s : seriesList)
        s->applyViewLength(days);
}

void TimeChart::setTimeWindow(double endDate, double viewLength)
{
    if (!std::isfinite(endDate) || !std::isfinite(viewLength) || viewLength <= 0)
        return;
    const double minimum = endDate - viewLength;
    xAxis->setRange(minimum, endDate);
    ticker->setIncrement(graphDateIncrement(minimum, endDate, viewLength));
}

void TimeChart::setTimeLabelsShown(bool shown)
{
    xAxis->setTickLabels(shown);
}

AxisLimits& TimeChart::limitsOf(AxisSide side)
{
    return side == AxisSide::Left ? leftLimits : rightLimits;
}

const AxisLimits& TimeChart::limitsOf(AxisSide side) const
{
    return side == AxisSide::Left ? leftLimits : rightLimits;
}

bool TimeChart::setValueLimits(AxisSide side, AxisLimits limits)
{
    if ((limits.minimum && !std::isfinite(*limits.minimum)) || (limits.maximum && !std::isfinite(*limits.maximum)))
        return false;
    if (limits.minimum && limits.maximum && !(*limits.maximum > *limits.minimum))
        return false;
    limitsOf(side) = limits;
    refreshValueAxes();
    return true;
}

void TimeChart::setValueInverted(AxisSide side, bool inverted)
{
    axis(side)->setRangeReversed(inverted);
}

void TimeChart::setValueAxisShown(AxisSide side, bool shown)
{
    axis(side)->setVisible(shown);
}

void TimeChart::setValueFitToView(AxisSide side, bool fit)
{
    fitToView[int(side)] = fit;
}

void TimeChart::setValuePadding(AxisSide side, double fraction)
{
    padding[int(side)] = std::isfinite(fraction) && fraction > 0 ? fraction : 0;
}

QCPRange outwardPadded(double lower, double upper, double fraction)
{
    return QCPRange(lower - std::abs(lower) * fraction, upper + std::abs(upper) * fraction);
}

void TimeChart::setValueTickSpacing(int pixels)
{
    tickSpacing = std::max(0, pixels);
}

void TimeChart::applyTickSpacing(int plotHeight)
{
    if (tickSpacing <= 0 || plotHeight <= 0)
        return;
    const int count = std::max(2, plotHeight / tickSpacing);
    if (yAxis->ticker()->tickCount() == count && yAxis2->ticker()->tickCount() == count)
        return;
    for (QCPAxis* valueAxis : {yAxis, yAxis2})
        valueAxis->ticker()->setTickCount(count);
    // The ticks of this drawing were placed before the plot's height was known: draw once more with the new count.
    replot(rpQueuedReplot);
}

void TimeChart::setTimePanning(bool on)
{
    setInteraction(QCP::iRangeDrag, on);
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeDragAxes(xAxis, nullptr);
}

std::optional<QCPRange> TimeChart::shownValueRange(AxisSide side) const
{
    std::optional<QCPRange> data;
    for (const auto& s : seriesList) {
        if (s->axisSide() != side || (!s->shown() && !fitCountsHidden))
            continue;
        // What the series draws: a point its line does not reach shows nothing and does not stretch the axis. A line's
        // whole span is kept with its points: the axes are fitted many times per load.
        const std::optional<QCPRange> range =
            s->drawnValueRange(fitToView[int(side)] ? std::optional(xAxis->range()) : std::nullopt);
        if (!range)
            continue;
        data = data ? QCPRange(std::min(data->lower, range->lower), std::max(data->upper, range->upper)) : *range;
    }
    return data;
}

void TimeChart::refreshValueAxes()
{
    for (AxisSide side : {AxisSide::Left, AxisSide::Right}) {
        const AxisLimits& limits = limitsOf(side);
        // Fixed ends need no walk over the points (years of readings on a sensor chart).
        const std::optional<QCPRange> shown = limits.minimum && limits.maximum ? std::nullopt : shownValueRange(side);
        QCPRange data(0, 1);
        if (shown)
            data = padding[int(side)] > 0 ? outwardPadded(shown->lower, shown->upper, padding[int(side)]) : *shown;
        double lower = limits.minimum.value_or(data.lower);
        double upper = limits.maximum.value_or(data.upper);
        if (!(upper > lower)) {
            // Flat data, or data wholly beyond a fixed end: the automatic end keeps a span of one.
            if (limits.minimum && !limits.maximum)
                upper = lower + 1;
            else if (limits.maximum && !limits.minimum)
                lower = upper - 1;
            else {
                lower -= 0.5;
                upper += 0.5;
            }
        }
        // Both ends in one step: no moment where the minimum stands above the maximum.
        axis(side)->setRange(lower, upper);
    }
}

void TimeChart::setLegendShown(bool shown)
{
    legend->setVisible(shown);
}

void TimeChart::setLegendColumns(int columns)
{
    legend->setWrap(std::max(1, columns));
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
}

void TimeChart::setLegendCheckBoxes(bool on)
{
    checkBoxes = on;
    legend->setSelectableParts(QCPLegend::spNone);
    // A click on an entry is listened to only while it switches the entry's series.
    if (on && !legendClicks)
        legendClicks = connect(this, &QCustomPlot::legendClick, this,
                               [this](QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent*) {
                                   if (auto* entry = qobject_cast<QCPPlottableLegendItem*>(item))
                                       switchSeries(entry->plottable(), !entry->plottable()->visible());
                               });
    else if (!on && legendClicks)
        disconnect(std::exchange(legendClicks, {}));
    takeKeysIfActing();
}

void TimeChart::switchSeries(QCPAbstractPlottable* plot, bool shown)
{
    if (!plot || plot->visible() == shown)
        return;
    plot->setVisible(shown);
    if (QCPPlottableLegendItem* entry = legend->itemWithPlottable(plot))
        entry->setTextColor(shown ? Qt::black : Qt::gray);
    colourLegend();
    replotChart();
}

void TimeChart::addSeriesSwitches(QMenu& menu)
{
    addSwitches(menu);
}

QList<QAction*> TimeChart::addSwitches(QMenu& menu)
{
    QList<QAction*> added;
    if (!checkBoxes || !legend->visible())
        return added;
    for (int i = 0; i < legend->itemCount(); ++i) {
        auto* entry = qobject_cast<QCPPlottableLegendItem*>(legend->item(i));
        if (!entry || !entry->plottable())
            continue;
        QAction* action = menu.addAction(entry->plottable()->name());
        action->setCheckable(true);
        action->setChecked(entry->plottable()->visible());
        connect(action, &QAction::toggled, this,
                [this, plot = QPointer<QCPAbstractPlottable>(entry->plottable())](bool shown) {
                    switchSeries(plot, shown);
                });
        added << action;
    }
    return added;
}

void TimeChart::lendSeriesSwitches(QMenu& menu)
{
    const QList<QAction*> switches = addSwitches(menu);
    if (switches.isEmpty())
        return;
    QAction* separator = menu.insertSeparator(switches.first());
    auto lent = std::make_shared<QList<QPointer<QAction>>>();
    for (QAction* action : switches + QList<QAction*>{separator})
        lent->append(action);
    // A chosen entry acts after its menu has closed: the entries go once that is done.
    auto closed = std::make_shared<QMetaObject::Connection>();
    *closed = connect(&menu, &QMenu::aboutToHide, this, [this, lent, closed] {
        disconnect(*closed);
        QMetaObject::invokeMethod(
            this,
            [lent] {
                for (const QPointer<QAction>& action : std::as_const(*lent))
                    delete action.data();
            },
            Qt::QueuedConnection);
    });
}

QMenu* TimeChart::shownMenu() const
{
    return keysMenu && keysMenu->isVisible() ? keysMenu.data() : nullptr;
}

void TimeChart::keepShownMenu()
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return;
    keysMenu = menu;
    auto heard = std::make_shared<std::vector<QMetaObject::Connection>>();
    // A screen reader's press runs the entry and leaves the menu open; a click or Return closes it first.
    heard->push_back(connect(menu, &QMenu::triggered, this, [menu] {
        if (menu->isVisible())
            menu->close();
    }));
    heard->push_back(connect(menu, &QMenu::aboutToHide, this, [this, heard] {
        keysMenu = nullptr;
        for (const QMetaObject::Connection& connection : std::as_const(*heard))
            disconnect(connection);
    }));
}

void TimeChart::takeKeysIfActing()
{
    setFocusPolicy(hasKeyMenu() ? Qt::StrongFocus : Qt::NoFocus);
    // The pointing hand promises that a click acts; a pointer of the page's own choosing (the open hand of a chart
    // dragged along its days) stays.
    if (!testAttribute(Qt::WA_SetCursor) || cursor().shape() == Qt::PointingHandCursor) {
        if (hasKeyMenu())
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
}

void TimeChart::connectNotify(const QMetaMethod& signal)
{
    ChartPlot::connectNotify(signal);
    // A click on an axis is listened to once someone wants to hear of it.
    if (!axisClicksHeard && (signal == QMetaMethod::fromSignal(&TimeChart::valueAxisClicked) ||
                             signal == QMetaMethod::fromSignal(&TimeChart::timeAxisClicked))) {
        axisClicksHeard = true;
        connect(this, &QCustomPlot::axisClick, this, [this](QCPAxis* clicked, QCPAxis::SelectablePart, QMouseEvent*) {
            if (clicked == yAxis)
                Q_EMIT valueAxisClicked(AxisSide::Left);
            else if (clicked == yAxis2)
                Q_EMIT valueAxisClicked(AxisSide::Right);
            else if (clicked == xAxis)
                Q_EMIT timeAxisClicked();
        });
    }
}

void TimeChart::setLegendInSeriesColours(bool on)
{
    legendColoured = on;
    colourLegend();
}

void TimeChart::colourLegend()
{
    if (!legendColoured)
        return;
    for (const auto& s : seriesList)
        if (QCPPlottableLegendItem* entry = legend->itemWithPlottable(s->plottable()))
            entry->setTextColor(s->plottable()->visible() ? s->colour() : QColor(Qt::gray));
}

void TimeChart::setTitle(const QString& text)
{
    if (!titleElement) {
        plotLayout()->insertRow(0);
        titleElement = new QCPTextElement(this, text, QFont(font().family(), 10, QFont::Bold));
        plotLayout()->addElement(0, 0, titleElement);
        connect(titleElement, &QCPTextElement::clicked, this,
                [this](QMouseEvent*) { Q_EMIT titleClicked(titleElement->text()); });
    }
    if (titleElement->text() == text)
        return;
    titleElement->setText(text);
    // A chart without a name of its own is told by its title.
    if (accessibleName().isEmpty()) {
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

void TimeChart::setMenuByKeys(bool on)
{
    keyMenu = on;
    takeKeysIfActing();
}

void TimeChart::requestMenu()
{
    // On the plot, a little in from its corner: the menu covers no more of the chart than a right click's does.
    const QRect plot = axisRect()->rect();
    const QPoint at = plot.isValid() ? plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4) : rect().center();
    if (keyMenu) {
        Q_EMIT menuRequested(mapToGlobal(at));
        keepShownMenu();
        return;
    }
    // The chart's own menu: the legend's entries to switch.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("seriesMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addSeriesSwitches(*menu);
    // Before anything is drawn the menu says so, rather than the keys seeming to do nothing.
    if (menu->isEmpty())
        menu->addAction(translated(QStringLiteral("Nothing drawn yet")))->setEnabled(false);
    if (!popUpMenuByKeys(*menu, mapToGlobal(at)))
        delete menu;
    else
        keepShownMenu();
}

void TimeChart::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey = event->key() == Qt::Key_Menu && !(event->modifiers() & ~Qt::KeypadModifier);
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (hasKeyMenu() && (menuKey || shiftF10)) {
        event->accept();
        requestMenu();
        return;
    }
    ChartPlot::keyPressEvent(event);
}

void TimeChart::contextMenuEvent(QContextMenuEvent* event)
{
    // A window system that turns the Menu key into a menu event sends it after the key, which has opened the menu.
    if (hasKeyMenu() && event->reason() != QContextMenuEvent::Mouse && !QApplication::activePopupWidget()) {
        event->accept();
        requestMenu();
        return;
    }
    ChartPlot::contextMenuEvent(event);
}

void TimeChart::placeLegendAbove()
{
    if (legendAbove)
        return;
    legendAbove = true;
    // Under the title when there is one.
    placeLegendInRow(*this, titleElement ? 1 : 0);
}

QString TimeChart::title() const
{
    return titleElement ? titleElement->text() : QString();
}

void TimeChart::addUnderlayPainter(Painter painter)
{
    painters.push_back(std::move(painter));
}

void TimeChart::clearUnderlayPainters()
{
    painters.clear();
}

int TimeChart::timeToPixel(double time) const
{
    const QCPRange range = xAxis->range();
    // The time axis's own rect: QCustomPlot::axisRect() walks the layout on every call.
    const double start = xAxis->axisRect()->left();
    const double end = xAxis->axisRect()->right();
    if (!(range.upper > range.lower) || !std::isfinite(time))
        return int(start);
    const double x = start + (time - range.lower) / (range.upper - range.lower) * (end - start);
    return int(roundHalfEven(std::clamp(x, start, end)));
}

int TimeChart::bandTop() const
{
    return xAxis->axisRect()->top();
}

int TimeChart::bandBottom() const
{
    return xAxis->axisRect()->bottom();
}

void TimeChart::paintUnderlay(QCPPainter* painter) const
{
    for (const Painter& paint : painters) {
        painter->save();
        try {
            paint(*painter, *this);
        } catch (...) {
            // A painter that fails leaves what it drew and the chart goes on.
        }
        painter->restore();
    }
}

void TimeChart::setCornerText(Corner corner, const QString& text)
{
    QString& slot = corners[int(corner)];
    if (slot == text)
        return;
    slot = text;
    requestOverlay();
}

QString TimeChart::cornerText(Corner corner) const
{
    return corners[int(corner)];
}

void TimeChart::requestOverlay()
{
    // Many changes in one pass of the event loop (a move, its read-outs, the neighbours' lines) redraw the
    // crosshair layer once.
    if (overlayPending)
        return;
    overlayPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            overlayPending = false;
            // A chart out of sight draws its crosshair with the rest when it is shown.
            if (drawable())
                crosshairLayer->replot();
            else
                replot();
        },
        Qt::QueuedConnection);
}

void TimeChart::setCursorLabel(const QString& text)
{
    if (cursorText == text)
        return;
    cursorText = text;
    requestOverlay();
}

void TimeChart::setCrosshairShown(bool shown)
{
    crosshairShown = shown;
    requestOverlay();
}

void TimeChart::setCrosshair(std::optional<double> time, std::optional<double> value)
{
    crossTime = time;
    crossValue = value;
    requestOverlay();
}

void TimeChart::paintOverlay(QCPPainter* painter) const
{
    const QRect plotArea = axisRect()->rect();
    if (crosshairShown) {
        painter->setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
        std::optional<double> x = cursorAt ? std::optional(cursorAt->x()) : std::nullopt;
        std::optional<double> y = cursorAt ? std::optional(cursorAt->y()) : std::nullopt;
        if (!cursorAt && crossTime)
            x = timeToPixel(*crossTime);
        if (!cursorAt && crossValue)
            y = yAxis->coordToPixel(*crossValue);
        if (x && *x >= plotArea.left() && *x <= plotArea.right()) {
            const int at = int(std::lround(*x));
            painter->drawLine(QLine(at, plotArea.top(), at, plotArea.bottom()));
            if (!cursorText.isEmpty()) {
                painter->save();
                painter->setPen(Qt::black);
                painter->setFont(font());
                painter->drawText(QPoint(at + 3, plotArea.top() + 3 + QFontMetrics(font()).ascent()), cursorText);
                painter->restore();
            }
        }
        if (y && *y >= plotArea.top() && *y <= plotArea.bottom()) {
            const int at = int(std::lround(*y));
            painter->drawLine(QLine(plotArea.left(), at, plotArea.right(), at));
        }
    }
    painter->setPen(Qt::black);
    painter->setFont(font());
    for (int c = 0; c < 4; ++c) {
        const Corner corner = Corner(c);
        const QRect box = cornerTextRect(corner);
        if (box.isEmpty())
            continue;
        const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
        // A light backing keeps the read-out legible over the lines.
        painter->fillRect(box, QColor(255, 255, 255, 200));
        painter->drawText(box, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextWordWrap,
                          corners[c]);
    }
}

QRect TimeChart::cornerTextRect(Corner corner) const
{
    const QString& text = corners[int(corner)];
    if (text.isEmpty())
        return {};
    const QRect plotArea = axisRect()->rect();
    const QFontMetrics metrics(font());
    QSize size = metrics.size(0, text) + QSize(4, 2);
    // A read-out wider than the plot wraps at its blanks onto more lines rather than running past the chart's edge.
    if (const int room = std::max(40, plotArea.width() - 6); size.width() > room)
        size = metrics.boundingRect(QRect(0, 0, room - 4, 10000), Qt::TextWordWrap, text).size() + QSize(4, 2);
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    const int x = right ? plotArea.right() - size.width() : plotArea.left() + 3;
    const int y = bottom ? plotArea.bottom() - size.height() : plotArea.top() + 2;
    QRect box(QPoint(x, y), size);
    // The legend lies over the plot's top-right corner: the read-out goes to its left, or past its lower edge
    // (a read-out at the top) or above it (at the bottom) where the plot is too narrow for that, a clear gap away so
    // the two read apart.
    const QRect key = legend->visible() ? legend->outerRect() : QRect();
    if (!key.isEmpty() && box.adjusted(-kLegendGap, -kLegendGap, kLegendGap, kLegendGap).intersects(key)) {
        if (const QRect beside = box.translated(key.left() - kLegendGap - 1 - box.right(), 0);
            beside.left() >= plotArea.left() + 3)
            box = beside;
        else
            box = bottom ? box.translated(0, key.top() - kLegendGap - 1 - box.bottom())
                         : box.translated(0, key.bottom() + kLegendGap + 1 - box.top());
    }
    // The chart's own buttons in the plot's corners stay readable and clickable: a read-out that would cover one
    // moves past the row of buttons, below it at the top and above it at the bottom.
    for (int pass = 0; pass < 2; ++pass) {
        bool moved = false;
        for (const QObject* child : children()) {
            const auto* button = qobject_cast<const QAbstractButton*>(child);
            if (!button || button->isHidden() || !box.intersects(button->geometry()))
                continue;
            const QRect b = button->geometry();
            box.moveTop(b.center().y() <= box.center().y() ? b.bottom() + 3 : b.top() - 2 - box.height());
            moved = true;
        }
        if (!moved)
            break;
    }
    // A read-out wider than the plot starts at its left edge, where its beginning stays in sight.
    if (box.left() < plotArea.left() + 3 && right)
        box.moveLeft(plotArea.left() + 3);
    return box;
}

QPixmap TimeChart::picture(int width, int height)
{
    const bool wasShown = crosshairShown;
    crosshairShown = false;
    const QPixmap result = toPixmap(width, height);
    crosshairShown = wasShown;
    // Drawing at another size leaves the screen's buffers behind; they catch up on the next paint.
    replot(rpQueuedReplot);
    return result;
}

std::optional<TimeChart::PointHit> TimeChart::pointAt(const QPointF& pos, double tolerance) const
{
    std::optional<PointHit> hit;
    int hitZ = 0;
    // Drawing order decides: a later or higher series covers an earlier one.
    for (const auto& s : seriesList) {
        if (s->kind() != SeriesKind::Points || (hit && s->zOrder() < hitZ))
            continue;
        if (const int index = s->pointAt(pos, tolerance); index >= 0) {
            hit = PointHit{s->position(), index};
            hitZ = s->zOrder();
        }
    }
    return hit;
}

void TimeChart::restack()
{
    std::vector<ChartSeries*> order;
    order.reserve(seriesList.size());
    for (const auto& s : seriesList)
        order.push_back(s.get());
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->zOrder() < b->zOrder(); });
    QCPLayer* main = layer(QStringLiteral("main"));
    for (ChartSeries* s : order)
        s->plottable()->setLayer(main);
}

void TimeChart::replotChart(Replot when)
{
    if (updating()) {
        replotPending = true;
        return;
    }
    replotPending = false;
    restack();
    colourLegend();
    refreshValueAxes();
    if (when == Replot::Now) {
        replot(rpRefreshHint);
        return;
    }
    // Queued drawings come one chart per turn of the event loop: a turn takes only the calls posted before it began,
    // so the window answers input and a screen reader between two charts rather than after all ten. The base's mark
    // of a queued drawing is shared, so neither queues one while the other's is to come, and a drawing in full before
    // a chart's turn (which clears the mark) stands in for it.
    if (std::exchange(mReplotQueued, true))
        return;
    static std::deque<QPointer<TimeChart>> queued;
    static bool posted = false;
    static void (*drawNext)() = [] {
        posted = false;
        while (!queued.empty()) {
            const QPointer<TimeChart> chart = queued.front();
            queued.pop_front();
            if (chart && std::exchange(chart->mReplotQueued, false)) {
                chart->replot(rpRefreshHint);
                break;
            }
        }
        if (!queued.empty() && !std::exchange(posted, true))
            QMetaObject::invokeMethod(qApp, drawNext, Qt::QueuedConnection);
    };
    queued.push_back(this);
    if (!std::exchange(posted, true))
        QMetaObject::invokeMethod(qApp, drawNext, Qt::QueuedConnection);
}

void TimeChart::drawForNewSize()
{
    // A chart resized while it is held is drawn once, at its new size, as the hold ends: a load that lays the page
    // out anew draws it neither at the old size nor twice, nor makes its paint buffers twice.
    if (updating()) {
        replotPending = true;
        return;
    }
    ChartPlot::drawForNewSize();
}

void TimeChart::beginUpdate()
{
    ++updateDepth;
}

void TimeChart::endUpdate(Replot when)
{
    if (updateDepth > 0 && --updateDepth == 0)
        replotChart(when);
}

void TimeChart::mousePressEvent(QMouseEvent* event)
{
    pressAt = event->position();
    pressRange = xAxis->range();
    QCustomPlot::mousePressEvent(event);
}

void TimeChart::mouseMoveEvent(QMouseEvent* event)
{
    QCustomPlot::mouseMoveEvent(event);
    const QPointF at = event->position();
    if (axisRect()->rect().contains(at.toPoint()))
        cursorAt = at;
    else
        leaveCursorLines();
    requestOverlay();
    if (cursorAt)
        Q_EMIT cursorMoved(xAxis->pixelToCoord(at.x()), yAxis->pixelToCoord(at.y()), at);
}

void TimeChart::mouseReleaseEvent(QMouseEvent* event)
{
    QCustomPlot::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (xAxis->range() != pressRange) {
        Q_EMIT timePanned(xAxis->range().lower, xAxis->range().upper);
        return;
    }
    if ((event->position() - pressAt).manhattanLength() > 3)
        return;
    if (const auto hit = pointAt(event->position()))
        Q_EMIT pointClicked(hit->position, hit->index);
}

void TimeChart::leaveCursorLines()
{
    if (!cursorAt)
        return;
    if (linesStay)
        setCrosshair(xAxis->pixelToCoord(cursorAt->x()), yAxis->pixelToCoord(cursorAt->y()));
    cursorAt.reset();
}

void TimeChart::leaveEvent(QEvent* event)
{
    QCustomPlot::leaveEvent(event);
    if (cursorAt) {
        leaveCursorLines();
        requestOverlay();
    }
    Q_EMIT cursorLeft();
}

} // namespace ovira

#include "moc_time_chart.cpp"
