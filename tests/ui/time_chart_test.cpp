/*
 * Builds time charts, feeds them series and settings, and compares what comes back: axis ranges,
 * tick labels, pixels, signals and accessible text. Times are day counts whose fraction is the
 * time of day, so an hour is 1/24 and midnight is a whole number. A typical test adds series,
 * gives them data, sets the time window and value limits, shows and redraws the chart, and only
 * then reads positions, because the layout is known after a drawing. Mouse and key events are sent
 * straight to the widget, and signals are caught in local counters and lists. Tests that count
 * drawings first let pending events run, so that the drawing caused by showing the chart is not
 * counted.
 */
#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "ui/charts/series_points.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/value_ticker.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// Turns a readable instant into the chart's day count. The text has to parse, because the result
// is dereferenced without a check.
double at(const char* text)
{
    return *parseDateTime(std::string_view(text));
}

// GoogleTest builds a new fixture for each test, so series, limits and signal connections never
// carry over from one test to the next. The chart starts hidden, and a test that needs a drawing
// shows it itself.
class TimeChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart = std::make_unique<TimeChart>();
        chart->resize(800, 400);
    }

    // A year of hourly values on one line, so there is data under the axes and the crosshair.
    void fillHourly(ChartSeries& series, double start, int hours)
    {
        SeriesData data;
        // The index is divided by 24.0 because times count days. The values swing between -40 and
        // 40 over about 314 points (50 times two pi), some 13 days, so neighbouring hours differ
        // only slightly.
        for (int i = 0; i < hours; ++i) {
            data.times.push_back(start + i / 24.0);
            data.values.push_back(std::sin(i / 50.0) * 40);
        }
        series.setData(std::move(data));
    }

    std::unique_ptr<TimeChart> chart;
};

// The step is a fourteenth of the view, rounded to hundredths of a day in the one- and two-day
// rows and to whole days from the three-day row on. 365 / 14 is 26.07 and gives 26, while 21 / 14
// is 1.5 and goes to the even 2. A result of 0 is valid and leaves the step to the ticker.
TEST(GraphDateIncrement, FollowsTheViewLength)
{
    struct Case {
        double viewLength;
        double increment;
    };
    const Case cases[] = {
        {1, 0.07},          // 1/14 in hundredths
        {2, 0.14},          // 0.142857 in hundredths
        {3, 0},             // 0.214 rounds to 0: the ticker chooses
        {7, 0},             // a half rounds to even
        {21, 2},            // 1.5 to even
        {28, 2},   {35, 2}, // 2.5 to even
        {42, 3},   {365, 26},
    };
    // The window ends at noon rather than at midnight, so the step has to come from the length of
    // the view and not from where its ends fall.
    const double end = at("2026/06/15 12:00:00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewLength);
        EXPECT_DOUBLE_EQ(graphDateIncrement(end - c.viewLength, end, c.viewLength), c.increment);
        TimeChart chart;
        // The first argument is the end of the window and the second its length, so the range runs
        // from end minus length to end. The call also passes the matching step to the date ticker,
        // which is why a test that wants another step sets it afterwards.
        chart.setTimeWindow(end, c.viewLength);
        EXPECT_DOUBLE_EQ(chart.timeRange().lower, end - c.viewLength);
        EXPECT_DOUBLE_EQ(chart.timeRange().upper, end);
        EXPECT_DOUBLE_EQ(chart.dateTicker().incrementDays(), c.increment);
    }
}

// Asks the ticker for its labels directly, so no chart has to be shown or drawn. The null argument
// skips the sub-ticks. Pass `ticks` to get the tick positions as well, in the same order as the
// labels.
QVector<QString> labelsOver(DateTicker& ticker, double from, double to, QVector<double>* ticks = nullptr)
{
    QVector<double> tickVector;
    QVector<QString> labels;
    ticker.generate(QCPRange(from, to), QLocale::c(), u'f', 0, tickVector, nullptr, &labels);
    if (ticks)
        *ticks = tickVector;
    return labels;
}

// The window runs from 2026/05/31 15:00 to 2026/06/28 15:00 and holds the 28 midnights of June 1
// to 28. The step is 28 / 14 = 2 days, which leaves 14 ticks.
TEST(DateTicker, WholeDayStepsFallOnMidnightsAndShowTheDate)
{
    TimeChart chart;
    chart.setTimeWindow(at("2026/06/28 15:00:00"), 28);
    QVector<double> ticks;
    const auto labels = labelsOver(chart.dateTicker(), chart.timeRange().lower, chart.timeRange().upper, &ticks);
    ASSERT_FALSE(ticks.isEmpty());
    // A midnight has no fraction of a day, so a tick equal to its own floor stands on one.
    for (double tick : ticks)
        EXPECT_EQ(tick, std::floor(tick));
    EXPECT_EQ(ticks.size(), 14);
    EXPECT_EQ(labels.front(), formatDate(ticks.front()));
    // Which of the two days carries a tick depends on whether the two-day steps fall on odd or
    // even dates. Either is accepted, as only the step and the midnight matter here.
    EXPECT_TRUE(labels.contains(u"2026/06/20"_s) || labels.contains(u"2026/06/21"_s));
}

// A fourteenth of two days is 0.14 day, or 3.36 hours, which would put labels at odd minutes. The
// ticker goes to four hours instead, so 48 hours give 12 steps and 13 ticks with both ends
// counted. The three midnights among them show their date.
TEST(DateTicker, ShortViewsStepInHoursAndKeepTheDateAtMidnight)
{
    TimeChart chart;
    chart.setTimeWindow(at("2026/06/16 00:00:00"), 2); // 0.14 day becomes a four-hour step
    const auto labels = labelsOver(chart.dateTicker(), chart.timeRange().lower, chart.timeRange().upper);
    const QVector<QString> expected{u"2026/06/14"_s, u"04:00"_s,      u"08:00"_s,     u"12:00"_s, u"16:00"_s,
                                    u"20:00"_s,      u"2026/06/15"_s, u"04:00"_s,     u"08:00"_s, u"12:00"_s,
                                    u"16:00"_s,      u"20:00"_s,      u"2026/06/16"_s};
    EXPECT_EQ(labels, expected);
}

