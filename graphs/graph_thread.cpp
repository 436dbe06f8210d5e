#include "graphs/graph_thread.h"

#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGraphThread, "ovira.graphs.thread")

namespace ovira {

using namespace Qt::StringLiterals;

void TMyThreadGrafieke::Execute()
{
    const FormFields fields = grafiekeForm(*this, grafiekeRequestId());
    const HttpResult result = client->postForm(WhichURL(client->url(QString::fromLatin1(grafiekeScript(bHistory)))),
                                               fields);
    m_result.transportOk = result.transportOk;
    if (!result.transportOk)
        qCInfo(lcGraphThread) << "graph data not received:" << result.error;
    m_result.replyBytes = result.transportOk ? result.body.size() : 0;
    // Reading a season of hourly readings is the slow part; the tables are written on the main thread.
    m_result.reply = std::make_shared<const GrafiekeReply>(
        parseGrafiekeReply(result.transportOk ? result.body : QByteArray()));
    if (GrafiekeRead)
        GrafiekeRead(*m_result.reply);
}

void TMyThreadGrafieke::Synchronized()
{
    GrafiekeAlmostDone();
    if (GrafiekeDone)
        GrafiekeDone(m_result);
    freeWaitWindow();
}

void TMyThreadGrafieke::GrafiekeAlmostDone()
{
    if (frmToClose)
        frmToClose->setStatus(translated(u"Almost done"_s));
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
