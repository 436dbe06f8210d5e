/*
 * Drives groups of linked time charts without user input and checks three things: the value read
 * from a series at an instant, the value range each chart gets, and how the plots line up. The
 * first two tests call the lookup and the padding directly, with tables of cases. The fixture
 * tests put charts into one group, set a shared view and then read the axes back. Fitting is asked
 * for once per group; after that, a pan or new data followed by a replot must bring the ranges up
 * to date.
 */
#include "ui/charts/linked_charts.h"
#include "ui/charts/time_chart.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

using PointAt = LinkedChartGroup::PointAt;

TEST(LinkedChartValues, AnInstantTakesThePointAtOrJustBeforeItAndNothingOutsideTheData)
{
    TimeChart chart;
    chart.addSeries(SeriesKind::Line, u"temp"_s, Qt::blue).setData({{1, 2, 3}, {10, 20, 30}, {}, {}});
    chart.addSeries(SeriesKind::Bars, u"rain"_s, Qt::blue).setData({{2}, {-5}, {}, {}});
    chart.addSeries(SeriesKind::Line, u"empty"_s, Qt::blue);
    struct Case {
        // Counts series in the order they were added above: 0 is temp, 1 rain, 2 the empty one,
        // and 3 is past the end.
        int position;
        double time;
        // The two rules part only on an exact hit: at time 2, AtOrBefore gives 20 and Before gives
        // 10.
        PointAt rule;
        std::optional<double> expected;
        LinkedChartGroup::PastEnd past = LinkedChartGroup::PastEnd::Nothing;
    };
    const Case cases[] = {
        {0, 0.5, PointAt::AtOrBefore, std::nullopt}, // before the first point
        {0, 1, PointAt::AtOrBefore, 10},
        {0, 1.99, PointAt::AtOrBefore, 10},
        {0, 2, PointAt::AtOrBefore, 20},
        {0, 2, PointAt::Before, 10},
        {0, 1, PointAt::Before, std::nullopt},
        {0, 3, PointAt::AtOrBefore, 30},
        {0, 3.01, PointAt::AtOrBefore, std::nullopt}, // past the last point
        {1, 2, PointAt::AtOrBefore, -5},
        {2, 2, PointAt::AtOrBefore, std::nullopt},
        {3, 2, PointAt::AtOrBefore, std::nullopt}, // no such series
        // A series that stopped while others go on keeps its last point, by either rule; before it still nothing.
        {0, 7, PointAt::AtOrBefore, 30, LinkedChartGroup::PastEnd::HoldLast},
        {0, 7, PointAt::Before, 30, LinkedChartGroup::PastEnd::HoldLast},
        {0, 0.5, PointAt::AtOrBefore, std::nullopt, LinkedChartGroup::PastEnd::HoldLast},
        {2, 7, PointAt::AtOrBefore, std::nullopt, LinkedChartGroup::PastEnd::HoldLast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "series " << c.position << " at " << c.time);
        // Compares optionals, so a missing value can't pass for a reading of 0.
        EXPECT_EQ(LinkedChartGroup::valueAtTime(chart, c.position, c.time, c.rule, c.past), c.expected);
    }
}

TEST(LinkedChartValues, OutwardPaddingKeepsBothEndsInView)
{
    struct Case {
        double lower, upper, wantLower, wantUpper;
    };
    // Each end moves by 5% of its own size, not of the span: -4 goes down by 0.2 and 30 up by 1.5.
    // An end at 0 therefore stays at 0, and -10 as the upper end rises to -9.5.
    const Case cases[] = {
        {-4, 30, -4.2, 31.5},
        {15, 25, 14.25, 26.25},
        {-30, -10, -31.5, -9.5},
        {0, 10, 0, 10.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        const QCPRange padded = outwardPadded(c.lower, c.upper, 0.05);
        EXPECT_DOUBLE_EQ(padded.lower, c.wantLower);
        EXPECT_DOUBLE_EQ(padded.upper, c.wantUpper);
    }
}

class LinkedChartFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto& chart : charts) {
            chart = std::make_unique<TimeChart>();
            chart->resize(600, 200);
        }
    }

    QCPRange left(int chart) const { return charts[size_t(chart)]->axis(AxisSide::Left)->range(); }

    // Declared before the charts, so it is destroyed after them: the group outlives the charts
    // whose plain pointers it was given.
    LinkedChartGroup group;
    std::array<std::unique_ptr<TimeChart>, 2> charts;
};

