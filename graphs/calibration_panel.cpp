/*
 * Tries a calibration factor on the charts and posts it when saved. The spin box holds the factor:
 * the scroll bar writes into it, and each change of it redraws the curves from the memory database
 * without posting. Save, Enter and the quick buttons meet in save(), which sends one post at a
 * time and then reloads the field if it is still shown. Cancel goes back to factor 1 and hides the
 * panel.
 */
#include "graphs/calibration_panel.h"

#include "core/convert/numbers.h"
#include "core/graphs/field_capacity_replies.h"
#include "core/net/requests.h"
#include "graphs/field_capacity.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "ui/charts/view_window.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/translation.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>
#include <memory>
#include <vector>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

SeriesData toSeriesData(const PointRun& points)
{
    return SeriesData{points.times, points.values, {}, {}};
}

struct Quick {
    const char* caption;
    const char* hint;
};
constexpr Quick kQuick[] = {
    {"0.50", "Instantly calibrate field by 0.5 factor"}, {"0.65", "Instantly calibrate field by 0.65 factor"},
    {"0.80", "Instantly calibrate field by 0.80 factor"}, {"1.20", "Instantly calibrate field by 1.2 factor"},
    {"2.00", "Instantly calibrate field by 2.0 factor"},
};

} // namespace

CalibrationPanel::CalibrationPanel(GraphsPage& page) : QObject(&page), m_page(page)
{
    QWidget* panel = page.rectCalibrateVisual;
    panel->setObjectName(u"rectCalibrateVisual"_s);
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the border and background don't spread to the labels
    // and buttons inside it.
    panel->setStyleSheet(u"QWidget#rectCalibrateVisual { background: #FAFAF5; border: 1px solid #8A8A80; "
                         u"border-radius: 4px; }"_s);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(10, 8, 10, 8);
    auto* by = new QLabel(panel);
    setTranslatableText(by, u"Calibrate Field By:"_s);
    grid->addWidget(by, 0, 0);
    spinCalibrate = new QDoubleSpinBox(panel);
    spinCalibrate->setObjectName(u"spinCalibrate"_s);
    by->setBuddy(spinCalibrate);
    setTranslatableAccessibleName(spinCalibrate, u"Calibrate Field By"_s);
    // Must agree with the bar's 10 to 300 hundredths, or one control could reach a factor the
    // other can't show.
    spinCalibrate->setRange(0.1, 3);
    spinCalibrate->setSingleStep(0.01);
    spinCalibrate->setDecimals(2);
    spinCalibrate->setValue(1);
    // Lets eventFilter see Enter in the box.
    spinCalibrate->installEventFilter(this);
    grid->addWidget(spinCalibrate, 0, 1);
    ScrollBar3 = new QScrollBar(Qt::Horizontal, panel);
    ScrollBar3->setObjectName(u"ScrollBar3"_s);
    // Hundredths, so the bar's small step is 0.01.
    ScrollBar3->setRange(10, 300);
    ScrollBar3->setSingleStep(1);
    ScrollBar3->setValue(100);
    ScrollBar3->setMinimumWidth(220);
    grid->addWidget(ScrollBar3, 1, 0, 1, 4);
    SpeedButton2 = new QPushButton(panel);
    SpeedButton2->setObjectName(u"SpeedButton2"_s);
    setTranslatableText(SpeedButton2, u"Save"_s);
    grid->addWidget(SpeedButton2, 0, 2);
    SpeedButton11 = new QPushButton(panel);
    SpeedButton11->setObjectName(u"SpeedButton11"_s);
    setTranslatableText(SpeedButton11, u"Cancel"_s);
    grid->addWidget(SpeedButton11, 0, 3);
    auto* quick = new QLabel(panel);
    setTranslatableText(quick, u"Quick Calibrate:"_s);
    grid->addWidget(quick, 2, 0);
    auto* row = new QHBoxLayout;
    for (const Quick& q : kQuick) {
        auto* button = new QPushButton(QString::fromLatin1(q.caption), panel);
        button->setObjectName(u"Button5_"_s + QString::fromLatin1(q.caption));
        setTranslatableToolTip(button, QString::fromLatin1(q.hint));
        button->setFixedWidth(48);
        row->addWidget(button);
        quickButtons << button;
        connect(button, &QPushButton::clicked, this, [this, button] { Button5Click(button); });
    }
    grid->addLayout(row, 2, 1, 1, 3);
    panel->adjustSize();

    // Connected after the starting values are set, so building the panel starts no preview.
    connect(spinCalibrate, &QDoubleSpinBox::valueChanged, this, &CalibrationPanel::spinCalibrateChange);
    // The bar goes through the spin box and draws nothing itself: 125 sets 1.25, whose change
    // handler then previews.
    connect(ScrollBar3, &QScrollBar::valueChanged, this, [this](int hundredths) {
        spinCalibrate->setValue(hundredths / 100.0);
    });
    connect(SpeedButton2, &QPushButton::clicked, this, &CalibrationPanel::SpeedButton2Click);
    connect(SpeedButton11, &QPushButton::clicked, this, &CalibrationPanel::SpeedButton11Click);
}

