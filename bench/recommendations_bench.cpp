// How long a farm's recommendations reply takes from bytes to rows in the four memory tables, and its rain
// columns after it, for the 60-field sample farm and a 150-field farm made from it; then the rain columns
// alone for farms of up to 960 fields, where a per-field cost that grows with the table shows.

#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendations_reply.h"
#include "core/store/memory_db.h"
#include "standin/recommendation_scripts.h"
#include "standin/sample_data.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace recommendations_bench {

using namespace ovira;

namespace {

using bench::medianMs;

void measure(const standin::Farm& farm)
{
    constexpr int runs = 9;
    const standin::RecommendationOptions options{.today = QDate(2025, 4, 3)};
    const QByteArray reply = standin::recommendationsReply(farm, options);
    const QByteArray rain = standin::rainReply(farm, options);

    MemoryDatabase db;
    db.connect();
    const double parseMs = medianMs(runs, [&] { (void)parseRecommendationsReply(reply); });
    const RecommendationsReply parsed = parseRecommendationsReply(reply);
    const double loadMs = medianMs(runs, [&] { loadRecommendations(db, farm.groepnaam, farm.plaasnaam, parsed); });
    const double rainMs =
        medianMs(runs, [&] { loadRainReply(db, farm.groepnaam, farm.plaasnaam, parseRainReply(rain)); });
    const double fullMs = medianMs(runs, [&] {
        loadRecommendations(db, farm.groepnaam, farm.plaasnaam, parseRecommendationsReply(reply));
        loadRainReply(db, farm.groepnaam, farm.plaasnaam, parseRainReply(rain));
    });

    std::printf("%d fields: reply %.0f KB (%zu blocks, %zu issues, %zu forecast days), rain %.0f KB\n",
                parsed.fieldCount(), reply.size() / 1e3, parsed.splitRows.size(), parsed.assistantRows.size(),
                parsed.forecastRows.size(), rain.size() / 1e3);
    std::printf("  %-34s %8.2f ms\n", "parse (worker thread)", parseMs);
    std::printf("  %-34s %8.2f ms\n", "table rows written (worker)", loadMs);
    std::printf("  %-34s %8.2f ms\n", "rain parse and load", rainMs);
    std::printf("  %-34s %8.2f ms\n", "all of it", fullMs);
}

// The rain reply written into a farm already loaded (on the rain request's worker, into the farm's own rows).
void measureRain(const standin::Farm& farm)
{
    constexpr int runs = 9;
    const standin::RecommendationOptions options{.today = QDate(2025, 4, 3)};
    const RecommendationsReply parsed = parseRecommendationsReply(standin::recommendationsReply(farm, options));
    const RainReply rain = parseRainReply(standin::rainReply(farm, options));
    MemoryDatabase db;
    db.connect();
    loadRecommendations(db, farm.groepnaam, farm.plaasnaam, parsed);
    const double loadMs = medianMs(runs, [&] { loadRainReply(db, farm.groepnaam, farm.plaasnaam, rain); });
    std::printf("rain load, %4d fields (%zu blocks): %8.2f ms\n", parsed.fieldCount(), parsed.splitRows.size(), loadMs);
}

} // namespace

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto sample = standin::SampleData::generate();
    const standin::Farm& rietvlei = sample.farms.front();
    measure(rietvlei);
    measure(standin::widenedFarm(rietvlei, 150));
    for (const int fields : {240, 480, 960})
        measureRain(standin::widenedFarm(rietvlei, fields));
    return 0;
}

const bench::Registration registration{"recommendations_bench", run};

} // namespace recommendations_bench
