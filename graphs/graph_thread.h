#pragma once

#include "core/graphs/graph_reply.h"
#include "core/graphs/graph_request.h"
#include "core/graphs/graph_tables.h"
#include "core/net/http_client.h"
#include "core/session/load_token.h"
#include "core/thread/my_thread.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace ovira {

class TfrmWait;

// Fetches one field's graph data ("getgrafieke.php", or "getGrafiekeHist.php" for an archived season) and reads
// the reply on the worker; the two result steps run on the main thread in order. The token names the field it
// was asked for, so the page stores the rows under it and drops a reply that is no longer the newest.
//
// With bWriteReadings the worker goes on, once the first step is queued, to write the load's readings into a
// database of their own (writeGraphReadings), so the first step can draw while the tables are written and the last
// step only puts them in place.
class TMyThreadGrafieke : public MyThread, public GraphRequest {
public:
    const HttpClient* client = nullptr; // NetHTTPClient1
    QPointer<TfrmWait> frmToClose;      // freed by the last step, also when the result is dropped
    LoadToken token;
    bool bWriteReadings = false;

    // What came back: an empty reply after a failed post or a read that failed (reply is never null).
    struct Result {
        bool transportOk = false;
        std::shared_ptr<const GrafiekeReply> reply;
        qsizetype replyBytes = 0;
        std::shared_ptr<GraphReadings> readings; // with bWriteReadings, in GrafiekeDone
    };
    // A screen's own work on the read reply, run on the worker right after reading it, before the first step is
    // queued; it must not touch a widget or a local database.
    std::function<void(const GrafiekeReply&)> GrafiekeRead;
    // The first step, on the main thread as soon as the reply is read.
    std::function<void(const Result&)> GrafiekeShow;
    // The last step.
    std::function<void(const Result&)> GrafiekeDone;

protected:
    void Execute() override;
    void Synchronized() override;
    void Dropped() override;

private:
    void GrafiekeAlmostDone(const Result& read);
    void freeWaitWindow();
    Result m_result;
};

} // namespace ovira
