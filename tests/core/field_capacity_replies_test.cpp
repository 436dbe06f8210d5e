/*
 * Checks the reading of service replies about field capacity and the small calculations around
 * them. JSON replies become suggestions per depth or two simulation lines; dates become the start
 * and load period of a simulation; an axis range is moved around field capacity. The last case
 * fills an in-memory database and reads back the calibration curves, scaled by a factor.
 */
#include "core/graphs/field_capacity_replies.h"

#include "core/convert/dates.h"
#include "tests/support/test_values.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

using ovira::test::at;

struct SuggestionCase {
    const char* name;
    const char* reply;
    // Index 0 is depth 1. No value means the reply could not be used, which differs from six
    // zeros: a usable reply that suggests nothing.
    std::optional<std::array<double, 6>> expected;
};

TEST(FieldCapacityReplies, SuggestionsPerDepth)
{
    using A = std::array<double, 6>;
    // The status name decides first: "nothing" gives 0 even with 15 beside it, while other names,
    // "likely" included, let their number through. At depth 5 the unreadable "possible" is passed
    // over and "confirmed" supplies 31.25.
    const SuggestionCase cases[] = {
        {"possible is drawn", R"({"result":{"2":{"possible":"12.5"},"3":{"nothing":"0"}}})", A{0, 12.5, 0, 0, 0, 0}},
        {"confirmed and any other status", R"({"result":{"1":{"confirmed":"40.2"},"6":{"likely":"7"}}})",
         A{40.2, 0, 0, 0, 0, 7}},
        {"nothing with a number is still nothing", R"({"result":{"4":{"nothing":"15"}}})", A{}},
        {"a suggestion of 0 shows nothing", R"({"result":{"3":{"possible":"0"}}})", A{}},
        {"depths outside 1 to 6 are skipped", R"({"result":{"0":{"possible":"5"},"7":{"possible":"5"},"x":{}}})",
         A{}},
        {"an unreadable value skips only itself", R"({"result":{"5":{"possible":"abc","confirmed":"31.25"}}})",
         A{0, 0, 0, 0, 31.25, 0}},
        {"a decimal comma", R"({"result":{"2":{"possible":"12,5"}}})", A{0, 12.5, 0, 0, 0, 0}},
        {"empty reply changes nothing", "", std::nullopt},
        {"not JSON changes nothing", "<html>error</html>", std::nullopt},
        {"no result changes nothing", R"({"error":"none"})", std::nullopt},
    };
    for (const SuggestionCase& c : cases)
        EXPECT_EQ(readFieldCapacitySuggestions(QByteArray(c.reply)), c.expected) << c.name;
}

TEST(FieldCapacityReplies, SimulationSkipsTheFutureAndReadsCommas)
{
    // TBSim feeds the top line and TOSim the bottom one, matched in any case. The two members that
    // differ only in their capital G test which of them is taken.
    const QByteArray reply = R"({"pnrs":"P1","grafieke":{
        "2024/03/01 06:00:00":{"TBSim":"12,5","TOSim":"30,25","other":"1"},
        "2024/03/01 12:00:00":{"tbsim":"13","tosim":"n/a"},
        "2024/03/02 06:00:00":{"TBSIM":"99","TOSIM":"99"}},
        "Grafieke":{"2000/01/01 00:00:00":{"TBSim":"1"}}})";
    const SimulationLines lines = readSimulationLines(reply, at("2024/03/01 18:00:00"));
    ASSERT_TRUE(lines.readable);
    // The first member named so, whatever its case; the record after "now" is left out.
    EXPECT_EQ(lines.top.times, (std::vector<double>{at("2024/03/01 06:00:00"), at("2024/03/01 12:00:00")}));
    EXPECT_EQ(lines.top.values, (std::vector<double>{12.5, 13}));
    // The 12:00 record has "n/a" for the bottom line, so that line skips the point while the top
    // line keeps it. Each line therefore carries its own times.
    EXPECT_EQ(lines.bottom.times, (std::vector<double>{at("2024/03/01 06:00:00")}));
    EXPECT_EQ(lines.bottom.values, (std::vector<double>{30.25}));
    // Without a limit every record is drawn.
    EXPECT_EQ(readSimulationLines(reply).top.values, (std::vector<double>{12.5, 13, 99}));
}

TEST(FieldCapacityReplies, SimulationThatIsNoObject)
{
    // An array or a bare string is valid JSON but still not readable here; the reply must be an
    // object.
    for (const char* reply : {"", "Denied", "[1,2]", "\"text\""})
        EXPECT_FALSE(readSimulationLines(QByteArray(reply)).readable) << reply;
    // An object without the expected member is readable, with both lines empty.
    const SimulationLines without = readSimulationLines(R"({"other":{}})");
    EXPECT_TRUE(without.readable);
    EXPECT_TRUE(without.top.empty());
    EXPECT_TRUE(without.bottom.empty());
}

