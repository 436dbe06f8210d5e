/*
 * Checks three parts of the dashboards: the forms that set a field's marker, comment or viewed
 * state, the assistant's list of issues per farm, and the overview reply that becomes groups,
 * farms and tiles. The forms are compared by field name and order. The readers get raw bytes, and
 * the cases pin down what they do with odd letter case, missing members and broken JSON. For the
 * overview, the question passed along decides how each field's value is read.
 */
#include "core/dashboards/assistant_reply.h"
#include "core/dashboards/field_marks_forms.h"
#include "core/dashboards/overview_reply.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;

TEST(FieldMarksForms, TheMarkerStepsRoundAndOddValuesStartAgain)
{
    const struct {
        double current;
        // The value is rounded before the step, so 2.6 becomes 3 and then 4. After 5 the cycle
        // returns to 0, and so do NaN and values outside the range.
        int next;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {7, 0}, {-1, 0}, {2.6, 4}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(nextMarker(c.current), c.next) << c.current;
}

TEST(FieldMarksForms, FormsCarryTheRowsOwnFarmInTheScriptsOrder)
{
    const MarkTarget target{u"Groep B"_s, u"Plaas & Co"_s, u"Land 7"_s};
    const FormFields marker = markerForm(u"demo"_s, u"pw"_s, target, 4, 17);
    // Items are compared as a list, so a changed order fails as surely as a changed value. The
    // farm name keeps its plain ampersand: no escaping has happened at this stage.
    EXPECT_EQ(marker.items(), (QList<FormField>{{u"us"_s, u"demo"_s}, {u"pw"_s, u"pw"_s}, {u"groepnaam"_s, u"Groep B"_s},
                                                {u"plaasnaam"_s, u"Plaas & Co"_s}, {u"land"_s, u"Land 7"_s},
                                                {u"veld"_s, u"authvarmeasure"_s}, {u"waarde"_s, u"4"_s},
                                                {u"id"_s, u"17"_s}}));
    EXPECT_EQ(commentForm(u"demo"_s, u"pw"_s, target, QString(), 3).value(u"waarde"_s), QString());
    EXPECT_EQ(commentForm(u"demo"_s, u"pw"_s, target, QString(), 3).value(u"veld"_s), u"comment"_s);
    const FormFields viewed = viewedForm(u"demo"_s, u"pw"_s, target, 5);
    QStringList names;
    for (const FormField& f : viewed.items())
        names.append(f.first);
    // This form names the login fields user and pass, where the marker form has us and pw, and
    // carries updateviewed in place of veld and waarde.
    EXPECT_EQ(names, (QStringList{u"user"_s, u"pass"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"updateviewed"_s,
                                  u"id"_s}));
}

TEST(FieldMarksForms, OnlyAWholeNumberIsAFarmMarker)
{
    // Blanks and line ends around the number are allowed. Zero is a real marker, so the result is
    // optional and an unreadable reply yields no value instead of 0.
    EXPECT_EQ(readFarmMarker("2"), 2);
    EXPECT_EQ(readFarmMarker(" 0\n"), 0);
    for (const QByteArray& other : {QByteArray(), QByteArray("Unknown field"), QByteArray("2.5"), QByteArray("3x"),
                                    QByteArray("sukses")})
        EXPECT_FALSE(readFarmMarker(other).has_value()) << other.constData();
}

TEST(AssistantReply, NullEmptyAndUnreadableAreUnavailableWhileAnObjectWithoutIssuesHasNone)
{
    // A reply cut off in the middle of its list counts as unavailable too, not as a list without
    // issues.
    for (const QByteArray& body : {QByteArray("null"), QByteArray("NULL"), QByteArray(""), QByteArray(" \n"),
                                   QByteArray("<html>"), QByteArray(R"({"assistwarnings":[)")})
        EXPECT_TRUE(readAssistantIndex(body).unavailable) << body.constData();
    // Here the service did answer: an empty list, or an object without the list, means there are
    // no issues.
    for (const QByteArray& body : {QByteArray(R"({"assistwarnings":[]})"), QByteArray(R"({"other":1})")}) {
        const AssistantIndex index = readAssistantIndex(body);
        EXPECT_FALSE(index.unavailable);
        EXPECT_TRUE(index.farms.empty()) << body.constData();
    }
}

TEST(AssistantReply, MembersAreFoundWhateverTheirCase)
{
    // The two entries spell their members differently, and the second is the one checked. The
    // count stays text, as received.
    const AssistantIndex index = readAssistantIndex(
        R"({"AssistWarnings":[{"GroepNaam":"G1","plaasNaam":"Farm A","warningCount":"3"},)"
        R"({"groepnaam":"G2","PLAASNAAM":"Farm B","WARNINGCOUNT":"12"}]})");
    ASSERT_EQ(index.farms.size(), 2u);
    EXPECT_EQ(index.farms[1].groep, u"G2"_s);
    EXPECT_EQ(index.farms[1].plaas, u"Farm B"_s);
    EXPECT_EQ(index.farms[1].count, u"12"_s);
    EXPECT_TRUE(isDismissed("sukses"));
    EXPECT_TRUE(isDismissed("SUKSES"));
    // The word has to be the whole answer; finding it somewhere inside is not enough.
    EXPECT_FALSE(isDismissed("not sukses"));
    EXPECT_FALSE(isDismissed(""));
}

TEST(AssistantReply, TheIssueIdTravelsWhole)
{
    // The id is above 4294967295, the largest unsigned 32-bit number, so passing it through a
    // 32-bit integer would change it. It goes in as text and is a separate field from id, which
    // holds the 9.
    const FormFields form = assistantForm(u"u"_s, u"p"_s, u"g"_s, u"f"_s, 9, u"Land"_s, QString::number(98765432101LL),
                                          u"dismiss"_s);
    QStringList names;
    for (const FormField& f : form.items())
        names.append(f.first);
    EXPECT_EQ(names, (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"id"_s, u"land"_s,
                                  u"idToChange"_s, u"action"_s}));
    EXPECT_EQ(form.value(u"idToChange"_s), u"98765432101"_s);
}

