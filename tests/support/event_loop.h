#pragma once

#include "core/thread/my_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <functional>

namespace ovira::test {

// How long a test waits for something it needs before it gives up: far above any real wait, also on a machine slowed
// by a sanitizer or by other builds, since a wait returns as soon as its event comes.
inline constexpr int kWaitCeilingMs = 60000;

// Lets queued result steps run until the condition holds or the time is up.
inline bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs = kWaitCeilingMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// Lets every request of the pool end and its result steps run, also the requests those steps start; false
// when work is still running at the ceiling. For tests that check what a late reply did not change.
inline bool finishRequests(RequestPool& pool, int timeoutMs = kWaitCeilingMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!pool.waitForDone(20))
            continue;
        // Every worker has ended, so every result step is queued. Run them; only when none of them started new
        // work is nothing left (a request a step starts can end, and queue its own step, before this pass is over).
        const quint64 before = pool.started();
        QCoreApplication::processEvents();
        if (pool.started() == before && pool.waitForDone(0))
            return true;
    }
    return false;
}

// Runs the application's event loop as the program does; true when the program ended by itself (exit code
// 0) before the ceiling.
inline bool programEndsWithin(int ceilingMs = kWaitCeilingMs)
{
    bool timedOut = false;
    QTimer ceiling;
    ceiling.setSingleShot(true);
    QObject::connect(&ceiling, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    ceiling.start(ceilingMs);
    return QCoreApplication::exec() == 0 && !timedOut;
}

} // namespace ovira::test
