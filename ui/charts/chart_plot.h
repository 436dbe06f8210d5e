#pragma once

#include "ui/charts/qcustomplot_include.h"

namespace ovira {

// The plot every chart of the program is drawn on. A plot that cannot be seen (hidden, or laid out to no size)
// is not drawn: a paint buffer of no size has no painter. It is drawn once, when it is shown at a size.
// Whatever its ticker, the labels along a level axis never stand on each other: once the plot is laid out, only
// every second (third, ...) label is drawn where their measured widths would not fit side by side.
class ChartPlot : public QCustomPlot {
    Q_OBJECT
public:
    explicit ChartPlot(QWidget* parent = nullptr);

    // Stands in for QCustomPlot's own, also for the drawing it queues (which it asks for by name).
    Q_SLOT void replot(QCustomPlot::RefreshPriority priority = QCustomPlot::rpRefreshHint);
    // Shown, on a shown window, at a size.
    bool drawable() const { return isVisible() && width() > 0 && height() > 0; }
    // A drawing asked for while the plot could not be seen, still to come.
    bool drawingPending() const { return pending; }
    // Readies the plot, not shown yet, for its first show at the size it was laid out to, a short step a call: its
    // paint buffers are made at that size, one a step (their fresh memory taken now rather than as it shows), then it
    // is drawn into them. True while steps are left. Nothing is painted on the screen; a plot laid out to no size is
    // left alone.
    bool drawAheadStep();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // How a new size is drawn: at once, painted on the window's next pass, unless a plot wants otherwise.
    virtual void drawForNewSize() { replot(rpQueuedRefresh); }

private:
    void spaceAxisLabels();

    bool pending = false;
    QSize aheadSize; // the size drawAheadStep readies the plot for
    int aheadStep = 0;
};

} // namespace ovira
