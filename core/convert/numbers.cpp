#include "core/convert/numbers.h"

#include "core/convert/ascii.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace ovira {

namespace {

// The replies' usual numbers, "-12.5" or "3,25" with at most 15 digits, read without the general reader: their
// digits as a whole number are exact in a double, and so is the power of ten it is divided by, so the one division
// rounds exactly as the general reader does. Anything else (more digits, exponents, a missing digit on either side
// of the separator) is left to it.
std::optional<double> plainDecimal(std::string_view text)
{
    const auto& powers = detail::kPowersOfTen;
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative;
    quint64 whole = 0;
    int digits = 0, decimals = 0;
    bool separator = false;
    for (; p != end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            whole = whole * 10 + quint64(c - '0');
            ++digits;
            decimals += separator;
        } else if ((c == '.' || c == ',') && !separator && digits > 0) {
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || digits > 15 || (separator && decimals == 0))
        return std::nullopt;
    const double value = double(whole) / powers[decimals];
    return negative ? -value : value;
}

} // namespace

std::optional<double> detail::parseNumberInFull(std::string_view text)
{
    text = detail::trimBlanks(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    if (const std::optional<double> plain = plainDecimal(text))
        return plain;
    QVarLengthArray<char, 64> dotted;
    if (text.find(',') != std::string_view::npos) {
        dotted.append(text.data(), qsizetype(text.size()));
        std::replace(dotted.begin(), dotted.end(), ',', '.');
        text = {dotted.data(), size_t(dotted.size())};
    }
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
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
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

double roundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return roundHalfEven(value * scale) / scale;
}

} // namespace ovira
