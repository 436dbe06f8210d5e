#pragma once

#include "standin/sample_data.h"

namespace ovira::standin {

class StandIn;
struct JournalEntry;
struct Reply;

// What "ml_vwk.php" suggests for a field, by the field's place in its farm (0, 1, 2 ... in this order, again and
// again), so the first field of a farm always has suggestions:
//   Possible   "possible" 12.5 for depth 2 and 31.25 for depth 5, "nothing" "0" for the others
//   Confirmed  "confirmed" 40.2 for depth 1 and "nothing" "0" for the others
//   Nothing    "nothing" "0" for every depth
//   Zero       "possible" "0" for depth 3
//   Empty      an empty body
enum class SuggestionKind { Possible, Confirmed, Nothing, Zero, Empty };
SuggestionKind suggestionKindOf(const SampleData& data, const Field& field);
// The first one-probe field of the demo user's own farms with that kind and the usual graph reply.
const Field* fieldWithSuggestion(const SampleData& data, SuggestionKind kind);

// The simulation of "getgrafieke.php" asked with "startfrom" ("yyyy/mm/dd" or "yyyy/mm/dd hh:mm:ss"): "Grafieke"
// records every 6 hours from startfrom to now, then one record a day ahead (the service simulates into the next
// day); "TBSim" and "TOSim" are written with a decimal comma. Wrong credentials or an unknown field: "Denied".
Reply simulationReply(const SampleData& data, const JournalEntry& request);

// "/actcode/apps/setvwk.php" ("username", "password", "groepnaam", "plaasnaam", "probe", "diepte", "vwk", "id"):
// "sukses" when the probe is on a farm the user may see, "diepte" is 1 to 6 and "vwk" a number; "Denied" or
// "Invalid value" otherwise. Failing the post of one depth is a fault with whenField "diepte".
// "/actcode/apps/kalibField.php" ("us", "pw", "groepnaam", "plaasnaam", "land", "f", "id"): "sukses" for a known
// field and a factor from 0.1 to 5, otherwise "Denied" or "Invalid factor".
// "/actcode/apps/ml_vwk.php" ("username", "password", "groepnaam", "plaasnaam", "land"): the suggestions above;
// with "feedback" = "1" the answer is "ok".
void registerFieldCapacityScripts(StandIn& service);

} // namespace ovira::standin
