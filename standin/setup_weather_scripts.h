#pragma once

namespace ovira::standin {

class StandIn;

// "getwsdata.php": the weather stations the service offers ("kw" = "lys") and one station's latest readings
// ("kw" = "det"); an unknown station is refused in "load_sukses".
void registerSetupWeatherScripts(StandIn& service);

} // namespace ovira::standin
