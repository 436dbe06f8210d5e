#pragma once

#include "standin/sample_data.h"

#include <QDate>

namespace ovira::standin {

class StandIn;
struct JournalEntry;
struct Reply;

// The field of the first farm whose "coldunits.php" reply has no "hittesummary": its second field.
const Field* coldUnitsFieldWithoutHeatSummary(const SampleData& data);

// "getDatabaseList_new.php" with "getnvm" = "1": "field_names" holds, per "<client database> - <farm>" the user may
// see, the farm's field names under the members "0", "1"... (hundreds of fields in all for demo).
Reply fieldNamesReply(const SampleData& data, const JournalEntry& request);

// "/actcode/apps/coldunits.php" ("username", "password", "groepnaam", "plaasnaam", "land", "start" = "yyyy/mm/dd",
// "end", "hitte", "basetemp", "model", "id"; with "compare" = "1" the field named by "fullname" ("<database> -
// <farm> - <field>") is answered instead of "land"). "koue" holds three seasons of daily accumulated cold units,
// "hitte" two of growing degree days, all placed on this season's dates so they overlay; "kouesummary" and
// "hittesummary" the monthly totals stamped on the first of each month. The last "koue" season carries one point
// with the number "n/a" and one whose time stamp is "not a date". The "Utah" model goes below zero early in the
// season. Wrong credentials, a farm the user may not see, an unknown field or an unreadable start give "Denied".
void registerColdUnitsScripts(StandIn& service);

// The daily values the script answers for a field, season offset (0 this season, 1 the one before...), model and
// base temperature, from the season start to `end` (both days included); tests compare against it.
std::vector<double> coldUnitsDaily(const Field& field, int seasonsBack, const QString& model, QDate start, QDate end);
std::vector<double> heatUnitsDaily(const Field& field, int seasonsBack, double baseTemp, QDate start, QDate end);

} // namespace ovira::standin
