/*
 * Does decimal arithmetic on a qint64 that holds the value times kScale. Parsing builds that
 * integer digit by digit without a floating-point step, and the text functions split it again into
 * whole and fraction. Money wraps a Decimal and adds a limit on the places written.
 */
#include "core/business/money.h"

#include <algorithm>
#include <limits>

namespace ovira {

namespace {

constexpr qint64 pow10(int n)
{
    qint64 v = 1;
    for (int i = 0; i < n; ++i)
        v *= 10;
    return v;
}

constexpr qint64 kScale = pow10(Decimal::kMaxPlaces);

} // namespace

std::optional<Decimal> Decimal::parse(QStringView text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text.front() == u'-';
    if (negative)
        ++i;
    qint64 whole = 0;
    qint64 fraction = 0;
    int wholeDigits = 0;
    int places = 0;
    bool point = false;
    constexpr qint64 kWholeLimit = std::numeric_limits<qint64>::max() / kScale;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'.') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (point) {
            if (++places > kMaxPlaces)
                return std::nullopt;
            fraction = fraction * 10 + digit;
        } else {
            // Tested before the multiply, since signed overflow is undefined. After 922337203685 a
            // further 4 reaches kWholeLimit, 9223372036854, and is taken; a 5 is refused.
            if (whole > (kWholeLimit - digit) / 10)
                return std::nullopt;
            whole = whole * 10 + digit;
            ++wholeDigits;
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" are both read.
    if (wholeDigits == 0 && places == 0)
        return std::nullopt; // "", "-", "." and "-."
    Decimal d;
    // "2.50" has whole 2, fraction 50 and places 2, giving 2 * 1000000 + 50 * 10000 = 2500000.
    d.m_scaled = whole * kScale + fraction * pow10(kMaxPlaces - places);
    if (negative)
        d.m_scaled = -d.m_scaled;
    d.m_writtenPlaces = places;
    return d;
}

QString Decimal::text() const
{
    QString s = text(kMaxPlaces);
    if (s.contains(u'.')) {
        // The point stops this loop, so zeros of the whole part stay: "10.000000" becomes "10."
        // and then "10".
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == u"-0")
        return QStringLiteral("0");
    return s;
}

QString Decimal::text(int places) const
{
    places = std::clamp(places, 0, kMaxPlaces);
    const qint64 unit = pow10(kMaxPlaces - places);
    qint64 magnitude = m_scaled < 0 ? -m_scaled : m_scaled;
    // Rounding works on the magnitude so both signs round alike: -1.005 to two places is (1005000
    // + 5000) / 10000 = 101, shown as "-1.01".
    magnitude = (magnitude + unit / 2) / unit; // half away from zero
    const qint64 wholePart = magnitude / pow10(places);
    const qint64 fractionPart = magnitude % pow10(places);
    QString s = QString::number(wholePart);
    if (places > 0) {
        s += QLatin1Char('.');
        s += QString::number(fractionPart).rightJustified(places, QLatin1Char('0'));
    }
    // The rounded magnitude decides the sign, so -0.004 to two places shows "0.00".
    if (m_scaled < 0 && magnitude != 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    Decimal sum;
    sum.m_scaled = a.m_scaled + b.m_scaled;
    sum.m_writtenPlaces = std::max(a.m_writtenPlaces, b.m_writtenPlaces);
    return sum;
}

std::optional<Money> Money::parse(QStringView text)
{
    const std::optional<Decimal> value = Decimal::parse(text);
    // Counts places as written, not as needed: "1.500" is refused although it equals 1.50.
    if (!value || value->writtenPlaces() > 2)
        return std::nullopt;
    return Money(*value);
}

Money operator+(const Money& a, const Money& b)
{
    return Money(a.m_value + b.m_value);
}

} // namespace ovira
