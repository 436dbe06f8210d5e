/*
 * Sends business requests on worker threads and keeps the writes to one document in order.
 * BusinessStarter fills in the credentials, sets up the thread and passes a gate along, which
 * decides whether the result goes on to the screen's routines. DocumentWriteQueue builds on this:
 * push queues a write under the open document's key, sendNext takes the next one and send starts
 * it. The gate of that send finishes the write and calls sendNext again, so each reply drives the
 * next write.
 */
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
    // Each credential falls back by itself, so a stored user name can go out with the password of
    // the current sign-in.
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
    // The number is copied now and compared with the live one later, so a new sign-in in between
    // makes the result unwanted.
    thread->stillWanted = [&state, signIn = state.signInNumber()] { return state.signInNumber() == signIn; };
    thread->Start(m_receiver, m_services.pool());
}

void BusinessStarter::startOnce(const BusinessRequest& request, const QString& groep, const QString& plaas,
                                QPointer<QWidget> button, QPointer<TfrmWait> wait, int attempt) const
{
    if (button)
        button->setEnabled(false);
    start(request, groep, plaas, wait, [this, groep, plaas, button, wait, attempt](const BusinessResult& r, bool dropped) {
        // Attempts 0 and 1 can each lead to another, which makes three posts at most. Returning
        // false keeps the failed result from the routines, and the button stays disabled until the
        // last attempt has ended.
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
    // The pointer is null for a write without a window and for a window already destroyed;
    // deleting null does nothing.
    delete wait.data();
    wait = nullptr;
}

} // namespace

// Frees the windows of writes still waiting or in flight. m_alive goes with the object, so the
// gate of a write still running finds it expired and leaves the members alone.
DocumentWriteQueue::~DocumentWriteQueue()
{
    for (auto& [key, doc] : m_documents) {
        for (QPointer<TfrmWait>& wait : doc.waits)
            freeWindow(wait);
        freeWindow(doc.inFlightWait);
    }
}

QString DocumentWriteQueue::openKey() const
{
    // The newline keeps the parts apart: "ab" with "c" and "a" with "bc" give different keys.
    return m_groep + u'\n' + m_plaas + u'\n' + m_document;
}

void DocumentWriteQueue::open(const QString& groep, const QString& plaas, const QString& document)
{
    m_groep = groep;
    m_plaas = plaas;
    m_document = document;
    forgetFinished();
}

void DocumentWriteQueue::forgetFinished()
{
    const QString open = openKey();
    std::erase_if(m_documents, [&open](const auto& entry) {
        const auto& [key, doc] = entry;
        return key != open && !doc.queue.inFlight() && doc.queue.waiting() == 0;
    });
}

bool DocumentWriteQueue::busy() const
{
    const auto found = m_documents.find(openKey());
    return found != m_documents.end() && (found->second.queue.inFlight() || found->second.queue.waiting() > 0);
}

bool DocumentWriteQueue::redrawPending() const
{
    const auto found = m_documents.find(openKey());
    return found != m_documents.end() && found->second.queue.redrawPending();
}

void DocumentWriteQueue::push(const BusinessRequest& write, const QString& mergeKey, QPointer<TfrmWait> wait)
{
    const QString key = openKey();
    Document& doc = m_documents[key];
    doc.groep = m_groep;
    doc.plaas = m_plaas;
    // A merged write leaves the count as it was. With one write waiting, 2 after the push means a
    // new entry that needs its place in waits, and 1 means a merge.
    const qsizetype before = doc.queue.waiting();
    const WriteReply reply = businessResultStep(write).compare(m_redrawStep, Qt::CaseInsensitive) == 0
                                 ? WriteReply::Redraws
                                 : WriteReply::Own;
    const bool sendNow = doc.queue.push(write, mergeKey, reply);
    if (doc.queue.waiting() > before)
        doc.waits.push_back(wait);
    else
        freeWindow(wait); // merged into a waiting write: nothing of its own to wait for
    if (sendNow)
        sendNext(key);
}

void DocumentWriteQueue::sendNext(const QString& key)
{
    const auto found = m_documents.find(key);
    if (found == m_documents.end())
        return;
    Document& doc = found->second;
    if (const std::optional<BusinessRequest> next = doc.queue.takeNext()) {
        if (!doc.waits.empty()) {
            // waits follows the order of the waiting writes, so its front belongs to the write
            // just taken. An empty pointer is moved too, or later windows would go to the wrong
            // write.
            doc.inFlightWait = doc.waits.front();
            doc.waits.pop_front();
        }
        send(key, *next, 0);
    } else {
        // Nothing is left to send, so a document that is no longer the open one can go now.
        forgetFinished();
    }
}

void DocumentWriteQueue::send(const QString& key, const BusinessRequest& write, int attempt)
{
    // Needs an entry under key: sendNext and the gate below both look it up before they call.
    const Document& doc = m_documents.at(key);
    std::weak_ptr<int> alive = m_alive;
    m_starter.start(write, doc.groep, doc.plaas, {}, [this, alive, key, attempt](const BusinessResult& result, bool dropped) {
        // Must come before any use of a member, since the queue may be gone when the reply
        // arrives.
        if (alive.expired())
            return false;
        const auto found = m_documents.find(key);
        if (found == m_documents.end())
            return false;
        if (!dropped && !result.ok && result.neverSent && attempt < 2) {
            // Sent again without finish(), so the write still counts as in flight and later ones
            // keep waiting behind it.
            send(key, result.request, attempt + 1);
            return false;
        }
        freeWindow(found->second.inFlightWait);
        // Kept in a local because found may no longer be valid after sendNext.
        const bool newest = found->second.queue.finish();
        sendNext(key); // may forget the document
        // An older write that succeeded gives false and its reply is not shown; an older one that
        // failed gives true and reaches the failure routine.
        return !dropped && (newest || !result.ok);
    });
}

} // namespace ovira
