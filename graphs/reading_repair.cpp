/*
 * Sends changes of the shown field's stored readings to the service and reloads the graphs
 * afterwards. The constructor hangs the handlers on the page's menu; a posting handler takes the
 * field's stamp and a time from the cursor, fills a WriteAction and hands it to post(). Handlers
 * turn away while m_inFlight is set, so one post has to end before the next starts. The start
 * point of a range delete is kept in the charts' painter state and its field in m_markedOn;
 * setMark() changes the two together. The Fix Readings grid is the other way in, and reports its
 * changes back through readingsChanged.
 */
#include "graphs/reading_repair.h"

#include "core/util/reply_text.h"
#include "core/convert/dates.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "graphs/chart_menus.h"
#include "graphs/field_capacity.h"
#include "graphs/fix_readings_grid.h"
#include "graphs/graph_cursor.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "ui/ask_yes_no.h"
#include "ui/charts/time_chart.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QAction>
#include <QWidget>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

const QString kDeleteScript = u"/actcode/apps/deleteLesings.php"_s;
const QString kFixScript = u"/actcode/apps/fixreadings.php"_s;
const QString kSpikeScript = u"/actcode/crons/detectSpikes.php"_s;
// Shared by the status text, the connectionMessage of the deletes and the spike removal, and the
// box shown when the spike script answers with an error page.
const QString kNoConnection = u"Problem with connection"_s;

// The menu entries that post; each is off while one of them is in flight.
const char* const kPostingEntries[] = {"mnuDeleteUpToHere", "mnuDeleteFromStart", "mnuCheckNewReadings",
                                       "mnuMLFixSpikes"};

// "yyyy/mm/dd hh:mm" of a time in days.
QString toMinute(double days)
{
    // The first 16 characters run up to the minutes; anything after them is cut, not rounded, so
    // 14:27:59 is sent and shown as 14:27.
    return formatDateTime(days).left(16);
}

// The sign-in and field values the delete posts start with ("us", "pw", "groepnaam", "plaasnaam", "land").
FormFields deleteForm(const SignInState& state, const SessionStamp& field)
{
    return FormFields{{u"us"_s, state.sCurrentUser},
                      {u"pw"_s, state.sCurrentPassword},
                      {u"groepnaam"_s, field.groep},
                      {u"plaasnaam"_s, field.plaas},
                      {u"land"_s, field.land}};
}

QString freshId()
{
    // Drawn anew for each post, so two posts with otherwise equal fields normally differ in "id".
    return QString::number(randomId());
}

} // namespace

ReadingRepair::ReadingRepair(GraphsPage& page, ProgramServices& services, QWidget* window)
    : QObject(window), m_page(&page), m_services(services), m_window(window)
{
    // A QPointer turns null when its object is destroyed, so the lambdas below can outlive this
    // object and then do nothing. Capturing plain "this" would leave them with a dangling pointer.
    const QPointer<ReadingRepair> self(this);
    // The page's menus may outlive this object: each entry checks that it is still there.
    const std::pair<const char*, std::function<void(ReadingRepair&)>> entries[] = {
        {"mnuDeleteUpToHere", [](ReadingRepair& r) { r.mnuDeleteUpToThisPointClick(); }},
        {"mnuSetDeleteStart", [](ReadingRepair& r) { r.mnuDeleteFromHereClick(); }},
        {"mnuDeleteFromStart", [](ReadingRepair& r) { r.mnuDeleteEndPointClick(); }},
        {"mnuCheckNewReadings", [](ReadingRepair& r) { r.mnuCheckForNewReadingsClick(); }},
        {"mnuMLFixSpikes", [](ReadingRepair& r) { r.mnuMLFixSpikesClick(); }},
    };
    for (const auto& [name, handler] : entries)
        page.menus->setAction(QString::fromLatin1(name), [self, handler] {
            if (self)
                handler(*self);
        });
    // The probe menu reaches the grid through this hook and passes just the probe; the field and
    // the list of probes are taken from the page when it is called.
    page.fixReadings = [self](const QString& probe) {
        if (self)
            self->openFixReadings(probe);
    };
    // The page announces each load here, which is how a mark set on one field is dropped before it
    // can be used on another.
    connect(&page, &GraphsPage::fieldLoading, this, &ReadingRepair::fieldLoading);
}

ReadingRepair::~ReadingRepair() = default;

bool ReadingRepair::faultMarked() const
{
    // False once the page is gone, so callers that have tested this may use m_page without a test
    // of their own.
    return m_page && m_page->charts->painterState.bFaultData;
}

double ReadingRepair::faultStart() const
{
    // Means something only while faultMarked() is true: clearing the mark leaves the old start
    // time in the painter state.
    return m_page ? m_page->charts->painterState.dFaultStart : 0;
}

