#include "app/program_font.h"
#include "records/rain_report_view.h"
#include "reports/report_list_page.h"
#include "reports/report_page.h"
#include "temperatures/temperatures_page.h"
#include "tests/app/signed_in_window.h"
#include "tests/app/station_tile.h"
#include "ui/charts/qcustomplot_include.h"
#include "ui/charts/time_chart.h"
#include "weather/cold_units_page.h"
#include "weather/weather_panel.h"
#include "weather/weather_tiles.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// The weather, temperature and report pages as they stand in the main window on a 1366x768 screen, in the
// program's own font, against the stand-in's sample data.
class WeatherPagesAt1366Test : public test::SignedInWindowAt1366Test {
protected:
    WeatherPanel* panel() const { return window->findChild<WeatherPanel*>(); }
    TimeChart* chart(const QString& name) const { return window->findChild<TimeChart*>(name); }

    // A chart laid out and drawn at the size it has on screen.
    static void draw(QCustomPlot* plot)
    {
        QCoreApplication::processEvents();
        plot->replot();
    }
    // Every legend entry's rectangle, in the chart's pixels.
    static QList<QRect> legendEntries(const QCustomPlot* plot)
    {
        QList<QRect> entries;
        for (int i = 0; i < plot->legend->itemCount(); ++i)
            if (const QCPAbstractLegendItem* entry = plot->legend->item(i))
                entries << entry->outerRect();
        return entries;
    }
    // Every bar's rectangle, in the chart's pixels, from the base line to its value.
    static QList<QRectF> barRects(QCustomPlot* plot)
    {
        QList<QRectF> rects;
        for (int p = 0; p < plot->plottableCount(); ++p) {
            auto* bars = qobject_cast<QCPBars*>(plot->plottable(p));
            if (!bars || !bars->visible())
                continue;
            const QCPAxis* keys = bars->keyAxis();
            for (int i = 0; i < bars->dataCount(); ++i) {
                const QPointF top = bars->dataPixelPosition(i);
                const double key = bars->dataMainKey(i);
                double half = bars->width() / 2;
                if (bars->widthType() == QCPBars::wtPlotCoords)
                    half = std::abs(keys->coordToPixel(key + bars->width() / 2) - keys->coordToPixel(key));
                else if (bars->widthType() == QCPBars::wtAxisRectRatio)
                    half = bars->width() * keys->axisRect()->width() / 2;
                const double base = bars->valueAxis()->coordToPixel(bars->baseValue());
                rects << QRectF(QPointF(top.x() - half, std::min(top.y(), base)),
                                QPointF(top.x() + half, std::max(top.y(), base)));
            }
        }
        return rects;
    }

    // The first field's cold units, with its reply drawn.
    void openColdUnits(ColdUnitsView*& page)
    {
        ASSERT_NO_FATAL_FAILURE(SignedInWindowAt1366Test::openColdUnits());
        page = window->findChild<ColdUnitsView*>();
        ASSERT_TRUE(page);
    }

    static void expectLegendWholeAndClearOfBars(QCustomPlot* plot)
    {
        SCOPED_TRACE(plot->objectName().toStdString());
        const QList<QRect> entries = legendEntries(plot);
        ASSERT_FALSE(entries.isEmpty());
        const QList<QRectF> bars = barRects(plot);
        for (int i = 0; i < entries.size(); ++i) {
            const QCPAbstractLegendItem* entry = plot->legend->item(i);
            // Whole: inside the chart, as wide as its text asks, beside no other entry.
            EXPECT_TRUE(plot->rect().contains(entries[i])) << i;
            EXPECT_GE(entries[i].width(), entry->minimumOuterSizeHint().width()) << i;
            for (int j = i + 1; j < entries.size(); ++j)
                EXPECT_FALSE(entries[i].intersects(entries[j])) << i << " " << j;
            for (const QRectF& bar : bars)
                EXPECT_FALSE(QRectF(entries[i]).intersects(bar)) << i;
        }
    }
};

