#pragma once

#include <QString>
#include <QStringList>

namespace ovira {

// Reply text cut at "," / ";" / line feed. Every piece is trimmed of blanks and control
// characters; an empty piece between two separators stays, and the last piece counts only when
// it held at least one character before trimming ("a,b," gives two pieces, "a,b, " three).
QStringList SplitComma(const QString& text);
QStringList SplitSemicolon(const QString& text);
QStringList SplitLines(const QString& text);

// Each of ! " # $ % & ' ( ) * , / : ; @ [ ] ^ _ | becomes one blank; the length never changes.
QString SafeFileName(const QString& text);

} // namespace ovira
