/*
 * Shows one field's soil temperatures, canopy temperatures, humidity and rain on three charts that
 * share one time window, and exports the same data as a CSV file. PrepareSoilGraphs and the Export
 * button both go through startRequest, which posts the form on a worker and comes back with a
 * parsed reply for the charts or the raw body for SaveSoilTemp. LoadSoilTemp fills the charts,
 * then the period combo, the shared ViewWindow and the value-axis fit decide what part is seen.
 * setServices has to run before a request can start; without services the request methods return
 * at once.
 */
#include "temperatures/temperatures_page.h"

#include "core/convert/dates.h"
#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/temperatures/temperatures_request.h"
#include "core/thread/my_thread.h"
#include "core/util/csv_writer.h"
#include "core/util/files.h"
#include "core/util/text.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/linked_charts.h"
#include "ui/charts/series_colours.h"
#include "ui/charts/series_points.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/view_window.h"
#include "ui/failure_message.h"
#include "ui/list_pictures.h"
#include "ui/pressable_widget.h"
#include "ui/printing/area_printer.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcTemperatures, "ovira.temperatures")

namespace {

// One post to "getsoiltemps.php", never retried. The chart reply is read on the worker.
class TMyThreadSoilTemp : public MyThread {
public:
    // Set by startRequest before Start and read on the worker, so the client must outlive the
    // request.
    const HttpClient* client = nullptr;
    QString sURL;
    FormFields sPostData;
    bool bDownload = false;
    QString probe;
    // done gets the outcome from Synchronized, dropped is called from Dropped without a result.
    // Either may be empty.
    std::function<void(const HttpResult&, const SoilTempReply&)> done;
    std::function<void()> dropped;

protected:
    void Execute() override
    {
        // The result is kept in a member because Execute only fetches and parses; Synchronized
        // hands it on afterwards. No widget may be touched here.
        m_result = client->postForm(sURL, sPostData);
        if (!m_result.isHttpOk())
            qCInfo(lcTemperatures) << "no temperatures from" << addressForLog(sURL) << m_result.error;
        else if (!bDownload)
            m_reply = readSoilTempReply(m_result.body, probe);
    }
    void Synchronized() override
    {
        if (done)
            done(m_result, m_reply);
    }
    void Dropped() override
    {
        if (dropped)
            dropped();
    }

private:
    HttpResult m_result;
    SoilTempReply m_reply;
};

// cmbzoomdaeChange reads these texts back: one that parses as a whole number is a length in days,
// any other means the span of the loaded readings. LoadSoilTemp also picks entries by position, so
// reordering or inserting one changes which period it selects.
const QStringList kPeriods{u"1"_s, u"7"_s, u"14"_s, u"21"_s, u"28"_s, u"56"_s, u"70"_s, u"100"_s, u"All Readings"_s};

// Settings common to the three charts. Time labels start hidden and are turned on by applyView
// once there is a window to label.
TimeChart* newChart(QWidget* parent, const QString& name)
{
    auto* chart = new TimeChart(parent);
    chart->setObjectName(name);
    chart->setLegendShown(true);
    chart->setTimeLabelsShown(false);
    chart->setTimePanning(true);
    return chart;
}

constexpr int kAxisButtonLeft = 2;
constexpr int kAxisButtonSize = 25;
// 2 + 25 + 2 = 29 pixels: the gap left of the button, the button, and a gap before the value
// labels. buildCharts uses it as axis padding, so it must follow any change of button size.
constexpr int kAxisButtonColumn = kAxisButtonLeft + kAxisButtonSize + 2;

// The button is a child of the chart and in no layout, so placeButtons has to position it. The
// text is a bare sign, hence the separate spoken name for screen readers.
QPushButton* axisButton(QWidget* chart, const QString& name, const QString& text, const QString& spoken)
{
    auto* button = new QPushButton(text, chart);
    button->setObjectName(name);
    setTranslatableAccessibleName(button, spoken);
    button->setFixedSize(kAxisButtonSize, kAxisButtonSize);
    QFont font = button->font();
    font.setPixelSize(20);
    button->setFont(font);
    button->setStyleSheet(u"QPushButton { background: #2E9E4F; color: white; border-radius: 3px; }"_s);
    return button;
}

using PointAt = LinkedChartGroup::PointAt;

// Fixed notation with one decimal, so 7 reads "7.0" and 12.34 reads "12.3".
QString decimal1(double v)
{
    return QString::number(v, 'f', 1);
}

} // namespace

