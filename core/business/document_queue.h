#pragma once

#include "core/business/business_request.h"

#include <QString>

#include <deque>
#include <optional>

namespace ovira {

// Whether a write's reply is the whole document, drawn again (a line added, changed or deleted), or answers
// only the write itself (a comment, the date) and leaves the lines alone.
enum class WriteReply { Redraws, Own };

// The writes of one document, sent one at a time so the service stores them in the order the user made
// them. A write still waiting whose merge key matches a newer one (a comment typed on) is replaced by the newer
// one in its place. Only the reply of the last redrawing write the user made may redraw the document: a comment
// made after a line was added does not keep the line's reply from the screen, since the comment's reply draws
// nothing.
class SerialWriteQueue {
public:
    // Queues a write; true when nothing is in flight, so the caller should send takeNext() now.
    bool push(BusinessRequest write, const QString& mergeKey = {}, WriteReply reply = WriteReply::Redraws);
    // The next write to send, now in flight; nullopt when none waits or one is still in flight.
    std::optional<BusinessRequest> takeNext();
    // The write in flight has its reply; true when its reply shows the newest state: for a redrawing write, no other
    // redrawing write waits behind it; for any other, no write at all waits.
    bool finish();

    bool inFlight() const { return m_inFlight; }
    qsizetype waiting() const { return qsizetype(m_waiting.size()); }
    // A redrawing write waits or is in flight: its reply (or its failure) will settle the lines.
    bool redrawPending() const;

private:
    struct Waiting {
        BusinessRequest write;
        QString mergeKey;
        WriteReply reply = WriteReply::Redraws;
    };
    bool redrawWaiting() const;

    std::deque<Waiting> m_waiting;
    bool m_inFlight = false;
    WriteReply m_inFlightReply = WriteReply::Redraws;
};

} // namespace ovira
