/*
 * Tests three scripts behind the crop analysis: learned crop factors, last year's graph data and
 * the irrigation analysis. Most requests join the fields from who with a tail particular to the
 * script, and body returns the raw text, which is parsed as JSON or compared directly when the
 * reply is a bare word or empty. Sample fields with a GraphQuirk are used to bring out the odd
 * replies, with the plain field as the normal case.
 */
#include "standin/crop_analysis_scripts.h"
#include "standin/graph_scripts.h"
#include "tests/standin/standin_fixture.h"

#include <QDate>

#include <rapidjson/document.h>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

class CropAnalysisScriptsTest : public StandInTest {
protected:
    // The scripts differ in what they call the field: the crop factor requests send it as "land",
    // the others as "field". The password must stay at index 1, where a test overwrites it.
    Fields who(const Field& field, const char* fieldName = "field")
    {
        return {{u"username"_s, u"demo"_s},
                {u"password"_s, u"demo"_s},
                {u"groepnaam"_s, field.groepnaam},
                {u"plaasnaam"_s, field.plaasnaam},
                {QString::fromLatin1(fieldName), field.land}};
    }

    std::string body(const std::string& path, const Fields& fields)
    {
        const auto result = postForm(path, fields);
        EXPECT_TRUE(result);
        return result ? result->body : std::string();
    }

    // Falls back to plain after marking the test failed, so the reference returned is valid even
    // when no field has the quirk.
    const Field& quirky(GraphQuirk quirk)
    {
        const Field* field = fieldWithGraphQuirk(data, quirk);
        EXPECT_NE(field, nullptr);
        return field ? *field : plain;
    }

    // Declared before plain, which is initialised from it.
    const SampleData& data = service.sampleData();
    const Field& plain = data.farms.first().fields.first();
};

TEST_F(CropAnalysisScriptsTest, LearnedCropFactorsAnswerWeeklyLevelsOrStrayByField)
{
    const std::string path = "/actcode/apps/getMLcropfactors.php";
    // Counted back from today, so the number of weekly records stays the same on any day: steps 0,
    // 7, 14 and so on to 70 make 11.
    const QString start = QDate::currentDate().addDays(-70).toString(u"yyyy/MM/dd"_s);
    const Fields tail{{u"start"_s, start}, {u"whichml"_s, u"thisField"_s}, {u"id"_s, u"12"_s}};

    rapidjson::Document doc;
    // The body is a temporary that dies at the end of this statement; that is fine because Parse
    // copies the strings into the document.
    doc.Parse(body(path, who(plain, "land") + tail).c_str());
    ASSERT_TRUE(doc.IsObject());
    ASSERT_TRUE(doc.HasMember("mydata"));
    const rapidjson::Value& records = doc["mydata"];
    ASSERT_EQ(records.MemberCount(), 11u);
    int zeros = 0;
    for (auto it = records.MemberBegin(); it != records.MemberEnd(); ++it) {
        for (const char* level : {"lvlLow", "lvlMed", "lvlHigh"})
            ASSERT_TRUE(it->value.HasMember(level)) << level;
        zeros += std::string(it->value["lvlLow"].GetString()) == "0";
    }
    EXPECT_EQ(zeros, 2);
    EXPECT_EQ(records.MemberBegin()->name.GetString(), start.toStdString() + " 00:00:00");

    // Three ways of having no factors, told apart by the exact body: nothing at all, a "none"
    // result, and an empty "mydata" object.
    EXPECT_EQ(body(path, who(quirky(GraphQuirk::EmptyReply), "land") + tail), "");
    EXPECT_EQ(body(path, who(quirky(GraphQuirk::WithoutProbeList), "land") + tail), R"({"result":"none"})");
    EXPECT_EQ(body(path, who(quirky(GraphQuirk::Short), "land") + tail), R"({"mydata":{}})");
    Fields wrong = who(plain, "land") + tail;
    wrong[1].second = u"nope"_s;
    EXPECT_EQ(body(path, wrong), "Denied");
}

TEST_F(CropAnalysisScriptsTest, LastYearAnswersThePeriodAskedWithProbeDataWhereTheFieldHasAProbeList)
{
    const std::string path = "/actcode/apps/getgrafieke.php";
    // The period is given in 2023 while "addyear" is 1, so the stamps expected below lie in 2024.
    const Fields tail{{u"load"_s, u"3 months"_s},  {u"startload"_s, u"2023/05/20"_s},
                      {u"stopload"_s, u"2023/07/20"_s}, {u"addyear"_s, u"1"_s},
                      {u"show"_s, QString()},       {u"id"_s, u"5"_s}};
    rapidjson::Document doc;
    doc.Parse(body(path, who(plain) + tail).c_str());
    ASSERT_TRUE(doc.IsObject());
    const rapidjson::Value& grafieke = doc["Grafieke"];
    // Every three hours from the first day to the last, both included, a year on.
    EXPECT_EQ(grafieke.MemberCount(), 61u * 8 + 1);
    EXPECT_STREQ(grafieke.MemberBegin()->name.GetString(), "2024/05/20 00:00:00");
    EXPECT_STREQ((grafieke.MemberEnd() - 1)->name.GetString(), "2024/07/20 00:00:00");
    ASSERT_TRUE(doc.HasMember("probedata"));
    // Both members must cover the same number of times; 20 May to 20 July is 61 days of 8 records
    // plus the closing midnight, 489 in all.
    EXPECT_EQ(doc["probedata"].MemberCount(), grafieke.MemberCount());
    EXPECT_TRUE(doc["probedata"].MemberBegin()->value.HasMember("D6"));

    // Parsing again replaces the content of doc, so grafieke must not be used from here on.
    doc.Parse(body(path, who(quirky(GraphQuirk::WithoutProbeList)) + tail).c_str());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_TRUE(doc.HasMember("Grafieke"));
    EXPECT_FALSE(doc.HasMember("probedata"));
}

TEST_F(CropAnalysisScriptsTest, TheAnalysisLeadsWithTotalsAndTheOddFieldEndsOnAColourWord)
{
    const std::string path = "/actcode/apps/getIrrigationsGiven.php";
    const QString start = QDate::currentDate().addDays(-30).toString(u"yyyy/MM/dd"_s);
    const Fields analysis{{u"output"_s, u"analysis"_s}, {u"start"_s, start}};
    rapidjson::Document doc;
    doc.Parse(body(path, who(plain) + analysis).c_str());
    ASSERT_TRUE(doc.IsObject());
    // Depends on the order of members, which rapidjson keeps as they stood in the text.
    EXPECT_STREQ(doc.MemberBegin()->name.GetString(), "totals");
    // "totals" plus 31 further members, which matches the days from 30 days ago up to and
    // including today.
    EXPECT_EQ(doc.MemberCount(), 32u);

    doc.Parse(body(path, who(quirky(GraphQuirk::Odd)) + analysis).c_str());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_STREQ((doc.MemberEnd() - 1)->value["gegeekleur"].GetString(), "red");

    // With "email" as the output the script answers with a bare word instead of JSON, so the body
    // is compared directly.
    EXPECT_EQ(body(path, who(plain) + Fields{{u"output"_s, u"email"_s}, {u"start"_s, start}}), "sukses");
}

} // namespace
} // namespace ovira::standin::test