TEST(DateTicker, ClockAndMonthLabelsReadTheirOwnFormat)
{
    struct Case {
        DateTicker::Labels style;
        const char* end;
        double length;
        double increment; // 0 leaves the window's own
        QVector<QString> expected;
    };
    // The clock row starts at 2026/06/15 00:00, and 36 hours in two-hour steps give 19 labels. The
    // month row starts on 2025/12/30, two days before the first of January, so it holds 13 firsts
    // of a month from January to the next January.
    const Case cases[] = {
        // A two-hour step over a day and a half: midnight reads as a time too.
        {DateTicker::Labels::Clock, "2026/06/16 12:00:00", 1.5, 1 / 12.0,
         {u"00:00"_s, u"02:00"_s, u"04:00"_s, u"06:00"_s, u"08:00"_s, u"10:00"_s, u"12:00"_s, u"14:00"_s, u"16:00"_s,
          u"18:00"_s, u"20:00"_s, u"22:00"_s, u"00:00"_s, u"02:00"_s, u"04:00"_s, u"06:00"_s, u"08:00"_s, u"10:00"_s,
          u"12:00"_s}},
        // A year laid over its months: a tick on the first of each month, named.
        {DateTicker::Labels::Month, "2027/01/01 00:00:00", 367, 0,
         {u"Jan"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"May"_s, u"Jun"_s, u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Oct"_s,
          u"Nov"_s, u"Dec"_s, u"Jan"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        TimeChart chart;
        chart.setTimeWindow(at(c.end), c.length);
        // This has to follow setTimeWindow(), which sets a step of its own from the view length
        // and would overwrite one set before it.
        if (c.increment > 0)
            chart.dateTicker().setIncrement(c.increment);
        chart.dateTicker().setLabels(c.style);
        QVector<double> ticks;
        const auto labels = labelsOver(chart.dateTicker(), chart.timeRange().lower, chart.timeRange().upper, &ticks);
        EXPECT_EQ(labels, c.expected);
        // Month names alone would also match ticks in the middle of a month, so the position of
        // each tick is checked too.
        if (c.style == DateTicker::Labels::Month) {
            for (double tick : ticks)
                EXPECT_EQ(toQDate(tick).day(), 1) << formatDate(tick).toStdString();
        }
    }
}

// The axis runs from 2026/06/13 to 2026/06/20 with a tick at each midnight, which makes eight. The
// first and last keep their tick but get an empty label, so the tick and label lists stay equally
// long and can be read by the same index.
TEST_F(TimeChartTest, TimeLabelsAtTheChartsEdgesAreLeftOutRatherThanCut)
{
    // Midnights at both ends of the axis: their labels would stand half outside the chart. Shown, since a chart
    // out of sight is not drawn.
    chart->show();
    chart->setTimeWindow(at("2026/06/20 00:00:00"), 7);
    // A seven-day window has a step of 0, which leaves the choice to the ticker. A step of one day
    // is fixed here so that a tick surely stands on both ends of the axis.
    chart->dateTicker().setIncrement(1);
    chart->replotChart();
    chart->replotChart(); // the second drawing knows the laid-out plot
    const QVector<double> ticks = chart->xAxis->tickVector();
    const QVector<QString> labels = chart->xAxis->tickVectorLabels();
    ASSERT_EQ(ticks.size(), 8);
    EXPECT_TRUE(labels.first().isEmpty());
    EXPECT_TRUE(labels.last().isEmpty());
    // Measured with the font the axis draws with, since half the text width decides whether a
    // label centred on its tick would pass the edge.
    const QFontMetrics metrics(chart->xAxis->tickLabelFont());
    int shown = 0;
    for (int i = 0; i < ticks.size(); ++i) {
        if (labels[i].isEmpty())
            continue;
        ++shown;
        const double x = chart->xAxis->coordToPixel(ticks[i]);
        const double half = metrics.horizontalAdvance(labels[i]) / 2.0;
        EXPECT_GE(x - half, chart->axisRect()->left() - 4) << labels[i].toStdString(); // clear of the value labels
        EXPECT_LE(x + half, 800) << labels[i].toStdString();
    }
    // Eight ticks less the two at the ends are six, so no label further in may be dropped.
    EXPECT_GE(shown, 6);
}

// Restores the zone the tests started with.
class ZoneGuard {
public:
    // The old value is read in the initialisers, before the body overwrites it. `had` is kept
    // apart because qgetenv() gives an empty array both for an unset variable and for an empty
    // one, and the two are put back differently.
    explicit ZoneGuard(const char* zone) : saved(qgetenv("TZ")), had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it has already read, so it has to be told to look at TZ
        // again.
        tzset();
    }
    // Runs at the end of the scope even when a failed ASSERT returns early, so the changed zone
    // does not leak into later tests.
    ~ZoneGuard()
    {
        if (had)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray saved;
    bool had;
};

// The chart's day counts carry no zone, so every day has 24 equal hours, even one on which the
// local clock jumps. Each zone is tried on all four days, which also covers days when the clock
// changes only in the other zone.
TEST_F(TimeChartTest, HoursAroundDaylightSavingChangesStayEvenlySpaced)
{
    for (const char* zone : {"Europe/Berlin", "America/New_York"}) {
        // Lives for one pass of the zone loop. The old zone is back before the next guard saves
        // it, so each guard restores the zone the test started with.
        ZoneGuard guard(zone);
        // Spring forward (the local 02:00 does not exist) and fall back (01:00 or 02:00 comes twice).
        for (const char* day : {"2026/03/29", "2026/03/08", "2026/10/25", "2026/11/01"}) {
            SCOPED_TRACE(std::string(zone) + " " + day);
            const double midnight = *parseDate(std::string_view(day));
            auto& line = chart->addSeries(SeriesKind::Line, u"hourly"_s, Qt::black);
            fillHourly(line, midnight, 7);
            // The window ends six hours after midnight and is six hours long, so the seven points
            // at 0 to 6 hours span it from edge to edge.
            chart->setTimeWindow(midnight + 0.25, 0.25);
            chart->replotChart();
            for (int i = 1; i < 7; ++i)
                EXPECT_NEAR(line.timeAt(i) - line.timeAt(i - 1), 1 / 24.0, 1e-9);
            const double first = chart->xAxis->coordToPixel(line.timeAt(0));
            const double spacing = chart->xAxis->coordToPixel(line.timeAt(1)) - first;
            // Each point is compared with a multiple of the first spacing rather than with its
            // neighbour, so a small drift cannot add up unseen.
            for (int i = 2; i < 7; ++i)
                EXPECT_NEAR(chart->xAxis->coordToPixel(line.timeAt(i)) - first, i * spacing, 1e-6);

            // Sets a step of one hour in place of the window's own. Five hours then give six
            // labels, the first being the date because it stands on midnight, and 02:00 appears
            // exactly once on each of the days.
            chart->dateTicker().setIncrement(1 / 24.0);
            const auto labels = labelsOver(chart->dateTicker(), midnight, midnight + 5 / 24.0);
            const QVector<QString> expected{
                QString::fromLatin1(day), u"01:00"_s, u"02:00"_s, u"03:00"_s, u"04:00"_s, u"05:00"_s};
            EXPECT_EQ(labels, expected);
            // Removes the series so that the next day starts with an empty chart. The reference
            // `line` must not be used after this.
            chart->clearSeries();
        }
    }
}

// The steps run in order on one chart, and each starts from the range the step before it left.
// That is how the refused steps are checked: setValueLimits() returns false and the range stays at
// the 300 to 900 set earlier.
TEST_F(TimeChartTest, ValueLimitsNeverPutTheMinimumAboveTheMaximum)
{
    auto& line = chart->addSeries(SeriesKind::Line, u"line"_s, Qt::black);
    SeriesData data{{1, 2, 3}, {5, 40, 12}, {}, {}};
    line.setData(data);

    struct Step {
        const char* what;
        // An end without a value is automatic and follows the data, here 5 for the minimum and 40
        // for the maximum.
        std::optional<double> minimum, maximum;
        bool accepted;
        double lower, upper;
    };
    const Step steps[] = {
        {"automatic follows the data", {}, {}, true, 5, 40},
        {"fixed", 100, 200, true, 100, 200},
        {"wholly below the old range", -50, -10, true, -50, -10},
        {"wholly above the old range", 300, 900, true, 300, 900},
        {"maximum equal to the minimum is refused", 10, 10, false, 300, 900},
        {"maximum below the minimum is refused", 80, -20, false, 300, 900},
        {"not a number is refused", std::numeric_limits<double>::quiet_NaN(), 5, false, 300, 900},
        {"fixed from a negative minimum", -20, 80, true, -20, 80},
        {"fixed minimum, automatic maximum", 0, {}, true, 0, 40},
        {"automatic minimum, fixed maximum below the data", {}, 2, true, 1, 2},
        {"back to automatic", {}, {}, true, 5, 40},
    };
    // The last step goes back to automatic ends, so the second pass starts as the first did.
    // Inverting turns the direction of the axis only: the lower end stays the smaller number, and
    // setting limits must not undo the inversion.
    for (bool inverted : {false, true}) {
        chart->setValueInverted(AxisSide::Left, inverted);
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.what) + (inverted ? " (inverted)" : ""));
            // With an automatic minimum and a fixed maximum of 2, the data's minimum of 5 would
            // lie above the maximum. The fixed end wins and the automatic one moves to one below
            // it, which gives 1 to 2.
            EXPECT_EQ(chart->setValueLimits(AxisSide::Left, {s.minimum, s.maximum}), s.accepted);
            const QCPRange range = chart->axis(AxisSide::Left)->range();
            EXPECT_DOUBLE_EQ(range.lower, s.lower);
            EXPECT_DOUBLE_EQ(range.upper, s.upper);
            EXPECT_EQ(chart->valueInverted(AxisSide::Left), inverted);
        }
    }
}

// The hidden bars reach 500 and would stretch the left axis if they counted. The right-hand series
// is wholly negative, so a right axis that took in the left series' values, or zero, would show up
// as well.
TEST_F(TimeChartTest, AutomaticEndsFollowOnlyTheirAxisAndShownSeries)
{
    chart->addSeries(SeriesKind::Line, u"left"_s, Qt::black).setData({{1, 2}, {10, 20}, {}, {}});
    auto& right = chart->addSeries(SeriesKind::Line, u"EC"_s, Qt::red, AxisSide::Right);
    right.setData({{1, 2}, {-3, -1}, {}, {}});
    auto& rain = chart->addSeries(SeriesKind::Bars, u"reen"_s, Qt::cyan);
    rain.setData({{1}, {500}, {}, {}});
    rain.setShown(false);
    // Works out the automatic ends again from the series as they are now, after the data was set
    // and one series was hidden.
    chart->refreshValueAxes();
    EXPECT_EQ(chart->axis(AxisSide::Left)->range(), QCPRange(10, 20));
    EXPECT_EQ(chart->axis(AxisSide::Right)->range(), QCPRange(-3, -1));
}

