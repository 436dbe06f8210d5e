#pragma once

namespace ovira {

struct Wiring;

// The pages of the shell and sign-in around the farm list: the map, the bug report, the archive page, new client
// databases and fields, and the field photos over the graphs and the recommendation rows.
void wireMap(Wiring& w);
void wireBugReport(Wiring& w);
void wireArchive(Wiring& w);
void wireClients(Wiring& w);
void wirePhotos(Wiring& w);

} // namespace ovira