void ReadingRepair::setMark(bool marked, double start)
{
    if (!m_page)
        return;
    // The charts paint from this same state, so the mark has no second copy here that could drift
    // from what is drawn.
    MoistureCharts::PainterState& state = m_page->charts->painterState;
    state.bFaultData = marked;
    if (marked)
        state.dFaultStart = start;
    // The stamp is stored with the mark and dropped with it; fieldLoading() compares against it.
    m_markedOn = marked ? std::optional(shownFieldOf(*m_page)) : std::nullopt;
    // The state is plain data that the charts do not watch, so each depth chart is told to draw
    // again.
    for (TimeChart* chart : m_page->charts->depthCharts)
        chart->replotChart();
}

void ReadingRepair::fieldLoading(const QString& groep, const QString& plaas, const QString& land)
{
    // Loading the same field again, for another period for instance, keeps the mark. A different
    // client database, farm or field clears it, and so does a new sign-in, even when the three
    // names are equal.
    if (m_markedOn && (m_markedOn->groep != groep || m_markedOn->plaas != plaas || m_markedOn->land != land ||
                       m_markedOn->signIn != m_services.signIn().signInNumber()))
        setMark(false);
}

void ReadingRepair::setInFlight(bool busy)
{
    // Set before the page is tested, because the handlers rely on the flag even when there are no
    // menu entries to switch.
    m_inFlight = busy;
    if (!m_page)
        return;
    // "mnuSetDeleteStart" is not in the list: marking a start point posts nothing and stays
    // possible during a post.
    for (const char* name : kPostingEntries)
        if (QAction* entry = m_page->menus->entry(QString::fromLatin1(name)))
            entry->setEnabled(!busy);
}

void ReadingRepair::reloadKeepingView(const SessionStamp& stamp)
{
    // A user who went on to another field is loading that one already.
    if (m_page && m_page->stillShows(stamp))
        m_page->Panel24Click();
}

void ReadingRepair::post(WriteAction action)
{
    setInFlight(true);
    // One try only. A repeat after a lost answer could run a delete or a fetch that the service
    // had already carried out.
    action.tries = 1;
    action.options = requestOptions;
    // Taken out before action.done is replaced, so the handler's own callback can be called from
    // inside the wrapper.
    auto heard = std::move(action.done);
    action.done = [this, heard](WriteOutcome outcome, const HttpResult& result) {
        // Released first, whatever the outcome, so a failed post does not leave the menu entries
        // off and the callback below already finds the object idle.
        setInFlight(false);
        // An error page of the server is no answer of the script either.
        const bool answered = outcome != WriteOutcome::NoConnection && result.isHttpOk();
        m_services.sStatusText().set(answered ? u"Done"_s : kNoConnection);
        if (heard)
            heard(outcome, result);
    };
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), m_window);
}

void ReadingRepair::mnuDeleteUpToThisPointClick()
{
    if (m_inFlight || !m_page || !m_page->shownField())
        return;
    // Time and field are fixed before the question is asked. The cursor or the page may move on
    // while it is open, and the delete must match the text the user said Yes to.
    const QString upTo = toMinute(m_page->cursor->dChartClickTime);
    const SessionStamp stamp = *m_page->shownField();
    askYesNo(u"Delete readings up to "_s + upTo + u"?"_s, m_window, [this, upTo, stamp] {
        // Tested again because the question does not hold up the program: another post may have
        // started, or another field may be shown, by the time Yes is pressed.
        if (m_inFlight || !m_page || !m_page->stillShows(stamp))
            return;
        WriteAction action;
        action.scriptPath = kDeleteScript;
        action.fields = deleteForm(m_services.signIn(), stamp);
        // Only an end is sent, with no "dbegin"; that is what sets this post apart from the range
        // delete, which uses the same script.
        action.fields.add(u"deinde"_s, upTo).add(u"id"_s, freshId());
        action.waitText = translated(u"Deleting records up to "_s) + upTo;
        action.refusedMessage = u"Problem deleting readings"_s;
        action.connectionMessage = kNoConnection;
        action.reload = [this, stamp] { reloadKeepingView(stamp); };
        action.reloadAfter = ReloadAfter::Always;
        post(std::move(action));
    });
}

void ReadingRepair::mnuDeleteFromHereClick()
{
    if (m_page && m_page->shownField())
        setMark(true, m_page->cursor->dCurTime);
}

void ReadingRepair::mnuDeleteEndPointClick()
{
    if (m_inFlight || !faultMarked() || !m_page->shownField())
        return;
    // The end point may lie left of the mark. With the mark at 45000.5 and the cursor at 44999.25
    // the two are swapped, so "dbegin" is sent as the earlier time.
    double start = faultStart(), end = m_page->cursor->dCurTime;
    if (end < start)
        std::swap(start, end);
    askDeleteRange(start, end);
}

