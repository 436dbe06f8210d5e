#pragma once

#include <QString>

namespace ovira::standin {

class StandIn;
struct SampleData;

// The archived seasons "listArchived.php" gives for a farm: the first three fields of every farm but the last one
// whose graph replies do not stray on purpose have one season each, the second with double quotes in its name
// ("\"Late\" 2022/2023"); the last farm has none.
QString archivedSeasonsOf(const SampleData& data, const QString& groepnaam, const QString& plaasnaam);

// "/actcode/apps/archiveField.php": an addition ("land", "seisoen", "comment", "reportalso") answers "sukses" for a
// field the user may see and a season name, "Denied" otherwise; "lys" = "j" lists the user's queue, one entry a
// line (status, date, user, client database, farm, field, season, comment), grouped by status. Each StandIn keeps
// its own queue, with three entries of the user's first farm to begin with.
// "/actcode/apps/cronjobs/seisoenBackups.php" answers "ok"; "/actcode/apps/listArchived.php" lists the seasons
// above. Values are joined with commas as they are, without quoting.
void registerArchiveScripts(StandIn& service);

} // namespace ovira::standin
