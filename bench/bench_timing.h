#pragma once

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <vector>

#include "core/util/memory_reuse.h"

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

// Keeps the memory a run frees for the next run instead of handing it back to the system. A reply of many megabytes
// is otherwise read into pages fresh from the system on one run and into kept ones on the next, as the allocator's
// history decides, and on a virtual machine a fresh page costs more than reading what goes into it: the program's
// and the bare figures then measure that history rather than the work. For benches that read large replies.
// The program does the same at its start (prepareProgramProcess). OVIRA_ALLOCATOR_DEFAULTS=1 in the environment
// leaves the allocator as glibc sets it, to show what the setting does to a figure.
inline void keepFreedMemory()
{
    if (qEnvironmentVariableIntValue("OVIRA_ALLOCATOR_DEFAULTS") != 1)
        keepFreedMemoryForReuse();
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
