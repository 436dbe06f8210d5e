#pragma once

#include <QDateTime>

namespace ovira::standin {

struct JournalEntry;
struct Reply;
struct SampleData;

// "getweerstasie.php" for one station ("ws"), against the clock `now`:
// - without "hourly": a record an hour from 28 days back to 7 days ahead (readings behind now, "fct" and "etov"
//   ahead), a day record at every past midnight (the third day's THI colour unreadable, dry days "0mm"), the
//   running figures on the last reading, monthly rain for three years and one older, a wind chill of -100 every
//   sixth hour, and a record keyed "2024/02/30 10:00:00". A station whose key ends in "NT" sends no "t".
// - with "hourly" = "1": the 24 hours of "beginby" ("yyyy/mm/dd"), every fifth with an unreadable THI colour.
Reply stationRecords(const SampleData& data, const JournalEntry& request, const QDateTime& now);

} // namespace ovira::standin
