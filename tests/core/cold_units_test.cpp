#include "core/weather/cold_units.h"

#include "core/convert/dates.h"
#include "standin/standin.h"
#include "tests/support/event_loop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

TEST(ColdUnitsReply, ReadsMembersIgnoringCaseAndSkipsUnreadablePointsOneByOne)
{
    const QByteArray body =
        R"({"KOUE":{"2024":{"2024/04/01":"1.5","2024/04/02":"-2","not a date":"3","2024/04/04":"n/a",
        "2024/04/05":"4,5","2024/04/06":7},"2025":{}},"other":1,
        "hittesummary":{"2025":{"2025/04/01":"12.5","2025/05/01":"30"}}})";
    const ColdUnitsReply reply = readColdUnitsReply(body);
    ASSERT_TRUE(reply.readable);
    ASSERT_EQ(reply.koue.size(), 2u);
    EXPECT_EQ(reply.koue[0].title, u"2024"_s);
    // Three of the six entries are lost, each by itself: a bad date, "n/a" and "4,5", since a
    // decimal comma is not accepted here. A negative text value and a bare JSON number are both
    // fine.
    EXPECT_EQ(reply.koue[0].points.values, (std::vector<double>{1.5, -2, 7}));
    EXPECT_EQ(reply.koue[0].points.times[1], *parseDate("2024/04/02"));
    // A year with no points keeps its place and title in the list.
    EXPECT_TRUE(reply.koue[1].points.empty());
    EXPECT_TRUE(reply.hitte.empty()); // a missing member leaves its chart empty
    EXPECT_TRUE(reply.kouesummary.empty());
    ASSERT_EQ(reply.hittesummary.size(), 1u);
    EXPECT_EQ(reply.hittesummary[0].points.values, (std::vector<double>{12.5, 30}));
}

TEST(ColdUnitsReply, AnUnreadableReplyDrawsNothing)
{
    for (const QByteArray& body : {QByteArray("error"), QByteArray(), QByteArray("[1,2]"), QByteArray("Denied")})
        EXPECT_FALSE(readColdUnitsReply(body).readable) << body.constData();
}

TEST(ColdUnitsFieldList, ListsEveryFieldUnderItsFarmInOrder)
{
    // Each item joins the outer key and the field name with " - ". The inner keys are not used,
    // and an outer value that is no object or a name that is no text is passed over without
    // spoiling the rest.
    const auto items = readFieldNames(
        R"({"sukses":"true","field_names":{"Groep A - Plaas A":{"0":"Navel 1","1":"Navel 2"},"Bad":5,
            "Groep B - Plaas C":{"x":"Block 7","y":{}}}})");
    ASSERT_TRUE(items);
    EXPECT_EQ(*items, (QStringList{u"Groep A - Plaas A - Navel 1"_s, u"Groep A - Plaas A - Navel 2"_s,
                                   u"Groep B - Plaas C - Block 7"_s}));
    EXPECT_FALSE(readFieldNames(R"({"Field_Names":{}})")); // matched exactly
    EXPECT_FALSE(readFieldNames("Problem"));
}

TEST(ColdUnitsSeason, StartsOnTheFirstOfAprilOfTheSeasonUnderWay)
{
    // Before 1 April the season began in the previous year, so 15 March 2025 gives 1 April 2024;
    // the day itself already opens the new season.
    const struct {
        QDate today, start;
    } cases[] = {{QDate(2025, 3, 15), QDate(2024, 4, 1)},
                 {QDate(2025, 4, 1), QDate(2025, 4, 1)},
                 {QDate(2025, 1, 1), QDate(2024, 4, 1)},
                 {QDate(2025, 12, 31), QDate(2025, 4, 1)}};
    for (const auto& c : cases)
        EXPECT_EQ(coldUnitsSeasonStart(c.today), c.start) << qPrintable(c.today.toString());
}

TEST(ValueRange, ComparedChartsShareARangeThatHoldsZeroToOneAtLeast)
{
    PointRun negative, high, small;
    negative.add(1, -4);
    negative.add(2, 3);
    high.add(1, 250);
    small.add(1, 0.2);
    // The range begins as 0 to 1 and is only ever widened, here down to -4 by one run and up to
    // 250 by the other. A null run is skipped, so a lone 0.2 leaves 0 to 1.
    const ColdUnitsRange both = commonValueRange({&negative, &high});
    EXPECT_EQ(both.minimum, -4);
    EXPECT_EQ(both.maximum, 250);
    const ColdUnitsRange little = commonValueRange({&small, nullptr});
    EXPECT_EQ(little.minimum, 0);
    EXPECT_EQ(little.maximum, 1);
}

