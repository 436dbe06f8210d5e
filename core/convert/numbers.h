#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace ovira {

namespace detail {
std::optional<double> parseNumberInFull(std::string_view text);
inline constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The replies' usual numbers, "-12.5" or "3,25" with at most 15 digits, read without the general reader: their
// digits as a whole number are exact in a double, and so is the power of ten it is divided by, so the one division
// rounds exactly as the general reader does. Anything else (blanks, a sign other than "-", more digits, exponents, a
// missing digit on either side of the separator) gives nullopt and is left to it. Inline, since a graph reply holds
// millions of them.
inline std::optional<double> plainDecimal(std::string_view text)
{
    if (text.empty() || text.size() > 17) // a sign, 15 digits and a separator
        return std::nullopt;
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = *p == '-';
    p += negative;
    const char* const first = p;
    unsigned long long whole = 0;
    while (p != end && static_cast<unsigned char>(*p - '0') < 10)
        whole = whole * 10 + static_cast<unsigned>(*p++ - '0');
    long digits = p - first;
    long decimals = 0;
    if (digits == 0)
        return std::nullopt;
    if (p != end) {
        if (*p != '.' && *p != ',')
            return std::nullopt;
        const char* const fraction = ++p;
        while (p != end && static_cast<unsigned char>(*p - '0') < 10)
            whole = whole * 10 + static_cast<unsigned>(*p++ - '0');
        decimals = p - fraction;
        if (p != end || decimals == 0)
            return std::nullopt;
        digits += decimals;
    }
    if (digits > 15)
        return std::nullopt;
    const double value = double(whole) / kPowersOfTen[decimals];
    return negative ? -value : value;
}
} // namespace detail

// A decimal number with "." or "," as separator, blanks around it ignored. Empty text, junk,
// trailing characters, infinities and NaN give nullopt.
inline std::optional<double> parseNumber(std::string_view text)
{
    if (const std::optional<double> plain = detail::plainDecimal(text))
        return plain;
    return detail::parseNumberInFull(text);
}
std::optional<double> parseNumber(QStringView text);
double numberOr(QStringView text, double fallback);

// Always "." and no grouping. With decimals < 0 the shortest text that reads back as the same
// double; otherwise rounded half to even to that many decimals. Never "-0".
QString formatNumber(double value, int decimals = -1);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double value);
// The same after scaling by 10^decimals.
double roundHalfEven(double value, int decimals);

} // namespace ovira
