/*
 * Turns typed quantities, prices, counts and serial lists into values. The number readers answer
 * nullopt for a text they refuse; the serial reader refuses nothing and reports repeats beside the
 * full list. Counts end in the same digit check as whole quantities, and decimals share one comma
 * rule.
 */
#include "core/business/stock_validators.h"

#include <QSet>

#include <limits>

namespace ovira {

std::optional<int> wholeQuantity(const QString& text, int lowest, int highest)
{
    const QString t = text.trimmed();
    // Nine digits always fit an int, so toInt cannot overflow. Leading zeros count towards the
    // nine, and 999999999 is the ceiling even when `highest` is larger.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int n = t.toInt();
    if (n < lowest || n > highest)
        return std::nullopt;
    return n;
}

namespace {

QString typedDecimal(const QString& text)
{
    QString t = text.trimmed();
    if (t.count(u',') == 1 && !t.contains(u'.'))
        t.replace(u',', u'.');
    return t;
}

} // namespace

std::optional<Decimal> quantityValue(const QString& text)
{
    const std::optional<Decimal> qty = Decimal::parse(typedDecimal(text));
    if (!qty || !qty->isPositive())
        return std::nullopt;
    return qty;
}

std::optional<Money> priceValue(const QString& text)
{
    const std::optional<Money> money = Money::parse(typedDecimal(text));
    if (!money || money->isNegative())
        return std::nullopt;
    return money;
}

std::optional<int> countedQuantity(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    const QString digits = text.mid(start);
    // wholeQuantity trims both ends, so a trailing blank has to be refused before the call.
    if (digits.isEmpty() || digits.back().isSpace())
        return std::nullopt;
    return wholeQuantity(digits, 0, std::numeric_limits<int>::max());
}

SerialList readSerials(const QString& text)
{
    SerialList list;
    // Splitting an empty text would give one empty piece and so count one serial.
    if (text.isEmpty())
        return list;
    QSet<QString> seen, repeated;
    for (const QString& piece : text.split(u',')) {
        const QString serial = piece.toUpper();
        list.serials << serial;
        if (seen.contains(serial)) {
            // "A,a,A" keeps three serials but names "A" once as a duplicate.
            if (!repeated.contains(serial)) {
                repeated.insert(serial);
                list.duplicates << serial;
            }
            continue;
        }
        seen.insert(serial);
    }
    return list;
}

} // namespace ovira