TEST(ColdUnitsRequest, SendsItsPairsInTheServiceOrderAndTheComparedFieldLast)
{
    TMyThreadColdUnits request;
    request.sUser = u"demo"_s;
    request.sPW = u"pw"_s;
    request.sGroep = u"G"_s;
    request.sPlaas = u"P"_s;
    request.sLand = u"L"_s;
    request.sStart = u"2025/04/01"_s;
    request.sModel = u"Utah"_s; // base temperature left empty
    // Fields never set, such as the end date and base temperature, are still sent with empty
    // values. The list comparison makes order count as well as content, and the id comes from the
    // argument of form.
    const QList<FormField> plain{{u"username"_s, u"demo"_s}, {u"password"_s, u"pw"_s}, {u"groepnaam"_s, u"G"_s},
                                 {u"plaasnaam"_s, u"P"_s},   {u"land"_s, u"L"_s},      {u"start"_s, u"2025/04/01"_s},
                                 {u"end"_s, u""_s},          {u"hitte"_s, u"1"_s},     {u"basetemp"_s, u""_s},
                                 {u"model"_s, u"Utah"_s},    {u"id"_s, u"42"_s}};
    EXPECT_EQ(request.form(42).items(), plain);
    request.bCompare = true;
    request.sFieldFullName = u"G2 - P2 - L2"_s;
    QList<FormField> compared = plain;
    compared << FormField{u"compare"_s, u"1"_s} << FormField{u"fullname"_s, u"G2 - P2 - L2"_s};
    EXPECT_EQ(request.form(42).items(), compared);
}

class ColdUnitsThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service has to be running before its root address is asked for, as the client is
        // built with it.
        ASSERT_TRUE(service.start());
        client = std::make_unique<HttpClient>(service.rootUrl());
    }
    // Runs one request to its end; the reply and whether a post succeeded.
    std::pair<QByteArray, bool> run()
    {
        auto request = std::make_shared<TMyThreadColdUnits>();
        request->client = client.get();
        request->sUser = u"demo"_s;
        request->options.connectTimeoutMs = 2000;
        request->options.responseTimeoutMs = 2000;
        std::optional<std::pair<QByteArray, bool>> result;
        // The callback writes to a local by reference, so it has to run before this method
        // returns. That is why events are processed here until the result is filled; if none
        // comes, the empty pair matches no expectation below.
        request->ColdUnitsDone = [&result](const QByteArray& reply, bool ok) { result.emplace(reply, ok); };
        request->Start(&receiver, pool);
        EXPECT_TRUE(test::processEventsUntil([&result] { return result.has_value(); }, 30000));
        return result.value_or(std::pair<QByteArray, bool>{});
    }
    // Members are destroyed in reverse order, so the pool goes first and the service last, after
    // the client that uses it.
    standin::StandIn service;
    std::unique_ptr<HttpClient> client;
    QObject receiver;
    RequestPool pool;
};

// Tried again only while no answer comes: an error status is an answer, and a failure.
TEST_F(ColdUnitsThreadTest, TriesFiveTimesAndTheFirstAnswerWins)
{
    const QString path = TMyThreadColdUnits::scriptPath();
    service.answer(path, [](const standin::JournalEntry&) { return standin::Reply{200, "{}"}; });
    // Only the first two posts are refused and the third is answered. The journal counts refused
    // posts too, hence 3 entries.
    service.setFault(path, standin::Fault{standin::Fault::Refuse, 2});
    EXPECT_EQ(run(), (std::pair<QByteArray, bool>{"{}", true}));
    EXPECT_EQ(service.journalFor(path).size(), 3);

    // The journal is emptied before each round so that its size counts that round's posts alone.
    service.clearJournal();
    service.setFault(path, standin::Fault{standin::Fault::Http500});
    EXPECT_EQ(run(), (std::pair<QByteArray, bool>{"error", false}));
    EXPECT_EQ(service.journalFor(path).size(), 1);

    service.clearJournal();
    // Without a count the refusal lasts through every try, so the journal shows the full number,
    // and the caller gets the same "error" and false as for an error status.
    service.setFault(path, standin::Fault{standin::Fault::Refuse});
    EXPECT_EQ(run(), (std::pair<QByteArray, bool>{"error", false}));
    EXPECT_EQ(service.journalFor(path).size(), TMyThreadColdUnits::kTries);
}

} // namespace
} // namespace ovira
