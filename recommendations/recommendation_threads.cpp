/*
 * Runs two kinds of web request on worker threads, one for recommendations and one for rain, and
 * hands what comes back to steps on the main thread. Execute posts the form and parses the reply
 * into m_response while still on the worker; Synchronized then passes that response on, or Dropped
 * runs when the result is no longer wanted. A farm's rows are also written into a database here,
 * which a later rain request can be given to add its columns to.
 */
#include "recommendations/recommendation_threads.h"

#include "core/store/memory_db.h"
#include "recommendations/recommendations_rows.h"

#include <QLoggingCategory>

#include <future>

Q_LOGGING_CATEGORY(lcRecommendationThreads, "ovira.recommendations.threads")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

void setStatus(StatusText* status, const QString& text)
{
    if (status)
        status->set(text);
}

// Steps are optional: calling an empty std::function would throw, so one the starter left unset is
// skipped.
void runStep(const std::function<void()>& step)
{
    if (step)
        step();
}

} // namespace

TMyThreadRecommendations::TMyThreadRecommendations()
    : sReceivedText(u"Recommendations received. Please wait..."_s), sProblemText(u"Problem with connection"_s),
      httpOptions(recommendationsHttpOptions())
{}

RequestOptions recommendationsHttpOptions()
{
    RequestOptions options;
    options.connectTimeoutMs = 10000;
    options.responseTimeoutMs = 120000;
    return options;
}

void TMyThreadRecommendations::Execute()
{
    setStatus(sStatusText, u"Getting recommendations for "_s + sPlaas.toUpper());
    const FormFields fields = recommendationsForm(*this, randomId());
    if (!bEenLand)
        synchronize([this] { runStep(RecommendationsGetting); });

    const HttpResult result = client->postForm(recommendationsAddress(sServiceRoot, bEenLand), fields, httpOptions);
    // A failed request does not return early. The body stays empty and is still parsed below, so
    // the result step has to tell failure by transportOk and not by a null reply.
    m_response.transportOk = result.transportOk;
    if (result.transportOk) {
        setStatus(sStatusText, sReceivedText);
        m_response.body = result.body;
    } else {
        qCInfo(lcRecommendationThreads) << "recommendations not received:" << result.error;
        setStatus(sStatusText, sProblemText);
    }
    // Reading a large reply and writing its rows are the slow part: both are done here, with the list's rows; the
    // result step only puts the rows in place.
    if (bHourly)
        m_response.hourly = std::make_shared<const HourlyOverview>(parseHourlyOverview(m_response.body));
    else if (!bEenLand)
        readFarmReply(m_response, sGroep, sPlaas);
}

void readFarmReply(RecommendationsResponse& response, const QString& groep, const QString& plaas)
{
    // The reply is set whatever its outcome. Unless that is Loaded, listSource, farmTables and
    // tables stay null.
    response.reply = std::make_shared<const RecommendationsReply>(parseRecommendationsReply(response.body));
    if (response.reply->outcome != RecommendationsReply::Outcome::Loaded)
        return;
    // Neither changes the reply, so the table rows are written on a thread of their own meanwhile.
    std::future<std::shared_ptr<MemoryDatabase>> written =
        std::async(std::launch::async, [reply = response.reply, groep, plaas] {
            return writeRecommendationTables(groep, plaas, *reply);
        });
    response.listSource = makeFarmListSource(response.reply, groep, plaas);
    // Waits for the writing thread; an exception thrown there comes out here.
    response.farmTables = written.get();
    // With no database an empty image stands in, so tables is non-null for a reply that loaded.
    response.tables = std::make_shared<sql::Image>(response.farmTables ? response.farmTables->image() : sql::Image());
}

void TMyThreadRecommendations::Synchronized()
{
    runStep(RecommendationsLoading);
    if (RecommendationsDone)
        RecommendationsDone(m_response);
}

void TMyThreadRecommendations::Dropped()
{
    runStep(onDropped);
}

void TMyThreadRain::Execute()
{
    setStatus(sStatusText, u"Getting rain data for "_s + sPlaas.toUpper());
    const FormFields fields = rainForm(*this, randomId());
    synchronize([this] { runStep(RainGetting); });

    const HttpResult result = client->postForm(WhichURL(client->url(QString::fromLatin1(kRainScript))), fields);
    m_response.transportOk = result.transportOk;
    if (result.transportOk) {
        setStatus(sStatusText, u"Rain data received. Please wait..."_s);
        m_response.body = result.body;
    } else {
        qCInfo(lcRecommendationThreads) << "rain data not received:" << result.error;
        setStatus(sStatusText, u"Problem with connection"_s);
    }
    // The annual report stays as raw body. Otherwise the thread gives up its own hold on
    // farmTables here.
    if (!bKryReport)
        readRainReply(m_response, std::move(farmTables), sGroep, sPlaas);
}

void readRainReply(RainResponse& response, std::shared_ptr<MemoryDatabase> farmTables, const QString& groep,
                   const QString& plaas)
{
    response.reply = std::make_shared<const RainReply>(parseRainReply(response.body));
    const RainReply& reply = *response.reply;
    // Without a database, or with no gauge or block rows, farmRows stays null and only the parsed
    // reply goes back.
    if (!farmTables || (reply.gauge1.empty() && reply.gauge2.empty() && reply.blocks.empty()))
        return;
    if (loadRainReply(*farmTables, groep, plaas, reply))
        response.farmRows = std::make_shared<sql::Image>(farmTables->image());
}

void TMyThreadRain::Synchronized()
{
    runStep(RainPleaseWait);
    if (RainDone)
        RainDone(m_response);
}

void TMyThreadRain::Dropped()
{
    runStep(onDropped);
}

std::function<bool()> wantedWhileCurrent(const SignInState& state, StampScope scope)
{
    // The stamp is taken now and kept by value, while state is held by reference and asked again
    // at each call. Make this when the request starts, or a move made before then goes unnoticed.
    return [&state, stamp = state.stamp(), scope] { return state.isCurrent(stamp, scope); };
}

} // namespace ovira
