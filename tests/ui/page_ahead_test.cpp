/*
 * Checks that PageAhead lays out and draws a page of a stack while the page is still hidden, so
 * that showing it costs no resize and no replot. StackWithCharts builds the window and counts the
 * resizes and replots of its two charts. The test waits for ready(), resizes the window, waits for
 * ready() to drop and return, and only then zeroes the counters and switches to the page.
 */
#include "tests/support/event_loop.h"
#include "ui/charts/time_chart.h"
#include "ui/page_ahead.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ovira {
namespace {

// showsLine looks for exactly this colour, so one unblended pixel of the line is enough.
const QColor kAheadLine(0, 0, 255);

// A window with a stack: a plain page shown, and a page of two charts, each with a blue line, not shown yet.
struct StackWithCharts : QObject {
    StackWithCharts()
    {
        window.resize(600, 400);
        auto* column = new QVBoxLayout(&window);
        stack = new QStackedWidget(&window);
        column->addWidget(stack);
        stack->addWidget(new QLabel(QStringLiteral("list"), stack));
        page = new QWidget(stack);
        auto* charts = new QVBoxLayout(page);
        for (int i = 0; i < 2; ++i) {
            auto* chart = new TimeChart(page);
            chart->setTimeWindow(10, 10);
            chart->setValueLimits(AxisSide::Left, {0.0, 100.0});
            ChartSeries& line = chart->addSeries(SeriesKind::Line, QStringLiteral("line"), kAheadLine);
            line.setLineWidth(3);
            line.setData(SeriesData{{0, 5, 10}, {50, 50, 50}, {}, {}, {}});
            chart->replotChart();
            chart->installEventFilter(this);
            connect(chart, &QCustomPlot::beforeReplot, this, [this] { ++replots; });
            // The stretch of 2 against 1 makes the first chart the taller one, which lets the test
            // tell that the page's layout really ran.
            charts->addWidget(chart, i == 0 ? 2 : 1);
            this->charts[i] = chart;
        }
        stack->addWidget(page);
        window.show();
        test::processEventsUntil([this] { return window.isVisible(); });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a resize and 0 for another event; both charts add to the same
        // counter.
        resizes += event->type() == QEvent::Resize;
        return false;
    }

    static bool showsLine(TimeChart* chart)
    {
        const QImage image = chart->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == kAheadLine)
                    return true;
        return false;
    }

    // The window owns the stack, the page and the charts through their parents; the pointers below
    // only borrow them.
    QWidget window;
    QStackedWidget* stack = nullptr;
    QWidget* page = nullptr;
    TimeChart* charts[2] = {};
    int resizes = 0;
    int replots = 0;
};

TEST(PageAheadTest, AHiddenPageIsLaidOutAndItsChartsDrawnAtTheStacksSizeAgainWhenItChangesAndItsShowRedrawsNothing)
{
    StackWithCharts s;
    // Declared after the fixture, so it is destroyed first, while the stack and page it was given
    // still exist.
    PageAhead ahead(*s.stack, *s.page);
    ahead.setQuietMs(0);
    ahead.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return ahead.ready(); }));
    EXPECT_FALSE(s.page->isVisible());
    EXPECT_EQ(s.page->geometry(), s.stack->currentWidget()->geometry());
    EXPECT_GT(s.charts[0]->height(), s.charts[1]->height()); // laid out by the page's layout
    EXPECT_EQ(s.charts[0]->width(), s.page->width() - s.page->layout()->contentsMargins().left() -
                                        s.page->layout()->contentsMargins().right());

    // The window takes another size before the page is asked for: the page is readied again at it.
    s.window.resize(700, 500);
    // Waiting for ready() to drop comes first: the next wait would otherwise pass at once on the
    // state from the old size.
    ASSERT_TRUE(test::processEventsUntil([&] { return !ahead.ready(); }, 2000));
    ASSERT_TRUE(test::processEventsUntil([&] { return ahead.ready(); }));
    EXPECT_EQ(s.page->geometry(), s.stack->currentWidget()->geometry());
    // QCustomPlot places its content inside viewport(), so this must match the widget's rectangle
    // for the drawing to fit the new size.
    for (TimeChart* chart : s.charts)
        EXPECT_EQ(chart->viewport(), chart->rect());

    // Shown, the page paints what was drawn ahead: no chart is resized or drawn again.
    s.resizes = s.replots = 0;
    s.stack->setCurrentWidget(s.page);
    QApplication::processEvents();
    for (TimeChart* chart : s.charts)
        EXPECT_TRUE(StackWithCharts::showsLine(chart));
    // The counters are read after the events ran and the charts were grabbed, so a redraw set off
    // by painting would be counted as well.
    EXPECT_EQ(s.resizes, 0);
    EXPECT_EQ(s.replots, 0);
}

} // namespace
} // namespace ovira
