#pragma once

#include <QString>

namespace ovira::standin {

class StandIn;

// Consultant filters the probe monitor's first line offers besides the user's own name.
inline const QString kAllConsultants = QStringLiteral("All");
inline const QString kTeamConsultant = QStringLiteral("Karoo Team"); // the probes of one client database
inline const QString kOddConsultant = QStringLiteral("../Ops/Team.."); // a name no file name may hold as is
inline const QString kLargeConsultant = QStringLiteral("Big Consultant"); // 3,000 probes
inline const QString kIdleConsultant = QStringLiteral("Nobody");          // no probes, no fields
inline constexpr int kLargeConsultantProbes = 3000;

// "/actcode/apps/getstatus.php" with "username", "password", "filter", "sorteer", "onlybehind", "dfm", "format"
// and, for the neglected fields, "lastviewed" = "yes". Wrong credentials give "Denied".
//
// "format" = "csvPC": line 1 the consultants (the user's name first), then one line of 19 fields per probe of the
// user's farms (another filter may narrow them, see above). The user's own list and "All" begin with these lines
// on the first farm: an active probe at 3.6v against 3.6 whose last reading is 23 hours old and last sent 25 hours;
// a weather station on "vodacom" at 3.7v with a blank unit number, 25 hours behind; an offline unit on an unknown
// network; fields named "=Block A", "+Block B", "@Block C" and "-Block D"; and a line of four fields. Networks
// cycle Vodacom, vodacom, Cellc, MTN and Telkom; latitudes are negative decimals. "onlybehind" = "1" keeps the
// units not sent within 24 hours or not active; "dfm" = "yes" adds two hand-logger probes "DFM..."; "sorteer"
// "Probe No", "Volts" and "Alphabetical" sort, anything else keeps the farm order.
// With "lastviewed" = "yes": one line per field, "groep,farm,field,yyyy/MM/dd hh:mm" (every fifth with a fifth
// field), a line of three fields, nothing at all for "Nobody"; "onlybehind" = "1" keeps fields not viewed in 30 days.
// "format" = "kml": a KML document with one placemark per probe of the list.
void registerProbeMonitorScripts(StandIn& service);

} // namespace ovira::standin
