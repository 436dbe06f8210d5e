#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace ovira {

// A decimal number with "." or "," as separator, blanks around it ignored. Empty text, junk,
// trailing characters, infinities and NaN give nullopt.
std::optional<double> parseNumber(std::string_view text);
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
