/*
 * Reads three kinds of crop analysis reply from literal JSON and checks the series that come out.
 * Records are walked by their date keys, and a key that is no date adds nothing. What a missing or
 * bad value does depends on the reply: it may count as 0, be skipped alone, or end the reading.
 * The flags beside the series let a caller tell an empty answer from one of the wrong shape.
 */
#include "core/graphs/crop_analysis_replies.h"

#include "core/convert/dates.h"
#include "tests/support/test_values.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

using Values = std::vector<double>;

using ovira::test::at;

TEST(LearnedCropFactorsReply, EachLevelTakesItsValuesAbove0FromEveryMydataMember)
{
    // The second "MyData" is matched without regard to case; a record whose time does not read adds nothing; a
    // missing level counts as 0.
    const LearnedFactorsReply r = readLearnedCropFactors(
        R"({"mydata":{"2024/03/01 00:00:00":{"lvlLow":"0.4","lvlMed":"0","lvlHigh":"0.9"},)"
        R"("not a date":{"lvlLow":"0.5","lvlMed":"0.6","lvlHigh":"0.7"},)"
        R"("2024/03/08 00:00:00":{"lvlMed":"0.65","lvlHigh":"0.8"}},)"
        R"("MyData":{"2024/03/15":{"lvlLow":"0.45","lvlMed":"0.7","lvlHigh":"0.95"}}})");
    EXPECT_TRUE(r.isObject);
    EXPECT_TRUE(r.hasMyData);
    // Each level is filtered by itself, so the runs have their own times and an index in one does
    // not match the same index in another. The low run misses 8 March, where "lvlLow" was not
    // sent, and the mean run misses 1 March, where it was 0.
    EXPECT_EQ(r.low.times, (Values{at("2024/03/01 00:00"), at("2024/03/15")}));
    EXPECT_EQ(r.low.values, (Values{0.4, 0.45}));
    EXPECT_EQ(r.mean.times, (Values{at("2024/03/08 00:00"), at("2024/03/15")}));
    EXPECT_EQ(r.mean.values, (Values{0.65, 0.7}));
    EXPECT_EQ(r.high.values, (Values{0.9, 0.8, 0.95}));
}

TEST(LearnedCropFactorsReply, TellsAMissingMydataFromAnEmptyOneAndFromNoObject)
{
    struct Case {
        const char* body;
        bool isObject, hasMyData;
    };
    // Any "mydata" counts as present, even an empty list. An array at the top level is no object,
    // though it holds the word.
    const Case cases[] = {
        {R"({"mydata":{}})", true, true},
        {R"({"mydata":[]})", true, true},
        {R"({"result":"none"})", true, false},
        {"", false, false},
        {"Denied", false, false},
        {R"(["mydata"])", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const LearnedFactorsReply r = readLearnedCropFactors(c.body);
        EXPECT_EQ(r.isObject, c.isObject);
        EXPECT_EQ(r.hasMyData, c.hasMyData);
        EXPECT_TRUE(r.low.empty() && r.mean.empty() && r.high.empty());
    }
}

TEST(LastYearReply, ReadsDeficitsAndDepthsWithTheirZerosAndSkipsWhatDoesNotRead)
{
    const LastYearReadings r = readLastYearReadings(
        R"({"Grafieke":{"2023/05/20 00:00:00":{"TB":"12,5","TO":"20"},"2023/05/20 03:00:00":{"TB":"x","TO":"21.5"},)"
        R"("bad":{"TB":"1"}},"probedata":{"2023/05/20 00:00:00":{"D1":"30.1","D6":"25"}}})");
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.top.times, (Values{at("2023/05/20 00:00")}));
    // "12,5" is read with a decimal comma, and "x" costs only its own point: the 03:00 record
    // still gives its "TO" value.
    EXPECT_EQ(r.top.values, (Values{12.5}));
    // Each zero run has a 0 at the time of every point in its partner, so the two must stay
    // equally long.
    EXPECT_EQ(r.topZero.values, (Values{0}));
    EXPECT_EQ(r.bottom.values, (Values{20, 21.5}));
    EXPECT_EQ(r.bottomZero.times, (Values{at("2023/05/20 00:00"), at("2023/05/20 03:00")}));
    EXPECT_EQ(r.depths[0].values, (Values{30.1}));
    EXPECT_EQ(r.depthZeros[0].values, (Values{0}));
    // A depth that was not sent gets no points at all, neither values nor zeros.
    EXPECT_TRUE(r.depths[1].empty() && r.depthZeros[1].empty());
    EXPECT_EQ(r.depths[5].values, (Values{25}));
}

