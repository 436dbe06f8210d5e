#include "ui/net/business_starter.h"

#include "ui/program_services.h"
#include "ui/wait/tfrm_wait.h"

using namespace Qt::StringLiterals;

namespace ovira {

BusinessRequest BusinessStarter::request(const QString& action, bool isQuote) const
{
    BusinessRequest r;
    r.sUser = m_services.ReadSetting(u"username"_s);
    r.sPW = m_services.ReadSetting(u"password"_s);
    if (r.sUser.isEmpty())
        r.sUser = m_services.signIn().sCurrentUser;
    if (r.sPW.isEmpty())
        r.sPW = m_services.signIn().sCurrentPassword;
    r.sAction = action;
    r.bIsQuote = isQuote;
    return r;
}

void BusinessStarter::start(const BusinessRequest& request, const QString& groep, const QString& plaas,
                            QPointer<TfrmWait> wait, std::function<bool(const BusinessResult&, bool)> gate) const
{
    auto thread = std::make_shared<TMyThreadLoadQuoteDetails>();
    static_cast<BusinessRequest&>(*thread) = request;
    thread->sCurrentGroep = groep;
    thread->sCurrentPlaas = plaas;
    thread->client = &m_services.NetHTTPClient1();
    thread->replies = &m_replies;
    thread->frmToHide = wait;
    thread->gate = std::move(gate);
    const SignInState& state = m_services.signIn();
    thread->stillWanted = [&state, signIn = state.signInNumber()] { return state.signInNumber() == signIn; };
    thread->Start(m_receiver, m_services.pool());
}

void BusinessStarter::startOnce(const BusinessRequest& request, const QString& groep, const QString& plaas,
                                QPointer<QWidget> button, QPointer<TfrmWait> wait, int attempt) const
{
    if (button)
        button->setEnabled(false);
    start(request, groep, plaas, wait, [this, groep, plaas, button, wait, attempt](const BusinessResult& r, bool dropped) {
        if (!dropped && !r.ok && r.neverSent && attempt < 2) {
            startOnce(r.request, groep, plaas, button, wait, attempt + 1);
            return false;
        }
        if (button)
            button->setEnabled(true);
        return !dropped;
    });
}

void DocumentWriteQueue::open(const QString& groep, const QString& plaas)
{
    if (groep != m_groep || plaas != m_plaas)
        m_queue.dropWaiting();
    m_groep = groep;
    m_plaas = plaas;
}

void DocumentWriteQueue::push(const BusinessRequest& write, const QString& mergeKey)
{
    if (m_queue.push(write, mergeKey))
        sendNext();
}

void DocumentWriteQueue::sendNext()
{
    if (const std::optional<BusinessRequest> next = m_queue.takeNext())
        send(*next, 0);
}

void DocumentWriteQueue::send(const BusinessRequest& write, int attempt)
{
    std::weak_ptr<int> alive = m_alive;
    m_starter.start(write, m_groep, m_plaas, {}, [this, alive, attempt](const BusinessResult& result, bool dropped) {
        if (alive.expired())
            return false;
        if (!dropped && !result.ok && result.neverSent && attempt < 2) {
            send(result.request, attempt + 1);
            return false;
        }
        const bool newest = m_queue.finish();
        sendNext();
        return !dropped && (newest || !result.ok);
    });
}

} // namespace ovira
