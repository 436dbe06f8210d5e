/*
 * Loads one farm's recommendations and then its rain, each through a thread object started on the
 * shared pool, and reports progress and outcome through signals. KryAanbevelings picks the farm
 * and takes a load number; recommendationsDone writes the reply to the memory database and starts
 * the rain step, and rainDone writes the rain and announces the list. The load number and a stamp
 * of the session travel with both steps, so a superseded load can be told from the current one.
 * The list source and farm tables from the first step are kept in members until the rain step
 * takes them.
 */
#include "recommendations/recommendations_loader.h"

#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendations_reply.h"
#include "recommendations/recommendation_threads.h"
#include "recommendations/recommendations_rows.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcRecommendations, "ovira.recommendations")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kProblemWithRecommendations = u"Problem with recommendations. Please try again."_s;

// The page's title once a load of the farm has ended without a list, as it reads over a list.
QString farmTitle(const SessionStamp& farm)
{
    return translated(u"Recommendations: "_s) + (farm.groep + u" - "_s + farm.plaas).toUpper();
}

} // namespace

// The stored settings win over the sign-in state. User and password are looked up separately, so
// an empty setting for one is filled from the sign-in state without touching the other.
QPair<QString, QString> storedCredentials(ProgramServices& services)
{
    QString user = services.ReadSetting(u"username"_s);
    QString password = services.ReadSetting(u"password"_s);
    if (user.isEmpty())
        user = services.signIn().sCurrentUser;
    if (password.isEmpty())
        password = services.signIn().sCurrentPassword;
    return {user, password};
}

// Each label is compared with its stored setting first, so a reply that repeats the known labels
// writes nothing.
void keepRainLabels(ProgramServices& services, const RainReply& reply)
{
    for (const auto& [column, label] : reply.labels) {
        const QString setting = RainReply::labelSetting(column);
        if (services.ReadSetting(setting) != label)
            services.WriteSetting(setting, label);
    }
}

bool loadRain(MemoryDatabase& db, const QString& groep, const QString& plaas, const RainResponse& response,
              bool farmRowsAsLoaded)
{
    // The prepared rows replace the farm's rows whole, which holds only while the tables are still
    // as the load left them. With no rows, an empty set or a failed replacement, the rain is
    // loaded from the reply instead.
    if (farmRowsAsLoaded && response.farmRows && !response.farmRows->isEmpty() &&
        replaceFarmRows(db, groep, plaas, std::move(*response.farmRows)))
        return true;
    return loadRainReply(db, groep, plaas, response.reply ? *response.reply : RainReply());
}

RecommendationsLoader::RecommendationsLoader(ProgramServices& services, QObject* parent)
    : QObject(parent), httpOptions(recommendationsHttpOptions()), m_services(services)
{}

RecommendationsLoader::~RecommendationsLoader() = default;

