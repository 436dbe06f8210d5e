/*
 * Answers the stock-take requests, books captured stock into a shared ledger and serves the
 * ledger's price list. The stock take works from fixed lists and changes nothing, while captures
 * and price edits go through the StockLedger that the caller passes in. The stock-take script
 * checks the sign-in itself; the price actions are put into a table and receive a user that is
 * already known. Sample prices are seeded on request, so the handlers that list or add items seed
 * the ledger first.
 */
#include "standin/stock_take_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/purchase_order_scripts.h"
#include "standin/standin.h"
#include "standin/stock_ledger.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// Item 5, for example, becomes ITM-005 of type "service" (5 % 3 is 2) at 105.50 and 15.25, priced
// per metre. Nothing here is random, so a second seeding offers the same items.
std::vector<StockLedger::PriceItem> seedPrices()
{
    std::vector<StockLedger::PriceItem> items;
    static const QStringList tipes{u"hardware"_s, u"software"_s, u"service"_s};
    for (int i = 1; i <= kPriceListItems; ++i) {
        const QString n = QString::number(i).rightJustified(3, u'0');
        items.push_back({u"ITM-"_s + n, tipes.at(i % 3), u"Stock item "_s + n, QString::number(100 + i) + u".50"_s,
                         QString::number(10 + i) + u".25"_s, i % 5 == 0 ? u"per metre"_s : u"each"_s});
    }
    return items;
}

QByteArray stockTakeList()
{
    // The order of the members matters: PRB-60, RG-01 and LOG-3G stand before the unreadable flag
    // and make up kStockTakeItems, so a change here must keep that constant in step.
    JsonWriter json;
    json.beginObject();
    json.member("PRB-60", "1|Soil probe 60 cm");
    json.member("RG-01", "0|Rain gauge");
    json.member("BROKEN", "no bar here"); // not two parts: skipped
    json.member("LOG-3G", "1|Data logger 3G");
    json.member("CBL-5", "x|Cable 5 m"); // a flag that is no number: the list ends before it
    json.member("ANT-2", "0|Antenna");
    json.endObject();
    return json.take();
}

Reply stockTake(const JournalEntry& r)
{
    const QString action = r.value(u"action"_s).toLower();
    if (action == u"stocktakelist"_s)
        return jsonReply(stockTakeList());
    if (action == u"stocktakelistpdf"_s)
        return Reply{200, "%PDF-1.4\n% stock take capture sheet\n%%EOF\n", "application/pdf"};
    if (action == u"stocktakesubmit"_s) {
        static const QSet<QString> known{u"PRB-60"_s, u"RG-01"_s, u"CBL-5"_s, u"LOG-3G"_s};
        // Each field outside the four fixed ones names a counted item, and the first unknown name
        // fails the whole submission. The counted values are not looked at, and a submission
        // without items succeeds.
        for (const auto& [name, value] : r.fields) {
            static const QSet<QString> fixed{u"username"_s, u"password"_s, u"action"_s, u"id"_s};
            if (fixed.contains(name))
                continue;
            // The codes contain dashes themselves, so a serial is split off at the last one:
            // PRB-60-123 leaves PRB-60, which is known. A bare PRB-60 has to be matched whole,
            // since cutting it would leave only PRB.
            const qsizetype dash = name.lastIndexOf(u'-');
            const bool serial = dash > 0 && !known.contains(name) && known.contains(name.left(dash));
            if (!serial && !known.contains(name))
                return plainTextReply(u"failed"_s);
        }
        return plainTextReply(u"success"_s);
    }
    return plainTextReply(u"failed"_s);
}

// The item code of a display name the capture page sends; a name it does not know is kept as its own code.
QString codeOf(const QString& displayName)
{
    static const QHash<QString, QString> codes{{u"Soil probe 60 cm"_s, u"PRB-60"_s},
                                               {u"Soil probe 90 cm"_s, u"PRB-90"_s},
                                               {u"Data logger 3G"_s, u"LOG-3G"_s},
                                               {u"Rain gauge"_s, u"RG-01"_s},
                                               {u"Installation per probe"_s, u"INST"_s},
                                               {u"Cable 5 m"_s, u"CBL-5"_s}};
    return codes.value(displayName, displayName);
}

