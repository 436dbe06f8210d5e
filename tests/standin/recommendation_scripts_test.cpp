/*
 * Checks the recommendations and rain replies by two routes. Some tests build a reply directly for
 * a fixed day and read it back with the application's parsers, which proves that writer and parser
 * agree. The others post to getaanbevelings.php, to check who may see a farm and to read the short
 * reply for one field that kryeenland=true in the query asks for. The strip quirks are looked up
 * in the sample data, posted by field name and compared with the shape each quirk stands for.
 */
#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendations_reply.h"
#include "standin/recommendation_scripts.h"
#include "standin_fixture.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

// A fixed day keeps the expected labels constant: 3 April 2025 is a Thursday, hence "Thu 03"
// below.
const QDate kDay(2025, 4, 3);

QString text(const ReplyCell& cell)
{
    // The length is passed along, so the text doesn't have to end in a null character.
    return QString::fromUtf8(cell.text.data(), qsizetype(cell.text.size()));
}

class RecommendationScriptsTest : public StandInTest {
protected:
    // The query goes onto the path while the form stays the same, so one method serves both the
    // full reply and the strip. The land posted is the farm's first field, so the farm needs at
    // least one.
    QByteArray post(const QString& user, const QString& password, const Farm& farm, const std::string& query = {})
    {
        const auto result =
            postForm("/actcode/apps/getaanbevelings.php" + query, {{u"username"_s, user},
                                                                   {u"password"_s, password},
                                                                   {u"groepnaam"_s, farm.groepnaam},
                                                                   {u"plaasnaam"_s, farm.plaasnaam},
                                                                   {u"land"_s, farm.fields.first().land},
                                                                   {u"id"_s, u"1"_s},
                                                                   {u"imperial"_s, u"0"_s}});
        EXPECT_TRUE(result);
        return result ? QByteArray::fromStdString(result->body) : QByteArray();
    }

    // Returns a reference into the service's sample data. A name that no farm has gives the first
    // farm, so the list must not be empty.
    const Farm& farm(const QString& name) const
    {
        for (const Farm& f : service.sampleData().farms)
            if (f.plaasnaam == name)
                return f;
        return service.sampleData().farms.first();
    }
};

TEST_F(RecommendationScriptsTest, TheLargeFarmReadsWholeWithBlocksIssuesAndTwoAreas)
{
    const Farm& rietvlei = farm(u"Rietvlei"_s);
    const RecommendationsReply reply = parseRecommendationsReply(recommendationsReply(rietvlei, {.today = kDay}));
    // Fatal, because the day labels and rows read below are only of use in a loaded reply; the
    // parser's message is printed on failure.
    ASSERT_EQ(reply.outcome, RecommendationsReply::Outcome::Loaded) << qPrintable(reply.message);
    EXPECT_EQ(reply.fieldCount(), 60);
    EXPECT_EQ(reply.dayLabels->first(), u"Thu 03"_s);
    EXPECT_FALSE(reply.splitRows.empty());
    EXPECT_GE(reply.assistantRows.size(), 3u);

    QSet<QString> names, areas, undismissable;
    for (const auto& row : reply.fieldRows)
        names << text(row[0]);
    // The quotes in the name must survive both the writing and the parsing of the reply.
    EXPECT_TRUE(names.contains(u"Kamp \"Nuut\""_s));
    // Column 5 holds "0" for a row that can't be dismissed. The names go into a set, so the check
    // counts different names in column 0, not rows.
    for (const auto& row : reply.assistantRows)
        if (text(row[5]) == u"0"_s)
            undismissable << text(row[0]);
    EXPECT_EQ(undismissable.size(), 1);
    // The lower area has no weather symbol or source on its last two days.
    int withoutSymbol = 0;
    // Column 2 is the area, column 1 the symbol and column 0 the source. Wherever the symbol is
    // empty the source has to be empty too, and the row must belong to the lower area.
    for (const auto& row : reply.forecastRows) {
        areas << text(row[2]);
        if (text(row[1]).isEmpty()) {
            ++withoutSymbol;
            EXPECT_EQ(text(row[2]), u"Rietvlei Onder"_s);
            EXPECT_TRUE(text(row[0]).isEmpty());
        }
    }
    EXPECT_EQ(areas, (QSet<QString>{u"Rietvlei Bo"_s, u"Rietvlei Onder"_s}));
    // 60 rows in all, no more and no fewer, so the other area keeps its symbols throughout.
    EXPECT_EQ(withoutSymbol, 2 * 30);

    // The same seed and day give the same bytes; another seed another farm.
    EXPECT_EQ(recommendationsReply(rietvlei, {.today = kDay}), recommendationsReply(rietvlei, {.today = kDay}));
    EXPECT_NE(recommendationsReply(rietvlei, {.seed = 7, .today = kDay}),
              recommendationsReply(rietvlei, {.today = kDay}));
    // widenedFarm brings the farm to 150 fields, and the parser must find every one of them.
    EXPECT_EQ(parseRecommendationsReply(recommendationsReply(widenedFarm(rietvlei, 150), {.today = kDay})).fieldCount(),
              150);
}

