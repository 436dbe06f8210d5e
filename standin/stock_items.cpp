/*
 * Holds the fixed stock catalogue as one table, built on first use, and serves it whole, by code
 * or as a JSON member. The lookup and the writer walk the same table, so an item added there
 * reaches both.
 */
#include "standin/stock_items.h"

#include "standin/json_writer.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

const std::vector<StockItem>& stockItems()
{
    static const std::vector<StockItem> items = {
        {u"PRB-60"_s, u"Soil probe 60 cm"_s, u"Probes"_s, u"1"_s, 4850.00},
        {u"PRB-90"_s, u"Soil probe 90 cm"_s, u"probes"_s, u"1"_s, 5650.50},
        {u"LOG-3G"_s, u"Data logger 3G"_s, u"Loggers"_s, u"1"_s, 3200.00},
        {u"RG-01"_s, u"Rain gauge"_s, u"Sensors"_s, u"0"_s, 990.00},
        {u"INST"_s, u"Installation per probe"_s, u"Services"_s, u"0"_s, 650.00},
        {u"CBL-5"_s, u"Cable 5 m"_s, u"Sensors"_s, QString(), 120.00}, // no "requirenumber": not offered
    };
    return items;
}

const StockItem* stockItem(const QString& code)
{
    // Codes match in exact case. The pointer leads into the static table, so it outlives the call
    // and the caller must not delete it.
    for (const StockItem& item : stockItems())
        if (item.code == code)
            return &item;
    return nullptr;
}

void writeStockItems(JsonWriter& json, const std::function<bool(const StockItem&)>& offered)
{
    json.key("stockitems");
    json.beginObject();
    for (const StockItem& item : stockItems()) {
        // An empty function tests false, so without a filter nothing is called and the item is
        // kept.
        if (offered && !offered(item))
            continue;
        json.key(item.code);
        json.beginObject();
        json.member("displayname", item.displayname);
        json.member("code", item.code);
        json.member("requirenumber", item.requirenumber);
        json.endObject();
    }
    json.endObject();
}

} // namespace ovira::standin