// The automatic ends come from each new set of points, prepared on a worker or handed over plain, gaps left out; a
// line of gaps alone gives no ends, and with nothing else shown the axis keeps its span of one. They fit what is
// drawn: a point the line does not reach (between gaps, or the one point of a line) shows nothing and counts for
// nothing, unless the line draws its points as markers.
TEST_F(TimeChartTest, AutomaticEndsFollowEachNewSetOfPointsLeavingGapsOut)
{
    const double gap = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<double> values;
        QCPRange ends;
        // The two columns differ where a point has no neighbour to be joined to. In the last row
        // -99.9 and 60 stand alone, so a bare line shows 1 to 2 and markers show -99.9 to 60. The
        // single value 6 has no height, so with markers the axis is widened to a span of one
        // around it, 5.5 to 6.5.
        QCPRange withMarkers;
    } steps[] = {
        {"plain values", {5, 40, 12}, {5, 40}, {5, 40}},
        {"gaps at the ends", {gap, -7, 3, gap}, {-7, 3}, {-7, 3}},
        {"fewer and smaller", {2, 1}, {1, 2}, {1, 2}},
        {"gaps alone", {gap, gap}, {0, 1}, {0, 1}},
        {"one value", {6}, {0, 1}, {5.5, 6.5}},
        {"values between gaps", {-99.9, gap, 1, 2, gap, 60}, {1, 2}, {-99.9, 60}},
    };
    // Each combination of prepared or plain points and of markers or none gets a new series.
    // Within it the steps replace each other's data, so an extreme left over from an earlier step
    // would show in the next one.
    for (const bool prepared : {false, true}) {
        for (const bool markers : {false, true}) {
            auto& line = chart->addSeries(SeriesKind::Line, u"line"_s, Qt::black);
            if (markers)
                line.setMarkers(MarkerMode::OnLine);
            for (const auto& step : steps) {
                SCOPED_TRACE(std::string(step.name) + (prepared ? " (prepared)" : "") + (markers ? " (markers)" : ""));
                PointRun run;
                for (size_t i = 0; i < step.values.size(); ++i)
                    run.add(double(i), step.values[i]);
                if (prepared)
                    preparePlotPoints(run);
                line.setData(takePointsOf(run));
                const QCPRange ends = markers ? step.withMarkers : step.ends;
                // The second half of the previous step left fitting to the view on, so it is
                // switched off before the ends over all points are checked.
                chart->setValueFitToView(AxisSide::Left, false);
                chart->setValueLimits(AxisSide::Left, {});
                EXPECT_EQ(chart->axis(AxisSide::Left)->range(), ends);
                // Fitted to a time window holding every point, the same.
                chart->setTimeWindow(double(step.values.size()), double(step.values.size()) + 1);
                chart->setValueFitToView(AxisSide::Left, true);
                // Setting the limits again, even to the same automatic ends, makes the axis work
                // out its range under the new fit setting.
                chart->setValueLimits(AxisSide::Left, {});
                EXPECT_EQ(chart->axis(AxisSide::Left)->range(), ends);
            }
            chart->clearSeries();
        }
    }
}

// Titles and legend titles are matched without regard to case, and a lookup that finds nothing, or
// a position out of range, gives null instead of failing. The references returned by addSeries()
// are still used after another series is removed, so removal must not move the remaining series in
// memory.
TEST_F(TimeChartTest, SeriesAreFoundByPositionAndTitle)
{
    auto& deficit = chart->addSeries(SeriesKind::Line, u"tekorte"_s, Qt::black);
    auto& irrigation = chart->addSeries(SeriesKind::Line, u"tekortebespr"_s, Qt::blue);
    auto& spare = chart->addSeries(SeriesKind::Line, u"tekortebespr"_s, Qt::blue);
    auto& rain = chart->addSeries(SeriesKind::Bars, u"reen"_s, Qt::cyan);
    auto& wi = chart->addSeries(SeriesKind::Line, u"WI"_s, Qt::blue);
    wi.setLegendTitle(u"P123"_s);

    EXPECT_EQ(chart->seriesCount(), 5);
    EXPECT_EQ(&deficit, chart->series(0));
    EXPECT_EQ(&spare, chart->series(2));
    EXPECT_EQ(rain.position(), 3);
    EXPECT_EQ(chart->series(5), nullptr);
    EXPECT_EQ(chart->series(-1), nullptr);
    EXPECT_EQ(chart->findSeries(u"TEKORTEBESPR"_s), &irrigation); // the first of two with one title
    EXPECT_EQ(chart->findSeries(u"wi"_s), &wi);
    EXPECT_EQ(chart->findSeriesByLegend(u"p123"_s), &wi);
    // The legend title is passed on as the plottable's name, while the series is still found by
    // its own title "WI".
    EXPECT_EQ(wi.plottable()->name(), u"P123"_s);
    EXPECT_EQ(chart->findSeries(u"missing"_s), nullptr);
    EXPECT_EQ(chart->plottableCount(), 5);

    // Takes out `irrigation`, whose reference is dead from here on. Those behind it move up by
    // one: `spare` goes from 2 to 1 and `wi` from 4 to 3. The second series with the shared title
    // is now the one found.
    chart->removeSeries(1);
    EXPECT_EQ(chart->seriesCount(), 4);
    EXPECT_EQ(chart->plottableCount(), 4);
    EXPECT_EQ(chart->series(1), &spare);
    EXPECT_EQ(spare.position(), 1);
    EXPECT_EQ(wi.position(), 3);
    EXPECT_EQ(chart->findSeries(u"tekortebespr"_s), &spare);

    chart->clearSeries();
    EXPECT_EQ(chart->seriesCount(), 0);
    EXPECT_EQ(chart->plottableCount(), 0);
    // Positions start again from 0 once the chart has been cleared.
    EXPECT_EQ(chart->addSeries(SeriesKind::Points, u"photo"_s, Qt::yellow).position(), 0);
}

// Sorting has to move values, colours and labels along with their times. It also has to be stable:
// the two points at time 1 keep the order they were given in, "a1" before "a2".
TEST_F(TimeChartTest, DataIsKeptInTimeOrderWithItsColoursAndLabels)
{
    auto& comments = chart->addSeries(SeriesKind::Points, u"comment"_s, Qt::darkBlue);
    comments.setData(
        {{3, 1, 2, 1}, {30, 10, 20, 11}, {Qt::red, Qt::green, QColor(), Qt::blue}, {u"c"_s, u"a1"_s, u"b"_s, u"a2"_s}});
    ASSERT_EQ(comments.pointCount(), 4);
    const double times[] = {1, 1, 2, 3};
    const double values[] = {10, 11, 20, 30};
    const QString labels[] = {u"a1"_s, u"a2"_s, u"b"_s, u"c"_s};
    // The point at time 2 was given an invalid colour, which stands for the series' own, here dark
    // blue.
    const QColor colours[] = {Qt::green, Qt::blue, QColor(Qt::darkBlue), Qt::red};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(comments.timeAt(i), times[i]);
        EXPECT_EQ(comments.valueAt(i), values[i]);
        EXPECT_EQ(comments.label(i), labels[i]);
        EXPECT_EQ(comments.pointColour(i), colours[i]);
    }
    // A second set replaces the first whole; colour and label lists of the wrong length are dropped.
    comments.setData({{5, 6}, {0, 0}, {Qt::red}, {}});
    EXPECT_EQ(comments.pointCount(), 2);
    EXPECT_EQ(comments.pointColour(0), QColor(Qt::darkBlue));
    EXPECT_EQ(comments.label(1), QString());
}

