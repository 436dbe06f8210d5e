#pragma once

#include "core/util/memory_reuse.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace ovira {

class RequestPool;

// Gives the memory that loads freed back to the system once the program has settled: no request running, and no
// key or mouse input, for a while after new work ran. Loads in quick succession still reuse the storage the one
// before left (core/util/spare_storage.h); an idle program does not sit on the pages of a large load it no longer
// shows. The hand-back runs on a thread of its own, so the window never waits for it.
class FreedMemoryReturn : public QObject {
    Q_OBJECT
public:
    explicit FreedMemoryReturn(RequestPool& pool, QObject* parent = nullptr, int settleMs = 5000,
                               std::function<void()> giveBack = returnFreedMemory);
    ~FreedMemoryReturn() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void settled();

    RequestPool& m_pool;
    std::function<void()> m_giveBack;
    QTimer m_wait;
    quint64 m_handled = 0; // the pool's count of work at the last hand-back
    std::thread m_worker;
    std::atomic<bool> m_working{false};
};

} // namespace ovira
