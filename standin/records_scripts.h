#pragma once

namespace ovira::standin {

class StandIn;

// A field's records kept while the stand-in runs, behind "/actcode/apps/captBespr.php" and
// "/actcode/apps/getIrrigation.php":
// - every field starts with entries of the signed-in user (one under the name in capitals), of another user, one of
//   an unknown kind and values holding '"', ',' and a leading "="; the second field of a farm holds 210 entries;
// - captures ("type" Irrigation, Rainfall or Note) are added, an edit (no "type") changes the value of the entry of
//   that field and "dte" and is refused ("Not found") when there is none; a blank value is refused ("Nothing");
// - agent notes ("type" = "agent") come in two groups with "new" 1, 0 and missing; saving adds a note (and removes
//   the note named by "delete"), "action" = "delete" removes the note "deleteid".
// Wrong credentials or a farm the user may not see give "Denied". Stalls and refusals come from faults.
//
// It also answers "getrain2.php" with "getyearlyreport" = "1" (gauge "2" has no data: "sukses" 0; the first field
// of a farm three columns, the second one, any other two with a short row and a value that is not a number) and
// "getFlowMeter.php" with "report" = "1" (a text file; an empty one for the third field), handing every other
// request of those scripts on to the scripts registered before.
void registerRecordsScripts(StandIn& service);

} // namespace ovira::standin
