/*
 * Feeds the chart readers rows from an in-memory database and literal JSON replies, then compares
 * the runs of times and values they would draw. The database tests insert rows through small
 * helpers and read them back by field. The reply tests need no shared state, since each reader is
 * called with a body and returns a fresh result. Much of the checking is about which values are
 * left out, because zero, missing and unreadable values are treated differently from one chart to
 * the next.
 */
#include "core/graphs/chart_view_data.h"

#include "core/convert/dates.h"
#include "core/store/memory_db.h"
#include "tests/support/test_values.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

using Values = std::vector<double>;

const ViewField kField{u"Breede Sitrus"_s, u"Rietvlei"_s, u"Blok 1"_s};

using ovira::test::at;

QByteArray json(const char* text)
{
    return QByteArray(text);
}

// The graph tables of one field, a row at a time.
class LocalViewsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on an unconnected
    // database. The fixture is built anew for each test, so rows never carry over.
    void SetUp() override { ASSERT_TRUE(db.connect()); }

    // The zero defaults let a test name just the columns it is about. Unnamed columns are still
    // inserted, as 0 and not as NULL.
    struct Soil {
        const char* ts;
        double reen = 0, roots = 0, gebUur = 0;
    };
    // An ASSERT in a helper leaves only the helper, not the calling test, so after a failed insert
    // the test goes on and its later checks may fail as well.
    void soil(const Soil& r, const QString& land = kField.land)
    {
        ASSERT_TRUE(
            db.exec(u"insert into tblProbeLesingsBoGrond (Groepnaam, Plaasnaam, Land, DatumTyd, Reen, roots, "
                    "GebUur) values (?, ?, ?, ?, ?, ?, ?)"_s,
                    {kField.groepnaam, kField.plaasnaam, land, QString::fromLatin1(r.ts), r.reen, r.roots, r.gebUur}));
    }
    void crop(const char* ts, double gf, double use, double useRain, double useStress,
              const QString& land = kField.land)
    {
        ASSERT_TRUE(
            db.exec(u"insert into tblGewasfaktore (Groepnaam, Plaasnaam, Land, DatumTyd, Gewasfaktor, "
                    "GebruikDag, GebruikDagReen, GebruikDagStress) values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    {kField.groepnaam, kField.plaasnaam, land, QString::fromLatin1(ts), gf, use, useRain, useStress}));
    }
    void eto(const char* ts, double lt, double actual, double forecast, const QString& land = kField.land)
    {
        ASSERT_TRUE(db.exec(u"insert into tblETo (Groepnaam, Plaasnaam, Land, DatumTyd, LTEto, ActualETo, FCETo) "
                            "values (?, ?, ?, ?, ?, ?, ?)"_s,
                            {kField.groepnaam, kField.plaasnaam, land, QString::fromLatin1(ts), lt, actual, forecast}));
    }

    MemoryDatabase db;
};

TEST_F(LocalViewsTest, ReadTheFieldsRowsInTimeOrderAndSkipUnreadableStamps)
{
    // Another field (a name that only differs in case), and a row whose time stamp does not read.
    for (const QString& other : {u"Blok 10"_s, u"blok 1"_s}) {
        // These rows carry values that occur nowhere in the expectations, so a reader that matched
        // the field name by prefix or without regard to case would show up at once.
        soil({.ts = "2026/03/01", .reen = 50, .roots = 900, .gebUur = 9}, other);
        crop("2026/03/01", 9, 9, 9, 9, other);
        eto("2026/03/01", 9, 9, 9, other);
    }
    soil({.ts = "gister", .reen = 40, .roots = 800, .gebUur = 8});
    crop("gister", 8, 8, 8, 8);
    eto("gister", 8, 8, 8);

    // The three soil rows go in latest first, so the ascending times expected below can't come
    // from insertion order.
    soil({.ts = "2026/03/02 10:00:00", .roots = 450, .gebUur = 0.125});
    soil({.ts = "2026/03/02 09:00:00", .gebUur = 0});
    soil({.ts = "2026/03/02", .roots = -1, .gebUur = 0.004});
    crop("2026/03/02 00:00:00", 0.85, 3.2, 0, 1.5);
    crop("2026/03/01 00:00:00", 0, 0, 0, 0);
    // Each column is filtered by itself: 1 March gives a long-term and a forecast point but no
    // actual one, and 2 March gives only an actual one, because its 0 and -1 are not above zero.
    eto("2026/03/01", 5.5, 0, 6.1);
    eto("2026/03/02", 0, 4.2, -1);

    const CropUseRows c = readCropUse(db, kField);
    EXPECT_EQ(c.cropFactor.times, (Values{at("2026/03/01"), at("2026/03/02")}));
    // Crop factors and use keep their zeros, unlike the ETo and root runs, so the four runs here
    // stay equally long.
    EXPECT_EQ(c.cropFactor.values, (Values{0, 0.85}));
    EXPECT_EQ(c.use.values, (Values{0, 3.2}));
    EXPECT_EQ(c.useRain.values, (Values{0, 0}));
    EXPECT_EQ(c.useStress.values, (Values{0, 1.5}));

    const EtoRows e = readEtoRows(db, kField);
    EXPECT_EQ(e.longTerm.times, (Values{at("2026/03/01")}));
    EXPECT_EQ(e.longTerm.values, (Values{5.5}));
    EXPECT_EQ(e.actual.times, (Values{at("2026/03/02")}));
    EXPECT_EQ(e.actual.values, (Values{4.2}));
    EXPECT_EQ(e.forecast.values, (Values{6.1}));

    const PointRun roots = readRootRows(db, kField);
    // Of the root depths 450, 0 and -1 only the one above zero is a point.
    EXPECT_EQ(roots.times, (Values{at("2026/03/02 10:00:00")}));
    EXPECT_EQ(roots.values, (Values{450}));

    const LabelledRun use = readHourlyUse(db, kField);
    EXPECT_EQ(use.times, (Values{at("2026/03/02"), at("2026/03/02 09:00:00"), at("2026/03/02 10:00:00")}));
    EXPECT_EQ(use.values, (Values{0.004, 0, 0.125}));
    // Labels have two decimals and a zero gets an empty one. 0.125 is exact in binary, so it is a
    // true tie and goes to the even digit, "0.12"; 0.004 is not zero and still gets "0.00".
    EXPECT_EQ(use.labels, (std::vector<QString>{u"0.00"_s, QString(), u"0.12"_s}));

    const RainRows rain = readRainRows(db, kField);
    // The field's readable rows all have 0 rain, so there are no bars, and the maximum falls back
    // to 1 to leave the axis a height.
    EXPECT_TRUE(rain.rain.empty());
    EXPECT_EQ(rain.maximum, 1);
}

TEST_F(LocalViewsTest, RainIsWholeMillimetresWithHalvesToEven)
{
    struct Case {
        double reen;
        std::optional<double> bar;
    };
    // A tie goes to the even neighbour: 1.5 and 2.5 both give 2, while 3.5 gives 4. 0.5 becomes 0,
    // and a bar that rounds to 0 is left out altogether, which is what the empty optional stands
    // for.
    const Case cases[] = {{0.4, {}}, {0.5, {}}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {12.7, 13}, {0.9, 1}};
    Values times, bars;
    int day = 1;
    for (const Case& c : cases) {
        const QString ts = u"2026/04/%1"_s.arg(day++, 2, 10, QChar(u'0'));
        // The pointer from qPrintable lasts only to the end of this statement. That is enough,
        // because soil turns it into a QString before it returns.
        soil({.ts = qPrintable(ts), .reen = c.reen});
        if (c.bar) {
            times.push_back(*parseDateTime(QStringView(ts)));
            bars.push_back(*c.bar);
        }
    }
    const RainRows rain = readRainRows(db, kField);
    EXPECT_EQ(rain.rain.times, times);
    EXPECT_EQ(rain.rain.values, bars);
    EXPECT_EQ(rain.maximum, 13);
}

TEST(ChartViewReplies, BodiesThatAreNotAnObjectAreNothingReceived)
{
    // The readers return different types, so each is wrapped to give just its received flag and
    // all can share one loop.
    const std::function<bool(const QByteArray&)> readers[] = {
        [](const QByteArray& b) { return readEcReply(b, true).received; },
        [](const QByteArray& b) { return readPressureReply(b).received; },
        [](const QByteArray& b) { return readTimeValuesReply(b, "grafieke", false).received; },
        [](const QByteArray& b) { return readVpdReply(b).received; },
        [](const QByteArray& b) { return readSoilTempReply(b, u"P1"_s).received; },
        [](const QByteArray& b) { return readFlowMeterReply(b).received; },
    };
    // The bodies cover nothing at all, an HTML page, an object inside an array, JSON cut off
    // midway and a bare string. Only a whole JSON object at the top level counts as a reply.
    for (const QByteArray& body : {json(""), json("<html>Error</html>"), json(R"([{"grafieke": {}}])"),
                                   json(R"({"grafieke": {)"), json("\"grafieke\"")}) {
        for (size_t i = 0; i < std::size(readers); ++i)
            EXPECT_FALSE(readers[i](body)) << "reader " << i << " body " << body.constData();
    }
}

TEST(ChartViewReplies, EcDrawsEveryDepthAtEveryReadingAndOnlyFlowAboveZero)
{
    const QByteArray body = json(R"({"Data": {
        "2026/03/01 10:00:00": {"flow": "12.50", "ec": "0.4", "ec1": 0.3, "ec2": "0.2", "ec4": "0", "ec5": "0.5",
                                "ec6": "0.6"},
        "2026/03/01 11:00:00": {"FLOW": "0", "ec": "0.45", "ec1": "junk"},
        "not a time": {"flow": "99", "ec": "99"},
        "2026/03/01 12:00:00": "not a record"},
        "ecsummary": {"2026/03/01 10:30:00": "Drippers cleaned", "later": "skipped"}})");
    // Member names are matched without regard to case ("Data" here, "data" further down). The
    // record with an unreadable time must vanish entirely, or its 99 would become the maximum
    // flow.
    const EcReply ec = readEcReply(body, false);
    EXPECT_TRUE(ec.received);
    EXPECT_EQ(ec.flow.times, (Values{at("2026/03/01 10:00:00")}));
    EXPECT_EQ(ec.flow.values, (Values{12.5}));
    // The label is the text as it was sent, with its trailing zero, while the value is the number
    // 12.5.
    EXPECT_EQ(ec.flow.labels, (std::vector<QString>{u"12.50"_s}));
    EXPECT_EQ(ec.maxFlow, 12.5);
    EXPECT_EQ(ec.inlineEc.values, (Values{0.4, 0.45}));
    // Unsent depths are drawn at 0; a value that is sent but does not read is not drawn.
    EXPECT_EQ(ec.depths[0].values, (Values{0.3}));
    // Depths are counted from 0, so this is "ec3". Neither record sends it, and both times still
    // get a point.
    EXPECT_EQ(ec.depths[2].times, (Values{at("2026/03/01 10:00:00"), at("2026/03/01 11:00:00")}));
    EXPECT_EQ(ec.depths[2].values, (Values{0, 0}));
    EXPECT_EQ(ec.depths[5].values, (Values{0.6, 0}));
    // The largest value drawn is 0.6, so the maximum stays at its floor of 1.
    EXPECT_EQ(ec.maxEc, 1);
    EXPECT_TRUE(ec.summaries.empty());

    // Summaries are read only when the flag is set. They carry no measurement, so they sit at 0
    // with their text as label, and "later" is dropped because it is no time.
    const EcReply edit = readEcReply(body, true);
    EXPECT_EQ(edit.summaries.times, (Values{at("2026/03/01 10:30:00")}));
    EXPECT_EQ(edit.summaries.values, (Values{0}));
    EXPECT_EQ(edit.summaries.labels, (std::vector<QString>{u"Drippers cleaned"_s}));

    // The maximum is taken over the inline value and the depths together, so 2.5 from "ec3" beats
    // 1.75. The flow maximum has no such floor and stays 0 without flow.
    const EcReply high = readEcReply(json(R"({"data": {"2026/03/01 10:00": {"ec3": "2.5", "ec": "1.75"}}})"), false);
    EXPECT_EQ(high.maxEc, 2.5);
    EXPECT_EQ(high.maxFlow, 0);
    EXPECT_TRUE(high.flow.empty());
}

