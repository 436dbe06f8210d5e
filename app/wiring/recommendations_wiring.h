#pragma once

namespace ovira {

struct Wiring;

// The Recommendations list and its loader, the tools of its bar (automatic reload, saved days, PDF and e-mail,
// rain detail charts), the archived seasons it opens, and the Interactive results of the Probe Monitor, which
// answer as the list does.
void wireRecommendations(Wiring& w);
void wireRecommendationTools(Wiring& w);
void wireArchivedSeasons(Wiring& w);
void wireInteractive(Wiring& w);

} // namespace ovira
