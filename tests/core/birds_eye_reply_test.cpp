/*
 * Checks how a reply with fields, dot colours and chart data becomes tiles with point series, and
 * how a stored text becomes a column count and an entry height. parseBirdsEyeReply() takes the
 * fields as an object or as an array, and the bytes either kept or given up by the caller; several
 * tests compare these paths with each other. described() turns a tile into one text for that
 * purpose. A depth reading or record that cannot be read ends its own walk, while the tile itself
 * stays.
 */
#include "core/dashboards/birds_eye_reply.h"

#include "core/convert/dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // 4294901760 is 0xFFFF0000 in decimal: opaque red.
    EXPECT_EQ(f.kleur, 0xFFFF0000u);
    EXPECT_EQ(viewedDotPicture(f.smiley), u"smartieyellow"_s);
    ASSERT_TRUE(f.chartsShown && f.dataReadable);

    const BirdsEyeCharts& c = f.charts;
    EXPECT_EQ(c.skedDiepte, 300);
    EXPECT_EQ(c.maksDiepte, 600);
    // There is a bottom soil because maksDiepte 600 lies beyond skedDiepte 300. A field further
    // down has 300 for both and gets none.
    EXPECT_TRUE(c.hasBottomSoil());
    // The depth walk ends at the first reading that is not a number; an absent depth reads 0.
    EXPECT_TRUE(c.depthsCut);
    // Of the three records only the first leaves a point here: the second fails at its D2 of x,
    // and the third is not reached.
    ASSERT_EQ(c.depthZero.size(), 1u);
    EXPECT_EQ(c.depths[5].values, std::vector<double>{0});

    // The unreadable U in the second record does not end this walk. It reads as 0, as the use
    // series below shows.
    EXPECT_FALSE(c.recordsCut);
    EXPECT_EQ(c.top.zero.size(), 2u);
    // PVR is 10 and then -1, so one point is left.
    EXPECT_EQ(c.top.roomForRain.values, std::vector<double>{10}); // above 0 only
    // BB is 20 in the first record and 0 in the second, so the TB of 12,5 is drawn and the 14 is
    // dropped.
    EXPECT_EQ(c.top.deficit.values, std::vector<double>{12.5});   // only where irrigated
    // 20 + 10 = 30. The second record has a BB of 0, so its PVR of -1 adds no point.
    EXPECT_EQ(c.top.irrigation.values, std::vector<double>{30});  // BB + PVR
    EXPECT_EQ(c.top.stress.values, std::vector<double>{3});
    EXPECT_TRUE(c.top.simulated.empty());
    ASSERT_EQ(c.top.photos.size(), 1u);
    // The colour of a top photo comes from kleurBo in the same record: 4278255360 is 0xFF00FF00.
    EXPECT_EQ(c.top.photos.colours, std::vector<quint32>{0xFF00FF00u});
    EXPECT_TRUE(c.bottom.photos.empty());

    EXPECT_EQ(c.bottom.roomForRain.values, std::vector<double>{0}); // 0 or above
    // "TO" 0.1 with irrigation on the bottom soil draws no deficit point.
    EXPECT_EQ(c.bottom.deficit.values, std::vector<double>{8});
    // BO + pvronder: 5 + 0 = 5, then 4 - 2 = 2.
    EXPECT_EQ(c.bottom.irrigation.values, (std::vector<double>{5, 2}));
    // A GF of 0 gives no point, whereas use and useRain put a 0 for an unreadable or absent value
    // and so keep one point per record.
    EXPECT_EQ(c.cropFactor.values, std::vector<double>{0.8});
    EXPECT_EQ(c.use.values, (std::vector<double>{2, 0}));
    EXPECT_EQ(c.useRain.values, (std::vector<double>{1, 0}));
    EXPECT_EQ(c.top.zero.times.front(), *parseDateTime(std::string_view("2026/12/01 00:00:00")));
}