TemperaturesPage::TemperaturesPage(QWidget* parent) : TabPage(u"Temperatures"_s, parent)
{
    setObjectName(u"tabSoilTemps"_s);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);

    auto* bar = new QWidget(this);
    bar->setObjectName(u"Panel22"_s);
    bar->setFixedHeight(24);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    btnExportTemperatures = new QPushButton(bar);
    btnExportTemperatures->setObjectName(u"btnExportTemperatures"_s);
    setTranslatableText(btnExportTemperatures, u"Export"_s);
    btnExportTemperatures->setFixedWidth(55);
    aniExportSoilTemp = new QProgressBar(btnExportTemperatures);
    aniExportSoilTemp->setObjectName(u"aniExportSoilTemp"_s);
    // A range of 0 to 0 makes Qt draw a busy bar without a percentage, as the length of an export
    // is not known beforehand.
    aniExportSoilTemp->setRange(0, 0);
    aniExportSoilTemp->setTextVisible(false);
    // Placed by hand over the 55 pixel button, because it is a child of the button and not part of
    // the row. The width must match setFixedWidth above.
    aniExportSoilTemp->setGeometry(0, 0, 55, 24);
    aniExportSoilTemp->hide();
    row->addWidget(btnExportTemperatures);
    // Opens the Cold Units page; the shell shows it once that page is wired. "&&" is a shown "&".
    Button3 = new QPushButton(bar);
    Button3->setObjectName(u"Button3"_s);
    Button3->setText(translated(u"Cold Units && Growing Degree Days"_s));
    // At least 220 pixels, but wider when the translated caption needs more.
    Button3->setFixedWidth(std::max(220, Button3->sizeHint().width()));
    Button3->hide();
    row->addWidget(Button3);
    connect(Button3, &QPushButton::clicked, this, &TemperaturesPage::coldUnitsRequested);
    btnZoomSoilCharts = new QPushButton(bar);
    btnZoomSoilCharts->setObjectName(u"btnZoomSoilCharts"_s);
    // Kept hidden and outside the row layout. Its handler still matters: loading, panning and
    // changing the period all call it directly.
    btnZoomSoilCharts->hide();
    lblsoiltempheading = new QLabel(bar);
    lblsoiltempheading->setObjectName(u"lblsoiltempheading"_s);
    // The heading later takes the field's name from the load, and plain text keeps markup
    // characters in a name from being interpreted.
    lblsoiltempheading->setTextFormat(Qt::PlainText);
    lblsoiltempheading->setAlignment(Qt::AlignCenter);
    setTranslatableText(lblsoiltempheading, u"Soil Temperature"_s);
    row->addWidget(lblsoiltempheading, 1);
    auto* days = new QLabel(bar);
    setTranslatableText(days, u"Days:"_s);
    days->setProperty(kLeftOffPrints, true); // its combo does not print
    row->addWidget(days);
    cmbZoomDaeSoilTemp = new QComboBox(bar);
    cmbZoomDaeSoilTemp->setObjectName(u"cmbZoomDaeSoilTemp"_s);
    cmbZoomDaeSoilTemp->addItems(kPeriods);
    cmbZoomDaeSoilTemp->setCurrentText(u"28"_s);
    row->addWidget(cmbZoomDaeSoilTemp);
    Image22 = new QToolButton(bar);
    Image22->setObjectName(u"Image22"_s);
    Image22->setAutoRaise(true);
    Image22->setIconSize(QSize(20, 20));
    Image22->setIcon(QIcon(LoadResourceImage(u"copychart"_s, QSize(20, 20), devicePixelRatioF())));
    setTranslatableToolTip(Image22, u"Click to copy this chart to clipboard"_s);
    setTranslatableAccessibleName(Image22, u"Copy this chart to clipboard"_s);
    row->addWidget(Image22);
    root->addWidget(bar);

    lblWhydoesSoilTemperaturesMatter = new QLabel(this);
    lblWhydoesSoilTemperaturesMatter->setObjectName(u"lblWhydoesSoilTemperaturesMatter"_s);
    setTranslatableText(lblWhydoesSoilTemperaturesMatter, u"Why does this matter?"_s);
    lblWhydoesSoilTemperaturesMatter->setStyleSheet(u"color: #0000FF;"_s);
    lblWhydoesSoilTemperaturesMatter->setCursor(Qt::PointingHandCursor);
    lblWhydoesSoilTemperaturesMatter->installEventFilter(this);
    makePressable(lblWhydoesSoilTemperaturesMatter, [this] { lblWhydoesSoilTemperaturesMatterClick(); });
    lblWhydoesSoilTemperaturesMatter->setProperty(kLeftOffPrints, true);
    root->addWidget(lblWhydoesSoilTemperaturesMatter, 0, Qt::AlignHCenter);

    buildCharts();
    root->addWidget(Panel25, 1);

    connect(btnExportTemperatures, &QPushButton::clicked, this, &TemperaturesPage::btnExportTemperaturesClick);
    connect(btnZoomSoilCharts, &QPushButton::clicked, this, &TemperaturesPage::btnZoomSoilChartsClick);
    // activated fires only when the user picks an entry, not on setCurrentIndex or setCurrentText.
    // Code that changes the combo must call cmbzoomdaeChange itself, as LoadSoilTemp does.
    connect(cmbZoomDaeSoilTemp, &QComboBox::activated, this, &TemperaturesPage::cmbzoomdaeChange);
    connect(Image22, &QToolButton::clicked, this, &TemperaturesPage::Image22Click);
}

