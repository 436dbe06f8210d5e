/*
 * Checks the texts shown for one reading of a field's graphs and the lookups that pick the reading
 * for a given time. The fixture fills an in-memory database out of time order and reads it once
 * into a GraphReadouts, which the row tests then query. The other tests build rows by hand and
 * pass them straight to the formatting functions. Times are numbers made from stamp text, while
 * the soil and depth read-outs print the stamp text itself.
 */
#include "core/graphs/graph_readouts.h"

#include "core/convert/dates.h"
#include "core/store/memory_db.h"
#include "tests/support/test_values.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

using ovira::test::at;

TEST(GraphReadoutsTest, OneDecimalRoundsHalvesToEven)
{
    const struct {
        double value;
        // Ties are judged on the tenths: 12.25 is 122.5 tenths and goes to the even 122, 12.75
        // goes to 128. Neither -3.15 nor 100.05 has an exact binary form, yet both must round as
        // ties, to -32 and 1000 tenths. A zero decimal is dropped, so 1000 tenths reads "100".
        const char* text;
    } cases[] = {{12.25, "12.2"}, {12.75, "12.8"}, {12.0, "12"}, {0.04, "0"}, {-3.15, "-3.2"}, {100.05, "100"}};
    for (const auto& c : cases)
        EXPECT_EQ(oneDecimal(c.value), QString::fromLatin1(c.text)) << c.value;
}

class GraphReadoutRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.connect());
        for (const char* ts : {"2026/03/01 02:00:00", "2026/03/01 01:00:00", "2026/03/01 03:00:00"})
            ASSERT_TRUE(db.exec(u"insert into tblProbeLesingsBoGrond (Groepnaam, Plaasnaam, Land, DatumTyd, TekortBo, "
                                "TekortOnder, TekortBoSim, TekortOnderSim, Reen, roots) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                                {u"G"_s, u"F"_s, u"Blok 1"_s, QString::fromLatin1(ts), 12.25, 30.0, 14.0, 33.0, 2.5, 400.0}));
        // 01:30 falls between two rows of "Blok 1", so if this row leaked in, the lookup just
        // after 01:00 would return it instead of the 02:00 row.
        ASSERT_TRUE(db.exec(u"insert into tblProbeLesingsBoGrond (Groepnaam, Plaasnaam, Land, DatumTyd, TekortBo) "
                            "values (?, ?, ?, ?, ?)"_s,
                            {u"G"_s, u"F"_s, u"Blok 10"_s, u"2026/03/01 01:30:00"_s, 99.0}));
        for (const char* ts : {"2026/03/02 00:00:00", "2026/02/27 00:00:00"})
            ASSERT_TRUE(db.exec(u"insert into tblDNP (Groepnaam, Plaasnaam, Land, ts, dnp) values (?, ?, ?, ?, ?)"_s,
                                {u"G"_s, u"F"_s, u"Blok 1"_s, QString::fromLatin1(ts), QString::fromLatin1(ts).left(10)}));
        // Must follow the inserts, as the tests look only at what this one read returned.
        rows = GraphReadouts::read(db, u"G"_s, u"F"_s, u"Blok 1"_s, u"P1"_s);
    }

    MemoryDatabase db;
    GraphReadouts rows;
};

TEST_F(GraphReadoutRowsTest, TheRowAtOrAfterATimeIsFoundInTimeOrderForTheFieldAlone)
{
    // Stops the test when rows are missing, because the lookups below dereference a pointer that
    // is null past the last row.
    ASSERT_EQ(rows.soil.size(), 3u);
    EXPECT_EQ(rows.soilAt(at("2026/03/01 00:10:00"))->stamp, u"2026/03/01 01:00:00"_s);
    EXPECT_EQ(rows.soilAt(at("2026/03/01 01:00:00"))->stamp, u"2026/03/01 01:00:00"_s);
    // "Blok 10" is another field, even though its name starts with this one's.
    EXPECT_EQ(rows.soilAt(at("2026/03/01 01:00:01"))->stamp, u"2026/03/01 02:00:00"_s);
    EXPECT_EQ(rows.soilAt(at("2026/03/01 03:00:01")), nullptr);
    // Stages are matched by day: 18:00 on 2 March still finds the row stamped at midnight that
    // day, which a plain at-or-after comparison would pass over.
    EXPECT_EQ(rows.stageOn(at("2026/03/01 18:00:00")), u"2026/03/02"_s);
    EXPECT_EQ(rows.stageOn(at("2026/03/02 18:00:00")), u"2026/03/02"_s);
    EXPECT_FALSE(rows.stageOn(at("2026/03/03 00:00:00")));
}

