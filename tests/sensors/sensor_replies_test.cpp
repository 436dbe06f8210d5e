/*
 * Feeds literal reply bodies to the readers of the sensor list and the sensor chart and compares
 * the structures they return, with no service or page involved. readSensorList() gives an outcome
 * and the units; readSensorChart() also takes the defaults of the unit's kind, which stay in force
 * where the reply brings no usable range. Many bodies are broken on purpose, to fix which part of
 * a reply is dropped and which is still read. Times are compared as the numbers that
 * parseDateTime() yields.
 */
#include "core/convert/dates.h"
#include "core/sensors/sensor_chart_reply.h"
#include "core/sensors/sensor_list_reply.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// The plain replies are known in any case and with a line break behind them. Everything else has
// to be an object with an object under "data2"; an empty one still counts as a list, just one
// without units.
TEST(SensorListReply, PlainRepliesAndUnreadableOnes)
{
    const struct {
        QByteArray body;
        SensorListOutcome outcome;
    } cases[] = {
        {"no access", SensorListOutcome::NoAccess},
        {"No Access\n", SensorListOutcome::NoAccess},
        {"null)", SensorListOutcome::NoSensors},
        {"NULL)", SensorListOutcome::NoSensors},
        {"", SensorListOutcome::NoData},
        {"<html>oops</html>", SensorListOutcome::NoData},
        {"[1,2]", SensorListOutcome::NoData},
        {R"({"Data2":{}})", SensorListOutcome::NoData}, // the member is found by its exact name only
        {R"({"data2":"x"})", SensorListOutcome::NoData},
        {R"({"data2":{}})", SensorListOutcome::Units},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readSensorList(c.body).outcome, c.outcome) << c.body.constData();
}

// The kind decides which member becomes the value: "C", "m", "vloei", "km" or "mm". A pump shows
// nothing although its "km" is filled in, and a setting that is missing is stored as "0".
TEST(SensorListReply, EachKindShowsItsOwnReading)
{
    const QByteArray body = R"({"data2":{
        "temperature sensor":{"T1":{"C":"12.5","age":"3 min","calibrate":"1","accesscontrol":"1","targetflow":"2"}},
        "water level":{"W1":{"m":"1.2 m","age":"1 h"}},
        "flow":{"F1":{"vloei":"40 l/s","age":"2 h","targetflow":"7"}},
        "wind":{"K1":{"km":"12","age":"5 min","calibrate":"9","targetflow":"9"}},
        "Channel":{"C1":{"mm":"200","m3":"900 m3","tf":"150","age":"now","calibrate":"4"}},
        "bws":{"B1":{"calibrate":"3"}},
        "pump":{"P1":{"km":"3","targetflow":"5"}}}})";
    const SensorListReply reply = readSensorList(body);
    ASSERT_EQ(reply.outcome, SensorListOutcome::Units);
    // The loop below takes the expected row by the unit's index, so the count must match before it
    // starts, and units must keep the reply's order.
    ASSERT_EQ(reply.units.size(), 7u);
    const struct {
        QString name, value, top, age;
        bool shows, blue, tall, hidden;
        QString calibrate, accesscontrol, targetflow;
    } expected[] = {
        {u"T1"_s, u"12.5"_s, {}, u"3 min"_s, true, false, false, false, u"1"_s, u"1"_s, u"2"_s},
        {u"W1"_s, u"1.2 m"_s, {}, u"1 h"_s, true, true, false, false, u"0"_s, u"0"_s, u"0"_s},
        {u"F1"_s, u"40 l/s"_s, {}, u"2 h"_s, true, true, false, false, u"0"_s, u"0"_s, u"7"_s},
        // Wind readings carry nothing to store.
        {u"K1"_s, u"12"_s, {}, u"5 min"_s, true, false, false, false, u"0"_s, u"0"_s, u"0"_s},
        {u"C1"_s, u"200"_s, u"900 m3"_s, u"now"_s, true, true, true, false, u"4"_s, u"0"_s, u"0"_s},
        {u"B1"_s, {}, {}, {}, false, false, false, true, u"0"_s, u"0"_s, u"0"_s},
        {u"P1"_s, {}, {}, {}, false, false, false, false, u"0"_s, u"0"_s, u"0"_s},
    };
    for (size_t i = 0; i < reply.units.size(); ++i) {
        const SensorUnit& u = reply.units[i];
        const auto& e = expected[i];
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(u.name, e.name);
        EXPECT_EQ(u.value, e.value);
        EXPECT_EQ(u.topValue, e.top);
        EXPECT_EQ(u.age, e.age);
        EXPECT_EQ(u.showsReading, e.shows);
        EXPECT_EQ(u.valueBlue, e.blue);
        EXPECT_EQ(u.tall, e.tall);
        EXPECT_EQ(u.hidden, e.hidden);
        EXPECT_EQ(u.calibrate, e.calibrate);
        EXPECT_EQ(u.accesscontrol, e.accesscontrol);
        EXPECT_EQ(u.targetflow, e.targetflow);
    }
    // For a channel "tf" goes to a field of its own and does not fill targetflow, which stays "0"
    // in the row above.
    EXPECT_EQ(reply.units[4].tf, u"150"_s);
    // The kind keeps the reply's spelling, yet "Channel" with a capital was treated as a channel:
    // it has a top value and a tall row.
    EXPECT_EQ(reply.units[4].kind, u"Channel"_s);
}

