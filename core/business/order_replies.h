#pragma once

#include "core/business/quote_replies.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ovira {

// One order of the "listorders" reply; every member as text, as received.
struct OrderSummary {
    QString order, waybill, dte, tsSent, status;
};

// The "listorders" reply. A part that is missing or not an object stays nullopt, so its control keeps what it holds.
struct OrderListReply {
    std::optional<QStringList> consultants;
    std::optional<QStringList> statuses;
    std::optional<std::vector<OrderSummary>> orders; // orders without a number are left out
    std::optional<std::vector<StockChoice>> stockItems;
};
OrderListReply readOrderList(const QByteArray& reply);

// "ordercomplete" of an order or waybill reply is "1"; false for anything unreadable.
bool IsOrderComplete(const QByteArray& reply);

// The statuses an order acts on.
bool isNewOrder(const QString& status);
bool isOrderUnderWay(const QString& status); // "ordered" or "in transit": waybill work

// A unit of the warehouse that can go on the waybill.
struct WarehouseUnit {
    QString serial, description, qty, code, id;
};

// An entry on the order's waybill.
struct WaybillEntry {
    QString serial, description, qty, code, id, status, reason;
    bool awaitsAnswer() const; // "in waybill": the agent says received or not received
    bool removable() const;    // only entries not yet sent ("in waybill") or answered "not received" stay put
    // What the row shows at its right: nothing while on its way, else the status as received.
    QString statusText() const;
    // The reason shows as a hint, except on a received entry.
    bool showsReason() const;
};

// The reply of "checkstock2" and "processwaybill".
struct OrderStock {
    bool failed = false;   // the service answered "failed"
    bool readable = false; // a JSON object
    std::vector<WarehouseUnit> units;
    std::vector<WaybillEntry> waybill;
};
OrderStock readOrderStock(const QByteArray& reply);

// The reply of the bulk order's "neworder" is the new order's number alone: letters, digits and "-", trimmed.
// nullopt for anything else (an error page, an empty reply), so no line is ever sent to a wrong order.
std::optional<QString> plausibleOrderNumber(const QByteArray& reply);

// A whole number of units from 1 to `available`; nullopt for anything else.
std::optional<int> waybillQuantity(const QString& text, int available);

} // namespace ovira
