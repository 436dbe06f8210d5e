#include "bench/bare_reads.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"

#include <rapidjson/document.h>

namespace ovira::bench {

namespace {

double numberOf(const rapidjson::Value& v)
{
    if (v.IsNumber())
        return v.GetDouble();
    if (v.IsString())
        return parseNumber(std::string_view(v.GetString(), v.GetStringLength())).value_or(0.0);
    return 0;
}

void bareNumber(const rapidjson::Value& object, const char* key, double& to)
{
    const auto it = object.FindMember(key);
    if (it != object.MemberEnd())
        to = numberOf(it->value);
}

void barePoints(const rapidjson::Value& object, const char* key, QVector<double>& times, QVector<double>& values)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsObject())
        return;
    times.reserve(it->value.MemberCount());
    values.reserve(it->value.MemberCount());
    for (auto p = it->value.MemberBegin(); p != it->value.MemberEnd(); ++p) {
        const auto time = parseDateTime(std::string_view(p->name.GetString(), p->name.GetStringLength()));
        if (!time)
            continue;
        times.push_back(*time);
        values.push_back(numberOf(p->value));
    }
}

} // namespace

BareSensorReply bareSensorRead(const QByteArray& body)
{
    BareSensorReply r;
    rapidjson::Document doc;
    doc.Parse(body.constData(), size_t(body.size()));
    if (!doc.IsObject())
        return r;
    barePoints(doc, "data", r.times, r.values);
    barePoints(doc, "tf", r.flowTimes, r.flowValues);
    if (const auto levels = doc.FindMember("levels"); levels != doc.MemberEnd() && levels->value.IsObject()) {
        bareNumber(levels->value, "warn", r.warn);
        bareNumber(levels->value, "safe", r.safe);
        bareNumber(levels->value, "full", r.full);
    }
    if (const auto config = doc.FindMember("config"); config != doc.MemberEnd() && config->value.IsObject()) {
        bareNumber(config->value, "cmin", r.minimum);
        bareNumber(config->value, "cmax", r.maximum);
    }
    return r;
}

} // namespace ovira::bench
