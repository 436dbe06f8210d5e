/*
 * Reads the colour forms that the header's inline reader passes on, writes colours as hexadecimal
 * and picks a black or white text colour for a fill.
 */
#include "core/convert/colours.h"

#include "core/convert/ascii.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ovira {

// Any form but the usual "$AARRGGBB": a whole number, decimal or after "$" hexadecimal, blanks around it allowed.
std::optional<quint32> detail::parseOtherArgb(std::string_view text)
{
    text = detail::trimBlanks(text);
    const bool hex = text.starts_with('$');
    if (hex)
        text.remove_prefix(1);
    const char* last = text.data() + text.size();
    // 64 bits hold both the signed and the unsigned 32-bit range, so the limits can be checked
    // after reading.
    qint64 value = 0;
    const auto [end, error] = std::from_chars(text.data(), last, value, hex ? 16 : 10);
    // from_chars takes a minus in base 16 too, so "$-1" needs its own refusal.
    if (error != std::errc() || end != last || (hex && text.starts_with('-')) ||
        value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<quint32>::max())
        return std::nullopt;
    // A negative value wraps modulo 2^32: -16776961 becomes 4278190335, which is 0xFF0000FF.
    return quint32(value);
}

std::optional<quint32> parseArgb(QStringView text)
{
    return parseArgb(detail::AsciiCopy(text).view());
}

QString formatArgb(quint32 argb)
{
    char buffer[12];
    const int length = std::snprintf(buffer, sizeof buffer, "%08X", unsigned(argb));
    return QString::fromLatin1(buffer, length);
}

quint32 textColourOn(quint32 fill)
{
    // Relative luminance of the sRGB fill; white wins where 1.05 / (L + 0.05) > (L + 0.05) / 0.05.
    const auto linear = [](unsigned channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear((fill >> 16) & 0xFF) + 0.7152 * linear((fill >> 8) & 0xFF) + 0.0722 * linear(fill & 0xFF);
    // The two contrasts cross-multiplied; they meet at a luminance near 0.179, so blue (0.0722)
    // gets white and red (0.2126) black. Alpha plays no part.
    return (luminance + 0.05) * (luminance + 0.05) < 1.05 * 0.05 ? 0xFFFFFFFFu : 0xFF000000u;
}

} // namespace ovira