// The waiting window is made for the top-level window, not for this page. Once the page is gone
// the request callbacks return before deleting it, so it has to go here. Deleting a null pointer
// is harmless when nothing is outstanding.
TemperaturesPage::~TemperaturesPage()
{
    delete m_wait.data();
}

// Builds the panel with the three charts, links them in one group for time window, cursor and
// margins, and gives each its own pair of zoom buttons. Must run before anything that walks
// plusButtons or minusButtons.
void TemperaturesPage::buildCharts()
{
    Panel25 = new QWidget(this);
    Panel25->setObjectName(u"Panel25"_s);
    Panel25->setAutoFillBackground(true);
    auto* stack = new QVBoxLayout(Panel25);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    soilchart1 = newChart(Panel25, u"soilchart1"_s);
    soilchart1->setLegendCheckBoxes(true);
    setTranslatableAccessibleName(soilchart1, u"Soil temperatures"_s);
    soilchart1->yAxis->setNumberFormat(u"f"_s);
    soilchart1->yAxis->setNumberPrecision(1);
    chrtCanopytemps = newChart(Panel25, u"chrtCanopytemps"_s);
    chrtCanopytemps->setLegendCheckBoxes(true);
    setTranslatableAccessibleName(chrtCanopytemps, u"Canopy temperatures"_s);
    chrtCanopyHum = newChart(Panel25, u"chrtCanopyHum"_s);
    // The low chart's legend in one row, so its read-out in the lower corner does not cover it.
    setTranslatableAccessibleName(chrtCanopyHum, u"Canopy humidity"_s);
    chrtCanopyHum->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    // Stretch factors 3, 2 and 1: with 600 pixels to share, the charts get about 300, 200 and 100
    // as far as their minimum sizes allow.
    stack->addWidget(soilchart1, 3);
    stack->addWidget(chrtCanopytemps, 2);
    stack->addWidget(chrtCanopyHum, 1);

    group = new LinkedChartGroup(this);
    const std::array<TimeChart*, 3> charts{soilchart1, chrtCanopytemps, chrtCanopyHum};
    // Entry i holds the plus and minus names for charts[i], so both arrays must keep the same
    // order.
    const std::array<std::pair<const char16_t*, const char16_t*>, 3> names{
        {{u"Button25", u"Button26"}, {u"Button24", u"Button23"}, {u"Button28", u"Button27"}}};
    for (size_t i = 0; i < charts.size(); ++i) {
        TimeChart* chart = charts[i];
        // The "+" and "-" buttons stand in a column of their own left of the value labels, whatever the labels'
        // width, so neither covers a label; the group lines the three plots up.
        chart->axisRect()->setMinimumMargins(QMargins(52, 0, 0, 0));
        chart->yAxis->setPadding(kAxisButtonColumn);
        group->addChart(chart);
        // The callback is asked at each painting, so switching the bands on or off needs only a
        // repaint. The time is taken then too, which keeps the bands on the seven days ahead of
        // the present moment.
        chart->addUnderlayPainter([this](QCPPainter& painter, const TimeChart& c) {
            if (!nightBandsWanted || !nightBandsWanted())
                return;
            const double now = nowAsDays();
            paintNightBands(painter, c, now, now + 7, 2);
        });
        plusButtons[i] = axisButton(chart, QString::fromUtf16(names[i].first), u"+"_s, u"Zoom in"_s);
        minusButtons[i] = axisButton(chart, QString::fromUtf16(names[i].second), u"-"_s, u"Zoom out"_s);
        connect(plusButtons[i], &QPushButton::clicked, this, [this, chart] { Button25Click(chart); });
        connect(minusButtons[i], &QPushButton::clicked, this, [this, chart] { Button26Click(chart); });
    }
    // Each chart fits its value axis to what it shows, padded outward, so a frost stays in view; the fixed ends
    // of a load, "+" and "-" hold until the next fit releases them.
    group->fitValuesPadded(0.05);
    // The cursor lines stay where the pointer left them, with the canopy read-outs beside them.
    group->setCursorLinesStay(true);
    for (TimeChart* chart : {soilchart1, chrtCanopytemps, chrtCanopyHum})
        chart->setValueFitCountsHidden(true);
    connect(group, &LinkedChartGroup::readout, this, [this](double time, double, TimeChart*) { showReadouts(time); });
    // A pan brings other readings into view, so the value axes are fitted again. This also ends a
    // range set with the zoom buttons.
    connect(group, &LinkedChartGroup::panned, this, [this] { btnZoomSoilChartsClick(); });
    // Only the soil chart loses its read-out when the pointer leaves it; the canopy charts keep
    // theirs beside the lines that stay.
    connect(soilchart1, &TimeChart::cursorLeft, this,
            [this] { soilchart1->setCornerText(Corner::BottomRight, QString()); });
    placeButtons();
}

