#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <string_view>

namespace ovira {

// Colours are ARGB, alpha in the top byte (0xFF0000FF is opaque blue). The service sends them as
// whole numbers, decimal (also signed 32-bit: -16776961 is 0xFF0000FF) or "$"-hexadecimal
// ("$FF0000FF"); anything else, a fraction included, gives nullopt.
std::optional<quint32> parseArgb(std::string_view text);
std::optional<quint32> parseArgb(QStringView text);

// Eight upper-case hexadecimal digits, alpha first: "FF0000FF".
QString formatArgb(quint32 argb);

// The text colour that reads on an opaque fill: white (0xFFFFFFFF) where it stands out more than black, on dark
// fills such as pure blue, else black (0xFF000000), as on yellow or pure red.
quint32 textColourOn(quint32 fill);

} // namespace ovira
