#pragma once

#include "standin/sample_data.h"

#include <QByteArray>
#include <QDateTime>

namespace ovira::standin {

class StandIn;
struct JournalEntry;

// How the birds-eye reply of a farm is made. The same farm, days and end give the same bytes.
struct BirdsEyeShape {
    quint64 seed = SampleData::defaultSeed;
    int days = 14;          // "days": 14 or 56
    bool arrayForm = false; // "fields" as an array of objects that carry "name", rather than an object by name
    QDateTime end;          // the last record's hour; invalid: the present hour
    int stepHours = 3;      // hours between two records
};

// "birdseyeview2.php" for a farm: {"fields": ...} with each field's "comment", "kleur", "smiley", "chartimage",
// "authvarmeasure" and "data" ("skeddiepte", "maksdiepte", "probedata", "Grafieke").
//
// The first eight fields of every farm stray on purpose, in this order: smiley "none"; smiley absent; smiley
// "purple" (an unknown word); "kleur" "not a colour"; "data" that is a text; decimal commas in the records; a bottom
// soil with "TO" 0.1 while "BO" > 0; a depth reading "n/a" after the fifth time stamp. Every fifth field is
// flagged, every fourth has equal depths (no bottom soil).
QByteArray birdsEyeReply(const Farm& farm, const BirdsEyeShape& shape);

// The season summary's graph reply ("summary" = "1"): daily "TB" and "TO" records over `days` up to today, with no
// records for the 14 months from 30 months back (a gap longer than a season), and decimal commas in every tenth.
QByteArray seasonSummaryReply(const Field& field, int days, quint64 seed);

// The hourly form of "getaanbevelings.php" ("showhours"): "load_sukses", "OVIRA_mag_lande_edit",
// "load_sukses_days", then per field "headings" and "hourly" of `hours` hours from now, "kleurbo", "kleuronder",
// "landgroep", "eenheid". The third field has no "kleurbo". The farm "Oukloof" answers a
// "load_sukses" message instead.
QByteArray hourlyRecommendationsReply(const Farm& farm, int hours, const QDateTime& from, quint64 seed);

// "/actcode/reporting/birdseyeview2.php": the birds-eye data for "username", "password", "groepnaam", "plaasnaam"
// and "days" (farms of the second client database answer in the array form); the viewed mark ("updateviewed" =
// "1" with "user" and "pass") answers "sukses". Wrong credentials or a farm the user may not see: "Denied".
void registerBirdsEyeScripts(StandIn& service);

} // namespace ovira::standin
