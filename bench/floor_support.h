#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <malloc.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace ovira::bench {

// What the heap holds for the program now, all threads' heaps and their mapped blocks together, in MiB: the
// difference across a load is the memory that load keeps while it is shown, whatever the pages resident.
inline double heapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The median of several runs of `work`, in milliseconds, each handed the reply as the network hands it over: in
// bytes of its own that a bare side may parse in place, made before the run's clock starts.
template <typename F> double medianMsOnOwnBytes(int runs, const QByteArray& body, F&& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QByteArray own(body.constData(), body.size());
        QElapsedTimer timer;
        timer.start();
        work(std::move(own));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace ovira::bench