// Each call with a view adds its two connections, so call it once per view. Both signals lead to
// applyView, which keeps these charts in step when the shared window is changed elsewhere.
void TemperaturesPage::setServices(ProgramServices* services, ViewWindow* view)
{
    m_services = services;
    m_view = view;
    if (view) {
        connect(view, &ViewWindow::endDateChanged, this, &TemperaturesPage::applyView);
        connect(view, &ViewWindow::lengthChanged, this, &TemperaturesPage::applyView);
    }
}

// The minus button starts at 26 while the plus button reaches from 2 to 27, so they share one
// pixel row. Raising minus after plus puts it on top there, and raising both keeps them above the
// chart's other children.
void TemperaturesPage::placeButtons()
{
    for (size_t i = 0; i < plusButtons.size(); ++i) {
        plusButtons[i]->move(kAxisButtonLeft, 2);
        minusButtons[i]->move(kAxisButtonLeft, 26);
        plusButtons[i]->raise();
        minusButtons[i]->raise();
    }
}

bool TemperaturesPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblWhydoesSoilTemperaturesMatter && event->type() == QEvent::MouseButtonRelease)
        lblWhydoesSoilTemperaturesMatterClick();
    // The release is passed on to the base class rather than swallowed, so the label still gets
    // its own handling.
    return TabPage::eventFilter(watched, event);
}

void TemperaturesPage::lblWhydoesSoilTemperaturesMatterClick()
{
    Q_EMIT helpRequested(u"soiltemps"_s);
}

// Pairs the present sign-in stamp with a test that tells later whether that field is still the
// current one. The test looks at the page pointer first, so it turns false without touching the
// services once the page is destroyed.
std::pair<SessionStamp, std::function<bool()>> TemperaturesPage::currentField()
{
    const SessionStamp current = m_services->signIn().stamp();
    return {current, [self = QPointer(this), services = m_services, current] {
                return self && services->signIn().isCurrent(current, StampScope::Field);
            }};
}

// Loads the field that is current now; the overload below takes a field and test chosen by the
// caller.
void TemperaturesPage::PrepareSoilGraphs()
{
    if (!m_services)
        return;
    auto [field, stillWanted] = currentField();
    PrepareSoilGraphs(field, std::move(stillWanted));
}

