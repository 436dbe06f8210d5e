#include "standin/graph_scripts.h"
#include "tests/standin/standin_fixture.h"

#include <rapidjson/document.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

const std::string kGraphs = "/actcode/apps/getgrafieke.php";
const std::string kHistory = "/actcode/apps/getGrafiekeHist.php";

class GraphScriptsTest : public StandInTest {
protected:
    // The order of the fields matters: a test below replaces the password at index 1 and the field
    // name at index 4. An empty load asks for the full view, and extra fields go to the end.
    Fields form(const Field& field, const QString& load, const Fields& more = {})
    {
        Fields fields{{u"username"_s, u"demo"_s},
                      {u"password"_s, u"demo"_s},
                      {u"groepnaam"_s, field.groepnaam},
                      {u"plaasnaam"_s, field.plaasnaam},
                      {u"field"_s, field.land},
                      {u"load"_s, load},
                      {u"show"_s, QString()}};
        return fields + more;
    }

    // The reply's "Grafieke" object, or a failure when the reply is no JSON object with one.
    void grafieke(const httplib::Result& result, rapidjson::Document& doc)
    {
        // Each check guards the next: a result before its status, a parsed document before its
        // type, an object before the member lookup. A failure leaves this helper alone, so callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
        doc.Parse(result->body.c_str(), result->body.size());
        ASSERT_FALSE(doc.HasParseError());
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("Grafieke"));
    }

    // Both references point into the service's sample data. service belongs to the base class, so
    // it exists before these members are initialised.
    const SampleData& data = service.sampleData();
    const Field& plain = data.farms.first().fields.first();
};

TEST_F(GraphScriptsTest, TheLoadPeriodSummaryAndArchivedSeasonShapeTheReply)
{
    // The record counts are days times hours: two weeks and the week ahead give (14 + 7) * 24 =
    // 504. The months count as 61 days for two and 91 for three. The summary's 45 days and today
    // give 46 records.
    struct Case {
        std::string path;
        QString load;
        Fields more;
        rapidjson::SizeType records;
    } cases[] = {
        // A live season also carries a week of simulated deficits ahead; an archived one does not.
        {kGraphs, u"2 weeks (fastest)"_s, {}, (14 + 7) * 24},
        {kGraphs, u"4 weeks (fast)"_s, {}, (28 + 7) * 24},
        {kGraphs, u"3 months"_s, {}, (91 + 7) * 24},
        {kGraphs, u""_s, {}, (365 + 7) * 24},
        // The season summary gets one record a day, today included.
        {kGraphs, u"45days"_s, {{u"summary"_s, u"1"_s}, {u"id"_s, u"12"_s}}, 45 + 1},
        {kHistory, u"2 months"_s, {{u"seisoen"_s, u"2023/2024"_s}, {u"id"_s, u"3"_s}}, 61 * 24},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        ASSERT_NO_FATAL_FAILURE(grafieke(postForm(c.path, form(plain, c.load, c.more)), doc));
        const auto& records = doc["Grafieke"];
        EXPECT_EQ(records.MemberCount(), c.records) << c.load.toStdString();
        if (c.path == kHistory) { // the archived season ends on the last day of July
            EXPECT_STREQ((records.MemberEnd() - 1)->name.GetString(), "2024/07/31 23:00:00");
        }
    }
    // The journal shows the fields as posted.
    const auto posted = service.journalFor(QString::fromStdString(kHistory));
    // Just one case posts to the history script, so one entry is expected; another such case in
    // the table would need this number changed.
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().value(u"seisoen"_s), u"2023/2024"_s);
}