TEST_F(GraphReadoutRowsTest, SoilTextsShowMeasuredOrSimulatedDeficitsWithTheirLayers)
{
    const GraphReadouts::Soil& row = *rows.soilAt(at("2026/03/01 01:00:00"));
    // The row's roots of 400 replace the 300 passed in as the boundary between the layers, but
    // only for the measured read-out; the simulated one below keeps 300.
    const SoilReadout measured = soilReadout(row, false, 300, 1000, u"mm"_s);
    EXPECT_EQ(measured.top, u"12.2mm @ 2026/03/01 01:00:00"_s);
    EXPECT_EQ(measured.bottom, u"30mm @ 2026/03/01 01:00:00"_s);
    EXPECT_EQ(measured.topLayer, u"0 - 400mm"_s); // the roots that day
    EXPECT_EQ(measured.bottomLayer, u"400 - 1000mm"_s);
    EXPECT_EQ(measured.rain, u"2.5mm @ 2026/03/01 01:00:00"_s);
    const SoilReadout simulated = soilReadout(row, true, 300, 1000, u"in"_s);
    EXPECT_EQ(simulated.top, u"14mm @ 2026/03/01 01:00:00"_s); // the deficit texts say "mm" whatever the unit
    EXPECT_EQ(simulated.bottom, u"33mm @ 2026/03/01 01:00:00"_s);
    EXPECT_EQ(simulated.topLayer, u"0 - 300in"_s);
    EXPECT_EQ(simulated.bottomLayer, u"300 - 1000in"_s);
}

TEST(GraphReadoutTextsTest, EtoCropAndDepthTexts)
{
    const double today = at("2026/03/05 00:00:00");
    const GraphReadouts::Eto eto{at("2026/03/04 00:00:00"), 5.1, 5.4};
    // Before today both figures show; from today on only the forecast does. The date printed is
    // the row's, not the one asked for.
    EXPECT_EQ(etoReadout(eto, at("2026/03/04 10:00:00"), today), u"Actual: 5.1 Forecast: 5.4 @ 2026/03/04"_s);
    EXPECT_EQ(etoReadout(eto, at("2026/03/05 10:00:00"), today), u"Forecast: 5.4 @ 2026/03/04"_s);
    // An actual value of -1 counts as none, even for a past day.
    EXPECT_EQ(etoReadout({eto.time, -1, 5.4}, at("2026/03/04 10:00:00"), today), u"Forecast: 5.4 @ 2026/03/04"_s);
    EXPECT_EQ(cropReadout({at("2026/03/04 12:00:00"), 0.75, 5.31}), u"Set: 0.75 ETc: 5.31 @ 2026/03/04"_s);

    GraphReadouts::Depth depth{at("2026/03/04 06:00:00"), u"2026/03/04 06:00:00"_s, {}, {}, {}};
    depth.d = {21.45, 30, 0, 0, 0, 12.75};
    // Temperatures appear only together with percentages, so the first label below leaves them
    // out.
    depth.t = {18.5, 19, 0, 0, 0, 20};
    EXPECT_EQ(depthReadout(depth)[0], u"21.4mm @ 2026/03/04 06:00:00"_s); // no percentages from this probe
    depth.p = {35, 36.5, 0, 0, 0, 40};
    const auto labels = depthReadout(depth);
    EXPECT_EQ(labels[0], u"21.4mm 35% @ 18.5\u00B0C @ 2026/03/04 06:00:00"_s);
    EXPECT_EQ(labels[5], u"12.8mm 40% @ 20\u00B0C @ 2026/03/04 06:00:00"_s);
}

// The stamps are kept in the rows themselves, so any length must come back whole in the read-outs.
TEST(GraphReadoutsTest, ReadoutsShowTheStampAsStoredWhateverItsLength)
{
    for (const QString& stamp : {u""_s, u"2026/03/04 06:00:00"_s, u"2026/03/04 06:00:00.123"_s,
                                u"2026/03/04 06:00:00.1234"_s, u"2026/03/04 06:00:00.123456789 +02:00"_s,
                                u"04 M\u00E4r 2026 06:00:00 \u00B0"_s}) {
        // Named so that the bytes outlive the string_view taken from them on the next line.
        const QByteArray utf8 = stamp.toUtf8();
        GraphReadouts::Depth depth{0, std::string_view(utf8.constData(), size_t(utf8.size())), {}, {}, {}};
        depth.d[0] = 21.4;
        EXPECT_EQ(depthReadout(depth)[0], u"21.4mm @ "_s + stamp);
        GraphReadouts::Soil soil{0, stamp};
        soil.tb = 12;
        EXPECT_EQ(soilReadout(soil, false, 300, 1000, u"mm"_s).top, u"12mm @ "_s + stamp);
    }
}

} // namespace
