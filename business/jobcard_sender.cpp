/*
 * Sends job-card requests through the business starter and keeps one widget disabled from the
 * first try to the final result, with retries and dropped replies handled in the callback of send.
 */
#include "business/jobcard_sender.h"

#include "ui/program_services.h"

using namespace Qt::StringLiterals;

namespace ovira {

JobCardSender::JobCardSender(ProgramServices& services, QObject* receiver)
    : m_services(services), m_receiver(receiver), m_starter(services, receiver, m_replies)
{
}

BusinessRequest JobCardSender::request(const QString& action) const
{
    return m_starter.request(action, false);
}

QStringList JobCardSender::credentialLines(const BusinessRequest& request) const
{
    return {u"username="_s + request.sUser, u"password="_s + request.sPW};
}

void JobCardSender::send(const BusinessRequest& request, QPointer<QWidget> lock, Done done, int attempt) const
{
    if (lock)
        lock->setEnabled(false);
    const SignInState& state = m_services.signIn();
    m_starter.start(request, state.sCurrentGroep, state.sCurrentPlaas, {},
                    [this, lock, done, attempt](const BusinessResult& r, bool dropped) {
                        // attempt runs 0, 1, 2, so a third unsent failure goes to done. Returning
                        // here leaves lock disabled through the next try.
                        if (!dropped && !r.ok && r.neverSent && attempt < 2) {
                            send(r.request, lock, done, attempt + 1);
                            return false;
                        }
                        // A dropped reply unlocks too, though done is not called. The QPointer is
                        // null if the widget was destroyed meanwhile.
                        if (lock)
                            lock->setEnabled(true);
                        if (!dropped && done)
                            done(r);
                        return false;
                    });
}

} // namespace ovira
