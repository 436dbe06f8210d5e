/*
 * Asks the service for a field's flow meter report and passes the file it sends to the shared
 * save-and-open step. A click starts one run, with a wait form up and the chart's legend hidden.
 * The run ends in received() or in the handler for a dropped reply. m_running turns away further
 * clicks in between, so both ends have to clear it.
 */
#include "records/flow_meter_report.h"

#include "core/net/requests.h"
#include "core/records/records_requests.h"
#include "core/util/files.h"
#include "records/records_fetch.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"

#include <QDate>
#include <QStandardPaths>

namespace ovira {

using namespace Qt::StringLiterals;

FlowMeterReport::FlowMeterReport(ProgramServices& services, QWidget* window)
    : QObject(window), m_services(services), m_window(window)
{
}

void FlowMeterReport::mnuFlowMeterReportClick()
{
    const std::optional<SessionStamp> shown = recordsField(m_services, field);
    if (m_running || !shown)
        return;
    m_running = true;
    m_wait = LoadWaitForm(u"Just a second while we generate your report"_s, m_window);
    if (setLegendVisible)
        setLegendVisible(false);
    auto signedIn = wantedWhileSignedIn(m_services);
    auto fetch = fetchRecords(
        m_services, this, QString::fromLatin1(kFlowMeterScript),
        flowReportForm(recordsCredentials(m_services, *shown), shown->land, randomId()), signedIn,
        [this](const HttpResult& result) { received(result); });
    // The report object may be gone when this runs, so it is reached through a guarded pointer.
    fetch->dropped = [self = QPointer(this)] {
        if (!self)
            return;
        delete self->m_wait.data();
        self->m_running = false;
    };
}

void FlowMeterReport::received(const HttpResult& result)
{
    m_running = false;
    // The pointer is guarded: if the form is already gone this deletes null, which does nothing.
    delete m_wait.data();
    if (setLegendVisible)
        setLegendVisible(true);
    if (!result.transportOk) {
        ShowMessageTranslated(u"Problem with connection"_s, {}, m_window);
        return;
    }
    // An answer can arrive intact and still not be a text file. Testing before the save dialog
    // keeps such an answer from being stored as a report.
    if (!isTextFileReply(result)) {
        ShowMessageTranslated(u"The service sent no report; nothing was saved"_s, {}, m_window);
        return;
    }
    SaveRequest request;
    request.folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    request.proposedName =
        u"Hydrovale Flow Meter Report "_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".txt"_s;
    request.title = translated(u"Save Flowmeter Report"_s);
    request.filter = u"Text files (*.txt)"_s;
    if (openFile)
        request.open = openFile;
    // The writer holds its own copy of the body, because result is a reference owned by the
    // caller.
    saveAndOpen(request, m_window, [body = result.body](const QString& path) { return writeFileBytes(path, body); });
}

} // namespace ovira

#include "moc_flow_meter_report.cpp"
