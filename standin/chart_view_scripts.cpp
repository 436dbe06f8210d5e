#include "standin/chart_view_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/random.h"
#include "standin/standin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

constexpr int depthCount = 6;

// One record's place in time: the day and the minute of that day.
struct RecordTime {
    QDate date;
    int minute = 0;
    int hour() const { return minute / 60; }
};

// The records of one reply, oldest first: `days` of them every `stepMinutes`, the last at the latest whole step
// not after now. Counted on the calendar, so a daylight-saving change neither drops nor doubles a record.
struct Period {
    Period(int days, int stepMinutes)
    {
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 last = (now.date().toJulianDay() * 1440 + now.time().hour() * 60 + now.time().minute()) /
                            stepMinutes * stepMinutes;
        const qint64 count = qint64(days) * 1440 / stepMinutes;
        times.reserve(size_t(count));
        stamps.reserve(size_t(count));
        for (qint64 m = last - (count - 1) * stepMinutes; m <= last; m += stepMinutes) {
            const RecordTime t{QDate::fromJulianDay(m / 1440), int(m % 1440)};
            times.push_back(t);
            stamps.push_back(t.date.toString(u"yyyy/MM/dd"_s).toStdString() +
                             QTime(t.hour(), t.minute % 60).toString(u" hh:mm:ss"_s).toStdString());
        }
    }

    std::vector<RecordTime> times;
    std::vector<std::string> stamps;
};

// Writes `"member": {"yyyy/MM/dd hh:mm:ss": ..., ...}` over the period, oldest first; `value(index, time)` writes
// what stands behind each time stamp: a decimal text or an object of readings.
template <typename WriteValue>
void writeTimeSeries(JsonWriter& json, std::string_view member, const Period& period, WriteValue&& value)
{
    json.key(member);
    json.beginObject();
    for (size_t i = 0; i < period.times.size(); ++i) {
        json.key(period.stamps[i]);
        value(i, period.times[i]);
    }
    json.endObject();
}

// A decimal text, with a comma where the service lets one through.
void writeDecimal(JsonWriter& json, double number, int decimals, bool comma = false)
{
    std::string text;
    appendDecimal(text, number, decimals);
    if (comma)
        std::replace(text.begin(), text.end(), '.', ',');
    json.string(text);
}

void writeDecimal(JsonWriter& json, std::string_view key, double number, int decimals, bool comma = false)
{
    json.key(key);
    writeDecimal(json, number, decimals, comma);
}

// A reply of one time series and nothing else; `value(json, index, time)` as for writeTimeSeries.
template <typename WriteValue>
QByteArray timeSeriesReply(std::string_view member, const Period& period, WriteValue&& value)
{
    JsonWriter json;
    json.beginObject();
    writeTimeSeries(json, member, period, [&](size_t i, const RecordTime& t) { value(json, i, t); });
    json.endObject();
    return json.take();
}

// What the service answers for a field it has no such data of.
const QByteArray withoutData = R"({"count":"0"})";

double seasonOf(const QDate& date)
{
    return 0.5 + 0.5 * std::cos(2 * std::numbers::pi * (date.dayOfYear() - 15) / 365.25);
}

// The sun's share of the hour: 0 at night, 1 at noon.
double sunAt(const RecordTime& t)
{
    return std::max(0.0, std::sin(std::numbers::pi * (t.minute / 60.0 - 6) / 13));
}

// How a field is watered: the same hours on every day it is watered, so every script shows the same irrigation.
struct Watering {
    quint64 seed = 0;
    double rate = 0; // m3 an hour, what the flow meter expects
    int startHour = 0;
    int hours = 0;
    int drippers = 0;
};

// One day's watering: the hours from the start, and the share of the usual rate that flowed.
struct WaterDay {
    int hours = 0;
    double factor = 1;
};

Watering wateringOf(quint64 fieldSeed, const Field& field)
{
    SplitMix64 rng(fieldSeed);
    Watering w;
    w.seed = rng.next();
    w.rate = std::round(field.hectares * rng.uniform(6, 12) * 10000) / 10000;
    w.startHour = rng.between(5, 10);
    w.hours = rng.between(3, 7);
    w.drippers = int(std::lround(field.hectares * rng.uniform(2000, 4000)));
    return w;
}

WaterDay waterDay(const Watering& w, const QDate& date)
{
    SplitMix64 rng(w.seed ^ (quint64(date.toJulianDay()) * 0x9E3779B97F4A7C15ull));
    WaterDay day;
    if (!rng.chance(0.45))
        return day;
    // Now and then a valve closes early, a filter blocks or a pipe bursts: the readings the meter marks red.
    day.hours = rng.chance(0.08) ? std::max(1, w.hours / 2) : w.hours;
    if (rng.chance(0.06))
        day.factor = rng.chance(0.5) ? 0.6 : 1.4;
    return day;
}