TEST(OverviewReply, ViewedWordsLegendAndMalformedFarms)
{
    const OverviewReply reply = readOverviewReply(
        R"({"mylegendtext":{"Today":"Now","red":"Long ago"},"MyMaxNumberOfFields":"10","myviewedcolor":"x",)"
        R"("Groep A":{"Farm 1":{"L1":"GREEN","L2":"purple","L3":"blue","L4":" Yellow\t","L5":"\u00a0orange","L6":"grün"},)"
        R"("Bad":{"L1":{"x":1}},"Farm 2":"oops"},)"
        R"("Groep B":"not an object","Leeg":{}})",
        OverviewQuestion::Viewed);
    ASSERT_TRUE(reply.isObject);
    EXPECT_EQ(reply.maxFields, 10);
    // Legend texts have fixed places whatever their order in the reply: "Today" is at 0 and "red"
    // at 4. Places without a text stay empty.
    EXPECT_EQ(reply.legend[0], u"Now"_s);
    EXPECT_EQ(reply.legend[4], u"Long ago"_s);
    EXPECT_TRUE(reply.legend[1].isEmpty());
    // A client database without farms stays, for its heading.
    ASSERT_EQ(reply.groups.size(), 2u);
    ASSERT_EQ(reply.groups[0].farms.size(), 1u);
    EXPECT_EQ(reply.groups[1].groep, u"Leeg"_s);
    EXPECT_TRUE(reply.groups[1].farms.empty());
    const auto& tiles = reply.groups[0].farms[0].tiles;
    // Words count in any case and between blanks of any kind.
    const std::vector<OverviewDot> dots{OverviewDot::Green,  OverviewDot::Red,    OverviewDot::Blue,
                                        OverviewDot::Yellow, OverviewDot::Orange, OverviewDot::Red};
    // Stops on a wrong count, since the loop below indexes both lists.
    ASSERT_EQ(tiles.size(), dots.size());
    for (size_t i = 0; i < dots.size(); ++i)
        EXPECT_EQ(tiles[i].dot, dots[i]) << i;
    EXPECT_FALSE(readOverviewReply("no json", OverviewQuestion::Viewed).isObject);
}

