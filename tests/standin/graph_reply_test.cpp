/*
 * Calls graphReply directly, without a server, and checks the JSON it builds for a field, a number
 * of days, a seed and an end time. The fixture's parse() loads the bytes into doc, from which the
 * tests read member order, record counts, number texts and the course of the soil deficits. Seed
 * and end time are fixed, so stamps and counts can be written down as constants.
 */
#include "standin/graph_reply.h"

#include <gtest/gtest.h>


#include <rapidjson/document.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

// A period ends with this hour and starts one hour after the same time that many days earlier. One
// day therefore runs from 15:00 on 2 April to 14:00 on 3 April, which is 24 records.
const QDateTime fixedEnd(QDate(2025, 4, 3), QTime(14, 0));

// The replies carry numbers as texts. The key must be present, because RapidJSON's operator[]
// asserts on a missing member; GF is therefore read in midday records alone. Text that is no
// number gives 0.
double number(const rapidjson::Value& record, const char* key)
{
    return std::strtod(record[key].GetString(), nullptr);
}

// Falls back to the first field when no field has two probes, so a test that needs both has to
// check the count. The reference points into data, which must outlive it.
const Field& twoProbeField(const SampleData& data)
{
    for (const Farm& farm : data.farms)
        for (const Field& f : farm.fields)
            if (f.probes.size() == 2)
                return f;
    return data.farms.first().fields.first();
}

class GraphReplyTest : public ::testing::Test {
protected:
    // Callers wrap this in ASSERT_NO_FATAL_FAILURE, since an ASSERT_ in a helper does not stop the
    // test. Parse copies the strings into doc, so the reply may be a temporary.
    void parse(const QByteArray& reply)
    {
        doc.Parse(reply.constData(), size_t(reply.size()));
        ASSERT_FALSE(doc.HasParseError()) << doc.GetErrorOffset();
        ASSERT_TRUE(doc.IsObject());
    }

    // data has to stay declared before field: members are initialised in that order, and field
    // refers into data.
    const SampleData data = SampleData::generate();
    const Field& field = twoProbeField(data);
    rapidjson::Document doc;
};

TEST_F(GraphReplyTest, AYearGivesHourlyRecordsAndTheMembersInTheServiceOrder)
{
    ASSERT_EQ(field.probes.size(), 2);
    // How fast a year is built is measured in bench/graph_reply_bench.
    const QByteArray reply = graphReply(field, 365, SampleData::defaultSeed, fixedEnd);
    ASSERT_NO_FATAL_FAILURE(parse(reply));

    // RapidJSON keeps members in the order of the text, so this list shows the order in which they
    // were sent. A missing, extra or moved member makes the comparison fail.
    QStringList members;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it)
        members << QString::fromUtf8(it->name.GetString());
    EXPECT_EQ(members, (QStringList{u"sensorfaults"_s,    u"Grafieke"_s,
                                    u"rawdata"_s,         u"agentnotes"_s,
                                    u"field_hectares"_s,  u"seasontime"_s,
                                    u"besproeistelsel"_s, u"land_croptype"_s,
                                    u"land_cultivar"_s,   u"land_yearplanted"_s,
                                    u"land_soiltype"_s,   u"pnrs"_s,
                                    u"compareseasons"_s,  u"showAnalysisTools"_s,
                                    u"skeddiepte"_s,      u"inverted"_s,
                                    u"maksdiepte"_s,      field.probes[0],
                                    field.probes[1],      u"sentekec"_s,
                                    u"photos"_s,          u"dnp"_s,
                                    u"vwkchanges"_s,      u"comments"_s,
                                    u"geoimages"_s,       u"eto"_s,
                                    u"whc_levels"_s,      u"dieptes"_s,
                                    u"totalrain"_s}));

    const rapidjson::Value& grafieke = doc["Grafieke"];
    ASSERT_EQ(grafieke.MemberCount(), 8760u);
    EXPECT_STREQ(grafieke.MemberBegin()->name.GetString(), "2024/04/03 15:00:00");
    EXPECT_STREQ((grafieke.MemberEnd() - 1)->name.GetString(), "2025/04/03 14:00:00");
    // Hourly and consecutive, through month ends and the leap day.
    QDateTime expected(QDate(2024, 4, 3), QTime(15, 0));
    // The expected stamp advances together with the iterator. ASSERT_ stops at the first wrong
    // stamp, where EXPECT_ could report thousands.
    for (auto it = grafieke.MemberBegin(); it != grafieke.MemberEnd(); ++it, expected = expected.addSecs(3600))
        ASSERT_EQ(QString::fromUtf8(it->name.GetString()), expected.toString(u"yyyy/MM/dd hh:mm:ss"_s));

    EXPECT_EQ(doc[field.probes[0].toUtf8().constData()].MemberCount(), 8760u);
    EXPECT_EQ(doc[field.probes[1].toUtf8().constData()].MemberCount(), 8760u);
    // Both depths are sent as texts under the key "1", so the field's numbers are turned into text
    // before comparing.
    EXPECT_EQ(doc["skeddiepte"]["1"].GetString(), QString::number(field.skedDiepte).toStdString());
    EXPECT_EQ(doc["maksdiepte"]["1"].GetString(), QString::number(field.maksDiepte).toStdString());
    EXPECT_EQ(doc["pnrs"].MemberCount(), 2u);
    EXPECT_EQ(doc["dieptes"].MemberCount(), 6u);
    // 366 calendar days are touched by the records, then a week of forecast.
    EXPECT_EQ(doc["eto"].MemberCount(), 366u + 7u);
}