// The limit counts as short: at exactly 4 days the series with limit 4 shows markers, while those
// with limit 3 already show a line. `OnLine` adds markers and keeps the line, and `InsteadOfLine`
// drops it. The series set with setMarkers() and the one of kind `Points` do not react to the view
// length at all.
TEST_F(TimeChartTest, ShortViewsSwapLinesForMarkers)
{
    auto& topDeficit = chart->addSeries(SeriesKind::Line, u"tekorte"_s, Qt::black);
    topDeficit.setShortViewMarkers(4, MarkerMode::InsteadOfLine, 1);
    auto& bottomDeficit = chart->addSeries(SeriesKind::Line, u"tekorte"_s, Qt::black);
    bottomDeficit.setShortViewMarkers(3, MarkerMode::InsteadOfLine, 1);
    auto& simulated = chart->addSeries(SeriesKind::Line, u"tekortesim"_s, Qt::cyan);
    simulated.setShortViewMarkers(3, MarkerMode::OnLine, 1);
    auto& cropFactor = chart->addSeries(SeriesKind::Line, u"CF"_s, Qt::black);
    cropFactor.setMarkers(MarkerMode::InsteadOfLine);
    auto& photos = chart->addSeries(SeriesKind::Points, u"photo"_s, Qt::yellow);

    struct Expect {
        bool line, markers;
    };
    struct Case {
        double days;
        Expect top, bottom, sim, cf, photo;
    };
    const Case cases[] = {
        {3, {false, true}, {false, true}, {true, true}, {false, true}, {false, true}},
        {4, {false, true}, {true, false}, {true, false}, {false, true}, {false, true}},
        {5, {true, false}, {true, false}, {true, false}, {false, true}, {false, true}},
        {3, {false, true}, {false, true}, {true, true}, {false, true}, {false, true}}, // and back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        chart->applyViewLength(c.days);
        const std::pair<ChartSeries*, Expect> checks[] = {{&topDeficit, c.top},
                                                          {&bottomDeficit, c.bottom},
                                                          {&simulated, c.sim},
                                                          {&cropFactor, c.cf},
                                                          {&photos, c.photo}};
        for (const auto& [series, expect] : checks) {
            SCOPED_TRACE(series->position());
            EXPECT_EQ(series->lineDrawn(), expect.line);
            EXPECT_EQ(series->markersDrawn(), expect.markers);
            // Also checks the style of the underlying graph, because that decides whether
            // QCustomPlot draws the line.
            EXPECT_EQ(series->graph()->lineStyle(), expect.line ? QCPGraph::lsLine : QCPGraph::lsNone);
        }
    }
}

// Bars stack only on an earlier series of the same group, so `second` stands on `first` and
// `other` starts from the axis. Lines are drawn from the lowest z-order to the highest whatever
// order they were added in, and those with equal order keep the order of adding.
TEST_F(TimeChartTest, BarsStackByGroupAndSeriesDrawInZOrder)
{
    auto& first = chart->addSeries(SeriesKind::StackedBars, u"Calc CF 1"_s, Qt::cyan);
    first.setStackGroup(1);
    auto& second = chart->addSeries(SeriesKind::StackedBars, u"Calc CF 2"_s, Qt::blue);
    second.setStackGroup(1);
    auto& other = chart->addSeries(SeriesKind::StackedBars, u"Usage / Hr"_s, Qt::red);
    other.setStackGroup(2);
    second.setBarWidthPixels(2);
    EXPECT_EQ(first.bars()->barBelow(), nullptr);
    EXPECT_EQ(second.bars()->barBelow(), first.bars());
    EXPECT_EQ(other.bars()->barBelow(), nullptr);
    EXPECT_EQ(second.bars()->widthType(), QCPBars::wtAbsolute);
    EXPECT_EQ(second.bars()->width(), 2);

    chart->clearSeries();
    auto& deficit = chart->addSeries(SeriesKind::Line, u"tekorte"_s, Qt::black);
    deficit.setZOrder(100);
    auto& whc = chart->addSeries(SeriesKind::Line, u"WHC"_s, Qt::red);
    whc.setZOrder(10);
    auto& zero = chart->addSeries(SeriesKind::Line, u"0lyn"_s, Qt::black);
    auto& second2 = chart->addSeries(SeriesKind::Line, u"WI"_s, QColor(0xFF8A2BE2));
    second2.setTransparency(70);
    chart->replotChart();
    // A layer draws its children in list order, so the list shows which plottable ends up on top.
    // The order is read after a redraw.
    QList<QCPLayerable*> drawn = chart->layer(u"main"_s)->children();
    // Other layerables can share the layer, so they are dropped before the lists are compared.
    drawn.removeIf([](QCPLayerable* item) { return !qobject_cast<QCPAbstractPlottable*>(item); });
    const QList<QCPLayerable*> expected{zero.plottable(), second2.plottable(), whc.plottable(), deficit.plottable()};
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(second2.graph()->pen().color().alpha(), 77); // 30 % of 255
}

// The painter that throws is added first, so the second one only runs if the exception is caught
// for each painter by itself. An exception that left the paint step would also break the redraw.
TEST_F(TimeChartTest, PaintersRunUnderTheSeriesAndAFailingOneStopsAlone)
{
    int painted = 0;
    chart->addUnderlayPainter([](QCPPainter&, const TimeChart&) { throw std::runtime_error("no axis"); });
    chart->addUnderlayPainter([&](QCPPainter& painter, const TimeChart& c) {
        ++painted;
        painter.fillRect(QRect(c.timeToPixel(1), c.bandTop() + 2, 10, c.bandBottom() - c.bandTop() - 4),
                         QColor(0xFFF5F5F5));
    });
    chart->show();
    // Showing the chart may already have drawn it, so the count starts again and the one redraw
    // below has to give exactly one call.
    painted = 0;
    chart->replotChart();
    EXPECT_EQ(painted, 1);
    // Layers with a lower index are drawn first, so the underlay lies beneath the grid and the
    // grid beneath the series.
    const auto layers = chart->underlayLayer()->index() < chart->layer(u"grid"_s)->index() &&
                        chart->layer(u"grid"_s)->index() < chart->layer(u"main"_s)->index();
    EXPECT_TRUE(layers);
}

// The window is 0 to 10. Instants outside it, such as -5 and 99, give the plot's edges rather than
// pixels beyond them, so a band that starts before the window can be painted without clipping its
// ends first.
TEST_F(TimeChartTest, InstantsMapToClampedWholePixels)
{
    chart->setTimeWindow(10, 10);
    chart->show();
    chart->replotChart();
    const int left = chart->axisRect()->left();
    const int right = chart->axisRect()->right();
    EXPECT_EQ(chart->timeToPixel(0), left);
    EXPECT_EQ(chart->timeToPixel(-5), left);
    EXPECT_EQ(chart->timeToPixel(10), right);
    EXPECT_EQ(chart->timeToPixel(99), right);
    const double middle = left + (right - left) / 2.0;
    // nearbyint() sends a half to the even pixel in the default rounding mode. With a left edge of
    // 40 and a right edge of 781 the middle is 410.5 and the expected pixel is 410, where
    // std::lround() would give 411.
    EXPECT_EQ(chart->timeToPixel(5), int(std::nearbyint(middle)));
}

