#pragma once

#include <QObject>
#include <QString>

#include <deque>

namespace ovira {

class ProgramServices;

// One record's new invoiced-until month or comment.
struct InvoiceUpdate {
    QString id;
    bool comment = false;
    QString value;
    // The panel's updates write the new value into the row once the service took it; a row's own comment edit
    // already shows it.
    bool writeBack = false;
};

// Sends the per-record updates a few at a time, so that updating hundreds of rows neither floods the service nor
// holds hundreds of workers. Rows that go (a reload) take their waiting updates with them, and a result that comes
// back for them is dropped.
class InvoiceUpdateQueue : public QObject {
    Q_OBJECT
public:
    // Posts of one update, while none is answered.
    static constexpr int kTries = 5;

    explicit InvoiceUpdateQueue(ProgramServices& services, QObject* parent = nullptr, int maxInFlight = 4);

    void enqueue(const InvoiceUpdate& update);
    // The rows the queued updates belong to are gone.
    void forgetRows();

    int inFlight() const { return m_inFlight; }
    int waiting() const { return int(m_waiting.size()); }
    int maxInFlight() const { return m_maxInFlight; }

Q_SIGNALS:
    // Sent for the rows still shown; accepted is the service's "success".
    void updateFinished(const InvoiceUpdate& update, bool accepted);
    // Nothing is waiting or in flight any more.
    void idle();

private:
    void pump();
    void send(const InvoiceUpdate& update);

    ProgramServices& m_services;
    const int m_maxInFlight;
    std::deque<InvoiceUpdate> m_waiting;
    int m_inFlight = 0;
    quint64 m_rows = 0; // which list of rows the updates in flight belong to
};

} // namespace ovira
