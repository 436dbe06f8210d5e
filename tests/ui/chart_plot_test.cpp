#include "tests/support/event_loop.h"
#include "tests/support/gui/empty_paint_warnings.h"
#include "ui/charts/chart_plot.h"
#include "ui/charts/soil_chart_column.h"
#include "ui/charts/time_chart.h"

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace ovira {
namespace {

const QColor kLine(0, 0, 255);

// A time chart in a window of its own, its line the only blue in it, its value axis fixed at 0..100.
struct ChartInWindow {
    ChartInWindow()
    {
        window.resize(400, 300);
        auto* column = new QVBoxLayout(&window);
        chart = new TimeChart(&window);
        column->addWidget(chart);
        chart->setTimeWindow(10, 10);
        chart->setValueLimits(AxisSide::Left, {0.0, 100.0});
        line = &chart->addSeries(SeriesKind::Line, QStringLiteral("line"), kLine);
        line->setLineWidth(3);
    }

    // The line flat at `value` across the window, handed over as a load would.
    void setLevel(double value)
    {
        ChartUpdate hold(*chart);
        line->setData(SeriesData{{0, 5, 10}, {value, value, value}, {}, {}, {}});
        chart->setCornerText(Corner::TopLeft, QString::number(value));
        chart->setCrosshair(5.0, value);
    }

    // The row of the chart's pixels where the line is drawn, or -1: the rows with most blue.
    int lineRow()
    {
        const QImage image = chart->grab().toImage();
        int best = -1, most = 0;
        for (int y = 0; y < image.height(); ++y) {
            int blue = 0;
            for (int x = 0; x < image.width(); ++x)
                blue += image.pixelColor(x, y) == kLine;
            if (blue > most) {
                most = blue;
                best = y;
            }
        }
        return most > image.width() / 2 ? best : -1;
    }

    int rowOf(double value) const { return int(chart->yAxis->coordToPixel(value)); }

    QWidget window;
    TimeChart* chart;
    ChartSeries* line;
};

TEST(ChartPlotTest, AChartUpdatedWhileHiddenOrOfNoSizeDrawsNothingThenShowsItsNewDataOnceWhenShown)
{
    struct Case {
        const char* name;
        std::function<void(ChartInWindow&)> putOutOfSight;
        std::function<void(ChartInWindow&)> bringBack;
    };
    const Case cases[] = {
        {"its window hidden", [](ChartInWindow& c) { c.window.hide(); }, [](ChartInWindow& c) { c.window.show(); }},
        {"the chart hidden", [](ChartInWindow& c) { c.chart->hide(); }, [](ChartInWindow& c) { c.chart->show(); }},
        {"laid out to no height", [](ChartInWindow& c) { c.chart->setFixedHeight(0); },
         [](ChartInWindow& c) { c.chart->setFixedHeight(250); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartInWindow shown;
        shown.setLevel(20);
        shown.window.show();
        ASSERT_TRUE(test::processEventsUntil([&] { return shown.lineRow() >= 0; }));
        EXPECT_NEAR(shown.lineRow(), shown.rowOf(20), 2);

        test::EmptyPaintWarnings warnings;
        c.putOutOfSight(shown);
        QCoreApplication::processEvents();
        int drawings = 0;
        QObject::connect(shown.chart, &QCustomPlot::afterReplot, [&drawings] { ++drawings; });
        shown.setLevel(80);
        shown.chart->replot(QCustomPlot::rpQueuedReplot);
        QCoreApplication::processEvents();
        EXPECT_EQ(drawings, 0);

        c.bringBack(shown);
        ASSERT_TRUE(test::processEventsUntil([&] { return drawings > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(drawings, 1);
        EXPECT_NEAR(shown.lineRow(), shown.rowOf(80), 2);
        EXPECT_EQ(warnings.count(), 0);
    }
}

// Every kind of plot of the program, asked to draw while it cannot be seen, leaves nothing in the log.
TEST(ChartPlotTest, NoPlotIsDrawnWhileItCannotBeSeen)
{
    const std::function<ChartPlot*(QWidget*)> makers[] = {
        [](QWidget* parent) { return new ChartPlot(parent); },
        [](QWidget* parent) {
            auto* chart = new TimeChart(parent);
            chart->setCornerText(Corner::BottomRight, QStringLiteral("read-out"));
            return chart;
        },
        [](QWidget* parent) {
            auto* column = new SoilChartColumn(parent, [] { return 45750.0; });
            column->addChart();
            return column;
        },
    };
    test::EmptyPaintWarnings warnings;
    for (const auto& make : makers) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        ChartPlot* plot = make(&window);
        column->addWidget(plot);
        plot->setFixedHeight(0);
        window.resize(300, 200);
        plot->replot();
        window.show();
        QCoreApplication::processEvents();
        int drawings = 0;
        QObject::connect(plot, &QCustomPlot::afterReplot, [&drawings] { ++drawings; });
        plot->replot();
        plot->replot(QCustomPlot::rpQueuedReplot);
        QCoreApplication::processEvents();
        EXPECT_EQ(drawings, 0);
        EXPECT_TRUE(plot->drawingPending());
        plot->setFixedHeight(120);
        ASSERT_TRUE(test::processEventsUntil([&drawings] { return drawings > 0; }));
        EXPECT_FALSE(plot->drawingPending());
    }
    EXPECT_EQ(warnings.count(), 0);
}

// A load empties its charts with a queued drawing and fills them at once; a chart the load resizes while it is held
// is drawn at its new size only. Each is drawn once, with what it holds last, and a drawing asked for while one is
// under way still comes.
TEST(ChartPlotTest, ADrawingInFullStandsInForTheQueuedOnesBeforeIt)
{
    ChartInWindow shown;
    shown.window.show();
    QCoreApplication::processEvents();
    int drawings = 0;
    QObject::connect(shown.chart, &QCustomPlot::afterReplot, [&drawings] { ++drawings; });

    shown.chart->replot(QCustomPlot::rpQueuedReplot);
    shown.chart->replot(QCustomPlot::rpQueuedReplot);
    shown.setLevel(40);
    QCoreApplication::processEvents();
    EXPECT_EQ(drawings, 1);
    EXPECT_NEAR(shown.lineRow(), shown.chart->yAxis->coordToPixel(40), 2);

    drawings = 0;
    const QSize before = shown.chart->size();
    {
        ChartUpdate hold(*shown.chart);
        shown.window.resize(400, 200);
        QCoreApplication::processEvents();
        EXPECT_EQ(drawings, 0) << "drawn at the size it had while held";
        shown.line->setData(SeriesData{{0, 5, 10}, {60, 60, 60}, {}, {}, {}});
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(drawings, 1);
    EXPECT_NE(shown.chart->size(), before);
    EXPECT_EQ(shown.chart->viewport(), shown.chart->rect());
    EXPECT_NEAR(shown.lineRow(), shown.chart->yAxis->coordToPixel(60), 2);

    drawings = 0;
    bool askedWhileDrawing = false;
    QObject::connect(shown.chart, &QCustomPlot::afterLayout, [&] {
        if (!std::exchange(askedWhileDrawing, true))
            shown.chart->replot(QCustomPlot::rpQueuedReplot);
    });
    shown.chart->replot();
    EXPECT_EQ(drawings, 1);
    ASSERT_TRUE(test::processEventsUntil([&drawings] { return drawings == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(drawings, 2);
}

} // namespace
} // namespace ovira
