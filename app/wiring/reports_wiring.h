#pragma once

namespace ovira {

struct Wiring;

// Reports and printing: the Reports page opened from the Recommendations list with the farm's fields, the accuracy
// analysis, the header's Print for each page that prints, and the graphs' exports.
void wireReports(Wiring& w);
void wirePrinting(Wiring& w);

} // namespace ovira
