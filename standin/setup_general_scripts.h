#pragma once

#include <QString>

#include <memory>

namespace ovira::standin {

class SetupStore;
class StandIn;
struct JournalEntry;
struct SampleData;

// The General page's field actions under "/actcode/apps/", kept in the setup store so the next page load shows
// them: "renameField.php" (us, pw, groepnaam, plaasnaam, on, nn, id), "copyfield.php" (username, password,
// groepnaam, plaasnaam, ouland, nuweland, probe, ha, id), "deleteField.php" (us, pw, groepnaam, plaasnaam, land, id)
// answer "sukses" or a refusal; "setNextColor.php" with a "land" answers the field's next colour word (without one
// it is the farm's colour, answered as before). Wrong credentials or a farm the user may not see give "Denied".
// The probe administration's scripts (standin/setup_probe_scripts.h) come with them.
void registerSetupGeneralScripts(StandIn& service, std::shared_ptr<SetupStore> store);

} // namespace ovira::standin
