/*
 * Reads the quote list, one quote's details and its units into structs, and derives from the
 * stored texts how a quote is grouped, shown and locked. The readers hand readObjects a part name
 * and a lambda that appends the row it is given, so a lambda can also leave a row out. Grouping
 * and locking are worked out from the status when asked and are not stored.
 */
#include "core/business/quote_replies.h"

#include "core/business/reply_reading.h"
#include "core/json/json.h"

using namespace Qt::StringLiterals;

namespace ovira {

// recent counts only once the status is "invoiced" or "paid": with "1" the quote is Recent, with
// any other text Older. A status not named here lands in Current, so an unfamiliar one stays among
// the current quotes.
QuoteBucket QuoteSummary::bucket() const
{
    if (sameWord(status, u"invoiced"_s) || sameWord(status, u"paid"_s))
        return recent == u"1"_s ? QuoteBucket::Recent : QuoteBucket::Older;
    if (sameWord(status, u"deleted"_s))
        return QuoteBucket::Deleted;
    return QuoteBucket::Current;
}

QString QuoteSummary::clientText() const
{
    // klient1 "A" with clientname "B" shows "A (B)"; without a clientname it shows "A" alone.
    return clientname.isEmpty() ? klient1 : klient1 + u" ("_s + clientname + u')';
}

QString QuoteSummary::statusText() const
{
    const QuoteBucket b = bucket();
    // Goes by the bucket, so the invoice number follows only an invoiced or paid status, as in
    // "paid 1042". A deleted or current quote shows its status alone even if it has an invoice
    // text.
    if ((b == QuoteBucket::Recent || b == QuoteBucket::Older) && !invoice.isEmpty())
        return status + u' ' + invoice;
    return status;
}

QuoteListReply readQuoteList(const QByteArray& reply)
{
    QuoteListReply out;
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    out.readable = true;
    out.consultants = memberTexts(root.member("consultants"));
    // Rows are filled by position, so the order of these texts must follow the fields of
    // QuoteSummary. Most are plain texts of the same kind and a swap would go unnoticed by the
    // compiler.
    out.quotes = readObjects<QuoteSummary>(root, "q", [](const JsonValue& q, std::vector<QuoteSummary>& list) {
        list.push_back({textOf(q, "klient1"), textOf(q, "dte"), textOf(q, "qnr"), textOf(q, "invoice"),
                        textOf(q, "status"), textOf(q, "quotevalue"), textOf(q, "clientname"), textOf(q, "recent")});
    });
    out.stockItems = readObjects<StockChoice>(root, "stockitems", [](const JsonValue& s, std::vector<StockChoice>& l) {
        l.push_back({textOf(s, "displayname"), textOf(s, "code"), textOf(s, "requirenumber")});
    });
    out.warehouses = readObjects<WarehouseChoice>(root, "wh", [](const JsonValue& w, std::vector<WarehouseChoice>& l) {
        l.push_back({textOf(w, "displayname"), textOf(w, "default")});
    });
    return out;
}

bool QuoteHeader::locked() const
{
    // Not the same set as in bucket(): an "installed" quote is locked here yet still counts as
    // Current there.
    return sameWord(status, u"invoiced"_s) || sameWord(status, u"installed"_s) || sameWord(status, u"paid"_s);
}

QuoteDetails readQuoteDetails(const QByteArray& reply)
{
    QuoteDetails out;
    // A failed reply returns with readable still false, so callers need to look at failed first to
    // tell it from a reply that is no JSON object.
    if (isFailedReply(reply)) {
        out.failed = true;
        return out;
    }
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    out.readable = true;
    // The list is moved only when readObjects gives one; otherwise headers keeps its default. The
    // stock items and lines below work the same way.
    if (auto headers = readObjects<QuoteHeader>(root, "header", [](const JsonValue& h, std::vector<QuoteHeader>& l) {
            l.push_back({textOf(h, "groepnaam"), textOf(h, "plaasnaam"), textOf(h, "user"), textOf(h, "ts_Created"),
                         textOf(h, "quoteNumber"), textOf(h, "status"), textOf(h, "invoiceNumber"),
                         textOf(h, "caninvoice"), textOf(h, "comment"), textOf(h, "comment2"),
                         textOf(h, "clientname"), textOf(h, "vat_number"), textOf(h, "mobile"), textOf(h, "email"),
                         textOf(h, "xeroclient"), textOf(h, "po_number"), textOf(h, "warehouseTransferNumber")});
        }))
        out.headers = std::move(*headers);
    if (auto items = readObjects<DocumentStockItem>(
            root, "stockitems", [](const JsonValue& s, std::vector<DocumentStockItem>& l) {
                // requirenumber is stored as an int here, unlike in readQuoteList, which keeps the
                // text. An item whose text is empty or no whole number is left out instead of
                // being given 0.
                bool whole = false;
                const int requirenumber = textOf(s, "requirenumber").toInt(&whole);
                if (whole)
                    l.push_back({textOf(s, "displayname"), textOf(s, "code"), requirenumber});
            }))
        out.stockItems = std::move(*items);
    if (auto lines = readObjects<DocumentLine>(root, "quoteitems", [](const JsonValue& x, std::vector<DocumentLine>& l) {
            l.push_back({textOf(x, "id"), textOf(x, "itemType"), textOf(x, "itemqty"), textOf(x, "itemcode"),
                         textOf(x, "itemdescription"), textOf(x, "itemprice"), textOf(x, "linetotal"),
                         textOf(x, "requirenumber"), textOf(x, "inquote"),
                         textOf(x, "outstandingqty"), textOf(x, "waybillqty")});
        }))
        out.lines = std::move(*lines);
    return out;
}

bool StockUnit::canAdd() const
{
    return sameWord(status, u"in stock"_s);
}

bool StockUnit::canRemove() const
{
    return sameWord(status, u"in quote"_s);
}

QuoteUnits readQuoteUnits(const QByteArray& reply)
{
    QuoteUnits out;
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    // Shared by both parts below, so options and installed units follow one rule: a unit without a
    // serialnommer is dropped.
    const auto readUnit = [](const JsonValue& u, std::vector<StockUnit>& l) {
        StockUnit unit{textOf(u, "dte"), textOf(u, "serialnommer"), textOf(u, "status"), textOf(u, "id")};
        if (!unit.serialnommer.isEmpty())
            l.push_back(unit);
    };
    if (auto options = readObjects<StockUnit>(root, "quoteoptions", readUnit))
        out.options = std::move(*options);
    if (auto installed = readObjects<StockUnit>(root, "quoteinstalled", readUnit))
        out.installed = std::move(*installed);
    return out;
}

QStringList readWhatIsOnQuote(const QByteArray& reply)
{
    const JsonDocument doc = JsonDocument::parse(reply);
    // When memberTexts gives no value the result is an empty list, so the caller cannot tell that
    // case from a quote with nothing on it.
    return memberTexts(doc.root()).value_or(QStringList{});
}

} // namespace ovira
