/*
 * Connects mouse events, corner buttons and menus on the page's charts to the objects that do the
 * work: the cursor for read-outs, the field-capacity tools for Ctrl and Shift, the view window for
 * panning and zooming. Mouse moves keep the cursor's time current, and a press or an opening menu
 * copies it to dChartClickTime, which the menu entries then act on. bChartsReady is the shared
 * switch that lets the right-hand charts' read-outs follow the pointer. wireChartMenus has to run
 * before a chart menu can open or a tool can set a menu action, as it creates the menus and the
 * lower-chart views.
 */
#include "graphs/graphs_page.h"

#include "core/convert/numbers.h"
#include "core/graphs/chart_menu_table.h"
#include "graphs/chart_csv_export.h"
#include "graphs/chart_menus.h"
#include "graphs/chart_options.h"
#include "graphs/field_capacity.h"
#include "graphs/field_load.h"
#include "graphs/graph_cursor.h"
#include "graphs/lower_chart_views.h"
#include "graphs/moisture_charts.h"
#include "graphs/period_controls.h"
#include "ui/charts/view_window.h"
#include "ui/coloured_menu.h"
#include "ui/menu_popup.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

// The page's chart tools: what the mouse does over the charts, the buttons in their corners, the probe menu,
// panning, zoom, enlarging and the CSV export.