TEST_F(GraphReplyTest, RecordsHoldDecimalTextsForEveryKey)
{
    ASSERT_NO_FATAL_FAILURE(parse(graphReply(field, 30, SampleData::defaultSeed, fixedEnd)));
    static const char* const soilKeys[] = {
        "TB",     "TO",      "PVR",         "pvronder",     "BB",     "BO",    "TBSim", "TOSim", "Reen", "Flow",
        "stress", "verwelp", "stressonder", "verwelponder", "GebUur", "roots", "GF",    "U",     "US",   "UR"};
    // The midday record carries every key (the others leave out the day's crop factor and use).
    const rapidjson::Value& grafieke = doc["Grafieke"];
    // The period starts at 15:00, so the first midday record is the 22nd: nine up to 23:00, then
    // thirteen from midnight to noon.
    auto noon = grafieke.MemberBegin();
    while (noon != grafieke.MemberEnd() && !std::string_view(noon->name.GetString()).ends_with("12:00:00"))
        ++noon;
    ASSERT_NE(noon, grafieke.MemberEnd());
    const rapidjson::Value& record = noon->value;
    // The loop below advances the iterator once per key without testing for the end, so the count
    // must be right first.
    ASSERT_EQ(record.MemberCount(), std::size(soilKeys));
    auto it = record.MemberBegin();
    for (const char* key : soilKeys) {
        EXPECT_STREQ(it->name.GetString(), key);
        ASSERT_TRUE(it->value.IsString());
        // strtod leaves end at the first character it cannot use. For "12,5" that would be the
        // comma, and the check would fail.
        char* end = nullptr;
        std::strtod(it->value.GetString(), &end);
        EXPECT_EQ(*end, '\0') << key << " = " << it->value.GetString();
        ++it;
    }

    const rapidjson::Value& first = doc[field.probes[0].toUtf8().constData()].MemberBegin()->value;
    // Three letters, D, P and T, for six depths each make 18 members. The second probe's records
    // below have 6.
    EXPECT_EQ(first.MemberCount(), 18u);
    for (const char* key : {"D1", "D6", "P1", "P6", "T1", "T6"})
        EXPECT_TRUE(first.HasMember(key)) << key;
    // The loader keeps a second probe's reading only when all six depths are non-zero.
    const rapidjson::Value& second = doc[field.probes[1].toUtf8().constData()];
    for (auto r = second.MemberBegin(); r != second.MemberEnd(); ++r) {
        ASSERT_EQ(r->value.MemberCount(), 6u);
        for (auto v = r->value.MemberBegin(); v != r->value.MemberEnd(); ++v)
            ASSERT_GT(std::strtod(v->value.GetString(), nullptr), 0) << r->name.GetString();
    }
}