// The result is dereferenced without a check, so pass only text that is a valid date and time.
double at(const char* text)
{
    return *parseDateTime(std::string_view(text));
}

TEST(SensorChartReply, DefaultsByKind)
{
    // No defaults means that the kind has no chart; callers have to test the result before using
    // it.
    EXPECT_FALSE(sensorChartDefaults(u"bws"_s));
    EXPECT_FALSE(sensorChartDefaults(u"pump"_s));
    const auto temperature = sensorChartDefaults(u"Temperature Sensor"_s);
    ASSERT_TRUE(temperature);
    EXPECT_EQ(temperature->minimum, -10);
    EXPECT_EQ(temperature->maximum, 30);
    // Kinds without an area, such as this one, draw their readings as a line.
    EXPECT_FALSE(temperature->area);
    const auto channel = sensorChartDefaults(u"channel"_s);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->maximum, 512);
    EXPECT_TRUE(channel->area);
    EXPECT_EQ(sensorChartDefaults(u"water level"_s)->maximum, 7);
    EXPECT_EQ(sensorChartDefaults(u"wind"_s)->maximum, 5);
    EXPECT_TRUE(sensorChartDefaults(u"flow"_s)->area);
}

TEST(SensorChartReply, ReadingsLevelsRangeAndTargetFlow)
{
    // In order: minimum, maximum, and whether the readings are drawn as an area.
    const SensorChartDefaults temperature{-10, 30, false};
    const SensorChartReply r = readSensorChart(
        R"({"data":{"2025/01/02 10:00:00":3.47,"bad date":1,"2025/01/02 11:00:00":"x","2025/01/02 12:00:00":"-1.25"},
            "levels":{"warn":12,"safe":0},"config":{"cmax":40},
            "tf":{"2025/01/01 00:00:00":150}})",
        temperature);
    EXPECT_FALSE(r.notAnObject);
    // Four entries leave two readings: "bad date" is no time and "x" is no number, while "-1.25"
    // counts although it is a string. Times and values are dropped in pairs, so equal indexes
    // belong together.
    EXPECT_EQ(r.times, (std::vector<double>{at("2025/01/02 10:00:00"), at("2025/01/02 12:00:00")}));
    EXPECT_EQ(r.values, (std::vector<double>{3.47, -1.25}));
    EXPECT_EQ(r.warn, 12);
    EXPECT_EQ(r.safe, 0);
    // A level the reply does not mention is 0, the same as one sent as 0.
    EXPECT_EQ(r.full, 0);
    EXPECT_EQ(r.minimum, -10); // only "cmax" came
    EXPECT_EQ(r.maximum, 40);
    EXPECT_EQ(r.flowValues, std::vector<double>{150});
}

