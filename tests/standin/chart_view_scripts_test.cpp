#include "standin/chart_view_scripts.h"
#include "tests/standin/standin_fixture.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <rapidjson/document.h>

#include <set>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

// The order matters to the fault test, which picks the kind of fault by the index in this list;
// inserting a script shifts the kinds for those after it.
const QStringList kScripts = {
    u"getDrawFromBottom.php"_s, u"getEC.php"_s,        u"getVolts.php"_s,   u"getVPD.php"_s,
    u"getsoiltemps.php"_s,      u"getFlowMeter.php"_s, u"getmottech.php"_s, u"getFarmPin.php"_s};

std::string pathOf(const QString& script)
{
    return "/actcode/apps/" + script.toStdString();
}

// On the calendar as written, so a daylight-saving change does not move the steps.
QDateTime stampTime(const char* text)
{
    // The text is first read as local time; setTimeZone then keeps the written date and clock time
    // and changes only the zone. Converting to UTC instead would shift the stamp by the local
    // offset. Text that does not fit the pattern gives an invalid time, which callers test with
    // isValid.
    QDateTime time = QDateTime::fromString(QString::fromUtf8(text), u"yyyy/MM/dd hh:mm:ss"_s);
    time.setTimeZone(QTimeZone::utc());
    return time;
}

QDateTime clockNow()
{
    // Takes the local wall-clock reading and labels it UTC, without converting it. That puts it on
    // the same footing as stampTime, so at 14:05 local time a record stamped 14:00 is 5 minutes
    // old whatever the machine's zone.
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), now.time(), QTimeZone::utc());
}

// Reads a decimal text with either a comma or a point, so "3,5" gives 3.5. The value must be a
// JSON string. Text that is not a number comes back as 0, which a caller cannot tell from a real
// zero.
double number(const rapidjson::Value& value)
{
    return QString::fromUtf8(value.GetString()).replace(u',', u'.').toDouble();
}

class ChartViewScriptsTest : public StandInTest {
protected:
    // The fields the program posts; "load" left out when null, as "getVPD.php" and "getFarmPin.php" are asked.
    Fields form(const Field& field, const QString& load = u"2 weeks (fastest)"_s, const Fields& more = {})
    {
        // The positions are relied on: the denial test overwrites entries 0 (username), 1
        // (password) and 4 (field) by index. Add new fields after these five.
        Fields fields{{u"username"_s, u"demo"_s},
                      {u"password"_s, u"demo"_s},
                      {u"groepnaam"_s, field.groepnaam},
                      {u"plaasnaam"_s, field.plaasnaam},
                      {u"field"_s, field.land}};
        // Tests for null, not for empty: QString() drops the field, while an empty literal would
        // still post "load" with no value.
        if (!load.isNull())
            fields.append({u"load"_s, load});
        // Extra fields such as "10min" or "hr" go between the common ones and the closing "id".
        return fields + more + Fields{{u"id"_s, u"4711"_s}};
    }

    // The reply as a JSON object, or a failure.
    void post(const QString& script, const Fields& fields, rapidjson::Document& doc)
    {
        const auto result = postForm(pathOf(script), fields);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
        // Parsing replaces what doc held before, so a test may reuse one document, but references
        // taken into the earlier content are dead after this.
        doc.Parse(result->body.c_str(), result->body.size());
        ASSERT_FALSE(doc.HasParseError()) << result->body.substr(0, 200);
        ASSERT_TRUE(doc.IsObject());
    }

    // Finds the sample field that carries the given quirk. If there is none, the test is marked
    // failed and plain is returned, so the caller still gets a valid reference.
    const Field& quirky(ChartViewQuirk quirk)
    {
        const Field* field = fieldWithChartViewQuirk(data, quirk);
        EXPECT_NE(field, nullptr);
        return field ? *field : plain;
    }

    // Must stay declared before plain, since members are initialised in order and plain is taken
    // from data.
    const SampleData& data = service.sampleData();
    const Field& plain = data.farms.first().fields.first();
};

