/*
 * Gives two chart menu entries their work: one writes the top-soil chart's rain points to a CSV
 * file, the other posts a request for the field shown. Both do nothing while no field is shown.
 * Their results can arrive after the page has gone, so the callbacks reach it through a QPointer
 * and stay silent once that is null.
 */
#include "graphs/graph_exports.h"

#include "core/graphs/rain_csv.h"
#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/util/files.h"
#include "graphs/chart_menus.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "ui/charts/time_chart.h"
#include "ui/net/post_once.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>

namespace ovira {

using namespace Qt::StringLiterals;

GraphExports::GraphExports(GraphsPage& page, ProgramServices& services, QObject* parent)
    : QObject(parent), m_page(page), m_services(services)
{
    // The actions capture this object, so it must live as long as the menus can call them.
    page.menus->setAction(u"mnuExportRainReadings"_s, [this] { mnuExportReadingsClick(); });
    page.menus->setAction(u"MenuItem19"_s, [this] { MenuItem19Click(); });
}

void GraphExports::mnuExportReadingsClick()
{
    const SessionStamp* shown = m_page.shownField();
    if (!shown)
        return;
    const ChartSeries* rain = nullptr;
    const TimeChart* chart = m_page.charts->chartRegs1;
    // Stops at the first series with that title; the title is an identifier here and must match
    // exactly.
    for (int i = 0; i < chart->seriesCount() && !rain; ++i)
        if (chart->series(i)->title() == u"reen"_s)
            rain = chart->series(i);
    if (!rain || rain->pointCount() == 0) {
        ShowMessageTranslated(u"No rain readings to export"_s, {}, &m_page);
        return;
    }
    const QString land = shown->land;
    std::vector<double> times, values;
    for (int i = 0; i < rain->pointCount(); ++i) {
        times.push_back(rain->timeAt(i));
        values.push_back(rain->valueAt(i));
    }
    // The text is built before the file is chosen and captured by value, so loading another field
    // meanwhile does not change what is saved.
    const QString csv = rainReadingsCsv(land, times, values);

    SaveRequest request;
    request.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.proposedName = rainReadingsFileName(land, QDate::currentDate().toString(u"yyyyMMdd"_s));
    request.title = translated(u"Save rain readings"_s);
    request.filter = u"CSV files (*.csv)"_s;
    // "rain" becomes "rain.csv", while "rain.csv" stays as it is.
    request.pathFor = [](const QString& chosen) { return chosen.contains(u".csv"_s) ? chosen : chosen + u".csv"_s; };
    QPointer<GraphsPage> page = &m_page;
    // The writer refuses a name with nothing before its extension, such as ".csv", by returning
    // false. Otherwise its result is that of the write.
    saveAndOpen(
        request, &m_page,
        [csv](const QString& path) { return !QFileInfo(path).completeBaseName().trimmed().isEmpty() && writeTextUtf8(path, csv); },
        [page](SaveOutcome outcome, const QString& path) {
            // Any outcome other than Saved gets no message from here.
            if (page && outcome == SaveOutcome::Saved)
                ShowPlainMessage(translated(u"Saved file to: "_s) + path, {}, page);
        });
}

void GraphExports::MenuItem19Click()
{
    const SessionStamp* shown = m_page.shownField();
    if (!shown)
        return;
    const SignInState& state = m_services.signIn();
    const FormFields fields{{u"username"_s, state.sCurrentUser}, {u"password"_s, state.sCurrentPassword},
                            {u"groepnaam"_s, shown->groep},        {u"plaasnaam"_s, shown->plaas},
                            {u"field"_s, shown->land},             {u"dl"_s, u"1"_s},
                            {u"id"_s, QString::number(randomId())}};
    // Held by QPointer because the wait form may be destroyed before the reply arrives; deleting
    // the null pointer then does nothing.
    QPointer<TfrmWait> wait = LoadWaitForm(u"Please wait..."_s, m_page.window());
    QPointer<GraphsPage> page = &m_page;
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/getgrafieke.php"_s, fields,
             [wait, page](const HttpResult& result) {
                 // The wait form goes first, whatever the result, so it is not left open behind
                 // the message. Success is not announced; only a failed request is.
                 delete wait.data();
                 if (!result.isHttpOk() && page)
                     ShowMessageTranslated(u"Problem with connection"_s, {}, page);
             });
}

} // namespace ovira

#include "moc_graph_exports.cpp"
