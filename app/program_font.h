#pragma once

#include <QFont>
#include <QStringList>

namespace ovira {

// The families tried for the program's font, in order: the design's own, then faces with Arial's widths.
QStringList programFontFamilies();

// The program's font: the first of those families installed, at size 12; the desktop's sans-serif when none is.
QFont programFont();

} // namespace ovira