// The answer is keyed by item code. The flag goes out as the text "1" or "0", not as a JSON
// boolean.
QByteArray priceList(const StockLedger& ledger, bool readOnly)
{
    JsonWriter json;
    json.reserve(size_t(kPriceListItems) * 160);
    json.beginObject();
    json.member("readonly", readOnly ? "1" : "0");
    json.key("stock");
    json.beginObject();
    for (const StockLedger::PriceItem& item : ledger.prices()) {
        json.key(item.code);
        json.beginObject();
        json.member("code", item.code);
        json.member("hardwareTipe", item.tipe);
        json.member("description", item.description);
        json.member("unitPrice", item.unitPrice);
        json.member("unitPriceAus", item.unitPriceAus);
        json.member("occurance", item.occurance);
        json.endObject();
    }
    json.endObject();
    json.endObject();
    return json.take();
}

bool mayEditPrices(const User& user)
{
    return user.name.compare(u"demo"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

Reply captureStock(StockLedger& ledger, const JournalEntry& r)
{
    // Normalised before both the duplicate check and the booking, so "ab12 " and "AB12" are one
    // serial.
    const QString serial = r.value(u"itemserial"_s).trimmed().toUpper();
    const QString name = r.value(u"itemname"_s);
    const QString warehouse = r.value(u"thiswarehouse"_s);
    if (name.isEmpty() || warehouse.isEmpty())
        return plainTextReply(u"Item and warehouse needed"_s);
    // Without a serial the capture is a counted quantity and needs a whole number above zero; with
    // one it is a single unit and "itemqty" is ignored.
    if (serial.isEmpty()) {
        bool ok = false;
        const int qty = r.value(u"itemqty"_s).toInt(&ok);
        if (!ok || qty <= 0)
            return plainTextReply(u"Incorrect quantity"_s);
        ledger.addUnit({0, codeOf(name), {}, name, warehouse, qty, true});
        return plainTextReply(u"true"_s);
    }
    // Checked before the unit is added, so a refused capture leaves the ledger as it was.
    if (ledger.holdsSerial(serial))
        return plainTextReply(QString::fromLatin1(kCaptureDuplicate));
    ledger.addUnit({0, codeOf(name), serial, name, warehouse, 1, false});
    bool digits = false;
    // Serial 1041 answers "TRUE 1042". A serial with letters, or with more digits than a qlonglong
    // can hold, answers plain "true".
    const qlonglong number = serial.toLongLong(&digits);
    return plainTextReply(digits ? u"TRUE "_s + QString::number(number + 1) : u"true"_s);
}

void registerStockTakeScripts(StandIn& service)
{
    // The script keeps this pointer, so the sample data must live as long as the script can be
    // called.
    const SampleData* data = &service.sampleData();
    service.answer(u"/actcode/apps/stocktake.php"_s, [data](const JournalEntry& request) {
        return signedInUser(*data, request) ? stockTake(request) : deniedReply();
    });
    registerPurchaseOrderScripts(service);
}

void addPriceListScripts(StockActions& actions)
{
    actions[u"pricelist"_s] = [](StockLedger& ledger, const User& user, const JournalEntry&) {
        ledger.seedPrices(seedPrices());
        return jsonReply(priceList(ledger, !mayEditPrices(user)));
    };
    actions[u"updatepricelist"_s] = [](StockLedger& ledger, const User& user, const JournalEntry& r) {
        // The user is tested first, so a request from anyone else does not reach the ledger.
        const bool ok = mayEditPrices(user)
                        && ledger.updatePrice(r.value(u"itemcode"_s), r.value(u"itemveld"_s), r.value(u"newvalue"_s));
        return plainTextReply(ok ? u"sukses"_s : u"failed"_s);
    };
    actions[u"addstockitem"_s] = [](StockLedger& ledger, const User& user, const JournalEntry& r) {
        if (!mayEditPrices(user))
            return plainTextReply(u"failed"_s);
        // Seeded before the new code is added, so that it is also compared with the sample items.
        ledger.seedPrices(seedPrices());
        return plainTextReply(ledger.addStockItem(r.value(u"itemcode"_s), r.value(u"itemtipe"_s)) ? u"sukses"_s : u"exists"_s);
    };
}

} // namespace ovira::standin
