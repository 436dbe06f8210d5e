/*
 * Turns a click on either of two picture buttons in the probe list's bar into a file on disk,
 * which is then opened. Each click lays a running progress bar over its button, takes a request
 * from the list's newRequest and starts it on the program's pool; the Done handler removes the bar
 * and hands the reply on. The CSV reply is checked before the user is asked for a place, while the
 * KML reply goes straight into a folder under the data folder. Both ways report their end through
 * finish.
 */
#include "dashboards/probe_monitor_exports.h"

#include "core/net/requests.h"
#include "core/util/reply_text.h"
#include "core/dashboards/probe_status.h"
#include "core/util/files.h"
#include "core/util/text.h"
#include "dashboards/probe_monitor_list.h"
#include "dashboards/probe_monitor_thread.h"
#include "ui/program_services.h"
#include "ui/wait/tfrm_wait.h"

#include <QDir>
#include <QProgressBar>
#include <QStandardPaths>
#include <QToolButton>

namespace ovira {

using namespace Qt::StringLiterals;

ProbeMonitorExports::ProbeMonitorExports(ProgramServices& services, ProbeMonitorList& list)
    : QObject(&list), m_services(services), m_list(list)
{
    // Both button pointers are read here, so the list must have made its bar before it makes this
    // object.
    connect(list.Image8, &QToolButton::clicked, this, &ProbeMonitorExports::Image8Click);
    connect(list.imgProbeMonitorGoogle, &QToolButton::clicked, this, &ProbeMonitorExports::imgProbeMonitorGoogleClick);
}

// "probes" becomes "probes.csv" and "probes.csv" stays as it is, while "probes.CSV" becomes
// "probes.CSV.csv".
QString ProbeMonitorExports::csvPathFor(const QString& chosen)
{
    return chosen.contains(u".csv"_s, Qt::CaseSensitive) ? chosen : chosen + u".csv"_s;
}

QProgressBar* ProbeMonitorExports::busyIn(QWidget* picture)
{
    auto* busy = new QProgressBar(picture);
    // An empty range makes Qt show endless movement instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setGeometry(picture->rect());
    busy->show();
    return busy;
}

void ProbeMonitorExports::finish(SaveOutcome outcome, const QString& path)
{
    // The hook may be unset, and calling an empty std::function throws.
    if (finished)
        finished(outcome, path);
}

void ProbeMonitorExports::openSaved(const QString& path)
{
    OpenSavedOrSayWhere(path, open, m_list.window());
}

void ProbeMonitorExports::Image8Click()
{
    // The button owns the bar, so the bar may be gone before the reply comes; the QPointer is then
    // null and deleting it does nothing.
    QPointer<QProgressBar> busy = busyIn(m_list.Image8);
    auto thread = m_list.newRequest(true, false);
    // The filter is copied from the request, so the file is named after what was asked even if the
    // box has changed since. Capturing the request itself would make it keep itself alive.
    thread->Done = [this, busy, filter = thread->sfilter](const HttpResult& result) {
        delete busy.data();
        ExportProbeMonitorCsv(result, filter);
    };
    thread->Start(this, m_services.pool());
}

void ProbeMonitorExports::ExportProbeMonitorCsv(const HttpResult& result, const QString& filter)
{
    // The list always starts with its consultants' line: a reply without it failed, as it does for the list.
    if (!isTextReply(result) || result.body.trimmed().isEmpty()) {
        ShowMessageTranslated(u"Problem getting data, please try again"_s, {}, m_list.window());
        finish(SaveOutcome::Failed, {});
        return;
    }
    // Known before the user is asked for a file: nothing to export asks nothing.
    const std::optional<QByteArray> csv = probeStatusCsv(replyText(result.body));
    if (!csv) {
        ShowMessageTranslated(u"No data to export"_s, {}, m_list.window());
        finish(SaveOutcome::Failed, {});
        return;
    }
    SaveRequest request;
    request.folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    request.proposedName = SafeFileName(u"Probes for "_s + filter);
    request.title = translated(u"Export to CSV File"_s);
    request.filter = translated(u"Comma seperated files"_s) + u" (*.csv)"_s;
    request.pathFor = &ProbeMonitorExports::csvPathFor;
    request.open = [this](const QString& path) { openSaved(path); };
    // The bytes are captured by value, so the writer needs none of this function's locals.
    saveAndOpen(
        request, m_list.lbProbeMonitor, [data = *csv](const QString& path) { return writeFileBytes(path, data); },
        [this](SaveOutcome outcome, const QString& path) { finish(outcome, path); });
}

void ProbeMonitorExports::imgProbeMonitorGoogleClick()
{
    QPointer<QProgressBar> busy = busyIn(m_list.imgProbeMonitorGoogle);
    QPointer<TfrmWait> wait =
        LoadWaitForm(u"Generating KML file, make sure Google Earth is installed"_s, m_list.window());
    auto thread = m_list.newRequest(false, true);
    thread->Done = [this, busy, wait, filter = thread->sfilter](const HttpResult& result) {
        delete busy.data();
        delete wait.data();
        ProbeMonitorKmlDone(result, filter);
    };
    thread->Start(this, m_services.pool());
}

void ProbeMonitorExports::ProbeMonitorKmlDone(const HttpResult& result, const QString& filter)
{
    // An error page, a refusal or a map cut short is no map: writing it would replace the last good file with an
    // empty or broken one and open that.
    if (!result.isHttpOk() || !isWholeKml(result.body)) {
        ShowMessageTranslated(u"Problem getting data, please try again"_s, {}, m_list.window());
        finish(SaveOutcome::Failed, {});
        return;
    }
    const QString folder = QDir(m_services.dataFolder()).filePath(u"Google KMLs"_s);
    // mkpath also succeeds when the folder is already there, so it can run before every write.
    if (!QDir().mkpath(folder)) {
        ShowMessageTranslated(u"Could not save file, try running Ovira as Administrator"_s, {}, m_list.window());
        finish(SaveOutcome::Failed, {});
        return;
    }
    // The filter is a name from the service: it may not lead out of the folder.
    const QString path = safeChildPath(folder, u"Probes for "_s + filter + u".kml"_s);
    if (!writeFileBytes(path, result.body)) {
        ShowSaveFailed(path, m_list.window());
        // Here the path that was tried is passed on; the earlier failures pass an empty one.
        finish(SaveOutcome::Failed, path);
        return;
    }
    // Saved is reported whether or not a program took the file.
    openSaved(path);
    finish(SaveOutcome::Saved, path);
}

} // namespace ovira

#include "moc_probe_monitor_exports.cpp"