TEST(BirdsEyeReplyTest, FieldsAsAnObjectOrAnArrayGiveTheSameTiles)
{
    // The colour is hex text after a dollar sign here, not a decimal number. In the array form the
    // name is a member of the field, and it is found as Name too.
    const QByteArray asObject = R"({"fields": {"A": {"kleur": "$FF0000FF"}, "B": {"smiley": "none"}}})";
    const QByteArray asArray = R"({"fields": [{"name": "A", "kleur": "$FF0000FF"}, {"Name": "B", "smiley": "none"}]})";
    for (const QByteArray& body : {asObject, asArray}) {
        const BirdsEyeReply reply = parseBirdsEyeReply(body);
        ASSERT_TRUE(reply.readable) << body.constData();
        ASSERT_EQ(reply.fields.size(), 2u);
        EXPECT_EQ(reply.fields[0].name, u"A"_s);
        EXPECT_EQ(reply.fields[0].kleur, 0xFF0000FFu);
        EXPECT_EQ(reply.fields[1].name, u"B"_s);
        // The word none is stored as an empty smiley, the same as an absent member.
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
    // The indexes below follow the order of the members in the reply, so a field added in the
    // middle moves them.
    ASSERT_EQ(reply.fields.size(), 8u);
    const auto& f = reply.fields;
    EXPECT_TRUE(f[0].smiley.isEmpty());
    EXPECT_TRUE(f[1].smiley.isEmpty());
    // A word that names no known dot falls back to red, while none and an absent smiley stay
    // empty.
    EXPECT_EQ(viewedDotPicture(f[2].smiley), u"smartiered"_s);
    EXPECT_EQ(f[2].kleur, 0xFF000000u); // unreadable: black
    EXPECT_TRUE(f[3].chartsShown);      // charts are made, and stay empty
    EXPECT_FALSE(f[3].dataReadable);
    // An empty data object makes no charts at all, unlike the text in f[3].
    EXPECT_FALSE(f[4].chartsShown);
    EXPECT_FALSE(f[5].charts.hasBottomSoil());
    EXPECT_TRUE(f[6].charts.recordsCut);
    EXPECT_EQ(f[6].charts.top.zero.size(), 1u); // points before the unreadable record stay
    // A kleurBo that is not a number fails its whole record: even the zero point is missing,
    // although the time can be read.
    EXPECT_TRUE(f[7].charts.recordsCut);
    EXPECT_TRUE(f[7].charts.top.zero.empty());
}

// A tile as text: everything it draws, for comparing two reads of it.
std::string described(const BirdsEyeField& f)
{
    // An absent depth is written as -1, so it differs from a depth of 0.
    std::string out = f.name.toStdString() + "|" + f.comment.toStdString() + "|" + std::to_string(f.kleur) + "|" +
                      f.smiley.toStdString() + "|" + std::to_string(f.chartsShown) + std::to_string(f.dataReadable) +
                      std::to_string(f.charts.depthsCut) + std::to_string(f.charts.recordsCut) + "|" +
                      std::to_string(f.charts.skedDiepte.value_or(-1)) + "," +
                      std::to_string(f.charts.maksDiepte.value_or(-1));
    // The bar is written for an empty run as well, so a point that moves from one series to the
    // next changes the text.
    const auto run = [&out](const PointRun& r) {
        out += "|";
        for (size_t i = 0; i < r.size(); ++i)
            out += std::to_string(r.times[i]) + ":" + std::to_string(r.values[i]) + " ";
    };
    const BirdsEyeCharts& c = f.charts;
    run(c.depthZero);
    for (const PointRun& d : c.depths)
        run(d);
    for (const BirdsEyeSoilSeries* s : {&c.top, &c.bottom}) {
        // photos has a type of its own derived from PointRun. Without the cast the braces would
        // hold two pointer types and the loop could not deduce one.
        for (const PointRun* r : {&s->roomForRain, &s->zero, &s->deficit, &s->irrigation, &s->stress, &s->simulated,
                                  static_cast<const PointRun*>(&s->photos)})
            run(*r);
        // run() writes times and values only, so the photo colours are added here.
        for (const quint32 colour : s->photos.colours)
            out += std::to_string(colour) + " ";
    }
    run(c.cropFactor);
    run(c.use);
    run(c.useRain);
    return out;
}

// The usual object of fields is read as it is parsed; an array of fields is read from the parsed tree. Both must
// give the same tiles, whatever stands in a field: repeated members (the first counts), values of the wrong shape,
// readings and records that cannot be read, members nested where none are read.
TEST(BirdsEyeReplyTest, ReadAsParsedOrFromTheTreeGiveTheSameTiles)
{
    // Each entry is the inside of a field without its braces, so that the same text can be wrapped
    // as an object member and as an array element. Raw text also lets a member appear twice, as D1
    // and TB do, which a QJsonObject built in code could not hold.
    const std::vector<QByteArray> fields{
        R"("comment": "a", "COMMENT": "b", "kleur": {"x": 1}, "smiley": ["green"], "Data": {"probedata": {}}, "data": 5)",
        R"("data": [1, 2])",
        R"("data": [])",
        R"("data": null, "comment": 12.5, "smiley": true)",
        R"("data": {"SKEDDIEPTE": "250", "maksdiepte": [], "skeddiepte": {"1": "300"}})",
        R"("data": {"skeddiepte": {"1": "300", "2": {"deep": "1"}}, "maksdiepte": {"1": "x"}})",
        R"("data": {"probedata": {"2026/12/01 00:00:00": "7", "2026/12/01 01:00:00": [1],
                                  "2026/12/01 02:00:00": {"D1": "1", "D1": "x", "D6": "6", "D7": "7"},
                                  "2026/12/01 03:00:00": {"D2": {"a": "1"}}, "2026/12/01 04:00:00": {"D3": "3"}},
                    "probedata": {"2026/12/02 00:00:00": {"D1": "9"}}})",
        R"("data": {"probedata": {"soon": {"D1": "1"}, "2026/12/01 00:00:00": {"D1": "2"}}})",
        R"("data": {"Grafieke": {"2026/12/01 00:00:00": {"TB": "1", "TB": "9", "BB": "2", "U": {"x": "1"},
                                                         "kleurBo": "", "kleurOnder": "4278255360", "photoOy": "3"},
                                  "2026/12/01 01:00:00": ["TB"], "2026/12/01 02:00:00": {"TB": "5"}}})",
        R"("data": {"Grafieke": {"2026/12/01 00:00:00": {"GF": "0,5", "UR": null, "TOSim": "2", "stressonder": "1",
                                                         "kleurBo": null},
                                  "2026/12/01 01:00:00": "x"}})",
        R"("data": {"other": {"Grafieke": {"2026/12/01 00:00:00": {"TB": "1"}}}, "Grafieke": []})",
    };
    QByteArray asObject = R"({"fields": {)";
    QByteArray asArray = R"({"fields": [)";
    for (size_t i = 0; i < fields.size(); ++i) {
        const QByteArray name = "F" + QByteArray::number(qsizetype(i));
        // For i = 1 the object gains , "F1": {...} and the array gains , {"name": "F1", ...}. The
        // first entry goes without the leading comma, which JSON does not allow.
        asObject += (i ? ", \"" : "\"") + name + "\": {" + fields[i] + "}";
        asArray += (i ? ", {\"name\": \"" : "{\"name\": \"") + name + "\", " + fields[i] + "}";
    }
    asObject += "}}";
    asArray += "]}";
    // A named array is passed, so the caller keeps its bytes and can copy them again below.
    const BirdsEyeReply streamed = parseBirdsEyeReply(asObject);
    const BirdsEyeReply fromTree = parseBirdsEyeReply(asArray);
    ASSERT_TRUE(streamed.readable);
    ASSERT_TRUE(fromTree.readable);
    ASSERT_EQ(streamed.fields.size(), fields.size());
    ASSERT_EQ(fromTree.fields.size(), fields.size());
    // Given up by the caller, the bytes are read where they lie (the object form) or from the tree (the array form).
    const BirdsEyeReply inPlace = parseBirdsEyeReply(QByteArray(asObject.constData(), asObject.size()));
    // The constructor with pointer and size copies the bytes, so the temporary shares no buffer
    // with asArray and can be given up.
    const BirdsEyeReply arrayGiven = parseBirdsEyeReply(QByteArray(asArray.constData(), asArray.size()));
    ASSERT_EQ(inPlace.fields.size(), fields.size());
    ASSERT_EQ(arrayGiven.fields.size(), fields.size());
    // The array read from the tree is the yardstick for the other three results. The message
    // prints the text of the entry that differs.
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(described(streamed.fields[i]), described(fromTree.fields[i])) << fields[i].constData();
        EXPECT_EQ(described(inPlace.fields[i]), described(fromTree.fields[i])) << fields[i].constData();
        EXPECT_EQ(described(arrayGiven.fields[i]), described(fromTree.fields[i])) << fields[i].constData();
    }
}