TEST(LastYearReply, IsIncompleteWithoutEitherMemberButKeepsWhatItRead)
{
    const LastYearReadings noProbes = readLastYearReadings(R"({"Grafieke":{"2023/05/20 00:00:00":{"TB":"1"}}})");
    EXPECT_FALSE(noProbes.complete);
    EXPECT_EQ(noProbes.top.values, (Values{1}));
    EXPECT_FALSE(readLastYearReadings(R"({"probedata":{}})").complete);
    EXPECT_FALSE(readLastYearReadings("").complete);
    // Complete means that both members were sent, whatever their case; they may be empty.
    EXPECT_TRUE(readLastYearReadings(R"({"grafieke":{},"ProbeData":{}})").complete);
}

TEST(IrrigationAnalysisReply, BarsAboveTheirThresholdsWithLabelsAndColours)
{
    // "totals" is no date and is skipped; a day without "gegeekleur" gets the default blue.
    const QByteArray body = R"({"totals":{"gegee":"99"},)"
                            R"("2024/03/01":{"gegee":"1.5","gevra":"0","gegeekleur":"$FFFF0000"},)"
                            R"("2024/03/02":{"gegee":"12","gevra":"10"},)"
                            R"("2024/03/03":{"gevra":"8","gegeekleur":"$FFFF0000"}})";
    // A bar needs a value strictly above the threshold. With 0, the "gevra" of 1 March drops out,
    // and 3 March has no "gegee" and so no actual bar, though it has a colour.
    const IrrigationAnalysis all = readIrrigationAnalysis(body, 0);
    EXPECT_EQ(all.actual.times, (Values{at("2024/03/01"), at("2024/03/02")}));
    EXPECT_EQ(all.actual.values, (Values{1.5, 12}));
    EXPECT_EQ(all.actualLabels, (std::vector<QString>{u"1.5"_s, u"12"_s}));
    EXPECT_EQ(all.actualColours, (std::vector<quint32>{0xFFFF0000, 0xFF0026FF}));
    EXPECT_EQ(all.recommended.times, (Values{at("2024/03/02"), at("2024/03/03")}));
    EXPECT_EQ(all.recommended.values, (Values{10, 8}));

    // The top-soil bars start above 2.
    const IrrigationAnalysis top = readIrrigationAnalysis(body, 2);
    // At 2 the 1.5 of 1 March is gone and its red with it, since the colours must line up with the
    // bars that remain.
    EXPECT_EQ(top.actual.values, (Values{12}));
    EXPECT_EQ(top.actualColours, (std::vector<quint32>{0xFF0026FF}));
}

TEST(IrrigationAnalysisReply, AColourThatIsNoNumberEndsTheReadingKeepingWhatCameBefore)
{
    const QByteArray body = R"({"2024/03/01":{"gegee":"5","gevra":"6","gegeekleur":"$FF00FF00"},)"
                            R"("2024/03/02":{"gegee":"7","gevra":"6","gegeekleur":"red"},)"
                            R"("2024/03/03":{"gegee":"8","gevra":"9"}})";
    const IrrigationAnalysis r = readIrrigationAnalysis(body, 0);
    // "red" on 2 March stops everything from that day on. Its own "gevra" of 6 is not added
    // either, and the good values of 3 March are never reached.
    EXPECT_EQ(r.actual.values, (Values{5}));
    EXPECT_EQ(r.recommended.values, (Values{6}));
    // Below the threshold the colour is never read, so it cannot end anything.
    EXPECT_EQ(readIrrigationAnalysis(R"({"2024/03/02":{"gegee":"1","gegeekleur":"red"},"2024/03/03":{"gegee":"8"}})",
                                     2)
                  .actual.values,
              (Values{8}));
    EXPECT_TRUE(readIrrigationAnalysis("Denied", 0).actual.empty());
}

} // namespace
