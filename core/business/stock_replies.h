#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace ovira {

// One item code of the stock-on-hand list: its counts as the service sent them ("0" when missing).
struct StockCountRow {
    QString code, description;
    QString onQuote, inStock, xero, inTransit, onOrder;
};

// The reply of "viewstock2" without "viewwhat". Member names are read without regard to case.
struct StockOnHandReply {
    QStringList users;     // after "All" in the filter
    bool xeroColumn = false; // "xerostock" = "1"
    bool stockTakeDue = false; // "stocktake" = "1"
    std::vector<StockCountRow> rows;
    bool readable = false; // a JSON object came back
};
StockOnHandReply readStockOnHand(const QByteArray& reply);

// One unit behind a count ("viewstock2" with "viewwhat").
struct StockUnitRow {
    QString serial, who, reference, qty, status, added;
};
struct StockDetailReply {
    QStringList users;
    std::vector<StockUnitRow> units;
    bool readable = false;
};
StockDetailReply readStockDetail(const QByteArray& reply);

// A count opens its units only when it reads as a number above 0; a count that is no number is shown as text.
bool countOpensDetail(const QString& count);
// The Xero count agrees with the count in stock when both read as the same number ("5" and "5.0"); texts that
// are no numbers agree only when they are equal.
bool xeroAgrees(const QString& xero, const QString& inStock);

// The reply of "listmystockdetail2": the signed-in agent's units one by one.
struct MyStockUnit {
    QString code, description, serial, qty;
    QString rental; // the code a unit moves to, empty when none (or the code itself, ignoring case)
    QString key() const { return code + u'|' + serial; } // the unit's key in the transfer posts
};
struct MyStockReply {
    QStringList consultants;
    std::vector<MyStockUnit> units;
    bool hasStock = false; // "stock" was an object
};
MyStockReply readMyStock(const QByteArray& reply);

// The movements of a serial number ("stockmovement2"): each record's texts in the columns of the Stock Query list
// (timestamp, item code - serial, quantity, warehouse, status, order, quote, waybill, user).
struct StockMovementReply {
    std::vector<QStringList> rows;
    bool readable = false; // a JSON object came back
};
StockMovementReply readStockMovements(const QByteArray& reply);

// "<who> Stock On Hand yyyymmdd hhmm.csv", who being the filter's text when the export was asked for.
QString stockExportFileName(const QString& who, const QDateTime& when);

} // namespace ovira
