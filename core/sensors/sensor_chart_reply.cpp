#include "core/sensors/sensor_chart_reply.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/json/json.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

std::optional<double> numberOf(const JsonValue& v)
{
    if (!v.isValid() || !(v.isNumber() || v.isString()))
        return std::nullopt;
    const auto d = parseNumber(v.raw());
    return d && std::isfinite(*d) ? d : std::nullopt;
}

// A member that is absent counts as 0; one that is present but no number ends the levels there.
bool readLevel(const JsonValue& levels, std::string_view name, double& level)
{
    const JsonValue v = levels.exactMember(name);
    if (!v.isValid())
        return true;
    const auto n = numberOf(v);
    if (!n)
        return false;
    level = *n;
    return true;
}

void readPoints(const JsonValue& object, std::vector<double>& times, std::vector<double>& values)
{
    if (!object.isObject())
        return;
    // Years of readings: the vectors are sized once rather than grown (and copied) twenty times.
    times.reserve(times.size() + size_t(object.size()));
    values.reserve(values.size() + size_t(object.size()));
    for (const JsonValue point : object) {
        const auto time = parseDateTime(point.rawName());
        const auto value = numberOf(point);
        if (!time || !value)
            continue;
        times.push_back(*time);
        values.push_back(*value);
    }
}

} // namespace

std::optional<SensorChartDefaults> sensorChartDefaults(const QString& kind)
{
    const QString k = kind.toLower();
    if (k == u"channel"_s || k == u"flow"_s)
        return SensorChartDefaults{0, 512, true};
    if (k == u"water level"_s)
        return SensorChartDefaults{0, 7, true};
    if (k == u"temperature sensor"_s)
        return SensorChartDefaults{-10, 30, false};
    if (k == u"wind"_s)
        return SensorChartDefaults{0, 5, false};
    return std::nullopt;
}

SensorChartReply readSensorChart(const QByteArray& body, const SensorChartDefaults& defaults)
{
    SensorChartReply r;
    r.minimum = defaults.minimum;
    r.maximum = defaults.maximum;
    const JsonDocument doc = JsonDocument::parse(body);
    if (!doc.isValid())
        return r;
    const JsonValue root = doc.root();
    if (!root.isObject()) {
        r.notAnObject = true;
        return r;
    }
    const JsonValue levels = root.exactMember("levels");
    if (levels.isObject() && readLevel(levels, "warn", r.warn) && readLevel(levels, "safe", r.safe))
        readLevel(levels, "full", r.full);
    readPoints(root.exactMember("data"), r.times, r.values);
    const JsonValue config = root.exactMember("config");
    if (config.isObject()) {
        const JsonValue cmin = config.exactMember("cmin");
        const JsonValue cmax = config.exactMember("cmax");
        const auto min = numberOf(cmin);
        if (!cmin.isValid() || min) {
            if (min)
                r.minimum = *min;
            if (const auto max = numberOf(cmax))
                r.maximum = *max;
        }
    }
    readPoints(root.exactMember("tf"), r.flowTimes, r.flowValues);
    return r;
}

FormFields sensorChartForm(const QString& user, const QString& password, const QString& kind, const QString& unit,
                           QDate today, int randomKey)
{
    return FormFields{}
        .add(u"u"_s, user)
        .add(u"p"_s, password)
        .add(u"username"_s, user)
        .add(u"password"_s, password)
        .add(u"t"_s, kind)
        .add(u"e"_s, unit)
        .add(u"c"_s, QString())
        .add(u"m3"_s, u"mm"_s)
        .add(u"start"_s, kSensorChartStart.toString(u"yyyy/MM/dd"_s))
        .add(u"sEnd"_s, today.toString(u"yyyy/MM/dd"_s) + u" 00:30:00"_s)
        .add(u"loadingchart"_s, u"yes"_s)
        .add(u"i"_s, QString::number(randomKey));
}

QString cutToOneDecimal(double value)
{
    // The nudge keeps a reading like 2.3, stored a hair below, from showing as 2.2.
    double cut = std::trunc(value * 10 + std::copysign(1e-9, value)) / 10;
    if (cut == 0)
        cut = 0; // no "-0.0"
    return QString::number(cut, 'f', 1);
}

} // namespace ovira