// Checks the number of records, their spacing and their content for one script and option at a
// time. The expected count is the period divided by the step: two weeks by the hour is 14 * 24 =
// 336 records, and with "10min" it is 14 * 144 = 2016.
TEST_F(ChartViewScriptsTest, EachScriptAnswersItsMemberWithRecordsOverThePeriodAsked)
{
    // The soil temperature reply files its records under the probe's own name instead of a fixed
    // member, so the expected member has to come from the sample data.
    const std::string probe = plain.probes.first().toStdString();
    // One request and what its reply must hold: member is the JSON key whose object maps time
    // stamps to records, and stepMinutes is the distance between neighbouring stamps. A null load
    // leaves that field out of the form, and the two such cases expect a full year.
    const struct Case {
        QString script;
        QString load;
        Fields more;
        std::string member;
        rapidjson::SizeType records;
        int stepMinutes;
        std::vector<const char*> recordKeys; // empty: the values are decimal texts
    } cases[] = {
        {u"getDrawFromBottom.php"_s, u"2 weeks (fastest)"_s, {}, "grafieke", 14, 1440, {}},
        {u"getEC.php"_s, u"2 weeks (fastest)"_s, {}, "data", 14 * 24, 60, {"ec", "ec1", "ec6", "ps"}},
        {u"getEC.php"_s, u"2 weeks (fastest)"_s, {{u"10min"_s, u"1"_s}}, "data", 14 * 144, 10, {"ec", "ec1", "ps"}},
        {u"getVolts.php"_s, u"3 months"_s, {}, "grafieke", 91 * 24, 60, {}},
        {u"getVPD.php"_s, QString(), {}, "data", 365 * 24, 60, {"vpd", "vpdlevellow", "vpdlevel", "dendro"}},
        {u"getsoiltemps.php"_s,
         u"2 weeks (fastest)"_s,
         {},
         probe,
         14 * 24,
         60,
         {"D1", "D6", "t1", "t2", "t3", "hum1", "reen"}},
        {u"getFlowMeter.php"_s, u"4 weeks (fast)"_s, {}, "grafieke", 28, 1440, {}},
        {u"getFlowMeter.php"_s, u"2 weeks (fastest)"_s, {{u"hr"_s, u"1"_s}}, "grafieke", 14 * 24, 60, {}},
        {u"getFlowMeter.php"_s, u"2 weeks (fastest)"_s, {{u"hr"_s, u"2"_s}}, "grafieke", 14, 1440, {}},
        {u"getmottech.php"_s, u"2 weeks (fastest)"_s, {}, "grafieke", 14 * 24, 60, {}},
        {u"getFarmPin.php"_s, QString(), {}, "main", 365, 1440, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString() + " " + c.member + " every " + std::to_string(c.stepMinutes));
        rapidjson::Document doc;
        ASSERT_NO_FATAL_FAILURE(post(c.script, form(plain, c.load, c.more), doc));
        ASSERT_TRUE(doc.HasMember(c.member.c_str()));
        const auto& records = doc[c.member.c_str()];
        // rapidjson keeps repeated names and counts them, so the count alone would not reveal a
        // duplicate stamp. The spacing check below does, as a repeat would give a step of 0.
        ASSERT_EQ(records.MemberCount(), c.records);
        QDateTime previous;
        for (auto it = records.MemberBegin(); it != records.MemberEnd(); ++it) {
            const QDateTime time = stampTime(it->name.GetString());
            ASSERT_TRUE(time.isValid()) << it->name.GetString();
            if (previous.isValid()) {
                // Also proves that the records run from oldest to newest, since a reversed pair
                // gives a negative distance. Daily records must be exactly 86400 seconds apart,
                // which holds across clock changes because the stamps are read as UTC.
                ASSERT_EQ(previous.secsTo(time), c.stepMinutes * 60) << it->name.GetString();
            }
            previous = time;
            if (c.recordKeys.empty()) {
                ASSERT_TRUE(it->value.IsString());
                bool ok = false;
                QString::fromUtf8(it->value.GetString()).toDouble(&ok);
                ASSERT_TRUE(ok) << it->value.GetString();
            } else {
                for (const char* key : c.recordKeys)
                    ASSERT_TRUE(it->value.HasMember(key)) << key << " at " << it->name.GetString();
            }
        }
        // Read after the reply has arrived, so a record stamped with the moment of the request
        // cannot appear to lie ahead of it.
        const QDateTime now = clockNow();
        EXPECT_LE(previous, now) << "no reading lies in the future";
        // The extra 60 seconds cover a step boundary passing between the reply and the clock
        // reading. With hourly records, a reply made at 10:59:59 ends at 10:00; if the clock is
        // read at 11:00:05 the gap is 3605 seconds, still below 3660.
        EXPECT_LT(previous.secsTo(now), c.stepMinutes * 60 + 60) << "the last reading is the latest step";
    }
}

