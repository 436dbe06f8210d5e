#include "core/convert/colours.h"

#include "core/convert/ascii.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ovira {

namespace {

// Each byte's value as a hexadecimal digit, or 0xFF for a byte that is none.
constexpr std::array<quint8, 256> kHexDigits = [] {
    std::array<quint8, 256> digits{};
    digits.fill(0xFF);
    for (int c = 0; c < 10; ++c)
        digits[size_t('0' + c)] = quint8(c);
    for (int c = 0; c < 6; ++c)
        digits[size_t('A' + c)] = digits[size_t('a' + c)] = quint8(10 + c);
    return digits;
}();

} // namespace

std::optional<quint32> parseArgb(std::string_view text)
{
    // The service's usual form, "$AARRGGBB", read by table with no branch per digit: lists of thousands of tiles
    // carry one or two each, in colours that differ from tile to tile.
    if (text.size() == 9 && text.front() == '$') {
        quint32 value = 0;
        quint32 seen = 0;
        for (size_t i = 1; i < 9; ++i) {
            const quint32 digit = kHexDigits[static_cast<unsigned char>(text[i])];
            seen |= digit;
            value = value << 4 | (digit & 0x0Fu);
        }
        if (seen < 0x10)
            return value;
    }
    text = detail::trimBlanks(text);
    const bool hex = text.starts_with('$');
    if (hex)
        text.remove_prefix(1);
    const char* last = text.data() + text.size();
    qint64 value = 0;
    const auto [end, error] = std::from_chars(text.data(), last, value, hex ? 16 : 10);
    if (error != std::errc() || end != last || (hex && text.starts_with('-')) ||
        value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<quint32>::max())
        return std::nullopt;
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
    return (luminance + 0.05) * (luminance + 0.05) < 1.05 * 0.05 ? 0xFFFFFFFFu : 0xFF000000u;
}

} // namespace ovira