TEST(OverviewReply, SoilAndLastReadingTiles)
{
    // tmbo becomes the top text and tmon the bottom one, each with its own colour. A colour is a $
    // and eight hex digits, taken over as one number: $FF00FF00 gives 0xFF00FF00.
    const OverviewReply soil = readOverviewReply(
        R"({"G":{"F":{"A":{"tmbo":"12","tmon":"","kleurbohex":"$FF00FF00"},)"
        R"("B":{"tmbo":"1","tmon":"2","kleurbohex":"$FFFFFFFF","kleuronderhex":"$FFFF0000"}},)"
        R"("Unreadable":{"A":{"tmbo":"1","kleurbohex":"pinkish"}}}})",
        OverviewQuestion::Soil);
    ASSERT_EQ(soil.groups.size(), 1u);
    ASSERT_EQ(soil.groups[0].farms.size(), 1u) << "the farm with an unreadable colour is left out";
    const auto& tiles = soil.groups[0].farms[0].tiles;
    EXPECT_TRUE(tiles[0].bottomText.isEmpty());
    EXPECT_EQ(tiles[0].topColour, 0xFF00FF00u);
    EXPECT_EQ(tiles[0].bottomColour, 0xFFFFFFFFu) << "a missing colour is white";
    EXPECT_EQ(tiles[1].bottomColour, 0xFFFF0000u);
    // The soil and reading members are matched exactly.
    const OverviewReply times =
        readOverviewReply(R"({"G":{"F":{"A":{"LastReading":"x","lastreading":"3h","lastreadingkleur":"$FFE53935"}}}})",
                          OverviewQuestion::UpToDate);
    // "LastReading" with capitals comes first in the reply and holds x, so a match in any case
    // would give the wrong text.
    EXPECT_EQ(times.groups[0].farms[0].tiles[0].topText, u"3h"_s);
    EXPECT_EQ(times.groups[0].farms[0].tiles[0].topColour, 0xFFE53935u);
}

// A soil reply of more than a megabyte, so that the reader's large buffers come into play; every text tells its
// farm and field apart, with `mark` in each and `land` as the first field's name.
QByteArray largeSoilReply(const QByteArray& mark, const QByteArray& land)
{
    QByteArray body = R"({"G":{)";
    // 80 farms of 200 fields make 16000 entries of roughly 100 bytes, about one and a half
    // megabytes.
    for (int f = 0; f < 80; ++f) {
        body += (f ? ",\"F" : "\"F") + QByteArray::number(f) + "\":{";
        for (int k = 0; k < 200; ++k) {
            // The number pair is unique in the reply: farm 79, field 199 gives 79.199, so a text
            // that ends up on the wrong tile can be recognised.
            const QByteArray n = QByteArray::number(f) + "." + QByteArray::number(k);
            // Field 0 takes the name given in land; the others are named by the mark and their
            // number. A comma goes before each entry except the first.
            body += (k ? ",\"" : "\"") + (k ? mark + n : land) + R"(":{"tmbo":")" + mark + n + R"(","tmon":"b)" + n +
                    R"(","kleurbohex":"$FF2E7D32","kleuronderhex":"$FFFFFFFF"})";
        }
        body += "}";
    }
    return body + "}}";
}

