#pragma once

#include "bench/bench_timing.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

namespace ovira::bench {

// Scrolls a view from top to bottom a screen at a time, painting each screen; the median of `runs` passes, in
// milliseconds per screen. `screens` receives how many screens one pass paints.
inline double screenScrollingMs(QAbstractScrollArea& view, int runs, int* screens = nullptr)
{
    QPixmap canvas(view.viewport()->size());
    QScrollBar* bar = view.verticalScrollBar();
    const double ms = medianMs(runs, [&] {
        for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
            bar->setValue(value);
            view.viewport()->render(&canvas);
        }
        bar->setValue(0);
    });
    const int steps = bar->maximum() / std::max(1, bar->pageStep()) + 1;
    if (screens)
        *screens = steps;
    return ms / steps;
}

// As screenScrollingMs, printing the time of a whole pass and of one screen.
inline void printScreenScrolling(QAbstractScrollArea& view, int runs)
{
    int steps = 0;
    const double perScreen = screenScrollingMs(view, runs, &steps);
    std::printf("scrolling it a screen at a time: %.2f ms for %d screens, %.2f ms per screen\n", perScreen * steps,
                steps, perScreen);
}

} // namespace ovira::bench
