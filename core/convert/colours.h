#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <optional>
#include <string_view>

namespace ovira {

namespace detail {
// Each byte's value as a hexadecimal digit, or 0xFF for a byte that is none.
inline constexpr std::array<quint8, 256> kHexDigits = [] {
    std::array<quint8, 256> digits{};
    digits.fill(0xFF);
    for (int c = 0; c < 10; ++c)
        digits[size_t('0' + c)] = quint8(c);
    for (int c = 0; c < 6; ++c)
        digits[size_t('A' + c)] = digits[size_t('a' + c)] = quint8(10 + c);
    return digits;
}();
std::optional<quint32> parseOtherArgb(std::string_view text);
} // namespace detail

// Colours are ARGB, alpha in the top byte (0xFF0000FF is opaque blue). The service sends them as
// whole numbers, decimal (also signed 32-bit: -16776961 is 0xFF0000FF) or "$"-hexadecimal
// ("$FF0000FF"); anything else, a fraction included, gives nullopt.
inline std::optional<quint32> parseArgb(std::string_view text)
{
    // The service's usual form, "$AARRGGBB", read here, where the caller keeps the colour in its registers, by table
    // with no branch per digit: lists of thousands of tiles carry one or two each, in colours that differ.
    if (text.size() == 9 && text.front() == '$') {
        quint32 value = 0;
        quint32 seen = 0;
        for (size_t i = 1; i < 9; ++i) {
            const quint32 digit = detail::kHexDigits[static_cast<unsigned char>(text[i])];
            seen |= digit;
            value = value << 4 | (digit & 0x0Fu);
        }
        if (seen < 0x10)
            return value;
    }
    return detail::parseOtherArgb(text);
}
std::optional<quint32> parseArgb(QStringView text);

// Eight upper-case hexadecimal digits, alpha first: "FF0000FF".
QString formatArgb(quint32 argb);

// The text colour that reads on an opaque fill: white (0xFFFFFFFF) where it stands out more than black, on dark
// fills such as pure blue, else black (0xFF000000), as on yellow or pure red.
quint32 textColourOn(quint32 fill);

} // namespace ovira
