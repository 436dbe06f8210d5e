/*
 * Turns text into percent-encoded ASCII for form posts and query strings. One shared encoder does
 * the work; formEncode and urlEncode differ only in how a blank is written. FormFields encodes its
 * stored pairs when the body is asked for, while QueryBuilder encodes each pair as it is added.
 */
#include "core/net/form.h"

namespace ovira {

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

QByteArray percentEncode(const QString& value, bool blankAsPlus)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // A plain char may be negative from 0x80 up, and the shift below would then index outside
        // hex. For example 0xC3 gives 12 and 3, so "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out.append(ch);
        } else if (c == ' ' && blankAsPlus) {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0x0F]);
        }
    }
    return out;
}

} // namespace

QByteArray formEncode(const QString& value)
{
    return percentEncode(value, true);
}

QByteArray urlEncode(const QString& value)
{
    return percentEncode(value, false);
}

QString FormFields::value(const QString& name) const
{
    for (const auto& field : m_fields) {
        if (field.first == name)
            return field.second;
    }
    // A null text, which isEmpty() does not tell apart from a field sent empty.
    return {};
}

QByteArray FormFields::encoded() const
{
    QByteArray body;
    for (const auto& field : m_fields) {
        if (!body.isEmpty())
            body.append('&');
        body.append(formEncode(field.first));
        body.append('=');
        body.append(formEncode(field.second));
    }
    return body;
}

QueryBuilder& QueryBuilder::add(const QString& name, const QString& value)
{
    m_query.append(m_query.isEmpty() ? '?' : '&');
    m_query.append(urlEncode(name));
    m_query.append('=');
    m_query.append(urlEncode(value));
    return *this;
}

QString QueryBuilder::toString() const
{
    // Loses nothing, since the encoder leaves only ASCII.
    return QString::fromLatin1(m_query);
}

QString QueryBuilder::appendTo(const QString& address) const
{
    return address + toString();
}

} // namespace ovira
