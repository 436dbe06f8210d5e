/*
 * Requests a field's records since a start date and draws each season as one line on a topsoil
 * chart and one on a bottomsoil chart. mnuSummariseSeasonsClick stores the field and date,
 * btnApplySeasonOptionsClick clears the charts and sends the request, the worker sorts the reply
 * into seasons, and LoadSeasonSummary draws them and zooms to a year. A load token and a sign-in
 * stamp keep outdated replies from being drawn. The charts share one time window: a change in
 * either is copied to the other.
 */
#include "dashboards/season_summary_view.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/dashboards/season_summary.h"
#include "core/graphs/graph_reply.h"
#include "ui/charts/series_colours.h"
#include "ui/charts/time_chart.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

void styleSeasonChart(TimeChart& chart, const QString& title)
{
    chart.setTitle(title);
    chart.setLegendShown(true);
    chart.setLegendCheckBoxes(true);
    QFont legendFont = chart.legend->font();
    legendFont.setPixelSize(14);
    chart.legend->setFont(legendFont);
    chart.legend->setBrush(Qt::NoBrush);
    chart.legend->setBorderPen(Qt::NoPen);
    // Element 0 of the axis rect's inset layout is the legend, moved here to the top centre.
    chart.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignHCenter);
    // The value axis is turned over, so a larger deficit lies lower on the chart.
    chart.setValueInverted(AxisSide::Left, true);
    chart.axis(AxisSide::Left)->setTickLabels(false);
    chart.axis(AxisSide::Left)->setLabel(translated(u"Deficit"_s));
    chart.setTimePanning(true);
    chart.setCrosshairShown(false);
}

} // namespace

SeasonSummaryView::SeasonSummaryView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(u"seasonSummaryBar"_s);
    // The controls may be cut at the right on a narrow window rather than widen every page.
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->setAutoFillBackground(true);
    QPalette white = bar->palette();
    white.setColor(QPalette::Window, Qt::white);
    bar->setPalette(white);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 20, 4);
    auto* startCaption = new QLabel(translated(u"Start date:"_s), bar);
    row->addWidget(startCaption);
    dteSeasonStartDate = new QDateEdit(bar);
    startCaption->setBuddy(dteSeasonStartDate);
    dteSeasonStartDate->setObjectName(u"dteSeasonStartDate"_s);
    dteSeasonStartDate->setDisplayFormat(u"yyyy/MM/dd"_s);
    dteSeasonStartDate->setCalendarPopup(true);
    // 100 wide, or what the date and the calendar button need, so the date is never cut: the bar's other controls
    // give way first.
    dteSeasonStartDate->setMinimumWidth(100);
    dteSeasonStartDate->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    row->addWidget(dteSeasonStartDate);
    btnApplySeasonOptions = new QPushButton(translated(u"Apply Options"_s), bar);
    btnApplySeasonOptions->setObjectName(u"btnApplySeasonOptions"_s);
    btnApplySeasonOptions->setStyleSheet(
        u"QPushButton { background: #2E9E48; color: white; border-radius: 4px; padding: 5px 12px; }"_s);
    row->addWidget(btnApplySeasonOptions);
    auto* spans = new QButtonGroup(this);
    spans->setObjectName(u"WhichPeriod"_s);
    // Pointers to the fields let one loop build the buttons and fill the members, in the order the
    // buttons stand in the bar.
    const std::pair<QRadioButton**, QString> buttons[] = {{&RadioButton1, u"Day"_s},
                                                          {&RadioButton2, u"Week"_s},
                                                          {&RadioButton10, u"Month"_s},
                                                          {&RadioButton9, u"Year"_s}};
    for (const auto& [member, caption] : buttons) {
        auto* button = new QRadioButton(translated(caption), bar);
        button->setObjectName(caption);
        spans->addButton(button);
        row->addWidget(button);
        *member = button;
        // setChecked does not emit clicked, so code that checks a button must also call the
        // handler, as LoadSeasonSummary does.
        connect(button, &QRadioButton::clicked, this, [this, button] { lbZoomSeasonDayClick(button); });
    }
    RadioButton1->setObjectName(u"RadioButton1"_s);
    RadioButton2->setObjectName(u"RadioButton2"_s);
    RadioButton10->setObjectName(u"RadioButton10"_s);
    RadioButton9->setObjectName(u"RadioButton9"_s);
    row->addStretch(1);
    lblSeasonSummaryField = new QLabel(bar);
    lblSeasonSummaryField->setObjectName(u"lblSeasonSummaryField"_s);
    // Plain text shows a field name holding markup characters exactly as it is, instead of having
    // it rendered.
    lblSeasonSummaryField->setTextFormat(Qt::PlainText);
    lblSeasonSummaryField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = lblSeasonSummaryField->font();
    big.setPixelSize(25);
    lblSeasonSummaryField->setFont(big);
    row->addWidget(lblSeasonSummaryField);
    column->addWidget(bar);

    Splitter6 = new QSplitter(Qt::Vertical, this);
    Splitter6->setObjectName(u"Splitter6"_s);
    chrtSeasonTop = new TimeChart(Splitter6);
    chrtSeasonTop->setObjectName(u"chrtSeasonTop"_s);
    chrtSeasonBottom = new TimeChart(Splitter6);
    chrtSeasonBottom->setObjectName(u"chrtSeasonBottom"_s);
    chrtSeasonBottom->setMinimumHeight(20);
    styleSeasonChart(*chrtSeasonTop, translated(u"Topsoil"_s));
    styleSeasonChart(*chrtSeasonBottom, translated(u"Bottomsoil"_s));
    Splitter6->addWidget(chrtSeasonTop);
    Splitter6->addWidget(chrtSeasonBottom);
    column->addWidget(Splitter6, 1);

    connect(btnApplySeasonOptions, &QPushButton::clicked, this, &SeasonSummaryView::btnApplySeasonOptionsClick);
    // Linked both ways, so either chart can lead.
    keepInStep(chrtSeasonTop, chrtSeasonBottom);
    keepInStep(chrtSeasonBottom, chrtSeasonTop);
}

