/*
 * Lets a document's writes out one at a time, oldest first. A caller pushes, sends what takeNext
 * returns, and calls finish when the reply is in; until then takeNext yields nothing.
 */
#include "core/business/document_queue.h"

#include <algorithm>

namespace ovira {

bool SerialWriteQueue::push(BusinessRequest write, const QString& mergeKey, WriteReply reply)
{
    if (!mergeKey.isEmpty()) {
        for (Waiting& w : m_waiting) {
            if (w.mergeKey == mergeKey) {
                // The newer write takes over the old one's place in line. A write already in
                // flight has left the queue, so it cannot be replaced here.
                w.write = std::move(write);
                w.reply = reply;
                return !m_inFlight;
            }
        }
    }
    m_waiting.push_back({std::move(write), mergeKey, reply});
    return !m_inFlight;
}

std::optional<BusinessRequest> SerialWriteQueue::takeNext()
{
    if (m_inFlight || m_waiting.empty())
        return std::nullopt;
    BusinessRequest next = std::move(m_waiting.front().write);
    m_inFlightReply = m_waiting.front().reply;
    m_waiting.pop_front();
    m_inFlight = true;
    return next;
}

bool SerialWriteQueue::finish()
{
    m_inFlight = false;
    // With an added line in flight and only a comment waiting, this gives true; with a second
    // added line waiting, false.
    return m_inFlightReply == WriteReply::Redraws ? !redrawWaiting() : m_waiting.empty();
}

bool SerialWriteQueue::redrawWaiting() const
{
    return std::any_of(m_waiting.begin(), m_waiting.end(),
                       [](const Waiting& w) { return w.reply == WriteReply::Redraws; });
}

bool SerialWriteQueue::redrawPending() const
{
    return (m_inFlight && m_inFlightReply == WriteReply::Redraws) || redrawWaiting();
}

} // namespace ovira