// Remembers the field before asking for it, so a later export requests the field of the last chart
// load and not whichever is current by then.
void TemperaturesPage::PrepareSoilGraphs(const SessionStamp& field, std::function<bool()> stillWanted)
{
    m_field.emplace(field, std::move(stillWanted));
    // Both arguments come from m_field, because stillWanted was moved into it and must not be used
    // any more.
    startRequest(false, m_field->first, m_field->second);
}

void TemperaturesPage::btnExportTemperaturesClick()
{
    if (!m_services)
        return;
    // Falls back to the current field when no chart load has been asked for yet.
    const auto field = m_field ? *m_field : currentField();
    aniExportSoilTemp->show();
    startRequest(true, field.first, field.second);
}

// Common path of chart loads and exports. It counts the request as outstanding, and exactly one
// call of finished must balance that count, whether the request ends in done or in dropped.
void TemperaturesPage::startRequest(bool download, const SessionStamp& field, const std::function<bool()>& stillWanted)
{
    if (!m_services)
        return;
    SignInState& state = m_services->signIn();
    // Captured now: a reply always belongs to the field and probe it was asked for.
    SoilTempsRequest request{state.sCurrentUser, state.sCurrentPassword, field.groep, field.plaas, field.land,
                             randomId(), m_services->ReadSetting(u"quickviewdays"_s), download};
    // An export takes the fixed number 0 and leaves m_loads alone. Drawing a new number would make
    // a chart load still under way look outdated, and its reply would be thrown away.
    const LoadToken token = download ? LoadToken{0, request.groepnaam, request.plaasnaam, request.land}
                                     : m_loads.next(request.groepnaam, request.plaasnaam, request.land);

    auto thread = std::make_shared<TMyThreadSoilTemp>();
    thread->client = &m_services->NetHTTPClient1();
    thread->sURL = WhichURL(m_services->NetHTTPClient1().url(QString::fromLatin1(kSoilTempsScript)));
    thread->sPostData = soilTempsForm(request);
    thread->bDownload = download;
    // Read here, before the worker starts, since currentProbe belongs to the page's side. Without
    // a callback the probe is empty.
    thread->probe = currentProbe ? currentProbe().trimmed() : QString();

    // One waiting window for all requests outstanding; it goes when the last one ends.
    if (m_outstanding++ == 0 && !m_wait)
        m_wait = LoadWaitForm(u"Please wait"_s, window());
    // The callbacks can run after the page is destroyed, so they hold this guarded pointer and
    // test it instead of capturing this.
    QPointer<TemperaturesPage> self = this;
    const auto finished = [self, download] {
        if (!self)
            return;
        if (download)
            self->aniExportSoilTemp->hide();
        if (--self->m_outstanding == 0)
            delete self->m_wait.data();
    };
    thread->stillWanted = stillWanted;
    thread->dropped = finished;
    thread->done = [self, finished, download, token](const HttpResult& result, const SoilTempReply& reply) {
        // Runs first so that the waiting window is gone before a message box or a save dialog
        // opens. The page is tested again afterwards because finished itself returns quietly when
        // it no longer exists.
        finished();
        if (!self)
            return;
        if (download) {
            // Only the whole file is offered for saving, never an error page or a reply cut short.
            if (!isTextFileReply(result))
                ShowMessageTranslated(u"Problem with connection"_s, {}, self);
            else
                self->SaveSoilTemp(result.body, token.land);
            return;
        }
        // If field B is asked for while field A is still loading, A's late reply ends here and
        // cannot overwrite B's charts. finished has already counted it off.
        if (!self->m_loads.isNewest(token))
            return;
        // Two separate outcomes: this one says that the HTTP exchange succeeded, reply.received
        // below that the body could be read. Each has its own message.
        const bool received = result.isHttpOk();
        self->m_services->sStatusText().set(
            translated(received ? u"Data received, please wait..."_s : u"Problem with connection"_s));
        // A failed connection, like a reply that cannot be read, still opens the page on the field, with empty
        // charts: nothing of the field shown before stays under this one's heading. Either failure is said, so the
        // empty charts are not taken for a field without readings.
        self->LoadSoilTemp(reply, token);
        if (!received)
            ShowFailureMessage(u"Problem with connection"_s, self);
        else if (!reply.received)
            ShowFailureMessage(u"Problem with data received, please try again."_s, self);
    };
    m_services->sStatusText().set(translated(u"Getting data from server, please wait..."_s));
    thread->Start(this, m_services->pool());
}

