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

namespace {

void freeWindow(QPointer<TfrmWait>& wait)
{
    delete wait.data();
    wait = nullptr;
}

} // namespace

DocumentWriteQueue::~DocumentWriteQueue()
{
    dropWaiting();
    freeWindow(m_inFlightWait);
}

void DocumentWriteQueue::open(const QString& groep, const QString& plaas, const QString& document)
{
    if (groep != m_groep || plaas != m_plaas || document != m_document)
        dropWaiting();
    m_groep = groep;
    m_plaas = plaas;
    m_document = document;
}

void DocumentWriteQueue::dropWaiting()
{
    m_queue.dropWaiting();
    for (QPointer<TfrmWait>& wait : m_waits)
        freeWindow(wait);
    m_waits.clear();
}

void DocumentWriteQueue::push(const BusinessRequest& write, const QString& mergeKey, QPointer<TfrmWait> wait)
{
    const qsizetype before = m_queue.waiting();
    const bool sendNow = m_queue.push(write, mergeKey);
    if (m_queue.waiting() > before)
        m_waits.push_back(wait);
    else
        freeWindow(wait); // merged into a waiting write: nothing of its own to wait for
    if (sendNow)
        sendNext();
}

void DocumentWriteQueue::sendNext()
{
    if (const std::optional<BusinessRequest> next = m_queue.takeNext()) {
        if (!m_waits.empty()) {
            m_inFlightWait = m_waits.front();
            m_waits.pop_front();
        }
        send(*next, 0);
    }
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
        freeWindow(m_inFlightWait);
        const bool newest = m_queue.finish();
        sendNext();
        return !dropped && (newest || !result.ok);
    });
}

} // namespace ovira
