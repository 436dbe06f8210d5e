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
} // namespace detail

// A decimal number with "." or "," as separator, blanks around it ignored. Empty text, junk,
// trailing characters, infinities and NaN give nullopt.
//
// The replies' usual numbers ("-12.5", "3,25", "0"; at most 15 characters) are read here, inline, since a graph
// reply holds millions of them: their digits as a whole number are exact in a double, and so is the power of ten it
// is divided by, so the one division rounds exactly as the general reader does. Anything else goes to that reader.
inline std::optional<double> parseNumber(std::string_view text)
{
    const size_t size = text.size();
    if (size == 0 || size > 15)
        return detail::parseNumberInFull(text);
    const char* p = text.data();
    const char* const end = p + size;
    const bool negative = *p == '-';
    p += negative;
    const char* const first = p;
    unsigned long long whole = 0;
    while (p != end && static_cast<unsigned char>(*p - '0') < 10)
        whole = whole * 10 + static_cast<unsigned>(*p++ - '0');
    if (p == first)
        return detail::parseNumberInFull(text);
    long decimals = 0;
    if (p != end) {
        if (*p != '.' && *p != ',')
            return detail::parseNumberInFull(text);
        const char* const fraction = ++p;
        while (p != end && static_cast<unsigned char>(*p - '0') < 10)
            whole = whole * 10 + static_cast<unsigned>(*p++ - '0');
        decimals = p - fraction;
        if (p != end || decimals == 0)
            return detail::parseNumberInFull(text);
    }
    const double value = double(whole) / detail::kPowersOfTen[decimals];
    return negative ? -value : value;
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