TEST(ChartViewReplies, PressureKeepsOnlyValuesAboveZero)
{
    const PressureReply p = readPressureReply(json(R"({"data": {
        "2026/03/01 10:00": {"ps": "0"}, "2026/03/01 11:00": {"ps": "-2"}, "2026/03/01 12:00": {"ps": "0.6"},
        "2026/03/01 13:00": {}, "2026/03/01 14:00": {"PS": 250.5}}})"));
    EXPECT_TRUE(p.received);
    EXPECT_EQ(p.pressure.times, (Values{at("2026/03/01 12:00"), at("2026/03/01 14:00")}));
    EXPECT_EQ(p.pressure.values, (Values{0.6, 250.5}));
    EXPECT_EQ(p.maximum, 250.5);
    // A highest pressure below 1 still gives a maximum of 1, as 0.6 does here.
    EXPECT_EQ(readPressureReply(json(R"({"data": {"2026/03/01 12:00": {"ps": "0.6"}}})")).maximum, 1);
}

TEST(ChartViewReplies, TimeValuesKeepZerosAndNeedTheMemberOnlyWhenTold)
{
    const TimeValuesReply volts = readTimeValuesReply(json(R"({"Grafieke": {"2026/03/01 10:00": "12.7",
        "2026/03/01 11:00": "0", "2026/03/01 12:00": "", "2026/03/01 13:00": "n/a", "13:00": "4",
        "2026/03/01 14:00": 5.3}, "grafieke": {"2026/03/01 15:00": "1"}})"),
                                                      "grafieke", true);
    // When two members differ only in case, the first is used and the other is not merged in, so
    // the 15:00 point is absent. "13:00" lacks a date and is skipped, as are the empty text and
    // "n/a", but a sent "0" is a real reading.
    EXPECT_TRUE(volts.received);
    EXPECT_TRUE(volts.hasMember);
    EXPECT_EQ(volts.points.times, (Values{at("2026/03/01 10:00"), at("2026/03/01 11:00"), at("2026/03/01 14:00")}));
    EXPECT_EQ(volts.points.values, (Values{12.7, 0, 5.3}));

    struct Case {
        const char* body;
        bool required;
        bool received;
        bool hasMember;
    };
    // The flag decides only what a missing member means: if required, the reply counts as not
    // received; otherwise it is received but empty. A null counts as missing, whereas an empty
    // list counts as present.
    const Case cases[] = {
        {R"({"other": {"2026/03/01 10:00": "1"}})", true, false, false}, // FarmPin or irrigation data not set up
        {R"({"other": {"2026/03/01 10:00": "1"}})", false, true, false},
        {R"({"main": null})", true, false, false},
        {R"({"main": []})", true, true, true}, // an empty list: sent, with no readings
    };
    for (const Case& c : cases) {
        const TimeValuesReply main = readTimeValuesReply(json(c.body), "main", c.required);
        EXPECT_EQ(main.received, c.received) << c.body;
        EXPECT_EQ(main.hasMember, c.hasMember) << c.body;
        EXPECT_TRUE(main.points.empty()) << c.body;
    }
}

