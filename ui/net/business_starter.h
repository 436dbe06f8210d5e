#pragma once

#include "core/business/business_request.h"
#include "core/business/document_queue.h"
#include "ui/net/business_thread.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace ovira {

class ProgramServices;
class TfrmWait;

// Starts business requests for one screen: the stored credentials, the client database and farm the request
// names (the document's own, not whatever is current later), the shared client, the screen's routines, and a
// result that is dropped once the user has signed in again.
class BusinessStarter {
public:
    BusinessStarter(ProgramServices& services, QObject* receiver, const BusinessReplies& replies)
        : m_services(services), m_receiver(receiver), m_replies(replies)
    {
    }

    // The request with the stored credentials filled in.
    BusinessRequest request(const QString& action, bool isQuote) const;
    // Starts it for that client database and farm; `gate` as TMyThreadLoadQuoteDetails::gate.
    void start(const BusinessRequest& request, const QString& groep, const QString& plaas,
               QPointer<TfrmWait> wait = {},
               std::function<bool(const BusinessResult&, bool dropped)> gate = {}) const;

    // A creating or state-changing post: `button` stays disabled until the reply, and the post is sent again
    // (up to twice) only when it never left this machine, so the service never gets it twice.
    void startOnce(const BusinessRequest& request, const QString& groep, const QString& plaas, QPointer<QWidget> button,
                   QPointer<TfrmWait> wait = {}, int attempt = 0) const;

private:
    ProgramServices& m_services;
    QObject* m_receiver;
    const BusinessReplies& m_replies;
};

// The writes of each document go out one at a time, in the order the user made them (SerialWriteQueue), each to
// the document, client database and farm it was made on: opening another document leaves the writes of the one
// before to finish. Only the reply of a document's newest write reaches the display routine (a write whose result
// step is redrawStep redraws the document, so only a newer one of those makes its reply old), and a failure always
// reaches the failure routine. Creating and state-changing posts that never left this machine are sent again, up
// to twice.
// A write may bring its waiting window: it stays up while the write waits and runs, and goes when the write's
// reply arrives (whatever it says) or when its result is dropped.
class DocumentWriteQueue {
public:
    DocumentWriteQueue(const BusinessStarter& starter, QString redrawStep)
        : m_starter(starter), m_redrawStep(std::move(redrawStep))
    {}
    ~DocumentWriteQueue();
    DocumentWriteQueue(const DocumentWriteQueue&) = delete;
    DocumentWriteQueue& operator=(const DocumentWriteQueue&) = delete;

    // The document the next writes belong to.
    void open(const QString& groep, const QString& plaas, const QString& document = {});
    // `wait` only with writes that never merge (a merged write has no window of its own).
    void push(const BusinessRequest& write, const QString& mergeKey = {}, QPointer<TfrmWait> wait = {});
    // Writes of the open document wait or run.
    bool busy() const;
    // A write of the open document that redraws it waits or runs: its reply or its failure settles the lines.
    bool redrawPending() const;

private:
    struct Document {
        QString groep, plaas;
        SerialWriteQueue queue;
        // The windows of the waiting writes, in their order (null for a write without one), and of the one in flight.
        std::deque<QPointer<TfrmWait>> waits;
        QPointer<TfrmWait> inFlightWait;
    };

    QString openKey() const;
    void sendNext(const QString& key);
    void send(const QString& key, const BusinessRequest& write, int attempt);
    // Forgets the documents other than the open one whose writes have all had their reply.
    void forgetFinished();

    const BusinessStarter& m_starter;
    const QString m_redrawStep;
    std::map<QString, Document> m_documents; // by client database, farm and document
    QString m_groep, m_plaas, m_document;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace ovira
