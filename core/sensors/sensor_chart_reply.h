#pragma once

#include "core/net/form.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace ovira {

// What a kind's chart starts from; it travels with the request so a late reply draws with its own.
struct SensorChartDefaults {
    double minimum = 0;
    double maximum = 0;
    bool area = false; // readings as an area; otherwise as a line
};

// The kinds that have a chart (compared without regard to case); none for the others.
std::optional<SensorChartDefaults> sensorChartDefaults(const QString& kind);

struct SensorChartReply {
    bool notAnObject = false; // JSON, but not an object
    std::vector<double> times; // day counts, in reply order
    std::vector<double> values;
    double warn = 0, safe = 0, full = 0; // 0 or less is not drawn
    std::vector<double> flowTimes;
    std::vector<double> flowValues;
    double minimum = 0; // the left axis
    double maximum = 0;
};

// Each part of the reply is read on its own: one that cannot be read ends there and the next is still read.
SensorChartReply readSensorChart(const QByteArray& body, const SensorChartDefaults& defaults);
// The same from bytes the caller gives up: read where they lie when they can be, and their room then goes to the
// next reply (spareReplyBodies).
SensorChartReply readSensorChart(QByteArray&& body, const SensorChartDefaults& defaults);

inline constexpr const char* kSensorChartScript = "/actcode/apps_vt/graphs.php";

// The fixed first day the chart asks for.
inline const QDate kSensorChartStart{2018, 4, 25};

// "u", "p", "username", "password", "t", "e", "c", "m3", "start", "sEnd", "loadingchart", "i", in this order.
FormFields sensorChartForm(const QString& user, const QString& password, const QString& kind, const QString& unit,
                           QDate today, int randomKey);

// A reading cut towards zero to one decimal, as the cursor read-out shows it: 3.47 is "3.4", -1.25 is "-1.2".
QString cutToOneDecimal(double value);

} // namespace ovira