// m3 an hour flowing at that time.
double flowRateAt(const Watering& w, const RecordTime& t)
{
    const WaterDay day = waterDay(w, t.date);
    const int start = w.startHour * 60;
    return t.minute >= start && t.minute < start + day.hours * 60 ? w.rate * day.factor : 0.0;
}

// m3 of the day; today's total holds only the hours gone by.
double dailyFlow(const Watering& w, const QDate& date)
{
    const WaterDay day = waterDay(w, date);
    const QDateTime now = QDateTime::currentDateTime();
    const int hours = date < now.date() ? day.hours : std::clamp(now.time().hour() - w.startHour, 0, day.hours);
    return w.rate * day.factor * hours;
}

// What every script of a field starts from: the request, its field and the days of its period.
struct ViewContext {
    ViewContext(const SampleData& data, const JournalEntry& request, const Field& field, const char* script)
        : data(data), request(request), field(field), days(graphDaysFor(request.value(u"load"_s))),
          quirk(chartViewQuirkOf(data, field)),
          fieldSeed(hashName((field.groepnaam + u'\n' + field.plaasnaam + u'\n' + field.land).toUtf8(), data.seed)),
          watering(wateringOf(fieldSeed, field)), rng(hashName(script, fieldSeed))
    {}

    const SampleData& data;
    const JournalEntry& request;
    const Field& field;
    int days;
    ChartViewQuirk quirk;
    quint64 fieldSeed;
    Watering watering;
    SplitMix64 rng;
};

QByteArray drawFromBottom(ViewContext& c)
{
    const Period period(c.days, 1440);
    const double phase = c.rng.uniform(0, 6);
    return timeSeriesReply("grafieke", period, [&](JsonWriter& json, size_t i, const RecordTime&) {
        const double factor = 0.4 + 0.2 * std::sin(phase + double(i) / 20) + 0.05 * c.rng.bell();
        writeDecimal(json, std::clamp(factor, 0.0, 1.0), 2);
    });
}

QByteArray ecReadings(ViewContext& c)
{
    const bool tenMinutes = c.request.value(u"10min"_s) == u"1"_s;
    static constexpr const char* depthKeys[] = {"ec1", "ec2", "ec3", "ec4", "ec5", "ec6"};
    const int step = tenMinutes ? 10 : 60;
    const Period period(c.days, step);
    std::array<double, depthCount> level{};
    for (double& l : level)
        l = c.rng.uniform(0.2, 1.2);
    JsonWriter json;
    json.beginObject();
    writeTimeSeries(json, "data", period, [&](size_t, const RecordTime& t) {
        const double rate = flowRateAt(c.watering, t);
        json.beginObject();
        writeDecimal(json, "ec", rate > 0 ? 1.4 + 0.1 * c.rng.bell() : 0.0, 3);
        for (int k = 0; k < depthCount; ++k) {
            level[k] = std::clamp(level[k] + 0.004 * c.rng.bell() * step / 60 + (rate > 0 ? 0.002 : 0), 0.1, 2.5);
            // A depth the logger missed now and then.
            if (k == 2 && c.rng.chance(0.05))
                continue;
            writeDecimal(json, depthKeys[k], level[k], 3);
        }
        if (!c.rng.chance(0.08)) {
            writeDecimal(json, "flow", rate * step / 60 * (1 + 0.02 * c.rng.bell()), 3);
        }
        writeDecimal(json, "ps", rate > 0 ? 180 + 12 * c.rng.bell() : c.rng.uniform(0, 3), 1);
        json.endObject();
    });
    json.key("ecsummary");
    json.beginObject();
    static constexpr const char* comments[] = {"EC rising at depth 3 after fertigation", "Leach with the next cycle",
                                               "Inline EC high, check the dosing pump"};
    for (const char* comment : comments)
        if (!period.stamps.empty() && (comment == comments[0] || c.rng.chance(0.5)))
            json.member(period.stamps[size_t(c.rng.between(0, int(period.stamps.size()) - 1))], comment);
    json.endObject();
    json.endObject();
    return json.take();
}

QByteArray volts(ViewContext& c)
{
    const Period period(c.days, 60);
    const double full = c.rng.uniform(3.9, 4.1);
    return timeSeriesReply("grafieke", period, [&](JsonWriter& json, size_t i, const RecordTime& t) {
        // The panel charges by day; the battery ages slowly over the period.
        const double age = 0.15 * double(i) / double(period.times.size());
        writeDecimal(json, full + 0.25 * sunAt(t) - age + 0.02 * c.rng.bell(), 2);
    });
}

