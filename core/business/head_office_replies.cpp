/*
 * Turns the raw bytes of head office replies into structs, optionals or bools. Plain answers are
 * judged on the reply's text, while lists go through JsonDocument and are built member by member
 * in reply order. The list readers differ on a member they cannot use: some skip it, others stop
 * there and keep what was read before it.
 */
#include "core/business/head_office_replies.h"

#include "core/business/stock_validators.h"
#include "core/business/reply_reading.h"
#include "core/json/json.h"
#include "core/util/reply_text.h"

#include <QRegularExpression>

#include <limits>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

bool wholeWordSuccess(const QByteArray& reply)
{
    // The \b marks keep the word from matching inside a longer one: "Order 12: Success." matches,
    // "unsuccessful" does not.
    static const QRegularExpression word(u"\\bsuccess\\b"_s, QRegularExpression::CaseInsensitiveOption);
    return word.match(replyText(reply)).hasMatch();
}

} // namespace

std::optional<std::vector<StockTakeItem>> readStockTakeList(const QByteArray& reply)
{
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return std::nullopt;
    std::vector<StockTakeItem> items;
    for (const JsonValue member : root) {
        const QStringList parts = member.text().split(u'|');
        // A member A1 with "1|Router" gives code A1, flag 1 and description "Router". "1|Router|x"
        // has three parts and is skipped, whereas "x|Router" passes this test and ends the list at
        // the flag.
        if (parts.size() != 2)
            continue;
        bool number = false;
        const int flag = parts.at(0).trimmed().toInt(&number);
        if (!number)
            break;
        items.push_back(StockTakeItem{member.name(), parts.at(1), flag});
    }
    return items;
}

bool stockTakeAccepted(const QByteArray& reply)
{
    // The whole trimmed reply must be the word, so "success: 3 items" fails here though
    // purchaseOrderReceived would take it.
    return replyText(reply).trimmed().compare(u"success"_s, Qt::CaseInsensitive) == 0;
}

bool purchaseOrderReceived(const QByteArray& reply)
{
    return wholeWordSuccess(reply);
}

std::optional<QString> captureAccepted(const QByteArray& reply)
{
    const QString text = replyText(reply);
    // "true 1042" gives "1042". A bare "true" gives an empty string, which still means success, so
    // test the optional and not the text.
    if (!text.left(4).startsWith(u"true"_s, Qt::CaseInsensitive))
        return std::nullopt;
    return text.mid(4).trimmed();
}

PriceList readPriceList(const QByteArray& reply)
{
    PriceList out;
    if (isFailedReply(reply)) {
        out.failed = true;
        return out;
    }
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    // Set before the stock part is looked at, so the flag holds even when the reply carries no
    // stock.
    out.readOnly = root.member("readonly").text() == u"1"_s;
    const JsonValue stock = root.member("stock");
    if (!stock.isObject())
        return out;
    for (const JsonValue s : stock) {
        if (!s.isObject())
            continue; // an item that cannot be read is skipped
        out.items.push_back({textOf(s, "code"), textOf(s, "hardwareTipe"), textOf(s, "description"),
                             textOf(s, "unitPrice"), textOf(s, "unitPriceAus"), textOf(s, "occurance")});
    }
    return out;
}

PurchaseOrderList readPurchaseOrderList(const QByteArray& reply)
{
    PurchaseOrderList out;
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    for (const JsonValue member : root) {
        // Tested before the object check: a "None" holding plain text would otherwise end the loop
        // without setting the flag.
        if (member.name().compare(u"None"_s, Qt::CaseInsensitive) == 0) {
            out.none = true;
            continue;
        }
        if (!member.isObject())
            break;
        out.orders.push_back({textOf(member, "PurchaseOrderID"), textOf(member, "PurchaseOrderNumber"),
                              textOf(member, "Reference"), textOf(member, "ContactName"), textOf(member, "Date"),
                              textOf(member, "Total")});
    }
    return out;
}

std::optional<int> PurchaseOrderLine::serialUnits() const
{
    if (requireSerial != u"1"_s)
        return std::nullopt;
    return wholeQuantity(quantity, 1, 10000);
}

std::optional<std::vector<PurchaseOrderLine>> readPurchaseOrderDetail(const QByteArray& reply)
{
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return std::nullopt;
    std::vector<PurchaseOrderLine> lines;
    for (const JsonValue l : root) {
        if (!l.isObject())
            break;
        PurchaseOrderLine line{textOf(l, "ItemCode"), textOf(l, "Description"), textOf(l, "Quantity"),
                               textOf(l, "LineItemID"), textOf(l, "RequireSerial")};
        // Lines returned thus never have an empty requireSerial; serialUnits() gives nullopt for
        // "0" as for anything but "1".
        if (line.requireSerial.isEmpty())
            line.requireSerial = u"0"_s;
        lines.push_back(line);
    }
    return lines;
}

} // namespace ovira