// The full view gets every reading the field has, a shorter period the last part: a year of 10-minute readings and
// six years of hourly ones come whole, every reading one interval after the one before, and the simulated week ahead
// hourly after the last.
TEST_F(GraphScriptsTest, TheFullViewSendsEveryReadingAtTheFieldsInterval)
{
    // The fields are found by their properties, not by position, so the sample may be rearranged.
    // If several match, the last one is taken.
    const Field* tenMinutes = nullptr;
    const Field* sixYears = nullptr;
    for (const Field& f : data.farms.first().fields) {
        if (f.readingMinutes == 10)
            tenMinutes = &f;
        if (f.readingDays == 6 * 365)
            sixYears = &f;
    }
    ASSERT_TRUE(tenMinutes && sixYears) << "the first farm has no field of 10-minute readings or of six years";
    // A quirk could change the records sent, and the counts below would then say nothing about the
    // interval.
    EXPECT_EQ(graphQuirkOf(data, *tenMinutes), GraphQuirk::None);
    EXPECT_EQ(graphQuirkOf(data, *sixYears), GraphQuirk::None);
    // Date and time are read apart and added up without a time zone, so a clock change cannot
    // distort a difference. From 23:50 to 00:10 the next day it gives 86400 + 600 - 85800 = 1200
    // seconds.
    const auto seconds = [](const char* stamp) {
        const QString text = QString::fromLatin1(stamp);
        return QDate::fromString(text.left(10), u"yyyy/MM/dd"_s).toJulianDay() * 86400 +
               QTime::fromString(text.mid(11), u"HH:mm:ss"_s).msecsSinceStartOfDay() / 1000;
    };
    // A year of 10-minute readings and six years of hourly ones both come to 52560 readings. A
    // load period counts in days, so two weeks at 10 minutes are 14 * 24 * 6 = 2016 readings.
    struct Case {
        const Field* field;
        QString load;
        int readings;
        int minutes;
    } cases[] = {
        {tenMinutes, u""_s, 365 * 24 * 6, 10},
        {tenMinutes, u"2 weeks (fastest)"_s, 14 * 24 * 6, 10},
        {sixYears, u""_s, 6 * 365 * 24, 60},
        {sixYears, u"12 months"_s, 365 * 24, 60},
        {&plain, u""_s, 365 * 24, 60},
    };
    const int weekAhead = 7 * 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->land.toStdString() + " \"" + c.load.toStdString() + "\"");
        rapidjson::Document doc;
        ASSERT_NO_FATAL_FAILURE(grafieke(postForm(kGraphs, form(*c.field, c.load)), doc));
        const auto& records = doc["Grafieke"];
        ASSERT_EQ(records.MemberCount(), rapidjson::SizeType(c.readings + weekAhead));
        qint64 before = seconds(records.MemberBegin()->name.GetString());
        int index = 0, wrong = 0;
        // The loop starts at the second record, so index + 1 is the zero-based position of the
        // current one. With 2016 readings, position 2016 is the first simulated record and is
        // expected 600 s after the last reading; from position 2017 on the step is 3600 s.
        for (auto it = records.MemberBegin() + 1; it != records.MemberEnd(); ++it, ++index) {
            const qint64 at = seconds(it->name.GetString());
            // The last reading is one interval short of the week ahead's first hour.
            const qint64 expected = index + 1 <= c.readings ? c.minutes * 60 : 3600;
            // wrong rises for each bad step, but the first three alone are printed, so a reply
            // that is wrong throughout does not flood the log.
            if (at - before != expected && wrong++ < 3)
                ADD_FAILURE() << it->name.GetString() << " comes " << at - before << " s after the record before";
            // Moving on after a bad step too means that one gap is counted once and does not carry
            // over to later records.
            before = at;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(GraphScriptsTest, StrangersGetDeniedAndTheQuirkyFieldsStrayAsNamed)
{
    // Each request differs from a valid one in a single field, first the password and then the
    // field name, and both have to give the same "Denied".
    Fields wrong = form(plain, {});
    wrong[1].second = u"nope"_s;
    EXPECT_EQ(postForm(kGraphs, wrong)->body, "Denied");
    Fields unknown = form(plain, {});
    unknown[4].second = u"No such field"_s;
    EXPECT_EQ(postForm(kGraphs, unknown)->body, "Denied");

    EXPECT_EQ(postForm(kGraphs, form(*fieldWithGraphQuirk(data, GraphQuirk::EmptyReply), {}))->body, "");

    rapidjson::Document doc;
    ASSERT_NO_FATAL_FAILURE(
        grafieke(postForm(kGraphs, form(*fieldWithGraphQuirk(data, GraphQuirk::WithoutProbeList), {})), doc));
    EXPECT_FALSE(doc.HasMember("pnrs"));
    ASSERT_NO_FATAL_FAILURE(grafieke(postForm(kGraphs, form(*fieldWithGraphQuirk(data, GraphQuirk::Short), {})), doc));
    EXPECT_EQ(doc["Grafieke"].MemberCount(), 401u);

    ASSERT_NO_FATAL_FAILURE(grafieke(postForm(kGraphs, form(*fieldWithGraphQuirk(data, GraphQuirk::Odd), {})), doc));
    EXPECT_FALSE(doc.HasMember("comments"));
    EXPECT_EQ(doc["pnrs"].MemberCount(), 2u);
    std::vector<std::string> order;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it)
        order.emplace_back(it->name.GetString());
    // An ordinary reply has rawdata before agentnotes, as the graph reply test lists them; this
    // field sends them the other way round.
    EXPECT_LT(std::find(order.begin(), order.end(), "agentnotes"), std::find(order.begin(), order.end(), "rawdata"));
    // The set gathers the colour texts of all photos, so the check does not depend on which photo
    // carries which.
    std::set<std::string> colours;
    for (auto it = doc["photos"].MemberBegin(); it != doc["photos"].MemberEnd(); ++it)
        colours.insert(it->value["kleurbo"].GetString());
    EXPECT_TRUE(colours.count("hide") && colours.count("null") && colours.count("4278222848"));
}

