#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ovira {

// The four lists a quote belongs to.
enum class QuoteBucket { Current, Recent, Older, Deleted };

// One quote of the "list" reply; every member as text, as received.
struct QuoteSummary {
    QString klient1, dte, qnr, invoice, status, quotevalue, clientname, recent;

    QuoteBucket bucket() const;
    // "client (client name)", or the client alone when the quote has no client name of its own.
    QString clientText() const;
    // The status, then the invoice number for an invoiced or paid quote that has one.
    QString statusText() const;
};

struct StockChoice {
    QString displayname, code, requirenumber;
};

struct WarehouseChoice {
    QString displayname, isDefault;
};

// The "list" reply. A part that is missing or not an object stays nullopt, so its controls keep what they hold.
struct QuoteListReply {
    bool readable = false; // the reply is a JSON object; garbage, an empty or a cut reply is not
    std::optional<QStringList> consultants;
    std::optional<std::vector<QuoteSummary>> quotes;
    std::optional<std::vector<StockChoice>> stockItems;
    std::optional<std::vector<WarehouseChoice>> warehouses;
};
QuoteListReply readQuoteList(const QByteArray& reply);

struct QuoteHeader {
    QString groepnaam, plaasnaam, user, created, quoteNumber, status, invoiceNumber, caninvoice, comment, comment2,
        clientname, vatNumber, mobile, email, xeroclient, poNumber;
    QString warehouseTransferNumber; // an order's waybill number
    // Invoiced, installed and paid quotes cannot be changed any more.
    bool locked() const;
};

// A stock item that can go on a document; items whose "requirenumber" is not a whole number are left out.
struct DocumentStockItem {
    QString displayname, code;
    int requirenumber = 0;
};

struct DocumentLine {
    QString id, itemType, itemqty, itemcode, itemdescription, itemprice, linetotal, requirenumber, inquote;
    QString outstandingqty, waybillqty; // order lines only
};

// The whole-document reply of "load", "newquote", "add", "del" and "edit".
struct QuoteDetails {
    bool failed = false; // the service answered "failed"
    bool readable = false; // a JSON object
    std::vector<QuoteHeader> headers;
    std::vector<DocumentStockItem> stockItems;
    std::vector<DocumentLine> lines;
};
QuoteDetails readQuoteDetails(const QByteArray& reply);

struct StockUnit {
    QString dte, serialnommer, status, id;
    bool canAdd() const;    // "in stock": a tick puts it on the quote
    bool canRemove() const; // "in quote": a cross takes it off
};

// "liststock2": the agent's units of one item; units without a serial number are left out.
struct QuoteUnits {
    std::vector<StockUnit> options;
    std::vector<StockUnit> installed;
};
QuoteUnits readQuoteUnits(const QByteArray& reply);

// "whatisonquote": every member value of the object, in order; empty for anything else.
QStringList readWhatIsOnQuote(const QByteArray& reply);

} // namespace ovira