// Turns a point 60 across and 30 down in the first soil chart into the page's coordinates, so the
// panel follows the chart when the layout changes. mapTo needs the page to be an ancestor of the
// chart.
void CalibrationPanel::place()
{
    QWidget* panel = m_page.rectCalibrateVisual;
    panel->adjustSize();
    // Over the soil charts, clear of the depth charts the preview changes most.
    const QPoint at = m_page.charts->chartRegs1->mapTo(&m_page, QPoint(60, 30));
    panel->move(at);
    panel->raise();
}

// Opens at factor 1, if a field is shown. With both controls' signals blocked, the reset neither
// redraws the charts nor passes from one control to the other.
void CalibrationPanel::mnuKalibVisualClick()
{
    if (!m_page.shownField())
        return;
    {
        const QSignalBlocker quietSpin(spinCalibrate);
        const QSignalBlocker quietBar(ScrollBar3);
        spinCalibrate->setValue(1);
        ScrollBar3->setValue(100);
    }
    m_page.rectCalibrateVisual->show();
    place();
    spinCalibrate->setFocus();
    // A typed factor replaces the 1 without deleting it first.
    spinCalibrate->selectAll();
}

// Brings the bar in line and previews. The bar is blocked because its signal would write back into
// the spin box. Rounding matters: 1.15 * 100 comes out just under 115 in floating point, and
// cutting it off would put the bar at 114.
void CalibrationPanel::spinCalibrateChange(double factor)
{
    {
        const QSignalBlocker quiet(ScrollBar3);
        ScrollBar3->setValue(int(std::lround(factor * 100)));
    }
    preview(factor);
}

// Reads the curves for this factor and puts them into the series already drawn; nothing is posted.
// A series the charts don't have is skipped.
void CalibrationPanel::preview(double factor)
{
    ProgramServices* services = m_page.services();
    const SessionStamp* shown = m_page.shownField();
    if (!services || !shown)
        return;
    MoistureCharts& charts = *m_page.charts;
    // Both holds last until the method returns, so they span each setData below.
    const ChartUpdates soilHold({charts.chartRegs1, charts.chartRegs2, charts.chartRegs3});
    const ChartUpdates depthHold(charts.depthCharts);
    const CalibrationCurves curves = readCalibrationCurves(services->memory(), shown->groep, shown->plaas,
                                                           shown->land, m_page.sCurrentProbe, factor);
    if (ChartSeries* top = charts.chartRegs1->findSeries(u"tekorte"_s))
        top->setData(toSeriesData(curves.topDeficit));
    if (ChartSeries* bottom = charts.chartRegs2->findSeries(u"tekorte"_s))
        bottom->setData(toSeriesData(curves.bottomDeficit));
    if (ChartSeries* use = charts.chartRegs3->findSeries(u"Calc CF 1"_s))
        use->setData(toSeriesData(curves.dailyUse));
    const QString probe = m_page.sCurrentProbe.trimmed();
    // Chart n takes curve n, so curves.depths must have an entry for each depth chart, in the same
    // order.
    for (size_t n = 0; n < charts.depthCharts.size(); ++n) {
        TimeChart* chart = charts.depthCharts[n];
        // The field's first probe: the line its readings were drawn as.
        ChartSeries* readings = nullptr;
        // Stops at the first "WI" series whose legend title is the probe, ignoring case. With no
        // probe name the first "WI" series is taken.
        for (int i = 0; i < chart->seriesCount() && !readings; ++i)
            if (chart->series(i)->title() == u"WI"_s &&
                (probe.isEmpty() || chart->series(i)->legendTitle().compare(probe, Qt::CaseInsensitive) == 0))
                readings = chart->series(i);
        if (readings)
            readings->setData(toSeriesData(curves.depths[n]));
    }
}

