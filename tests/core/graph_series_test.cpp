/*
 * Checks how the table rows of one field become the point lists of its moisture charts. Tests
 * write rows into an in-memory database, mostly through the fixture's insert helpers, then call
 * read() and compare the series value by value, so the expected vectors fix the order of the
 * points too. Results are split into a top layer, a bottom layer and six depths. A read reflects
 * the rows present when it is called, so inserts have to come first.
 */
#include "core/graphs/graph_series.h"

#include "core/convert/dates.h"
#include "core/store/memory_db.h"
#include "tests/support/test_values.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kGroep = u"Breede Sitrus"_s;
const QString kPlaas = u"Rietvlei"_s;
// The helpers write to this field by default. The isolation test needs it to be a prefix of "Blok
// 10" and to differ from "blok 1" only in case.
const QString kLand = u"Blok 1"_s;

using ovira::test::at;

// The graph tables of one field, written row by row as a test needs them.
class GraphSeriesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.connect()); }

    // Tests name just the members they need, in declaration order as designated initialisers
    // require. The others are stored as 0 and not as null, so the drawing rules have to tell a
    // zero from a reading.
    struct Soil {
        const char* ts;
        // The short names are easily confused: to is the measured bottom deficit, bb the top
        // irrigation and bo the bottom irrigation.
        double tb = 0, to = 0, tbSim = 0, toSim = 0, bb = 0, bo = 0, pvr = 0, pvrOnder = 0, reen = 0, flow = 0;
        double stress = 0, verwelp = 0;
    };
    void soil(const Soil& r, const QString& land = kLand)
    {
        // The bottom layer's stress and wilting columns are fixed at 0, so rows from this helper
        // exercise those two series for the top layer only.
        ASSERT_TRUE(db.exec(u"insert into tblProbeLesingsBoGrond (Groepnaam, Plaasnaam, Land, DatumTyd, TekortBo, "
                            "TekortOnder, TekortBoSim, TekortOnderSim, BesprBo, BesprOnder, PlekVirReen, "
                            "PlekVirReenOnder, Reen, Flow, stress, verwelp, stressonder, verwelponder) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"_s,
                            {kGroep, kPlaas, land, QString::fromLatin1(r.ts), r.tb, r.to, r.tbSim, r.toSim, r.bb,
                             r.bo, r.pvr, r.pvrOnder, r.reen, r.flow, r.stress, r.verwelp}));
    }
    void depth(const QString& probe, const char* ts, std::array<double, 6> d, const QString& table,
               const QString& land = kLand)
    {
        // A table name cannot be bound as a parameter, so it is joined into the statement. The
        // table passed in must have these same columns.
        ASSERT_TRUE(db.exec(u"insert into "_s + table +
                                u" (Groepnaam, Plaasnaam, Land, probeno, DatumTyd, D1, D2, D3, D4, D5, D6) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                            {kGroep, kPlaas, land, probe, QString::fromLatin1(ts), d[0], d[1], d[2], d[3], d[4], d[5]}));
    }
    void photo(const char* ts, const QString& kleurbo, const QString& ybo, const QString& kleuronder,
               const QString& yonder)
    {
        ASSERT_TRUE(db.exec(u"insert into tblPhotos (Groepnaam, Plaasnaam, Land, ts, kleurbo, ybo, kleuronder, yonder) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                            {kGroep, kPlaas, kLand, QString::fromLatin1(ts), kleurbo, ybo, kleuronder, yonder}));
    }

    MoistureChartData read(MoistureChartInputs in = {kGroep, kPlaas, kLand, u"P1"_s, {}, {}})
    {
        // A fixed time later than the rows the tests write, used in place of the clock.
        return readMoistureCharts(db, in, at("2026/12/01 00:00:00"));
    }

    MemoryDatabase db;
};

TEST_F(GraphSeriesTest, SoilRowsFollowTheDrawingRules)
{
    soil({.ts = "2026/03/01 01:00:00", .tb = 12, .pvr = 4});               // measured top only, simulations 0
    soil({.ts = "2026/03/01 02:00:00"});                             // nothing measured: both simulated, zero or not
    soil({.ts = "2026/03/01 03:00:00", .tb = 5, .to = 6, .tbSim = 7, .pvr = 3, .pvrOnder = 2});
    soil({.ts = "2026/03/01 04:00:00", .tb = 5, .bb = 10, .bo = 4, .pvr = 3, .pvrOnder = 1, .reen = 2.5, .flow = 12.5,
          .stress = 30, .verwelp = 0});
    const MoistureChartData d = read();

    // A measured 0 draws no point: the top skips row 2, and the bottom keeps only the 6 of row 3.
    EXPECT_EQ(d.top.deficit.values, (std::vector<double>{12, 5, 5}));
    EXPECT_EQ(d.bottom.deficit.values, (std::vector<double>{6}));
    // Row 1 has a measured deficit and no simulation: no simulated point; row 2 has neither: both, at 0.
    EXPECT_EQ(d.top.simulated.times, (std::vector<double>{at("2026/03/01 02:00:00"), at("2026/03/01 03:00:00")}));
    EXPECT_EQ(d.top.simulated.values, (std::vector<double>{0, 7}));
    // Simulated points come in pairs. Row 3 has a simulated top of 7, so its bottom point is drawn
    // as well, at 0; the other 0 comes from row 2.
    EXPECT_EQ(d.bottom.simulated.values, (std::vector<double>{0, 0}));
    // Irrigation only where there was some, drawn on top of the room for rain; the room for rain on every row.
    EXPECT_EQ(d.top.irrigation.values, (std::vector<double>{13}));
    // Only row 4 was irrigated: 4 on a room for rain of 1 gives 5 here, as 10 on 3 gives 13 for
    // the top.
    EXPECT_EQ(d.bottom.irrigation.values, (std::vector<double>{5}));
    EXPECT_EQ(d.top.roomForRain.values, (std::vector<double>{4, 0, 3, 3}));
    // The zero line has a point for each of the four rows, whether or not they hold readings.
    EXPECT_EQ(d.top.zero.size(), 4u);
    EXPECT_EQ(d.rain.values, (std::vector<double>{2.5}));
    ASSERT_EQ(d.flow.labels.size(), 1u);
    EXPECT_EQ(d.flow.labels[0], u"Flow: 12.5"_s);
    EXPECT_EQ(d.top.stress.values, (std::vector<double>{30}));
    // A wilting value of 0 means no point, just as the three rows without stress add nothing to
    // the stress series.
    EXPECT_TRUE(d.top.wilting.empty());
    EXPECT_DOUBLE_EQ(d.earliest, at("2026/03/01 01:00:00"));
}

TEST_F(GraphSeriesTest, OnlyTheFieldAskedForIsRead)
{
    // Names that contain the field's, or quotes and wildcards, are other fields.
    for (const QString& other : {u"Blok 10"_s, u"blok 1"_s, u"Blok \"1\""_s, u"Blok%"_s, u"Blok _"_s})
        soil({.ts = "2026/03/01 01:00:00", .tb = 99}, other);
    // The values tell where a leak came from: 9 is the wrong field, 8 the wrong probe and 99 a
    // soil row of another field. "P10" does for probes what "Blok 10" does for fields.
    depth(u"P1"_s, "2026/03/01 01:00:00", {9, 9, 9, 9, 9, 9}, u"tblProbeLesingsDiepte"_s, u"Blok 10"_s);
    depth(u"P10"_s, "2026/03/01 01:00:00", {8, 8, 8, 8, 8, 8}, u"tblProbeLesingsDiepte"_s);
    soil({.ts = "2026/03/01 02:00:00", .tb = 1});
    depth(u"P1"_s, "2026/03/01 02:00:00", {1, 2, 3, 4, 5, 6}, u"tblProbeLesingsDiepte"_s);
    const MoistureChartData d = read();
    EXPECT_EQ(d.top.deficit.values, (std::vector<double>{1}));
    EXPECT_EQ(d.depths[0].first.values, (std::vector<double>{1}));
    EXPECT_EQ(d.depths[5].first.values, (std::vector<double>{6}));
}

TEST_F(GraphSeriesTest, DepthSeriesTakeBothProbesEcLevelsAndChanges)
{
    // The later reading goes in first, so insertion order would give {10, 11} instead of the
    // expected {11, 10}.
    depth(u"P1"_s, "2026/03/01 02:00:00", {10, 20, 30, 40, 50, 60}, u"tblProbeLesingsDiepte"_s);
    depth(u"P1"_s, "2026/03/01 01:00:00", {11, 21, 31, 41, 51, 61}, u"tblProbeLesingsDiepte"_s);
    depth(u"P2"_s, "2026/02/28 23:00:00", {5, 5, 5, 5, 5, 7}, u"tblProbeLesingsDiepte"_s);
    depth(u"P1"_s, "2026/03/01 01:00:00", {1.5, 0, 0, 0, 0, 2}, u"tblECDieptes"_s);
    for (const char* d : {"1", "6", "7", "2.5", "x"})
        ASSERT_TRUE(db.exec(u"insert into tblVWKChanges (groepnaam, plaasnaam, land, diepte, ts) values (?, ?, ?, ?, ?)"_s,
                            {kGroep, kPlaas, kLand, QString::fromLatin1(d), u"2026/03/01 05:00:00"_s}));

    // The spaces around "P1" must be ignored for its rows to be found. The last list holds one
    // level per depth, where 0 means no line for that depth.
    const MoistureChartData d = read({kGroep, kPlaas, kLand, u" P1 "_s, u"P2"_s, {0, 35, 0, 0, 0, 12}});
    // In time order whatever the table's order.
    EXPECT_EQ(d.depths[0].first.values, (std::vector<double>{11, 10}));
    // One zero point for each reading of the first probe; the second probe's row adds none.
    EXPECT_EQ(d.depths[0].zero.values, (std::vector<double>{0, 0}));
    EXPECT_EQ(d.depths[5].second.values, (std::vector<double>{7}));
    // A higher EC is drawn higher on the inverted axis.
    EXPECT_EQ(d.depths[0].ec.values, (std::vector<double>{-1.5}));
    EXPECT_TRUE(d.depths[0].whc.empty());
    // The level is repeated at both readings of the first probe, which makes a flat line.
    EXPECT_EQ(d.depths[1].whc.values, (std::vector<double>{35, 35}));
    // Whole depths 1 to 6 only; depth 7, 2.5 and "x" add nothing and stop nothing.
    EXPECT_EQ(d.depths[0].fcChanges.size(), 1u);
    EXPECT_EQ(d.depths[5].fcChanges.size(), 1u);
    // Counting over all depths also catches a bad value that lands elsewhere, such as 2.5 cut down
    // to depth 2.
    size_t changes = 0;
    for (const DepthSeries& s : d.depths)
        changes += s.fcChanges.size();
    EXPECT_EQ(changes, 2u);
    // The second probe's reading counts towards the earliest time, though the first probe starts
    // later.
    EXPECT_DOUBLE_EQ(d.earliest, at("2026/02/28 23:00:00"));

    // Without a first probe the depth charts get nothing.
    const MoistureChartData none = read({kGroep, kPlaas, kLand, u""_s, u"P2"_s, {}});
    // The row of P2 is still in the table, so it is the blank first probe that keeps this series
    // empty.
    EXPECT_TRUE(none.depths[5].second.empty());
}

TEST_F(GraphSeriesTest, PhotosGoToTheLayersTheirColoursName)
{
    // Each layer is decided on its own: here the top is hidden while the bottom still gets its
    // photo. The word "hide" works in either case, as the last row shows.
    photo("2026/03/01 01:00:00", u"hide"_s, u"5"_s, u"00FF00"_s, u"7"_s);
    photo("2026/03/01 02:00:00", u"FF0000"_s, u"x"_s, u"null"_s, u"1"_s);
    photo("2026/03/01 03:00:00", u"12345G"_s, u"2"_s, u"0x1234"_s, u"3"_s); // not six hex digits: skipped alone
    photo("2026/03/01 04:00:00", u"0000ff"_s, u"4"_s, u"HIDE"_s, u"3"_s);
    const MoistureChartData d = read();
    EXPECT_EQ(d.top.photos.values, (std::vector<double>{0, 4})); // a height that is not a number is 0
    // The six digits are red, green and blue; full opacity is put in front, so "FF0000" becomes
    // 0xFFFF0000. Colours and heights run in parallel, one of each per photo.
    EXPECT_EQ(d.top.photos.colours, (std::vector<quint32>{0xFFFF0000, 0xFF0000FF}));
    EXPECT_EQ(d.bottom.photos.values, (std::vector<double>{7}));
    EXPECT_EQ(d.bottom.photos.colours, (std::vector<quint32>{0xFF00FF00}));
}

TEST_F(GraphSeriesTest, CommentsShowTheButtonAndABadStampSkipsItsRowOnly)
{
    // Read before any insert, so the flag is seen to change because of the comment rows.
    EXPECT_FALSE(read().hasComments);
    for (const char* ts : {"2026/03/01 01:00:00", "not a time"})
        ASSERT_TRUE(db.exec(u"insert into tblComments (Groepnaam, Plaasnaam, Land, ts, comment) values (?, ?, ?, ?, ?)"_s,
                            {kGroep, kPlaas, kLand, QString::fromLatin1(ts), u"Pump \"B\" 50% off"_s}));
    // The 4 marks the row that has to drop out; the row with 3 must survive it.
    soil({.ts = "bad stamp", .tb = 4});
    soil({.ts = "2026/03/01 01:00:00", .tb = 3});
    const MoistureChartData d = read();
    EXPECT_TRUE(d.hasComments);
    // Stops here if the count is wrong, since the next line indexes the first label.
    ASSERT_EQ(d.comments.labels.size(), 1u);
    EXPECT_EQ(d.comments.labels[0], u"Pump \"B\" 50% off"_s);
    EXPECT_EQ(d.top.deficit.values, (std::vector<double>{3}));
}

} // namespace
