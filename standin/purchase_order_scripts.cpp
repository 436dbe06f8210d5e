/*
 * Lists a few seeded purchase orders, shows the lines of one and receives it. All requests share
 * one state object made at registration, and each works on it under its mutex. An order goes one
 * way, from open to received, after which neither the list nor the lookup finds it. Its serial
 * numbers stay behind, so that no later order can use them again.
 */
#include "standin/purchase_order_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/standin.h"

#include <QMutex>
#include <QSet>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// All values are text as sent, the quantity too, so "2.5" goes out unchanged. An empty
// requireSerial means the member is left out, which differs from "0".
struct Line {
    QString itemCode, description, quantity, lineItemId, requireSerial;
};

struct PurchaseOrder {
    QString key, number, reference, contact, date, total;
    std::vector<Line> lines;
    bool received = false;
};

// The mutex guards both the orders and the serials. listReply and detailReply do not lock, so
// their caller must already hold it.
struct Xero {
    QMutex mutex;
    std::vector<PurchaseOrder> orders;
    QSet<QString> serials; // received, in capitals
};

std::vector<PurchaseOrder> seed()
{
    return {
        {QString::fromLatin1(kPurchaseOrderMixed), u"PO-0101"_s, u"Probes for Boland"_s, u"Sondeer Tegnologie"_s,
         u"2026-11-02"_s, u"18 450.00"_s,
         {{u"PRB-60"_s, u"Soil probe 60 cm"_s, u"3"_s, u"L1"_s, u"1"_s},
          {u"LOG-3G"_s, u"Data logger 3G"_s, u"2.5"_s, u"L2"_s, u"1"_s},
          {u"RG-01"_s, u"Rain gauge"_s, u"4"_s, u"L3"_s, {}}}},
        {QString::fromLatin1(kPurchaseOrderPlain), u"PO-0102"_s, u"Rain gauges"_s, u"Weerwerke"_s, u"2026-11-09"_s,
         u"2 300.00"_s, {{u"RG-01"_s, u"Rain gauge"_s, u"10"_s, u"L4"_s, u"0"_s}}},
        {QString::fromLatin1(kPurchaseOrderSingle), u"PO-0103"_s, QString(), u"Sondeer Tegnologie"_s, u"2026-11-20"_s,
         u"6 150.00"_s, {{u"PRB-90"_s, u"Soil probe 90 cm"_s, u"1"_s, u"L5"_s, u"1"_s}}},
    };
}

QByteArray listReply(const Xero& xero)
{
    JsonWriter json;
    json.beginObject();
    bool any = false;
    for (const PurchaseOrder& o : xero.orders) {
        if (o.received)
            continue;
        any = true;
        json.key(o.key);
        json.beginObject();
        json.member("PurchaseOrderID", o.key);
        json.member("PurchaseOrderNumber", o.number);
        json.member("Reference", o.reference);
        json.member("ContactName", o.contact);
        json.member("Date", o.date);
        json.member("Total", o.total);
        json.endObject();
    }
    // Written only when no order is open, so the reply is never an empty object.
    if (!any)
        json.member("None", "None");
    json.endObject();
    return json.take();
}

QByteArray detailReply(const PurchaseOrder& o)
{
    JsonWriter json;
    json.beginObject();
    for (const Line& l : o.lines) {
        // Lines are keyed by their id, so ids must differ within an order or one entry would hide
        // another in the parsed object.
        json.key(l.lineItemId);
        json.beginObject();
        json.member("ItemCode", l.itemCode);
        json.member("Description", l.description);
        json.member("Quantity", l.quantity);
        json.member("LineItemID", l.lineItemId);
        if (!l.requireSerial.isEmpty())
            json.member("RequireSerial", l.requireSerial);
        json.endObject();
    }
    json.endObject();
    return json.take();
}

Reply handle(Xero& xero, const JournalEntry& r)
{
    const QString action = r.value(u"action"_s);
    // Held until the return, so the duplicate check and the change are one step: two posts at the
    // same time cannot both receive one order or one serial.
    QMutexLocker lock(&xero.mutex);
    if (action == u"listpurchaseorders"_s)
        return jsonReply(listReply(xero));
    const QString key = r.value(u"purchaseorder"_s);
    // A received order counts as not found, so receiving it twice answers "unknown purchase
    // order". The iterator stays valid because the vector does not change size under the lock.
    auto order = std::find_if(xero.orders.begin(), xero.orders.end(),
                              [&key](const PurchaseOrder& o) { return o.key == key && !o.received; });
    if (order == xero.orders.end())
        return plainTextReply(u"unsuccessful: unknown purchase order"_s);
    if (action == u"loadpurchaseorder"_s)
        return jsonReply(detailReply(*order));
    if (action != u"purchaseorderreceive"_s)
        return plainTextReply(u"unsuccessful"_s);
    // The form's serials are gathered apart and joined to the stored ones after the last check, so
    // a refused form leaves nothing behind.
    QSet<QString> these;
    for (const auto& [name, value] : r.fields) {
        if (!name.startsWith(u"POserials"_s))
            continue;
        // Capitals make "ab12" and "AB12" the same serial, within the form and against earlier
        // orders.
        const QString serial = value.toUpper();
        if (xero.serials.contains(serial) || these.contains(serial))
            return plainTextReply(u"unsuccessful: duplicate serial"_s);
        these.insert(serial);
    }
    xero.serials.unite(these);
    order->received = true;
    return plainTextReply(u"success"_s);
}

} // namespace

void registerPurchaseOrderScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    // The handler holds a share of this state, which keeps it alive after this function returns
    // and from one request to the next.
    auto xero = std::make_shared<Xero>();
    xero->orders = seed();
    service.answer(u"/actcode/apps/xero2021/createPO.php"_s, [data, xero](const JournalEntry& request) {
        return signedInUser(*data, request) ? handle(*xero, request) : deniedReply();
    });
}

} // namespace ovira::standin