namespace ovira {

using namespace Qt::StringLiterals;

// Each handler keeps the chart and whether it is a depth chart as found here, so the charts must
// exist and depthCharts be filled before this runs. Calling it twice would connect the handlers
// twice. The tools themselves are looked up through the page when an event comes, not when it is
// wired.
void GraphsPage::wireChartMouse()
{
    auto isDepth = [this](TimeChart* chart) {
        return std::find(charts->depthCharts.begin(), charts->depthCharts.end(), chart) != charts->depthCharts.end();
    };
    for (TimeChart* chart : charts->all()) {
        chart->setTimePanning(true);
        const bool depth = isDepth(chart);
        connect(chart, &TimeChart::cursorMoved, this, [this, chart, depth](double, double, QPointF pos) {
            if (depth) {
                // With Ctrl held the move previews new field capacities; a drag is a pan.
                const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
                // Tested before Ctrl, so that dragging a depth chart neither previews a capacity
                // nor moves the read-outs, with or without the key.
                if (QGuiApplication::mouseButtons() & Qt::LeftButton)
                    return;
                // Without services, or in history mode, holding Ctrl changes nothing and the move
                // gives the ordinary read-out.
                if (ctrl && m_services && !m_services->signIn().bHistoryMode)
                    fieldCapacity->DoMouseMoveShift(*chart, pos);
                else
                    cursor->DoMouseMoveLeft(*chart, pos);
                return;
            }
            // While the flag is false the read-outs of the right-hand charts keep their last
            // values. The hover over comments does not depend on it and goes on working.
            if (charts->bChartsReady)
                cursor->DoMouseMoveBoOnder(*chart, pos);
            if (chart == charts->chartRegs1)
                hoverComments(pos);
        });
        connect(chart, &TimeChart::cursorLeft, this, [this, depth] {
            if (depth)
                cursor->chart1MouseLeave();
            else
                cursor->rightChartLeave();
        });
        connect(chart, &QCustomPlot::mousePress, this, [this, chart, depth](QMouseEvent* event) {
            // A right press opens the chart's menu; Ctrl and Shift belong to the calibration tools.
            if (event->button() == Qt::RightButton) {
                if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
                    openChartMenu(chart, event->globalPosition().toPoint());
                return;
            }
            // Holds the read-outs from the press on. Releasing on chartRegs1 sets the flag again,
            // while releasing on chartRegs2 leaves it false.
            if (chart == charts->chartRegs1 || chart == charts->chartRegs2)
                charts->bChartsReady = false;
            // Depth charts and chartRegs3 also fix the clicked instant here, taken from the last
            // move over a chart rather than from this event's position.
            if (depth || chart == charts->chartRegs3) {
                cursor->dChartClickTime = cursor->dCursorTime;
                cursor->dCurTime = cursor->dCursorTime;
            }
        });
        connect(chart, &QCustomPlot::mouseRelease, this, [this, chart, depth](QMouseEvent* event) {
            const bool shift = event->modifiers() & Qt::ShiftModifier;
            const bool ctrl = event->modifiers() & Qt::ControlModifier;
            // On a depth chart either key turns the release into a calibration click instead of
            // the end of a pan. The tool is told only about Ctrl: false means that Shift alone was
            // held, and with both keys down it gets true.
            if (depth) {
                if (!shift && !ctrl)
                    chart1Scroll(*chart);
                else
                    fieldCapacity->chart1MouseUp(*chart, ctrl);
                return;
            }
            if (chart == charts->chartRegs1) {
                charts->bChartsReady = true;
                chart1Scroll(*chart);
                return;
            }
            // A click on the other right-hand charts holds their read-outs until the top-soil chart is clicked.
            charts->bChartsReady = false;
            // With Shift held the release does not pass the chart's range on to the view window.
            if (!shift)
                chart1Scroll(*chart);
        });
    }
    // Every chart is a Tab stop whose menu opens by keys too. The bottom soil chart, which a right click opens no
    // menu on, offers the soil menu of the top one by keys: a click on it acts as one on the top one does.
    for (TimeChart* chart : charts->all()) {
        chart->setMenuByKeys(true);
        connect(chart, &TimeChart::menuRequested, this,
                [this, chart](const QPoint& at) { openChartMenu(chart, at, true); });
    }
    connect(charts->depthCharts[0], &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent*) { chart1DblClick(); });
    auto photoClick = [this](TimeChart* chart, int photoPosition) {
        connect(chart, &TimeChart::pointClicked, this, [this, chart, photoPosition](int position, int index) {
            // The signal reports clicks on points of whichever series was hit, so the position
            // picks out the photo series. Series3Click is an optional callback and gets the time
            // of the photo's point, not its index.
            if (position == photoPosition && Series3Click)
                Series3Click(chart->series(position)->timeAt(index));
        });
    };
    photoClick(charts->chartRegs1, MoistureCharts::Photo);
    photoClick(charts->chartRegs2, MoistureCharts::BottomPhoto);
    // The EC views of the lower charts mark their summaries as points titled "comment".
    for (TimeChart* lower : {charts->chartRegs3, charts->chartregs4})
        connect(lower, &TimeChart::pointClicked, this, [this, lower](int position, int index) {
            // The series of the lower charts change with the view, so the clicked one is
            // recognised by its title and not by a fixed position. The title is compared
            // untranslated.
            const ChartSeries* s = lower->series(position);
            if (!s || s->title() != u"comment"_s)
                return;
            lblECSummary->setText(s->label(index));
            lblECSummary->show();
            lblECSummary->raise();
        });
}

// Shows the comment texts while the pointer is over a comment and puts them back to the chart
// option's choice when it leaves. m_commentsHovered remembers the last state, so the chart is
// replotted only when the pointer enters or leaves a comment, not on every mouse move.
void GraphsPage::hoverComments(const QPointF& pos)
{
    ChartSeries* comments = charts->chartRegs1->series(MoistureCharts::Comment);
    if (!comments)
        return;
    const auto hit = charts->chartRegs1->pointAt(pos);
    const bool over = hit && hit->position == MoistureCharts::Comment;
    if (over == m_commentsHovered)
        return;
    m_commentsHovered = over;
    comments->setTextMarksShown(over || m_options->commentsShown());
    charts->chartRegs1->replotChart();
}