TEST_F(WeatherPagesAt1366Test, TheUnitPagesChartsAreReadableAndItsLegendsWhole)
{
    WeatherPanel* weather = panel();
    ASSERT_NO_FATAL_FAILURE(test::clickFirstStationTile(weather, service));
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(test::processEventsUntil([weather] { return !weather->isAnimating() && weather->panelHeight() == 300; }));

    TimeChart* past = chart(u"chrtTempsLast24"_s);
    TimeChart* rain = chart(u"chrtWSRainYears"_s);
    QWidget* radiation = weather->chrtWSRadiation24;
    ASSERT_TRUE(past && rain);
    ASSERT_TRUE(past->isVisible() && rain->isVisible() && radiation->isVisible());

    // The 48-hour chart's plot holds five value labels 22 pixels apart and its clock times, also while the
    // radiation chart beside it stands grown under the pointer.
    const auto expectReadable = [past] {
        draw(past);
        EXPECT_GE(past->axisRect()->height(), 120);
        int times = 0;
        for (const QString& label : past->xAxis->tickVectorLabels())
            times += !label.isEmpty();
        EXPECT_GE(times, 3);
    };
    expectReadable();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(radiation, &enter);
    ASSERT_TRUE(test::processEventsUntil([radiation] { return radiation->height() == 150; }));
    expectReadable();
    const QRect pastOnPage(past->mapTo(window.get(), QPoint(0, 0)), past->size());
    const QRect radiationOnPage(radiation->mapTo(window.get(), QPoint(0, 0)), radiation->size());
    EXPECT_FALSE(pastOnPage.intersects(radiationOnPage));
    EXPECT_TRUE(weather->TabControl14->currentWidget()->rect().contains(
        QRect(radiation->mapTo(weather->TabControl14->currentWidget(), QPoint(0, 0)), radiation->size())));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(radiation, &leave);
    ASSERT_TRUE(test::processEventsUntil([radiation] { return radiation->height() == 50; }));

    // The three years of rain name their totals whole, each in its own place, over none of the bars.
    draw(rain);
    EXPECT_EQ(legendEntries(rain).size(), 3);
    expectLegendWholeAndClearOfBars(rain);
    expectLegendWholeAndClearOfBars(past);
}

// Opened from Daily Data, the Graphs tab keeps its 400 pixels: each chart still names its series whole, within the
// chart and clear of its plot.
TEST_F(WeatherPagesAt1366Test, TheStationGraphsLegendsAreWholeAt400Pixels)
{
    WeatherPanel* weather = panel();
    ASSERT_NO_FATAL_FAILURE(test::clickFirstStationTile(weather, service));
    ASSERT_TRUE(test::finishRequests(pool));
    weather->chooseTab(weather->tabWSDailyData);
    ASSERT_TRUE(
        test::processEventsUntil([weather] { return !weather->isAnimating() && weather->panelHeight() == 400; }));
    weather->chooseTab(weather->tabWSGraphs);
    ASSERT_TRUE(test::processEventsUntil([weather] { return !weather->isAnimating(); }));
    ASSERT_EQ(weather->panelHeight(), 400);
    for (const char* name : {"chrtAVA", "chrtTemp", "chrtHum", "chrtWind", "chrtRain"}) {
        TimeChart* plot = chart(QString::fromLatin1(name));
        ASSERT_TRUE(plot && plot->isVisible()) << name;
        draw(plot);
        SCOPED_TRACE(name);
        const QList<QRect> entries = legendEntries(plot);
        ASSERT_FALSE(entries.isEmpty());
        const QRect visible = plot->visibleRegion().boundingRect();
        for (int i = 0; i < entries.size(); ++i) {
            EXPECT_TRUE(visible.contains(entries[i])) << i;
            // As high as a line of its text, the dates chart's too.
            EXPECT_GE(entries[i].height(), QFontMetrics(plot->legend->font()).height()) << i;
            EXPECT_FALSE(entries[i].intersects(plot->axisRect()->rect())) << i;
        }
        EXPECT_GE(plot->axisRect()->height(), 40);
    }
}

