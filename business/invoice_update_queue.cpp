#include "business/invoice_update_queue.h"

#include "core/accounts/accounts_replies.h"
#include "core/net/requests.h"
#include "core/thread/task_thread.h"
#include "ui/program_services.h"

#include <QPointer>

namespace ovira {

using namespace Qt::StringLiterals;

InvoiceUpdateQueue::InvoiceUpdateQueue(ProgramServices& services, QObject* parent, int maxInFlight)
    : QObject(parent), m_services(services), m_maxInFlight(maxInFlight)
{
}

void InvoiceUpdateQueue::enqueue(const InvoiceUpdate& update)
{
    m_waiting.push_back(update);
    pump();
}

void InvoiceUpdateQueue::forgetRows()
{
    m_waiting.clear();
    ++m_rows;
    if (m_inFlight == 0)
        Q_EMIT idle();
}

void InvoiceUpdateQueue::pump()
{
    while (m_inFlight < m_maxInFlight && !m_waiting.empty()) {
        const InvoiceUpdate next = m_waiting.front();
        m_waiting.pop_front();
        send(next);
    }
    if (m_inFlight == 0 && m_waiting.empty())
        Q_EMIT idle();
}

void InvoiceUpdateQueue::send(const InvoiceUpdate& update)
{
    ++m_inFlight;
    // Every update reads the stored log-in as it starts, as the other business requests do.
    const FormFields fields =
        invoiceUpdateForm(m_services.ReadSetting(u"username"_s), m_services.ReadSetting(u"password"_s), update.id,
                          update.comment, update.value, randomId());
    const HttpClient& client = m_services.NetHTTPClient1();
    auto reply = std::make_shared<QByteArray>();
    auto thread = std::make_shared<TaskThread>();
    thread->work = [&client, fields, reply] {
        // Setting a month or a comment twice does no harm, so a post that got no answer is tried again; one the
        // service answered, with an error too, has arrived.
        const QString url = WhichURL(client.url(QString::fromLatin1(kAccountsListScript)));
        *reply = retryRequest([&] { return client.postForm(url, fields); }, kTries).body;
    };
    const quint64 rows = m_rows;
    thread->done = [this, update, reply, rows] {
        --m_inFlight;
        if (rows == m_rows)
            Q_EMIT updateFinished(update, isInvoiceUpdateAccepted(*reply));
        pump();
    };
    // Also runs when the queue itself is gone.
    thread->dropped = [self = QPointer<InvoiceUpdateQueue>(this)] {
        if (!self)
            return;
        --self->m_inFlight;
        self->pump();
    };
    const SessionStamp stamp = m_services.signIn().stamp();
    thread->stillWanted = [this, stamp] { return m_services.signIn().isCurrent(stamp, StampScope::SignIn); };
    thread->Start(this, m_services.pool());
}

} // namespace ovira

#include "moc_invoice_update_queue.cpp"
