#include "core/dashboards/birds_eye_reply.h"

#include "core/convert/dates.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;

// Two records of one field: irrigation on both soils, a bottom soil "TO" of exactly 0.1 in the second, a photo mark
// on the top soil only, decimal commas.
const QByteArray kOneField = R"({"fields": {"Blok 1": {
  "comment": "check valves", "kleur": "4294901760", "smiley": "Yellow",
  "data": {
    "skeddiepte": {"a": "300"}, "maksdiepte": {"a": "600"},
    "probedata": {
      "2026/12/01 00:00:00": {"D1": "10", "D2": "11", "D3": "12", "D4": "13", "D5": "14"},
      "2026/12/01 03:00:00": {"D1": "10,5", "D2": "x", "D3": "12"},
      "2026/12/01 06:00:00": {"D1": "9"}
    },
    "Grafieke": {
      "2026/12/01 00:00:00": {"TB": "12,5", "TO": "8", "BB": "20", "BO": "5", "PVR": "10", "pvronder": "0",
                               "stress": "3", "TBSim": "0", "GF": "0.8", "U": "2", "UR": "1",
                               "photoBy": "7", "kleurBo": "4278255360"},
      "2026/12/01 03:00:00": {"TB": "14", "TO": "0.1", "BB": "0", "BO": "4", "PVR": "-1", "pvronder": "-2",
                               "GF": "0", "U": "x"}
    }
  }}}})";

TEST(BirdsEyeReplyTest, ReadsTheTileAndTheSeriesRulesOfOneField)
{
    const BirdsEyeReply reply = parseBirdsEyeReply(kOneField);
    ASSERT_TRUE(reply.readable);
    ASSERT_EQ(reply.fields.size(), 1u);
    const BirdsEyeField& f = reply.fields[0];
    EXPECT_EQ(f.name, u"Blok 1"_s);
    EXPECT_EQ(f.comment, u"check valves"_s);
    EXPECT_EQ(f.kleur, 0xFFFF0000u);
    EXPECT_EQ(viewedDotPicture(f.smiley), u"smartieyellow"_s);
    ASSERT_TRUE(f.chartsShown && f.dataReadable);

    const BirdsEyeCharts& c = f.charts;
    EXPECT_EQ(c.skedDiepte, 300);
    EXPECT_EQ(c.maksDiepte, 600);
    EXPECT_TRUE(c.hasBottomSoil());
    // The depth walk ends at the first reading that is not a number; an absent depth reads 0.
    EXPECT_TRUE(c.depthsCut);
    ASSERT_EQ(c.depthZero.size(), 1u);
    EXPECT_EQ(c.depths[5].values, std::vector<double>{0});

    EXPECT_FALSE(c.recordsCut);
    EXPECT_EQ(c.top.zero.size(), 2u);
    EXPECT_EQ(c.top.roomForRain.values, std::vector<double>{10}); // above 0 only
    EXPECT_EQ(c.top.deficit.values, std::vector<double>{12.5});   // only where irrigated
    EXPECT_EQ(c.top.irrigation.values, std::vector<double>{30});  // BB + PVR
    EXPECT_EQ(c.top.stress.values, std::vector<double>{3});
    EXPECT_TRUE(c.top.simulated.empty());
    ASSERT_EQ(c.top.photos.size(), 1u);
    EXPECT_EQ(c.top.photos.colours, std::vector<quint32>{0xFF00FF00u});
    EXPECT_TRUE(c.bottom.photos.empty());

    EXPECT_EQ(c.bottom.roomForRain.values, std::vector<double>{0}); // 0 or above
    // "TO" 0.1 with irrigation on the bottom soil draws no deficit point.
    EXPECT_EQ(c.bottom.deficit.values, std::vector<double>{8});
    EXPECT_EQ(c.bottom.irrigation.values, (std::vector<double>{5, 2}));
    EXPECT_EQ(c.cropFactor.values, std::vector<double>{0.8});
    EXPECT_EQ(c.use.values, (std::vector<double>{2, 0}));
    EXPECT_EQ(c.useRain.values, (std::vector<double>{1, 0}));
    EXPECT_EQ(c.top.zero.times.front(), *parseDateTime(std::string_view("2026/12/01 00:00:00")));
}

