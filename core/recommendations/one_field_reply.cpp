/*
 * Reads a nine-line text reply about one field: two colour lines, then seven day lines. A wrong
 * line count or an unreadable colour refuses the whole reply, while a day line without exactly two
 * pieces is just skipped.
 */
#include "core/recommendations/one_field_reply.h"

#include "core/convert/colours.h"
#include "core/util/text.h"
#include "core/util/reply_text.h"

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr int kLineCount = 9;

// Strips spaces and control characters (code 32 and below) from both ends, so a closing line break
// does not count as a tenth line.
QString trimmedOfControls(QStringView text)
{
    while (!text.isEmpty() && text.front().unicode() <= ' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().unicode() <= ' ')
        text.chop(1);
    return text.toString();
}

// "key,colour": the colour when the key matches; 0 for a line of another shape; nullopt when the key matches
// but the colour cannot be read.
std::optional<quint32> colourLine(const QString& line, QStringView key)
{
    const QStringList pieces = SplitComma(line);
    if (pieces.size() != 2 || pieces[0].compare(key, Qt::CaseInsensitive) != 0)
        return 0u;
    return parseArgb(QStringView(pieces[1]));
}

} // namespace

std::optional<OneFieldReply> parseOneFieldReply(const QByteArray& body)
{
    const QStringList lines = SplitLines(trimmedOfControls(replyText(body)));
    if (lines.size() != kLineCount)
        return std::nullopt;
    const auto top = colourLine(lines[0], u"kleurbo");
    const auto bottom = colourLine(lines[1], u"kleuronder");
    // A line with another key gave 0 and passes; only a matching key with an unreadable colour
    // stops here.
    if (!top || !bottom)
        return std::nullopt;

    OneFieldReply reply;
    reply.topColour = *top;
    reply.bottomColour = *bottom;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList pieces = SplitComma(lines[i]);
        if (pieces.size() == 2)
            reply.days.append({pieces[0], pieces[1]});
    }
    return reply;
}

} // namespace ovira
