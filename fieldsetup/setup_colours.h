#pragma once

#include <QColor>

namespace ovira {

// The named colours the Field Setup pages paint captions, marks and values in.
inline const QColor kRed = QColor::fromRgba(0xFFFF0000u);
inline const QColor kBlack = QColor::fromRgba(0xFF000000u);
inline const QColor kBlue = QColor::fromRgba(0xFF0000FFu);
inline const QColor kGreen = QColor::fromRgba(0xFF008000u);
inline const QColor kOrange = QColor::fromRgba(0xFFFFA500u);
inline const QColor kGrey = QColor::fromRgba(0xFF808080u);

} // namespace ovira
