#pragma once

#include "core/graphs/graph_series.h"
#include "core/store/memory_db.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace ovira {

// The learned field capacities of an "ml_vwk.php" reply, depth 1 to 6 at index 0 to 5; 0 where the depth has no
// suggestion. Nothing when the reply is empty, not JSON or has no "result", so the boxes shown stay as they are.
std::optional<std::array<double, 6>> readFieldCapacitySuggestions(const QByteArray& reply);

// The simulated top- and bottom-soil deficits of a graph reply's "Grafieke" records ("TBSim", "TOSim", a "," read
// as "."). Records after `skipAfter`, when given, are left out. `readable` is false when the reply is no JSON
// object; the lines are then empty.
struct SimulationLines {
    bool readable = false;
    PointRun top;
    PointRun bottom;
};
SimulationLines readSimulationLines(const QByteArray& reply, std::optional<double> skipAfter = std::nullopt);

// "startfrom" and "load" of the automatic simulation: from one calendar month before `today`, ten days more than
// the days since then.
struct SimulationPeriod {
    QString startFrom; // "yyyy/mm/dd"
    QString load;      // "39 days"
};
SimulationPeriod autoSimulationPeriod(QDate today);

// "load" of "Simulate from here": the whole days from the first top-soil deficit to today, plus 20.
QString simulateFromHereLoad(double firstDeficit, double today);

// A calibration factor worth sending: from 0.1 to 5 and not 1.
bool isCalibrationFactor(double factor);

// The field's curves from the memory tables, each value multiplied by `factor`: what the calibration previews.
struct CalibrationCurves {
    PointRun topDeficit;    // TekortBo, where not 0
    PointRun bottomDeficit; // TekortOnder, where not 0
    PointRun dailyUse;      // GebruikDag
    std::array<PointRun, 6> depths; // D1 .. D6 of the probe
};
CalibrationCurves readCalibrationCurves(MemoryDatabase& db, const QString& groepnaam, const QString& plaasnaam,
                                        const QString& land, const QString& probe, double factor);

// "0 to middle" of a depth chart: the axis keeps its span (rounded) and puts the field-capacity line, from
// `lowest` to `highest`, in its middle.
struct ValueRange {
    double minimum = 0;
    double maximum = 0;
    bool operator==(const ValueRange&) const = default;
};
ValueRange centredOnFieldCapacity(ValueRange axis, double lowest, double highest);

} // namespace ovira