TEST_F(ChartViewScriptsTest, StrangersAreDeniedOnEveryScript)
{
    // Each of the three forms spoils one aspect of a request that is otherwise valid, so a denial
    // can be put down to that aspect.
    Fields wrongPassword = form(plain);
    wrongPassword[1].second = u"nope"_s;
    Fields unknownField = form(plain);
    unknownField[4].second = u"No such field"_s;
    // "onefarm" may see a single farm; the first farm is not it.
    Fields otherFarm = form(plain);
    otherFarm[0].second = otherFarm[1].second = u"onefarm"_s;
    // These two checks guard the premise of the otherFarm form: if the sample user gained farms,
    // or its one farm became the plain one, a denial would no longer be the right answer.
    ASSERT_EQ(data.user(u"onefarm"_s)->farmCount(), 1);
    ASSERT_NE(data.user(u"onefarm"_s)->otherFarms.first().plaasnaam, plain.plaasnaam);
    for (const QString& script : kScripts) {
        for (const Fields& fields : {wrongPassword, unknownField, otherFarm}) {
            const auto result = postForm(pathOf(script), fields);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->body, "Denied") << script.toStdString();
        }
    }
}

TEST_F(ChartViewScriptsTest, EcRecordsMissSomeDepthsAndFlowsAndTheTenMinuteFlowIsASixthOfTheHour)
{
    rapidjson::Document hourly, tenMinutes;
    ASSERT_NO_FATAL_FAILURE(post(u"getEC.php"_s, form(plain), hourly));
    ASSERT_NO_FATAL_FAILURE(
        post(u"getEC.php"_s, form(plain, u"2 weeks (fastest)"_s, {{u"10min"_s, u"1"_s}}), tenMinutes));
    int withoutEc3 = 0, withoutFlow = 0;
    double hourlyFlow = 0, tenMinuteFlow = 0;
    for (auto it = hourly["data"].MemberBegin(); it != hourly["data"].MemberEnd(); ++it) {
        // The bool adds 1 for each record that lacks the member. A record without both "ec3" and
        // "flow" is counted in both totals.
        withoutEc3 += !it->value.HasMember("ec3");
        withoutFlow += !it->value.HasMember("flow");
        if (it->value.HasMember("flow"))
            hourlyFlow = std::max(hourlyFlow, number(it->value["flow"]));
    }
    for (auto it = tenMinutes["data"].MemberBegin(); it != tenMinutes["data"].MemberEnd(); ++it)
        if (it->value.HasMember("flow"))
            tenMinuteFlow = std::max(tenMinuteFlow, number(it->value["flow"]));
    EXPECT_GT(withoutEc3, 0);
    EXPECT_GT(withoutFlow, 0);
    // With 336 hourly records the two totals together must stay below 84.
    EXPECT_LT(withoutEc3 + withoutFlow, int(hourly["data"].MemberCount()) / 4) << "only some records";
    // A peak of 0 would make the tolerance below 0 as well, and the comparison would pass on two
    // empty flows.
    ASSERT_GT(hourlyFlow, 0);
    // Compares the peaks, as six ten-minute amounts make up an hour. The margin is a fifth of the
    // hourly peak: for a peak of 60, the ten-minute peak must lie between 8 and 12.
    EXPECT_NEAR(tenMinuteFlow * 6, hourlyFlow, hourlyFlow * 0.2);

    ASSERT_TRUE(hourly.HasMember("ecsummary"));
    // Without at least one entry the loop below would check nothing.
    EXPECT_GE(hourly["ecsummary"].MemberCount(), 1u);
    for (auto it = hourly["ecsummary"].MemberBegin(); it != hourly["ecsummary"].MemberEnd(); ++it)
        EXPECT_TRUE(hourly["data"].HasMember(it->name.GetString())) << "a comment sits on a reading's time";
}

