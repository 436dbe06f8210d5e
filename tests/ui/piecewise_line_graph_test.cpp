/*
 * Checks that PiecewiseLineGraph paints the same pixels as a plain QCPGraph. Each case is a line,
 * a pen and a plot size. It is drawn once with each graph type through the same template, and the
 * two images are compared pixel by pixel.
 */
#include "ui/charts/piecewise_line_graph.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ovira;

namespace {

struct Line {
    QVector<double> times, values;
};

// A year of hourly readings that swing by day and jump from hour to hour, as the soil charts get them.
Line aJaggedYear()
{
    Line line;
    // This gives 8760 points with the time in days, so hour 36 stands at 1.5.
    for (int h = 0; h < 24 * 365; ++h) {
        line.times.append(h / 24.0);
        // The remainder runs from 0 to 12, so the jump is between -6 and 6 and the values stay
        // within 14 and 46. Nothing is random, so each run draws the same line.
        line.values.append(30 + 10 * std::sin(h / 17.0) + (h * 7919 % 13) - 6);
    }
    return line;
}

// The plot as the screen shows it, one line drawn by a graph the plot made for it.
template <typename Graph> QImage drawn(const Line& line, const QPen& pen, QSize size)
{
    QWidget window;
    window.resize(size);
    auto* plot = new QCustomPlot(&window);
    plot->setGeometry(window.rect());
    // Without antialiasing the line edges are not blended, so two ways of drawing can be held to
    // exact equality.
    plot->setNotAntialiasedElements(QCP::aePlottables);
    auto* graph = new Graph(plot->xAxis, plot->yAxis);
    graph->setPen(pen);
    graph->setAdaptiveSampling(true);
    // The last argument tells QCustomPlot that the times are already sorted, so callers must pass
    // them in ascending order; equal neighbours are allowed.
    graph->setData(line.times, line.values, true);
    plot->rescaleAxes();
    window.show();
    plot->replot();
    return plot->grab().toImage();
}

int differingPixels(const QImage& a, const QImage& b)
{
    // Images of different sizes give -1, which can never pass for the expected 0.
    if (a.size() != b.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

TEST(PiecewiseLineGraphTest, DrawsTheSamePixelsAsTheWholeLine)
{
    const Line year = aJaggedYear();
    Line gapsAndRepeats = year;
    for (int i = 1000; i < 1010; ++i)
        gapsAndRepeats.values[i] = std::numeric_limits<double>::quiet_NaN();
    // Three equal values in a row make a flat stretch, while points 6000 and 6001 become the very
    // same point. The NaN values above break the line.
    gapsAndRepeats.values[5000] = gapsAndRepeats.values[5001] = gapsAndRepeats.values[5002];
    gapsAndRepeats.times[6001] = gapsAndRepeats.times[6000];
    gapsAndRepeats.values[6001] = gapsAndRepeats.values[6000];
    Line aFewPoints;
    for (int i = 0; i < 20; ++i) {
        aFewPoints.times.append(i);
        aFewPoints.values.append(i % 3 * 5);
    }
    QPen flat(QColor(0xFF003666), 2);
    // QPen's default square cap reaches beyond the end of a line; a flat one stops at the point,
    // so the ends are drawn differently.
    flat.setCapStyle(Qt::FlatCap);
    const struct {
        const char* what;
        Line line;
        QPen pen;
        QSize size;
    } cases[] = {
        {"a year, a two-pixel pen", year, QPen(QColor(0xFF003666), 2), QSize(600, 120)},
        {"a year, a wider pen on a taller plot", year, QPen(QColor(0xFFFF00FF), 3.5), QSize(900, 400)},
        {"gaps and repeated points", gapsAndRepeats, QPen(Qt::black, 2), QSize(600, 120)},
        {"flat ends", year, flat, QSize(600, 120)},
        {"fewer points than a piece", aFewPoints, QPen(Qt::blue, 2), QSize(300, 100)},
        {"a translucent pen", year, QPen(QColor(0x8000B8B0), 2), QSize(600, 120)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage whole = drawn<QCPGraph>(c.line, c.pen, c.size);
        const QImage pieces = drawn<PiecewiseLineGraph>(c.line, c.pen, c.size);
        EXPECT_EQ(differingPixels(whole, pieces), 0);
    }
}

} // namespace