// A full redraw goes through the year's 8760 points and the underlay painters, too much work for
// each mouse move. The crosshair therefore has a layer of its own, and this test counts full
// redraws and underlay calls to show that neither happens.
TEST_F(TimeChartTest, AMouseMoveRepaintsOnlyTheCrosshairLayer)
{
    auto& line = chart->addSeries(SeriesKind::Line, u"tekorte"_s, Qt::black);
    fillHourly(line, at("2025/06/01 00:00:00"), 24 * 365);
    int underlayPaints = 0;
    chart->addUnderlayPainter([&](QCPPainter&, const TimeChart&) { ++underlayPaints; });
    chart->setTimeWindow(at("2026/06/01 00:00:00"), 28);
    chart->show();
    chart->replotChart();
    // Lets the drawings queued by show() and the setters finish now, so they are not counted as
    // caused by the mouse.
    QApplication::processEvents();
    underlayPaints = 0;
    // A buffered layer has its own paint buffer and can be redrawn alone. The series sit on a
    // logical layer, which shares its buffer with its neighbours.
    EXPECT_EQ(chart->cursorLayer()->mode(), QCPLayer::lmBuffered);
    EXPECT_EQ(chart->layer(u"main"_s)->mode(), QCPLayer::lmLogical);

    int fullReplots = 0;
    // QCustomPlot emits beforeReplot for a redraw of the whole plot but not for a redraw of a
    // single layer, so this counts just the costly kind.
    QObject::connect(chart.get(), &QCustomPlot::beforeReplot, [&] { ++fullReplots; });
    std::vector<double> moves;
    QObject::connect(chart.get(), &TimeChart::cursorMoved,
                     [&](double time, double, QPointF) { moves.push_back(time); });
    const QRect plot = chart->axisRect()->rect();
    for (int step = 0; step < 5; ++step) {
        const QPointF pos(plot.left() + 40 + step * 30, plot.center().y());
        QMouseEvent move(QEvent::MouseMove, pos, chart->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart.get(), &move);
    }
    chart->setCornerText(Corner::BottomRight, u"12.5 mm"_s);
    chart->setCrosshair(at("2026/05/20 00:00:00"), 10); // following a neighbouring chart
    // A redraw may be queued rather than done at once, so the events run before the counters are
    // read.
    QApplication::processEvents();

    EXPECT_EQ(fullReplots, 0);
    EXPECT_EQ(underlayPaints, 0);
    // Five mouse moves give five signals. The setCrosshair() call adds none, so a chart that
    // follows its neighbour does not report a move of its own.
    ASSERT_EQ(moves.size(), 5u);
    const QPointF last(plot.left() + 40 + 4 * 30, plot.center().y());
    ASSERT_TRUE(chart->cursorTime());
    // Still the time under the last mouse position, although setCrosshair() was called afterwards
    // with another time. The crosshair that is set and the mouse's own time are kept apart.
    EXPECT_DOUBLE_EQ(*chart->cursorTime(), chart->xAxis->pixelToCoord(last.x()));
    EXPECT_DOUBLE_EQ(moves.back(), *chart->cursorTime());
    EXPECT_EQ(chart->cornerText(Corner::BottomRight), u"12.5 mm"_s);

    // When the mouse leaves, the cursor time goes back to having no value, again without a full
    // redraw.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chart.get(), &leave);
    EXPECT_FALSE(chart->cursorTime());
    EXPECT_EQ(fullReplots, 0);
}

// ChartUpdate holds redraws back for as long as it lives, and updates nest. The end of the inner
// one must not draw, since the outer one is still open, so the two replotChart() calls come to a
// single redraw when the outermost scope closes.
TEST_F(TimeChartTest, ARebuildInsideAnUpdatePaintsOnceAtItsEnd)
{
    chart->show();
    QApplication::processEvents();
    int fullReplots = 0;
    QObject::connect(chart.get(), &QCustomPlot::beforeReplot, [&] { ++fullReplots; });
    {
        ChartUpdate outer(*chart);
        {
            ChartUpdate inner(*chart);
            auto& line = chart->addSeries(SeriesKind::Line, u"tekorte"_s, Qt::black);
            line.setData({{1, 2}, {3, 4}, {}, {}});
            chart->replotChart();
        }
        chart->replotChart();
        EXPECT_EQ(fullReplots, 0);
    }
    EXPECT_EQ(fullReplots, 1);
    EXPECT_EQ(chart->axis(AxisSide::Left)->range(), QCPRange(3, 4)); // the automatic ends follow at the end
}

// The crosshair follows the mouse and does not belong in a saved or printed picture. The same
// column of pixels is read from a grab of the screen, where the line has to show, and from
// picture(), where it must not.
TEST_F(TimeChartTest, APictureOfTheChartLeavesTheCursorLinesOut)
{
    chart->setTimeWindow(10, 10);
    chart->setValueLimits(AxisSide::Left, {0, 100});
    chart->yAxis->grid()->setVisible(false); // only the cursor lines may ink the plot
    chart->xAxis->grid()->setVisible(false);
    chart->show();
    chart->replotChart();
    chart->setCrosshair(5.3, 41.7);
    QApplication::processEvents();
    const QPoint cross(chart->timeToPixel(5.3), int(std::lround(chart->yAxis->coordToPixel(41.7))));
    // Inked pixels along the vertical line, between the top and the horizontal line (the lines are dashed).
    auto inked = [&](const QImage& image) {
        int count = 0;
        // The five pixels left out at each end keep the plot's border and the horizontal cursor
        // line out of the count.
        for (int y = chart->bandTop() + 5; y < cross.y() - 5; ++y)
            count += image.pixelColor(cross.x(), y) != QColor(Qt::white);
        return count;
    };

    const QImage screen = chart->grab().toImage();
    // The line is dashed, so only some of the pixels are inked. Without this check the zero below
    // would also hold for a column the crosshair never touched.
    EXPECT_GT(inked(screen), 10);
    const QImage picture = chart->picture().toImage();
    // The column and rows were worked out for the screen, so they mean the same place in the
    // picture only if both images have one size.
    ASSERT_EQ(picture.size(), screen.size());
    EXPECT_EQ(inked(picture), 0);
}

// Thins a line to at most two points for each run of points in one whole pixel column, the lowest
// and the highest, in the order they came. In the first case column 10 holds 5, 9, 1 and 4, and 9
// and then 1 are kept. The drawn line still covers the same height in that column.
TEST(PixelColumnExtremes, EachColumnKeepsItsLowestAndHighestPointInTheirOrder)
{
    const double gap = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        QVector<QPointF> points;
        QVector<QPointF> kept;
    };
    const Case cases[] = {
        {"one column", {{10.1, 5}, {10.3, 9}, {10.5, 1}, {10.9, 4}}, {{10.3, 9}, {10.5, 1}}},
        {"low before high", {{3.0, 4}, {3.2, 0}, {3.4, 7}, {3.6, 2}}, {{3.2, 0}, {3.4, 7}}},
        {"a point a column", {{1.5, 3}, {2.5, 4}, {3.5, 2}}, {{1.5, 3}, {2.5, 4}, {3.5, 2}}},
        {"a flat column", {{4.0, 2}, {4.5, 2}, {4.9, 2}}, {{4.0, 2}}},
        {"a column returning later", {{6.2, 1}, {6.4, 3}, {7.1, 2}, {6.9, 8}}, {{6.2, 1}, {6.4, 3}, {7.1, 2}, {6.9, 8}}},
        {"a gap ends the run", {{5.1, 1}, {5.2, 8}, {gap, gap}, {5.3, 3}, {5.4, 0}, {5.5, 1}},
         {{5.1, 1}, {5.2, 8}, {gap, gap}, {5.3, 3}, {5.4, 0}}},
        {"nothing", {}, {}},
    };
    // NaN never equals itself, so two gaps have to be matched by a test of their own.
    const auto same = [](const QPointF& a, const QPointF& b) {
        return (std::isnan(a.x()) && std::isnan(b.x())) || (a.x() == b.x() && a.y() == b.y());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVector<QPointF> kept = pixelColumnExtremes(c.points);
        // Has to stop the case on a mismatch, since the loop below reads both lists by the same
        // index.
        ASSERT_EQ(kept.size(), c.kept.size());
        for (qsizetype i = 0; i < kept.size(); ++i)
            EXPECT_TRUE(same(kept[i], c.kept[i])) << i << ": " << kept[i].x() << ", " << kept[i].y();
    }
}

// The 86400 readings fall on some 700 pixels, more than a hundred to a column, so the points have
// to be thinned for drawing. The spike is a single one of them: reading 43200 times 10 seconds is
// exactly day 5. Thinning that took every n-th point or an average would lose it.
TEST_F(TimeChartTest, ALoneReadingAmongThousandsStillShowsInItsPixelColumn)
{
    // Ten days of 10-second readings at 10 with one of 90 in the middle, on a plot some 700 pixels wide.
    auto& line = chart->addSeries(SeriesKind::Line, u"tekorte"_s, Qt::black);
    line.setLineWidth(2);
    SeriesData data;
    const int count = 10 * 8640;
    for (int i = 0; i < count; ++i) {
        data.times.push_back(i * 10 / 86400.0);
        data.values.push_back(i == count / 2 ? 90 : 10);
    }
    line.setData(std::move(data));
    chart->setTimeWindow(10, 10);
    chart->setValueLimits(AxisSide::Left, {0, 100});
    chart->yAxis->grid()->setVisible(false);
    chart->xAxis->grid()->setVisible(false);
    chart->show();
    chart->replotChart();
    const QImage picture = chart->picture().toImage();
    const int x = chart->timeToPixel(5);
    // The band read runs from 85 down to 15, short of the spike's tip at 90 and clear of the line
    // at 10. A column without the spike therefore has no ink in it. Pixels grow downwards, so the
    // value 85 gives the smaller row.
    const int top = int(std::lround(chart->yAxis->coordToPixel(85)));
    const int bottom = int(std::lround(chart->yAxis->coordToPixel(15)));
    // The spike's column is inked from the line up to the reading; a column away from it only at the line.
    auto inked = [&](int column) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            n += picture.pixelColor(column, y).lightness() < 128;
        return n;
    };
    // The two-pixel line can fall on the column worked out or on its neighbour, so the ink of
    // three columns is added up.
    EXPECT_GE(inked(x) + inked(x - 1) + inked(x + 1), bottom - top);
    EXPECT_EQ(inked(x - 40), 0);
}

