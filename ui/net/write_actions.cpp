/*
 * Runs one data-changing post on a worker and turns its answer into a message, a callback and
 * perhaps a reload. postWriteAction disables the busy widgets, opens the waiting window and starts
 * the thread; Execute posts, and then either Synchronized handles the result or Dropped only
 * cleans up. Both go through release, so the window and the widgets are given back either way.
 */
#include "ui/net/write_actions.h"

#include "core/net/requests.h"
#include "ui/failure_message.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWriteAction, "ovira.writeaction")

namespace ovira {

WriteOutcome writeOutcome(const HttpResult& result)
{
    if (!result.transportOk)
        return WriteOutcome::NoConnection;
    return isSukses(result) ? WriteOutcome::Sukses : WriteOutcome::Refused;
}

// A tries of 0 or less still posts once.
void WriteActionThread::Execute()
{
    // Only a post that got no answer is sent again: one the service answered, with an error status too, arrived.
    m_result =
        retryRequest([this] { return client->postForm(url, action.fields, action.options); }, std::max(1, action.tries));
    if (!m_result.transportOk)
        qCInfo(lcWriteAction) << "no answer from" << addressForLog(url) << m_result.error;
}

void WriteActionThread::release()
{
    if (waitWindow)
        delete waitWindow.data();
    for (const QPointer<QWidget>& widget : std::as_const(action.busyWidgets))
        if (widget)
            widget->setEnabled(true);
}

void WriteActionThread::Dropped()
{
    release();
}

void WriteActionThread::Synchronized()
{
    // Released first, so the messages do not appear beside the waiting window, and done may
    // disable the widgets again without release undoing it.
    release();
    const WriteOutcome outcome = writeOutcome(m_result);
    // Said before the reload starts: should the reload fail as well, its message follows this one.
    if (outcome == WriteOutcome::Refused && !action.refusedMessage.isEmpty())
        ShowFailureMessage(action.refusedMessage);
    if (outcome == WriteOutcome::NoConnection && !action.connectionMessage.isEmpty())
        ShowFailureMessage(action.connectionMessageForErrorStatus
                               ? action.connectionMessage
                               : requestFailureText(m_result, action.connectionMessage));
    if (action.done)
        action.done(outcome, m_result);
    // With Sukses a refused post does not reload; with Always it does, and so does one that got no
    // answer.
    const bool reload = action.reloadAfter == ReloadAfter::Always
                        || (action.reloadAfter == ReloadAfter::Sukses && outcome == WriteOutcome::Sukses);
    if (reload && action.reload)
        action.reload();
}

std::shared_ptr<WriteActionThread> postWriteAction(const HttpClient& client, RequestPool& pool, QObject* receiver,
                                                   WriteAction action, QWidget* windowOwner)
{
    auto thread = std::make_shared<WriteActionThread>();
    thread->url = WhichURL(client.url(action.scriptPath));
    thread->client = &client;
    for (const QPointer<QWidget>& widget : std::as_const(action.busyWidgets))
        if (widget)
            widget->setEnabled(false);
    if (!action.waitText.isEmpty())
        thread->waitWindow = LoadWaitForm(action.waitText, windowOwner);
    // Copied before action is moved away on the next line; Start comes last because the worker may
    // read these fields at once.
    thread->stillWanted = action.stillWanted;
    thread->action = std::move(action);
    thread->Start(receiver, pool);
    return thread;
}

} // namespace ovira
