/*
 * Reads the numbers the header's quick reader turns down, and rounds and writes doubles with a
 * point whatever the locale. Formatting to a fixed number of decimals rounds half to even first,
 * then prints the result.
 */
#include "core/convert/numbers.h"

#include "core/convert/ascii.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace ovira {

std::optional<double> detail::parseNumberInFull(std::string_view text)
{
    text = detail::trimBlanks(text);
    // from_chars accepts no leading plus, so it is dropped here; "+-5" keeps its plus and is
    // refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    if (const std::optional<double> plain = detail::plainDecimal(text))
        return plain;
    // Declared outside the branch because `text` may view it until the end.
    QVarLengthArray<char, 64> dotted;
    // "1,5e3" becomes "1.5e3" and reads as 1500, while "1,250.5" becomes "1.250.5", stops at the
    // second point and is refused.
    if (text.find(',') != std::string_view::npos) {
        dotted.append(text.data(), qsizetype(text.size()));
        std::replace(dotted.begin(), dotted.end(), ',', '.');
        text = {dotted.data(), size_t(dotted.size())};
    }
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    // from_chars also reads "inf" and "nan", hence the finite check.
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> parseNumber(QStringView text)
{
    return parseNumber(detail::AsciiCopy(text).view());
}

double numberOr(QStringView text, double fallback)
{
    return parseNumber(text).value_or(fallback);
}

QString formatNumber(double value, int decimals)
{
    if (decimals >= 0)
        value = roundHalfEven(value, decimals);
    if (value == 0)
        value = 0; // drops the sign of -0
    std::array<char, 512> buffer;
    const auto [end, error] =
        decimals < 0 ? std::to_chars(buffer.begin(), buffer.end(), value, std::chars_format::fixed)
                     : std::to_chars(buffer.begin(), buffer.end(), value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return {};
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

double roundHalfEven(double value)
{
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction < 0.5)
        return down;
    if (fraction > 0.5)
        return down + 1;
    // On a tie the even neighbour wins: -2.5 has `down` -3, whose remainder is -1, so the result
    // is -2.
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

double roundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return roundHalfEven(value * scale) / scale;
}

} // namespace ovira