TEST_F(LinkedChartFit, EachChartFitsItsShownPointsInViewAndFollowsThePan)
{
    TimeChart& temp = *charts[0];
    TimeChart& wind = *charts[1];
    // Days 1..10; the 100 on day 9 lies outside the first view.
    temp.addSeries(SeriesKind::Line, u"actual"_s, Qt::blue)
        .setData({{1, 2, 3, 4, 9}, {-4, 12, 30, 7, 100}, {}, {}});
    temp.addSeries(SeriesKind::Line, u"hidden"_s, Qt::red).setData({{2}, {500}, {}, {}});
    // Were the hidden series counted, its 500 would push the upper end to 525.
    temp.series(1)->setShown(false);
    wind.addSeries(SeriesKind::Bars, u"wind"_s, Qt::green).setData({{1, 2, 9}, {3, 10, 40}, {}, {}});
    // Only the lower end is fixed; the open upper end is left to the fit.
    wind.setValueLimits(AxisSide::Left, {0.0, std::nullopt});
    group.addChart(&temp);
    group.addChart(&wind);
    group.applyView(5, 5);
    group.fitValuesPadded();

    EXPECT_DOUBLE_EQ(left(0).lower, -4.2);
    EXPECT_DOUBLE_EQ(left(0).upper, 31.5);
    EXPECT_DOUBLE_EQ(left(1).lower, 0); // the chart's own fixed end stays
    EXPECT_DOUBLE_EQ(left(1).upper, 10.5);

    // A pan of one chart moves both, and each refits to what it now shows.
    temp.xAxis->setRange(4, 10);
    temp.replotChart();
    EXPECT_EQ(wind.xAxis->range(), QCPRange(4, 10));
    // Day 4 sits on the edge of the new view and still counts, so the lowest value is 7 and the
    // highest is the 100 of day 9.
    EXPECT_DOUBLE_EQ(left(0).lower, 7 * 0.95);
    EXPECT_DOUBLE_EQ(left(0).upper, 105);
    EXPECT_DOUBLE_EQ(left(1).upper, 42);
}

TEST_F(LinkedChartFit, PlotsStartAtOneXWhateverTheirValueLabels)
{
    // Short labels on one chart, long ones on the other, whichever lays out first.
    charts[0]->addSeries(SeriesKind::Line, u"short"_s, Qt::blue).setData({{1, 2}, {0, 5}, {}, {}});
    charts[1]->addSeries(SeriesKind::Line, u"long"_s, Qt::red).setData({{1, 2}, {-250000, 250000}, {}, {}});
    // Shown: a chart out of sight is not drawn, so it is not laid out either.
    for (auto& chart : charts) {
        chart->show();
        group.addChart(chart.get());
    }
    group.applyView(2, 1);
    // The chart drawn first can't yet know the wider labels of the second, so a second round lets
    // both settle on the shared margin.
    for (int round = 0; round < 2; ++round)
        for (auto& chart : charts)
            chart->replotChart();
    // Makes sure the long labels really widened the margin; otherwise the equality below could
    // hold with nothing to align.
    EXPECT_GT(charts[1]->axisRect()->left(), 30);
    EXPECT_EQ(charts[0]->axisRect()->left(), charts[1]->axisRect()->left());
    EXPECT_EQ(charts[0]->xAxis->coordToPixel(1.5), charts[1]->xAxis->coordToPixel(1.5));
}

TEST_F(LinkedChartFit, FlatOrEmptyViewsGetAReadableRangeAndLaterChartsFitToo)
{
    // Asked while the group is still empty: it must do no harm, and must still apply to the chart
    // added afterwards.
    group.fitValuesPadded();
    TimeChart& chart = *charts[0];
    auto& series = chart.addSeries(SeriesKind::Line, u"hum"_s, Qt::red);
    group.addChart(&chart);
    group.applyView(10, 10);
    struct Case {
        const char* name;
        SeriesData data;
        QCPRange expected;
    };
    // 5% of 20 gives 19 to 21, but 5% of 0 would leave no height, so a flat zero line gets half a
    // unit each way. With no point in view the range is 0 to 1.
    const Case cases[] = {
        {"flat", {{1, 5}, {20, 20}, {}, {}}, QCPRange(19, 21)},
        {"flat at zero", {{1, 5}, {0, 0}, {}, {}}, QCPRange(-0.5, 0.5)},
        {"nothing in view", {{20}, {7}, {}, {}}, QCPRange(0, 1)},
        {"no points", {}, QCPRange(0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        series.setData(c.data);
        // No new call to fit: the replot must be enough to replace the range left by the previous
        // case.
        chart.replotChart();
        EXPECT_DOUBLE_EQ(left(0).lower, c.expected.lower);
        EXPECT_DOUBLE_EQ(left(0).upper, c.expected.upper);
    }
}

} // namespace
