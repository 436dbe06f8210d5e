#include "ui/charts/chart_plot.h"

#include <QtMath>

#include <cmath>
#include <utility>
#include <vector>

namespace ovira {

namespace {

// QCustomPlot keeps an axis' labels to itself; the thinned ones go back through its own member.
struct AxisLabels : QCPAxis {
    static QVector<QString> QCPAxis::*member() { return &AxisLabels::mTickVectorLabels; }
};

struct PlacedLabel {
    double at = 0;      // its tick's pixel along the axis
    double width = 0;   // its text's width in the label font
    qint64 step = 0;    // its tick's place counted in whole steps from 0, so the same labels stay as the view moves
    qsizetype slot = 0; // its place in the axis' labels
};

// Whether two labels, in order along the axis, leave `gap` pixels between them; slanted labels stand side by side
// once they are a line's height apart across their slant.
bool standApart(const PlacedLabel& a, const PlacedLabel& b, double gap, double lineHeight, double rotation)
{
    const double distance = std::abs(b.at - a.at);
    if (rotation == 0)
        return distance >= (a.width + b.width) / 2 + gap;
    const double radians = qDegreesToRadians(rotation);
    return std::abs(std::sin(radians)) * distance >= lineHeight + gap ||
           std::abs(std::cos(radians)) * distance >= std::max(a.width, b.width) + gap;
}

void spaceLabels(QCPAxis& axis)
{
    if (!axis.visible() || !axis.tickLabels())
        return;
    QVector<QString>& texts = axis.*AxisLabels::member();
    const QVector<double> ticks = axis.tickVector();
    if (ticks.size() != texts.size() || ticks.size() < 2)
        return;
    // Evenly spaced ticks are counted in steps from 0; others by their place.
    const double step = ticks[1] - ticks[0];
    bool even = step > 0;
    for (qsizetype i = 2; even && i < ticks.size(); ++i)
        even = std::abs(ticks[i] - ticks[i - 1] - step) <= step * 1e-6;
    const QFontMetricsF metrics(axis.tickLabelFont());
    // Along a level axis a label takes its text's width, along an upright one its line's height.
    const bool upright = axis.orientation() == Qt::Vertical;
    std::vector<PlacedLabel> labels;
    for (qsizetype i = 0; i < ticks.size(); ++i)
        if (!texts[i].isEmpty())
            labels.push_back({axis.coordToPixel(ticks[i]), upright ? metrics.height() : metrics.horizontalAdvance(texts[i]),
                              even ? qint64(std::llround(ticks[i] / step)) : qint64(i), i});
    if (labels.size() < 2)
        return;
    // A figure's width between two labels side by side, so they read as two; lines above each other need less.
    const double gap = upright ? 2.0 : std::max(4.0, metrics.horizontalAdvance(QLatin1Char('0')));
    const double lineHeight = metrics.height();
    const double rotation = upright ? 0.0 : axis.tickLabelRotation();
    const auto apart = [&](const PlacedLabel& a, const PlacedLabel& b) {
        return standApart(a, b, gap, lineHeight, rotation);
    };
    const auto fits = [&](qint64 stride) {
        const PlacedLabel* last = nullptr;
        for (const PlacedLabel& label : labels) {
            if (label.step % stride != 0)
                continue;
            if (last && !apart(*last, label))
                return false;
            last = &label;
        }
        return last != nullptr;
    };
    const qint64 span = labels.back().step - labels.front().step + 1;
    qint64 stride = 1;
    while (stride < span && !fits(stride))
        ++stride;
    if (stride >= span)
        stride = 1;
    // Labels of uneven ticks may still meet at that stride: one that would meet the label before it is left out.
    const PlacedLabel* last = nullptr;
    for (const PlacedLabel& label : labels) {
        if (label.step % stride != 0 || (last && !apart(*last, label))) {
            texts[label.slot].clear();
            continue;
        }
        last = &label;
    }
}

} // namespace

ChartPlot::ChartPlot(QWidget* parent) : QCustomPlot(parent)
{
    // Also the drawing the base queues for itself, which comes without passing here. A drawing asked for while one
    // is under way (once the plot is laid out, say) is still to come.
    connect(this, &QCustomPlot::beforeReplot, this, [this] { pending = false; });
    // Every drawing lays the plot out first (the screen's, a picture's, the printer's); only then are the labels'
    // places known.
    connect(this, &QCustomPlot::afterLayout, this, &ChartPlot::spaceAxisLabels);
}

void ChartPlot::spaceAxisLabels()
{
    for (QCPAxisRect* rect : axisRects())
        for (QCPAxis* axis : rect->axes())
            spaceLabels(*axis);
}

void ChartPlot::replot(QCustomPlot::RefreshPriority priority)
{
    if (!drawable()) {
        pending = true;
        return;
    }
    if (priority == rpQueuedReplot) {
        // Queued here rather than by the base, so that a drawing in full before it comes stands in for it: a load
        // that empties its charts with a queued drawing and fills them at once draws each of them once. The base's
        // mark of a queued drawing is kept, so that neither queues one while the other's is still to come; the base
        // clears it as each drawing in full starts, so a drawing asked for while one is under way still comes.
        if (!mReplotQueued) {
            mReplotQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (std::exchange(mReplotQueued, false))
                        replot(rpRefreshHint);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    // A drawing the base queues for itself comes back here by name and is checked again then.
    QCustomPlot::replot(priority);
}

bool ChartPlot::drawAheadStep()
{
    if (isVisible() || rect().isEmpty()) {
        aheadStep = 0;
        return false;
    }
    if (aheadSize != size()) {
        aheadSize = size();
        aheadStep = 0;
    }
    if (aheadStep == 0) {
        // As many buffers as the layers need, QCustomPlot's own choice, made at no size yet.
        setViewport(QRect(0, 0, 1, 1));
        setupPaintBuffers();
        setViewport(rect());
    }
    // A buffer a step at the plot's size, its memory taken as it is cleared.
    if (aheadStep < mPaintBuffers.size()) {
        const QSharedPointer<QCPAbstractPaintBuffer>& buffer = mPaintBuffers[aheadStep++];
        buffer->setSize(viewport().size());
        buffer->clear(Qt::transparent);
        return true;
    }
    // Then drawn into them. The first drawing at a new size may ask for a second once it has laid the plot out (the
    // time labels thinned for the width shown).
    for (int pass = 0; pass < 2 && (pass == 0 || pending); ++pass)
        QCustomPlot::replot(rpQueuedRefresh);
    aheadStep = 0;
    return false;
}

void ChartPlot::resizeEvent(QResizeEvent*)
{
    // Paint buffers of no size have no painter: a plot laid out to nothing keeps the buffers it had, and draws
    // into them nothing until it has a size again.
    if (!rect().isEmpty())
        setViewport(rect());
    drawForNewSize();
}

void ChartPlot::showEvent(QShowEvent* event)
{
    QCustomPlot::showEvent(event);
    if (pending)
        drawForNewSize();
}

} // namespace ovira

#include "moc_chart_plot.cpp"
