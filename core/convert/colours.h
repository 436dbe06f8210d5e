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

} // namespace ovira