TEST(ChartViewReplies, VpdLevelsAboveZeroOnlyAndMissingMembersNotDrawn)
{
    const VpdReply v = readVpdReply(json(R"({"data": {
        "2026/03/01 10:00": {"vpd": "0", "vpdlevellow": "0", "vpdlevel": "0", "dendro": "0"},
        "2026/03/01 11:00": {"vpd": "1.2", "vpdlevellow": "0.8", "vpdlevel": "2.4", "dendro": "3.1"},
        "2026/03/01 12:00": {"dendro": "-0.5"},
        "2026/03/01 13:00": {"VPD": "x", "VpdLevel": "2.5"}}})"));
    EXPECT_TRUE(v.received);
    // The vpd run keeps its zero at 10:00, while both levels and dendro must be above zero. At
    // 12:00 no vpd was sent and none is drawn, unlike the EC depths, which fall back to 0.
    EXPECT_EQ(v.vpd.times, (Values{at("2026/03/01 10:00"), at("2026/03/01 11:00")}));
    EXPECT_EQ(v.vpd.values, (Values{0, 1.2}));
    EXPECT_EQ(v.levelLow.values, (Values{0.8}));
    // A bad value costs only itself: at 13:00 "x" gives no vpd point, yet the level in the same
    // record is drawn.
    EXPECT_EQ(v.levelHigh.times, (Values{at("2026/03/01 11:00"), at("2026/03/01 13:00")}));
    EXPECT_EQ(v.levelHigh.values, (Values{2.4, 2.5}));
    EXPECT_EQ(v.dendro.values, (Values{3.1}));
}