// Replaces everything on the three charts with one reply. The order matters: the series come
// first, then the reading span, then the period that may use that span, then the window, and last
// the value fit, which looks at what the window shows.
void TemperaturesPage::LoadSoilTemp(const SoilTempReply& reply, const LoadToken& token)
{
    Q_EMIT showRequested();
    lblsoiltempheading->setText(token.land);

    const std::array<TimeChart*, 3> charts{soilchart1, chrtCanopytemps, chrtCanopyHum};
    // Updates are held on all three charts until the end, so the steps between do not each draw a
    // half-filled chart. Every beginUpdate needs its endUpdate, so do not return early in between.
    for (TimeChart* chart : charts)
        chart->beginUpdate();
    for (TimeChart* chart : charts)
        chart->clearSeries();
    // One counter runs across the charts, so no two series get the same index. With four depths
    // they take 0 to 3, canopy 4, outside 5 and humidity 6; dew point and rain have fixed colours
    // and use none.
    size_t colour = 0;
    const auto next = [&colour] { return autoSeriesColour(colour++); };
    for (size_t d = 0; d < reply.depths.size(); ++d) {
        // A depth without a title is named by its position counted from 1, so the first becomes
        // "Depth 1".
        const QString title = reply.depthTitles[d].isEmpty() ? u"Depth %1"_s.arg(d + 1) : reply.depthTitles[d];
        ChartSeries& s = soilchart1->addSeries(SeriesKind::Line, title, next());
        s.setLineWidth(d < 2 ? 3 : 1.5);
        s.setData(pointsOf(reply.depths[d]));
    }
    ChartSeries& canopy = chrtCanopytemps->addSeries(SeriesKind::Line, u"Canopy Temperature"_s, next());
    canopy.setLineWidth(2);
    canopy.setData(pointsOf(reply.canopy));
    ChartSeries& outside = chrtCanopytemps->addSeries(SeriesKind::Line, u"Outside Temperature"_s, next());
    outside.setLineWidth(2);
    outside.setData(pointsOf(reply.outside));
    ChartSeries& dew = chrtCanopytemps->addSeries(SeriesKind::Line, u"Dew Point"_s, argb(0xFF6EB28D));
    dew.setLineWidth(0.8);
    dew.setData(pointsOf(reply.dewPoint));
    ChartSeries& humidity = chrtCanopyHum->addSeries(SeriesKind::Line, u"Humidity"_s, next());
    humidity.setLineWidth(2);
    humidity.setData(pointsOf(reply.humidity));
    ChartSeries& rain = chrtCanopyHum->addSeries(SeriesKind::Bars, u"Rain"_s, argb(0xFF0000FF));
    rain.setData(pointsOf(reply.rain));

    const auto [lo, hi] = soilAxisRange(reply);
    // An axis needs a positive height: if both ends are 12, the range becomes 12 to 13. These
    // limits and the humidity ones below last only on a chart with nothing to fit; otherwise
    // btnZoomSoilChartsClick releases them further down.
    soilchart1->setValueLimits(AxisSide::Left, {lo, hi > lo ? hi : lo + 1});
    chrtCanopyHum->setValueLimits(AxisSide::Left, {0.0, 105.0});

    // "All Readings" spans the readings of this load.
    m_readingSpan.reset();
    for (TimeChart* chart : charts)
        for (int i = 0; i < chart->seriesCount(); ++i) {
            const ChartSeries& s = *chart->series(i);
            // An empty series has no first or last point to ask for.
            if (s.pointCount() == 0)
                continue;
            // Relies on the points being in time order. The spans are joined: 100 to 128 on one
            // series and 97 to 126 on another give 97 to 128.
            const double first = s.timeAt(0), last = s.timeAt(s.pointCount() - 1);
            m_readingSpan = m_readingSpan ? std::pair{std::min(m_readingSpan->first, first),
                                                      std::max(m_readingSpan->second, last)}
                                          : std::pair{first, last};
        }

    // The period follows the weather panel's choice, whose items stand at the same positions.
    const int index = weatherPeriodIndex ? weatherPeriodIndex() : -1;
    const bool periodChanged = index >= 0 && index < cmbZoomDaeSoilTemp->count() &&
                               index != cmbZoomDaeSoilTemp->currentIndex();
    if (periodChanged)
        cmbZoomDaeSoilTemp->setCurrentIndex(index);
    // The period is applied only if it changed or the window has no length yet. Otherwise the
    // window the user already has, perhaps panned, is kept for the new field.
    if (periodChanged || !m_view || m_view->fViewLength() <= 0)
        cmbzoomdaeChange();
    // Needed even when the window did not change, because the new series have not been through it
    // yet.
    applyView();
    btnZoomSoilChartsClick();
    for (TimeChart* chart : charts)
        chart->endUpdate();
}