TEST(OverviewReply, TilesKeepTheirTextsAfterTheReplyIsFreedAndAnotherIsRead)
{
    // UTF-8 names, and a name in Windows-1252 that sends the reply down the reader's other path.
    const struct {
        QByteArray land;
        QString shown;
    } cases[] = {{"Bo\xC3\xABrland", u"Boërland"_s}, {"Bo\xEBrland", u"Boërland"_s}};
    for (const auto& c : cases) {
        OverviewReply kept;
        {
            const QByteArray body = largeSoilReply("t", c.land);
            // Guards the test itself: with a smaller reply the large buffers would not be
            // exercised.
            ASSERT_GT(body.size(), 1 << 20);
            const OverviewReply first = readOverviewReply(body, OverviewQuestion::Soil);
            // The copy has to outlive both the reply's bytes and the result it was copied from,
            // which end with this block.
            kept = first;
        }
        // Reads a reply of nearly the same layout but with u for t, so texts in kept that still
        // pointed into reused memory would show the wrong letter. The bytes of this reply are a
        // temporary, gone before the checks on second begin.
        const OverviewReply second = readOverviewReply(largeSoilReply("u", "v"), OverviewQuestion::Soil);
        ASSERT_EQ(second.groups.size(), 1u);
        ASSERT_EQ(second.groups[0].farms.size(), 80u);
        EXPECT_EQ(second.groups[0].farms[79].tiles[199].topText, u"u79.199"_s);
        ASSERT_EQ(kept.groups.size(), 1u);
        ASSERT_EQ(kept.groups[0].farms.size(), 80u);
        const auto& tiles = kept.groups[0].farms[79].tiles;
        ASSERT_EQ(tiles.size(), 200u);
        EXPECT_EQ(tiles[0].land, c.shown);
        // Compares the text after conversion to a QString as well as directly, since both ways of
        // using it must hold after the bytes are gone.
        EXPECT_EQ(tiles[0].land.toString(), c.shown);
        EXPECT_EQ(tiles[199].land, u"t79.199"_s);
        EXPECT_EQ(tiles[199].topText, u"t79.199"_s);
        EXPECT_EQ(tiles[199].bottomText.toString(), u"b79.199"_s);
        EXPECT_EQ(kept.groups[0].farms[0].tiles[1].topText, u"t0.1"_s);
    }
}

TEST(OverviewReply, CropFactorRowsTickOnlyOneAndPlaceTheFactor)
{
    // The factor is found in any letter case and is not a tile itself. Its place is the number of
    // tiles before it: 0 in "First", where it leads, and 1 in "Later", where it follows A. A value
    // of "yes" does not tick a tile.
    const OverviewReply reply = readOverviewReply(
        R"({"mymaxnumberoffields":"x","G":{"First":{"CF_Adjust_Factor":"1.2","A":"1","B":"0"},)"
        R"("Later":{"A":"1","cf_adjust_factor":"0.9","B":"yes"}}})",
        OverviewQuestion::CropFactor);
    const auto& farms = reply.groups[0].farms;
    EXPECT_EQ(farms[0].factor, u"1.2"_s);
    EXPECT_EQ(farms[0].factorAt, 0);
    EXPECT_EQ(farms[1].factorAt, 1);
    ASSERT_EQ(farms[1].tiles.size(), 2u);
    EXPECT_TRUE(farms[1].tiles[0].checked);
    EXPECT_FALSE(farms[1].tiles[1].checked);
}

TEST(OverviewReply, TileWidthRule)
{
    // The room is divided by the number of fields and rounded down: 675 / 200 is 3.375, so 3. Ten
    // fields would give 67 but the result is held at 20, and 1000 fields would give 0 but still
    // get 1 pixel. Zero, a negative number or no number counts as 50 fields, giving 13.
    const struct {
        std::optional<int> max;
        int width;
    } cases[] = {{10, 20}, {200, 3}, {0, 13}, {-4, 13}, {std::nullopt, 13}, {675, 1}, {1000, 1}};
    // Whole pixels that still fit 675 of room: 50 tiles of 13.5 would end past it.
    for (const auto& c : cases)
        EXPECT_EQ(overviewTileWidth(675, c.max), c.width) << c.max.value_or(-999);
}

} // namespace
} // namespace ovira