TEST(BirdsEyeReplyTest, FieldsAsAnObjectOrAnArrayGiveTheSameTiles)
{
    const QByteArray asObject = R"({"fields": {"A": {"kleur": "$FF0000FF"}, "B": {"smiley": "none"}}})";
    const QByteArray asArray = R"({"fields": [{"name": "A", "kleur": "$FF0000FF"}, {"Name": "B", "smiley": "none"}]})";
    for (const QByteArray& body : {asObject, asArray}) {
        const BirdsEyeReply reply = parseBirdsEyeReply(body);
        ASSERT_TRUE(reply.readable) << body.constData();
        ASSERT_EQ(reply.fields.size(), 2u);
        EXPECT_EQ(reply.fields[0].name, u"A"_s);
        EXPECT_EQ(reply.fields[0].kleur, 0xFF0000FFu);
        EXPECT_EQ(reply.fields[1].name, u"B"_s);
        EXPECT_TRUE(reply.fields[1].smiley.isEmpty());
    }
}

TEST(BirdsEyeReplyTest, StrayFieldsKeepTheirTile)
{
    const BirdsEyeReply reply = parseBirdsEyeReply(R"({"fields": {
        "none": {"smiley": "NONE"}, "absent": {}, "odd": {"smiley": "purple", "kleur": "1.5"},
        "text": {"data": "no data"}, "empty": {"data": {}},
        "same": {"data": {"skeddiepte": {"1": "300"}, "maksdiepte": {"1": "300"}}},
        "badrecord": {"data": {"Grafieke": {"2026/12/01 00:00:00": {"TB": "1"}, "yesterday": {"TB": "2"},
                                            "2026/12/02 00:00:00": {"TB": "3"}}}},
        "badcolour": {"data": {"Grafieke": {"2026/12/01 00:00:00": {"photoBy": "1", "kleurBo": "red"}}}}}})");
    ASSERT_TRUE(reply.readable);
    ASSERT_EQ(reply.fields.size(), 8u);
    const auto& f = reply.fields;
    EXPECT_TRUE(f[0].smiley.isEmpty());
    EXPECT_TRUE(f[1].smiley.isEmpty());
    EXPECT_EQ(viewedDotPicture(f[2].smiley), u"smartiered"_s);
    EXPECT_EQ(f[2].kleur, 0xFF000000u); // unreadable: black
    EXPECT_TRUE(f[3].chartsShown);      // charts are made, and stay empty
    EXPECT_FALSE(f[3].dataReadable);
    EXPECT_FALSE(f[4].chartsShown);
    EXPECT_FALSE(f[5].charts.hasBottomSoil());
    EXPECT_TRUE(f[6].charts.recordsCut);
    EXPECT_EQ(f[6].charts.top.zero.size(), 1u); // points before the unreadable record stay
    EXPECT_TRUE(f[7].charts.recordsCut);
    EXPECT_TRUE(f[7].charts.top.zero.empty());
}

TEST(BirdsEyeReplyTest, UnreadableRepliesHaveNoTiles)
{
    for (const char* body : {"", "Denied", "[1, 2]", R"({"fields": "none"})", R"({"other": {}})", "{\"fields\": {"}) {
        const BirdsEyeReply reply = parseBirdsEyeReply(QByteArray(body));
        EXPECT_FALSE(reply.readable) << body;
        EXPECT_TRUE(reply.fields.empty()) << body;
    }
}

TEST(BirdsEyeReplyTest, ColumnsAndEntryHeights)
{
    const std::pair<const char*, int> stored[] = {{"", 4},  {"x", 4},   {"3.5", 4}, {"1", 2}, {"2", 2},
                                                  {"5", 5}, {" 6 ", 6}, {"9", 6},   {"-3", 2}};
    for (const auto& [text, columns] : stored)
        EXPECT_EQ(birdsEyeColumns(QString::fromLatin1(text)), columns) << text;
    const std::pair<int, int> heights[] = {{2, 400}, {3, 600}, {4, 600}, {5, 400}, {6, 380}};
    for (const auto& [columns, height] : heights)
        EXPECT_EQ(birdsEyeEntryHeight(columns), height) << columns;
}

} // namespace
} // namespace ovira
