/*
 * Looks up the latest readings of a typed number and shows them as a list above two time charts,
 * volts and signal. A search clears the page, raises m_search and starts a request that carries a
 * test of whether it is still wanted. LoadLastREadings draws the reply: sections into the list,
 * then both charts, which share one time range once either is zoomed. A click on a link cell
 * starts the next search or asks for the unit page. Moves to other pages go out as signals, so the
 * window around this page has to act on them.
 */
#include "dashboards/last_readings_page.h"

#include "core/net/requests.h"
#include "dashboards/last_readings_list.h"
#include "dashboards/last_readings_threads.h"
#include "ui/charts/series_points.h"
#include "ui/charts/time_chart.h"
#include "ui/list_pictures.h"
#include "ui/net/post_once.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRubberBand>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// One hour on the charts' time axis, which counts in days: 1/24 is about 0.0417. It is the least
// margin left beside the readings.
constexpr double kHour = 1.0 / 24.0;

QPushButton* greenButton(QWidget* parent, const QString& name, const QString& caption, int minimumWidth)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    setTranslatableText(button, caption);
    button->setMinimumWidth(minimumWidth);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QPushButton { background: #2E9E44; color: white; border: none; border-radius: 3px;"
                          " padding: 4px 10px; } QPushButton:disabled { background: #9CCBA6; }"_s);
    return button;
}

void setFontSize(QWidget* widget, int pointSize)
{
    QFont font = widget->font();
    font.setPointSize(pointSize);
    widget->setFont(font);
}

// The back wall: a vertical gradient through three colours, top to bottom.
TimeChart::Painter backWall(quint32 top, quint32 middle, quint32 bottom)
{
    // The colours are captured by value, because the chart runs this function after the call has
    // returned. The area is read at each painting, so the gradient follows the chart's size.
    return [top, middle, bottom](QCPPainter& painter, const TimeChart& chart) {
        const QRect area = chart.axisRect()->rect();
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0, QColor::fromRgba(top));
        gradient.setColorAt(0.5, QColor::fromRgba(middle));
        gradient.setColorAt(1, QColor::fromRgba(bottom));
        painter.fillRect(area, gradient);
    };
}

TimeChart* readingsChart(QWidget* parent, const QString& name, const QString& title, double low, double high,
                         TimeChart::Painter wall)
{
    auto* chart = new TimeChart(parent);
    chart->setObjectName(name);
    chart->setTitle(translated(title));
    chart->setLegendShown(false);
    chart->setTimePanning(false);
    chart->setCrosshairShown(false);
    // The value axis has fixed limits, so the same height means the same value whichever probe is
    // shown.
    chart->setValueLimits(AxisSide::Left, {low, high});
    chart->addUnderlayPainter(std::move(wall));
    // A short chart: as many value labels as its height gives room for, so they do not run into each other.
    chart->setValueTickSpacing(22);
    return chart;
}

} // namespace

