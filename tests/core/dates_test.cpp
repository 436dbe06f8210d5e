/*
 * Checks the conversion between date text, Qt's date types and a day count held in a double, where
 * whole days run from 1899/12/30 and the fraction is the time of day. Text goes in through
 * parseDate, parseDateTime or the stricter parseWholeDateTime, which give no value for anything
 * malformed, and comes back through formatDate, formatDateTime or readableDate, which give an
 * empty string instead. Parsing is tried from both a string_view and a QString.
 */
#include "core/convert/dates.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr double april3 = 45750; // 2025/04/03

TEST(DatesTest, ParsesDates)
{
    struct Case {
        const char* text;
        double days;
    };
    // Blanks and line ends around the date are dropped, and one-digit months and days are
    // accepted. Days before day zero count down, so 1899/12/29 is -1.
    const Case cases[] = {
        {"1899/12/30", 0},    {"1900/01/01", 2},           {"2025/04/03", april3}, {"2025-04-03", april3},
        {"2025/4/3", april3}, {" 2025/04/03\r\n", april3}, {"2024/02/29", 45351},  {"1899/12/29", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseDate(std::string_view(c.text)), c.days) << c.text;
        EXPECT_EQ(parseDate(QString::fromLatin1(c.text)), c.days) << c.text;
        // A date without a time is also a valid date-time, at midnight.
        EXPECT_EQ(parseDateTime(std::string_view(c.text)), c.days) << c.text;
    }
    // Both separators must be the same, the year needs four digits, and the day must exist in that
    // month. parseDate also refuses a time after the date rather than ignoring it.
    const char* invalid[] = {"",           "2025/13/01",  "2025/02/29",         "2024/02/30", "2025/00/10",
                             "2025/04",    "2025/04/03x", "25/04/03",           "2025/04-03", "2025-04/03",
                             "2025/004/3", "2025.04.03",  "2025/04/03 10:00:00"};
    for (const char* text : invalid)
        EXPECT_EQ(parseDate(std::string_view(text)), std::nullopt) << text;
}

TEST(DatesTest, ParsesDateTimes)
{
    struct Case {
        const char* text;
        double days;
    };
    const Case cases[] = {
        {"2025/04/03 06:00:00", april3 + 0.25},
        {"2025-04-03T18:30:00", april3 + 18.5 / 24},
        {"2025/04/03 06:00", april3 + 0.25},
        {"2025/04/03 23:59:59", april3 + 86399.0 / 86400},
        {"2025/4/3 6:05:09", april3 + (6 * 3600 + 5 * 60 + 9) / 86400.0},
    };
    for (const Case& c : cases) {
        // Stops here when nothing was parsed, since the next lines dereference the optional.
        ASSERT_TRUE(parseDateTime(std::string_view(c.text))) << c.text;
        EXPECT_DOUBLE_EQ(*parseDateTime(std::string_view(c.text)), c.days) << c.text;
        EXPECT_DOUBLE_EQ(*parseDateTime(QString::fromLatin1(c.text)), c.days) << c.text;
    }
    // Hours end at 23, minutes and seconds at 59. Exactly one separator stands before the time,
    // and neither a zone letter nor a fraction of a second may follow it.
    const char* invalid[] = {"2025/04/03 24:00:00", "2025/04/03 10:60",     "2025/04/03 10",
                             "2025/04/03 10:00:60", "2025/04/03 10:00:00Z", "2025/04/03  10:00",
                             "2025/04/03 10:00:",   "2025/04/03T",          "2025/04/03 10:00:00.5"};
    for (const char* text : invalid)
        EXPECT_EQ(parseDateTime(std::string_view(text)), std::nullopt) << text;
}