// Offers the downloaded body for saving under the Reports folder, with the field's name made fit
// for a file name. mkpath also succeeds if the folder is already there.
void TemperaturesPage::SaveSoilTemp(const QByteArray& body, const QString& land)
{
    const QString folder = QDir(m_services->dataFolder()).filePath(u"Reports"_s);
    if (!QDir().mkpath(folder)) {
        ShowMessageTranslated(u"Problem saving to device."_s, {}, this);
        return;
    }
    SaveRequest request;
    request.folder = folder;
    request.proposedName = u"Soil Temps "_s + SafeFileName(land) + u".csv"_s;
    request.title = translated(u"Save soil temperatures"_s);
    request.filter = u"CSV Files (*.csv)"_s;
    // Only a lower-case ".csv" anywhere in the name counts as the extension.
    request.pathFor = [](const QString& chosen) {
        // So "soil" becomes "soil.csv" and "soil.CSV" becomes "soil.CSV.csv", while "soil.csv.bak"
        // is left alone.
        return chosen.contains(u".csv"_s) ? chosen : chosen + u".csv"_s;
    };
    // The file opens in a spreadsheet: no cell of the service's may run there as a formula.
    saveAndOpen(request, this,
                [csv = neutraliseFormulaCells(body)](const QString& path) { return writeFileBytes(path, csv); });
}

// Moves all three charts to the shared window. A missing view or a length of 0 means no period has
// been set, and the charts stay as they are.
void TemperaturesPage::applyView()
{
    if (!m_view || m_view->fViewLength() <= 0)
        return;
    group->applyView(m_view->fViewEndDate(), m_view->fViewLength());
    // The middle chart keeps its time labels off.
    soilchart1->setTimeLabelsShown(true);
    chrtCanopyHum->setTimeLabelsShown(true);
    for (TimeChart* chart : {soilchart1, chrtCanopytemps, chrtCanopyHum})
        chart->replotChart();
}

void TemperaturesPage::cmbzoomdaeChange()
{
    if (!m_view)
        return;
    bool whole = false;
    // toInt clears the flag for "All Readings", which leads to the branch that uses the reading
    // span.
    const int days = cmbZoomDaeSoilTemp->currentText().trimmed().toInt(&whole);
    if (whole) {
        m_view->SetViewLength(days);
        // The window ends a week after today's date, so "28" covers 21 days back and 7 ahead.
        m_view->SetViewEndDate(toDays(QDate::currentDate()) + 7);
    } else if (m_readingSpan) {
        // Readings spread over less than a day, say 0.4, truncate to 0, which applyView would
        // ignore; the lower bound of 1 prevents that.
        m_view->SetViewLength(std::max(1, int(m_readingSpan->second - m_readingSpan->first)));
        m_view->SetViewEndDate(m_readingSpan->second);
    }
    applyView();
    btnZoomSoilChartsClick();
}

// Fits each value axis to the readings in the window, ending any fixed range from a load or the
// zoom buttons. It must follow applyView, since the result depends on the time shown.
void TemperaturesPage::btnZoomSoilChartsClick()
{
    for (TimeChart* chart : {soilchart1, chrtCanopytemps, chrtCanopyHum}) {
        // A view with nothing to show, or one flat value, keeps the range the chart has.
        const std::optional<QCPRange> shown = chart->shownValueRange(AxisSide::Left);
        // Written as a negated comparison so that a NaN end is skipped as well as an equal pair.
        if (!shown || !(shown->upper > shown->lower))
            continue;
        // Humidity and rain stand on 0.
        chart->setValueLimits(AxisSide::Left, chart == chrtCanopyHum ? AxisLimits{0.0, std::nullopt} : AxisLimits{});
        chart->replotChart();
    }
}

