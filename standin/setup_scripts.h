#pragma once

#include <memory>

namespace ovira::standin {

class SetupStore;
class FieldMarkStore;
class StandIn;

// The Field Setup scripts under "/actcode/apps/", all kept in one SetupStore so a write shows on the next load:
// "getlandopstelling.php" (username, password, groepnaam, plaasnaam, f, g, id) answers the page g ("cfdet": the
// crop stages of field f); "newuser.php", "smsconfigure.php", "smswarnings.php" (list=1), "pushwarnings.php"
// (list=2), "splitlande.php" (action=list2) and "getForecastCreate.php" (action=listmystations) list theirs;
// the setters "setValue.php", "setValueProbe.php", "setValueDiepte.php", "setValueGewas.php", "accSetValue.php"
// (us, pw, ...) and "deleteGewasstadia.php" change it. Wrong credentials or a farm the user may not see give
// "Denied". Every request is in the stand-in's journal with its form.
// Returns the store, for tests that read what was written.
// Marks that arrive through "setValue.php" (a field's marker and review comment) go to marks when given.
std::shared_ptr<SetupStore> registerSetupScripts(StandIn& service, std::shared_ptr<FieldMarkStore> marks = nullptr);

} // namespace ovira::standin