// Bytes given up are read where they lie only when that changes nothing: escapes and Windows-1252 texts too.
TEST(BirdsEyeReplyTest, BytesGivenUpReadAsTheReplyReceived)
{
    for (const QByteArray& body : {kOneField, QByteArray(R"({"fields": {"Blok \"1\"": {"comment": "Caf\u00e9"}}})"),
                                   QByteArray("{\"fields\": {\"Bl\xF6k\": {\"comment\": \"d\xE9j\xE0\"}}}")}) {
        const BirdsEyeReply received = parseBirdsEyeReply(body);
        const BirdsEyeReply given = parseBirdsEyeReply(QByteArray(body.constData(), body.size()));
        ASSERT_TRUE(received.readable) << body.constData();
        ASSERT_EQ(given.fields.size(), received.fields.size()) << body.constData();
        for (size_t i = 0; i < given.fields.size(); ++i) {
            // Name and comment are compared on their own first, so a text decoded differently
            // shows up apart from a difference in the series.
            EXPECT_EQ(given.fields[i].name, received.fields[i].name);
            EXPECT_EQ(given.fields[i].comment, received.fields[i].comment);
            EXPECT_EQ(described(given.fields[i]), described(received.fields[i])) << body.constData();
        }
    }
}

TEST(BirdsEyeReplyTest, UnreadableRepliesHaveNoTiles)
{
    // The bodies are empty, plain text, an array at the top, a fields member that is a text, an
    // object without fields, and JSON that breaks off. The last one matters for reading while
    // parsing: no half-read tile may be left.
    for (const char* body : {"", "Denied", "[1, 2]", R"({"fields": "none"})", R"({"other": {}})", "{\"fields\": {"}) {
        const BirdsEyeReply reply = parseBirdsEyeReply(QByteArray(body));
        EXPECT_FALSE(reply.readable) << body;
        EXPECT_TRUE(reply.fields.empty()) << body;
    }
}

TEST(BirdsEyeReplyTest, ColumnsAndEntryHeights)
{
    // Whole numbers are brought into the range 2 to 6: 1 and -3 become 2, and 9 becomes 6. A text
    // that is not a whole number, such as 3.5, gives 4.
    const std::pair<const char*, int> stored[] = {{"", 4},  {"x", 4},   {"3.5", 4}, {"1", 2}, {"2", 2},
                                                  {"5", 5}, {" 6 ", 6}, {"9", 6},   {"-3", 2}};
    for (const auto& [text, columns] : stored)
        EXPECT_EQ(birdsEyeColumns(QString::fromLatin1(text)), columns) << text;
    // The height does not simply shrink as columns are added: 2 and 5 columns give 400, 3 and 4
    // give 600, and 6 gives 380.
    const std::pair<int, int> heights[] = {{2, 400}, {3, 600}, {4, 600}, {5, 400}, {6, 380}};
    for (const auto& [columns, height] : heights)
        EXPECT_EQ(birdsEyeEntryHeight(columns), height) << columns;
}

} // namespace
} // namespace ovira
