#pragma once

#include "standin/graph_reply.h"
#include "standin/sample_data.h"

#include <QString>

namespace ovira::standin {

class StandIn;
struct JournalEntry;
struct Reply;

// What the field scripts share. The field named by a request ("groepnaam", "plaasnaam", "field"), when
// "username" and "password" match a sample user who may see its farm; null otherwise.
const Field* fieldFor(const SampleData& data, const JournalEntry& request);
// The sample user named by the request's user and password fields, when the password matches and the user is not
// one the service refuses; null otherwise.
const User* signedInUser(const SampleData& data, const JournalEntry& request,
                         const QString& userField = QStringLiteral("username"),
                         const QString& passwordField = QStringLiteral("password"));
// The signed-in user (as signedInUser) may see the farm the request names in "groepnaam" and "plaasnaam". Page
// loads send "username"/"password", the setters "us"/"pw".
bool mayUseFarm(const SampleData& data, const JournalEntry& request,
                const QString& userField = QStringLiteral("username"),
                const QString& passwordField = QStringLiteral("password"));
// The service's answer to a request it refuses: the text "Denied".
Reply deniedReply();
Reply jsonReply(QByteArray body);
// A reply of plain text, as the business scripts answer their posts ("ok", "failed", a new number).
Reply plainTextReply(const QString& text);

// Fields of the first farm whose graph replies stray on purpose; every other field gets the usual reply.
enum class GraphQuirk {
    None,
    WithoutProbeList, // no "pnrs"
    EmptyReply,       // an empty body
    Short,            // 401 hourly records, whatever the period asked for
    Odd,              // "agentnotes" before "rawdata", no "comments", odd photo colours, ETo gaps (two probes)
};

GraphQuirk graphQuirkOf(const SampleData& data, const Field& field);
// The field that has the quirk; null for None.
const Field* fieldWithGraphQuirk(const SampleData& data, GraphQuirk quirk);

// The most days of records a graph reply holds: six years, the longest a field's readings go back.
constexpr int kLongestGraphDays = 6 * 365;

// Days of records a "load" text asks for: "2 weeks (fastest)", "3 months", "12 months", "45days"...; empty
// (the full view) and anything unreadable give a season of 365 days; at most kLongestGraphDays. The graph scripts
// send no more than the field has (Field::readingDays), its whole history for the full view.
int graphDaysFor(const QString& load);

// The last hour of an archived season ("2023/2024", "2023"): 31 July 23:00 of the year after the season's first
// year; invalid when the text names no year.
QDateTime archivedSeasonEnd(const QString& seisoen);

// "/actcode/apps/getgrafieke.php" and "/actcode/apps/getGrafiekeHist.php" (fields "username", "password",
// "groepnaam", "plaasnaam", "field", "load", "show", "seisoen", "summary"), and
// "/actcode/apps/getIrrigationsGiven.php" ("output" = "analysis" or "email", "start" = "yyyy/mm/dd"; the analysis
// starts with a member "totals" that is no date, leaves out "gegeekleur" on days given just what was asked, and on
// the GraphQuirk::Odd field colours today "red"; the e-mail answers "sukses"). With "addyear" the graph script
// answers last year's season (see lastYearGraphData). Wrong
// credentials, a farm the user may not see, an unknown field or an archived season that names no year give
// "Denied". A slow reply for one field is a Stall fault with whenField "field" (StandIn::setFault).
void registerGraphScripts(StandIn& service);

} // namespace ovira::standin
