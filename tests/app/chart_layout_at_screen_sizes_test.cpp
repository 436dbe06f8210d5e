#include "core/store/memory_db.h"
#include "graphs/chart_menus.h"
#include "graphs/moisture_charts.h"
#include "recommendations/rain_detail_chart.h"
#include "recommendations/recommendations_list.h"
#include "tests/app/signed_in_window.h"
#include "tests/app/station_tile.h"
#include "tests/support/gui/window_mouse.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/time_chart.h"
#include "weather/cold_units_page.h"
#include "weather/weather_panel.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

struct ChartScreen {
    QSize size;
    const char* name;
};

// Room a user needs between a read-out and the legend, and between two labels, to read them as two.
constexpr int kClearGap = 4;

// The rectangle a drawn tick label takes on a level axis: centred on its tick, as wide and high as its text in the
// axis' label font, just under (or over) the plot.
QRect labelRect(const QCPAxis* axis, double tick, const QString& text)
{
    const QFontMetrics metrics(axis->tickLabelFont());
    const int width = metrics.horizontalAdvance(text);
    const int x = int(std::lround(axis->coordToPixel(tick) - width / 2.0));
    const QRect plot = axis->axisRect()->rect();
    const int y = axis->axisType() == QCPAxis::atBottom ? plot.bottom() + axis->tickLabelPadding()
                                                        : plot.top() - axis->tickLabelPadding() - metrics.height();
    return {x, y, width, metrics.height()};
}

// Every pair of labels of a chart's axes that stand closer than a clear gap (side by side along a level axis; one
// over the other along an upright one, where lines that do not meet read apart), as "text|text"; empty when each
// label reads on its own.
std::string crowdedLabels(const QCustomPlot* plot)
{
    QStringList crowded;
    for (QCPAxis* axis : plot->axisRect()->axes(QCPAxis::atLeft | QCPAxis::atRight)) {
        if (!axis->visible() || !axis->tickLabels())
            continue;
        const double lineHeight = QFontMetricsF(axis->tickLabelFont()).height();
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        std::optional<std::pair<double, QString>> previous;
        for (qsizetype i = 0; i < ticks.size() && i < labels.size(); ++i) {
            if (labels[i].isEmpty())
                continue;
            const double at = axis->coordToPixel(ticks[i]);
            if (previous && std::abs(at - previous->first) < lineHeight + 1)
                crowded << previous->second + u'|' + labels[i];
            previous = std::pair{at, labels[i]};
        }
    }
    for (QCPAxis* axis : plot->axisRect()->axes(QCPAxis::atBottom | QCPAxis::atTop)) {
        if (!axis->visible() || !axis->tickLabels())
            continue;
        EXPECT_EQ(axis->tickLabelRotation(), 0) << plot->objectName().toStdString();
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        std::optional<std::pair<QRect, QString>> previous;
        for (qsizetype i = 0; i < ticks.size() && i < labels.size(); ++i) {
            if (labels[i].isEmpty())
                continue;
            const QRect rect = labelRect(axis, ticks[i], labels[i]);
            if (previous && previous->first.right() + kClearGap >= rect.left())
                crowded << previous->second + u'|' + labels[i];
            previous = std::pair{rect, labels[i]};
        }
    }
    return crowded.join(u", "_s).toStdString();
}

// The signed-in window at a common screen size, in the program's own font.
class ChartLayoutTest : public test::SignedInWindowAt1366Test, public ::testing::WithParamInterface<ChartScreen> {
protected:
    QSize windowSize() const override { return GetParam().size; }

    void setFarmPane(bool open)
    {
        if (open)
            window->slideFarmPaneOpen();
        else
            window->closeFarmPane();
        layOutSlidesEnded();
    }

    // Each chart of the window the user sees now, laid out and drawn as it stands, with its crowded date labels.
    void expectLabelsApart(const char* where)
    {
        layOutSlidesEnded();
        int seen = 0;
        for (QCustomPlot* plot : window->findChildren<QCustomPlot*>()) {
            if (!plot->isVisible() || plot->visibleRegion().isEmpty())
                continue;
            // As the window paints it: the drawings queued by the last resize have run.
            QCoreApplication::processEvents();
            ++seen;
            EXPECT_EQ(crowdedLabels(plot), "")
                << where << ": " << plot->objectName().toStdString() << " " << plot->width() << " wide";
        }
        EXPECT_GT(seen, 0) << where;
    }

    void rightClick(QWidget* widget, const QPoint& pos)
    {
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {}, widget->mapTo(widget->window(), pos));
    }
};