void ReadingRepair::askDeleteRange(double start, double end)
{
    const QString from = toMinute(start), to = toMinute(end);
    const SessionStamp stamp = *m_page->shownField();
    const QString question = u"Delete all readings from "_s + from + u" to "_s + to + u"?"_s;
    // The mark stays after No, so another end point can be chosen for it.
    askYesNo(question, m_window, [this, from, to, stamp] {
        // The mark is tested as well: a load of another field clears it while the question is
        // open, and coming back to the first field does not restore it.
        if (m_inFlight || !faultMarked() || !m_page || !m_page->stillShows(stamp))
            return;
        // Cleared before the post goes out, so a range is used once; after a failed delete the
        // start point has to be set again.
        setMark(false);
        WriteAction action;
        action.scriptPath = kDeleteScript;
        action.fields = deleteForm(m_services.signIn(), stamp);
        action.fields.add(u"dbegin"_s, from).add(u"deinde"_s, to).add(u"id"_s, freshId());
        action.waitText = translated(u"Deleting records up to "_s) + to;
        action.refusedMessage = u"Problem deleting readings"_s;
        action.connectionMessage = kNoConnection;
        action.reload = [this, stamp] { reloadKeepingView(stamp); };
        action.reloadAfter = ReloadAfter::Always;
        post(std::move(action));
    });
}

void ReadingRepair::mnuCheckForNewReadingsClick()
{
    if (m_inFlight || !m_page || !m_page->shownField())
        return;
    // No question is asked here, unlike for the deletes: the post goes as soon as the entry is
    // chosen.
    const SignInState& state = m_services.signIn();
    const SessionStamp stamp = *m_page->shownField();
    WriteAction action;
    action.scriptPath = kFixScript;
    // "startat" is a date without a time, so the fetch is asked for from a day and not from the
    // minute that was clicked.
    action.fields = FormFields{{u"username"_s, state.sCurrentUser}, {u"password"_s, state.sCurrentPassword},
                               {u"groepnaam"_s, stamp.groep},         {u"plaasnaam"_s, stamp.plaas},
                               {u"land"_s, stamp.land},               {u"reload"_s, u"1"_s},
                               {u"startat"_s, formatDate(m_page->cursor->dChartClickTime)}, {u"id"_s, freshId()}};
    // The service's answer says nothing useful; only a lost post is worth a word.
    action.connectionMessage = u"There was a problem, please check if readings was updated or try again"_s;
    action.reload = [this, stamp] { reloadKeepingView(stamp); };
    action.reloadAfter = ReloadAfter::Always;
    post(std::move(action));
}

void ReadingRepair::mnuMLFixSpikesClick()
{
    if (m_inFlight || !m_page || !m_page->shownField())
        return;
    const SignInState& state = m_services.signIn();
    const SessionStamp stamp = *m_page->shownField();
    WriteAction action;
    action.scriptPath = kSpikeScript;
    action.fields = FormFields{{u"us"_s, state.sCurrentUser},         {u"pw"_s, state.sCurrentPassword},
                               {u"groepnaam"_s, stamp.groep},         {u"plaasnaam"_s, stamp.plaas},
                               {u"probeno"_s, m_page->sCurrentProbe}, {u"id"_s, freshId()}};
    action.connectionMessage = kNoConnection;
    // The service's own words say what it removed; an error page of the server is not shown as such.
    action.done = [](WriteOutcome outcome, const HttpResult& result) {
        // A lost connection already has its text in connectionMessage; a second box would repeat
        // it.
        if (outcome == WriteOutcome::NoConnection)
            return;
        ShowMessageTranslated(result.isHttpOk() ? replyText(result.body).trimmed() : kNoConnection);
    };
    // The spike removal reloads the field with its usual period.
    action.reload = [this, stamp] {
        if (m_page && m_page->stillShows(stamp))
            m_page->reloadShownField();
    };
    action.reloadAfter = ReloadAfter::Always;
    post(std::move(action));
}

void ReadingRepair::openFixReadings(const QString& probe)
{
    if (!m_page || !m_page->shownField())
        return;
    // The probes the grid offers are the page's first and second. Blank ones are left out, so a
    // field with one probe gives a list of one.
    QStringList probes;
    for (const QString& p : {m_page->sCurrentProbe.trimmed(), m_page->sSecondProbe.trimmed()})
        if (!p.isEmpty())
            probes << p;
    openFixReadings(probe, *m_page->shownField(), probes);
}

void ReadingRepair::openFixReadings(const QString& probe, const SessionStamp& field, const QStringList& probes)
{
    if (!m_page)
        return;
    // Built on first use and then reused. m_grid is a QPointer, so a grid that has been destroyed
    // reads as null and is built afresh.
    if (!m_grid) {
        m_grid = new FixReadingsGrid(m_services, m_window);
        m_grid->setWindowFlag(Qt::Window);
        m_grid->setWindowTitle(translated(u"Fix Readings"_s));
        m_grid->resize(1100, 640);
        // A changed reading shows on the graphs of its field, over the same period.
        connect(m_grid, &FixReadingsGrid::readingsChanged, this, [this](const SessionStamp& stamp) {
            // While a post is in flight its own reload is still to come, so none is started here.
            if (!m_inFlight)
                reloadKeepingView(stamp);
        });
    }
    // The list of probes is set before one of them is opened, also on a reused grid that may still
    // hold those of another field.
    m_grid->setProbes(probes);
    m_grid->FixReadingsOfProbe(field, probe);
    m_grid->show();
    m_grid->raise();
    m_grid->activateWindow();
}

} // namespace ovira

#include "moc_reading_repair.cpp"
