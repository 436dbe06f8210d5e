/*
 * Answers the accuracy report request with a one-page PDF put together as text, once the user's
 * right to the farm is checked.
 */
#include "standin/accuracy_report_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// Enough of a PDF for a viewer to open: one empty page.
QByteArray accuracyPdf(const QString& farm)
{
    // The name lands in a PDF comment line, which viewers skip: the page stays blank, yet the
    // bytes tell which farm was asked for.
    const QByteArray title = farm.toUtf8();
    return "%PDF-1.4\n% Irrigation accuracy analysis: " + title +
           "\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >> endobj\n"
           "trailer << /Root 1 0 R >>\n%%EOF\n";
}

} // namespace

void registerAccuracyReportScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    service.answer(u"/actcode/apps/getbesproeireport.php"_s, [data](const JournalEntry& request) {
        if (!mayUseFarm(*data, request) || request.value(u"action"_s) != u"downloadpdf"_s)
            return deniedReply();
        Reply reply;
        // The untouched Reply has no body, so a caller can meet an answer without a report.
        if (request.value(u"plaasnaam"_s) == u"Leeg"_s)
            return reply;
        reply.body = accuracyPdf(request.value(u"plaasnaam"_s));
        reply.contentType = "application/pdf";
        return reply;
    });
}

} // namespace ovira::standin
