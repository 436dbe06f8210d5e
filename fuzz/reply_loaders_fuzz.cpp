// Feeds any bytes to every reply reader in core, and loads what they read into a fresh memory database.

#include "core/graphs/graph_reply.h"
#include "core/graphs/graph_tables.h"
#include "core/i18n/language_dictionary.h"
#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendations_reply.h"
#include "core/signin/sign_in_replies.h"
#include "core/store/memory_db.h"

#include <cstddef>
#include <cstdint>

using namespace ovira;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so these names are built once per process and not again for each input.
    static const QString groepnaam = QStringLiteral("Demo Groep");
    static const QString plaasnaam = QStringLiteral("Rietvlei");
    static const QString user = QStringLiteral("demo");
    // Wraps the fuzzer's bytes without copying them, so a read past their end isn't hidden by a
    // terminator.
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    // The same bytes go to each reader, whichever reply they resemble, so each also meets input
    // meant for another.
    const RecommendationsReply recommendations = parseRecommendationsReply(body);
    const RainReply rain = parseRainReply(body);
    (void)readLoginReply(body, user);
    const ClientListReply clients = readClientListReply(body, user, QStringLiteral("https://root.example/"));
    const GrafiekeReply graphs = parseGrafiekeReply(body);

    // Building the schema is the slow part, so a fresh database only for a reply the program would load.
    const bool loadable = recommendations.outcome == RecommendationsReply::Outcome::Loaded || rain.isObject ||
                          clients.status == ReplyStatus::Accepted ||
                          graphs.reached > GrafiekeReply::Reached::NoGrafieke;
    if (loadable) {
        MemoryDatabase db([](const QString&) {});
        if (db.connect()) {
            // One usable reply is enough to get here, so the recommendation, rain and graph
            // loaders also run on results their readers refused. The client list is stored just
            // when accepted.
            loadRecommendations(db, groepnaam, plaasnaam, recommendations);
            loadRainReply(db, groepnaam, plaasnaam, rain);
            if (clients.status == ReplyStatus::Accepted)
                storeClientList(db, clients);
            LoadGrafiekData(db, LoadToken{1, groepnaam, plaasnaam, QStringLiteral("Block 1")}, graphs);
        }
    }

    // No pairs, no dictionary: the lookup runs on what the reply supplied.
    if (const auto pairs = LanguageDictionary::pairsFromReply(body)) {
        LanguageDictionary dictionary;
        dictionary.replaceAll(*pairs);
        (void)dictionary.translate(QStringLiteral("Farm"));
    }
    // Zero whatever the input was; findings show as crashes or sanitizer reports.
    return 0;
}
