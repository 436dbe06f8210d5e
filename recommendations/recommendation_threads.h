#pragma once

#include "core/dashboards/hourly_overview.h"
#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendation_forms.h"
#include "core/recommendations/recommendations_reply.h"
#include "core/session/sign_in_state.h"
#include "core/thread/my_thread.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace ovira {

struct FarmListSource;
class MemoryDatabase;

// What a recommendations request brought back, handed to its result step on the main thread.
struct RecommendationsResponse {
    bool transportOk = false;
    QByteArray body; // empty after a failed request
    // The reply read on the worker; not in one-field mode, whose reply is nine text lines.
    std::shared_ptr<const RecommendationsReply> reply;
    // The hourly overview's rows, read on the worker; only in hourly mode (which has no `reply`).
    std::shared_ptr<const HourlyOverview> hourly;
    // The list's rows of a reply that loads, made on the worker from `reply`.
    std::shared_ptr<FarmListSource> listSource;
    // The reply's table rows, written on the worker (writeRecommendationTables) for the result step to put in place,
    // and the database they were written in, for the rain request to write its columns into.
    std::shared_ptr<sql::Image> tables;
    std::shared_ptr<MemoryDatabase> farmTables;
};

// Reads a farm's reply (response.body) on the worker into what the result step needs: the reply, and when it loads,
// the list's rows and the table rows, made side by side.
void readFarmReply(RecommendationsResponse& response, const QString& groep, const QString& plaas);

// Fetches a farm's recommendations ("getaanbevelings.php"), one field's strip (bEenLand) or the hourly
// overview (bHourly). It has an HTTP client of its own with a short connection time-out and tries once.
// The starter fills the request fields, the steps and stillWanted, then starts it.
class TMyThreadRecommendations : public MyThread, public RecommendationsRequest {
public:
    TMyThreadRecommendations();

    QString sServiceRoot;              // "http://host/", read when the request starts
    StatusText* sStatusText = nullptr; // progress for the waiting screens; may be null
    // Texts the thread writes into sStatusText, translated by the starter on the main thread.
    QString sReceivedText;
    QString sProblemText;
    RequestOptions httpOptions;
    // The program's shared client (NetHTTPClient1), so that closing the program ends this request too; the
    // thread's own time-outs go with each request.
    const HttpClient* client = nullptr;

    // Main-thread steps, in this order: Getting (not in one-field mode), Loading, Done.
    std::function<void()> RecommendationsGetting;
    std::function<void()> RecommendationsLoading;
    std::function<void(const RecommendationsResponse&)> RecommendationsDone;
    // Runs instead of the steps above when the result is no longer wanted.
    std::function<void()> onDropped;

protected:
    void Execute() override;
    void Synchronized() override;
    void Dropped() override;

private:
    RecommendationsResponse m_response;
};

// What a rain request brought back.
struct RainResponse {
    bool transportOk = false;
    QByteArray body;
    // The rain columns read on the worker; not for the annual report (bKryReport).
    std::shared_ptr<const RainReply> reply;
    // The farm's rows with the rain columns written, when the request was given them (TMyThreadRain::farmTables).
    std::shared_ptr<sql::Image> farmRows;
};

// Reads a rain reply (response.body) on the worker and, given the farm's rows in a database of their own, writes the
// rain columns into them there.
void readRainReply(RainResponse& response, std::shared_ptr<MemoryDatabase> farmTables, const QString& groep,
                   const QString& plaas);

// Fetches the rain columns of a farm, or with bKryReport the annual rain report of one field
// ("getrain2.php"), once, through the shared client.
class TMyThreadRain : public MyThread, public RainRequest {
public:
    const HttpClient* client = nullptr; // NetHTTPClient1
    StatusText* sStatusText = nullptr;

    // Main-thread steps, in this order: Getting, PleaseWait, Done.
    std::function<void()> RainGetting;
    std::function<void()> RainPleaseWait;
    std::function<void(const RainResponse&)> RainDone;
    std::function<void()> onDropped;
    // The farm's rows as its recommendations load wrote them on its worker; the rain columns go into them here.
    std::shared_ptr<MemoryDatabase> farmTables;

protected:
    void Execute() override;
    void Synchronized() override;
    void Dropped() override;

private:
    RainResponse m_response;
};

// Its own client settings: a farm that does not answer should not keep the list waiting long, while the
// reply itself may take a while (connect 10 s, response 120 s).
RequestOptions recommendationsHttpOptions();

// Makes a request's result wanted only while the user stays where it was made (and the sign-in lasts).
// The state must outlive the request's receiver.
std::function<bool()> wantedWhileCurrent(const SignInState& state, StampScope scope);

} // namespace ovira
