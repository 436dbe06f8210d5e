#pragma once

namespace ovira::standin {

class StandIn;

// Sign-in and the farm list: "/actcode/app/getpw.php", "/actcode/apps/getDatabaseList.php",
// "/actcode/apps/getDatabaseList_new.php", "/actcode/apps/acceptconditions.php", "/actcode/apps/setNextColor.php"
// and the conditions page "/hydrovale/conditionsofsale.php".
//
// The service names the user's own member in lower case, whatever case the user typed, and lists a user's first
// own farm again under that member when the user has farms of both kinds. Client databases the user made through
// "addClient.php" follow the sample ones under "OWN". Accepting the conditions and stepping a
// farm's colour are remembered for the life of the stand-in.
void registerSignInScripts(StandIn& service);

} // namespace ovira::standin