// Creates the buttons as children of their charts. Creation order matters, because the layout
// handler at the end places a chart's buttons in child order; "Enlarge" is made last for that
// reason. The depth-chart buttons all go on the first depth chart, so there must be at least one.
void GraphsPage::addChartButtons()
{
    // A button shows a sign; a screen reader says what it does (its name), and the pointer's hint says more.
    auto button = [](QWidget* parent, const QString& name, const QString& sign, const QString& spoken,
                     const QString& hint = {}) {
        auto* b = new QToolButton(parent);
        b->setObjectName(name);
        b->setText(sign);
        b->setAutoRaise(true);
        setTranslatableAccessibleName(b, spoken);
        setTranslatableToolTip(b, hint.isEmpty() ? spoken : hint);
        b->setFixedSize(20, 18);
        return b;
    };
    // The buttons of a chart sit in a row in its plot's top-left corner, "Enlarge" last.
    TimeChart* first = charts->depthCharts[0];
    QToolButton* in = button(first, u"btnzoomIn"_s, u"+"_s, u"Zoom in"_s);
    QToolButton* out = button(first, u"btnZoomUit"_s, u"-"_s, u"Zoom out"_s);
    QToolButton* fit = button(first, u"Button16"_s, u"\u2195"_s, u"Zoom to the days shown"_s);
    QToolButton* reset = button(first, u"btnHerstelZoom"_s, u"\u21BA"_s, u"Reset Zoom"_s);
    btnSelectProbe = button(first, u"btnSelectProbe"_s, u"\u2630"_s, u"Probes"_s);
    QToolButton* middle = button(first, u"btn0NaMiddel"_s, u"0"_s, u"Move zero to the middle"_s, u"0 to middle"_s);
    connect(middle, &QToolButton::clicked, this, [this] { fieldCapacity->btn0NaMiddelClick(); });
    connect(btnSelectProbe, &QToolButton::clicked, this, &GraphsPage::btnSelectProbeClick);
    connect(in, &QToolButton::clicked, charts, &MoistureCharts::btnzoomInClick);
    connect(out, &QToolButton::clicked, charts, &MoistureCharts::btnZoomUitClick);
    connect(fit, &QToolButton::clicked, this, &GraphsPage::btnZoomHierdieDaeClick);
    connect(reset, &QToolButton::clicked, this, [this] {
        charts->ResetGraphAxes();
        for (TimeChart* chart : charts->all())
            chart->replotChart();
    });
    const std::tuple<TimeChart*, QString, QString> soil[] = {
        {charts->chartRegs1, u"btnzoominregs"_s, u"btnzoomoutregs"_s},
        {charts->chartRegs2, u"Button17"_s, u"Button22"_s},
    };
    for (const auto& [chart, inName, outName] : soil) {
        // The handlers outlive the local table, so they capture this pointer by value.
        TimeChart* c = chart;
        QToolButton* plus = button(c, inName, u"+"_s, u"Zoom in"_s);
        QToolButton* minus = button(c, outName, u"-"_s, u"Zoom out"_s);
        connect(plus, &QToolButton::clicked, this, [this, c] { charts->zoomSoil(c, 0.9); });
        connect(minus, &QToolButton::clicked, this, [this, c] { charts->zoomSoil(c, 1.1); });
    }
    const QString rightAxis = u"Hold Shift while clicking to Zoom right axis"_s;
    QToolButton* plus3 = button(charts->chartRegs3, u"btnZoomchartregs3in"_s, u"+"_s, u"Zoom in"_s, rightAxis);
    QToolButton* minus3 = button(charts->chartRegs3, u"btnZoomChartregs3Uit"_s, u"-"_s, u"Zoom out"_s, rightAxis);
    // The clicked signal does not tell which keys are held, so Shift is read from the keyboard
    // state at the moment of the click.
    connect(plus3, &QToolButton::clicked, this,
            [this] { charts->zoomChartRegs3(true, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
    connect(minus3, &QToolButton::clicked, this,
            [this] { charts->zoomChartRegs3(false, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
    // Starts hidden, and the layout handler below skips hidden buttons, so it leaves no gap in the
    // row until it is shown.
    Image16 = button(charts->chartRegs3, u"Image16"_s, u"\u2913"_s, u"Export to Excel"_s);
    Image16->hide();
    connect(Image16, &QToolButton::clicked, this, &GraphsPage::Image16Click);
    for (TimeChart* chart : charts->all()) {
        QToolButton* enlarge = button(chart, u"imgResizeChart"_s, u"\u2922"_s, u"Enlarge"_s);
        connect(enlarge, &QToolButton::clicked, this, [this, chart] { imgResizeChartL1Click(chart); });
        // Buttons sit in the plot's corners, wherever its margins put them.
        connect(chart, &QCustomPlot::afterLayout, enlarge, [chart, enlarge] {
            const QRect plot = chart->axisRect()->rect();
            int x = plot.left() + 1;
            // The top-soil chart's "Cropfactors" joins the row: in the title's row it covered the title.
            for (QAbstractButton* b : chart->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
                // isHidden is true only for a button hidden itself. isVisible would also be false
                // while the page is not on screen, and the buttons would then not be placed.
                if (b->isHidden())
                    continue;
                b->move(x, plot.top() + 1);
                x += b->width() + 1;
            }
        });
    }
}

// Builds the probe menu afresh at each click from the current probes, rights and field details, so
// nothing in it can be out of date. The menu object is kept, and clear() removes the entries of
// the time before.
void GraphsPage::btnSelectProbeClick()
{
    if (!pop) {
        pop = new ColouredMenu(this);
        pop->setObjectName(u"pop"_s);
    }
    pop->clear();
    const QString first = sCurrentProbe.trimmed(), second = sSecondProbe.trimmed();
    const bool mayEditData = m_services && m_services->signIn().bMayEditData;
    // The entry needs the right to edit fields, a session outside history mode and a fixReadings
    // callback that has been set; without services it is left out.
    const bool mayFixReadings =
        m_services && m_services->signIn().bMayEditFields && !m_services->signIn().bHistoryMode && fixReadings;
    // Headings are disabled actions: they can be read but not chosen.
    auto heading = [this](const QString& text) {
        QAction* a = pop->addAction(text);
        a->setEnabled(false);
        return a;
    };
    heading(translated(u"Probe(s) on field:"_s));
    // Each probe is written in the colour of its lines.
    auto probeEntry = [&](const QString& probe, QRgb colour) {
        // An empty name adds nothing, so a field with one probe gets no blank entry and no tools
        // for a second one.
        if (probe.isEmpty())
            return;
        ColouredMenu::setTextColour(pop->addAction(probe, this, [this, probe] { mnuSelectProbeClick(probe); }),
                                    QColor::fromRgba(colour));
        if (mayEditData && showLastReadings)
            pop->addAction(translated(u"Show last readings"_s), this, [this, probe] { showLastReadings(probe); });
        if (mayFixReadings)
            pop->addAction(translated(u"Fix readings (Spikes) for "_s) + probe, this,
                           [this, probe] { fixReadings(probe); });
    };
    probeEntry(first, 0xFF0000FF);
    if (bRawDataAllowed && downloadRawReadings)
        pop->addAction(translated(u"Download Raw Readings"_s), this, [this] { downloadRawReadings(); });
    probeEntry(second, 0xFF800080);
    pop->addSeparator();
    for (QAction* detail : {mnuPopIrrigationSystem, mnuPopSeasonDates, mnuFieldHectaresSize, mnuPopCropType,
                            mnuPopCultivar, mnuPopyearplanted, mnuPopSoilTop})
        if (!detail->text().isEmpty())
            heading(detail->text());
    // Choosing between probes makes sense only with two of them. The tag is kept apart from the
    // caption because mnuSelectProbeClick compares it with the untranslated "all probes"; the
    // translated caption would match no probe in another language.
    if (!first.isEmpty() && !second.isEmpty()) {
        pop->addSeparator();
        ColouredMenu::setTextColour(heading(translated(u"Select probes to show:"_s)), Qt::black);
        // Each entry carries what it selects: a probe number, or "all probes".
        const std::tuple<QString, QString, QRgb> choices[] = {
            {translated(u"All probes"_s), u"all probes"_s, 0xFF000000},
            {first, first, 0xFF0000FF},
            {second, second, 0xFF8A2BE2}};
        for (const auto& [caption, tag, colour] : choices)
            ColouredMenu::setTextColour(pop->addAction(caption, this, [this, tag] { mnuSelectProbeClick(tag); }),
                                        QColor::fromRgba(colour));
    }
    popUpMenu(*pop, QCursor::pos());
}

// Shows the chosen probe's lines in every depth chart and hides those of the other. Only series
// titled "wi" are switched, and the probe is matched against their legend title without regard to
// case: choosing "P12" shows a line with the legend "p12" and hides "P13". Other series keep their
// state.
void GraphsPage::mnuSelectProbeClick(const QString& probe)
{
    sShownProbe = probe;
    const bool all = probe.compare(u"all probes"_s, Qt::CaseInsensitive) == 0;
    for (TimeChart* chart : charts->depthCharts) {
        for (int i = 0; i < chart->seriesCount(); ++i) {
            ChartSeries* s = chart->series(i);
            if (s->title().compare(u"wi"_s, Qt::CaseInsensitive) == 0)
                s->setShown(all || s->legendTitle().compare(probe, Qt::CaseInsensitive) == 0);
        }
        chart->replotChart();
    }
}

// Stores the instant first, then has the matching menu prepared for the chart, and only then opens
// it, as the entries depend on both. A chart that matches no branch leaves the menu null and
// nothing opens.
void GraphsPage::openChartMenu(TimeChart* chart, const QPoint& globalPos, bool byKeys)
{
    const bool depth =
        std::find(charts->depthCharts.begin(), charts->depthCharts.end(), chart) != charts->depthCharts.end();
    // What the menu's entries act on in time: the instant under the pointer, or, asked for by keys, the crosshair's
    // or else the middle of the chart's days.
    const double at = !byKeys ? cursor->dCursorTime : chart->crosshairTime().value_or(chart->timeRange().center());
    QMenu* menu = nullptr;
    if (chart == charts->chartRegs3 || chart == charts->chartregs4) {
        cursor->dChartClickTime = at;
        menus->popChartRegs3Popup(chart);
        menu = menus->popChartRegs3;
    } else if (chart == charts->chartRegs1 || (byKeys && chart == charts->chartRegs2)) {
        cursor->dChartClickTime = at;
        menus->popChartRegsPopup();
        menu = menus->popChartRegs;
    } else if (depth) {
        cursor->dChartClickTime = at;
        menus->popChartLinksPopup();
        menu = menus->popChartLinks;
    }
    // With no field drawn the lower charts' menu may have nothing to offer; it then stays shut. By keys it also
    // offers the series a click on the chart's legend shows or hides.
    if (menu && byKeys) {
        chart->lendSeriesSwitches(*menu);
        popUpMenuByKeys(*menu, globalPos);
    }
    else if (menu)
        popUpMenu(*menu, globalPos);
}

// Creates the menus and lower-chart views and gives them callbacks into the page. The callbacks
// read the page's fields when called, so a later change of probe, depth or field is seen without
// wiring again. Without services the sign-in rights keep the defaults of ChartMenuRights.
void GraphsPage::wireChartMenus()
{
    menus = new ChartMenus(*charts, this);
    views = new LowerChartViews(*charts, this);
    views->currentProbe = [this] { return sCurrentProbe; };
    views->shownField = [this] { return shownField(); };
    views->maksDiepte = [this] { return rMaksDiepte; };
    menus->rights = [this] {
        ChartMenuRights rights;
        if (m_services) {
            const SignInState& state = m_services->signIn();
            rights.mayEditData = state.bMayEditData;
            rights.maySeeReports = state.bMaySeeReports;
            rights.historyMode = state.bHistoryMode;
            rights.mayEditFields = state.bMayEditFields;
        }
        rights.compareSeasons = bCompareSeasons;
        rights.showAnalysisTools = bShowAnalysisTools;
        rights.fieldShown = shownField() != nullptr;
        return rights;
    };
    menus->viewChosen = [this](ChartView view, TimeChart* chart) { views->show(view, chart); };
    // Uses the time stored when the menu opened, because the pointer has since moved on to the
    // menu.
    menus->periodChosen = [this](const QString& text) { m_periods->MenuItem2Click(text, cursor->dChartClickTime); };
    mnuShowVPD = menus->entry(u"mnuShowVPD"_s);
}

void GraphsPage::Image16Click()
{
    const SessionStamp* shown = shownField();
    exportChartToCsv(*charts->chartRegs3, shown ? shown->land : QString(), this, Image16);
}

// Ends a pan on any chart by passing its range on to the shared view window. The volt charts are
// corrected first. They are recognised by their translated title, and the view setting keeps the
// "dendro" view out even if its title is the same.
void GraphsPage::chart1Scroll(TimeChart& chart)
{
    // Battery volts never go below 0, however the chart is panned.
    if ((&chart == charts->chartRegs3 || &chart == charts->chartregs4) &&
        setting(&chart == charts->chartRegs3 ? u"chartregs3isshowing"_s : u"chartregs4isshowing"_s) != u"dendro"_s &&
        chart.title() == translated(u"Volts"_s)) {
        for (AxisSide side : {AxisSide::Left, AxisSide::Right}) {
            AxisLimits limits = chart.valueLimits(side);
            // Only the lower limit is replaced; the upper one stays as the pan left it.
            limits.minimum = 0.0;
            chart.setValueLimits(side, limits);
        }
    }
    // Every chart follows the one panned; the view window keeps the new end, and the scroll bar with it.
    lblECSummary->hide();
    const QCPRange range = chart.timeRange();
    // A plain click leaves the end where it was and so sets nothing. Only the end is passed on,
    // since a pan moves both ends of the range alike.
    if (m_view && range.upper != m_view->fViewEndDate())
        m_view->SetViewEndDate(range.upper);
}

// Also called by LastYearLines after it has moved the view window, to fit the values to the new
// period.
void GraphsPage::btnZoomHierdieDaeClick()
{
    charts->fitValuesToView();
}

// Zooms in by about a tenth, with the pointer's place deciding how much comes off the end. With
// 120 days shown and the pointer a quarter of the way along, f is 0.25: the end moves back 6 *
// 0.75 = 4.5 days and the length drops by 12 to 108. Halves round to even, so at 5 days or fewer
// both roundings give 0 and the view stays as it is.
void GraphsPage::chart1DblClick()
{
    if (!m_view)
        return;
    const QCPRange range = charts->depthCharts[0]->timeRange();
    // An empty range would make the division below one by zero.
    if (!(range.upper > range.lower))
        return;
    const double f = (cursor->dCursorTime - range.lower) / (range.upper - range.lower);
    // Read before the end date is set, so that both steps work from the same old length.
    const int n = m_view->fViewLength();
    m_view->SetViewEndDate(m_view->fViewEndDate() - roundHalfEven(n / 20.0) * (1 - f));
    m_view->SetViewLength(n - int(roundHalfEven(n / 10.0)));
}

// Switches between one chart and its whole column. If all charts of the column are shown, the
// others are hidden; if any is hidden, all come back. Clicking on chartRegs3 thus leaves it alone
// on the right-hand side, and a second click brings back the other three. The depth charts and the
// right-hand charts are separate columns and do not affect each other.
void GraphsPage::imgResizeChartL1Click(TimeChart* chart)
{
    const bool depth =
        std::find(charts->depthCharts.begin(), charts->depthCharts.end(), chart) != charts->depthCharts.end();
    std::vector<TimeChart*> column;
    if (depth)
        column.assign(charts->depthCharts.begin(), charts->depthCharts.end());
    else
        column = {charts->chartRegs1, charts->chartRegs2, charts->chartRegs3, charts->chartregs4};
    const bool allShown = std::all_of(column.begin(), column.end(), [](TimeChart* c) { return !c->isHidden(); });
    for (TimeChart* c : column)
        c->setVisible(!allShown || c == chart);
    // The soil charts' share of the height belongs to the right-hand column only, so it is applied
    // again after that column changes.
    if (!depth)
        applySoilShare();
}

void GraphsPage::Panel24Click()
{
    pnlReloadGraphs->hide();
    m_load->reloadKeepingView();
}

} // namespace ovira
