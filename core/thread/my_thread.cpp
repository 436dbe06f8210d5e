/*
 * Runs requests on a pool of worker threads and brings each result back to the main thread as a
 * queued call. Start keeps the object alive through both stages, and shutting the pool discards
 * steps still waiting.
 */
#include "core/thread/my_thread.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcThreads, "ovira.threads")

namespace ovira {

RequestPool::RequestPool()
{
    // Requests block on the network, not the processor, so more workers than cores is right.
    m_pool.setMaxThreadCount(16);
    m_pool.setExpiryTimeout(30000);
}

RequestPool::~RequestPool()
{
    shutdown(5000);
}

RequestPool& RequestPool::global()
{
    static RequestPool pool;
    return pool;
}

void RequestPool::run(std::function<void()> work)
{
    if (m_shutDown->load())
        return;
    ++m_started;
    m_pool.start(std::move(work));
}

bool RequestPool::shutdown(int waitMs)
{
    // Set before waiting, so that work ending meanwhile queues no step.
    m_shutDown->store(true);
    return m_pool.waitForDone(waitMs);
}

MyThread::~MyThread() = default;

void MyThread::Start(QObject* receiver, RequestPool& pool)
{
    m_receiver = receiver;
    // A destroyed receiver leaves the QPointer null; this flag tells that from a receiver never
    // given.
    m_hasReceiver = receiver != nullptr;
    m_poolShutDown = pool.shutDownFlag();
    // Throws std::bad_weak_ptr unless the object is already held by a shared_ptr.
    auto self = shared_from_this();
    pool.run([self] {
        try {
            self->Execute();
        } catch (const std::exception& e) {
            qCWarning(lcThreads) << "request failed:" << e.what();
        } catch (...) {
            qCWarning(lcThreads) << "request failed";
        }
        // Queued even after Execute threw, so Synchronized must cope with a missing result.
        self->synchronize([self] { self->Synchronized(); });
    });
}

void MyThread::synchronize(std::function<void()> step)
{
    auto* app = QCoreApplication::instance();
    if (!app || m_poolShutDown->load())
        return;
    auto self = shared_from_this();
    QMetaObject::invokeMethod(
        app,
        [self, step = std::move(step)] {
            // Asked again because the pool may have been shut while the step waited in the queue.
            if (self->m_poolShutDown->load())
                return;
            try {
                if ((self->m_hasReceiver && !self->m_receiver) || (self->stillWanted && !self->stillWanted()))
                    self->Dropped();
                else
                    step();
            } catch (const std::exception& e) {
                qCWarning(lcThreads) << "result step failed:" << e.what();
            } catch (...) {
                qCWarning(lcThreads) << "result step failed";
            }
        },
        Qt::QueuedConnection);
}

} // namespace ovira
