#include "ui/net/business_thread.h"

#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "ui/wait/tfrm_wait.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBusinessThread, "ovira.net.business")

namespace ovira {

void BusinessReplies::QuoteDetailsDone(const QString& action, const QString& reply) const
{
    const auto found = m_routines.constFind(action.toLower());
    if (found != m_routines.constEnd() && found.value())
        found.value()(reply);
}

void TMyThreadLoadQuoteDetails::Execute()
{
    const BusinessAction* row = businessActionFor(sAction);
    if (!row || !client) {
        qCWarning(lcBusinessThread) << "no script for the business action" << sAction;
        return;
    }
    const FormFields fields = businessForm(*this, sCurrentGroep, sCurrentPlaas, randomId());
    const QString address = row->constantAddress ? client->url(row->script) : WhichURL(client->url(row->script));
    const HttpResult result = client->postForm(address, fields);
    if (result.transportOk)
        m_reply = QString::fromUtf8(result.body);
    else
        qCInfo(lcBusinessThread) << "business request" << sAction << "failed:" << result.error;
}

void TMyThreadLoadQuoteDetails::Synchronized()
{
    if (replies)
        replies->QuoteDetailsDone(sAction, m_reply);
    const BusinessAction* row = businessActionFor(sAction);
    if (row && row->freesWaitWindow)
        freeWaitWindow();
}

void TMyThreadLoadQuoteDetails::Dropped()
{
    freeWaitWindow();
}

void TMyThreadLoadQuoteDetails::freeWaitWindow()
{
    if (frmToHide)
        delete frmToHide.data();
    frmToHide = nullptr;
}

} // namespace ovira