TEST(SensorChartReply, EachPartStopsOnItsOwn)
{
    const SensorChartDefaults channel{0, 512, true};
    // A level that is no number ends the levels; the readings, range and target flow are still read.
    const SensorChartReply r =
        readSensorChart(R"({"levels":{"warn":5,"safe":"high","full":9},"config":{"cmin":"low","cmax":99},
                            "tf":{"2025/01/01 00:00:00":150}})",
                        channel);
    EXPECT_EQ(r.warn, 5);
    // "full" comes after the unreadable "safe", so its 9 is never taken.
    EXPECT_EQ(r.full, 0);
    EXPECT_EQ(r.minimum, 0);
    // "cmin" is read first and fails, which ends the range: the 99 of "cmax" is left out and the
    // default of 512 stays.
    EXPECT_EQ(r.maximum, 512);
    EXPECT_TRUE(r.times.empty());
    EXPECT_EQ(r.flowTimes.size(), 1u);

    const SensorChartReply array = readSensorChart("[1,2]", channel);
    // notAnObject is set for valid JSON of another type only; an empty body or one that is no JSON
    // leaves it false and keeps the defaults.
    EXPECT_TRUE(array.notAnObject);
    for (const QByteArray& body : {QByteArray(), QByteArray("<html>")}) {
        const SensorChartReply none = readSensorChart(body, channel);
        EXPECT_FALSE(none.notAnObject);
        EXPECT_EQ(none.maximum, 512);
    }
}

// Readings are taken as the reply is parsed, from the service's bytes whether they are shared or handed over; what
// reaches the chart is the same as the whole tree gives.
TEST(SensorChartReply, ReadingsOfOddReplies)
{
    const SensorChartDefaults channel{0, 512, true};
    // The three lists hold what must come out; a case with empty ones expects every entry to be
    // dropped, such as "1e999", which is too large for a double.
    const struct {
        const char* why;
        QByteArray body;
        std::vector<double> times, values, flowTimes;
    } cases[] = {
        {"the first member of the name", R"({"data":{"2025/01/02 10:00:00":1},"data":{"2025/01/03 10:00:00":2}})",
         {at("2025/01/02 10:00:00")}, {1}, {}},
        {"a reading that is an object or a list is none",
         R"({"data":{"2025/01/02 10:00:00":{"v":1},"2025/01/02 11:00:00":[2],"2025/01/02 12:00:00":3}})",
         {at("2025/01/02 12:00:00")}, {3}, {}},
        {"readings that are no object", R"({"data":[1,2],"tf":{"2025/01/01 00:00:00":150}})", {}, {},
         {at("2025/01/01 00:00:00")}},
        {"no number", R"({"data":{"2025/01/02 10:00:00":true,"2025/01/02 11:00:00":null,"2025/01/02 12:00:00":"1e999"}})",
         {}, {}, {}},
        {"an escaped time", R"({"data":{"2025\/01\/02 10:00:00":"4.5"}})", {at("2025/01/02 10:00:00")}, {4.5}, {}},
        {"Windows-1252 text beside them", "{\"note\":\"caf\xE9\",\"data\":{\"2025/01/02 10:00:00\":7}}",
         {at("2025/01/02 10:00:00")}, {7}, {}},
    };
    for (const auto& c : cases) {
        // This constructor copies the bytes, so own shares nothing with c.body and can be handed
        // over by std::move, while the first call reads the bytes that the table still holds.
        QByteArray own(c.body.constData(), c.body.size());
        for (const SensorChartReply& r : {readSensorChart(c.body, channel), readSensorChart(std::move(own), channel)}) {
            EXPECT_EQ(r.times, c.times) << c.why;
            EXPECT_EQ(r.values, c.values) << c.why;
            EXPECT_EQ(r.flowTimes, c.flowTimes) << c.why;
            EXPECT_FALSE(r.notAnObject) << c.why;
        }
    }
}

TEST(SensorChartReply, ReadoutCutsTowardsZero)
{
    const struct {
        double value;
        const char* shown;
    } cases[] = {{3.47, "3.4"}, {-1.25, "-1.2"}, {2.3, "2.3"}, {-0.05, "0.0"}, {512, "512.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(cutToOneDecimal(c.value), QString::fromLatin1(c.shown)) << c.value;
}

} // namespace
} // namespace ovira
