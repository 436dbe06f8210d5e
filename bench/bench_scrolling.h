#pragma once

#include "bench/bench_timing.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

namespace ovira::bench {

// Scrolls a view from top to bottom a screen at a time, painting each screen, and prints the median of `runs`
// passes with the time per screen.
inline void printScreenScrolling(QAbstractScrollArea& view, int runs)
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
    std::printf("scrolling it a screen at a time: %.2f ms for %d screens, %.2f ms per screen\n", ms, steps,
                ms / steps);
}

} // namespace ovira::bench