QByteArray vpd(ViewContext& c)
{
    const Period period(c.days, 60);
    const bool dendro = hasDendrometer(c.data, c.field);
    const double high = std::round(c.rng.uniform(2.0, 3.0) * 10) / 10;
    double trunk = c.rng.uniform(80, 140);
    return timeSeriesReply("data", period, [&](JsonWriter& json, size_t, const RecordTime& t) {
        const double sun = sunAt(t);
        json.beginObject();
        writeDecimal(json, "vpd", std::max(0.05, 0.3 + (0.8 + 2.2 * seasonOf(t.date)) * sun + 0.1 * c.rng.bell()), 2);
        json.member("vpdlevellow", "0.8");
        writeDecimal(json, "vpdlevel", high, 1);
        if (dendro) {
            // The trunk shrinks while the tree transpires and grows a little each day.
            trunk += 0.002 + (flowRateAt(c.watering, t) > 0 ? 0.01 : 0);
            writeDecimal(json, "dendro", trunk - 0.2 * sun + 0.005 * c.rng.bell(), 3);
        }
        json.endObject();
    });
}

QByteArray soilTemperatures(ViewContext& c)
{
    static constexpr const char* depthKeys[] = {"D1", "D2", "D3", "D4", "D5", "D6"};
    const Period period(c.days, 60);
    // The export: the service's own file of the same readings.
    if (c.request.value(u"download"_s) == u"1"_s) {
        QByteArray csv = "Date,D1,D2,D3,D4,D5,D6,t1,t2,hum1,tdew,reen\r\n";
        for (size_t i = 0; i < period.stamps.size(); i += 24)
            csv += QByteArray::fromStdString(period.stamps[i]) + ",18.5,18.1,17.9,17.6,17.4,17.2,21.0,22.1,64,12.5,0\r\n";
        return csv;
    }
    std::array<double, depthCount> depthMm{};
    JsonWriter json;
    json.beginObject();
    json.key("dieptes");
    json.beginObject();
    for (int i = 0; i < depthCount; ++i) {
        depthMm[i] = std::max(100.0, std::round(c.field.maksDiepte * (i + 1) / depthCount / 50) * 50);
        json.member(std::to_string(i + 1), std::to_string(int(depthMm[i])) + "mm");
    }
    json.endObject();
    if (c.quirk == ChartViewQuirk::SoilTempsWithoutProbe || c.field.probes.isEmpty()) {
        json.endObject();
        return json.take();
    }
    const auto value = [&](std::string_view key, double number) {
        writeDecimal(json, key, number, 1, c.rng.chance(0.04));
    };
    writeTimeSeries(json, c.field.probes.first().toStdString(), period, [&](size_t i, const RecordTime& t) {
        const double season = seasonOf(t.date);
        const double day = std::sin(2 * std::numbers::pi * (t.minute / 60.0 - 9) / 24);
        // The probe's temperature sensors drop out now and then while its humidity sensor still reads.
        const bool dropOut = i % 97 == 50;
        const double canopy = 12 + 12 * season + 8 * day + 0.5 * c.rng.bell();
        const double humidity = std::clamp(65 - 25 * day + 5 * c.rng.bell(), 15.0, 100.0);
        json.beginObject();
        for (int k = 0; k < depthCount; ++k)
            value(depthKeys[k],
                  dropOut ? 0.0 : 11 + 11 * season + 7 * std::exp(-depthMm[k] / 150) * day + 0.1 * c.rng.bell());
        value("t1", dropOut ? 0.0 : canopy);
        value("t2", dropOut ? 0.0 : canopy + 1.5 + 0.3 * c.rng.bell());
        value("t3", dropOut ? 0.0 : canopy - 0.5 + 0.3 * c.rng.bell());
        value("hum1", humidity);
        value("tdew", canopy - (100 - humidity) / 5);
        value("reen", c.rng.chance(0.02) ? c.rng.uniform(0.2, 6) : 0.0);
        json.endObject();
    });
    // Another probe's readings travel in the same reply; only the field's first probe is drawn.
    writeTimeSeries(json, "other-probe", period, [&](size_t, const RecordTime&) {
        json.beginObject();
        for (int k = 0; k < depthCount; ++k)
            json.member(depthKeys[k], "99.0");
        json.endObject();
    });
    json.endObject();
    return json.take();
}

