#include "ui/freed_memory_return.h"

#include "core/thread/my_thread.h"

namespace ovira {

FreedMemoryReturn::FreedMemoryReturn(RequestPool& pool, QObject* parent, FreedMemoryTiming timing,
                                     std::function<void()> giveBack, std::function<bool()> underPressure)
    : QObject(parent), m_pool(pool), m_giveBack(std::move(giveBack)), m_underPressure(std::move(underPressure)),
      m_quiet(timing.quietMs, UserQuiet::Moves::Counted), m_handled(pool.started())
{
    connect(&m_quiet, &UserQuiet::quiet, this, &FreedMemoryReturn::settled);
    m_quiet.start();
    m_pressureCheck.setInterval(timing.pressureCheckMs);
    connect(&m_pressureCheck, &QTimer::timeout, this, &FreedMemoryReturn::checkPressure);
    m_pressureCheck.start();
}

FreedMemoryReturn::~FreedMemoryReturn()
{
    if (m_worker.joinable())
        m_worker.join();
}

void FreedMemoryReturn::settled()
{
    const quint64 started = m_pool.started();
    // Nothing new since the last hand-back, work still running, or the last hand-back still at it: look again later.
    if (started == m_handled || m_pool.busy() || m_working.load()) {
        m_quiet.start();
        return;
    }
    handBack(started);
    m_quiet.start();
}

void FreedMemoryReturn::checkPressure()
{
    // The system needs the memory more than the next load does: it goes back now, input or work running or not.
    // The files are read only while there is something to give back.
    const quint64 started = m_pool.started();
    if (started == m_handled || m_working.load() || !m_underPressure())
        return;
    handBack(started);
}

void FreedMemoryReturn::handBack(quint64 started)
{
    m_handled = started;
    if (m_worker.joinable())
        m_worker.join(); // ended: m_working is clear
    m_working = true;
    m_worker = std::thread([this] {
        m_giveBack();
        m_working = false;
    });
}

} // namespace ovira

#include "moc_freed_memory_return.cpp"
