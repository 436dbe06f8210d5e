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
//
// Screens that need the request itself register by result step instead (setStep): their routine gets the whole
// result, and a failed request goes to the failure routine, never to a display routine.
class BusinessReplies {
public:
    using Routine = std::function<void(const QString& reply)>;
    using StepRoutine = std::function<void(const BusinessResult& result)>;
    void setRoutine(const QString& action, Routine routine) { m_routines.insert(action.toLower(), std::move(routine)); }
    void setStep(const QString& step, StepRoutine routine) { m_steps.insert(step, std::move(routine)); }
    void setFailure(StepRoutine routine) { m_failure = std::move(routine); }
    // Runs the routine of the action, else the failure routine or the routine of the result step; a result
    // without any is ignored.
    void QuoteDetailsDone(const BusinessResult& result) const;

private:
    QHash<QString, Routine> m_routines;
    QHash<QString, StepRoutine> m_steps;
    StepRoutine m_failure;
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
    // Runs on the main thread before the display routine, also for a dropped result (dropped = true); returning
    // false keeps the display routine from running. The serial document queue uses it.
    std::function<bool(const BusinessResult& result, bool dropped)> gate;

protected:
    void Execute() override;
    void Synchronized() override;
    void Dropped() override;

private:
    void freeWaitWindow();

    BusinessResult m_result; // written by the worker, read by the result step
};

} // namespace ovira
