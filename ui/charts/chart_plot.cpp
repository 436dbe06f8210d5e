#include "ui/charts/chart_plot.h"

namespace ovira {

ChartPlot::ChartPlot(QWidget* parent) : QCustomPlot(parent)
{
    // Also the drawing the base queues for itself, which comes without passing here.
    connect(this, &QCustomPlot::afterReplot, this, [this] { pending = false; });
}

void ChartPlot::replot(QCustomPlot::RefreshPriority priority)
{
    if (!drawable()) {
        pending = true;
        return;
    }
    // A queued drawing comes back here by name and is checked again then.
    QCustomPlot::replot(priority);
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
