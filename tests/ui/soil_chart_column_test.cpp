#include "ui/charts/soil_chart_column.h"

#include "ui/charts/chart_painters.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// A column drawn once for each size it takes, in an event of its own: a new column shown (its first size) and then
// resized by its owner, as a card and a birds-eye tile do.
TEST(SoilChartColumnTest, IsDrawnOnceForEachNewSizeAndNotInTheStepThatSizesIt)
{
    QWidget window;
    window.resize(800, 600);
    auto* column = new SoilChartColumn(&window, [] { return 45750.0; });
    int drawn = 0;
    QObject::connect(column, &QCustomPlot::afterReplot, column, [&drawn] { ++drawn; });
    PointRun points;
    for (int h = 0; h < 24 * 30; ++h)
        points.add(45720 + h / 24.0, 20 + h % 7);
    for (int c = 0; c < 3; ++c)
        column->addLine(column->addChart(), QColor(0xFF003666), 2, points);
    column->fitAxes();
    column->setGeometry(0, 0, 400, 500);

    window.show();
    EXPECT_EQ(drawn, 0) << "drawn in the step that showed it";
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(drawn, 1);

    column->setGeometry(0, 0, 300, 500);
    EXPECT_EQ(drawn, 1) << "drawn in the step that resized it";
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(column->viewport(), QRect(0, 0, 300, 500));
}

// A column without a single reading (a quick-view card of a field with none) draws no axis numbers, which would count
// from the calendar's day zero (1899/12/30), and says it has no readings; one with readings draws its dates.
TEST(SoilChartColumnTest, AColumnWithoutReadingsShowsNoDatesAndSaysSo)
{
    // Lines of readings, or use drawn as bars alone, are readings; neither is not.
    enum class Drawn { Nothing, Lines, BarsOnly };
    for (const Drawn kind : {Drawn::Nothing, Drawn::Lines, Drawn::BarsOnly}) {
        const bool withReadings = kind != Drawn::Nothing;
        SCOPED_TRACE(kind == Drawn::Nothing ? "without readings" : kind == Drawn::Lines ? "with lines" : "bars only");
        QWidget window;
        window.resize(400, 500);
        auto* column = new SoilChartColumn(&window, [] { return 45750.0; });
        column->setGeometry(0, 0, 400, 500);
        PointRun points;
        if (withReadings)
            for (int h = 0; h < 24 * 3; ++h)
                points.add(45720 + h / 24.0, 20 + h % 7);
        for (int c = 0; c < 2; ++c) {
            const int chart = column->addChart();
            if (kind == Drawn::BarsOnly) {
                auto* bars = new QCPBars(column->timeAxis(chart), column->valueAxis(chart));
                bars->setData(QVector<double>(points.times.begin(), points.times.end()),
                              QVector<double>(points.values.begin(), points.values.end()), true);
            } else {
                column->addLine(chart, QColor(0xFF003666), 2, points);
            }
            column->setTimeLabelsShown(chart, c == 1);
        }
        column->fitAxes();
        window.show();
        column->replot();
        QStringList drawn;
        for (int c = 0; c < 2; ++c)
            for (QCPAxis* axis : {column->timeAxis(c), column->valueAxis(c)})
                if (axis->tickLabels())
                    drawn << axis->tickVectorLabels().toList();
        EXPECT_FALSE(drawn.join(u' ').contains(u"1899"_s)) << drawn.join(u' ').toStdString();
        EXPECT_FALSE(drawn.join(u' ').contains(u"1900"_s)) << drawn.join(u' ').toStdString();
        if (withReadings) {
            EXPECT_TRUE(drawn.join(u' ').contains(u"2025/03/0"_s)) << drawn.join(u' ').toStdString();
            EXPECT_EQ(column->emptyNote(), nullptr);
        } else {
            EXPECT_TRUE(drawn.isEmpty()) << drawn.join(u' ').toStdString();
            ASSERT_NE(column->emptyNote(), nullptr);
            EXPECT_EQ(column->emptyNote()->text(), u"No readings"_s);
            EXPECT_TRUE(column->viewport().contains(column->emptyNote()->position->pixelPosition().toPoint()));
        }
    }
}

// The night bands of a year and of half a year, a pixel or two wide and one to four apart, drawn with the pen of
// their colour: each covers from its left pixel to one past its right. However the column draws them, it covers
// those pixels and no others.
TEST(SoilChartColumnTest, NightBandsCoverThePixelsOfEveryNightDrawnOnItsOwn)
{
    const double now = 46000.5;
    for (const double days : {365.3, 130.3}) {
        SCOPED_TRACE(days);
        QWidget window;
        window.resize(700, 400);
        auto* column = new SoilChartColumn(&window, [now] { return now; });
        for (int weight : {4, 2}) {
            const int c = column->addChart(weight);
            column->timeAxis(c)->setRange(now - days, now + 2.1);
            column->valueAxis(c)->setRange(0, 10);
            // Nothing over the bands, so that they can be drawn last below.
            for (QCPAxis* axis : {column->timeAxis(c), column->valueAxis(c)}) {
                axis->grid()->setVisible(false);
                axis->setBasePen(Qt::NoPen);
                axis->setTickPen(Qt::NoPen);
            }
        }
        column->setGeometry(window.rect());
        window.show();
        column->replot();
        const QImage banded = column->grab().toImage().convertToFormat(QImage::Format_ARGB32);

        column->layer(u"bands"_s)->setVisible(false);
        column->replot();
        QImage expected = column->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QPainter painter(&expected);
        for (int c = 0; c < column->chartCount(); ++c) {
            const QCPAxisRect* rect = column->chartRect(c);
            painter.setClipRect(rect->rect());
            painter.setPen(kNightBand);
            painter.setBrush(kNightBand);
            for (const auto& [from, to] : column->nightSpans(c)) {
                const int left = int(std::lround(column->timeAxis(c)->coordToPixel(from)));
                const int right = int(std::lround(column->timeAxis(c)->coordToPixel(to)));
                if (right > left)
                    painter.drawRect(QRect(QPoint(left, rect->top()), QPoint(right, rect->bottom())));
            }
        }
        painter.end();
        ASSERT_EQ(banded.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < banded.height(); ++y)
            for (int x = 0; x < banded.width(); ++x)
                differing += banded.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
        EXPECT_GT(column->nightSpans(0).size(), size_t(days / 2));
    }
}

} // namespace
