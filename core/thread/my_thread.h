#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace ovira {

// The workers that run requests. Results come back to the main thread only while the pool is open.
class RequestPool {
public:
    RequestPool();
    ~RequestPool();

    static RequestPool& global();

    void run(std::function<void()> work);
    // From now on no result step runs; waits up to waitMs for running work. True when all ended.
    bool shutdown(int waitMs);
    bool isShutDown() const { return m_shutDown->load(); }
    bool waitForDone(int waitMs) { return m_pool.waitForDone(waitMs); }
    // Whether a piece of work is running now.
    bool busy() const { return m_pool.activeThreadCount() > 0; }
    // How many pieces of work were handed to the pool so far: a caller that sees it unchanged across a pass of
    // the event loop knows that no result step of that pass started new work.
    quint64 started() const { return m_started.load(); }
    // The shut-down state on its own, for result steps that may run after the pool is gone.
    std::shared_ptr<const std::atomic<bool>> shutDownFlag() const { return m_shutDown; }

private:
    QThreadPool m_pool;
    std::atomic<quint64> m_started{0};
    std::shared_ptr<std::atomic<bool>> m_shutDown = std::make_shared<std::atomic<bool>>(false);
};

// Base of the request threads: Execute runs on a worker and must not touch a widget or a local
// database; the result step then runs on the main thread. The object lives until both are done.
//
// A result is dropped (Dropped runs instead, to free what the thread was handed) when the receiver
// given to Start is gone or stillWanted says the user has moved on; nothing runs once the pool is shut.
class MyThread : public std::enable_shared_from_this<MyThread> {
public:
    virtual ~MyThread();

    void Start(QObject* receiver, RequestPool& pool = RequestPool::global());

    // Checked on the main thread before every result step; usually compares a SessionStamp.
    std::function<bool()> stillWanted;

protected:
    virtual void Execute() = 0;
    virtual void Synchronized() = 0;
    virtual void Dropped() {}

    // Queues one more step for the main thread, with the same checks as the result step.
    void synchronize(std::function<void()> step);

private:
    QPointer<QObject> m_receiver;
    bool m_hasReceiver = false;
    // Outlives the pool: a queued step may run after the pool that started it was destroyed.
    std::shared_ptr<const std::atomic<bool>> m_poolShutDown;
};

} // namespace ovira
