#include "ui/charts/soil_chart_column.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace ovira;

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

} // namespace