TEST_F(GraphScriptsTest, AFaultCanMeetOneFieldOnly)
{
    const Field& slow = data.farms.first().fields[5];
    // The condition on the form field "field" holds back requests for this field's name alone. The
    // count of -1 keeps the fault in place until the service stops.
    service.setFault(u"/actcode/apps/getgrafieke.php"_s, {Fault::Stall, -1, 0, {}, 307, u"field"_s, slow.land});

    std::atomic<bool> slowAnswered = false;
    std::thread poster([&] {
        // The thread has a client of its own, because the main thread posts while this request is
        // still open.
        httplib::Client own("127.0.0.1", service.port());
        own.set_read_timeout(60);
        own.Post(kGraphs.c_str(), formBody(form(slow, u"2 weeks (fastest)"_s)), "application/x-www-form-urlencoded");
        slowAnswered = true;
    });
    // Without this wait the other field could be answered before the slow request arrived, and the
    // test would not show that the two are independent.
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/getgrafieke.php"_s, 1, 10000));
    rapidjson::Document doc;
    ASSERT_NO_FATAL_FAILURE(grafieke(postForm(kGraphs, form(plain, u"2 weeks (fastest)"_s)), doc));
    EXPECT_FALSE(slowAnswered); // still held while the other field was answered
    // stop() has to come before the join; otherwise the join would wait until the poster's
    // 60-second read timeout. slowAnswered is set when Post returns, with a reply or with an
    // error.
    service.stop();             // ends the stall
    poster.join();
    EXPECT_TRUE(slowAnswered);
}

TEST_F(GraphScriptsTest, TheControlAddressSetsAFieldsFaultToo)
{
    // This is a different field from plain, which is posted last to show that the fault leaves it
    // alone.
    const Field& other = data.farms.first().fields[6];
    const auto set =
        client->Get("/_standin/fault?path=%2Factcode%2Fapps%2Fgetgrafieke.php&kind=empty&whenField=field&whenValue=" +
                    QUrl::toPercentEncoding(other.land).toStdString());
    ASSERT_TRUE(set);
    ASSERT_EQ(set->status, 200);
    EXPECT_EQ(postForm(kGraphs, form(other, u"2 weeks (fastest)"_s))->body, "");
    rapidjson::Document doc;
    ASSERT_NO_FATAL_FAILURE(grafieke(postForm(kGraphs, form(plain, u"2 weeks (fastest)"_s)), doc));
}

