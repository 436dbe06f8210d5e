#include "core/dashboards/season_summary.h"

#include "core/convert/dates.h"
#include "core/graphs/graph_reply.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;

QByteArray recordsReply(const QStringList& stamps)
{
    QByteArray body = R"({"Grafieke": {)";
    for (qsizetype i = 0; i < stamps.size(); ++i) {
        if (i)
            body += ',';
        body += '"' + stamps[i].toUtf8() + R"(": {"TB": ")" + QByteArray::number(i + 1) + R"(", "TO": "1,5"})";
    }
    return body + "}}";
}

double day(const char* text)
{
    return *parseDateTime(std::string_view(text));
}

TEST(SeasonSummaryTest, EachRecordFindsItsSeasonByItsOwnDateAcrossAGap)
{
    // Start 2022/03/15. Records out of order, one before the start, one on the day a season begins, and a gap of
    // fourteen months between 2023/01 and 2024/03.
    const GrafiekeReply reply = parseGrafiekeReply(recordsReply({
        u"2024/03/20 06:00:00"_s, // season 2, its first days
        u"2022/03/14 00:00:00"_s, // before the start: left out
        u"2022/06/01 12:00:00"_s, // season 0
        u"2023/01/10 00:00:00"_s, // season 0
        u"2023/03/15 00:00:00"_s, // season 1, its first day
        u"2026/03/14 23:00:00"_s, // season 3, its last hour
    }));
    const std::vector<SeasonLines> seasons = seasonSummary(reply, QDate(2022, 3, 15));
    ASSERT_EQ(seasons.size(), 4u);
    const int years[] = {2022, 2023, 2024, 2025};
    const size_t points[] = {2, 1, 1, 1};
    for (size_t n = 0; n < seasons.size(); ++n) {
        EXPECT_EQ(seasons[n].index, int(n));
        EXPECT_EQ(seasons[n].year, years[n]) << n;
        EXPECT_EQ(seasons[n].top.size(), points[n]) << n;
        EXPECT_EQ(seasons[n].bottom.values.front(), 1.5) << n; // decimal comma read
    }
    // Each season is drawn over the oldest: shifted back by whole years, the hour kept.
    EXPECT_DOUBLE_EQ(seasons[2].top.times.front(), day("2022/03/20 06:00:00"));
    EXPECT_DOUBLE_EQ(seasons[1].top.times.front(), day("2022/03/15 00:00:00"));
    EXPECT_DOUBLE_EQ(seasons[3].top.times.front(), day("2023/03/14 23:00:00"));
}

TEST(SeasonSummaryTest, SeasonZeroIsThereWithoutRecords)
{
    const std::vector<SeasonLines> seasons = seasonSummary(GrafiekeReply(), QDate(2021, 12, 1));
    ASSERT_EQ(seasons.size(), 1u);
    EXPECT_EQ(seasons[0].year, 2021);
    EXPECT_TRUE(seasons[0].top.empty());
}

TEST(SeasonSummaryTest, IndexAndLoad)
{
    const QDate start(2020, 1, 31);
    const std::pair<const char*, int> cases[] = {{"2020/01/30 23:00:00", -1},
                                                 {"2020/01/31 00:00:00", 0},
                                                 {"2021/01/30 12:00:00", 0},
                                                 {"2021/01/31 00:00:00", 1},
                                                 {"2024/02/29 00:00:00", 4}};
    for (const auto& [stamp, index] : cases)
        EXPECT_EQ(seasonIndex(start, day(stamp)), index) << stamp;
    EXPECT_EQ(seasonSummaryLoad(QDate(2022, 12, 14), QDate(2026, 12, 14)), u"1461days"_s);
}

} // namespace
} // namespace ovira