void RecommendationsLoader::setBusy(bool busy)
{
    // Several paths end the same load, so busyChanged is sent only when the state really changes.
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void RecommendationsLoader::caption(const QString& english)
{
    Q_EMIT captionChanged(translated(english));
}

void RecommendationsLoader::KryAanbevelings()
{
    SignInState& state = m_services.signIn();
    Q_EMIT reportsEnabledChanged(false);
    // This return comes before the busy state is set and a load number is taken, so there is no
    // load to end here.
    if (state.bMustAcceptConditions) {
        if (ShowConditions)
            ShowConditions();
        return;
    }
    setBusy(true);
    state.bHistoryMode = false;

    // "client database - farm": the farm is everything after the first separator.
    const QString tag = selectedFarmTag ? selectedFarmTag() : QString();
    // For "Noord - Plaas - 2" the separator is found at 5, so the client database is "Noord" and
    // the farm, read from position 8, is "Plaas - 2". Without a separator the current farm stays
    // and is loaded again.
    const qsizetype split = tag.indexOf(u" - "_s);
    if (split >= 0) {
        state.sCurrentGroep = tag.left(split).trimmed();
        state.sCurrentPlaas = tag.mid(split + 3).trimmed();
    }
    Q_EMIT titleChanged(translated(u"Loading: "_s) + (state.sCurrentGroep + u" - "_s + state.sCurrentPlaas).toUpper());
    Q_EMIT preparing();
    if (btnweatherstationClick)
        btnweatherstationClick();
    // Raising the number first makes every earlier load outdated: its stillWanted turns false and
    // its endLoad no longer clears the busy state.
    startRecommendations(++m_load);
}

void RecommendationsLoader::startRecommendations(quint64 load)
{
    const SignInState& state = m_services.signIn();
    auto thread = std::make_shared<TMyThreadRecommendations>();
    std::tie(thread->sUser, thread->sPW) = storedCredentials(m_services);
    thread->sGroep = state.sCurrentGroep;
    thread->sPlaas = state.sCurrentPlaas;
    thread->sImperial = state.sImperial;
    thread->bWysHektaar = bPerHectare;
    thread->bBirdsEye = birdsEyeFilterOn && birdsEyeFilterOn();
    thread->sServiceRoot = m_services.NetHTTPClient1().serviceRoot();
    thread->sStatusText = &m_services.sStatusText();
    thread->sReceivedText = translated(thread->sReceivedText);
    thread->sProblemText = translated(thread->sProblemText);
    thread->httpOptions = httpOptions;
    thread->client = &m_services.NetHTTPClient1();

    // Taken together with the farm names above, so the reply is stored under the farm it was asked
    // for, even if the selection changes meanwhile.
    const SessionStamp stamp = state.stamp();
    const auto current = wantedWhileCurrent(state, StampScope::Farm);
    thread->stillWanted = [this, load, current] { return isLatest(load) && current(); };
    // Also runs when the loader is gone, so it must not reach it then.
    thread->onDropped = [loader = QPointer(this), load] {
        if (loader)
            loader->endLoad(load);
    };
    thread->RecommendationsGetting = [this] { caption(u"Getting recommendations"_s); };
    thread->RecommendationsLoading = [this] { caption(u"Loading Recommendations"_s); };
    thread->RecommendationsDone = [this, load, stamp](const RecommendationsResponse& response) {
        recommendationsDone(load, stamp, response);
    };
    thread->Start(this, m_services.pool());
}

void RecommendationsLoader::recommendationsDone(quint64 load, const SessionStamp& stamp,
                                                const RecommendationsResponse& response)
{
    // Dropped before any of the returns below, so what an earlier load left can't be paired with
    // this reply.
    m_listSource.reset();
    m_farmTables.reset();
    // While the full-screen overview is shown a daily reply is dropped: the overview draws only its own hourly
    // replies, and leaving it reloads the list.
    if (bigScreenActive && bigScreenActive()) {
        endLoad(load);
        return;
    }
    if (!response.reply) {
        loadFailed(load, stamp, u"Problem with recommendations received. Please try again."_s);
        return;
    }
    const RecommendationsReply& reply = *response.reply;
    using Outcome = RecommendationsReply::Outcome;
    SignInState& state = m_services.signIn();
    // A reply that doesn't mention the right leaves the known one as it is.
    if (reply.mayEditFields)
        state.bMayEditFields = *reply.mayEditFields;
    switch (reply.outcome) {
    case Outcome::Denied:
        Q_EMIT titleChanged(farmTitle(stamp));
        Q_EMIT denied();
        endLoad(load);
        return;
    case Outcome::NotJson:
    case Outcome::NoSukses:
    case Outcome::NotSukses:
        loadFailed(load, stamp, reply.message);
        return;
    // An unreadable field still passes on the edit right, but the check below then fails before
    // loadRecommendations is called, so the tables keep their rows.
    case Outcome::FieldUnreadable:
    case Outcome::Loaded:
        break;
    }
    Q_EMIT editRightChanged(state.bMayEditFields);

    sql::Image written = response.tables ? std::move(*response.tables) : sql::Image();
    if (reply.outcome != Outcome::Loaded ||
        !loadRecommendations(m_services.memory(), stamp.groep, stamp.plaas, reply, std::move(written))) {
        qCWarning(lcRecommendations) << "recommendations not loaded; the tables keep their rows";
        loadFailed(load, stamp, kProblemWithRecommendations);
        return;
    }
    m_listSource = response.listSource;
    m_farmTables = response.farmTables;
    // Must be read right after the tables are written: rainDone compares against it. If it is 120
    // here and 121 when the rain arrives, something else has written, and the prepared rows and
    // list source are not used.
    m_changesWhenLoaded = m_services.memory().database().totalChanges();
    if (reply.dayLabels)
        m_dayLabels = *reply.dayLabels;
    if (reply.showBirdsEyeFilter)
        Q_EMIT birdsEyeFilterShown();
    Q_EMIT probesRead(reply.currentProbe, reply.secondProbe);
    Q_EMIT titleColourChanged(reply.titleColour);
    // The same load number goes on, and the busy state stays set until the rain step ends.
    startRain(load, false);
}

void RecommendationsLoader::reloadRain()
{
    startRain(m_load, true);
}

void RecommendationsLoader::startRain(quint64 load, bool reload)
{
    const SignInState& state = m_services.signIn();
    auto thread = std::make_shared<TMyThreadRain>();
    thread->client = &m_services.NetHTTPClient1();
    thread->sStatusText = &m_services.sStatusText();
    std::tie(thread->sUser, thread->sPW) = storedCredentials(m_services);
    thread->sGroep = state.sCurrentGroep;
    thread->sPlaas = state.sCurrentPlaas;
    thread->bWysHektaar = bPerHectare;

    const SessionStamp stamp = state.stamp();
    const auto current = wantedWhileCurrent(state, StampScope::Farm);
    thread->stillWanted = [this, load, current] { return isLatest(load) && current(); };
    // A reload of the rain never set the busy state, so it shows no captions and doesn't end the
    // load whose number it borrows.
    if (!reload) {
        // The tables are handed over once; the member is null afterwards.
        thread->farmTables = std::exchange(m_farmTables, nullptr);
        thread->onDropped = [loader = QPointer(this), load] {
            if (loader)
                loader->endLoad(load);
        };
        thread->RainGetting = [this] { caption(u"Getting rain data"_s); };
        thread->RainPleaseWait = [this] { caption(u"Please wait"_s); };
    }
    thread->RainDone = [this, load, reload, stamp](const RainResponse& response) {
        rainDone(reload, stamp, response);
        if (!reload)
            endLoad(load);
    };
    thread->Start(this, m_services.pool());
}

void RecommendationsLoader::rainDone(bool reload, const SessionStamp& stamp, const RainResponse& response)
{
    // The rows written by the load are still as the worker and the list source have them only while nothing else
    // wrote into the tables since.
    std::shared_ptr<FarmListSource> source = std::exchange(m_listSource, nullptr);
    const bool asLoaded = !reload && m_services.memory().database().totalChanges() == m_changesWhenLoaded;
    if (!asLoaded)
        source.reset();
    const RainReply reply = response.reply ? *response.reply : RainReply();
    keepRainLabels(m_services, reply);
    if (!loadRain(m_services.memory(), stamp.groep, stamp.plaas, response, asLoaded)) {
        qCWarning(lcRecommendations) << "rain columns not loaded";
        // Without the source, the list can't show rain that the tables don't hold.
        source.reset();
    }
    // The list is drawn also without rain: the recommendations themselves are in.
    if (reload) {
        Q_EMIT rainReady();
        return;
    }
    // The source came with the recommendations, before the rain was known, so the rain is added to
    // it here as well as to the tables.
    if (source)
        applyRain(*source, reply);
    setBusy(false);
    // The source is available only while listReady is being handled; a slot that runs later finds
    // it null.
    m_listSource = source;
    Q_EMIT listReady();
    m_listSource.reset();
    // KryAanbevelings switched the reports off, and only a load that gets this far switches them
    // on again.
    Q_EMIT reportsEnabledChanged(true);
}

void RecommendationsLoader::loadFailed(quint64 load, const SessionStamp& stamp, const QString& message)
{
    // The busy state ends before failed is sent, so a handler that starts a new load there doesn't
    // have its own busy state cleared.
    endLoad(load);
    Q_EMIT titleChanged(farmTitle(stamp));
    Q_EMIT failed(message);
}

void RecommendationsLoader::endLoad(quint64 load)
{
    // A newer load keeps the indicator for itself.
    if (isLatest(load))
        setBusy(false);
}

} // namespace ovira

#include "moc_recommendations_loader.cpp"
