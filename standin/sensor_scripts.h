#pragma once

#include <QString>

namespace ovira::standin {

class StandIn;

// Stand-alone sensor units, as the second back end under "/actcode/apps_vt/" serves them.
namespace sensors {
inline constexpr int kUnitsPerKind = 16; // of each charted kind, beside the named units below
inline const QString kBigUnit = QStringLiteral("Big Canal");        // channel with kBigPoints readings since 2018
inline constexpr int kBigPoints = 370000;
inline const QString kPercentUnit = QStringLiteral("Canal 50%_A");  // channel; its name is also a LIKE pattern
inline const QString kQuoteUnit = QStringLiteral("Canal \"Oos\"");  // channel with double quotes
inline const QString kLevelsOffUnit = QStringLiteral("Level Zero"); // water level: levels 0 and below
inline const QString kMaxOnlyUnit = QStringLiteral("Temp Max Only"); // temperature sensor: "config" has "cmax" only
inline const QString kFlowOnlyUnit = QStringLiteral("Flow Target Only"); // flow: target flow and no readings
inline const QString kArrayUnit = QStringLiteral("Wind Array");     // wind: the chart reply is a JSON array
inline const QString kEmptyUnit = QStringLiteral("Wind Empty");     // wind: the chart reply is empty
inline const QString kBwsUnit = QStringLiteral("BWS 1");
inline const QString kPumpUnit = QStringLiteral("Pump House"); // a kind the program does not know
} // namespace sensors

// "/actcode/apps_vt/list.php" ("username", "password", "i"): "no access" for unknown credentials, "NULL)" for
// every sample user but demo, and for demo about a hundred units of every kind plus "bws" and an unknown kind.
// "/actcode/apps_vt/graphs.php" ("u", "p", "username", "password", "t", "e", ...): a few days of hourly readings
// with warn/safe/full levels, "config" and, for channels and flows, "tf"; the named units above stray on purpose.
// Garbage, empty replies and stalls come from StandIn::setFault.
void registerSensorScripts(StandIn& service);

} // namespace ovira::standin