QByteArray flowMeter(ViewContext& c)
{
    const QString hr = c.request.value(u"hr"_s);
    const Watering& w = c.watering;
    const bool hourly = hr == u"1"_s;
    const bool perDripper = hr == u"2"_s;
    const Period period(c.days, hourly ? 60 : 1440);
    double level = hourly ? w.rate : w.rate * w.hours;
    if (perDripper)
        level = level * 1000 / w.drippers;
    std::vector<double> readings;
    readings.reserve(period.times.size());
    for (const RecordTime& t : period.times) {
        double reading = hourly ? flowRateAt(w, t) : dailyFlow(w, t.date);
        if (perDripper)
            reading = reading * 1000 / w.drippers;
        readings.push_back(reading > 0 ? reading * (1 + 0.02 * c.rng.bell()) : 0.0);
    }

    JsonWriter json;
    json.beginObject();
    if (c.quirk == ChartViewQuirk::FlowLevelZero)
        json.member("flowlvl", "0");
    else if (c.quirk != ChartViewQuirk::WithoutFlowLevel)
        json.decimalMember("flowlvl", level, 4);
    writeTimeSeries(json, "grafieke", period,
                    [&](size_t i, const RecordTime&) { writeDecimal(json, readings[i], perDripper ? 2 : 3); });
    // After the readings, so a reader has to hold them until it knows which are red.
    json.key("colors");
    json.beginObject();
    for (size_t i = 0; i < readings.size(); ++i)
        if (readings[i] > 0)
            json.member(period.stamps[i], std::abs(readings[i] - level) >= 0.25 * level ? "red" : "green");
    json.endObject();
    json.endObject();
    return json.take();
}

QByteArray irrigationData(ViewContext& c)
{
    if (c.quirk == ChartViewQuirk::WithoutIrrigationData)
        return withoutData;
    // 1 mm on a hectare is 10 m3.
    const double mmPerCubicMetre = 1 / (c.field.hectares * 10);
    return timeSeriesReply("grafieke", Period(c.days, 60), [&](JsonWriter& json, size_t, const RecordTime& t) {
        writeDecimal(json, flowRateAt(c.watering, t) * mmPerCubicMetre, 2);
    });
}

QByteArray farmPin(ViewContext& c)
{
    if (c.quirk == ChartViewQuirk::WithoutIrrigationData)
        return withoutData;
    return timeSeriesReply("main", Period(c.days, 1440), [&](JsonWriter& json, size_t, const RecordTime& t) {
        writeDecimal(json, dailyFlow(c.watering, t.date) * (1 + 0.03 * c.rng.bell()), 2);
    });
}

const struct {
    const char* name;
    QByteArray (*write)(ViewContext&);
} viewScripts[] = {
    {"getDrawFromBottom.php", drawFromBottom},
    {"getEC.php", ecReadings},
    {"getVolts.php", volts},
    {"getVPD.php", vpd},
    {"getsoiltemps.php", soilTemperatures},
    {"getFlowMeter.php", flowMeter},
    {"getmottech.php", irrigationData},
    {"getFarmPin.php", farmPin},
};

bool sameField(const Field* a, const Field& b)
{
    return a && a->groepnaam == b.groepnaam && a->plaasnaam == b.plaasnaam && a->land == b.land;
}

} // namespace

ChartViewQuirk chartViewQuirkOf(const SampleData& data, const Field& field)
{
    for (ChartViewQuirk quirk :
         {ChartViewQuirk::SoilTempsWithoutProbe, ChartViewQuirk::FlowLevelZero, ChartViewQuirk::WithoutFlowLevel,
          ChartViewQuirk::WithoutDendrometer, ChartViewQuirk::WithoutIrrigationData})
        if (sameField(fieldWithChartViewQuirk(data, quirk), field))
            return quirk;
    return ChartViewQuirk::None;
}

const Field* fieldWithChartViewQuirk(const SampleData& data, ChartViewQuirk quirk)
{
    if (quirk == ChartViewQuirk::None)
        return nullptr;
    if (quirk == ChartViewQuirk::SoilTempsWithoutProbe)
        return fieldWithGraphQuirk(data, GraphQuirk::WithoutProbeList);
    if (data.farms.isEmpty())
        return nullptr;
    const QList<Field>& fields = data.farms.first().fields;
    int wanted = int(quirk) - int(ChartViewQuirk::FlowLevelZero);
    for (qsizetype i = 7; i < fields.size(); ++i)
        if (graphQuirkOf(data, fields[i]) == GraphQuirk::None && wanted-- == 0)
            return &fields[i];
    return nullptr;
}

bool hasDendrometer(const SampleData& data, const Field& field)
{
    if (data.farms.isEmpty() || chartViewQuirkOf(data, field) == ChartViewQuirk::WithoutDendrometer)
        return false;
    if (sameField(&data.farms.first().fields.first(), field))
        return true;
    return hashName((field.groepnaam + u'\n' + field.plaasnaam + u'\n' + field.land).toUtf8(), data.seed) % 2 == 0;
}

void registerChartViewScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    for (const auto& script : viewScripts) {
        service.answer(u"/actcode/apps/"_s + QLatin1String(script.name), [data, script](const JournalEntry& request) {
            const Field* field = fieldFor(*data, request);
            if (!field)
                return deniedReply();
            ViewContext context(*data, request, *field, script.name);
            return jsonReply(script.write(context));
        });
    }
}

} // namespace ovira::standin
