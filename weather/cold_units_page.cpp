/*
 * Shows a field's cold units and growing degree days in two stacked panels, each with daily lines,
 * monthly bars and a list of season figures. A load reads the top bar into a request, takes a
 * token from each panel it is meant for, and hands both to startRequest. When the reply comes,
 * only panels whose token is still the newest are filled, so a slow answer cannot overwrite a
 * later one. A reload aims at both panels and a comparison at one; after a comparison the two
 * panels share their value ranges. The top bar and both panels must exist before the sizes are
 * worked out.
 */
#include "weather/cold_units_page.h"

#include "core/convert/dates.h"
#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "ui/charts/series_colours.h"
#include "ui/charts/series_points.h"
#include "ui/charts/time_chart.h"
#include "ui/failure_message.h"
#include "ui/list_pictures.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Stays a real button, so it keeps the clicked signal and keyboard focus while the flat style and
// underline make it read as a link. The Compare link is made here too.
QPushButton* helpLink(const QString& text, QWidget* parent)
{
    auto* link = new QPushButton(text, parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(u"QPushButton { color: #1E6FD9; border: none; text-decoration: underline; }"_s);
    return link;
}

// The daily flag only decides between day-and-month date labels and a minimum height. The monthly
// chart gets its own text ticker later, in fillPanel, so its date ticker is left alone here.
TimeChart* newChart(QWidget* parent, bool daily)
{
    auto* chart = new TimeChart(parent);
    chart->setLegendShown(true);
    chart->setLegendCheckBoxes(true);
    // Above the plot, where it covers neither the season's last lines nor its last months' bars.
    chart->placeLegendAbove();
    chart->setCrosshairShown(false);
    if (daily)
        chart->dateTicker().setLabels(DateTicker::Labels::DayMonth);
    else
        chart->setMinimumHeight(60);
    return chart;
}

// Days between the dates of a daily chart's time axis.
constexpr double kDailyDateStep = 15;

// Months counted from the season's first month, so the same month of every season shares one place.
int monthOfSeason(double time, int firstMonth)
{
    // Adding 12 before the remainder keeps months earlier than the first one from going negative.
    // With a season from April (4), April gives 0, December 8 and March (3 - 4 + 12) % 12 = 11.
    return (toQDate(time).month() - firstMonth + 12) % 12;
}

// The way back from monthOfSeason: with April first, place 9 gives (3 + 9) % 12 + 1 = 1, January.
// The year and day only make a valid date to format; neither is shown.
QString monthName(int monthOfSeason, int firstMonth)
{
    return QDate(2000, (firstMonth - 1 + monthOfSeason) % 12 + 1, 1).toString(u"MMM"_s);
}

// Day counts from the first to the last point of every series, for the time window.
std::optional<std::pair<double, double>> spanOf(const std::vector<NamedRun>& runs)
{
    // Stays empty when no run has a point, which lets the caller leave the time window alone. The
    // first time found serves as both ends, and later ones widen the pair.
    std::optional<std::pair<double, double>> span;
    for (const NamedRun& run : runs)
        for (double t : run.points.times)
            span = span ? std::pair{std::min(span->first, t), std::max(span->second, t)} : std::pair{t, t};
    return span;
}

// Copies a chart's series into keep and returns pointers to those copies. The caller must hold
// keep unchanged for as long as it uses the pointers, and should pass it in empty, since whatever
// it already holds is returned as well.
std::vector<const PointRun*> pointsOfChart(const TimeChart& chart, std::vector<PointRun>& keep)
{
    std::vector<const PointRun*> out;
    for (int i = 0; i < chart.seriesCount(); ++i) {
        PointRun run;
        const ChartSeries* s = chart.series(i);
        for (int p = 0; p < s->pointCount(); ++p)
            run.add(s->timeAt(p), s->valueAt(p));
        keep.push_back(std::move(run));
    }
    // The pointers are taken in a second pass because push_back may move the elements of keep
    // while it grows, which would leave earlier pointers dangling.
    for (const PointRun& run : keep)
        out.push_back(&run);
    return out;
}

} // namespace