void TemperaturesPage::Button25Click(TimeChart* chart)
{
    const QCPRange r = chart->yAxis->range();
    // zoomedIn may return nothing, in which case the range stays as it is. A narrowed range is set
    // as fixed limits, so it survives until the next fit.
    if (const auto narrowed = zoomedIn(r.lower, r.upper)) {
        chart->setValueLimits(AxisSide::Left, {narrowed->first, narrowed->second});
        chart->replotChart();
    }
}

void TemperaturesPage::Button26Click(TimeChart* chart)
{
    const QCPRange r = chart->yAxis->range();
    const auto widened = zoomedOut(r.lower, r.upper);
    chart->setValueLimits(AxisSide::Left, {widened.first, widened.second});
    chart->replotChart();
}

// Writes the values at the cursor's time into the corner of all three charts, whichever chart the
// pointer is on. Only series switched on in the legend are listed.
void TemperaturesPage::showReadouts(double time)
{
    const QString unit = m_services ? m_services->signIn().sLengthUnit : u"mm"_s;
    // Minutes and seconds are literal zeros, so a cursor at 14:37 is stamped 14:00:00.
    const QString stamp = toQDateTime(time).toString(u"yyyy/MM/dd hh:00:00"_s);
    bool inside = false;
    std::array<QString, 3> texts;
    const std::array<TimeChart*, 3> charts{soilchart1, chrtCanopytemps, chrtCanopyHum};
    for (size_t c = 0; c < charts.size(); ++c) {
        TimeChart* chart = charts[c];
        QString previousTitle;
        bool anyListed = false;
        for (int i = 0; i < chart->seriesCount(); ++i) {
            const ChartSeries& s = *chart->series(i);
            if (!s.shown())
                continue;
            // The soil chart shows the reading at the cursor's hour; the canopy charts the one before it.
            const auto rule = chart == soilchart1 ? PointAt::AtOrBefore : PointAt::Before;
            const std::optional<double> value =
                LinkedChartGroup::valueAtTime(*chart, i, time, rule, LinkedChartGroup::PastEnd::HoldLast);
            // True as soon as one shown series has a point after the cursor. It is worked out
            // before the skip below, so a series without a value here still counts.
            inside = inside || (s.pointCount() > 0 && s.timeAt(s.pointCount() - 1) > time);
            // Neighbouring series with the same title are listed once, with the first value found.
            // A series skipped for want of a value does not count as the previous one.
            if (!value || (anyListed && s.title() == previousTitle))
                continue;
            QString suffix = u"°C"_s;
            if (chart == chrtCanopyHum) {
                if (s.title().compare(u"humidity"_s, Qt::CaseInsensitive) == 0)
                    suffix = u"%"_s;
                else if (s.title().compare(u"rain"_s, Qt::CaseInsensitive) == 0)
                    suffix = unit;
                else
                    suffix.clear();
            }
            // Each entry starts with a line break, so a canopy humidity corner holds "Humidity:
            // 81.3%", "Rain: 2.0mm" and the stamp on lines of their own.
            texts[c] += u'\n' + s.title() + u": "_s + decimal1(*value) + suffix;
            previousTitle = s.title();
            anyListed = true;
        }
    }
    // A second loop, because inside is known only after all three charts have been read. Past the
    // last reading, held values would look like real ones, so only the stamp is shown.
    for (size_t c = 0; c < charts.size(); ++c)
        charts[c]->setCornerText(Corner::BottomRight, inside && !texts[c].isEmpty() ? texts[c] + u'\n' + stamp : stamp);
}

void TemperaturesPage::ShowChartControls(bool visible)
{
    for (size_t i = 0; i < plusButtons.size(); ++i) {
        plusButtons[i]->setVisible(visible);
        minusButtons[i]->setVisible(visible);
    }
    for (TimeChart* chart : {soilchart1, chrtCanopytemps, chrtCanopyHum})
        chart->setCrosshairShown(visible);
}

// Copies the chart panel without the bar above it. The buttons and crosshairs are hidden just for
// the grab and must be shown again after it, or the charts would be left without them.
void TemperaturesPage::Image22Click()
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard)
        return;
    ShowChartControls(false);
    clipboard->setPixmap(Panel25->grab());
    ShowChartControls(true);
}

// Makes the button available; the constructor leaves it hidden, so without this call
// coldUnitsRequested cannot be reached by a click.
void TemperaturesPage::offerColdUnits()
{
    Button3->show();
}

} // namespace ovira

#include "moc_temperatures_page.cpp"
