/*
 * Answers a bug report with a short text verdict: the sender is checked first, then the message,
 * and the first failed check decides.
 */
#include "standin/bug_report_scripts.h"

#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

Reply plainText(const QByteArray& text)
{
    // Refusals carry status 200 too, so only the text tells them from success.
    return Reply{200, text, "text/plain; charset=UTF-8"};
}

} // namespace

void registerBugReportScripts(StandIn& service)
{
    // The handler holds the service by reference, so the service must outlive it.
    service.answer(u"/actcode/app/bugreport.php"_s, [&service](const JournalEntry& request) {
        if (!service.sampleData().user(request.value(u"username"_s)))
            return plainText("Denied");
        const QString message = request.value(u"msg"_s);
        // Spaces or line breaks alone count as blank.
        if (message.trimmed().isEmpty())
            return plainText("No message");
        if (message.contains(QString::fromUtf16(kBugReportFailureMarker)))
            return plainText("Mailer Error: could not send the report");
        return plainText("SUCCESS");
    });
}

} // namespace ovira::standin
