#pragma once

#include "core/util/memory_pressure.h"
#include "core/util/memory_reuse.h"
#include "ui/user_quiet.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace ovira {

class RequestPool;

// When the memory that loads freed goes back to the system.
struct FreedMemoryTiming {
    // No key or mouse input and no request running for this long: the user has left the graphs, and the next load
    // is no longer likely soon. A user reading a graph for a minute or two still finds the last load's storage kept.
    int quietMs = 10 * 60 * 1000;
    // How often the system is asked whether it is short of memory, while there is something to give back.
    int pressureCheckMs = 2000;
};

// Gives the memory that loads freed back to the system once the program has settled (no request running, and no
// key or mouse input, for the quiet time after new work ran), or at once when the system is short of memory. Loads
// one after the other, also after minutes of reading, reuse the storage the one before left (core/util/
// spare_storage.h, which bounds it); an idle program does not sit on the pages of a large load it no longer shows.
// The hand-back runs on a thread of its own, so the window never waits for it.
class FreedMemoryReturn : public QObject {
    Q_OBJECT
public:
    explicit FreedMemoryReturn(
        RequestPool& pool, QObject* parent = nullptr, FreedMemoryTiming timing = {},
        std::function<void()> giveBack = returnFreedMemory,
        std::function<bool()> underPressure = [] { return memoryUnderPressure(); });
    ~FreedMemoryReturn() override;

private:
    void settled();
    void checkPressure();
    // Hands back what the work since the last hand-back freed, on the worker thread.
    void handBack(quint64 started);

    RequestPool& m_pool;
    std::function<void()> m_giveBack;
    std::function<bool()> m_underPressure;
    // The user at work allocates on the main thread: the hand-back waits until the input, pointer moves too, stops.
    UserQuiet m_quiet;
    QTimer m_pressureCheck;
    quint64 m_handled = 0; // the pool's count of work at the last hand-back
    std::thread m_worker;
    std::atomic<bool> m_working{false};
};

} // namespace ovira