TEST_F(GraphScriptsTest, TheAnalysisAnswersEveryDayFromTheStart)
{
    // Nine days back and today make ten day members; with the totals that gives the 11 checked
    // below.
    const QDate start = QDate::currentDate().addDays(-9);
    const Fields fields{{u"username"_s, u"demo"_s},
                        {u"password"_s, u"demo"_s},
                        {u"groepnaam"_s, plain.groepnaam},
                        {u"plaasnaam"_s, plain.plaasnaam},
                        {u"field"_s, plain.land},
                        {u"output"_s, u"analysis"_s},
                        {u"start"_s, start.toString(u"yyyy/MM/dd"_s)}};
    const auto result = postForm("/actcode/apps/getIrrigationsGiven.php", fields);
    ASSERT_TRUE(result);
    rapidjson::Document doc;
    doc.Parse(result->body.c_str(), result->body.size());
    ASSERT_TRUE(doc.IsObject());
    // The season totals lead, under a name that is no date; then one member a day.
    EXPECT_EQ(doc.MemberCount(), 11u);
    EXPECT_STREQ(doc.MemberBegin()->name.GetString(), "totals");
    EXPECT_EQ((doc.MemberBegin() + 1)->name.GetString(), start.toString(u"yyyy/MM/dd"_s).toStdString());
    for (auto it = doc.MemberBegin() + 1; it != doc.MemberEnd(); ++it)
        EXPECT_TRUE(it->value.HasMember("gegee") && it->value.HasMember("gevra"));
}

// Every setup script refuses through this one check: the farms the user may see only, under either pair of
// credential fields.
TEST(FarmAccessTest, OnlyASignedInUserReachesTheFarmsItMaySee)
{
    const SampleData data = SampleData::generate();
    const User* oneFarm = data.user(u"onefarm"_s);
    ASSERT_NE(oneFarm, nullptr);
    // The user must see exactly one farm, so that any other farm in the sample counts as
    // forbidden.
    const QList<const Farm*> visible = data.farmsOf(oneFarm->ownFarms + oneFarm->otherFarms);
    ASSERT_EQ(visible.size(), 1);
    const Farm* own = visible.first();
    // Takes whichever end of the farm list is not the user's own farm, which needs a sample of at
    // least two farms.
    const Farm* elsewhere = own == &data.farms.first() ? &data.farms.last() : &data.farms.first();
    struct Case {
        const char* name;
        QString user, password;
        const Farm* farm;
        bool setterFields;
        bool allowed;
    };
    // The second and third cases show that the user name is matched without regard to case while
    // the password is not. The user "refused" is turned away although it is posted in the same
    // form as the accepted one.
    const Case cases[] = {
        {"its farm", u"onefarm"_s, u"onefarm"_s, own, false, true},
        {"setter fields", u"ONEFARM"_s, u"onefarm"_s, own, true, true},
        {"wrong password", u"onefarm"_s, u"Onefarm"_s, own, false, false},
        {"refused user", u"refused"_s, u"refused"_s, own, false, false},
        {"unknown user", u"nobody"_s, u"nobody"_s, own, false, false},
        {"farm it may not see", u"onefarm"_s, u"onefarm"_s, elsewhere, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString userField = c.setterFields ? u"us"_s : u"username"_s;
        const QString passwordField = c.setterFields ? u"pw"_s : u"password"_s;
        JournalEntry request;
        request.fields = {{userField, c.user},
                          {passwordField, c.password},
                          {u"groepnaam"_s, c.farm->groepnaam},
                          {u"plaasnaam"_s, c.farm->plaasnaam}};
        EXPECT_EQ(mayUseFarm(data, request, userField, passwordField), c.allowed);
    }
}

} // namespace
} // namespace ovira::standin::test