TEST(FieldCapacityReplies, AutomaticSimulationPeriod)
{
    struct Case {
        QDate today;
        const char* startFrom;
        // The days from startFrom to today plus 10: 2024/02/15 to 2024/03/15 is 29 days, so 39;
        // the same dates in 2023 are 28 days apart, so 38.
        const char* load;
    } const cases[] = {
        {QDate(2024, 3, 15), "2024/02/15", "39 days"}, // leap year
        {QDate(2023, 3, 15), "2023/02/15", "38 days"},
        {QDate(2024, 3, 31), "2024/02/29", "41 days"}, // no 31 February: the month's last day
        {QDate(2024, 1, 10), "2023/12/10", "41 days"},
    };
    for (const Case& c : cases) {
        const SimulationPeriod p = autoSimulationPeriod(c.today);
        EXPECT_EQ(p.startFrom, QString::fromLatin1(c.startFrom)) << c.startFrom;
        EXPECT_EQ(p.load, QString::fromLatin1(c.load)) << c.startFrom;
    }
}

TEST(FieldCapacityReplies, SimulateFromHereCountsWholeDaysPlusTwenty)
{
    // From 1 January to 31 March 2024 is 90 whole days; the extra 15:30 is not counted, and 90 +
    // 20 gives 110. One hour counts as 0 days and leaves the 20.
    EXPECT_EQ(simulateFromHereLoad(at("2024/01/01 00:00:00"), at("2024/03/31 15:30:00")), u"110 days"_s);
    EXPECT_EQ(simulateFromHereLoad(at("2024/03/31 08:00:00"), at("2024/03/31 09:00:00")), u"20 days"_s);
}

TEST(FieldCapacityReplies, CalibrationFactorsWorthSending)
{
    // Both ends, 0.1 and 5, are accepted. The value 1 lies between them but is refused:
    // multiplying by it changes nothing.
    for (double f : {0.1, 0.5, 0.99, 1.01, 2.0, 5.0})
        EXPECT_TRUE(isCalibrationFactor(f)) << f;
    for (double f : {0.0, 0.09, 1.0, 5.01, -2.0})
        EXPECT_FALSE(isCalibrationFactor(f)) << f;
}

TEST(FieldCapacityReplies, ZeroToMiddleKeepsTheRoundedSpan)
{
    // Half the span goes below the first value and above the second: 40 - 50 = -10 and 40 + 50 =
    // 90. In the next case the rounded half is 2, so 30 - 2 = 28 and 34 + 2 = 36.
    EXPECT_EQ(centredOnFieldCapacity({0, 100}, 40, 40), (ValueRange{-10, 90}));
    // Half of 5 is 2.5, rounded to the even 2.
    EXPECT_EQ(centredOnFieldCapacity({0, 5}, 30, 34), (ValueRange{28, 36}));
}

TEST(FieldCapacityReplies, CalibrationCurvesAreScaledFromTheTables)
{
    MemoryDatabase db;
    ASSERT_TRUE(db.connect());
    const QString g = u"Groep"_s, p = u"Plaas"_s, l = u"Land"_s;
    // Each row has a zero in one of the two columns. The curves below hold one point each, so a
    // zero is left out rather than drawn.
    for (const auto& [ts, tb, to] : {std::tuple{"2024/03/01 06:00:00", 10.0, 0.0},
                                     std::tuple{"2024/03/01 07:00:00", 0.0, 20.0}})
        ASSERT_TRUE(db.exec(u"insert into tblProbeLesingsBoGrond (Groepnaam, Plaasnaam, Land, DatumTyd, TekortBo, "
                            "TekortOnder) values (?, ?, ?, ?, ?, ?)"_s,
                            {g, p, l, QString::fromLatin1(ts), tb, to}));
    // Another field's rows are not this field's.
    ASSERT_TRUE(db.exec(u"insert into tblProbeLesingsBoGrond (Groepnaam, Plaasnaam, Land, DatumTyd, TekortBo) "
                        "values (?, ?, ?, ?, ?)"_s,
                        {g, p, u"Other"_s, u"2024/03/01 06:00:00"_s, 50.0}));
    ASSERT_TRUE(db.exec(u"insert into tblGewasfaktore (Groepnaam, Plaasnaam, Land, DatumTyd, GebruikDag) "
                        "values (?, ?, ?, ?, ?)"_s,
                        {g, p, l, u"2024/03/01 00:00:00"_s, 4.0}));
    // Both probes get the same readings at the same time, so a read that mixed them would show up
    // as a second point in every depth curve.
    for (const QString& probe : {u"P1"_s, u"P2"_s})
        ASSERT_TRUE(db.exec(u"insert into tblProbeLesingsDiepte (Groepnaam, Plaasnaam, Land, probeno, DatumTyd, "
                            "D1, D2, D3, D4, D5, D6) values (?, ?, ?, ?, ?, 1, 2, 3, 4, 5, 6)"_s,
                            {g, p, l, probe, u"2024/03/01 06:00:00"_s}));
    // The blanks around P1 must not keep it from matching. The factor 0.5 halves every value: 10
    // becomes 5, 20 becomes 10, and the daily use of 4 becomes 2.
    const CalibrationCurves c = readCalibrationCurves(db, g, p, l, u" P1 "_s, 0.5);
    EXPECT_EQ(c.topDeficit.values, (std::vector<double>{5}));
    EXPECT_EQ(c.bottomDeficit.values, (std::vector<double>{10}));
    EXPECT_EQ(c.dailyUse.values, (std::vector<double>{2}));
    // Depth column D1 holds 1 and D6 holds 6, so the curves run from 0.5 to 3.
    for (size_t n = 0; n < 6; ++n)
        EXPECT_EQ(c.depths[n].values, (std::vector<double>{0.5 * double(n + 1)})) << n + 1;
}

} // namespace