ColdUnitsView::ColdUnitsView(ProgramServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Panel38 is created in here, so this has to come before the line that adds it to the layout.
    buildTopBar();
    layout->addWidget(Panel38);
    buildPanel(cold, true);
    buildPanel(heat, false);
    layout->addWidget(cold.box);
    // Only the lower panel stretches. The upper one gets a fixed height from
    // PrepareColdUnitsGraphs, and this one takes what is left.
    layout->addWidget(heat.box, 1);

    // The link and the busy bar are children of the cold chart and belong to no layout, so they
    // float over the plot. That is why buildPanel must have run first, and why
    // PrepareColdUnitsGraphs places them by hand.
    btnCompareColdUnits = helpLink(translated(u"Compare"_s), cold.daily);
    aniColdUnits = new QProgressBar(cold.daily);
    // An empty range turns the progress bar into a moving busy indicator, since the length of a
    // load is not known.
    aniColdUnits->setRange(0, 0);
    aniColdUnits->setFixedSize(80, 12);
    aniColdUnits->setTextVisible(false);
    aniColdUnits->hide();

    connect(btnReloadColdUnits, &QPushButton::clicked, this, &ColdUnitsView::btnReloadColdUnitsClick);
    connect(btnCompareColdUnits, &QPushButton::clicked, this, &ColdUnitsView::btnCompareColdUnitsClick);
    // The lambdas keep a pointer to the panel itself, not to the loop variable's storage. Both
    // panels are members of this view, so the pointers hold for as long as the connections do.
    for (ColdUnitsPanel* panel : {&cold, &heat}) {
        QPushButton* load = panel->load;
        connect(load, &QPushButton::clicked, this, [this, load] { btnReloadCompareHeatUnitsClick(load); });
        connect(panel->copy, &QToolButton::clicked, this, [this, panel] { copyPanel(*panel); });
        panel->compareBar->hide();
    }
}

void ColdUnitsView::buildTopBar()
{
    Panel38 = new QWidget(this);
    Panel38->setFixedHeight(35);
    auto* bar = new QHBoxLayout(Panel38);
    bar->setContentsMargins(8, 4, 8, 4);
    auto* startCaption = new QLabel(translated(u"Start of year:"_s), Panel38);
    bar->addWidget(startCaption);
    dteColdUnitsStart = new QDateEdit(Panel38);
    startCaption->setBuddy(dteColdUnitsStart);
    dteColdUnitsStart->setDisplayFormat(u"yyyy/MM/dd"_s);
    dteColdUnitsStart->setCalendarPopup(true);
    bar->addWidget(dteColdUnitsStart);
    auto* baseLink = helpLink(translated(u"Base temp for heat units:"_s), Panel38);
    baseLink->setToolTip(translated(u"Click to find out what the base temperature is"_s));
    bar->addWidget(baseLink);
    cbBaseTemp = new QComboBox(Panel38);
    // Index and temperature are the same for these entries, 0 to 25. A blank entry follows at
    // index 26; choosing it sends an empty base temperature, because newRequest falls back to 10
    // only when nothing is selected.
    for (int t = 0; t <= 25; ++t)
        cbBaseTemp->addItem(QString::number(t));
    cbBaseTemp->addItem(QString());
    cbBaseTemp->setCurrentText(u"10"_s);
    bar->addWidget(cbBaseTemp);
    auto* modelCaption = new QLabel(translated(u"Cold Units Model:"_s), Panel38);
    bar->addWidget(modelCaption);
    cbColdUnitsModel = new QComboBox(Panel38);
    modelCaption->setBuddy(cbColdUnitsModel);
    // These names are left untranslated because newRequest sends the chosen text as the model.
    // Changing the wording here changes what is sent.
    cbColdUnitsModel->addItems({u"Infruitec"_s, u"Richardson (Stepped)"_s, u"Richardson (0 - 7.2)"_s, u"Utah"_s});
    bar->addWidget(cbColdUnitsModel);
    btnReloadColdUnits = new QPushButton(translated(u"Reload"_s), Panel38);
    bar->addWidget(btnReloadColdUnits);
    auto* coldLink = helpLink(translated(u"What is Cold Units?"_s), Panel38);
    auto* heatLink = helpLink(translated(u"What is heat units?"_s), Panel38);
    bar->addWidget(coldLink);
    bar->addWidget(heatLink);
    bar->addStretch(1);
    // The three links only emit a keyword. Opening the help page is left to whoever listens to
    // helpRequested.
    connect(coldLink, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(u"coldunits"_s); });
    connect(baseLink, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(u"basetemp"_s); });
    connect(heatLink, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(u"heatunits"_s); });
}

