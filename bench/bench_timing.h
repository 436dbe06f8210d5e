#pragma once

#include "core/util/spare_storage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ovira::bench {

// The median of several runs of the work, in milliseconds.
template <typename F> double medianMs(int runs, F&& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs the event loop as the program's own runs, asleep between events, until `done()` holds or `ms` have passed;
// whether it holds. A loop that polls instead keeps a core busy that the program's workers would have had.
template <typename Done> bool runEventLoopUntil(Done&& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // A timer may fire a little early: it is set again for what is left, so the wait never outlasts `ms` with
    // nothing else happening.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    while (!done() && timer.elapsed() < ms) {
        if (!deadline.isActive())
            deadline.start(int(std::max<qint64>(1, ms - timer.elapsed())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

// The event loop for `ms`, and nothing else happening, as in a program whose user reads what it shows.
inline void runEventLoopFor(int ms)
{
    runEventLoopUntil([] { return false; }, ms);
}

// "--no-reuse" as the first argument (taken off here): the program keeps no storage of a load for the next one, so
// the figures show glibc's allocator as it comes beside the program's. Says which it is.
inline const char* storageReuseAsAsked(int& argc, char**& argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--no-reuse") == 0) {
        // The program's name stays first: Qt names the run (and its temporary folders) after it.
        for (int i = 1; i < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
        spare::setKeeping(false);
        return "no storage kept between loads (glibc's allocator as it comes)";
    }
    return "the program's: a load's storage kept for the next one";
}

// A memory figure of this process from /proc/self/status ("VmRSS" resident now, "VmHWM" its peak), in MiB.
inline double processMemoryMiB(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

} // namespace ovira::bench