LastReadingsPage::LastReadingsPage(ProgramServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(u"tabLastReadingsPage"_s);
    // The page gives way to a narrow window (its bar is cut at the right) rather than widening the main window.
    setMinimumSize(1, 1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Panel20 = new QWidget(this);
    Panel20->setObjectName(u"Panel20"_s);
    Panel20->setFixedHeight(81);
    auto* top = new QVBoxLayout(Panel20);
    top->setContentsMargins(5, 3, 5, 3);
    Label58 = new QLabel(Panel20);
    setTranslatableText(Label58, u"Find most recent readings for any probe, Telvane, Solquin, DFM GPRS probe:"_s);
    setFontSize(Label58, 15);
    top->addWidget(Label58);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(5);
    top->addLayout(bar);

    Edit2 = new QLineEdit(Panel20);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setFixedWidth(185);
    setFontSize(Edit2, 17);
    setTranslatableText(Edit2, u"Enter number here"_s);
    setTranslatableToolTip(Edit2, u"AC12345, AC202345, 2549, DFM00034, 19273"_s);
    setTranslatableAccessibleName(Edit2, u"Number to find"_s);
    cbEditLimit = new QComboBox(Panel20);
    cbEditLimit->setObjectName(u"cbEditLimit"_s);
    cbEditLimit->setEditable(true);
    cbEditLimit->setInsertPolicy(QComboBox::NoInsert);
    cbEditLimit->addItems({u"10"_s, u"50"_s, u"100"_s, u"250"_s, u"500"_s, u"1000"_s});
    cbEditLimit->setCurrentText(u"100"_s);
    cbEditLimit->lineEdit()->setAlignment(Qt::AlignCenter);
    setFontSize(cbEditLimit, 17);
    cbEditLimit->setFixedWidth(95);
    setTranslatableToolTip(cbEditLimit, u"Number of readings"_s);
    setTranslatableAccessibleName(cbEditLimit, u"Number of readings"_s);
    btnSoekLastReadings = greenButton(Panel20, u"btnSoekLastReadings"_s, u"Search"_s, 96);
    Button7 = greenButton(Panel20, u"Button7"_s, u"Send raw readings by email"_s, 115);
    Button18 = greenButton(Panel20, u"Button18"_s, u"View charts"_s, 115);
    imgCheckVoltChanges = new QToolButton(Panel20);
    imgCheckVoltChanges->setObjectName(u"imgCheckVoltChanges"_s);
    imgCheckVoltChanges->setAutoRaise(true);
    imgCheckVoltChanges->setFixedSize(38, 38);
    imgCheckVoltChanges->setIconSize(QSize(34, 34));
    imgCheckVoltChanges->setIcon(QIcon(LoadResourceImage(u"batterylow"_s, QSize(34, 34), devicePixelRatioF())));
    imgCheckVoltChanges->setCursor(Qt::PointingHandCursor);
    setTranslatableToolTip(imgCheckVoltChanges, u"When was batteries replaced?"_s);
    setTranslatableAccessibleName(imgCheckVoltChanges, u"When was batteries replaced?"_s);
    btnReturnToFieldSetup = greenButton(Panel20, u"btnReturnToFieldSetup"_s, u"Return to field setup"_s, 0);
    btnReturnToRecommendations = greenButton(Panel20, u"btnReturnToRecommendations"_s, u"Back to Recommendations"_s, 0);
    btnBackToGraphs = greenButton(Panel20, u"btnBackToGraphs"_s, u"Back to Graphs"_s, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{Edit2, cbEditLimit, btnSoekLastReadings, Button7, Button18,
                                                      imgCheckVoltChanges})
        bar->addWidget(w);
    bar->addStretch(1);
    for (QPushButton* back : {btnReturnToFieldSetup, btnReturnToRecommendations, btnBackToGraphs}) {
        back->hide();
        bar->addWidget(back);
    }
    root->addWidget(Panel20);

    Splitter4 = new QSplitter(Qt::Vertical, this);
    Splitter4->setObjectName(u"Splitter4"_s);
    // Neither half can be dragged away to nothing: each keeps at least its 20 pixels. The stretch
    // factor below gives extra height to the list, and the chart panel stays hidden until a reply
    // is drawn.
    Splitter4->setChildrenCollapsible(false);
    lbLastSent = new LastReadingsList(Splitter4);
    setTranslatableAccessibleName(lbLastSent, u"Last readings"_s);
    lbLastSent->setMinimumHeight(20);
    Splitter4->addWidget(lbLastSent);
    Panel28 = new QWidget(Splitter4);
    Panel28->setObjectName(u"Panel28"_s);
    Panel28->setMinimumHeight(20);
    auto* charts = new QHBoxLayout(Panel28);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->setSpacing(0);
    Chart7 = readingsChart(Panel28, u"Chart7"_s, u"Volts"_s, 2, 4.7, backWall(0xFFBDFEC5, 0xFFFCFFB0, 0xFFFFCDCD));
    Chart8 = readingsChart(Panel28, u"Chart8"_s, u"Signal %"_s, 0, 100, backWall(0xFFACFFB2, 0xFFFFF8C5, 0xFFFFD1D1));
    charts->addWidget(Chart7);
    charts->addWidget(Chart8, 1);
    Splitter4->addWidget(Panel28);
    Splitter4->setStretchFactor(0, 1);
    Splitter4->setSizes({400, 107});
    Panel28->hide();
    root->addWidget(Splitter4, 1);

    // The busy indicator and its caption lie centred over the list.
    AniIndicator5 = new QProgressBar(lbLastSent);
    AniIndicator5->setObjectName(u"AniIndicator5"_s);
    // In Qt a range from 0 to 0 shows a moving bar without an end. Bar and caption are in no
    // layout, so resizeEvent has to place them.
    AniIndicator5->setRange(0, 0);
    AniIndicator5->setTextVisible(false);
    AniIndicator5->setFixedSize(257, 12);
    AniIndicator5->hide();
    Label35 = new QLabel(lbLastSent);
    Label35->setObjectName(u"Label35"_s);
    Label35->setAlignment(Qt::AlignCenter);
    setFontSize(Label35, 15);
    setTranslatableText(Label35, u"Loading..."_s);
    Label35->setFixedWidth(300);
    Label35->hide();

    // The band belongs to the page and not to a chart, so eventFilter maps its corners from chart
    // to page coordinates.
    m_zoomBand = new QRubberBand(QRubberBand::Rectangle, this);
    for (TimeChart* chart : {Chart7, Chart8})
        chart->installEventFilter(this);
    Edit2->installEventFilter(this);

    connect(btnSoekLastReadings, &QPushButton::clicked, this, &LastReadingsPage::btnSoekLastReadingsClick);
    connect(cbEditLimit, &QComboBox::textActivated, this, &LastReadingsPage::btnSoekLastReadingsClick);
    connect(lbLastSent, &LastReadingsList::cellClicked, this, &LastReadingsPage::lbItemSearchMyTextClick);
    connect(imgCheckVoltChanges, &QToolButton::clicked, this, &LastReadingsPage::imgCheckVoltChangesClick);
    connect(Button7, &QPushButton::clicked, this, [this] { Q_EMIT emailReadingsRequested(Edit2->text()); });
    connect(Button18, &QPushButton::clicked, this, &LastReadingsPage::rawChartsRequested);
    const std::pair<QPushButton*, LastReadingsReturn> backs[] = {
        {btnReturnToFieldSetup, LastReadingsReturn::FieldSetup},
        {btnReturnToRecommendations, LastReadingsReturn::Recommendations},
        {btnBackToGraphs, LastReadingsReturn::Graphs}};
    for (const auto& [button, target] : backs)
        connect(button, &QPushButton::clicked, this, [this, button, target] {
            // The way back serves once: the button hides itself, and a later findNumber has to
            // bring it out again.
            button->hide();
            Q_EMIT returnRequested(target);
        });
}

// Searches a number handed over by another page as if it had been typed. returnTo adds its button
// to those already shown; None neither shows nor hides one.
void LastReadingsPage::findNumber(const QString& number, LastReadingsReturn returnTo)
{
    Edit2->setText(number.toUpper());
    Edit2->setFocus();
    btnSoekLastReadingsClick();
    showReturnButton(returnTo);
}

void LastReadingsPage::hideFieldSetupReturn()
{
    btnReturnToFieldSetup->hide();
}

void LastReadingsPage::showReturnButton(LastReadingsReturn target)
{
    switch (target) {
    case LastReadingsReturn::Graphs:
        btnBackToGraphs->show();
        break;
    case LastReadingsReturn::Recommendations:
        btnReturnToRecommendations->show();
        break;
    case LastReadingsReturn::FieldSetup:
        btnReturnToFieldSetup->show();
        break;
    case LastReadingsReturn::None:
        break;
    }
}

void LastReadingsPage::clearCharts()
{
    for (TimeChart* chart : {Chart7, Chart8}) {
        chart->clearSeries();
        chart->replotChart();
    }
}

// Runs for the Search button, a chosen limit, Return in the number box, a link cell and
// findNumber. It takes its number from Edit2, so callers must fill that box first.
void LastReadingsPage::btnSoekLastReadingsClick()
{
    Q_EMIT pageWanted();
    Q_EMIT farmPaneCloseRequested();
    Q_EMIT unitPageHideRequested();
    Edit2->setText(Edit2->text().toUpper());
    // Whatever was asked before is no longer wanted, also when this search sends nothing.
    const quint64 search = ++m_search;
    lbLastSent->clearRows();
    const QString number = Edit2->text().trimmed();
    // The busy signs of an earlier search are taken down here: that search no longer counts as
    // wanted, so its reply cannot be relied on to hide them.
    if (number.isEmpty()) {
        lbLastSent->addLine(translated(u"No value entered"_s));
        lbLastSent->finishRows();
        Panel28->hide();
        AniIndicator5->hide();
        Label35->hide();
        return;
    }
    Panel28->hide();
    clearCharts();
    const QString limit = lastReadingsLimit(cbEditLimit->currentText());
    // The second test catches a limit that differs only by spaces: if "50" comes back for " 50 ",
    // the trimmed text matches but the box does not, and it is rewritten.
    if (limit != cbEditLimit->currentText().trimmed() || cbEditLimit->currentText() != limit) {
        // Putting the limit back must not count as the user choosing one: that would search again.
        const QSignalBlocker quiet(cbEditLimit);
        cbEditLimit->setCurrentText(limit);
    }
    AniIndicator5->show();
    setTranslatableText(Label35, u"Finding last readings"_s);
    Label35->show();
    // Places the bar and caption over the list at its present size. There is no real event to pass
    // on, so null asks for the placing alone.
    resizeEvent(nullptr);

    const SignInState& state = m_services.signIn();
    auto thread = std::make_shared<TMyThreadGetlastreadings>();
    thread->sUser = state.sCurrentUser;
    thread->sPW = state.sCurrentPassword;
    thread->sfilter = number;
    thread->slimiet = limit;
    thread->client = &m_services.NetHTTPClient1();
    // Both conditions must hold. If search 4 is under way and a new one starts, m_search becomes 5
    // and the test of 4 fails; a changed sign-in fails the stamp even without a new search. search
    // and stamp are copies from the start, while m_search and the state are read when the test
    // runs.
    thread->stillWanted = [this, &state, search, stamp = state.stamp()] {
        return search == m_search && state.isCurrent(stamp, StampScope::SignIn);
    };
    thread->LastReadingsAlmostDone = [this] { setTranslatableText(Label35, u"Almost done"_s); };
    // The number is copied, so the section titles name what was searched even if the box has been
    // edited since.
    thread->LastReadingsDone = [this, number](const LastSentReply& reply) { LoadLastREadings(reply, number); };
    thread->Start(this, m_services.pool());
}

void LastReadingsPage::LoadLastREadings(const LastSentReply& reply, const QString& number)
{
    AniIndicator5->hide();
    Label35->hide();
    lbLastSent->clearRows();
    clearCharts();
    // A failed search is no search without records: it says so, as a refusal does.
    if (reply.outcome == LastSentReply::Outcome::Refused || reply.outcome == LastSentReply::Outcome::Failed) {
        lbLastSent->addLine(translated(u"Problem with data received."_s));
        lbLastSent->finishRows();
        // The charts are already cleared and stay out of sight. listDrawn goes out on this path
        // too, so a listener learns of the end whether or not there were readings.
        Panel28->hide();
        Q_EMIT listDrawn();
        return;
    }
    // Measured once for the whole reply. A later resize does not lay the columns out again; they
    // keep these widths until the next search.
    const int listWidth = lbLastSent->width();
    for (const LastSentSectionData& section : reply.sections) {
        const LastSentTitle title = lastSentTitle(section.section);
        const QString after = title.after.isEmpty() ? QString() : translated(title.after);
        lbLastSent->addTitle(translated(title.before) + number + after, title.height);
        // The title stays, so the user sees that the section was there, but no headings or rows
        // follow it.
        if (section.notAnArray)
            continue;
        if (section.section == LastSentSection::LandData) {
            for (const auto& line : section.lines)
                lbLastSent->addLine(line.text, line.bold);
            continue;
        }
        const std::vector<LastSentColumn> columns = lastSentColumns(section.section, listWidth);
        std::vector<LastReadingsList::Cell> headings;
        headings.reserve(columns.size());
        for (const LastSentColumn& column : columns)
            headings.push_back({translated(column.heading), column.width, LastSentLink::None});
        // These headings go in as an ordinary row: not bold, 22 pixels high instead of 25, and
        // striped like the readings. Their cells carry no link, so a click on them does nothing.
        const bool sms = section.section == LastSentSection::Sms;
        if (sms)
            lbLastSent->addRow(std::move(headings));
        else
            lbLastSent->addHeading(std::move(headings), 25);
        for (const auto& values : section.rows) {
            std::vector<LastReadingsList::Cell> cells;
            cells.reserve(values.size());
            // Stops at the shorter of the two, since a cell needs its column's width: eight values
            // over six columns give six cells, and a row with fewer values ends early.
            for (size_t i = 0; i < values.size() && i < columns.size(); ++i)
                cells.push_back({values[i].text, columns[i].width, values[i].link});
            lbLastSent->addRow(std::move(cells));
        }
    }
    if (reply.outcome == LastSentReply::Outcome::NoRecords)
        lbLastSent->addLine(translated(u"No records found for: "_s) + number);
    lbLastSent->finishRows();

    Panel28->show();
    // The layout gives the signal chart the stretch, so it takes whatever the volts chart leaves.
    // The lower bound of 1 keeps a panel without width from asking for a chart of 0.
    Chart7->setFixedWidth(std::max(1, Panel28->width() / 2));
    fillChart(*Chart7, reply.volts);
    fillChart(*Chart8, reply.signal);
    Q_EMIT listDrawn();
}

void LastReadingsPage::fillChart(TimeChart& chart, const ColouredRun& points)
{
    const ChartUpdate update(chart);
    chart.clearSeries();
    const bool volts = &chart == Chart7;
    ChartSeries& series = chart.addSeries(SeriesKind::Line, volts ? u"Volts"_s : u"Signal"_s,
                                          volts ? QColor(Qt::black) : QColor::fromRgba(0xFF253FFC));
    series.setLineWidth(3);
    series.setMarkers(MarkerMode::OnLine, MarkerShape::Circle, 2);
    series.setData(pointsOf(points));
    // The series stays in place without points, and the axis gets a plain range. eventFilter
    // checks for such an empty series before it zooms out. The return also guards the step below,
    // which reads through the found minimum and maximum and so needs at least one time.
    if (points.empty()) {
        chart.xAxis->setRange(0, 1);
        return;
    }
    const auto [low, high] = std::minmax_element(points.times.begin(), points.times.end());
    // Two per cent of the span on each side, but at least an hour: 10 days give 0.2 day, while 24
    // hours give 0.02 day, about 29 minutes, and so get the full hour. A single reading has a span
    // of 0 and still gets a range two hours wide.
    const double margin = std::max((*high - *low) * 0.02, kHour);
    chart.xAxis->setRange(*low - margin, *high + margin);
    // Clock times while the readings span fewer than 37 whole hours, dates from then on.
    const double days = *high - *low;
    // Dates aim at about five steps of whole days: 12 days give round(2.4) = 2, and 2 days give
    // round(0.4) = 0, which is raised to 1.
    chart.dateTicker().setIncrement(lastSentClockAxis(points) ? 0 : std::max(1.0, std::round(days / 5)));
}

void LastReadingsPage::Chart7Scroll()
{
    zoomed(*Chart7, *Chart8);
}

void LastReadingsPage::Chart8Scroll()
{
    zoomed(*Chart8, *Chart7);
}

// Makes both charts show the same stretch of time, whichever was dragged. In QCustomPlot a new
// range is not drawn until a replot, so both charts are replotted.
void LastReadingsPage::zoomed(TimeChart& source, TimeChart& other)
{
    other.xAxis->setRange(source.xAxis->range());
    source.replotChart();
    other.replotChart();
}

bool LastReadingsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit2 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            btnSoekLastReadingsClick();
        // False lets the box handle the key as well.
        return false;
    }
    auto* chart = qobject_cast<TimeChart*>(watched);
    if (!chart || (chart != Chart7 && chart != Chart8))
        return QWidget::eventFilter(watched, event);
    // Dragging a rectangle with the right button zooms the time axis into it; a drag to the left zooms out.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        // m_zooming holds the chart the drag began on; moves and releases count only while it
        // points to the chart they came from. The start is kept in that chart's own coordinates,
        // as pixelToCoord needs them at release. Returning true keeps the press from the chart
        // itself.
        m_zooming = chart;
        m_zoomFrom = mouse->position().toPoint();
        m_zoomBand->setGeometry(QRect(chart->mapTo(this, m_zoomFrom), QSize()));
        m_zoomBand->show();
        return true;
    }
    case QEvent::MouseMove:
        if (m_zooming == chart) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // A drag to the left or upwards would give a rectangle with negative sides, which
            // normalized turns round. The direction is not lost: the release judges it from the
            // raw positions.
            m_zoomBand->setGeometry(QRect(chart->mapTo(this, m_zoomFrom), chart->mapTo(this, at)).normalized());
        }
        return false;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton || m_zooming != chart)
            return false;
        m_zooming = nullptr;
        m_zoomBand->hide();
        // Both ends become times before the range is changed, because the conversion depends on
        // the range now shown.
        const double from = chart->xAxis->pixelToCoord(m_zoomFrom.x());
        const double to = chart->xAxis->pixelToCoord(mouse->position().x());
        // Fewer than 4 pixels sideways count as a click: from x 100 to 103 the range stays as it
        // is. Movement up or down plays no part.
        if (std::abs(mouse->position().x() - m_zoomFrom.x()) < 4)
            return true;
        if (to > from) {
            chart->xAxis->setRange(from, to);
        } else {
            // Zoomed out: the whole span of this chart's readings again.
            const ChartSeries* series = chart->series(0);
            if (!series || series->pointCount() == 0)
                return true;
            // Takes the first and last points as the earliest and latest, so the series must hold
            // its points in time order. The margin is worked out as in fillChart, which brings
            // back the range this chart had when it was filled.
            const double low = series->timeAt(0), high = series->timeAt(series->pointCount() - 1);
            const double margin = std::max((high - low) * 0.02, kHour);
            chart->xAxis->setRange(low - margin, high + margin);
        }
        chart == Chart7 ? Chart7Scroll() : Chart8Scroll();
        return true;
    }
    default:
        return false;
    }
}

