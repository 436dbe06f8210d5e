#include "graphs/graph_thread.h"

#include "core/util/spare_storage.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGraphThread, "ovira.graphs.thread")

namespace ovira {

using namespace Qt::StringLiterals;

void TMyThreadGrafieke::Execute()
{
    const FormFields fields = grafiekeForm(*this, grafiekeRequestId());
    RequestOptions options;
    options.bodyInKeptRoom = true;
    HttpResult result =
        client->postForm(WhichURL(client->url(QString::fromLatin1(grafiekeScript(bHistory)))), fields, options);
    m_result.transportOk = result.transportOk;
    if (!result.transportOk)
        qCInfo(lcGraphThread) << "graph data not received:" << result.error;
    m_result.replyBytes = result.transportOk ? result.body.size() : 0;
    // The storage earlier loads left is kept only as far as this one needs it; a request that brought nothing
    // leaves it for the next, most often the same field asked again.
    if (result.transportOk)
        spare::startLoad(size_t(m_result.replyBytes));
    // Reading and writing a season of readings are the slow parts; both stay off the main thread.
    // The body is given up: read where it lies when it can, its room goes back to the requests once read.
    m_result.reply = shareGrafiekeReply(parseGrafiekeReply(result.transportOk ? std::move(result.body) : QByteArray()));
    if (GrafiekeRead)
        GrafiekeRead(*m_result.reply);
    synchronize([this, read = m_result] { GrafiekeAlmostDone(read); });
    if (bWriteReadings)
        m_result.readings = std::make_shared<GraphReadings>(writeGraphReadings(token, *m_result.reply));
}

void TMyThreadGrafieke::Synchronized()
{
    // A read that failed on the worker (out of memory; MyThread logged it) left no reply: the load ends as one whose
    // reply was no graph data, and is said as such a load is.
    if (!m_result.reply)
        m_result.reply = std::make_shared<const GrafiekeReply>();
    if (GrafiekeDone)
        GrafiekeDone(m_result);
    freeWaitWindow();
}

void TMyThreadGrafieke::GrafiekeAlmostDone(const Result& read)
{
    if (frmToClose)
        frmToClose->setStatus(translated(u"Almost done"_s));
    if (GrafiekeShow)
        GrafiekeShow(read);
}

void TMyThreadGrafieke::Dropped()
{
    freeWaitWindow();
}

void TMyThreadGrafieke::freeWaitWindow()
{
    delete frmToClose.data();
    frmToClose = nullptr;
}

} // namespace ovira
