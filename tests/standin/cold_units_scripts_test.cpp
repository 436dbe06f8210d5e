/*
 * Tests the cold and heat unit script by reading its replies with the program's own
 * readColdUnitsReply and recomputing the expected heat units with heatUnitsDaily. The requests
 * start from one valid form for a field of the demo user, and a test changes or adds the entries
 * it is about. The last test covers the field list, whose names have the same form as the one a
 * comparison request sends.
 */
#include "standin/cold_units_scripts.h"

#include "core/convert/dates.h"
#include "core/weather/cold_units.h"
#include "tests/standin/standin_fixture.h"

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

const std::string kColdUnits = "/actcode/apps/coldunits.php";

class ColdUnitsScriptsTest : public StandInTest {
protected:
    // Picks from the first farm the demo user owns. The index must lie within that farm's fields,
    // as at() does not accept one outside the list.
    const Field& demoField(int index = 0) const
    {
        const SampleData& data = service.sampleData();
        const Farm* farm = data.farmsOf(data.user(u"demo"_s)->ownFarms).first();
        return farm->fields.at(index);
    }
    // The start date and the base temperature of 10 appear again in the tests' calls to
    // heatUnitsDaily, so change them together. The end is left blank, and the tests take the last
    // day from the reply.
    Fields request(const Field& field, const QString& model = u"Infruitec"_s) const
    {
        return {{u"username"_s, u"demo"_s},
                {u"password"_s, u"demo"_s},
                {u"groepnaam"_s, field.groepnaam},
                {u"plaasnaam"_s, field.plaasnaam},
                {u"land"_s, field.land},
                {u"start"_s, u"2025/04/01"_s},
                {u"end"_s, u""_s},
                {u"hitte"_s, u"1"_s},
                {u"basetemp"_s, u"10"_s},
                {u"model"_s, model},
                {u"id"_s, u"5"_s}};
    }
    ColdUnitsReply post(const Fields& fields)
    {
        const auto result = postForm(kColdUnits, fields);
        EXPECT_TRUE(result && result->status == 200);
        return result ? readColdUnitsReply(QByteArray::fromStdString(result->body)) : ColdUnitsReply{};
    }
};

TEST_F(ColdUnitsScriptsTest, AnswersSeasonsOfDailyAndMonthlyUnitsWithTheUnreadablePointsTheReaderMeets)
{
    const Field& field = demoField();
    const ColdUnitsReply reply = post(request(field));
    ASSERT_TRUE(reply.readable);
    ASSERT_EQ(reply.koue.size(), 3u);
    ASSERT_EQ(reply.hitte.size(), 2u);
    EXPECT_EQ(reply.kouesummary.size(), 3u);
    EXPECT_EQ(reply.hittesummary.size(), 2u);
    EXPECT_EQ(reply.koue[2].title, u"2025"_s);
    // Every season lies on this season's dates; the last cold season lost its two unreadable points.
    EXPECT_EQ(reply.koue[2].points.size() + 2, reply.koue[0].points.size());
    EXPECT_EQ(reply.koue[0].points.times.front(), *parseDate("2025/04/01"));
    EXPECT_EQ(reply.kouesummary[0].points.times.front(), *parseDate("2025/04/01"));
    // Taking the end from the reply keeps the test independent of the day it runs on.
    const QDate end = toQDate(reply.hitte[1].points.times.back());
    // Compares the values one by one without a tolerance, so they must come through the reply's
    // text unchanged.
    EXPECT_EQ(reply.hitte[1].points.values, heatUnitsDaily(field, 0, 10, QDate(2025, 4, 1), end));
}

TEST_F(ColdUnitsScriptsTest, UtahGoesBelowZeroAndTheQuirkFieldLacksItsHeatSummary)
{
    const ColdUnitsReply utah = post(request(demoField(), u"Utah"_s));
    // Starts at 0, so the check below passes only if some value is truly negative; a season of
    // positive values would leave it at 0.
    double lowest = 0;
    for (const NamedRun& run : utah.koue)
        for (double v : run.points.values)
            lowest = std::min(lowest, v);
    EXPECT_LT(lowest, 0);

    const Field* quirk = coldUnitsFieldWithoutHeatSummary(service.sampleData());
    ASSERT_TRUE(quirk);
    const ColdUnitsReply lacking = post(request(*quirk));
    EXPECT_EQ(lacking.koue.size(), 3u);
    EXPECT_TRUE(lacking.hittesummary.empty());
}

TEST_F(ColdUnitsScriptsTest, ACompareAnswersTheFieldNamedInFullname)
{
    const Field& current = demoField(0);
    const Field& other = demoField(3);
    Fields fields = request(current);
    // The form still names the current field, and the other one appears only in "fullname", as
    // group, farm and field joined by " - ".
    fields << qMakePair(u"compare"_s, u"1"_s)
           << qMakePair(u"fullname"_s, other.groepnaam + u" - "_s + other.plaasnaam + u" - "_s + other.land);
    const ColdUnitsReply compared = post(fields);
    ASSERT_EQ(compared.hitte.size(), 2u);
    const QDate end = toQDate(compared.hitte[1].points.times.back());
    EXPECT_EQ(compared.hitte[1].points.values, heatUnitsDaily(other, 0, 10, QDate(2025, 4, 1), end));
    // Shows that the two fields differ in their units; if they were equal, the match above would
    // not prove that the reply followed "fullname".
    EXPECT_NE(compared.hitte[1].points.values, heatUnitsDaily(current, 0, 10, QDate(2025, 4, 1), end));
}

TEST_F(ColdUnitsScriptsTest, RefusesWhatTheUserMayNotAsk)
{
    const Field& field = demoField();
    const struct {
        const char* name;
        QString key, value;
    } cases[] = {{"wrong password", u"password"_s, u"nope"_s},
                 {"unknown field", u"land"_s, u"No Such Field"_s},
                 {"unreadable start", u"start"_s, u"1 April"_s}};
    for (const auto& c : cases) {
        Fields fields = request(field);
        // Replaces the value by its key, by reference, so the order of the entries in request does
        // not matter here.
        for (auto& [key, value] : fields)
            if (key == c.key)
                value = c.value;
        // Uses postForm directly because the refusal is a bare word and has to be compared as raw
        // text, not read as a units reply.
        const auto result = postForm(kColdUnits, fields);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->body, "Denied") << c.name;
    }
}

TEST_F(ColdUnitsScriptsTest, TheFieldListWithGetnvmNamesHundredsOfFieldsUnderTheirFarms)
{
    const auto result = postForm("/actcode/apps/getDatabaseList_new.php",
                                 {{u"username"_s, u"demo"_s}, {u"password"_s, u"demo"_s}, {u"getnvm"_s, u"1"_s}});
    ASSERT_TRUE(result);
    const auto items = readFieldNames(QByteArray::fromStdString(result->body));
    ASSERT_TRUE(items);
    EXPECT_GE(items->size(), 100);
    const Field& field = demoField();
    // The same joined form that the comparison test sends as "fullname", so a name from this list
    // can be used there.
    EXPECT_TRUE(items->contains(field.groepnaam + u" - "_s + field.plaasnaam + u" - "_s + field.land));
}

} // namespace
} // namespace ovira::standin::test