void SeasonSummaryView::keepInStep(TimeChart* from, TimeChart* to)
{
    // Panning either chart moves the other to the same range.
    connect(from->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this, to](const QCPRange& range) {
        // Setting the other chart's window changes its range too, which comes back here through
        // the opposite link. The flag ends that echo; without it the two charts would keep
        // answering each other.
        if (m_following)
            return;
        m_following = true;
        // setTimeWindow takes the right edge and the length, not two edges: a range of 10 to 40 is
        // passed as 40 and 30.
        to->setTimeWindow(range.upper, range.size());
        // Drawn in an event of its own, after the leading chart: years of 10-minute records on both charts in one
        // step held the window past 50 ms.
        to->replotChart(TimeChart::Replot::Queued);
        m_following = false;
    });
}

void SeasonSummaryView::mnuSummariseSeasonsClick(const SessionStamp& field)
{
    if (!m_services)
        return;
    Q_EMIT pageRequested();
    m_groep = field.groep;
    m_plaas = field.plaas;
    m_field = field.land;
    lblSeasonSummaryField->setText(m_field);
    // On 15 March 2025 this gives 15 March 2021. The date must be set before the call below, which
    // reads it back from the control.
    dteSeasonStartDate->setDate(QDate::currentDate().addMonths(-48));
    btnApplySeasonOptionsClick();
}

void SeasonSummaryView::btnApplySeasonOptionsClick()
{
    // Tested before the waiting window is made: startGraphRequest is what frees that window, so a
    // return after it was opened would leave it standing.
    if (!m_services || !startGraphRequest)
        return;
    // The seasons drawn were of the last request, perhaps of another field: none stays while this one is on its way.
    for (TimeChart* chart : {chrtSeasonTop, chrtSeasonBottom}) {
        const ChartUpdate hold(*chart);
        chart->clearSeries();
    }
    TfrmWait* wait = LoadWaitForm(u"Preparing season summary. This may take a while"_s, window());
    // The bottom chart takes four tenths of the charts' height.
    const int available = Splitter6->height() - Splitter6->handleWidth();
    // With 500 pixels to share, the bottom chart gets 200 and the top 300. The floor of 20 counts
    // on a very low page: of 30 pixels the shares would be 18 and 12, and both are raised to 20.
    const int bottom = int(roundHalfEven(0.4 * available));
    Splitter6->setSizes({std::max(20, available - bottom), std::max(20, bottom)});

    const SignInState& state = m_services->signIn();
    GraphRequest request;
    request.sUser = state.sCurrentUser;
    request.sPW = state.sCurrentPassword;
    request.sGroep = m_groep;
    request.sPlaas = m_plaas;
    request.sKryLand = m_field;
    request.bSummary = true;
    request.sLoad = seasonSummaryLoad(dteSeasonStartDate->date(), QDate::currentDate());
    // Taking a new token makes the one before it no longer the newest, so a second click on Apply
    // Options outdates the request still running.
    const LoadToken token = m_loads.next(m_groep, m_plaas, m_field);
    const SessionStamp stamp = state.stamp();
    // Only the newest request for the field still shown draws.
    auto stillWanted = [view = QPointer(this), token, stamp] {
        // The pointer is tested first because the other tests go through the view, which may be
        // destroyed while the request runs. The stamp was taken at the start, so a reply fetched
        // under an earlier sign-in is refused.
        return view && view->m_loads.isNewest(token) && view->m_field == token.land &&
               view->m_services->signIn().isCurrent(stamp, StampScope::SignIn);
    };
    // Years of records are sorted into seasons on the worker; the result step only hands them to the charts.
    auto seasons = std::make_shared<std::vector<SeasonLines>>();
    // The date is copied here, so the worker never touches the control and a date changed
    // meanwhile does not alter how this reply is split.
    const QDate start = dteSeasonStartDate->date();
    // Both callbacks share ownership of the seasons vector, which therefore outlives this method.
    // The worker fills it before the main thread moves it out, so the two do not use it at the
    // same time.
    startGraphRequest(
        request, wait, stillWanted,
        [seasons, start](const GrafiekeReply& reply) { *seasons = seasonSummary(reply, start); },
        [view = QPointer(this), seasons](std::shared_ptr<const GrafiekeReply> reply) {
            if (view)
                view->LoadSeasonSummary(reply.get(), std::move(*seasons));
        });
}

