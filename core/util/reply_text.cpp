/*
 * Turns the bytes of a reply into text and judges from a body's shape whether it can be used. A
 * body that is valid UTF-8 is decoded in one go; any other is checked again line by line, and only
 * the failing lines are read as Windows-1252. The other checks look for error pages, binary data,
 * and CSV files, KML files or status words cut short. The functions keep no state between calls.
 */
#include "core/util/reply_text.h"

#include <string_view>

#include <algorithm>
#include <array>

namespace ovira {

namespace {

// Writes one 16-bit code as one to three bytes: 0x20AC becomes E2 82 AC. Surrogate pairs are not
// joined, and the table and bytes passed in hold no surrogates.
void appendUtf8Code(std::string& out, char16_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

bool isUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        size_t tail = 0;
        unsigned char low = 0x80, high = 0xBF; // the allowed range of the first continuation byte
        // 0xC0 and 0xC1 could only start overlong forms of codes below 0x80, so they fall through
        // to the rejection, as stray continuation bytes do.
        if (c >= 0xC2 && c <= 0xDF) {
            tail = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            tail = 2;
            // After 0xE0, a byte below 0xA0 would give a code under 0x800, which fits in two
            // bytes; after 0xED, one above 0x9F would give a surrogate.
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            tail = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The length is tested first, so that p[1] and later bytes are read only when present: E2
        // 82 at the end leaves 2 bytes for a tail of 2 and fails.
        if (size_t(end - p) <= tail || p[1] < low || p[1] > high)
            return false;
        for (size_t k = 2; k <= tail; ++k) {
            if (p[k] < 0x80 || p[k] > 0xBF)
                return false;
        }
        p += tail + 1;
    }
    return true;
}

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned bytes keep their C1 code.
void appendWindows1252AsUtf8(std::string& out, std::string_view text)
{
    // Indexed by byte - 0x80: 0x92 takes entry 18, the code 0x2019.
    static constexpr std::array<char16_t, 32> specials = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (const char c : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative
        // and miss the table.
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8Code(out, byte >= 0x80 && byte < 0xA0 ? specials[byte - 0x80] : char16_t(byte));
    }
}

QString replyText(const QByteArray& body)
{
    const std::string_view text(body.constData(), size_t(body.size()));
    if (isUtf8(text))
        return QString::fromUtf8(body);
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The line keeps its line feed, so line ends survive decoding. Cutting here never splits a
        // valid sequence, whose bytes after the first are all 0x80 or above.
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(start, end - start);
        if (isUtf8(line))
            out += line;
        else
            appendWindows1252AsUtf8(out, line);
        start = end;
    }
    return QString::fromStdString(out);
}

namespace {

// The tags an error page starts with: a server's or a proxy's HTML page, or PHP's warning markup.
bool startsWithMarkup(QByteArrayView text)
{
    if (!text.startsWith('<'))
        return false;
    static constexpr std::string_view kTags[] = {"!doctype", "!--",   "html", "head", "body",   "title", "br",
                                                 "b",        "p",     "h1",   "h2",   "h3",     "div",   "pre",
                                                 "center",   "table", "font", "meta", "script", "style"};
    const QByteArrayView rest = text.sliced(1);
    for (const std::string_view tag : kTags) {
        const auto size = qsizetype(tag.size());
        // A tag that is only a prefix does not end the search: in "<b" followed by other letters,
        // a later entry may still match.
        if (rest.size() < size || rest.first(size).compare(QByteArrayView(tag.data(), size), Qt::CaseInsensitive) != 0)
            continue;
        // The name ends there: "<b>" and "<br />" are tags, "<bottom field" is not.
        if (rest.size() == size)
            return true;
        const char next = rest[size];
        if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' || next == '\n')
            return true;
    }
    return false;
}

// PHP's plain-text banner, where a script printed its warning before its reply: "Warning: ... on line 7".
bool startsWithServerBanner(QByteArrayView text)
{
    static constexpr std::string_view kBanners[] = {
        "Warning:", "Fatal error:", "Parse error:", "Notice:", "Deprecated:"};
    if (text.startsWith("PHP "))
        text = text.sliced(4);
    const qsizetype lineEnd = text.indexOf('\n');
    const QByteArrayView firstLine = lineEnd < 0 ? text : text.first(lineEnd);
    // The banner word alone is not enough: a message such as "Warning: low flow" lacks " on line "
    // and stays an ordinary reply.
    for (const std::string_view banner : kBanners)
        if (firstLine.startsWith(QByteArrayView(banner.data(), qsizetype(banner.size()))))
            return firstLine.contains(" on line ");
    return false;
}

// Bytes that are no text at all: text never holds a NUL, and a control character (a form feed typed into a name)
// is one among many printable ones.
bool isBinaryNoise(QByteArrayView text)
{
    qsizetype controls = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0)
            return true;
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            ++controls;
    }
    // Both limits must be passed, the second being one byte in twenty: 2 controls in 39 bytes are
    // noise (40 > 39), 2 in 40 are not.
    return controls >= 2 && controls * 20 > text.size();
}

} // namespace

bool isErrorPage(const QByteArray& body)
{
    QByteArrayView text(body);
    // The byte order mark goes before trimming, since it would shield the blanks behind it from
    // the trim.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    text = text.trimmed();
    // What the body starts with decides, never a character inside a line of the data that follows.
    return startsWithMarkup(text) || startsWithServerBanner(text) || isBinaryNoise(text);
}

bool isWholeKml(const QByteArray& body)
{
    QByteArrayView text(body);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    text = text.trimmed();
    // The opening tag must lie within the first 1024 bytes, after any XML declaration; the closing
    // tag at the very end shows that the tail arrived.
    return text.startsWith('<') && text.first(std::min<qsizetype>(text.size(), 1024)).toByteArray().contains("<kml") &&
           text.endsWith("</kml>");
}

bool isWholeCsv(QByteArrayView body)
{
    // -1 until the first record ends; that record's count then binds all later ones.
    qsizetype headerFields = -1;
    qsizetype fields = 1;
    bool quoted = false, recordHasText = false, blankRun = false;
    qsizetype records = 0;
    // Closes the record at an unquoted line feed or at the end of the body; false means the file
    // is not whole. "a,b\n1" fails, with 1 field against 2.
    auto endRecord = [&]() {
        if (!recordHasText) {
            blankRun = true; // only blank lines may follow
            return true;
        }
        if (blankRun)
            return false; // a blank line inside the file
        if (headerFields < 0)
            headerFields = fields;
        else if (fields != headerFields)
            return false;
        ++records;
        fields = 1;
        recordHasText = false;
        return true;
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < body.size() && body[i + 1] == '"')
                    ++i;
                else
                    quoted = false;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            recordHasText = true;
        } else if (c == ',') {
            // A comma counts as text, so a line of nothing but commas is a record with empty
            // fields, not a blank line.
            ++fields;
            recordHasText = true;
        } else if (c == '\n') {
            if (!endRecord())
                return false;
            fields = 1;
        } else if (c != '\r') {
            recordHasText = true;
        }
    }
    // After a final line feed this closes an empty record, which passes as a blank line; without
    // one it checks the last record.
    if (quoted || !endRecord())
        return false;
    return records > 0;
}

bool isCutStatusWord(QStringView reply, std::initializer_list<QStringView> words)
{
    const QStringView text = reply.trimmed();
    // Empty text is a prefix of every word and would otherwise pass for a cut one.
    if (text.isEmpty())
        return false;
    for (const QStringView word : words)
        if (text.size() < word.size() && word.startsWith(text, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace ovira