TEST_F(ChartViewScriptsTest, SoilTemperaturesCarryDepthLabelsCommasAndDropOutsUnderTheProbe)
{
    rapidjson::Document doc;
    ASSERT_NO_FATAL_FAILURE(post(u"getsoiltemps.php"_s, form(plain), doc));
    ASSERT_TRUE(doc.HasMember("dieptes"));
    for (const char* depth : {"1", "2", "3", "4", "5", "6"}) {
        ASSERT_TRUE(doc["dieptes"].HasMember(depth));
        EXPECT_TRUE(QString::fromUtf8(doc["dieptes"][depth].GetString()).contains(QRegularExpression(u"^\\d+mm$"_s)));
    }
    const std::string probe = plain.probes.first().toStdString();
    ASSERT_TRUE(doc.HasMember(probe.c_str()));
    int commas = 0, dropOuts = 0;
    for (auto it = doc[probe.c_str()].MemberBegin(); it != doc[probe.c_str()].MemberEnd(); ++it) {
        // Becomes false at the first depth or temperature value that is not zero. The remaining
        // members, such as "hum1" and "reen", do not count, because a drop-out keeps its humidity.
        bool allZero = true;
        for (auto v = it->value.MemberBegin(); v != it->value.MemberEnd(); ++v) {
            // Looks at the raw text, before number turns commas into points. A value adds at most
            // 1.
            commas += std::string(v->value.GetString()).find(',') != std::string::npos;
            const std::string key = v->name.GetString();
            if (key[0] == 'D' || key == "t1" || key == "t2" || key == "t3")
                allZero = allZero && number(v->value) == 0;
        }
        if (allZero) {
            ++dropOuts;
            EXPECT_GT(number(it->value["hum1"]), 0) << "a drop-out still has its humidity";
        }
    }
    EXPECT_GT(commas, 0);
    EXPECT_GT(dropOuts, 0);

    rapidjson::Document withoutProbe;
    const Field& field = quirky(ChartViewQuirk::SoilTempsWithoutProbe);
    ASSERT_NO_FATAL_FAILURE(post(u"getsoiltemps.php"_s, form(field), withoutProbe));
    EXPECT_TRUE(withoutProbe.HasMember("dieptes"));
    // Together with the check above, this means "dieptes" stands alone, so no probe appears under
    // another name either.
    EXPECT_EQ(withoutProbe.MemberCount(), 1u);
}