// Adds one season to both charts under the same index and colour, and returns that index. The
// index is counted on the top chart alone, so both charts must hold equally many series;
// LoadSeasonSummary ensures this by clearing both first.
int SeasonSummaryView::AddSeasonSeries(const QString& title)
{
    const int index = chrtSeasonTop->seriesCount();
    const QColor colour = autoSeriesColour(size_t(index));
    for (TimeChart* chart : {chrtSeasonTop, chrtSeasonBottom})
        chart->addSeries(SeriesKind::Line, title, colour).setLineWidth(2);
    return index;
}

void SeasonSummaryView::LoadSeasonSummary(const GrafiekeReply* reply, std::vector<SeasonLines> seasons)
{
    // Each chart drawn in an event of its own once both are filled.
    const ChartUpdate holdTop(*chrtSeasonTop, TimeChart::Replot::Queued);
    const ChartUpdate holdBottom(*chrtSeasonBottom, TimeChart::Replot::Queued);
    // Cleared before the reply is checked, so a failed reply leaves empty charts beside the
    // message.
    chrtSeasonTop->clearSeries();
    chrtSeasonBottom->clearSeries();
    if (!reply || reply->reached == GrafiekeReply::Reached::NotJson ||
        reply->reached == GrafiekeReply::Reached::NoGrafieke) {
        ShowMessageTranslated(u"Problem with data received"_s, {}, window());
        return;
    }
    // Grows to cover the runs of both depths: runs of 0 to 300 and 20 to 365 give 0 to 365. It
    // stays unset when no run has points, and the time window is then not touched here.
    std::optional<QCPRange> range;
    for (SeasonLines& season : seasons) {
        for (const PointRun* run : {&season.top, &season.bottom}) {
            // front and back may not be called on an empty run.
            if (run->empty())
                continue;
            // Taking the first and last times as the limits relies on the times being in ascending
            // order.
            const QCPRange r(run->times.front(), run->times.back());
            range = range ? QCPRange(std::min(range->lower, r.lower), std::max(range->upper, r.upper)) : r;
        }
        // A season without points still gets its series, so its year stays in the legend and the
        // indexes of both charts keep matching.
        const int n = AddSeasonSeries(QString::number(season.year));
        // The vectors are moved out, so the range above has to be worked out first.
        chrtSeasonTop->series(n)->setData(SeriesData{std::move(season.top.times), std::move(season.top.values), {}, {}});
        chrtSeasonBottom->series(n)->setData(
            SeriesData{std::move(season.bottom.times), std::move(season.bottom.values), {}, {}});
    }
    if (range) {
        for (TimeChart* chart : {chrtSeasonTop, chrtSeasonBottom}) {
            // A single point gives a range of size 0; the minimum of 1 keeps the window from
            // collapsing.
            chart->setTimeWindow(range->upper, std::max(range->size(), 1.0));
            chart->refreshValueAxes();
        }
    }
    // Checking the button only marks it; the call after it does the zoom, from the full range set
    // above.
    RadioButton9->setChecked(true);
    lbZoomSeasonDayClick(RadioButton9);
}

void SeasonSummaryView::lbZoomSeasonDayClick(QRadioButton* button)
{
    // The time axis counts in days, and any button other than the first three means a year.
    const double span = button == RadioButton1 ? 1 : button == RadioButton2 ? 7 : button == RadioButton10 ? 30 : 365;
    const QCPRange now = chrtSeasonTop->timeRange();
    // An empty range has no width to zoom from.
    if (now.lower == now.upper)
        return;
    const double middle = now.center();
    // From a window of 100 to 130, Week keeps the middle at 115 and aims at 111.5 to 118.5.
    const QCPRange target(middle - span / 2, middle + span / 2);
    // Written as a negation so that a NaN limit, which fails every comparison, also returns here.
    if (!(target.upper > target.lower))
        return;
    // A running slide is stopped first, or two animations would set the window in turn. The new
    // one starts from the range the old one had reached.
    if (m_span)
        m_span->stop();
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(200);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Both edges move in proportion to f: going from 0 to 400 towards 17.5 to 382.5, the halfway
    // frame shows 8.75 to 391.25.
    connect(animation, &QVariantAnimation::valueChanged, this, [this, now, target](const QVariant& value) {
        const double f = value.toDouble();
        const QCPRange at(now.lower + (target.lower - now.lower) * f, now.upper + (target.upper - now.upper) * f);
        // The top chart leads; the bottom one follows through keepInStep.
        chrtSeasonTop->setTimeWindow(at.upper, at.size());
        // Queued, frames that come faster than the charts draw are drawn once, at the latest window.
        chrtSeasonTop->replotChart(TimeChart::Replot::Queued);
    });
    // m_span is a QPointer, so it turns null by itself once the stopped animation is deleted.
    m_span = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace ovira

#include "moc_season_summary_view.cpp"