// The last point within reach wins, not the nearest: in the second case the point 4 minutes before
// loses to the one 8 minutes after. The reach itself is outside, so points exactly 10 minutes away
// give -1, as does a series without points.
TEST_F(TimeChartTest, ReadOutsTakeTheLastPointLessThanTheReachAway)
{
    const double t = at("2026/06/10 12:00:00");
    const double minute = 1 / 1440.0;
    auto& volts = chart->addSeries(SeriesKind::Line, u"volts"_s, Qt::black);
    struct Case {
        std::vector<double> times;
        int expected;
    };
    const Case cases[] = {
        {{t - 60 * minute, t - 8 * minute, t + 4 * minute, t + 30 * minute}, 2}, // both near: the later wins
        {{t - 60 * minute, t - 4 * minute, t + 8 * minute}, 2},
        {{t - 10 * minute, t + 10 * minute}, -1}, // ten whole minutes is not near
        {{}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        volts.setData({c.times, std::vector<double>(c.times.size(), 4), {}, {}});
        EXPECT_EQ(volts.lastPointNear(t, 10 * minute), c.expected);
    }
}

// The window runs from 4 to 6 and holds the values 40, 35 and 30. Points on its edges count,
// because the 40 and the 30 stand exactly there. Without the fit all ten points count and the axis
// runs from 0 to 90.
TEST_F(TimeChartTest, FittingToTheViewTakesOnlyPointsInsideTheTimeWindow)
{
    auto& line = chart->addSeries(SeriesKind::Line, u"tekorte"_s, Qt::black);
    line.setData({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {90, 80, 70, 40, 35, 30, 60, 10, 5, 0}, {}, {}});
    chart->setTimeWindow(6, 2);
    chart->refreshValueAxes();
    EXPECT_EQ(chart->axis(AxisSide::Left)->range(), QCPRange(0, 90));
    chart->setValueFitToView(AxisSide::Left, true);
    chart->refreshValueAxes();
    EXPECT_EQ(chart->axis(AxisSide::Left)->range(), QCPRange(30, 40));
}

// The window follows the hand: dragging to the right by a tenth of the width brings earlier times
// into view, and 0 to 10 becomes -1 to 9. The press lands on the lone photo point, which stands in
// the middle of both axes, so the test also shows that a drag is not taken for a click on a point.
TEST_F(TimeChartTest, DraggingMovesTheTimeWindowAndReportsItOnRelease)
{
    chart->addSeries(SeriesKind::Points, u"photo"_s, Qt::yellow).setData({{5}, {50}, {}, {}});
    chart->setTimeWindow(10, 10);
    chart->setTimePanning(true);
    chart->show();
    chart->replotChart();
    std::vector<std::pair<double, double>> panned;
    QObject::connect(chart.get(), &TimeChart::timePanned,
                     [&](double minimum, double maximum) { panned.emplace_back(minimum, maximum); });
    int clicks = 0;
    QObject::connect(chart.get(), &TimeChart::pointClicked, [&] { ++clicks; });

    const QRect plot = chart->axisRect()->rect();
    const QPointF from(plot.center().x(), plot.center().y());
    const QPointF to = from + QPointF(plot.width() / 10.0, 0); // a tenth of the width: one day earlier
    QMouseEvent press(QEvent::MouseButtonPress, from, chart->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(chart.get(), &press);
    // A move has no button of its own, but the left one has to be listed as held down for the move
    // to count as a drag.
    QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart.get(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, chart->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(chart.get(), &release);

    // One report for the whole drag, so a listener that loads data for the new window is called
    // once.
    ASSERT_EQ(panned.size(), 1u);
    // The tolerance allows for the chart working in pixels. Ten days over some 700 pixels are
    // about 0.014 day each.
    EXPECT_NEAR(panned[0].first, -1, 0.02);
    EXPECT_NEAR(panned[0].second, 9, 0.02);
    EXPECT_EQ(clicks, 0);
}

// A press and a release at the same spot. The release lists no held button, as Qt does for a real
// click, and both are handled before this returns.
void click(QWidget& widget, QPointF at)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
}

TEST_F(TimeChartTest, ClicksOnTheValueAxisAndTheTitleAreReported)
{
    chart->setTitle(u"Topsoil"_s);
    chart->setValueLimits(AxisSide::Left, {0, 100});
    chart->show();
    chart->replotChart();
    std::vector<AxisSide> axes;
    QObject::connect(chart.get(), &TimeChart::valueAxisClicked, [&](AxisSide side) { axes.push_back(side); });
    std::vector<QString> titles;
    QObject::connect(chart.get(), &TimeChart::titleClicked, [&](const QString& text) { titles.push_back(text); });

    const QRect plot = chart->axisRect()->rect();
    // Twelve pixels left of the plot is among the value labels. The click after it, in the middle
    // of the plot, must add nothing, which the count of one checks.
    click(*chart, QPointF(plot.left() - 12, plot.center().y()));
    click(*chart, plot.center());
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(axes[0], AxisSide::Left);
    EXPECT_TRUE(titles.empty());
    // The title takes the first cell of the plot's layout, above the axes.
    click(*chart, chart->plotLayout()->element(0, 0)->rect().center());
    EXPECT_EQ(titles, std::vector<QString>{u"Topsoil"_s});
}

// The signal gives the position of the series on the chart and the index of the point in it. The
// photos are the second series and the point at 2.5 is their second, hence 1 and 1.
TEST_F(TimeChartTest, AClickOnAPointNamesItsSeriesAndIndex)
{
    chart->addSeries(SeriesKind::Line, u"tekorte"_s, Qt::black).setData({{1, 2, 3}, {5, 6, 7}, {}, {}});
    auto& photos = chart->addSeries(SeriesKind::Points, u"photo"_s, QColor(0xFFFFA500));
    photos.setMarkers(MarkerMode::InsteadOfLine, MarkerShape::Circle, 6);
    photos.setData({{1.5, 2.5}, {5, 6}, {}, {}});
    chart->setTimeWindow(4, 4);
    chart->show();
    chart->replotChart();

    std::vector<std::pair<int, int>> clicks;
    QObject::connect(chart.get(), &TimeChart::pointClicked,
                     [&](int position, int index) { clicks.emplace_back(position, index); });
    // A click need not hit the exact centre. This one is off by 3 pixels across and 2 up, about
    // 3.6 in all.
    const QPointF onSecond = photos.plottable()->coordsToPixels(2.5, 6) + QPointF(3, -2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, onSecond, chart->mapToGlobal(onSecond), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart.get(), &click);
    }
    const std::vector<std::pair<int, int>> expected{{1, 1}};
    EXPECT_EQ(clicks, expected);
    // Halfway between the two photos and well below the line there is no point within reach, so
    // nothing is returned.
    EXPECT_FALSE(chart->pointAt(photos.plottable()->coordsToPixels(2, 5.5)));
}

// The value labels show what the ticks are: a step of 0.25 is never labelled "0.2" and "0.3", and a fixed step
// is kept while it leaves a readable number of ticks (their labels thinned where they would meet).
TEST_F(TimeChartTest, ValueLabelsNeverRoundTheirTicksAway)
{
    auto* ticker = new ValueTicker(1, true, false);
    // The shared pointer takes over the ticker and the axis keeps it alive, so the raw pointer
    // stays usable below but must not be deleted.
    chart->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(ticker));
    chart->resize(400, 140);
    chart->show();
    for (double step : {0.0, 0.1}) {
        ticker->setStep(step);
        for (double top : {1.3, 2.6, 13.0}) {
            SCOPED_TRACE(std::to_string(step) + " " + std::to_string(top));
            chart->setValueLimits(AxisSide::Left, {0.0, top});
            chart->replot();
            const QVector<double> ticks = chart->yAxis->tickVector();
            const QVector<QString> labels = chart->yAxis->tickVectorLabels();
            ASSERT_FALSE(ticks.isEmpty());
            // Ticks too close for a label each keep every second (third, ...) one.
            int shown = 0;
            for (qsizetype i = 0; i < ticks.size(); ++i)
                if (!labels[i].isEmpty()) {
                    ++shown;
                    // Reads the label back as a number and compares it with its tick. A tick at
                    // 0.25 labelled "0.3" would be off by 0.05 and fail.
                    EXPECT_NEAR(labels[i].toDouble(), ticks[i], 1e-9) << labels[i].toStdString();
                }
            EXPECT_GE(shown, 2);
            // Up to 1.3 a step of 0.1 makes 14 ticks, which still fit. Up to 13 it would make 131
            // on a chart 140 pixels high, so only the smallest range has to keep the fixed step.
            if (step > 0 && top < 2) {
                EXPECT_NEAR(ticks[1] - ticks[0], 0.1, 1e-9);
            }
        }
    }
}

