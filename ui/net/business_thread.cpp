/*
 * Posts one business request on a worker and hands the result to the screen's routines. Execute
 * fills m_result; afterwards Synchronized asks the gate and passes the result to QuoteDetailsDone,
 * while Dropped only tells the gate and frees the waiting window.
 */
#include "ui/net/business_thread.h"

#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "ui/wait/tfrm_wait.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBusinessThread, "ovira.net.business")

namespace ovira {

void BusinessReplies::QuoteDetailsDone(const BusinessResult& result) const
{
    // A routine registered for the action comes before the failure and step routines and gets
    // failed results too, as text. An empty routine registered for an action still ends the search
    // here.
    const auto found = m_routines.constFind(result.request.sAction.toLower());
    if (found != m_routines.constEnd()) {
        if (found.value())
            found.value()(result.text());
        return;
    }
    if (!result.ok) {
        if (m_failure)
            m_failure(result);
        return;
    }
    const auto step = m_steps.constFind(result.step);
    if (step != m_steps.constEnd() && step.value())
        step.value()(result);
}

void TMyThreadLoadQuoteDetails::Execute()
{
    m_result.request = *this;
    m_result.groepnaam = sCurrentGroep;
    m_result.plaasnaam = sCurrentPlaas;
    m_result.step = businessResultStep(*this);
    const BusinessAction* row = businessActionFor(sAction);
    if (!row || !client) {
        qCWarning(lcBusinessThread) << "no script for the business action" << sAction;
        m_result.neverSent = true;
        return;
    }
    // Both posts of an action with two scripts carry these same fields, including the one random
    // id.
    const FormFields fields = businessForm(*this, sCurrentGroep, sCurrentPlaas, randomId());
    const auto addressOf = [&](const QString& script) {
        return row->constantAddress ? client->url(script) : WhichURL(client->url(script));
    };
    if (!row->firstScript.isEmpty()) {
        // The first reply is not used; a failed first post ends the request.
        const HttpResult first = client->postForm(addressOf(row->firstScript), fields);
        // Only a transport failure stops the request here; after an error status the second post
        // still goes out.
        if (!first.transportOk) {
            m_result.neverSent = first.neverSent;
            qCInfo(lcBusinessThread) << "business request" << sAction << "failed:" << first.error;
            return;
        }
    }
    const HttpResult result = client->postForm(addressOf(row->script), fields);
    // Only a success status hands its body on; any other answer failed, whatever page came with it.
    if (result.isHttpOk()) {
        m_result.ok = true;
        m_result.body = result.body;
    } else {
        // With a first script, that post has already been answered, so the request no longer
        // counts as never sent and a gate will not repeat it.
        m_result.neverSent = result.neverSent && row->firstScript.isEmpty();
        qCInfo(lcBusinessThread) << "business request" << sAction << "failed:" << result.error;
    }
}

void TMyThreadLoadQuoteDetails::Synchronized()
{
    // Without a gate the result goes straight on. A gate that returns false stops the routine
    // only; the waiting window below is handled either way.
    if ((!gate || gate(m_result, false)) && replies)
        replies->QuoteDetailsDone(m_result);
    const BusinessAction* row = businessActionFor(sAction);
    if (row && row->freesWaitWindow)
        freeWaitWindow();
}

void TMyThreadLoadQuoteDetails::Dropped()
{
    // The answer is ignored, as no routine runs; the call lets the gate tidy up, such as enabling
    // its button again.
    if (gate)
        gate(m_result, true);
    freeWaitWindow();
}

void TMyThreadLoadQuoteDetails::freeWaitWindow()
{
    if (frmToHide)
        delete frmToHide.data();
    frmToHide = nullptr;
}

} // namespace ovira