// Builds the same widgets for both panels; isCold only picks the texts and the view selected at
// first. The panel's pointers are null until this has run.
void ColdUnitsView::buildPanel(ColdUnitsPanel& panel, bool isCold)
{
    panel.box = new QWidget(this);
    auto* layout = new QVBoxLayout(panel.box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout;
    panel.compareBar = new QWidget(panel.box);
    panel.compareBar->setFixedHeight(24);
    auto* bar = new QHBoxLayout(panel.compareBar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* viewCaption = new QLabel(translated(u"View:"_s), panel.compareBar);
    bar->addWidget(viewCaption);
    panel.view = new QComboBox(panel.compareBar);
    viewCaption->setBuddy(panel.view);
    // The texts stay in English on purpose: btnReloadCompareHeatUnitsClick compares the chosen one
    // with "Growing Degree Days" to decide what to load. Translating them would turn every
    // comparison into one of cold units.
    panel.view->addItems({u"Cold Units"_s, u"Growing Degree Days"_s});
    panel.view->setCurrentIndex(isCold ? 0 : 1);
    bar->addWidget(panel.view);
    auto* fieldCaption = new QLabel(translated(u"Field:"_s), panel.compareBar);
    bar->addWidget(fieldCaption);
    panel.field = new QComboBox(panel.compareBar);
    fieldCaption->setBuddy(panel.field);
    panel.field->setMaxVisibleItems(20);
    panel.field->setMinimumContentsLength(30);
    bar->addWidget(panel.field);
    panel.load = new QPushButton(translated(u"Load"_s), panel.compareBar);
    bar->addWidget(panel.load);
    bar->addStretch(1);
    top->addWidget(panel.compareBar, 1);
    // While the compare bar is hidden, this spacer takes up the row and keeps the copy button at
    // the right edge.
    top->addStretch(0);
    panel.copy = new QToolButton(panel.box);
    panel.copy->setAutoRaise(true);
    panel.copy->setIconSize(QSize(24, 24));
    panel.copy->setIcon(QIcon(LoadResourceImage(u"copychart"_s, QSize(24, 24), devicePixelRatioF())));
    panel.copy->setToolTip(translated(u"Click to copy this chart to clipboard"_s));
    setTranslatableAccessibleName(panel.copy, isCold ? u"Copy the Cold Units chart to clipboard"_s
                                                     : u"Copy the Growing Degree Days chart to clipboard"_s);
    top->addWidget(panel.copy, 0, Qt::AlignRight);
    layout->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* charts = new QVBoxLayout;
    panel.daily = newChart(panel.box, true);
    panel.daily->setTitle(isCold ? translated(u"Cold Units"_s) : translated(u"Growing Degree Days (Heat Units)"_s));
    panel.monthly = newChart(panel.box, false);
    setTranslatableAccessibleName(panel.monthly, isCold ? u"Cold Units by month"_s
                                                        : u"Growing Degree Days by month"_s);
    // Made once per panel and kept across reloads. Each season's bars join it in fillPanel, which
    // makes them stand beside each other instead of on top of one another.
    panel.seasonsSideBySide = new QCPBarsGroup(panel.monthly);
    // The months stand at 0, 1, 2...: no zero line through the first month's bars.
    panel.monthly->xAxis->grid()->setZeroLinePen(Qt::NoPen);
    panel.seasonsSideBySide->setSpacing(1);
    charts->addWidget(panel.daily, 1);
    charts->addWidget(panel.monthly);
    body->addLayout(charts, 1);
    panel.list = new QTableWidget(0, 2, panel.box);
    panel.list->setFixedWidth(200);
    setTranslatableAccessibleName(panel.list, isCold ? u"Cold Units of each season"_s
                                                     : u"Growing Degree Days of each season"_s);
    panel.list->horizontalHeader()->hide();
    panel.list->verticalHeader()->hide();
    panel.list->setShowGrid(false);
    panel.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    panel.list->setSelectionMode(QAbstractItemView::NoSelection);
    // The season names take the spare width of the fixed 200 pixels, and the figures get just what
    // they need.
    panel.list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    panel.list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    body->addWidget(panel.list);
    layout->addLayout(body, 1);
}

void ColdUnitsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PrepareColdUnitsGraphs();
}

// Splits the height below the top bar between the panels and places the floating link and busy
// bar. It runs on each resize and at the start of each reload.
void ColdUnitsView::PrepareColdUnitsGraphs()
{
    const int half = (height() - Panel38->height()) / 2;
    // A page 735 pixels high with the 35-pixel bar gives each half 350 and the monthly charts 350
    // * 32 / 100 = 112. The floors take over on a small page: below a half of 188 pixels the
    // monthly charts stay at 60, and below 120 the cold panel stops shrinking.
    cold.box->setFixedHeight(std::max(half, 120));
    // The months' bars read at a third of a half; the day-by-day lines, with their title, legend and dates, need
    // the rest (at half each their plot was some 70 pixels high on a 768-pixel screen).
    for (ColdUnitsPanel* panel : {&cold, &heat})
        panel->monthly->setFixedHeight(std::max(half * 32 / 100, 60));
    // The pointer is null until late in the constructor, and a layout pass could call this before
    // then.
    if (btnCompareColdUnits) {
        const int right = cold.daily->width() - 8;
        // The caption is translated, so its width is measured before the link is set against the
        // right edge. On a chart 600 wide with a link 60 wide, the link starts at 592 - 60 = 532
        // and the 80-pixel busy bar at 532 - 80 - 8 = 444.
        btnCompareColdUnits->adjustSize();
        btnCompareColdUnits->move(right - btnCompareColdUnits->width(), 4);
        aniColdUnits->move(right - btnCompareColdUnits->width() - aniColdUnits->width() - 8, 8);
    }
}

// Puts the page in its starting state: shown, with the compare bars closed and the date at the
// season's start, then loads. The date must be set before the reload, because newRequest reads it
// from the control.
void ColdUnitsView::btnColdUnitsLoadClick(const QDate& today)
{
    m_services.signIn().sCurrentView = u"coldunits"_s;
    Q_EMIT showRequested();
    cold.compareBar->hide();
    heat.compareBar->hide();
    QDate start = coldUnitsSeasonStart(today);
    // A start that is missing or more than 20 * 365.25 = 7305 days back is replaced by the day six
    // months before today, which keeps the request to a sensible stretch.
    if (!start.isValid() || start.daysTo(today) > qint64(20 * 365.25))
        start = today.addMonths(-6);
    dteColdUnitsStart->setDate(start);
    btnReloadColdUnitsClick();
}

// Collects what a reload and a comparison have in common from the session and the top bar. The
// comparison flags are left to the caller. The request holds a bare pointer to the HTTP client, so
// the services must outlive it.
std::shared_ptr<TMyThreadColdUnits> ColdUnitsView::newRequest() const
{
    auto request = std::make_shared<TMyThreadColdUnits>();
    const SignInState& state = m_services.signIn();
    request->sUser = state.sCurrentUser;
    request->sPW = state.sCurrentPassword;
    request->sGroep = state.sCurrentGroep;
    request->sPlaas = state.sCurrentPlaas;
    request->sLand = state.sCurrentLand;
    // startRequest reads this text back with the same format to find the first month, so the two
    // formats have to change together.
    request->sStart = dteColdUnitsStart->date().toString(u"yyyy/MM/dd"_s);
    request->sHitte = u"1"_s;
    request->sBaseTemp = cbBaseTemp->currentIndex() < 0 ? u"10"_s : cbBaseTemp->currentText();
    request->sModel = cbColdUnitsModel->currentText();
    request->client = &m_services.NetHTTPClient1();
    return request;
}

// Loads both panels for the current field. Taking a new token from each panel here also makes any
// load still under way for them out of date, comparisons included.
void ColdUnitsView::btnReloadColdUnitsClick()
{
    PrepareColdUnitsGraphs();
    auto request = newRequest();
    // The stored credentials win; without a credential store the ones typed at sign-in stand in.
    const QString user = m_services.ReadSetting(u"username"_s);
    const QString password = m_services.ReadSetting(u"password"_s);
    // The two settings are checked separately, so an empty one leaves the value newRequest took
    // from the session.
    if (!user.isEmpty())
        request->sUser = user;
    if (!password.isEmpty())
        request->sPW = password;
    const SignInState& state = m_services.signIn();
    cold.daily->setTitle(translated(u"Cold Units : "_s) + state.sCurrentLand + u'\n' + cbColdUnitsModel->currentText());
    heat.daily->setTitle(translated(u"Growing Degree Days: "_s) + state.sCurrentLand);
    startRequest(request, {{&cold, cold.loads.next(request->sGroep, request->sPlaas, request->sLand)},
                           {&heat, heat.loads.next(request->sGroep, request->sPlaas, request->sLand)}});
}

// Serves both Load buttons. The sender picks the panel, and any button other than the lower
// panel's counts as the upper one.
void ColdUnitsView::btnReloadCompareHeatUnitsClick(QPushButton* sender)
{
    ColdUnitsPanel& panel = sender == heat.load ? heat : cold;
    // Nothing to compare with until a field is chosen.
    if (panel.field->currentIndex() < 0)
        return;
    const QString view = panel.view->currentText();
    const QString field = panel.field->currentText();
    panel.daily->setTitle(translated(view + u":"_s) + field.toUpper());
    auto request = newRequest();
    request->bCompare = true;
    // Two separate choices: bLoadToHeatGraphs says which panel draws the reply, bLoadHeat which
    // quantity is drawn. The upper panel can therefore show growing degree days, and the lower one
    // cold units.
    request->bLoadToHeatGraphs = &panel == &heat;
    request->bLoadHeat = view.compare(u"Growing Degree Days"_s, Qt::CaseInsensitive) == 0;
    request->sFieldFullName = field;
    startRequest(request, {{&panel, panel.loads.next(request->sGroep, request->sPlaas, request->sLand)}});
}

// Sends the request and sets what happens when it ends. The callbacks have to be in place before
// Start, and each of them calls requestEnded to balance the count raised here.
void ColdUnitsView::startRequest(std::shared_ptr<TMyThreadColdUnits> request, std::vector<Target> targets)
{
    ++m_outstanding;
    aniColdUnits->show();
    aniColdUnits->raise();
    SignInState& state = m_services.signIn();
    // The stamp is taken now and compared later, so a user who has moved to another field in the
    // meantime makes the request unwanted.
    const SessionStamp stamp = state.stamp();
    request->stillWanted = [this, stamp] { return m_services.signIn().isCurrent(stamp, StampScope::Field); };
    request->ColdUnitsDropped = [this] { requestEnded(); };
    // The flags are copied out so that the callback need not capture the request. A shared pointer
    // to the request inside its own callback would keep it alive for good.
    const bool compare = request->bCompare, toHeat = request->bLoadToHeatGraphs, loadHeat = request->bLoadHeat;
    // The season the request asked for decides which month comes first on the monthly charts.
    const QDate start = QDate::fromString(request->sStart, u"yyyy/MM/dd"_s);
    // Without a valid start date the monthly charts begin at April.
    const int firstMonth = start.isValid() ? start.month() : 4;
    request->ColdUnitsDone = [this, targets, compare, toHeat, loadHeat, firstMonth](const QByteArray& reply, bool ok) {
        // Comes before the early returns, so the busy bar also goes away after a failed or
        // outdated reply.
        requestEnded();
        // A reload may have lost one panel to a comparison started after it. That panel is dropped
        // from the list and the other is still drawn.
        std::vector<Target> newest;
        for (const Target& t : targets)
            if (t.panel->loads.isNewest(t.token))
                newest.push_back(t);
        if (newest.empty())
            return;
        // Tested after the tokens, so the failure of a load that has already been replaced does
        // not bother the user.
        if (!ok) {
            // What the page showed stays; only the user learns the load failed.
            ShowFailureMessage(u"Problem with connection"_s, this);
            return;
        }
        LoadColdUnitsCharts(reply, compare, toHeat, loadHeat, newest, firstMonth);
    };
    request->Start(this, m_services.pool());
}

// The busy bar stays until the last load ends: with a reload and a comparison under way the count
// goes from 2 to 1 and it remains, then to 0 and it hides. The count never drops below zero.
void ColdUnitsView::requestEnded()
{
    m_outstanding = std::max(0, m_outstanding - 1);
    aniColdUnits->setVisible(m_outstanding > 0);
}

// Empties the charts and the list but leaves the compared flag, which LoadColdUnitsCharts sets
// after filling.
void ColdUnitsView::clearPanel(ColdUnitsPanel& panel)
{
    panel.daily->clearSeries();
    panel.monthly->clearSeries();
    panel.list->setRowCount(0);
}

// Replaces all that the panel shows. Colours go by position in each list, so a season has the same
// colour in lines and bars only while daily and monthly list the seasons in the same order. The
// caller settles the value axes afterwards.
void ColdUnitsView::fillPanel(ColdUnitsPanel& panel, const std::vector<NamedRun>& daily,
                              const std::vector<NamedRun>& monthly, const QString& header, int firstMonth)
{
    clearPanel(panel);
    QFont bold = panel.list->font();
    bold.setBold(true);
    panel.list->insertRow(0);
    auto* head = new QTableWidgetItem(translated(header));
    head->setFont(bold);
    panel.list->setItem(0, 0, head);
    // The heading spans both columns; a screen reader walking the cells meets its second one and hears it again.
    auto* headEnd = new QTableWidgetItem;
    headEnd->setData(Qt::AccessibleTextRole, head->text());
    panel.list->setItem(0, 1, headEnd);
    panel.list->setSpan(0, 0, 1, 2);

    QFont big = panel.list->font();
    big.setPointSize(15);
    {
        ChartUpdate update(*panel.daily);
        for (size_t i = 0; i < daily.size(); ++i) {
            const NamedRun& run = daily[i];
            const QColor colour = autoSeriesColour(i);
            ChartSeries& series = panel.daily->addSeries(SeriesKind::Line, run.title, colour);
            series.setData(pointsOf(run.points));
            // The last run is drawn thick so that it stands out: three seasons get widths 1, 1 and
            // 3.
            series.setLineWidth(i + 1 == daily.size() ? 3 : 1);
            // The heading has row 0, so season i lands in row i + 1.
            const int row = panel.list->rowCount();
            panel.list->insertRow(row);
            panel.list->setRowHeight(row, 40);
            auto* title = new QTableWidgetItem(run.title);
            // The figure is the last daily value with its fraction cut off, not rounded: 812.9
            // shows as 812. The empty check comes first because back() on an empty vector is
            // undefined.
            auto* last = new QTableWidgetItem(
                run.points.empty() ? QString() : QString::number(std::trunc(run.points.values.back()), 'f', 0));
            for (QTableWidgetItem* item : {title, last}) {
                item->setForeground(colour);
                item->setFont(big);
            }
            last->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A season without readings shows no figure; a screen reader says so rather than nothing.
            if (run.points.empty())
                last->setData(Qt::AccessibleTextRole, translated(u"No readings"_s));
            panel.list->setItem(row, 0, title);
            panel.list->setItem(row, 1, last);
        }
        if (const auto span = spanOf(daily)) {
            // Leaves a day free at either side: points from day 100 to 190 give a right edge of
            // 191 and a width of 92. A season only a few days old still gets a window of 7 days.
            // Without points the window stays as it was.
            panel.daily->setTimeWindow(span->second + 1, std::max(span->second - span->first + 2, 7.0));
            // A date every 15 days, read as day and month.
            panel.daily->dateTicker().setIncrement(kDailyDateStep);
        }
    }
    {
        // Each month of the season holds one bar per season, side by side, named by the month on the axis.
        ChartUpdate update(*panel.monthly);
        auto months = QSharedPointer<QCPAxisTickerText>::create();
        int slots = 0;
        // The seasons share 0.8 of a month's place, which leaves a gap before the next month.
        // Three seasons get about 0.27 each, and the lower bound of 1 avoids dividing by zero when
        // there are none.
        const double width = 0.8 / double(std::max<size_t>(1, monthly.size()));
        for (size_t i = 0; i < monthly.size(); ++i) {
            const NamedRun& run = monthly[i];
            SeriesData data;
            for (size_t p = 0; p < run.points.times.size(); ++p) {
                // The place in the season replaces the real time on the axis. That drops the year,
                // so April of one season stands next to April of another.
                const int slot = monthOfSeason(run.points.times[p], firstMonth);
                data.times.push_back(slot);
                data.values.push_back(run.points.values[p]);
                data.labels.push_back(monthName(slot, firstMonth));
                // Counts places up to the latest month found in any season. Readings from April to
                // September, with April first, end at place 5 and give 6.
                slots = std::max(slots, slot + 1);
            }
            ChartSeries& bars = panel.monthly->addSeries(SeriesKind::Bars, run.title, autoSeriesColour(i));
            bars.setData(std::move(data));
            bars.setTextMarksShown(false);
            // Widths count in axis units, where one month is 1, so the bars keep their proportions
            // when the chart is resized.
            bars.bars()->setWidthType(QCPBars::wtPlotCoords);
            bars.bars()->setWidth(width);
            bars.bars()->setBarsGroup(panel.seasonsSideBySide);
        }
        // Names each place up to the last one, so a month without bars in between still has its
        // label.
        for (int slot = 0; slot < slots; ++slot)
            months->addTick(slot, monthName(slot, firstMonth));
        panel.monthly->xAxis->setTicker(months);
        // Half a unit at each end makes room for the first and last groups: 6 months run from -0.5
        // to 5.5. With no data the range is -0.5 to 0.5 instead of having no width.
        panel.monthly->xAxis->setRange(-0.5, std::max(slots, 1) - 0.5);
    }
}

// Takes a reply to the panels in targets, which startRequest has already cut down to those still
// waiting for it. An ordinary reload fills each with its own quantity; a comparison fills one
// panel with the quantity asked for.
void ColdUnitsView::LoadColdUnitsCharts(const QByteArray& body, bool bCompare, bool bLoadToHeatGraphs, bool bLoadHeat,
                                        const std::vector<Target>& targets, int firstMonth)
{
    const ColdUnitsReply reply = readColdUnitsReply(body);
    if (!reply.readable) {
        // As after a failed post: what the page showed stays, and empty charts are not taken for a season without
        // cold units.
        ShowFailureMessage(u"Problem with data received, please try again."_s, this);
        return;
    }
    const auto wanted = [&targets](const ColdUnitsPanel& panel) {
        return std::any_of(targets.begin(), targets.end(), [&panel](const Target& t) { return t.panel == &panel; });
    };
    if (!bCompare) {
        if (wanted(cold)) {
            fillPanel(cold, reply.koue, reply.kouesummary, u"Cold Units"_s, firstMonth);
            cold.compared = false;
        }
        if (wanted(heat)) {
            fillPanel(heat, reply.hitte, reply.hittesummary, u"Growing Degree Days"_s, firstMonth);
            heat.compared = false;
        }
        // A comparison that arrived first and still stands keeps the shared ranges.
        if (cold.compared || heat.compared) {
            fitCompared();
            return;
        }
        // No comparison is left on the page, so the limits fitCompared may have set are removed
        // and each chart follows its own values again.
        for (TimeChart* chart : {cold.daily, cold.monthly, heat.daily, heat.monthly}) {
            chart->setValueLimits(AxisSide::Left, {});
            chart->refreshValueAxes();
            chart->replotChart();
        }
        return;
    }
    ColdUnitsPanel& target = bLoadToHeatGraphs ? heat : cold;
    if (!wanted(target))
        return;
    if (bLoadHeat)
        fillPanel(target, reply.hitte, reply.hittesummary, u"Growing Degree Days"_s, firstMonth);
    else
        fillPanel(target, reply.koue, reply.kouesummary, u"Cold Units"_s, firstMonth);
    // Remembered for later: a reload that draws only the other panel sees this flag and fits the
    // shared ranges again instead of removing them.
    target.compared = true;
    fitCompared();
}

// Gives the two daily charts one value range and the two monthly charts another, so heights can be
// compared by eye. It reads the points from the charts themselves, so a panel the last reply did
// not touch counts as well.
void ColdUnitsView::fitCompared()
{
    for (const auto& [a, b] : {std::pair{cold.daily, heat.daily}, std::pair{cold.monthly, heat.monthly}}) {
        // These hold the points that runs refers to, so they must live until commonValueRange has
        // returned.
        std::vector<PointRun> keepA, keepB;
        std::vector<const PointRun*> runs = pointsOfChart(*a, keepA);
        const std::vector<const PointRun*> more = pointsOfChart(*b, keepB);
        runs.insert(runs.end(), more.begin(), more.end());
        const ColdUnitsRange range = commonValueRange(runs);
        for (TimeChart* chart : {a, b}) {
            chart->setValueLimits(AxisSide::Left, {range.minimum, range.maximum});
            chart->replotChart();
        }
    }
}

void ColdUnitsView::btnCompareColdUnitsClick()
{
    // isHidden tells whether the bar itself was hidden, whereas isVisible would also be false when
    // the page around it is not on screen. Both bars follow the upper one, so they open and close
    // together.
    const bool show = cold.compareBar->isHidden();
    cold.compareBar->setVisible(show);
    heat.compareBar->setVisible(show);
    if (show)
        getListOfFields();
}

// Runs each time the compare bars open, so the choice of fields is fetched afresh. The wait form
// goes along with the post as the form to hide, and loadFieldList takes the reply.
void ColdUnitsView::getListOfFields()
{
    auto post = std::make_shared<TMyThreadPostOnly>();
    const SignInState& state = m_services.signIn();
    post->sURL = WhichURL(m_services.NetHTTPClient1().url(u"/actcode/apps/getDatabaseList_new.php"_s));
    post->sPostData =
        FormFields{{u"username"_s, state.sCurrentUser}, {u"password"_s, state.sCurrentPassword}, {u"getnvm"_s, u"1"_s}};
    post->bGetClientList = true;
    post->frmToHide = LoadWaitForm(u"Getting list of fields, please wait."_s, window());
    post->Start(this, m_services.NetHTTPClient1(), m_services.pool());
}

// Fills both field boxes with the same names. An unreadable reply leaves them as they were.
void ColdUnitsView::loadFieldList(const QByteArray& reply)
{
    const std::optional<QStringList> items = readFieldNames(reply);
    if (!items) {
        ShowMessageTranslated(u"Problem with data received, please try again."_s, {}, this);
        return;
    }
    const SignInState& state = m_services.signIn();
    // The joined text must match the list's entries exactly. If it is not found the index is -1,
    // which leaves the boxes without a selection, and Load then does nothing until the user picks
    // a field.
    const int current =
        int(items->indexOf(state.sCurrentGroep + u" - "_s + state.sCurrentPlaas + u" - "_s + state.sCurrentLand));
    for (QComboBox* combo : {cold.field, heat.field}) {
        combo->clear();
        combo->addItems(*items);
        combo->setCurrentIndex(current);
    }
}

// The button sits inside the box that is grabbed, so it is hidden for the moment of the picture
// and shown again whether or not there is a clipboard.
void ColdUnitsView::copyPanel(ColdUnitsPanel& panel)
{
    panel.copy->hide();
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setPixmap(panel.box->grab());
    panel.copy->show();
}

} // namespace ovira

#include "moc_cold_units_page.cpp"