TEST_F(WeatherPagesAt1366Test, TheRefreshButtonCoversNoTextOfTheFirstTile)
{
    WeatherPanel* weather = panel();
    ASSERT_TRUE(
        test::processEventsUntil([weather] { return weather->ListBox18->count() > 0 && !weather->isAnimating(); }));
    WeatherTileList* tiles = weather->ListBox18;
    QPushButton* refresh = weather->btnWSRefreshDashboard;
    ASSERT_TRUE(refresh->isVisible() && tiles->isVisible());
    const QRect button(tiles->mapFrom(window.get(), refresh->mapTo(window.get(), QPoint(0, 0))), refresh->size());
    for (const QRect& text : {tiles->captionTextRect(0), tiles->summaryTextRect(0)}) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.intersects(button)) << text.x() << "," << text.y() << " " << text.width() << "x"
                                              << text.height();
        EXPECT_TRUE(tiles->tileRect(0).contains(text));
    }
}

TEST_F(WeatherPagesAt1366Test, TheColdUnitsLegendsStandClearOfTheBars)
{
    ColdUnitsView* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openColdUnits(page));
    for (ColdUnitsPanel* half : {&page->cold, &page->heat})
        for (TimeChart* plot : {half->daily, half->monthly}) {
            ASSERT_GT(plot->seriesCount(), 1);
            draw(plot);
            expectLegendWholeAndClearOfBars(plot);
            // Nor over the lines: the legend stands outside the plot.
            for (const QRect& entry : legendEntries(plot))
                EXPECT_FALSE(entry.intersects(plot->axisRect()->rect())) << plot->objectName().toStdString();
        }
}

// Each season's day-by-day lines get a plot a user can read, the months' bars below them keep theirs, and the two
// halves fit the page.
TEST_F(WeatherPagesAt1366Test, TheColdUnitsDailyChartsAreReadable)
{
    ColdUnitsView* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openColdUnits(page));
    for (ColdUnitsPanel* half : {&page->cold, &page->heat}) {
        draw(half->daily);
        draw(half->monthly);
        SCOPED_TRACE(half->daily->title().toStdString());
        EXPECT_GE(half->daily->height(), 150);
        EXPECT_GE(half->daily->axisRect()->height(), 100);
        EXPECT_GE(half->monthly->axisRect()->height(), 50);
        EXPECT_TRUE(page->rect().contains(QRect(half->box->mapTo(page, QPoint(0, 0)), half->box->size())));
    }
}