TEST(ChartViewReplies, SoilTemperaturesSkipIdleRecordsAndReadPastBadValues)
{
    const QByteArray body = json(R"({"dieptes": {"1": "10 cm", "2": "20 cm", "6": "100 cm"}, "p1": {
        "2026/03/01 10:00": {"D1": "18,5", "D2": "19.25", "t1": "24,1", "t2": "26", "hum1": "55"},
        "2026/03/01 11:00": {"D1": "0", "D2": "0,0", "t1": "0", "t2": "0", "t3": "0", "hum1": "61"},
        "2026/03/01 12:00": {"D1": "abc", "D3": "17", "t2": "-1,5", "hum1": "x"},
        "2026/03/01 13:00": {"t3": "5", "hum1": "70,5"},
        "2026/03/01 14:00": {"D1": "1,234.5", "D6": 15, "t1": "22"}}})");
    const SoilTempReply s = readSoilTempReply(body, u"P1"_s);
    EXPECT_TRUE(s.received);
    EXPECT_EQ(s.depthTitles, (std::array<QString, 6>{u"10 cm"_s, u"20 cm"_s, {}, {}, {}, u"100 cm"_s}));
    // 11:00 has humidity but every temperature is 0: the unit was not measuring.
    EXPECT_EQ(s.depths[0].times, (Values{at("2026/03/01 10:00")}));
    // A single comma is a decimal comma, so "18,5" is 18.5. "abc" and "1,234.5", which mixes both
    // signs, do not read, so neither 12:00 nor 14:00 adds a point for this depth.
    EXPECT_EQ(s.depths[0].values, (Values{18.5}));
    EXPECT_EQ(s.depths[1].values, (Values{19.25}));
    EXPECT_EQ(s.depths[2].times, (Values{at("2026/03/01 12:00")}));
    EXPECT_EQ(s.depths[5].times, (Values{at("2026/03/01 14:00")}));
    EXPECT_EQ(s.depths[5].values, (Values{15}));
    EXPECT_EQ(s.canopy.times, (Values{at("2026/03/01 10:00"), at("2026/03/01 14:00")}));
    EXPECT_EQ(s.canopy.values, (Values{24.1, 22}));
    // Temperatures may be negative, so "-1,5" is kept here, unlike the values that must be above
    // zero in the other replies.
    EXPECT_EQ(s.outside.values, (Values{26, -1.5}));
    // t3 alone keeps the 13:00 record, whose humidity is drawn.
    EXPECT_EQ(s.humidity.times, (Values{at("2026/03/01 10:00"), at("2026/03/01 13:00")}));
    EXPECT_EQ(s.humidity.values, (Values{55, 70.5}));

    // An empty or unknown probe name still counts as received and still gets the depth titles,
    // which belong to the whole reply. Only the runs stay empty.
    for (const QString& probe : {QString(), u"P2"_s}) {
        const SoilTempReply none = readSoilTempReply(body, probe);
        EXPECT_TRUE(none.received);
        EXPECT_EQ(none.depthTitles[1], u"20 cm"_s);
        EXPECT_TRUE(none.depths[0].empty() && none.canopy.empty() && none.outside.empty() && none.humidity.empty());
    }
}

