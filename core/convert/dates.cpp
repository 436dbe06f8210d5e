/*
 * Converts between date texts, Qt dates and day counts. The parse functions all run through
 * parseDays, which walks the text once and checks the calendar at the end; the way back from a
 * count runs through toCivil, which rounds to whole seconds before it splits off the date.
 * readableDate stands apart and goes from text to text without a day count. Both directions
 * measure from the same day zero, so changing it shifts every count.
 */
#include "core/convert/dates.h"

#include "core/convert/ascii.h"

#include <cmath>
#include <cstdio>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 julianDayOfDayZero = 2415019; // 1899-12-30
constexpr int secondsPerDay = 86400;

// Reads from left to right over characters it does not own. A failed take() leaves the position
// alone, so alternatives can be tried in turn.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    bool take(char c)
    {
        if (atEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    // Stops after `most` digits and leaves the rest for the next step to refuse, as with a
    // five-digit year. A failed call may already have moved past some digits, so the caller must
    // give up.
    bool digits(size_t least, size_t most, int& out)
    {
        size_t count = 0;
        out = 0;
        while (count < most && !atEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            out = out * 10 + (m_text[m_pos++] - '0');
            ++count;
        }
        return count >= least;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// padded: every field at its full width, so a text cut short ("2026/12/1" of "2026/12/15") is no date.
std::optional<double> parseDays(std::string_view text, bool withTime, bool padded = false)
{
    const size_t least = padded ? 2 : 1;
    Cursor cursor(detail::trimBlanks(text));
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!cursor.digits(4, 4, year))
        return std::nullopt;
    // The first separator decides the second: "2024/05-01" is refused.
    const bool slashes = cursor.take('/');
    if ((!slashes && !cursor.take('-')) || !cursor.digits(least, 2, month) || !cursor.take(slashes ? '/' : '-') ||
        !cursor.digits(least, 2, day))
        return std::nullopt;
    // A text that ends after the date keeps the zeros set above and means midnight. Without
    // `withTime`, anything after the day fails the atEnd() test below.
    if (withTime && !cursor.atEnd()) {
        if (!(cursor.take(' ') || cursor.take('T')) || !cursor.digits(least, 2, hour) || !cursor.take(':') ||
            !cursor.digits(least, 2, minute))
            return std::nullopt;
        // Seconds may be absent, but a second colon demands them: "10:20:" is refused.
        if (cursor.take(':') && !cursor.digits(least, 2, second))
            return std::nullopt;
    }
    const QDate date(year, month, day);
    if (!cursor.atEnd() || !date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // Six in the morning of 2024/01/01 is 45292 + 21600 / 86400 = 45292.25.
    return toDays(date) + double(hour * 3600 + minute * 60 + second) / secondsPerDay;
}

struct Civil {
    QDate date;
    int second = 0; // of the day
};

// A count out of range gives an invalid date and second 0. The range test is negated because
// comparisons with NaN are false, which sends NaN down the early return as well.
Civil toCivil(double days)
{
    // Also keeps NaN, infinities and counts beyond any calendar away from the integer conversion.
    if (!(std::abs(days) < 1e8))
        return {};
    // Rounding before the split lets a carry reach the date: 0.999999 days is 86399.9 seconds,
    // rounds to 86400 and becomes day 1 at 00:00:00.
    const qint64 seconds = std::llround(days * secondsPerDay);
    qint64 wholeDays = seconds / secondsPerDay;
    // Division truncates towards zero, so counts before day zero need one day less: -0.25 is
    // -21600 seconds, giving day -1 and second 64800, 18:00 on 1899-12-29.
    if (seconds % secondsPerDay < 0)
        --wholeDays;
    return {QDate::fromJulianDay(julianDayOfDayZero + wholeDays), int(seconds - wholeDays * secondsPerDay)};
}

} // namespace

std::optional<double> parseDate(std::string_view text)
{
    return parseDays(text, false);
}

std::optional<double> parseDate(QStringView text)
{
    // The temporary copy lives until the call returns, so the view into it stays valid while it is
    // parsed.
    return parseDays(detail::AsciiCopy(text).view(), false);
}

std::optional<double> parseDateTime(std::string_view text)
{
    return parseDays(text, true);
}

std::optional<double> parseDateTime(QStringView text)
{
    return parseDays(detail::AsciiCopy(text).view(), true);
}

std::optional<double> parseWholeDateTime(QStringView text)
{
    return parseDays(detail::AsciiCopy(text).view(), true, true);
}

QString formatDate(double days)
{
    const QDate date = toCivil(days).date;
    if (!date.isValid())
        return {};
    // %04d is only a minimum width; toCivil's limit keeps years to six digits, which fit.
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", date.year(), date.month(), date.day());
    return QString::fromLatin1(buffer, length);
}

QString formatDateTime(double days)
{
    const Civil civil = toCivil(days);
    if (!civil.date.isValid())
        return {};
    char buffer[48];
    const int length =
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", civil.date.year(), civil.date.month(),
                      civil.date.day(), civil.second / 3600, civil.second / 60 % 60, civil.second % 60);
    return QString::fromLatin1(buffer, length);
}

QDate toQDate(double days)
{
    return toCivil(days).date;
}

QDateTime toQDateTime(double days)
{
    const Civil civil = toCivil(days);
    return QDateTime(civil.date, QTime::fromMSecsSinceStartOfDay(civil.second * 1000), Qt::UTC);
}

double toDays(QDate date)
{
    // toCivil turns NaN back into an invalid date, so invalidity survives the round trip.
    return date.isValid() ? double(date.toJulianDay() - julianDayOfDayZero) : std::nan("");
}

double toDays(const QDateTime& dateTime)
{
    // Milliseconds are kept in the fraction, and an invalid date stays NaN after the addition.
    return toDays(dateTime.date()) + dateTime.time().msecsSinceStartOfDay() / (1000.0 * secondsPerDay);
}

QString readableDate(const QString& value)
{
    // Most dates come as "yyyy/MM/dd" or "yyyy-MM-dd" already: a valid one reads as itself with "/".
    if (value.size() == 10 && value[4] == value[7] && (value[4] == u'/' || value[4] == u'-')) {
        // Gives -1 at the first character that is no digit, which the tests below tell from a real
        // 0.
        const auto number = [&value](int from, int length) {
            int n = 0;
            for (int i = from; i < from + length; ++i) {
                const char16_t c = value[i].unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                n = n * 10 + (c - u'0');
            }
            return n;
        };
        const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
        if (year > 0 && month >= 0 && day >= 0 && QDate(year, month, day).isValid()) {
            QString text = value;
            text[4] = text[7] = u'/';
            return text;
        }
    }
    // Whatever the quick path did not accept is judged here. Blanks go first, then the first ten
    // characters count, so a time after the date is dropped: "2024-05-01 10:20" gives
    // "2024/05/01".
    QString text = value.trimmed();
    text.replace(u'-', u'/');
    const QDate date = QDate::fromString(text.left(10), u"yyyy/MM/dd"_s);
    return date.isValid() ? date.toString(u"yyyy/MM/dd"_s) : QString();
}

} // namespace ovira
