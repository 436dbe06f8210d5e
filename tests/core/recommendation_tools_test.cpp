/*
 * Checks the readers for saved recommendations, the PDF test and the rain details behind a chart.
 * Saved days and hourly rain arrive as comma-separated text and daily rain as JSON, and each
 * reader has its own answer to bad input: a saved day keeps the rows before the fault and sets a
 * flag, while the rain readers return a detail with unset texts and no points. Text replies are
 * decoded line by line, since one reply can mix two encodings.
 */
#include "core/convert/dates.h"
#include "core/recommendations/recommendation_tools.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;

TEST(SavedRecommendations, DatesAndDaysSkipBlankLinesAndStopAtAShortLine)
{
    EXPECT_EQ(readSavedDates("2026/12/13\r\n\n   \n2026/12/12\n"), (QStringList{u"2026/12/13"_s, u"2026/12/12"_s}));
    EXPECT_TRUE(readSavedDates({}).isEmpty());

    // A full line has twelve pieces, so index 11 is the last. The 2019 line has three, which ends
    // the reading: two rows stay, and the good line after it is not taken.
    const QByteArray twelve = "2026/12/13 05:30,Appels 1,1,2,3,4,5,6,7,2026/12/12 14:00,12.5,20.1";
    const SavedDay day = readSavedDay(twelve + "\n\n" + twelve + "\n2019/01/01 06:00,Perske,3.5\n" + twelve + "\n");
    ASSERT_EQ(day.rows.size(), 2u); // the rows after the short line are lost with it
    EXPECT_TRUE(day.broken);
    EXPECT_EQ(day.rows[0][1], u"Appels 1"_s);
    EXPECT_EQ(day.rows[0][8], u"7"_s);
    EXPECT_EQ(day.rows[0][11], u"20.1"_s);

    // A thirteenth piece does no harm; only too few pieces break a day.
    const SavedDay whole = readSavedDay(twelve + ",extra\n");
    EXPECT_FALSE(whole.broken);
    ASSERT_EQ(whole.rows.size(), 1u);
    EXPECT_FALSE(readSavedDay({}).broken);
}

// A line in Windows-1252 among lines in UTF-8 reads as the service meant it, in every text reply of the page.
TEST(RecommendationTools, TextRepliesReadWindows1252NamesAsSent)
{
    // The literal is split after \xFC because a hex escape takes all the hex digits that follow,
    // and the "d" of the name would become part of it.
    const SavedDay day = readSavedDay("2026/12/13 05:30,Perdeberg S\xFC" "d,1,2,3,4,5,6,7,r,1,2\n"
                                      "2026/12/13 05:30,Ren\xC3\xA9,1,2,3,4,5,6,7,r,1,2\n");
    ASSERT_EQ(day.rows.size(), 2u);
    EXPECT_EQ(day.rows[0][1], u"Perdeberg Süd"_s);
    EXPECT_EQ(day.rows[1][1], u"René"_s);
    EXPECT_EQ(readSavedDates("13 D\xE9" "c\n"), QStringList{u"13 Déc"_s});
    // Unit and heading with 24 zeros make the 26 pieces the hourly reader asks for.
    QByteArray hourly = "mm,Ca\xF1" "a Brava";
    for (int hour = 0; hour < 24; ++hour)
        hourly += ",0";
    EXPECT_EQ(readHourlyRainDetail(hourly).heading, u"Caña Brava"_s);
}

TEST(RecommendationsPdf, OnlyPdfBytesArePdf)
{
    // Both ends are looked at: the bytes must start with %PDF, without even a space before it, and
    // a file cut off before its %%EOF is refused.
    EXPECT_TRUE(isPdfReply("%PDF-1.4\n...\n%%EOF\n"));
    for (const QByteArray& other : {QByteArray(), QByteArray("Denied"), QByteArray(" %PDF-1.4"),
                                    QByteArray("%PDF-1.4\n..."), QByteArray("<html><body>500</body></html>")})
        EXPECT_FALSE(isPdfReply(other)) << other.constData();
}