TEST_F(RecommendationScriptsTest, RainCoversEveryFieldAndBlockOfTheFarm)
{
    const Farm& rietvlei = farm(u"Rietvlei"_s);
    const RecommendationsReply recommendations =
        parseRecommendationsReply(recommendationsReply(rietvlei, {.today = kDay}));
    const RainReply rain = parseRainReply(rainReply(rietvlei, {.today = kDay}));
    ASSERT_TRUE(rain.isObject);
    EXPECT_EQ(rain.labels.size(), 6);
    // The gauge values lie in one flat list, one for each field and label: 60 fields times 6
    // labels is 360.
    EXPECT_EQ(rain.gauge1.size(), 60u * 6);
    // Comparing the two sets catches a block that the rain reply leaves out as well as one that
    // only it names.
    QSet<QString> blocks, rainBlocks;
    for (const auto& row : recommendations.splitRows)
        blocks << text(row[2]);
    for (const auto& value : rain.blocks)
        rainBlocks << value.name;
    EXPECT_EQ(rainBlocks, blocks);
}

TEST_F(RecommendationScriptsTest, OnlyUsersWhoMaySeeTheFarmGetIt)
{
    const Farm& land = farm(u"land"_s);
    // The three refusals have the same body, whether the farm, the password or the user is the
    // cause.
    EXPECT_EQ(post(u"viewer"_s, u"viewer"_s, farm(u"Rietvlei"_s)), QByteArray("Denied"));
    EXPECT_EQ(post(u"demo"_s, u"wrong"_s, land), QByteArray("Denied"));
    EXPECT_EQ(post(u"refused"_s, u"refused"_s, land), QByteArray("Denied"));

    // The user name is in capitals here, so signing in must ignore its case.
    const RecommendationsReply reply = parseRecommendationsReply(post(u"ONEFARM"_s, u"onefarm"_s, land));
    ASSERT_EQ(reply.outcome, RecommendationsReply::Outcome::Loaded);
    EXPECT_EQ(reply.fieldCount(), land.fields.size());
    // Compared as an optional, so the reply must say false outright; a reply that leaves the right
    // out would fail.
    EXPECT_EQ(reply.mayEditFields, std::optional<bool>(false));

    const QStringList lines = QString::fromUtf8(post(u"demo"_s, u"demo"_s, land, "?kryeenland=true")).split(u'\n');
    // Two colour lines and seven more. Fatal, because the lines are indexed next.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_TRUE(lines[0].startsWith(u"kleurbo,"_s));
    EXPECT_TRUE(lines[1].startsWith(u"kleuronder,"_s));
}

TEST_F(RecommendationScriptsTest, StripQuirkFieldsStrayAsNamedAndTheOthersAnswerNineLines)
{
    const SampleData& data = service.sampleData();
    const Farm& first = data.farms.first();
    // Names the farm and land from the field itself and not from the sample data, so a made-up
    // field can be posted too.
    const auto strip = [&](const Field& field, bool perHectare = false) {
        Fields fields{{u"username"_s, u"demo"_s},
                      {u"password"_s, u"demo"_s},
                      {u"groepnaam"_s, field.groepnaam},
                      {u"plaasnaam"_s, field.plaasnaam},
                      {u"land"_s, field.land},
                      {u"id"_s, u"1"_s},
                      {u"imperial"_s, u"0"_s}};
        if (perHectare)
            fields.append({u"showperha"_s, u"1"_s});
        const auto result = postForm("/actcode/apps/getaanbevelings.php?kryeenland=true", fields);
        EXPECT_TRUE(result);
        // An empty body splits into a list of one empty string, whereas a failed post gives an
        // empty list. The last check of this test depends on that difference.
        return result ? QString::fromStdString(result->body).split(u'\n') : QStringList();
    };

    const QStringList usual = strip(first.fields.first());
    ASSERT_EQ(usual.size(), 9);
    for (int d = 2; d < 9; ++d)
        EXPECT_EQ(usual[d].count(u','), 1) << usual[d].toStdString();
    // Only showperha differs between the two posts, so it alone must change the reply.
    EXPECT_NE(strip(first.fields.first(), true), usual) << "per hectare is another unit";

    struct Case {
        StripQuirk quirk;
        qsizetype lines;
    };
    for (const Case& c : {Case{StripQuirk::EightLines, 8}, Case{StripQuirk::TenLines, 10},
                          Case{StripQuirk::ThreePieceDay, 9}, Case{StripQuirk::BlackTopNoComma, 9}}) {
        // The field is found by its quirk, and stripQuirkOf must lead back from the field to the
        // same quirk. The pointer is checked fatally because it is dereferenced next.
        const Field* field = fieldWithStripQuirk(data, c.quirk);
        ASSERT_NE(field, nullptr);
        SCOPED_TRACE(field->land.toStdString());
        EXPECT_EQ(stripQuirkOf(data, *field), c.quirk);
        const QStringList lines = strip(*field);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_TRUE(lines[2].contains(u','));
        if (c.quirk == StripQuirk::ThreePieceDay) {
            // Two commas make three pieces. The next line is back to one comma, so the quirk stays
            // within a single line.
            EXPECT_EQ(lines[3].count(u','), 2);
            EXPECT_EQ(lines[4].count(u','), 1);
        }
        if (c.quirk == StripQuirk::BlackTopNoComma) {
            EXPECT_EQ(lines[0], u"kleurbo,4278190080"_s);
            // A space stands where the comma would be, so splitting this line at commas leaves it
            // in one piece.
            EXPECT_TRUE(lines[1].startsWith(u"kleuronder "_s));
            EXPECT_FALSE(lines[1].contains(u','));
        }
    }
    EXPECT_EQ(stripQuirkOf(data, first.fields.first()), StripQuirk::None);
    // A field the farm does not have gets nothing.
    Field unknown = first.fields.first();
    // unknown is a copy, so renaming it doesn't touch the sample data.
    unknown.land = u"No such field"_s;
    EXPECT_EQ(strip(unknown), QStringList{QString()});
}

} // namespace
} // namespace ovira::standin::test