TEST_F(GraphReplyTest, DeficitsRiseWithUseAndFallWithIrrigationAndRain)
{
    ASSERT_NO_FATAL_FAILURE(parse(graphReply(field, 365, SampleData::defaultSeed, fixedEnd)));
    const rapidjson::Value& grafieke = doc["Grafieke"];
    // The extremes start far outside the expected range, so that the first record replaces both.
    double rain = 0, irrigation = 0, minTb = 1e9, maxTb = -1e9;
    int irrigations = 0, wetterAfter = 0;
    double tbBefore = 0;
    bool irrigating = false;
    for (auto it = grafieke.MemberBegin(); it != grafieke.MemberEnd(); ++it) {
        const rapidjson::Value& r = it->value;
        const double tb = number(r, "TB"), bb = number(r, "BB");
        rain += number(r, "Reen");
        irrigation += bb;
        minTb = std::min(minTb, tb);
        maxTb = std::max(maxTb, tb);
        // The crop factor comes once a day, with the midday reading.
        if (std::string_view(it->name.GetString()).ends_with("12:00:00")) {
            EXPECT_GT(number(r, "GF"), 0.1);
            EXPECT_LT(number(r, "GF"), 1.2);
        } else {
            EXPECT_FALSE(r.HasMember("GF"));
        }
        // An irrigation is a run of consecutive records with BB above zero. tbBefore stays at the
        // last TB before the run, and the first record without BB is compared with it. With TB 12,
        // two records with BB 5, then BB 0 and TB 3, one irrigation is counted and 3 < 12 counts
        // as wetter.
        if (bb > 0 && !irrigating) {
            ++irrigations;
            irrigating = true;
        } else if (bb == 0 && irrigating) {
            irrigating = false;
            wetterAfter += tb < tbBefore ? 1 : 0;
        }
        // This must follow the comparison above; updated earlier, tbBefore would equal tb and no
        // irrigation would count as wetter.
        if (!irrigating)
            tbBefore = tb;
    }
    EXPECT_GT(rain, 50);
    EXPECT_GT(irrigations, 10);
    EXPECT_GT(irrigation, 100);
    // A run still open at the last record has been counted but not compared, so it is taken off.
    EXPECT_EQ(wetterAfter, irrigations - (irrigating ? 1 : 0)) << "every irrigation leaves the top soil wetter";
    EXPECT_LT(minTb, 1) << "irrigation reaches field capacity";
    EXPECT_GT(maxTb, 10) << "the soil dries between irrigations";
    // Use follows the day: nothing at night, most at noon.
    const rapidjson::Value& midnight = grafieke["2025/01/15 00:00:00"];
    const rapidjson::Value& noon = grafieke["2025/01/15 12:00:00"];
    EXPECT_EQ(number(midnight, "GebUur"), 0);
    EXPECT_GT(number(noon, "GebUur"), 0.2);
}

TEST_F(GraphReplyTest, TheSameSeedGivesTheSameReply)
{
    // Whole replies are compared byte by byte. The seed and then the field are changed one at a
    // time, so each has to affect the result by itself.
    const QByteArray a = graphReply(field, 20, 7, fixedEnd);
    EXPECT_EQ(a, graphReply(field, 20, 7, fixedEnd));
    EXPECT_NE(a, graphReply(field, 20, 8, fixedEnd));
    EXPECT_NE(a, graphReply(data.farms[1].fields.first(), 20, 7, fixedEnd));
}

TEST_F(GraphReplyTest, ShortAndEmptyPeriodsStayValid)
{
    ASSERT_NO_FATAL_FAILURE(parse(graphReply(field, 1, SampleData::defaultSeed, fixedEnd)));
    EXPECT_EQ(doc["Grafieke"].MemberCount(), 24u);
    EXPECT_STREQ(doc["Grafieke"].MemberBegin()->name.GetString(), "2025/04/02 15:00:00");

    // With zero days the Grafieke object is still there but empty, and the field's other members
    // are sent as well.
    ASSERT_NO_FATAL_FAILURE(parse(graphReply(field, 0, SampleData::defaultSeed, fixedEnd)));
    EXPECT_EQ(doc["Grafieke"].MemberCount(), 0u);
    EXPECT_TRUE(doc.HasMember("maksdiepte"));

    // Names that need escaping come through intact.
    Field quoted = field;
    quoted.irrigationSystem = u"Micro \"new\" \\ line\nTwo"_s;
    ASSERT_NO_FATAL_FAILURE(parse(graphReply(quoted, 1, SampleData::defaultSeed, fixedEnd)));
    EXPECT_STREQ(doc["besproeistelsel"].GetString(), "Micro \"new\" \\ line\nTwo");
}

} // namespace
} // namespace ovira::standin::test
