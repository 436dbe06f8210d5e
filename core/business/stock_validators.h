#pragma once

#include "core/business/money.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ovira {

// What a user types for stock before it is sent: checked here so that no screen books a negative or odd amount.

// A whole number of items from `lowest` to `highest`: digits only once trimmed (no sign, no decimals, no blanks
// inside). nullopt otherwise.
std::optional<int> wholeQuantity(const QString& text, int lowest, int highest);

// Quantities and money are read with one rule: blanks around the number are dropped and one decimal comma is a
// point ("2,5" is 2.5); a comma beside a point, or two commas, is a thousands separator and stays unreadable.

// A quantity of a document line: a decimal above 0; sent as Decimal::text().
std::optional<Decimal> quantityValue(const QString& text);

// A price: at least 0, at most two decimal places ("1,50" is 1.50).
std::optional<Money> priceValue(const QString& text);

// A count typed for a stock take: blanks may lead, but nothing may follow the digits ("2 " is refused, as is a
// sign); 0 is a count of nothing.
std::optional<int> countedQuantity(const QString& text);

// Serial numbers typed as one comma-separated list, in capitals, as typed: a piece keeps its blanks and an empty
// piece is a serial too ("A," holds two), so the count matches what head office receives; an empty text holds
// none. `duplicates` names each piece given more than once (ignoring case), once, in the order first repeated.
struct SerialList {
    QStringList serials;
    QStringList duplicates;
};
SerialList readSerials(const QString& text);

} // namespace ovira
