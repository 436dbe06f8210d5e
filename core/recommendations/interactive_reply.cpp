/*
 * Turns the JSON answer of a search into rows per farm and writes them to the in-memory tables.
 * parseInteractiveReply walks client databases and farms, has readRecommendationFields fill each
 * farm's rows, then blanks the columns a search leaves out. LoadInteractiveReply replaces the
 * tables' contents with those rows. It does not look at readable, and a reply without farms still
 * empties the tables, so callers must test readable first.
 */
#include "core/recommendations/interactive_reply.h"

#include "core/recommendations/reply_tables.h"

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// The columns an Interactive row leaves empty: the review comment and the THI and VPD days.
bool isLeftOut(const QString& column)
{
    return column == u"comment"_s || column.startsWith(u"thi"_s) || column.startsWith(u"vpd"_s);
}

// Cells are reset in place, not removed, so the others keep the position that matches their column
// name. A row may be shorter than the column list; columns past its end are skipped.
void blankColumns(std::vector<std::vector<ReplyCell>>& rows, const QStringList& columns,
                  bool (*leftOut)(const QString&))
{
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (!leftOut(columns.at(c)))
            continue;
        for (auto& row : rows)
            if (size_t(c) < row.size())
                row[size_t(c)] = ReplyCell{};
    }
}

} // namespace

int InteractiveReply::fieldCount() const
{
    int count = 0;
    for (const Farm& farm : farms)
        count += farm.rows.fieldCount();
    return count;
}

InteractiveReply parseInteractiveReply(const QByteArray& body)
{
    InteractiveReply reply;
    // Parsed straight into the reply, because the farms' texts point into this document and must
    // not outlive it.
    reply.document = JsonDocument::parse(body);
    const JsonValue root = reply.document.root();
    if (!reply.document.isValid() || !root.isObject())
        return reply;
    const JsonValue groepe = root.exactMember("recommendations");
    if (!groepe.isObject())
        return reply;
    // Set before any farm is read, so an empty "recommendations" object counts as readable with no
    // farms.
    reply.readable = true;
    for (const JsonValue groep : groepe) {
        if (!groep.isObject())
            continue;
        for (const JsonValue plaas : groep) {
            InteractiveReply::Farm farm{groep.name(), plaas.name(), {}};
            readRecommendationFields(plaas, farm.rows);
            blankColumns(farm.rows.fieldRows, RecommendationsReply::recommendationColumns(), &isLeftOut);
            blankColumns(farm.rows.assistantRows, RecommendationsReply::assistantColumns(),
                         [](const QString& column) { return column == u"candismiss"_s; });
            // A farm without labels leaves the earlier ones standing. The copy has to come before
            // farm is moved away below.
            if (farm.rows.dayLabels)
                reply.dayLabels = farm.rows.dayLabels;
            reply.farms.push_back(std::move(farm));
        }
    }
    return reply;
}

bool LoadInteractiveReply(MemoryDatabase& db, const InteractiveReply& reply)
{
    ReplyTables tables(db);
    // Cleared once, ahead of the loop: clearing per farm would drop the farms already written. The
    // deletes go through the same ReplyTables as the inserts, so the one commit covers both.
    for (const QString& table : {u"tblAanbevelings"_s, u"tblWeervoorspelling"_s, u"tblAanbSplit"_s, u"tblAssistant"_s})
        tables.run(u"delete from "_s + table);
    for (const InteractiveReply::Farm& farm : reply.farms) {
        const RecommendationsReply& rows = farm.rows;
        tables.insert(u"tblAanbevelings"_s, RecommendationsReply::recommendationColumns(), farm.groepnaam,
                      farm.plaasnaam, rows.fieldRows);
        tables.insert(u"tblAanbSplit"_s, RecommendationsReply::splitColumns(), farm.groepnaam, farm.plaasnaam,
                      rows.splitRows);
        tables.insert(u"tblAssistant"_s, RecommendationsReply::assistantColumns(), farm.groepnaam, farm.plaasnaam,
                      rows.assistantRows);
        tables.insert(u"tblWeervoorspelling"_s, RecommendationsReply::forecastColumns(), farm.groepnaam, farm.plaasnaam,
                      rows.forecastRows);
    }
    return tables.commit();
}

} // namespace ovira
