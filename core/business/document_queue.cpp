#include "core/business/document_queue.h"

namespace ovira {

bool SerialWriteQueue::push(BusinessRequest write, const QString& mergeKey)
{
    if (!mergeKey.isEmpty()) {
        for (Waiting& w : m_waiting) {
            if (w.mergeKey == mergeKey) {
                w.write = std::move(write);
                return !m_inFlight;
            }
        }
    }
    m_waiting.push_back({std::move(write), mergeKey});
    return !m_inFlight;
}

std::optional<BusinessRequest> SerialWriteQueue::takeNext()
{
    if (m_inFlight || m_waiting.empty())
        return std::nullopt;
    BusinessRequest next = std::move(m_waiting.front().write);
    m_waiting.pop_front();
    m_inFlight = true;
    return next;
}

bool SerialWriteQueue::finish()
{
    m_inFlight = false;
    return m_waiting.empty();
}

} // namespace ovira
