#pragma once

namespace ovira::standin {

class StandIn;

// "/actcode/apps/getbesproeireport.php" ("username", "password", "groepnaam", "plaasnaam", "action" = "downloadpdf",
// "id"): a small PDF of the farm's irrigation accuracy analysis; wrong credentials or a farm the user may not see
// answer "Denied". The farm "Leeg" of a client database answers an empty body.
void registerAccuracyReportScripts(StandIn& service);

} // namespace ovira::standin
