/*
 * Checks the parser that turns a reply into rows of field name, tint and hourly cells, together
 * with the outcome it reports and the width worked out for an hour column. Fields and control
 * entries share one JSON object, so the parser has to tell them apart by name.
 */
#include "core/dashboards/hourly_overview.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;

TEST(HourlyOverviewTest, RowsInReplyOrderWithTheFirstFieldsHeadings)
{
    const HourlyOverview o = parseHourlyOverview(R"({"load_sukses": "true", "OVIRA_mag_lande_edit": "1",
        "Blok A": {"Kleurbo": "4294901760", "hourly": {"0": "", "1": "5", "2": "7"}, "landgroep": "x"},
        "load_sukses_days": "1",
        "Blok B": {"headings": {"a": "06", "b": "07"}, "hourly": {"0": "1", "1": {"bad": 1}, "2": "3"}},
        "Blok C": {"headings": {"a": "XX"}, "kleurbo": "not a colour", "hourly": {}}})");
    ASSERT_EQ(o.outcome, HourlyOverview::Outcome::Loaded);
    // "Blok A" has no headings, so those of "Blok B" are used and the "XX" of "Blok C" is ignored.
    EXPECT_EQ(o.headings, (QStringList{u"06"_s, u"07"_s}));
    ASSERT_EQ(o.rows.size(), 3u);
    EXPECT_EQ(o.rows[0].field, u"Blok A"_s);
    // 4294901760 is 0xFFFF0000 in decimal; the key is found despite its capital K.
    EXPECT_EQ(o.rows[0].colour, 0xFFFF0000u);
    EXPECT_EQ(o.rows[0].cells, (QStringList{u""_s, u"5"_s, u"7"_s}));
    // A value that cannot be read ends that row's cells only.
    EXPECT_EQ(o.rows[1].cells, QStringList{u"1"_s});
    EXPECT_FALSE(o.rows[1].colour); // no "kleurbo": no tint
    EXPECT_FALSE(o.rows[2].colour);
}

TEST(HourlyOverviewTest, RefusalsAndUnreadableReplies)
{
    const HourlyOverview refused = parseHourlyOverview(R"({"Blok": {}, "LOAD_SUKSES": "Not paid"})");
    EXPECT_EQ(refused.outcome, HourlyOverview::Outcome::Refused);
    EXPECT_EQ(refused.message, u"Not paid"_s);
    EXPECT_TRUE(refused.rows.empty());
    // "[]" is valid JSON but not an object, so it counts as NotJson too.
    for (const char* body : {"", "Denied", "[]", "{\"a\":"})
        EXPECT_EQ(parseHourlyOverview(QByteArray(body)).outcome, HourlyOverview::Outcome::NotJson) << body;
    const HourlyOverview empty = parseHourlyOverview(R"({"load_sukses": "true"})");
    EXPECT_EQ(empty.outcome, HourlyOverview::Outcome::Loaded);
    EXPECT_TRUE(empty.rows.empty());
}

TEST(HourlyOverviewTest, ColumnWidthDividesTheFreeWidthInThirty)
{
    // The expected widths are even: 215 already gives 2, the same as 245, while 185 leaves
    // nothing.
    const std::pair<int, int> widths[] = {{1180, 34}, {1920, 58}, {185, 0}, {245, 2}, {215, 2}};
    for (const auto& [list, hour] : widths)
        EXPECT_EQ(hourColumnWidth(list), hour) << list;
}

} // namespace
} // namespace ovira
