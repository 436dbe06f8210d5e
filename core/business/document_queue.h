#pragma once

#include "core/business/business_request.h"

#include <QString>

#include <deque>
#include <optional>

namespace ovira {

// The writes of one document, sent one at a time so the service stores them in the order the user made
// them. A write still waiting whose merge key matches a newer one (a comment typed on) is replaced by the newer
// one in its place; only the reply of the last write the user made may redraw the document.
class SerialWriteQueue {
public:
    // Queues a write; true when nothing is in flight, so the caller should send takeNext() now.
    bool push(BusinessRequest write, const QString& mergeKey = {});
    // The next write to send, now in flight; nullopt when none waits or one is still in flight.
    std::optional<BusinessRequest> takeNext();
    // The write in flight has its reply; true when no write waits behind it, so its reply shows the newest state.
    bool finish();

    bool inFlight() const { return m_inFlight; }
    qsizetype waiting() const { return qsizetype(m_waiting.size()); }

private:
    struct Waiting {
        BusinessRequest write;
        QString mergeKey;
    };
    std::deque<Waiting> m_waiting;
    bool m_inFlight = false;
};

} // namespace ovira
