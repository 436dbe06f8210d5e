#pragma once

#include <QStringView>
#include <QVarLengthArray>

#include <string_view>

namespace ovira::detail {

// The value parsers work on bytes; a QString is narrowed first (anything beyond ASCII can only
// be junk to them, so it becomes '?').
class AsciiCopy {
public:
    explicit AsciiCopy(QStringView text)
    {
        m_chars.reserve(text.size());
        for (const QChar c : text)
            m_chars.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    }
    std::string_view view() const { return {m_chars.data(), size_t(m_chars.size())}; }

private:
    QVarLengthArray<char, 64> m_chars;
};

// Blanks and control characters around a value are never part of it.
inline std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace ovira::detail