TEST(RainDetail, ColumnsTotalAndThirtyDaysAreDaily)
{
    for (const char* daily : {"reen5", "reen6", "REEN6"})
        EXPECT_TRUE(isDailyRainColumn(QString::fromLatin1(daily))) << daily;
    for (const char* hourly : {"reen1", "reen4", "reen7", ""})
        EXPECT_FALSE(isDailyRainColumn(QString::fromLatin1(hourly))) << hourly;
}

TEST(RainDetail, DailyReplyKeepsDatedNumbersOnly)
{
    // "totaal" is no date and "n/a" no number, so both drop out. A bare JSON 0 and the decimal
    // comma in "1,5" are accepted, which leaves three points.
    const RainDetail detail = readDailyRainDetail(R"({"UNIT":"mm","Heading":"Rain: Appels 1","reen":{
        "2026/12/01":"3.5","totaal":"9","2026/12/02":"n/a","2026/12/03":0,"2026/12/04 06:00:00":"1,5"}})");
    EXPECT_EQ(detail.unit, u"mm"_s);
    EXPECT_EQ(detail.heading, u"Rain: Appels 1"_s);
    ASSERT_EQ(detail.times.size(), 3u);
    EXPECT_EQ(formatDate(detail.times[0]), u"2026/12/01"_s);
    EXPECT_EQ(detail.values[0], 3.5);
    EXPECT_EQ(detail.values[1], 0);
    EXPECT_EQ(formatDateTime(detail.times[2]), u"2026/12/04 06:00:00"_s);
    EXPECT_EQ(detail.values[2], 1.5);

    for (const QByteArray& notAnObject : {QByteArray(), QByteArray("Denied"), QByteArray("[1,2]")}) {
        const RainDetail none = readDailyRainDetail(notAnObject);
        EXPECT_FALSE(none.unit);
        EXPECT_FALSE(none.heading);
        EXPECT_TRUE(none.times.empty());
    }
}

TEST(RainDetail, HourlyReplyNeedsExactlyTwentySixPieces)
{
    // Each hour carries half its number, which shows whether time and value stay paired: once hour
    // 5 is dropped, index 5 holds hour 6 with the value 3.
    QStringList hours;
    for (int h = 0; h < 24; ++h)
        hours << (h == 5 ? u"x"_s : QString::number(h / 2.0));
    const QByteArray line = (u"m3,Flow on 2026/12/10: Appels 1,"_s + hours.join(u',')).toUtf8();

    const RainDetail detail = readHourlyRainDetail(line + "\n");
    EXPECT_EQ(detail.unit, u"m3"_s);
    EXPECT_EQ(detail.heading, u"Flow on 2026/12/10: Appels 1"_s);
    ASSERT_EQ(detail.times.size(), 23u); // hour 5 is no number
    EXPECT_EQ(detail.times[5], 6);
    EXPECT_EQ(detail.values[5], 3);
    EXPECT_EQ(detail.times.back(), 23);

    // Cutting at the last comma leaves 25 pieces and adding ",1" makes 27; either way the whole
    // line is refused.
    const QByteArray shortLine = line.left(line.lastIndexOf(','));
    for (const QByteArray& other : {shortLine, QByteArray(line + ",1"), QByteArray()}) {
        const RainDetail none = readHourlyRainDetail(other);
        EXPECT_FALSE(none.heading);
        EXPECT_TRUE(none.times.empty());
    }
}

TEST(RainDetail, BarMarksReadOneDecimalWithoutLeadingZero)
{
    // Rounding comes first, then the trimming: 10.96 becomes 11.0 and shows as "11", and 0.04
    // becomes zero and shows nothing. 2.25 is exact in binary, so "2.3" proves that a half rounds
    // up and not to the even digit.
    const std::pair<double, const char*> cases[] = {{12.34, "12.3"}, {0.5, ".5"},   {3.0, "3"},    {0.04, ""},
                                                    {0.0, ""},       {2.25, "2.3"}, {-0.5, "-.5"}, {10.96, "11"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(rainMarkText(value), QString::fromLatin1(text)) << value;
}

} // namespace
} // namespace ovira
