#pragma once

#include "core/net/form.h"
#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace ovira {

class TfrmWait;

// The report requests that may take long, one action per run: the birds-eye data, the report PDF and the schedule.
// Unlike the other threads it makes an HTTP client of its own for every try, with the action's time-outs, and
// tries up to five times while no answer comes; a reply of any HTTP status ends the loop (an error status is kept
// as a failure), and no redirect is followed. The report PDF is a report the service keeps: it is tried again only
// when nothing of the request went out. After the last failure the result step still runs, with an empty reply.
class TMyThreadReport : public MyThread {
public:
    FormFields MyPostData;        // posted unchanged, in order
    QString MyAction;             // "birdseye", "report2.0", "loadschedule", "saveschedule"
    QPointer<TfrmWait> frmToFree; // freed by the result step, also when the result is dropped
    QString sServiceRoot;         // "http://host/"
    QString sUserAgent;           // the program's user agent
    // The program's shut-down flag (NetHTTPClient1's abort flag): once set no further try starts and a
    // running transfer ends at its next bytes.
    std::shared_ptr<const std::atomic<bool>> abortFlag;
    int maxTries = 5;
    // The action's time-outs; tests may shorten them.
    RequestOptions httpOptions;

    // Runs on the worker with the reply (empty after five failures), so a large reply is read off the main thread.
    // It may take the reply's bytes (to read them where they lie); the result step then has what it leaves.
    std::function<void(QByteArray& reply)> readReply;
    // The action's result step on the main thread; the reply is the raw body, less what readReply took.
    std::function<void(const QByteArray& reply)> ReportDone;
    // Runs instead of ReportDone when the result is no longer wanted; it must not assume the starter lives.
    std::function<void()> onDropped;

    // The script of an action; empty for an unknown action.
    static QString scriptOf(const QString& action);
    // The time-outs of an action: the report PDF 120 s, the others the client defaults (60 s).
    static RequestOptions optionsOf(const QString& action);

    // An action whose post creates something on the service: a try that sent anything is not repeated.
    static bool sendsOnce(const QString& action);

    // Fills the script's time-outs for MyAction; call after setting it (Start does not).
    void useActionOptions() { httpOptions = optionsOf(MyAction); }
    // How many tries the last run made, for tests.
    int triesMade() const { return m_tries.load(); }
    // The HTTP status the last try was answered with, an error status included; 0 when no answer came. Read it in the
    // result step.
    long replyStatus() const { return m_status; }

protected:
    void Execute() override;
    void Synchronized() override;
    void Dropped() override;

private:
    void freeWaitWindow();

    QByteArray m_reply;
    long m_status = 0;
    std::atomic<int> m_tries{0};
};

inline constexpr char kBirdsEyeScript[] = "/actcode/reporting/birdseyeview2.php";

} // namespace ovira
