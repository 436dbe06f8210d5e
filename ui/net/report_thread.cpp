#include "ui/net/report_thread.h"

#include "ui/wait/tfrm_wait.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcReportThread, "ovira.reports.thread")

namespace ovira {

using namespace Qt::StringLiterals;

QString TMyThreadReport::scriptOf(const QString& action)
{
    if (action == u"report2.0"_s)
        return u"/actcode/reporting/report2.php"_s;
    if (action == u"birdseye"_s)
        return QString::fromLatin1(kBirdsEyeScript);
    if (action == u"loadschedule"_s || action == u"saveschedule"_s)
        return u"/actcode/apps/reportsSchedule.php"_s;
    return {};
}

bool TMyThreadReport::sendsOnce(const QString& action)
{
    return action == u"report2.0"_s;
}

RequestOptions TMyThreadReport::optionsOf(const QString& action)
{
    RequestOptions options;
    const int timeout = action == u"report2.0"_s ? 120000 : 60000;
    options.connectTimeoutMs = timeout;
    options.responseTimeoutMs = timeout;
    return options;
}

void TMyThreadReport::Execute()
{
    const QString script = scriptOf(MyAction);
    const auto aborted = [this] { return abortFlag && abortFlag->load(); };
    if (!script.isEmpty()) {
        for (int tried = 0; tried < maxTries && !aborted(); ++tried) {
            m_tries.store(tried + 1);
            // A client of its own per try: a broken connection of one try is not reused by the next.
            const HttpClient threadHTTP(sServiceRoot,
                                        sUserAgent.isEmpty() ? QString::fromLatin1(kUserAgent) : sUserAgent);
            RequestOptions options = httpOptions;
            QByteArray body;
            const qint64 cap = options.maxReplyBytes;
            options.sink = [&body, &aborted, cap](const char* data, qsizetype size) {
                if (aborted() || body.size() + size > cap)
                    return false;
                body.append(data, size);
                return true;
            };
            const HttpResult result = threadHTTP.postForm(WhichURL(threadHTTP.url(script)), MyPostData, options);
            // An error status is kept too: the service answered, so the failure is its own, not the connection's,
            // and asking again would only repeat it.
            m_status = result.status;
            if (result.transportOk) {
                m_reply = std::move(body);
                break;
            }
            qCInfo(lcReportThread) << "report try" << tried + 1 << "failed:" << result.error;
            if (result.serviceFailed() || (!result.neverSent && sendsOnce(MyAction)))
                break;
        }
    }
    if (readReply)
        readReply(m_reply);
}

void TMyThreadReport::Synchronized()
{
    // The birds-eye view builds its tiles before the waiting window goes; the PDF frees it first.
    if (MyAction == u"report2.0"_s)
        freeWaitWindow();
    if (ReportDone)
        ReportDone(m_reply);
    freeWaitWindow();
}

void TMyThreadReport::Dropped()
{
    freeWaitWindow();
    if (onDropped)
        onDropped();
}

void TMyThreadReport::freeWaitWindow()
{
    delete frmToFree.data();
    frmToFree = nullptr;
}

} // namespace ovira
