#pragma once

#include "core/thread/my_thread.h"

#include <functional>

namespace ovira {

// A request thread given as functions: work runs on a worker, done on the main thread, and dropped instead of
// done when the result is no longer wanted (to free what the request held, a waiting window or a button).
// Whatever work produces goes through state the caller captured by value.
class TaskThread final : public MyThread {
public:
    std::function<void()> work;
    std::function<void()> done;
    std::function<void()> dropped;

protected:
    void Execute() override
    {
        if (work)
            work();
    }
    void Synchronized() override
    {
        if (done)
            done();
    }
    void Dropped() override
    {
        if (dropped)
            dropped();
    }
};

} // namespace ovira