void LastReadingsPage::resizeEvent(QResizeEvent* event)
{
    // Null comes from a search that only wants the parts placed; the base class must get a real
    // event.
    if (event)
        QWidget::resizeEvent(event);
    // tabLastReadingsResize: the volts chart takes half the list's width.
    Chart7->setFixedWidth(std::max(1, lbLastSent->width() / 2));
    // The list is the parent of both, so its rectangle gives their coordinates. In a list of 800
    // by 400 the centre is (399, 199): the bar goes to (271, 179) and the caption to (249, 199),
    // just below it.
    const QPoint centre = lbLastSent->rect().center();
    AniIndicator5->move(centre.x() - AniIndicator5->width() / 2, centre.y() - 20);
    Label35->move(centre.x() - Label35->width() / 2, centre.y());
}

void LastReadingsPage::hideChartPanel()
{
    Panel28->hide();
}

// The clicked text is the next thing to look up. An IMEI goes to the unit page, with the charts
// put away and the list left as it is; any other link replaces the number and is searched here.
void LastReadingsPage::lbItemSearchMyTextClick(const QString& text, LastSentLink link)
{
    Q_EMIT unitPageHideRequested();
    if (link == LastSentLink::Imei) {
        Panel28->hide();
        Q_EMIT unitPageRequested(text);
        return;
    }
    Edit2->setText(text);
    btnSoekLastReadingsClick();
}

void LastReadingsPage::imgCheckVoltChangesClick()
{
    // Held by a QPointer because the form may be destroyed before the reply comes; the pointer is
    // then null and the delete below does nothing.
    QPointer<TfrmWait> wait = LoadWaitForm(u"This may take a while, please be patient."_s, window());
    const SignInState& state = m_services.signIn();
    const FormFields fields{{u"username"_s, state.sCurrentUser},
                            {u"password"_s, state.sCurrentPassword},
                            {u"probeno"_s, Edit2->text()},
                            {u"output"_s, u"text"_s}};
    auto post = postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/getVoltsChanges.php"_s,
                         fields, [this, wait](const HttpResult& result) {
                             // The wait form goes before the message is shown, so the two do not
                             // stand on screen together. A result that yields no message is
                             // reported as a connection problem.
                             delete wait;
                             if (const std::optional<QString> said = messageReply(result))
                                 ShowPlainMessage(*said, {}, this);
                             else
                                 ShowMessageTranslated(u"Problem with connection"_s, {}, this);
                         });
    Q_UNUSED(post);
}

} // namespace ovira

#include "moc_last_readings_page.cpp"
