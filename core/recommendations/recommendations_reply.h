#pragma once

#include "core/json/json.h"
#include "core/store/sqlite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ovira {

class MemoryDatabase;

// One value of a row as it goes into the memory database: the text as received, or a number that
// was parsed from it for the columns that keep numbers.
struct ReplyCell {
    std::string_view text;
    double number = 0;
    bool isNumber = false;
};

// What "getaanbevelings.php" answered for a farm, read once (off the main thread if need be) and
// written into the tables later by loadRecommendations on the main thread.
struct RecommendationsReply {
    enum class Outcome {
        Loaded,          // rows ready to load
        Denied,          // the user may not see the farm
        NotJson,         // empty, truncated or garbage reply
        NotSukses,       // "load_sukses" held another text: the service's own message
        NoSukses,        // "load_sukses" missing or not a text
        FieldUnreadable, // a field's members could not be read: nothing of this reply is loaded
    };

    Outcome outcome = Outcome::NotJson;
    // What to show (through the language dictionary) for every outcome but Loaded and Denied.
    QString message;

    // Set when the reply carried "OVIRA_mag_lande_edit": the field-edit right it grants.
    std::optional<bool> mayEditFields;
    // The seven day labels of "load_sukses_days", when the reply carried them.
    std::optional<QStringList> dayLabels;
    // ARGB of the page title: the colour word ("kleur") of the last field, black otherwise.
    quint32 titleColour = 0xFF000000;
    // Some field carries the review flag ("comment" = "1"): the birds-eye filter box is to be shown.
    bool showBirdsEyeFilter = false;
    // The probe numbers of the last field read.
    QString currentProbe;
    QString secondProbe;

    // Rows in the column order of the lists below; the texts point into `document`.
    std::vector<std::vector<ReplyCell>> fieldRows;     // recommendationColumns(), farm columns excluded
    std::vector<std::vector<ReplyCell>> splitRows;     // splitColumns()
    std::vector<std::vector<ReplyCell>> assistantRows; // assistantColumns()
    std::vector<std::vector<ReplyCell>> forecastRows;  // forecastColumns()
    JsonDocument document;

    int fieldCount() const { return int(fieldRows.size()); }

    // The columns each row kind fills, after "groepnaam" and "plaasnaam" (which the loader adds).
    static const QStringList& recommendationColumns();
    static const QStringList& splitColumns();
    static const QStringList& assistantColumns();
    static const QStringList& forecastColumns();
};

// Reads a recommendations reply. Never throws; every failure is an outcome with its message.
RecommendationsReply parseRecommendationsReply(const QByteArray& body);

// Reads the fields of one farm object (the members of a farm's reply, without its "load_sukses" check) into
// `into`, whose texts then point into the document that holds `farm`. False when a field could not be read; the
// fields before it stay in `into`.
bool readRecommendationFields(const JsonValue& farm, RecommendationsReply& into);

// Replaces the farm's rows of tblAanbevelings and tblWeervoorspelling and all rows of tblAanbSplit and
// tblAssistant with the reply's, in one transaction: either the whole reply is in the tables, or the
// tables are as they were (the failure goes to the fault report). Only a Loaded reply is written.
bool loadRecommendations(MemoryDatabase& db, const QString& groepnaam, const QString& plaasnaam,
                         const RecommendationsReply& reply);

// The rows loadRecommendations writes, written the same way into a database of their own: safe on a worker. Null
// when they could not be written (or the reply is not Loaded). The database may go on to another worker (the rain
// columns are written into it there), never to two threads at once.
std::shared_ptr<MemoryDatabase> writeRecommendationTables(const QString& groepnaam, const QString& plaasnaam,
                                                          const RecommendationsReply& reply);
// Puts a farm's rows written in a database of their own (its image) in place of the farm's rows of tblAanbevelings
// and tblWeervoorspelling and of all rows of tblAanbSplit and tblAssistant, in one transaction.
bool replaceFarmRows(MemoryDatabase& db, const QString& groepnaam, const QString& plaasnaam, sql::Image written);
// loadRecommendations with the rows written by writeRecommendationTables (replaceFarmRows). Without written rows
// it writes them here.
bool loadRecommendations(MemoryDatabase& db, const QString& groepnaam, const QString& plaasnaam,
                         const RecommendationsReply& reply, sql::Image written);

// The ARGB of a farm colour word as the page title shows it; an unknown word gives black.
quint32 titleColourOf(QStringView kleur);

} // namespace ovira
