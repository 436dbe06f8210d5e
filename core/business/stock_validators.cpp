#include "core/business/stock_validators.h"

#include <QSet>

namespace ovira {

std::optional<int> wholeQuantity(const QString& text, int lowest, int highest)
{
    const QString t = text.trimmed();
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

SerialList readSerials(const QString& text)
{
    SerialList list;
    QSet<QString> seen, repeated;
    for (const QString& piece : text.split(u',')) {
        const QString serial = piece.trimmed().toUpper();
        if (serial.isEmpty())
            continue;
        if (seen.contains(serial)) {
            if (!repeated.contains(serial)) {
                repeated.insert(serial);
                list.duplicates << serial;
            }
            continue;
        }
        seen.insert(serial);
        list.serials << serial;
    }
    return list;
}

} // namespace ovira
