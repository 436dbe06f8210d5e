/*
 * Answers the unit list and chart requests for sensor units with JSON made up on the spot. Both
 * handlers check the credentials against the sample data first; then unitList() writes the units
 * by kind, or chartData() writes one unit's readings, levels, axis limits and target flow. Nothing
 * is stored between requests: each reply starts a new generator from the data's seed, so the list
 * repeats exactly, and a chart repeats its values while its times move with the clock.
 */
#include "standin/sensor_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/random.h"
#include "standin/standin.h"

#include <QDateTime>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

struct KindShape {
    const char* kind;
    const char* prefix;
};

// The order here is the order of the kinds in the reply and of the random draws, so moving an
// entry changes the values of the units.
const KindShape kKinds[] = {
    {"channel", "Canal "}, {"water level", "Dam "}, {"flow", "Meter "}, {"temperature sensor", "Cold Room "},
    {"wind", "Mast "},
};

// The name is matched without regard to case, the password exactly. A user with a refusal message
// fails even with the right password.
bool credentialsOk(const SampleData& data, const QString& user, const QString& password)
{
    const User* u = data.user(user);
    return u && u->password == password && u->refusal.isEmpty();
}

void writeUnit(JsonWriter& json, const QString& kind, const QString& name, SplitMix64& random)
{
    json.key(name);
    json.beginObject();
    json.member("age", QString::number(random.between(1, 59)) + u" min ago"_s);
    json.member("icon", "x.png");
    if (kind == u"channel"_s) {
        json.member("mm", QString::number(random.between(10, 480)) + u" mm"_s);
        json.member("m3", QString::number(random.between(100, 9000)) + u" m3"_s);
        json.member("tf", QString::number(random.between(50, 300)));
    } else if (kind == u"water level"_s) {
        // Whole hundredths are drawn and then scaled, so 325 becomes "3.25 m"; the temperature
        // below does the same with tenths.
        json.member("m", QString::number(random.between(10, 650) / 100.0, 'f', 2) + u" m"_s);
    } else if (kind == u"flow"_s) {
        json.member("vloei", QString::number(random.between(1, 400)) + u" l/s"_s);
    } else if (kind == u"temperature sensor"_s) {
        json.member("c", QString::number(random.between(-50, 250) / 10.0, 'f', 1) + u" °C"_s);
    } else if (kind == u"wind"_s) {
        json.member("km", QString::number(random.between(0, 40)) + u" km/h"_s);
        json.member("calibrate", "9"); // not read for wind: stored as "0"
    }
    if (kind != u"wind"_s) {
        json.member("calibrate", QString::number(random.between(0, 3)));
        json.member("accesscontrol", random.chance(0.5) ? "1" : "0");
        json.member("targetflow", QString::number(random.between(0, 200)));
    }
    json.endObject();
}

QByteArray unitList(const SampleData& data)
{
    SplitMix64 random(data.seed + 31);
    // The units that stray come before the numbered ones of their kind. These 8 with 5 * 16
    // numbered units, the "bws" unit and the pump make 90 in all.
    std::map<QString, QStringList> named = {
        {u"channel"_s, {sensors::kBigUnit, sensors::kPercentUnit, sensors::kQuoteUnit}},
        {u"water level"_s, {sensors::kLevelsOffUnit}},
        {u"temperature sensor"_s, {sensors::kMaxOnlyUnit}},
        {u"flow"_s, {sensors::kFlowOnlyUnit}},
        {u"wind"_s, {sensors::kArrayUnit, sensors::kEmptyUnit}},
    };
    JsonWriter json;
    json.beginObject();
    json.member("sukses", "true");
    json.key("data2");
    json.beginObject();
    for (const KindShape& k : kKinds) {
        const QString kind = QString::fromLatin1(k.kind);
        json.key(kind);
        json.beginObject();
        for (const QString& name : named[kind])
            writeUnit(json, kind, name, random);
        for (int i = 1; i <= sensors::kUnitsPerKind; ++i)
            writeUnit(json, kind, QString::fromLatin1(k.prefix) + QString::number(i), random);
        json.endObject();
    }
    json.key("bws");
    json.beginObject();
    json.key(sensors::kBwsUnit);
    json.beginObject();
    json.member("calibrate", "1");
    json.endObject();
    json.endObject();
    json.key("pump");
    json.beginObject();
    json.key(sensors::kPumpUnit);
    json.beginObject();
    json.member("age", "1 min ago");
    json.member("targetflow", "55"); // not read for unknown kinds: stored as "0"
    json.endObject();
    json.endObject();
    json.endObject();
    json.endObject();
    return json.take();
}

QString stamp(const QDateTime& t)
{
    return t.toString(u"yyyy/MM/dd hh:mm:ss"_s);
}

