#pragma once

#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace ovira {

class TfrmWait;

// How a post that changes the service's data ended.
enum class WriteOutcome {
    Sukses,       // the script answered "sukses"
    Refused,      // an answer came, but not "sukses"
    NoConnection, // no answer came (after the last try)
};

enum class ReloadAfter { Never, Sukses, Always };

// One post that changes the service's data, run on a worker. A post that deletes or multiplies data goes once:
// after a time-out it may well have reached the service. A setter that only sets a value may keep a few tries, used
// only while no answer comes: a post the service answered, with an error status too, is never sent again.
struct WriteAction {
    QString scriptPath; // "/actcode/apps/..."
    FormFields fields;
    int tries = 1;
    RequestOptions options;
    // A waiting window with this (translated) text while the post runs; none when empty.
    QString waitText;
    // Shown translated when the reply is not "sukses" / when no reply came (a reply with an error status is said to
    // be the service's problem instead); nothing is shown when empty.
    QString refusedMessage;
    QString connectionMessage;
    // The connection message is said for an error status too: for a post whose page names every failure alike.
    bool connectionMessageForErrorStatus = false;
    // Disabled while the post is in flight, so that a second click cannot send it again.
    QList<QPointer<QWidget>> busyWidgets;
    // Checked before the result step; a result the user has moved away from is dropped (no message, no reload).
    std::function<bool()> stillWanted;
    // Hears the outcome on the main thread after the message; then reload runs as reloadAfter says.
    std::function<void(WriteOutcome, const HttpResult&)> done;
    std::function<void()> reload;
    ReloadAfter reloadAfter = ReloadAfter::Never;
};

WriteOutcome writeOutcome(const HttpResult& result);

// The thread behind postWriteAction; kept for callers that want to hold on to it.
class WriteActionThread : public MyThread {
public:
    WriteAction action;
    QString url;
    const HttpClient* client = nullptr;
    QPointer<TfrmWait> waitWindow;

protected:
    void Execute() override;
    void Synchronized() override;
    void Dropped() override;

private:
    void release();
    HttpResult m_result;
};

// Starts the post; the receiver's life bounds the result step. A setter with tries passes tries = 5.
std::shared_ptr<WriteActionThread> postWriteAction(const HttpClient& client, RequestPool& pool, QObject* receiver,
                                                   WriteAction action, QWidget* windowOwner = nullptr);

} // namespace ovira
