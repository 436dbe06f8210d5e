#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace ovira::standin {

class JsonWriter;

// One item of the service's stock catalogue, as its quotes and orders name it.
struct StockItem {
    QString code, displayname, itemType, requirenumber;
    double price = 0;
};

// The catalogue the quote and order scripts share, in the order the service lists it.
const std::vector<StockItem>& stockItems();
// The catalogue's item of `code`; null for a code it does not hold.
const StockItem* stockItem(const QString& code);
// The "stockitems" member: every item `offered` keeps (all without it), keyed by code.
void writeStockItems(JsonWriter& json, const std::function<bool(const StockItem&)>& offered = {});

} // namespace ovira::standin
