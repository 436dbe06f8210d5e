#pragma once

#include <memory>

namespace ovira::standin {

class SetupStore;
class StandIn;

// The probe administration under "/actcode/apps/", kept in the setup store so the next page load shows it:
// "addanotherprobe.php" (username, password, groepnaam, plaasnaam, land, nn, id), "replaceprobe.php" (the same and
// "on", the old number), "deleteProbe.php" (username, password, groepnaam, plaasnaam, land, probe, id) answer
// "sukses" or a refusal. "setValueDiepte.php" with "reset" = "1" (username, password, probe, groepnaam, plaasnaam,
// reset, setlengte when the length changes, resetmm, id) sets the probe's depths to the defaults of that length;
// without it the depth setter answers as before. Wrong credentials or a farm the user may not see give "Denied".
void registerSetupProbeScripts(StandIn& service, std::shared_ptr<SetupStore> store);

} // namespace ovira::standin