TEST(ChartViewReplies, FlowMeterExpectsItsRoundedLevelAndMarksRedOnlyAgainstIt)
{
    struct Case {
        const char* level; // the "flowlvl" member, or none
        double expected;
    };
    // The level is rounded to two decimals with ties to even: 12.3456 gives 12.35 and 7.125, exact
    // in binary, gives 7.12. A negative level is kept as read, and an unreadable or missing one is
    // 0.
    const Case cases[] = {
        {R"("flowlvl": "12.3456",)", 12.35}, {R"("FlowLvl": 7.125,)", 7.12}, {R"("flowlvl": "0",)", 0},
        {R"("flowlvl": "-3",)", -3},         {R"("flowlvl": "n/a",)", 0},    {"", 0},
    };
    for (const Case& c : cases) {
        // The case text brings its own trailing comma, so the body stays valid JSON when the
        // member is left out.
        const QByteArray body = QByteArray("{") + c.level + R"(
            "colors": {"2026/03/01 10:00:00": "red", "2026/03/01 11:00": "red", "2026/03/01 12:00:00": "Red",
                       "2026/03/01 13:00:00": "green"},
            "grafieke": {"2026/03/01 10:00:00": "15", "2026/03/01 11:00:00": "0", "2026/03/01 12:00:00": "9.5",
                         "2026/03/01 13:00:00": "11", "2026/03/01 14:00:00": "x"}})";
        const FlowMeterReply f = readFlowMeterReply(body);
        SCOPED_TRACE(c.level);
        EXPECT_TRUE(f.received);
        EXPECT_DOUBLE_EQ(f.level, c.expected);
        EXPECT_EQ(f.flow.values, (Values{15, 0, 9.5, 11}));
        if (c.expected > 0) {
            EXPECT_EQ(f.expected.times, f.flow.times);
            // The expected line repeats the level at the time of each flow point. There are four
            // because the unreadable 14:00 value adds none, while the 0 at 11:00 does.
            EXPECT_EQ(f.expected.values, Values(4, c.expected));
            // Only the exact stamp with exactly "red": 11:00 is listed without its seconds, 12:00 as "Red".
            EXPECT_EQ(f.red, (std::vector<bool>{true, false, false, false}));
        } else {
            // Without a level above zero there is nothing to compare with, so the line is absent
            // and even the 10:00 entry with its exact "red" is not marked. The flags still match
            // the flow points in number.
            EXPECT_TRUE(f.expected.empty());
            EXPECT_EQ(f.red, std::vector<bool>(4, false));
        }
    }

    const FlowMeterReply noColours =
        readFlowMeterReply(json(R"({"flowlvl": "5", "grafieke": {"2026/03/01 10:00:00": "15"}})"));
    EXPECT_EQ(noColours.red, std::vector<bool>{false});
    EXPECT_EQ(noColours.expected.values, (Values{5}));

    // The readings decide whether anything was received; a level and a colour list alone are not
    // enough.
    const FlowMeterReply noReadings = readFlowMeterReply(json(R"({"flowlvl": "5", "colors": {}})"));
    EXPECT_FALSE(noReadings.received);
    EXPECT_TRUE(noReadings.flow.empty());
}

} // namespace
