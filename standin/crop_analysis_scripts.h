#pragma once

#include <optional>

namespace ovira::standin {

class StandIn;
struct JournalEntry;
struct Reply;
struct SampleData;

// "/actcode/apps/getgrafieke.php" asked with "addyear" = "1": last year's season from "startload" to "stopload"
// ("yyyy/mm/dd"), as "Grafieke" records ("TB", "TO") and "probedata" records ("D1".."D6") every three hours,
// stamped a year later than they were read (over this season); some values are written with a decimal comma. The field whose graph reply has no probe list
// (GraphQuirk::WithoutProbeList) gets no "probedata"; the EmptyReply field an empty body; an unreadable period
// no records. Nullopt for a request without "addyear", which the usual graph script answers.
std::optional<Reply> lastYearGraphData(const SampleData& data, const JournalEntry& request);

// "/actcode/apps/getMLcropfactors.php" ("username", "password", "groepnaam", "plaasnaam", "land", "start",
// "whichml", "id"): "mydata" with a weekly record ("lvlLow", "lvlMed", "lvlHigh") from "start" to today, each
// seventh record with "lvlLow" "0". The scope word moves the levels a little. By field: the EmptyReply field an
// empty body, the WithoutProbeList field a reply without "mydata", the Short field an empty "mydata". Wrong
// credentials or an unknown field give "Denied".
void registerCropAnalysisScripts(StandIn& service);

} // namespace ovira::standin
