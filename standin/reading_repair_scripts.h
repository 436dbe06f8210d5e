#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace ovira::standin {

class StandIn;
struct SampleData;

// One day's raw readings of a probe as "fixreadings.php" lists them: one line per 10 minutes,
// "yyyy/mm/dd hh:mm:ss" then six moistures, six temperatures and two tip counts (15 comma-separated fields), each
// line ending in a line feed. Empty for a day after today or before the probe's season (a year back); today's lines
// stop at the current time. The same probe and day always give the same lines.
QByteArray rawReadingsOfDay(const SampleData& data, const QString& probe, QDate day);

// The scripts that repair a probe's readings:
//   POST "/actcode/apps/deleteLesings.php" ("us", "pw", "groepnaam", "plaasnaam", "land", ["dbegin"], "deinde",
//     "id"): "sukses" when the user may edit data on a farm they see, the field exists and the times read as
//     "yyyy/mm/dd hh:mm" with "dbegin" not after "deinde"; "Problem" for unreadable times; "Denied" otherwise.
//   POST "/actcode/apps/fixreadings.php" ("username", "password", "groepnaam", "plaasnaam", then
//     "pr", "dte", "list" = "1": rawReadingsOfDay;
//     "pr", "dte", "edit" = "1", "field" (m1..m6, t1..t6, tips, tips2), "val": "sukses", or "Problem" for an
//       unknown key or a value that is not a number;
//     "pr", "reload" = "1": a text telling how many readings were reloaded;
//     "land", "reload" = "1", "startat" ("yyyy/mm/dd"): "sukses").
//     A probe that is on no field of the farm, or a farm the user does not see, gives "Denied".
//   POST "/actcode/crons/detectSpikes.php" ("us", "pw", "groepnaam", "plaasnaam", "probeno", "id"): a text telling
//     how many spikes were removed from the probe; "Denied" as above or without the right to edit data.
// The journal keeps each post; a Stall fault on a path shows a post sent once stays once.
void registerReadingRepairScripts(StandIn& service);

} // namespace ovira::standin