TEST_F(WeatherPagesAt1366Test, TheAnnualRainLegendStandsClearOfTheBars)
{
    auto* rain = window->findChild<RainReportView*>();
    ASSERT_TRUE(rain);
    // The first gauge of a few fields, whose tallest months fall in different places.
    const standin::Farm& farm = service.sampleData().farms.first();
    int checked = 0;
    for (int f = 0; f < int(farm.fields.size()) && checked < 4; ++f) {
        const QString land = farm.fields.at(f).land;
        SCOPED_TRACE(land.toStdString());
        rain->ShowMonthlyFlowSummary(farm.groepnaam, farm.plaasnaam, land, 1);
        ASSERT_TRUE(test::processEventsUntil([rain] { return rain->chart() != nullptr; }, 30000));
        ASSERT_TRUE(test::finishRequests(pool));
        ASSERT_TRUE(rain->chart()->isVisible());
        if (rain->chart()->plottableCount() < 2)
            continue; // one season has no legend
        draw(rain->chart());
        expectLegendWholeAndClearOfBars(rain->chart());
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

TEST_F(WeatherPagesAt1366Test, TheTemperaturesAxisButtonsCoverNoValueLabel)
{
    TemperaturesPage* page = window->temperaturesPage();
    window->signIn().sCurrentLand = service.sampleData().farms.first().fields.first().land;
    int shown = 0;
    QObject::connect(page, &TemperaturesPage::showRequested, [&shown] { ++shown; });
    page->PrepareSoilGraphs();
    ASSERT_TRUE(test::processEventsUntil([&shown] { return shown > 0; }, 30000));
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(test::processEventsUntil([this] { return window->activeTab() == Tab::tabSoilTemps; }));

    const std::array<TimeChart*, 3> charts{page->soilchart1, page->chrtCanopytemps, page->chrtCanopyHum};
    // The fitted ranges of the load, then ranges whose top label stands level with the "+" button: wide labels
    // such as -10.0 and 100.
    const std::pair<double, double> ranges[] = {{0, 0}, {-10, 30}, {0, 100}, {-12.5, 105}};
    for (const auto& [lower, upper] : ranges) {
        for (size_t c = 0; c < charts.size(); ++c) {
            TimeChart* plot = charts[c];
            SCOPED_TRACE(plot->objectName().toStdString() + " " + std::to_string(upper));
            if (upper > lower)
                plot->setValueLimits(AxisSide::Left, {lower, upper});
            draw(plot);
            const QCPAxis* axis = plot->yAxis;
            const QFontMetrics metrics(axis->tickLabelFont());
            const int right = plot->axisRect()->left() - axis->tickLengthOut() - axis->tickLabelPadding();
            const QVector<double> ticks = axis->tickVector();
            const QVector<QString> labels = axis->tickVectorLabels();
            int checked = 0;
            for (int t = 0; t < ticks.size(); ++t) {
                if (!axis->range().contains(ticks[t]))
                    continue;
                const QRect label = metrics.boundingRect(labels[t]);
                const QRect at(right - label.width(), int(axis->coordToPixel(ticks[t])) - label.height() / 2,
                               label.width(), label.height());
                for (QPushButton* button : {page->plusButtons[c], page->minusButtons[c]})
                    EXPECT_FALSE(at.intersects(button->geometry())) << labels[t].toStdString();
                ++checked;
            }
            EXPECT_GT(checked, 1);
        }
    }
}

TEST_F(WeatherPagesAt1366Test, TheReportKeepStatusShowsWholeBesideTheFarmList)
{
    window->slideFarmPaneOpen();
    ASSERT_TRUE(test::processEventsUntil([this] { return window->Panel2->width() == 250; }));
    window->recommendationsPage()->btnStartReporting->click();
    auto* reports = static_cast<ReportPage*>(window->page(Tab::tabReport));
    QTableWidget* table = reports->tabREportsList->lbReportsList;
    ASSERT_TRUE(test::processEventsUntil([table] { return table->rowCount() > 1; }, 30000));
    ASSERT_TRUE(test::finishRequests(pool));
    QCoreApplication::processEvents();
    ASSERT_TRUE(table->isVisible());

    const int column = ReportListPage::ColStatus;
    ASSERT_FALSE(table->isColumnHidden(column));
    // The status column lies within the list's view, and each status within its column with the text margins.
    EXPECT_LE(table->columnViewportPosition(column) + table->columnWidth(column), table->viewport()->width());
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    QStringList seen;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString status = table->item(row, column)->text();
        // The cell elides a text even a fraction of a pixel too wide.
        EXPECT_LE(QFontMetricsF(table->font()).horizontalAdvance(status) + margins, table->columnWidth(column))
            << status.toStdString();
        if (!seen.contains(status))
            seen << status;
    }
    EXPECT_EQ(seen.size(), 2);
    // The description gives way, but its title stays whole.
    const int title = QFontMetrics(table->horizontalHeader()->font())
                          .horizontalAdvance(table->horizontalHeaderItem(ReportListPage::ColDescription)->text());
    EXPECT_GE(table->columnWidth(ReportListPage::ColDescription), title);
}

} // namespace
} // namespace ovira