// The effectiveness analysis on the first lower chart names the day under the pointer in the chart's top-right
// corner, where its legend stands: the day keeps a clear gap from the legend, with the farm pane open and shut.
TEST_P(ChartLayoutTest, TheAnalysisReadOutKeepsClearOfTheLegend)
{
    ASSERT_NO_FATAL_FAILURE(openGraphs(service.sampleData().farms.first().fields.first()));
    GraphsPage* graphs = window->graphsPage();
    TimeChart* chart = graphs->charts->chartRegs3;
    ASSERT_TRUE(reachable(chart, chart->axisRect()->center()));
    // Chosen from the chart's own menu, opened by a right click.
    rightClick(chart, chart->axisRect()->center());
    QMenu* menu = graphs->menus->popChartRegs3;
    ASSERT_TRUE(menu->isVisible());
    QAction* analysis = graphs->menus->entry(u"mnuAnalyseEffectiveness"_s);
    ASSERT_TRUE(analysis && analysis->isVisible());
    menu->hide();
    analysis->trigger();
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_EQ(chart->title(), u"Effectiveness Analysis"_s);
    ASSERT_TRUE(chart->legendShown());

    for (const bool paneOpen : {false, true}) {
        SCOPED_TRACE(paneOpen ? "farm pane open" : "farm pane shut");
        setFarmPane(paneOpen);
        chart->replot();
        // The pointer on the latest day of the analysis in view.
        const ChartSeries* recommended = chart->series(0);
        ASSERT_TRUE(recommended && recommended->pointCount() > 0);
        std::optional<double> day;
        for (int i = 0; i < recommended->pointCount(); ++i)
            if (chart->timeRange().contains(recommended->timeAt(i)) && recommended->timeAt(i) < nowAsDays())
                day = recommended->timeAt(i);
        ASSERT_TRUE(day);
        const QPoint at(chart->timeToPixel(*day), chart->axisRect()->center().y());
        test::windowMove(chart, at);
        ASSERT_TRUE(test::processEventsUntil([chart] { return !chart->cornerText(Corner::TopRight).isEmpty(); }));
        const QRect readOut = chart->cornerTextRect(Corner::TopRight);
        const QRect legend = chart->legend->outerRect();
        EXPECT_FALSE(readOut.adjusted(-kClearGap, -kClearGap, kClearGap, kClearGap).intersects(legend))
            << "read-out " << readOut.x() << "," << readOut.y() << " " << readOut.width() << "x" << readOut.height()
            << ", legend " << legend.x() << "," << legend.y() << " " << legend.width() << "x" << legend.height();
        EXPECT_TRUE(chart->axisRect()->rect().contains(readOut));
        test::windowMove(window->pnlHeader, QPoint(1, 1));
    }
}

// The weather station's charts: the rain chart's days under the five charts read one by one.
TEST_P(ChartLayoutTest, TheWeatherStationsDatesAndValuesStandApart)
{
    auto* weather = window->findChild<WeatherPanel*>();
    ASSERT_NO_FATAL_FAILURE(test::clickFirstStationTile(weather, service));
    ASSERT_NO_FATAL_FAILURE(settle());
    weather->chooseTab(weather->tabWSGraphs);
    ASSERT_TRUE(test::processEventsUntil([weather] { return !weather->isAnimating(); }));
    auto* rain = window->findChild<TimeChart*>(u"chrtRain"_s);
    ASSERT_TRUE(rain && rain->isVisible());
    for (const bool paneOpen : {false, true}) {
        setFarmPane(paneOpen);
        expectLabelsApart(paneOpen ? "station graphs, farm pane open" : "station graphs, farm pane shut");
    }
}

// The day-by-day rain of a recommendation's 30 days, shown while the pointer rests on the value.
TEST_P(ChartLayoutTest, TheDailyRainDetailsDatesStandApart)
{
    RecommendationsPage* page = window->recommendationsPage();
    auto* list = page->findChild<AanbevelingsListView*>();
    auto* details = page->findChild<RainDetailCharts*>();
    ASSERT_TRUE(list && details);
    // A value in every rain column, so the 30-day one can be pointed at whatever the stand-in's weather of the day.
    for (int column = 1; column <= 6; ++column)
        ASSERT_TRUE(services->memory().exec(u"update tblAanbevelings set rain1_"_s + QString::number(column) +
                                                u"_value = ?"_s,
                                            {u"4.5"_s}));
    page->LoadAanbevelingsList();
    for (const bool paneOpen : {false, true}) {
        SCOPED_TRACE(paneOpen ? "farm pane open" : "farm pane shut");
        setFarmPane(paneOpen);
        std::optional<QPoint> at;
        for (int row = 0; row < list->aanbevelings()->rowCount() && !at; ++row)
            for (const ListCell& cell : list->cellsOf(row))
                if (cell.action == CellAction::Rain && cell.hitTest && cell.tagText == u"reen6"_s &&
                    list->aanbevelings()->row(row).field()) {
                    list->scrollTo(list->aanbevelings()->index(row));
                    at = list->cellRect(row, cell).center();
                    break;
                }
        ASSERT_TRUE(at);
        int drawn = 0;
        auto counting = QObject::connect(details, &RainDetailCharts::detailDrawn, [&drawn] { ++drawn; });
        test::windowMove(list->viewport(), *at);
        ASSERT_TRUE(test::processEventsUntil([&drawn] { return drawn > 0; }));
        QObject::disconnect(counting);
        TimeChart* chart = details->chart();
        ASSERT_TRUE(chart && chart->seriesCount() == 1);
        EXPECT_EQ(crowdedLabels(chart), "") << chart->width() << " wide";
        test::windowMove(window->pnlHeader, QPoint(1, 1));
        ASSERT_TRUE(test::processEventsUntil([details] { return details->chart() == nullptr; }));
    }
}

// Both seasons' day-by-day charts and monthly bars of the Cold Units page.
TEST_P(ChartLayoutTest, TheColdUnitsDatesAndValuesStandApart)
{
    ASSERT_NO_FATAL_FAILURE(openColdUnits());
    auto* page = window->findChild<ColdUnitsView*>();
    ASSERT_TRUE(page && page->cold.daily->seriesCount() > 0);
    for (const bool paneOpen : {false, true}) {
        setFarmPane(paneOpen);
        expectLabelsApart(paneOpen ? "cold units, farm pane open" : "cold units, farm pane shut");
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ChartLayoutTest,
                         ::testing::Values(ChartScreen{{1180, 732}, "1180x732"}, ChartScreen{{1366, 768}, "1366x768"},
                                           ChartScreen{{1920, 1080}, "1920x1080"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ovira
