#pragma once

#include "core/business/business_request.h"
#include "core/thread/my_thread.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>

namespace ovira {

class HttpClient;
class TfrmWait;

// The display routines of the business actions, by action (lower case). The screen that starts a business
// request registers its routines here and gives the request the same object to answer through.
class BusinessReplies {
public:
    using Routine = std::function<void(const QString& reply)>;
    void setRoutine(const QString& action, Routine routine) { m_routines.insert(action.toLower(), std::move(routine)); }
    // Runs the routine of the action; an action without one is ignored.
    void QuoteDetailsDone(const QString& action, const QString& reply) const;

private:
    QHash<QString, Routine> m_routines;
};

// One business request: the starter fills the request fields (BusinessRequest), the groep and plaas current at the
// start, the shared client, the routines and, where the action has one, the waiting window; then starts it. The
// worker posts once to the action's script, never retried; a failed post hands an empty reply on. The waiting
// window is closed after the routine for the actions whose table row says so, and always when the result is dropped.
class TMyThreadLoadQuoteDetails : public MyThread, public BusinessRequest {
public:
    const HttpClient* client = nullptr; // NetHTTPClient1
    QString sCurrentGroep;
    QString sCurrentPlaas;
    const BusinessReplies* replies = nullptr; // owned by the receiver given to Start
    QPointer<TfrmWait> frmToHide;

protected:
    void Execute() override;
    void Synchronized() override;
    void Dropped() override;

private:
    void freeWaitWindow();

    QString m_reply; // written by the worker, read by the result step
};

} // namespace ovira