// What the service writes, every field at its width: a reply cut inside a date or a time is no date.
TEST(DatesTest, AWholeDateTimeHasEveryFieldAtItsWidth)
{
    for (const char* text : {"2025/04/03", "2025-04-03 06:05", "2025/04/03 06:05:09", " 2025/04/03\r\n"})
        EXPECT_TRUE(parseWholeDateTime(QString::fromLatin1(text))) << text;
    // Some of these would pass the lenient parser, which takes one-digit fields: 2025/04/0 cut
    // from 2025/04/03 shows why width matters here.
    for (const char* text : {"2025/04/", "2025/04/0", "2025/4/03", "2025/04/03 06:0", "2025/04/03 6:05",
                             "2025/04/03 06:05:0", "2025/02/30"})
        EXPECT_EQ(parseWholeDateTime(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(DatesTest, FormatsToTheNearestSecond)
{
    struct Case {
        double days;
        const char* dateTime;
        const char* date;
    };
    // Rounding carries into the date: 0.999999 of a day is 86399.91 seconds, which rounds to 86400
    // and so to midnight of the next day, while 0.99998 is 86398.27 and stays at 23:59:58. For
    // -0.25 the day is rounded down, giving 18:00 on the day before day zero.
    const Case cases[] = {
        {0, "1899/12/30 00:00:00", "1899/12/30"},
        {april3 + 0.25, "2025/04/03 06:00:00", "2025/04/03"},
        {april3 - 1e-9, "2025/04/03 00:00:00", "2025/04/03"},
        {april3 + 0.999999, "2025/04/04 00:00:00", "2025/04/04"},
        {april3 + 0.99998, "2025/04/03 23:59:58", "2025/04/03"},
        {-0.25, "1899/12/29 18:00:00", "1899/12/29"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatDateTime(c.days), QString::fromLatin1(c.dateTime)) << c.days;
        EXPECT_EQ(formatDate(c.days), QString::fromLatin1(c.date)) << c.days;
    }
    EXPECT_TRUE(formatDateTime(std::nan("")).isEmpty());
    EXPECT_TRUE(formatDate(INFINITY).isEmpty());
}

// Qt's own calendar is the reference: every date from 1900 to 2100 reads and writes the same.
TEST(DatesTest, AgreesWithQtCalendarAcrossCenturies)
{
    const QDate dayZero(1899, 12, 30);
    for (int day = 1; day < 73000; day += 7) {
        const QDate date = dayZero.addDays(day);
        // Gives each sampled day a different-looking time: day 1 gets 7919 seconds, 02:11:59, and
        // day 8 gets 63352, 17:35:52.
        const int second = (day * 7919) % 86400;
        const double days = day + second / 86400.0;
        const QString expected = date.toString(u"yyyy/MM/dd") + QTime(0, 0).addSecs(second).toString(u" HH:mm:ss");
        ASSERT_EQ(formatDateTime(days), expected);
        ASSERT_DOUBLE_EQ(*parseDateTime(expected), days) << expected.toStdString();
        ASSERT_EQ(toQDate(days), date);
    }
}

TEST(DatesTest, ConvertsToAndFromQtTypes)
{
    const double days = april3 + 0.75;
    EXPECT_EQ(toQDate(days), QDate(2025, 4, 3));
    EXPECT_EQ(toQDateTime(days), QDateTime(QDate(2025, 4, 3), QTime(18, 0), Qt::UTC));
    EXPECT_EQ(toDays(QDate(2025, 4, 3)), april3);
    // The clock is taken as it stands, never shifted by a zone.
    EXPECT_DOUBLE_EQ(toDays(QDateTime(QDate(2025, 4, 3), QTime(18, 0), Qt::LocalTime)), days);
    // Converting this to UTC would give 16:00; the expected value still holds 18:00.
    EXPECT_DOUBLE_EQ(toDays(QDateTime(QDate(2025, 4, 3), QTime(18, 0), Qt::OffsetFromUTC, 7200)), days);
    // NaN stands for an invalid date in both directions.
    EXPECT_TRUE(std::isnan(toDays(QDate())));
    EXPECT_FALSE(toQDate(std::nan("")).isValid());
}

} // namespace

TEST(DatesTest, ReadsTheServicesDatesAsTheSetupGridShowsThem)
{
    // A time after the date is checked off and dropped, and a day-first date gives nothing. In Qt
    // a null string equals an empty one, so either passes for the unreadable cases.
    const std::pair<QString, QString> cases[] = {
        {u"2024-08-01"_s, u"2024/08/01"_s},      {u"2024/08/01"_s, u"2024/08/01"_s},
        {u"2024-02-29"_s, u"2024/02/29"_s},      {u"2023-02-29"_s, QString()},
        {u"2024-13-01"_s, QString()},            {u"2024-0a-01"_s, QString()},
        {u" 2024-08-01 "_s, u"2024/08/01"_s},    {u"2024-08-01 10:00:00"_s, u"2024/08/01"_s},
        {u"01/08/2024"_s, QString()},            {QString(), QString()},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(readableDate(text), shown) << text.toStdString();
}