// Enter saves on release, when the spin box has already taken in the typed text at the press. The
// event is passed on, not consumed.
bool CalibrationPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == spinCalibrate && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            SpeedButton2Click();
    }
    return QObject::eventFilter(watched, event);
}

void CalibrationPanel::SpeedButton2Click()
{
    save(roundHalfEven(spinCalibrate->value(), 2));
}

void CalibrationPanel::SpeedButton11Click()
{
    if (spinCalibrate->value() == 1)
        preview(1);
    else
        spinCalibrate->setValue(1);
    m_page.rectCalibrateVisual->hide();
}

// Saves the button's factor at once, with no preview and without moving the spin box.
void CalibrationPanel::Button5Click(QPushButton* button)
{
    if (const auto factor = parseNumber(button->text()))
        save(*factor);
}

// Posts the factor for the field shown. Without services or a field, with a post still running, or
// with a factor isCalibrationFactor rejects, it returns before the panel is hidden.
void CalibrationPanel::save(double factor)
{
    ProgramServices* services = m_page.services();
    // A post that multiplies the field's data is sent once; a second click while it runs sends nothing.
    const SessionStamp* shown = m_page.shownField();
    if (!services || m_inFlight || !isCalibrationFactor(factor) || !shown)
        return;
    // A copy, since the page may show another field by the time the reply comes, and the reload
    // compares against the field calibrated.
    const SessionStamp stamp = *shown;
    m_page.rectCalibrateVisual->hide();
    WriteAction action;
    action.scriptPath = u"/actcode/apps/kalibField.php"_s;
    action.fields = farmFields(m_page, u"us"_s, u"pw"_s);
    action.fields.add(u"land"_s, stamp.land)
        .add(u"f"_s, formatNumber(factor))
        .add(u"id"_s, QString::number(randomId()));
    action.tries = 1;
    action.refusedMessage = u"Problem calibrating field"_s;
    action.connectionMessage = u"Problem with connection"_s;
    action.busyWidgets = {spinCalibrate, ScrollBar3, SpeedButton2, SpeedButton11};
    for (QPushButton* b : std::as_const(quickButtons))
        action.busyWidgets << b;
    action.done = [this, services](WriteOutcome outcome, const HttpResult&) {
        // Released whatever the outcome, or no further calibration could be sent.
        m_inFlight = false;
        services->sStatusText().set(outcome == WriteOutcome::NoConnection ? u"Problem with connection"_s
                                                                          : u"Done"_s);
    };
    // The reload keeps the period shown; it is for the field calibrated only.
    action.reload = [this, stamp] {
        if (m_page.stillShows(stamp))
            m_page.Panel24Click();
    };
    // Also after a refusal or a lost connection, so that previewed curves give way to reloaded
    // ones.
    action.reloadAfter = ReloadAfter::Always;
    // Set before the post goes out, so a click that follows finds it taken.
    m_inFlight = true;
    postWriteAction(services->NetHTTPClient1(), services->pool(), &m_page, std::move(action), m_page.window());
}

} // namespace ovira

#include "moc_calibration_panel.cpp"