TEST_F(ChartViewScriptsTest, FlowMeterMarksFewReadingsRedAndSomeFieldsHaveNoUsableLevel)
{
    rapidjson::Document doc;
    ASSERT_NO_FATAL_FAILURE(post(u"getFlowMeter.php"_s, form(plain, u"12 months"_s), doc));
    ASSERT_TRUE(doc.HasMember("flowlvl") && doc.HasMember("colors"));
    const QString levelText = QString::fromUtf8(doc["flowlvl"].GetString());
    EXPECT_TRUE(levelText.contains(QRegularExpression(u"^\\d+\\.\\d{1,4}$"_s))) << levelText.toStdString();
    // Can be converted without number, because the pattern above has just required a decimal
    // point.
    const double level = levelText.toDouble();
    ASSERT_GT(level, 0);
    // Points into doc, so it must not be used after the next post into doc further down.
    const auto& readings = doc["grafieke"];
    int red = 0;
    for (auto it = doc["colors"].MemberBegin(); it != doc["colors"].MemberEnd(); ++it) {
        // Has to come before the lookup below, since rapidjson's operator[] requires the member to
        // exist.
        ASSERT_TRUE(readings.HasMember(it->name.GetString())) << "colours name the readings' time stamps exactly";
        if (std::string(it->value.GetString()) == "red") {
            ++red;
            // A red reading lies at least a quarter of the level away, on either side: for a level
            // of 8 it is at most 6 or at least 10.
            EXPECT_GE(std::abs(number(readings[it->name.GetString()]) - level), 0.25 * level);
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_LT(red, int(doc["colors"].MemberCount()) / 3) << "only a few readings are red";

    ASSERT_NO_FATAL_FAILURE(post(u"getFlowMeter.php"_s, form(quirky(ChartViewQuirk::FlowLevelZero)), doc));
    ASSERT_TRUE(doc.HasMember("flowlvl"));
    // Compared as text: the zero level is sent as a bare "0", without the decimals that the plain
    // field's level carries.
    EXPECT_STREQ(doc["flowlvl"].GetString(), "0");
    ASSERT_NO_FATAL_FAILURE(post(u"getFlowMeter.php"_s, form(quirky(ChartViewQuirk::WithoutFlowLevel)), doc));
    EXPECT_FALSE(doc.HasMember("flowlvl"));
    EXPECT_TRUE(doc.HasMember("grafieke"));
}

TEST_F(ChartViewScriptsTest, DendrometerReadingsOnlyOnSomeFieldsAndIrrigationDataMissingOnOne)
{
    const QList<Field>& fields = data.farms.first().fields;
    const auto withDendrometer =
        std::count_if(fields.begin(), fields.end(), [&](const Field& f) { return hasDendrometer(data, f); });
    EXPECT_GT(withDendrometer, 0);
    EXPECT_LT(withDendrometer, fields.size());

    rapidjson::Document doc;
    ASSERT_NO_FATAL_FAILURE(post(u"getVPD.php"_s, form(quirky(ChartViewQuirk::WithoutDendrometer), QString()), doc));
    for (auto it = doc["data"].MemberBegin(); it != doc["data"].MemberEnd(); ++it)
        ASSERT_FALSE(it->value.HasMember("dendro"));

    const Field& dry = quirky(ChartViewQuirk::WithoutIrrigationData);
    for (const auto& [script, member] :
         {std::pair{u"getmottech.php"_s, "grafieke"}, std::pair{u"getFarmPin.php"_s, "main"}}) {
        ASSERT_NO_FATAL_FAILURE(post(script, form(dry, QString()), doc));
        EXPECT_FALSE(doc.HasMember(member)) << script.toStdString();
        // The same script asked for the plain field must have the member, which shows that its
        // absence above comes from the field and not from a wrong member name.
        ASSERT_NO_FATAL_FAILURE(post(script, form(plain, QString()), doc));
        EXPECT_TRUE(doc.HasMember(member)) << script.toStdString();
    }

    // Each quirk sits on a field of its own, and the plain field has none.
    std::set<const Field*> quirkFields;
    for (ChartViewQuirk quirk :
         {ChartViewQuirk::SoilTempsWithoutProbe, ChartViewQuirk::FlowLevelZero, ChartViewQuirk::WithoutFlowLevel,
          ChartViewQuirk::WithoutDendrometer, ChartViewQuirk::WithoutIrrigationData}) {
        // The set holds addresses, so two quirks on the same field would leave fewer than five
        // entries. This relies on quirky returning a reference to the field in the sample data,
        // not a copy.
        quirkFields.insert(&quirky(quirk));
        EXPECT_EQ(chartViewQuirkOf(data, quirky(quirk)), quirk);
    }
    EXPECT_EQ(quirkFields.size(), 5u);
    EXPECT_EQ(chartViewQuirkOf(data, plain), ChartViewQuirk::None);
}

TEST_F(ChartViewScriptsTest, TheSameSeedAndFieldGiveTheSameReply)
{
    StandIn same, other(SampleData::defaultSeed + 1);
    ASSERT_TRUE(same.start());
    ASSERT_TRUE(other.start());
    const Field& neighbour = data.farms.first().fields[4];
    // Daily records, so only a midnight between the posts could move the period.
    for (const QString& script : {u"getFlowMeter.php"_s, u"getDrawFromBottom.php"_s, u"getFarmPin.php"_s}) {
        SCOPED_TRACE(script.toStdString());
        const auto reply = [&](StandIn& service, const Field& field) {
            httplib::Client client("127.0.0.1", service.port());
            const auto result = client.Post(pathOf(script), formBody(form(field)), "application/x-www-form-urlencoded");
            return result ? result->body : std::string();
        };
        const std::string first = reply(service, plain);
        // Rules out an empty first reply, which would otherwise equal the empty string of another
        // failed request.
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(reply(same, plain), first);
        // Asks for the first field of the other server's own sample data, so the request names a
        // field which that server holds.
        EXPECT_NE(reply(other, other.sampleData().farms.first().fields.first()), first);
        EXPECT_NE(reply(service, neighbour), first);
    }
}

TEST_F(ChartViewScriptsTest, FaultsMeetTheNewScriptsThenTheyAnswerAgain)
{
    const Fault::Kind kinds[] = {Fault::Refuse, Fault::Http500, Fault::Garbage, Fault::Stall};
    for (qsizetype i = 0; i < kScripts.size(); ++i) {
        // Cycles through the four kinds, so the eight scripts meet each kind twice: index 5 gives
        // 5 % 4 = 1, which is Http500.
        const Fault::Kind kind = kinds[i % std::size(kinds)];
        SCOPED_TRACE(kScripts[i].toStdString() + " fault " + std::to_string(int(kind)));
        service.setFault(u"/actcode/apps/"_s + kScripts[i], {kind, 1, 200});
        const auto failed = postForm(pathOf(kScripts[i]), form(plain));
        if (kind == Fault::Refuse) {
            EXPECT_FALSE(failed);
        } else {
            ASSERT_TRUE(failed);
            // Garbage and Stall arrive with status 200, so the status alone does not reveal a
            // garbled body; the parse below does.
            EXPECT_EQ(failed->status, kind == Fault::Http500 ? 500 : 200);
            rapidjson::Document doc;
            doc.Parse(failed->body.c_str(), failed->body.size());
            EXPECT_EQ(doc.HasParseError(), kind != Fault::Stall) << "a stalled reply still comes whole";
        }
        rapidjson::Document doc;
        // No fault is cleared by hand, so this passes only if it was used up by the first request.
        ASSERT_NO_FATAL_FAILURE(post(kScripts[i], form(plain), doc));
    }
}

} // namespace
} // namespace ovira::standin::test
