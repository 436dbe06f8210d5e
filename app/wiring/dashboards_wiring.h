#pragma once

namespace ovira {

struct Wiring;

// The monitoring dashboards: the quick-view card over the recommendation lists, the Probe Monitor's tabs (probe
// list, neglected fields, Find Last Readings with every way into it, e-mailed and raw readings, the Assistant and
// the Overview), the field marks, the birds-eye view, the season summary and the full-screen hourly overview.
void wireQuickView(Wiring& w);
void wireProbeList(Wiring& w);
void wireLastReadings(Wiring& w);
void wireFollowUp(Wiring& w);
void wireWholeFarmViews(Wiring& w);

} // namespace ovira
