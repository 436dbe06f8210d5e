#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace ovira {

// The replies of head office's stock pages: the stock take, the price list, captures and the purchase orders.

// One item of "stocktakelist": member name = code, value "flag|description"; flag 1: serial-numbered.
struct StockTakeItem {
    QString code, description;
    int flag = 0;
    bool serialNumbered() const { return flag == 1; }
};
// Values that do not split into exactly two parts at "|" are left out; a flag that is not a whole number ends the
// list there (the items before it stay). nullopt when the reply is no JSON object.
std::optional<std::vector<StockTakeItem>> readStockTakeList(const QByteArray& reply);

// Whole-word "success", trimmed and without regard to case, as the stock-take and receive scripts answer.
bool stockTakeAccepted(const QByteArray& reply);
bool purchaseOrderReceived(const QByteArray& reply);

// A capture reply beginning with "true" (any case) succeeded; the rest, trimmed, is the next serial proposed.
std::optional<QString> captureAccepted(const QByteArray& reply);

struct PriceListItem {
    QString code, hardwareTipe, description, unitPrice, unitPriceAus, occurance;
};
struct PriceList {
    bool failed = false;   // the service answered "failed"
    bool readOnly = false; // "readonly" = "1"
    std::vector<PriceListItem> items;
};
PriceList readPriceList(const QByteArray& reply);

struct PurchaseOrderSummary {
    QString id, number, reference, contactName, date, total;
};
struct PurchaseOrderList {
    bool none = false; // the member "None": no approved purchase orders
    std::vector<PurchaseOrderSummary> orders;
};
PurchaseOrderList readPurchaseOrderList(const QByteArray& reply);

struct PurchaseOrderLine {
    QString itemCode, description, quantity, lineItemId, requireSerial;
    // The units needing a serial number each: a serial-numbered line with a whole quantity; nullopt otherwise.
    std::optional<int> serialUnits() const;
};
// nullopt when the reply is no JSON object; a line that is no object ends the lines read.
std::optional<std::vector<PurchaseOrderLine>> readPurchaseOrderDetail(const QByteArray& reply);

} // namespace ovira