struct Range {
    double low, high;
};

// Channel and flow share the last range, which also serves an unknown kind. The kind must be in
// lower case already; the chart handler sees to that.
Range rangeOf(const QString& kind)
{
    if (kind == u"water level"_s)
        return {0.5, 6};
    if (kind == u"temperature sensor"_s)
        return {-4, 26};
    if (kind == u"wind"_s)
        return {0, 4.5};
    return {40, 420};
}

QByteArray chartData(const QString& kind, const QString& unit, quint64 seed)
{
    if (unit == sensors::kArrayUnit)
        return "[1,2,3]";
    if (unit == sensors::kEmptyUnit)
        return {};
    SplitMix64 random(seed + qHash(unit));
    const QDateTime end(QDate::currentDate(), QTime(QTime::currentTime().hour(), 0));
    const bool big = unit == sensors::kBigUnit;
    const int count = big ? sensors::kBigPoints : unit == sensors::kFlowOnlyUnit ? 0 : 40 * 24;
    // Spreads the big unit's readings from April 2018 to the current hour. The division drops the
    // fraction, so a span of 252,460,800 s gives steps of 682 s and the first reading falls a
    // little after the start date. Other units take the fixed hour, so a count of 0 is not divided
    // by.
    const qint64 stepSecs = big ? QDateTime(QDate(2018, 4, 25), QTime(0, 0)).secsTo(end) / count : 3600;
    const Range range = rangeOf(kind);
    JsonWriter json;
    // Reserves the memory in one go, as the big unit needs 370,000 * 34 + 4,096 bytes, about 12.6
    // million.
    json.reserve(size_t(count) * 34 + 4096);
    json.beginObject();
    json.key("data");
    json.beginObject();
    double value = (range.low + range.high) / 2;
    // Counts down so that the times rise and the last reading falls on `end`.
    for (int i = count - 1; i >= 0; --i) {
        // A random walk from the middle of the range: one step is at most a fortieth of it, 9.5
        // for a channel (380 / 40), and the clamp keeps the value inside.
        value += (random.between(-100, 100) / 100.0) * (range.high - range.low) / 40;
        value = std::clamp(value, range.low, range.high);
        json.key(stamp(end.addSecs(-stepSecs * i)));
        json.decimal(value, 2);
    }
    json.endObject();
    json.key("levels");
    json.beginObject();
    if (unit == sensors::kLevelsOffUnit) {
        json.decimalMember("warn", 0, 0);
        json.decimalMember("safe", -1, 0);
        json.decimalMember("full", 0, 0);
    } else {
        json.decimalMember("warn", range.low + (range.high - range.low) * 0.8, 1);
        json.decimalMember("safe", range.low + (range.high - range.low) * 0.5, 1);
        json.decimalMember("full", range.low + (range.high - range.low) * 0.95, 1);
    }
    json.endObject();
    json.key("config");
    json.beginObject();
    if (unit != sensors::kMaxOnlyUnit)
        json.decimalMember("cmin", range.low < 0 ? range.low - 2 : 0, 0);
    json.decimalMember("cmax", range.high * 1.1, 0);
    json.endObject();
    if (kind == u"channel"_s || kind == u"flow"_s) {
        json.key("tf");
        json.beginObject();
        // One target for each midnight, 41 in all: 150 for days 40 to 21 back, then 210 up to
        // today. It does not depend on the readings, so a flow unit without any still gets it.
        for (int day = 40; day >= 0; --day) {
            json.key(stamp(QDateTime(QDate::currentDate().addDays(-day), QTime(0, 0))));
            json.decimal(day > 20 ? 150 : 210, 0);
        }
        json.endObject();
    }
    json.endObject();
    return json.take();
}

} // namespace

void registerSensorScripts(StandIn& service)
{
    // The handlers keep a reference to the sample data, so it must live as long as they can be
    // called.
    const SampleData& data = service.sampleData();
    service.answer(u"/actcode/apps_vt/list.php"_s, [&data](const JournalEntry& request) {
        const QString user = request.value(u"username"_s);
        if (!credentialsOk(data, user, request.value(u"password"_s)))
            return Reply{200, "no access"};
        if (user.compare(u"demo"_s, Qt::CaseInsensitive) != 0)
            return Reply{200, "NULL)"};
        return jsonReply(unitList(data));
    });
    service.answer(u"/actcode/apps_vt/graphs.php"_s, [&data](const JournalEntry& request) {
        if (!credentialsOk(data, request.value(u"u"_s), request.value(u"p"_s)))
            return Reply{200, "no access"};
        return jsonReply(chartData(request.value(u"t"_s).toLower(), request.value(u"e"_s), data.seed));
    });
}

} // namespace ovira::standin