// The second series is kept out of the legend, so the first entry surely belongs to `a`. The same
// click is sent before and after the check boxes are switched on, which shows that they are what
// makes a click count.
TEST_F(TimeChartTest, LegendCheckBoxesShowAndHideTheirSeries)
{
    ChartSeries& a = chart->addSeries(SeriesKind::Line, u"Depth 1"_s, Qt::blue);
    a.setData({{1, 2}, {5, 6}, {}, {}});
    ChartSeries& hidden = chart->addSeries(SeriesKind::Line, u"Depth 2"_s, Qt::red);
    hidden.setInLegend(false);
    EXPECT_TRUE(a.inLegend());
    EXPECT_FALSE(hidden.inLegend());
    chart->setTimeWindow(3, 3);
    chart->setLegendShown(true);
    chart->show();
    chart->replotChart();
    auto clickLegendEntry = [this] {
        // The place of the entry is read at each click, so a legend that has been laid out anew is
        // still hit.
        const QPointF at = chart->legend->item(0)->rect().center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, chart->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(chart.get(), &click);
        }
    };
    clickLegendEntry();
    EXPECT_TRUE(a.shown()); // no check boxes: a click changes nothing
    chart->setLegendCheckBoxes(true);
    clickLegendEntry();
    EXPECT_FALSE(a.shown());
    clickLegendEntry();
    EXPECT_TRUE(a.shown());
}

