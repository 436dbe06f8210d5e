#pragma once

namespace ovira {

struct Wiring;

// Weather, sensors and records: the weather panel under the Recommendations list, the Temperatures and Cold Units
// pages and their ways in, the Sensors page, and the field records (captured from a recommendation row, the drawer
// over the graphs, the flow meter and rain reports).
void wireWeather(Wiring& w);
void wireTemperatures(Wiring& w);
void wireColdUnits(Wiring& w);
void wireSensors(Wiring& w);
void wireRecords(Wiring& w);

} // namespace ovira
