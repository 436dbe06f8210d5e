/*
 * Turns JSON replies and table rows into the numbers and curves used for field capacity,
 * simulation and calibration, and works out the simulation periods and a centred chart axis. The
 * functions share no state and call none of one another, so each can be changed alone. The reply
 * readers skip a single entry they cannot use and give up only when the reply's outer shape is
 * wrong. Simulated points are added in the reply's own order, calibration points in the order of
 * the stored stamps.
 */
#include "core/graphs/field_capacity_replies.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/graphs/table_rows.h"
#include "core/json/json.h"

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;
using tablerows::readRows;
using tablerows::valueOf;

std::optional<std::array<double, 6>> readFieldCapacitySuggestions(const QByteArray& reply)
{
    if (reply.trimmed().isEmpty())
        return std::nullopt;
    const JsonDocument doc = JsonDocument::parse(reply);
    if (!doc.isValid())
        return std::nullopt;
    const JsonValue result = doc.root().member("result");
    if (!result.isObject())
        return std::nullopt;
    std::array<double, 6> levels{};
    for (const JsonValue depth : result) {
        bool whole = false;
        // Names outside "1" to "6" are passed over here, which also keeps the index n - 1 within
        // the array.
        const int n = depth.name().toInt(&whole);
        if (!whole || n < 1 || n > 6 || !depth.isObject())
            continue;
        // The last usable status wins: for depth "3", "confirmed" 30 followed by "possible" 32
        // leaves 32 at index 2.
        for (const JsonValue status : depth) {
            if (status.name().compare(u"nothing"_s, Qt::CaseInsensitive) == 0)
                continue;
            // "confirmed", "possible" or any other status: a number other than 0 is a suggestion.
            if (const auto v = parseNumber(status.text()); v && *v != 0)
                levels[size_t(n - 1)] = *v;
        }
    }
    return levels;
}

SimulationLines readSimulationLines(const QByteArray& reply, std::optional<double> skipAfter)
{
    SimulationLines lines;
    const JsonDocument doc = JsonDocument::parse(reply);
    if (!doc.isValid() || !doc.root().isObject())
        return lines;
    // Set before the records are looked up, so an object without "Grafieke" counts as readable
    // with empty lines.
    lines.readable = true;
    const JsonValue records = doc.root().member("Grafieke");
    if (!records.isObject())
        return lines;
    for (const JsonValue record : records) {
        const auto time = parseDateTime(record.name());
        // A record stamped exactly at `skipAfter` is kept; only later ones go.
        if (!time || (skipAfter && *time > *skipAfter) || !record.isObject())
            continue;
        for (const JsonValue pair : record) {
            // The service writes some numbers with a decimal comma.
            const auto value = parseNumber(QString(pair.text()).replace(u',', u'.'));
            if (!value)
                continue;
            if (pair.name().compare(u"tbsim"_s, Qt::CaseInsensitive) == 0)
                lines.top.add(*time, *value);
            else if (pair.name().compare(u"tosim"_s, Qt::CaseInsensitive) == 0)
                lines.bottom.add(*time, *value);
        }
    }
    return lines;
}

SimulationPeriod autoSimulationPeriod(QDate today)
{
    // Qt falls back to the month's last day: 2026/03/31 starts from 2026/02/28, which is 31 days
    // and so gives "41 days".
    const QDate from = today.addMonths(-1);
    const qint64 days = from.daysTo(today) + 10;
    return {from.toString(u"yyyy/MM/dd"_s), QString::number(days) + u" days"_s};
}

QString simulateFromHereLoad(double firstDeficit, double today)
{
    // Both times are floored first, so calendar days count, not elapsed ones: 100.75 to 110.25 is
    // 10 days, giving "30 days", though only 9.5 have passed.
    const qint64 days = qint64(std::floor(today) - std::floor(firstDeficit));
    return QString::number(days + 20) + u" days"_s;
}

bool isCalibrationFactor(double factor)
{
    // Both limits are allowed, and NaN fails the comparisons.
    return factor >= 0.1 && factor <= 5 && factor != 1;
}

CalibrationCurves readCalibrationCurves(MemoryDatabase& db, const QString& groepnaam, const QString& plaasnaam,
                                        const QString& land, const QString& probe, double factor)
{
    CalibrationCurves curves;
    readRows(db,
             u"select DatumTyd, TekortBo, TekortOnder from tblProbeLesingsBoGrond "
             "where Groepnaam = ? and Plaasnaam = ? and Land = ? order by DatumTyd"_s,
             {groepnaam, plaasnaam, land}, [&](double t, const sql::Statement& row) {
                 // The zero test is on the stored value, before scaling. Daily use and the depths
                 // below keep their zeros as points.
                 if (const double top = valueOf(row, 1); top != 0)
                     curves.topDeficit.add(t, factor * top);
                 if (const double bottom = valueOf(row, 2); bottom != 0)
                     curves.bottomDeficit.add(t, factor * bottom);
             });
    readRows(db,
             u"select DatumTyd, GebruikDag from tblGewasfaktore "
             "where Groepnaam = ? and Plaasnaam = ? and Land = ? order by DatumTyd"_s,
             {groepnaam, plaasnaam, land},
             [&](double t, const sql::Statement& row) { curves.dailyUse.add(t, factor * valueOf(row, 1)); });
    readRows(db,
             u"select DatumTyd, D1, D2, D3, D4, D5, D6 from tblProbeLesingsDiepte "
             "where Groepnaam = ? and Plaasnaam = ? and Land = ? and probeno like ? order by DatumTyd"_s,
             {groepnaam, plaasnaam, land, probe.trimmed()}, [&](double t, const sql::Statement& row) {
                 // Column 0 is the stamp, so D1 to D6 are columns 1 to 6.
                 for (int d = 0; d < 6; ++d)
                     curves.depths[size_t(d)].add(t, factor * valueOf(row, d + 1));
             });
    return curves;
}

ValueRange centredOnFieldCapacity(ValueRange axis, double lowest, double highest)
{
    // Half the span goes on each side of the line. An axis of 0 to 33 gives 16.5, rounded to the
    // even 16, so a line at 20 yields 4 to 36; a band with `lowest` below `highest` widens the
    // result by its own height.
    const double half = roundHalfEven((axis.maximum - axis.minimum) / 2);
    return {lowest - half, highest + half};
}

} // namespace ovira
