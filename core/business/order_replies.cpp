/*
 * Reads the order and waybill replies and answers what an order or waybill entry allows in its
 * current status. The JSON readers fill their result part by part, and rows that are no objects
 * are skipped. The status questions compare the stored text each time they are asked, so they
 * follow a changed status without further work. The last two functions check a bare order number
 * and a typed quantity.
 */
#include "core/business/order_replies.h"

#include "core/business/reply_reading.h"
#include "core/business/stock_validators.h"
#include "core/json/json.h"
#include "core/util/reply_text.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ovira {

OrderListReply readOrderList(const QByteArray& reply)
{
    OrderListReply out;
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    out.consultants = memberTexts(root.member("consultants"));
    out.statuses = memberTexts(root.member("status"));
    if (const JsonValue q = root.member("q"); q.isObject()) {
        std::vector<OrderSummary> orders;
        for (const JsonValue o : q) {
            if (!o.isObject())
                continue;
            OrderSummary s{textOf(o, "order"), textOf(o, "waybill"), textOf(o, "dte"), textOf(o, "tsSent"),
                           textOf(o, "status")};
            if (!s.order.isEmpty())
                orders.push_back(s);
        }
        // An object whose rows were all dropped still gives an empty list here, so the caller can
        // tell "no orders" from a missing "q".
        out.orders = std::move(orders);
    }
    if (const JsonValue items = root.member("stockitems"); items.isObject()) {
        std::vector<StockChoice> choices;
        for (const JsonValue s : items)
            if (s.isObject())
                choices.push_back({textOf(s, "displayname"), textOf(s, "code"), textOf(s, "requirenumber")});
        out.stockItems = std::move(choices);
    }
    return out;
}

bool IsOrderComplete(const QByteArray& reply)
{
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    return root.isObject() && sameWord(textOf(root, "ordercomplete"), u"1"_s);
}

bool isNewOrder(const QString& status)
{
    return sameWord(status, u"new"_s);
}

bool isOrderUnderWay(const QString& status)
{
    return sameWord(status, u"ordered"_s) || sameWord(status, u"in transit"_s);
}

bool WaybillEntry::awaitsAnswer() const
{
    return sameWord(status, u"in waybill"_s);
}

bool WaybillEntry::removable() const
{
    // Works by exclusion: a status this code does not know, an empty one included, leaves the
    // entry removable.
    return !awaitsAnswer() && !sameWord(status, u"not received"_s);
}

QString WaybillEntry::statusText() const
{
    // Both statuses give an empty text; "in waybill" is not among them and is shown as received.
    if (sameWord(status, u"in transit"_s) || sameWord(status, u"added in waybill"_s))
        return {};
    return status;
}

bool WaybillEntry::showsReason() const
{
    return !sameWord(status, u"received"_s);
}

OrderStock readOrderStock(const QByteArray& reply)
{
    OrderStock out;
    // Checked before parsing, which gives the caller three outcomes: failed, neither flag set for
    // a reply that is no JSON object, or readable with lists that may be empty.
    if (isFailedReply(reply)) {
        out.failed = true;
        return out;
    }
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    out.readable = true;
    if (const JsonValue stock = root.member("stock"); stock.isObject())
        for (const JsonValue u : stock)
            if (u.isObject())
                out.units.push_back({textOf(u, "itemserialnumber"), textOf(u, "itemdescription"),
                                     textOf(u, "itemqty"), textOf(u, "itemcode"), textOf(u, "id")});
    if (const JsonValue waybill = root.member("waybill"); waybill.isObject())
        for (const JsonValue e : waybill)
            if (e.isObject())
                out.waybill.push_back({textOf(e, "itemserialnumber"), textOf(e, "itemdescription"),
                                       textOf(e, "itemqty"), textOf(e, "itemcode"), textOf(e, "id"),
                                       textOf(e, "status"), textOf(e, "reason")});
    return out;
}

std::optional<QString> plausibleOrderNumber(const QByteArray& reply)
{
    static const QRegularExpression number(u"^[A-Za-z0-9-]{1,40}$"_s);
    const QString text = replyText(reply).trimmed();
    // "failed" consists of letters only and would pass the pattern, so it is refused by name.
    // "AB-1042" is accepted, while "Error: 5" fails on the colon and the blank.
    if (!number.match(text).hasMatch() || sameWord(text, u"failed"_s))
        return std::nullopt;
    return text;
}

std::optional<int> waybillQuantity(const QString& text, int available)
{
    return wholeQuantity(text, 1, available);
}

} // namespace ovira
