/*
 * Cuts reply text into trimmed pieces and blanks out characters unwanted in file names. The three
 * public splitters differ only in the separator they hand to the shared helper, and no function
 * changes its argument.
 */
#include "core/util/text.h"

#include <string_view>

namespace ovira {

namespace {

QString trimmedOfControls(QStringView piece)
{
    while (!piece.isEmpty() && piece.front().unicode() <= ' ')
        piece = piece.sliced(1);
    while (!piece.isEmpty() && piece.back().unicode() <= ' ')
        piece.chop(1);
    return piece.toString();
}

QStringList splitAt(const QString& text, QChar separator)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(separator); end >= 0; end = text.indexOf(separator, start)) {
        pieces.append(trimmedOfControls(QStringView(text).sliced(start, end - start)));
        start = end + 1;
    }
    // Whatever follows the last separator. For "a,b," start is 4, the text's size, so no third
    // piece is added; empty text likewise gives an empty list.
    if (start < text.size())
        pieces.append(trimmedOfControls(QStringView(text).sliced(start)));
    return pieces;
}

} // namespace

QStringList SplitComma(const QString& text)
{
    return splitAt(text, u',');
}

QStringList SplitSemicolon(const QString& text)
{
    return splitAt(text, u';');
}

QStringList SplitLines(const QString& text)
{
    return splitAt(text, u'\n');
}

QString SafeFileName(const QString& text)
{
    static constexpr std::u16string_view unsafe = u"!\"#$%&'()*,/:;@[]^_|";
    QString safe = text;
    // Writing through the reference detaches the copy, leaving the caller's string as it was.
    for (QChar& c : safe) {
        if (unsafe.find(c.unicode()) != std::u16string_view::npos)
            c = u' ';
    }
    return safe;
}

} // namespace ovira
