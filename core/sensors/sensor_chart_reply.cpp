#include "core/sensors/sensor_chart_reply.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/json/json.h"
#include "core/net/http_client.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// A member's readings ahead in the body: one per comma up to the first closing brace, the member's own when its
// readings are plain values. Commas inside texts only make it more; a nested value ends the count early, and the
// lists then grow as they go.
size_t readingsAhead(std::string_view text)
{
    const size_t open = text.find('{');
    if (open == std::string_view::npos)
        return 0;
    const size_t close = text.find('}', open);
    const std::string_view inside = text.substr(open + 1, close == std::string_view::npos ? close : close - open - 1);
    if (inside.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return 0;
    // Counted in blocks of fixed length, so that the compiler vectorises: megabytes of readings are walked here.
    constexpr size_t block = 64;
    size_t commas = 0;
    size_t i = 0;
    for (; i + block <= inside.size(); i += block) {
        unsigned char inBlock = 0;
        for (size_t k = 0; k < block; ++k)
            inBlock += inside[i + k] == ',';
        commas += inBlock;
    }
    for (; i < inside.size(); ++i)
        commas += inside[i] == ',';
    return commas + 1;
}

// The readings ("data") and the target flow ("tf") made into points as the reply is parsed, with what readPoints
// makes of them from the tree: years of readings are neither built into the tree nor walked afterwards. Each is
// taken at the first member of its name, as exactMember finds it; the rest of the reply goes into the tree.
class PointMembers : public JsonRootMembers {
public:
    explicit PointMembers(SensorChartReply& reply) : m_reply(reply) {}

    Use use(std::string_view name) override
    {
        m_times = nullptr;
        m_values = nullptr;
        bool* seen = name == "data" ? &m_dataSeen : name == "tf" ? &m_flowSeen : nullptr;
        if (!seen || std::exchange(*seen, true))
            return Use::Leave;
        const bool data = seen == &m_dataSeen;
        m_times = data ? &m_reply.times : &m_reply.flowTimes;
        m_values = data ? &m_reply.values : &m_reply.flowValues;
        const size_t ahead = readingsAhead(following());
        m_times->reserve(ahead);
        m_values->reserve(ahead);
        return Use::Take;
    }
    bool key(std::string_view name, int depth) override
    {
        if (depth == 1)
            m_time = parseDateTime(name);
        return true;
    }
    bool open(JsonType type, int depth) override
    {
        if (depth == 0)
            m_inObject = type == JsonType::Object;
        // A reading whose value is an object or an array is no reading.
        m_time.reset();
        return true;
    }
    bool scalar(JsonType type, std::string_view text, int depth) override
    {
        if (depth != 1 || !m_inObject || !m_time || !(type == JsonType::Number || type == JsonType::String))
            return true;
        const std::optional<double> value = parseNumber(text);
        if (value && std::isfinite(*value)) {
            m_times->push_back(*m_time);
            m_values->push_back(*value);
        }
        return true;
    }
    bool close(int depth) override
    {
        if (depth == 0)
            m_inObject = false;
        return true;
    }

private:
    SensorChartReply& m_reply;
    bool m_dataSeen = false;
    bool m_flowSeen = false;
    std::vector<double>* m_times = nullptr;
    std::vector<double>* m_values = nullptr;
    bool m_inObject = false;
    std::optional<double> m_time;
};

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

namespace {

// The reply read by `parseWithPoints`, which hands the readings and the target flow to the reader as it parses; a
// body it cannot read that way is read again from the tree alone, from the bytes `bytes` gives then.
template <typename Parse, typename Bytes>
SensorChartReply readReply(const SensorChartDefaults& defaults, Parse parseWithPoints, Bytes bytes)
{
    SensorChartReply r;
    r.minimum = defaults.minimum;
    r.maximum = defaults.maximum;
    PointMembers points(r);
    JsonDocument doc = parseWithPoints(points);
    const bool pointsRead = doc.isValid();
    if (!pointsRead) {
        // Not read in one pass (not UTF-8, or not JSON): read from the tree alone, as far as it goes.
        r.times.clear();
        r.values.clear();
        r.flowTimes.clear();
        r.flowValues.clear();
        doc = JsonDocument::parse(bytes());
    }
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
    if (!pointsRead)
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
    if (!pointsRead)
        readPoints(root.exactMember("tf"), r.flowTimes, r.flowValues);
    return r;
}

} // namespace

SensorChartReply readSensorChart(const QByteArray& body, const SensorChartDefaults& defaults)
{
    return readReply(
        defaults, [&body](PointMembers& points) { return JsonDocument::parseWith(body, points); },
        [&body]() -> const QByteArray& { return body; });
}

SensorChartReply readSensorChart(QByteArray&& body, const SensorChartDefaults& defaults)
{
    QByteArray given = std::move(body);
    SensorChartReply r = readReply(
        defaults,
        [&given](PointMembers& points) { return JsonDocument::parseWithTaking(given, points, spareReplyBodies()); },
        [&given]() -> const QByteArray& { return given; });
    // Bytes the reply was not read from in place: their room is the next reply's.
    spareReplyBodies().give(std::move(given));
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