// A chart whose legend entries a click switches is a Tab stop named by what it shows, whose menu by keys (and a
// screen reader's "show menu") switches the same series; a chart no click acts on is no stop and opens no menu.
TEST_F(TimeChartTest, LegendSwitchesAreReachedByKeysAndAScreenReader)
{
    ChartSeries& actual = chart->addSeries(SeriesKind::Line, u"Actual Temperature"_s, Qt::blue);
    actual.setData({{1, 2}, {5, 6}, {}, {}});
    chart->addSeries(SeriesKind::Line, u"Forecast Temperature"_s, Qt::red).setData({{1, 2}, {4, 5}, {}, {}});
    chart->setTimeWindow(3, 3);
    chart->setLegendShown(true);
    chart->show();
    chart->replotChart();
    // Gives the menu the key opened, or null if no popup is up or the popup is not a menu. The
    // events run first so that a menu opened a moment later is found too.
    const auto openedByKey = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(chart.get(), &press);
        QApplication::processEvents();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    EXPECT_FALSE(chart->focusPolicy() & Qt::TabFocus);
    EXPECT_NE(chart->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(openedByKey(Qt::Key_Menu, Qt::NoModifier), nullptr);

    chart->setLegendCheckBoxes(true);
    EXPECT_TRUE(chart->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(chart->cursor().shape(), Qt::PointingHandCursor);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(chart.get());
    ASSERT_NE(reader, nullptr);
    // Without a name of its own the chart is announced by the titles of its series, joined by
    // commas. A name that is set takes over.
    EXPECT_EQ(reader->text(QAccessible::Name), u"Actual Temperature, Forecast Temperature"_s);
    chart->setAccessibleName(u"Temperature"_s);
    EXPECT_EQ(reader->text(QAccessible::Name), u"Temperature"_s);

    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        QMenu* menu = openedByKey(key, modifiers);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions()[0]->text(), u"Actual Temperature"_s);
        EXPECT_EQ(menu->actions()[0]->isChecked(), actual.shown());
        // Return chooses the entry the keys stand on: the first.
        const bool was = actual.shown();
        QTest::keyClick(menu, Qt::Key_Return);
        QApplication::processEvents();
        // The switch is compared with its state before the key, as each pass turns it over: the
        // first hides the series and the second shows it again.
        EXPECT_EQ(actual.shown(), !was);
        // The menu has to be gone before the next pass, which would otherwise find the old one
        // still open.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    ASSERT_TRUE(reader->actionInterface());
    ASSERT_TRUE(reader->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    // This is how a screen reader asks for the menu, and it has to open the same kind of popup as
    // the keys do.
    reader->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // An open popup would remain the application's active one and could be picked up by a later
    // test.
    menu->close();
}

TEST_F(TimeChartTest, ValueLabelsKeepTheirSpacingOnLowCharts)
{
    chart->addSeries(SeriesKind::Line, u"hum"_s, Qt::red).setData({{1, 2}, {0, 100}, {}, {}});
    chart->setTimeWindow(3, 3);
    chart->show();
    const auto smallestGap = [this] {
        chart->replotChart();
        QApplication::processEvents(); // the second drawing, once the plot's height is known
        const QVector<double> ticks = chart->yAxis->tickVector();
        // Starts far above any real distance, so a chart with fewer than two ticks would pass the
        // spacing check. The check on the number of ticks below is there for that case.
        double gap = 1e9;
        for (qsizetype i = 1; i < ticks.size(); ++i)
            gap = std::min(gap, std::abs(chart->yAxis->coordToPixel(ticks[i]) - chart->yAxis->coordToPixel(ticks[i - 1])));
        return gap;
    };
    chart->resize(800, 110);
    EXPECT_LT(smallestGap(), 18); // the ticker's five labels crowd a low chart
    chart->setValueTickSpacing(25);
    // The heights go up and down in turn, so a spacing worked out for the previous height and not
    // renewed would show.
    for (int height : {110, 200, 90, 400}) {
        SCOPED_TRACE(height);
        chart->resize(800, height);
        // 18 pixels rather than the 25 asked for, since ticks stand on round values and cannot
        // meet a spacing exactly.
        EXPECT_GE(smallestGap(), 18);
        EXPECT_GE(chart->yAxis->tickVector().size(), 2);
    }
}

TEST_F(TimeChartTest, ALegendAboveThePlotCoversNoData)
{
    for (const char* title : {"Temperature", "Wind Chill", "Dew Point"})
        chart->addSeries(SeriesKind::Line, QString::fromLatin1(title), Qt::blue).setData({{1, 2}, {5, 6}, {}, {}});
    chart->setLegendShown(true);
    chart->placeLegendAbove();
    chart->resize(500, 150);
    chart->show();
    chart->replotChart();
    EXPECT_LE(chart->legend->outerRect().bottom(), chart->axisRect()->outerRect().top());
    ASSERT_EQ(chart->legend->itemCount(), 3);
    // Comparing the first entry with the last is enough to show that none of the three wrapped to
    // a second row.
    EXPECT_EQ(chart->legend->item(0)->outerRect().top(), chart->legend->item(2)->outerRect().top()); // one row
    // The added pixel lets two entries touch without counting as an overlap.
    EXPECT_LT(chart->legend->item(0)->outerRect().right(), chart->legend->item(1)->outerRect().left() + 1);
}

// The legend sits in the plot's top-right corner; a read-out there, or one in the bottom corner of a chart low
// enough for the legend to reach it, moves aside and stays inside the plot.
TEST_F(TimeChartTest, ReadOutsKeepClearOfTheLegend)
{
    for (const char* title : {"Recommended by Ovira", "Actual", "Wilting point"})
        chart->addSeries(SeriesKind::Line, QString::fromLatin1(title), Qt::blue).setData({{1, 2}, {5, 6}, {}, {}});
    chart->setTimeWindow(3, 3);
    chart->setLegendShown(true);
    chart->show();
    const struct {
        QSize size;
        Corner corner;
        const char* text;
    } cases[] = {
        {{800, 300}, Corner::TopRight, "2024/03/10"},
        {{800, 300}, Corner::BottomRight, "12.5mm @ 2024/03/10 10:00"},
        {{800, 90}, Corner::BottomRight, "12.5mm @ 2024/03/10 10:00"},
        {{300, 160}, Corner::TopRight, "Set: 12.5 Actual: 10.25 Forecast: 9.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        chart->resize(c.size);
        // Fills the corner under test and empties the other, so that no text of the previous case
        // stays behind.
        for (Corner each : {Corner::TopRight, Corner::BottomRight})
            chart->setCornerText(each, each == c.corner ? QString::fromLatin1(c.text) : QString());
        chart->replotChart();
        QApplication::processEvents();
        const QRect readOut = chart->cornerTextRect(c.corner);
        EXPECT_FALSE(readOut.intersects(chart->legend->outerRect()));
        // QRect::contains() is false for a null rectangle, so a read-out that is not placed at all
        // fails here instead of passing as clear of the legend.
        EXPECT_TRUE(chart->axisRect()->rect().contains(readOut));
    }
    // Without the legend a read-out keeps its corner.
    chart->setCornerText(Corner::TopRight, u"2024/03/10"_s);
    // With the legend hidden nothing stands in the corner, and the text has to come back to within
    // two pixels of the plot's edges instead of keeping the place it had moved to.
    chart->setLegendShown(false);
    chart->replotChart();
    const QRect plot = chart->axisRect()->rect();
    EXPECT_GE(chart->cornerTextRect(Corner::TopRight).right(), plot.right() - 2);
    EXPECT_LE(chart->cornerTextRect(Corner::TopRight).top(), plot.top() + 2);
}

// Comments are written slanting up from their point; one at the plot's top or right edge turns so that the
// whole of it stays on the chart, and one with room keeps its slant.
TEST_F(TimeChartTest, TextMarksStayWholeOnTheChart)
{
    chart->resize(800, 300);
    chart->setTimeWindow(10, 10);
    chart->setValueLimits(AxisSide::Left, {0, 100});
    ChartSeries& comments = chart->addSeries(SeriesKind::Points, u"comment"_s, Qt::darkBlue);
    const QString text = u"Pump fixed, irrigated 25 mm"_s;
    // Four points stand in or near the corners of the plot and one in the middle. They are given
    // in time order, so each index matches its name in `where` below.
    comments.setData({{0.2, 0.2, 5, 9.9, 9.9}, {100, 0, 50, 100, 0}, {}, {text, text, text, text, text}});
    comments.setTextMarkStyle({35, 5, Qt::darkGreen, Qt::white, false});
    comments.setTextMarksShown(true);
    chart->show();
    chart->replotChart();
    QApplication::processEvents();

    const char* where[] = {"top left", "bottom left", "middle", "top right", "bottom right"};
    for (int i = 0; i < comments.pointCount(); ++i) {
        SCOPED_TRACE(where[i]);
        const QPolygonF outline = comments.textMarkOutline(i);
        // A mark that is not drawn has an empty outline, so this stops before the bounds of a
        // missing mark are compared.
        ASSERT_EQ(outline.size(), 5);
        const QRectF bounds = outline.boundingRect();
        // Measured against the whole widget and not the plot, so a mark may reach over the axes as
        // long as nothing of it is cut off.
        EXPECT_TRUE(QRectF(chart->rect()).contains(bounds)) << bounds.x() << "," << bounds.y() << " "
                                                            << bounds.width() << "x" << bounds.height();
    }
    // With room all round, the mark rises to the right of its point as styled.
    const QPointF middle(chart->timeToPixel(5), chart->yAxis->coordToPixel(50));
    const QRectF bounds = comments.textMarkOutline(2).boundingRect();
    // The limits are loose, as the size depends on the font: the mark starts no more than 10
    // pixels left of its point, rises over 30 above it and hangs less than 15 below.
    EXPECT_GT(bounds.left(), middle.x() - 10);
    EXPECT_LT(bounds.top(), middle.y() - 30);
    EXPECT_LT(bounds.bottom(), middle.y() + 15);
    comments.setTextMarksShown(false);
    EXPECT_TRUE(comments.textMarkOutline(2).isEmpty());
}


// Values written over bars a few pixels apart (a FarmPin view): the marks drawn never lie over each other, nor over
// the chart's title; a mark that would is left out.
TEST_F(TimeChartTest, CrowdedTextMarksNeverLieOverEachOtherOrTheTitle)
{
    chart->resize(400, 150);
    chart->setTitle(u"ETc (Usage / ETo)"_s);
    chart->setTimeWindow(10, 10);
    chart->setValueLimits(AxisSide::Left, {0, 10});
    ChartSeries& bars = chart->addSeries(SeriesKind::Bars, u"flow"_s, Qt::darkYellow);
    SeriesData data;
    for (int i = 0; i < 60; ++i) {
        // The 60 bars run from 0.2 to 9.05, and 0.15 of a ten-day window is less than 6 pixels on
        // a chart 400 wide, far narrower than a label such as "123.45". The tops go through 9.5,
        // 8.5 and 7.5 under a limit of 10, which pushes the marks up against the title.
        data.times.push_back(0.2 + i * 0.15);
        data.values.push_back(9.5 - (i % 3));
        data.labels.push_back(formatNumber(123.45 + i));
    }
    bars.setData(std::move(data));
    bars.setTextMarksShown(true);
    chart->show();
    chart->replotChart();
    QApplication::processEvents();
    std::vector<QRectF> drawn;
    for (int i = 0; i < bars.pointCount(); ++i)
        if (const QPolygonF outline = bars.textMarkOutline(i); !outline.isEmpty())
            drawn.push_back(outline.boundingRect());
    // The two counts keep the test honest: dropping nearly all marks would avoid every overlap,
    // and drawing all of them would mean the bars were not crowded.
    ASSERT_GT(drawn.size(), 3u);
    EXPECT_LT(drawn.size(), size_t(bars.pointCount()));
    for (size_t a = 0; a < drawn.size(); ++a) {
        EXPECT_TRUE(QRectF(chart->axisRect()->rect()).contains(drawn[a])) << "over the title or an axis";
        // Starts after `a`, so each pair is compared once and no mark is compared with itself.
        for (size_t b = a + 1; b < drawn.size(); ++b)
            EXPECT_FALSE(drawn[a].intersects(drawn[b])) << a << " and " << b;
    }
}

} // namespace

namespace {

// A run prepared off the main thread and taken over draws the same points, in time order, as the run handed over
// plain; a run out of time order is left unprepared and sorted by the series as before.
TEST_F(TimeChartTest, PointsPreparedOnAWorkerAreTheSameAsThoseHandedOverPlain)
{
    const struct {
        const char* name;
        std::vector<double> times;
        bool prepared;
    } cases[] = {
        {"in time order", {10, 10.5, 11, 12, 13}, true},
        {"out of time order", {12, 10, 13, 10.5, 11}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointRun run;
        for (size_t i = 0; i < c.times.size(); ++i)
            run.add(c.times[i], double(i) * 3 - 4);
        // Copied before the worker touches the run, so that the plain path starts from the same
        // points.
        const PointRun plain = run;
        std::thread worker([&run] { preparePlotPoints(run); });
        // The run is shared without a lock, so the worker has to finish before this thread reads
        // it.
        worker.join();
        EXPECT_EQ(bool(run.plotPoints), c.prepared);

        ChartSeries& taken = chart->addSeries(SeriesKind::Line, u"taken"_s, Qt::blue);
        // Taking the points empties the run, which is checked below, while pointsOf() leaves its
        // run as it was. A run that has been taken cannot be handed to a second series.
        taken.setData(takePointsOf(run));
        ChartSeries& copied = chart->addSeries(SeriesKind::Line, u"copied"_s, Qt::red);
        copied.setData(pointsOf(plain));
        EXPECT_TRUE(run.empty());
        ASSERT_EQ(taken.pointCount(), int(c.times.size()));
        ASSERT_EQ(copied.pointCount(), int(c.times.size()));
        for (int i = 0; i < taken.pointCount(); ++i) {
            // In the second case the values -4, -1, 2, 5 and 8 go with the times 12, 10, 13, 10.5
            // and 11. Sorted by time they have to read -1, 5, 8, -4 and 2 in both series.
            EXPECT_EQ(taken.timeAt(i), copied.timeAt(i)) << i;
            EXPECT_EQ(taken.valueAt(i), copied.valueAt(i)) << i;
            if (i > 0) {
                EXPECT_LE(taken.timeAt(i - 1), taken.timeAt(i));
            }
        }
        chart->clearSeries();
    }
}

} // namespace
