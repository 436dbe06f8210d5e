/*
 * Lays the crop factors learned by the service over the crop-factor view of the first lower chart.
 * A menu click draws that view, notes the chart's ticket and first date, and starts a worker with
 * a form filled on the main thread. The reply comes back to the main thread, where the waiting
 * window goes and three lines are added. The ticket and the copied field decide whether the reply
 * is still wanted, so the view has to be drawn before the ticket is read.
 */
#include "graphs/learned_crop_factors.h"

#include "core/convert/dates.h"
#include "core/graphs/crop_analysis_replies.h"
#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "graphs/chart_menus.h"
#include "graphs/graphs_page.h"
#include "graphs/lower_chart_views.h"
#include "graphs/moisture_charts.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/series_points.h"
#include "ui/charts/time_chart.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

// sMyStart and sWhichML must be set before this call, since their values go into the form here;
// changing them later has no effect on the request.
void TMyThreadML::prepare(const SignInState& state, const SessionStamp& field, const HttpClient& client)
{
    m_client = &client;
    m_url = WhichURL(client.url(u"/actcode/apps/getMLcropfactors.php"_s));
    m_form = FormFields();
    m_form.add(u"username"_s, state.sCurrentUser)
        .add(u"password"_s, state.sCurrentPassword)
        .add(u"groepnaam"_s, field.groep)
        .add(u"plaasnaam"_s, field.plaas)
        .add(u"land"_s, field.land)
        .add(u"start"_s, sMyStart)
        .add(u"whichml"_s, sWhichML)
        .add(u"id"_s, QString::number(randomId()));
}

void TMyThreadML::Execute()
{
    m_reply = m_client->postForm(m_url, m_form).body;
}

void TMyThreadML::Synchronized()
{
    closeWaitWindow();
    if (MLDone)
        MLDone(m_reply);
}

void TMyThreadML::Dropped()
{
    closeWaitWindow();
}

// Called on both ways out, delivered or dropped. The pointer is null if the window's parent
// already destroyed it, and deleting null does nothing.
void TMyThreadML::closeWaitWindow()
{
    delete frmToClose.data();
    frmToClose = nullptr;
}

LearnedCropFactors::LearnedCropFactors(GraphsPage& page, ProgramServices& services, QWidget* window)
    : QObject(&page), m_page(page), m_services(services), m_window(window)
{
    // One handler serves all four entries; each action holds its own copy of the name, from which
    // scopeOf() picks the scope.
    for (const QString& name : {u"mnuMLCurrentData"_s, u"mnuShowMLThisField"_s, u"mnuMLThisClient"_s,
                                u"mnuMLThisArea"_s})
        page.menus->setAction(name, [this, name] { mnuShowMLThisFieldClick(name); });
}

QString LearnedCropFactors::scopeOf(const QString& entryName)
{
    if (entryName == u"mnuMLCurrentData"_s)
        return u"thisLive"_s;
    if (entryName == u"mnuMLThisClient"_s)
        return u"thisClient"_s;
    if (entryName == u"mnuMLThisArea"_s)
        return u"thisArea"_s;
    return u"thisField"_s;
}

void LearnedCropFactors::mnuShowMLThisFieldClick(const QString& entryName)
{
    const SessionStamp* shown = m_page.shownField();
    if (!shown)
        return;
    // A copy, because the page may show another field by the time the reply is checked against it.
    const SessionStamp field = *shown;
    TimeChart* chart = m_page.charts->chartRegs3;
    // The factors belong over the crop-factor view, whichever lower chart the menu opened on.
    m_page.views->mnuShowDeficitEtoClick(*chart, false);
    // Read after the draw, which itself raises the chart's count; a ticket taken earlier would be
    // stale at once.
    const quint64 ticket = m_page.views->chartTicket(chart);

    // The model learns from seven years at most.
    double start = toDays(toQDate(std::floor(nowAsDays())).addMonths(-84));
    // The later date wins: a CF line starting two years ago starts the request there, one starting
    // ten years ago leaves it at 84 months. An empty line leaves it there too.
    if (const ChartSeries* cf = chart->series(0); cf && cf->pointCount() > 0)
        start = std::max(start, std::floor(cf->timeAt(0)));

    auto* wait = new TfrmWait(m_window ? m_window->window() : nullptr);
    wait->setStatus(u"Doing something amazing..."_s + formatDate(start));
    wait->show();

    const SignInState& state = m_services.signIn();
    auto thread = std::make_shared<TMyThreadML>();
    thread->frmToClose = wait;
    thread->sMyStart = formatDate(start);
    thread->sWhichML = scopeOf(entryName);
    thread->prepare(state, field, m_services.NetHTTPClient1());
    QPointer<TimeChart> target = chart;
    // Only for the field still drawn, and only while the chart still shows the crop-factor view asked for.
    thread->stillWanted = [this, field, ticket, target] {
        return target && m_page.views->chartTicket(target) == ticket && m_page.stillShows(field);
    };
    thread->MLDone = [this](const QByteArray& reply) { LoadMLCropfactors(reply); };
    thread->Start(this, m_services.pool());
}

void LearnedCropFactors::LoadMLCropfactors(const QByteArray& reply)
{
    TimeChart& chart = *m_page.charts->chartRegs3;
    const LearnedFactorsReply read = readLearnedCropFactors(reply);
    {
        // The block ends this update before the message below can open.
        ChartUpdate hold(chart);
        chart.setLegendShown(true);
        // Titles and runs are paired by index, so both arrays must keep the order low, mean, high.
        // Width sets the thicker mean apart, as all three are red.
        const std::pair<QString, double> lines[] = {{u"Low"_s, 0.5}, {u"Mean"_s, 2}, {u"High"_s, 0.5}};
        const PointRun* runs[] = {&read.low, &read.mean, &read.high};
        for (size_t i = 0; i < 3; ++i) {
            ChartSeries& s = chart.addSeries(SeriesKind::Line, lines[i].first, argb(0xFFFF0000));
            s.setLineWidth(lines[i].second);
            s.setData(pointsOf(*runs[i]));
        }
    }
    if (read.isObject && !read.hasMyData)
        ShowPlainMessage(u"No data available yet, did you capture Crop Details under field setup?"_s);
}

} // namespace ovira

#include "moc_learned_crop_factors.cpp"
