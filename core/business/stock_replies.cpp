/*
 * Turns the service's JSON stock replies into plain rows and answers small questions about the
 * counts they hold. Each reader parses the bytes, returns a default struct at once when the root
 * (or, for an agent's own units, its "stock" part) is no object, and otherwise walks the members
 * in turn. Counts stay texts in the rows and become numbers only inside the two comparisons near
 * the end. The functions share no state, so they may be called in any order.
 */
#include "core/business/stock_replies.h"

#include "core/json/json.h"

#include <charconv>
#include <optional>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// The whole trimmed text has to be the number, since from_chars must stop exactly at its end:
// "5.0" gives 5, while "5 pcs", "1,5" and an empty text give nullopt.
std::optional<double> number(const QString& text)
{
    const QByteArray s = text.trimmed().toLatin1();
    if (s.isEmpty())
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

// A missing member, null, object or array becomes "0"; any other value keeps its text, which need
// not be a number.
QString countOf(const JsonValue& entry, std::string_view name)
{
    const JsonValue v = entry.member(name);
    return v.isValid() && !v.isObject() && !v.isArray() && !v.isNull() ? v.text() : u"0"_s;
}

QStringList usersOf(const JsonValue& root)
{
    return memberTexts(root.member("users")).value_or(QStringList{});
}

} // namespace

StockOnHandReply readStockOnHand(const QByteArray& reply)
{
    StockOnHandReply out;
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    // Set before the parts are read, so a reply without "stock" still counts as readable and
    // simply has no rows.
    out.readable = true;
    out.users = usersOf(root);
    out.xeroColumn = root.member("xerostock").text().compare(u"1"_s, Qt::CaseInsensitive) == 0;
    out.stockTakeDue = root.member("stocktake").text() == u"1"_s;
    if (const JsonValue stock = root.member("stock"); stock.isObject()) {
        for (const JsonValue entry : stock) {
            StockCountRow row;
            row.code = entry.name();
            row.description = entry.member("desc").text();
            row.inStock = countOf(entry, "in stock");
            row.onQuote = countOf(entry, "on quote");
            row.inTransit = countOf(entry, "in transit");
            row.onOrder = countOf(entry, "on order");
            row.xero = countOf(entry, "xero");
            out.rows.push_back(row);
        }
    }
    return out;
}

StockDetailReply readStockDetail(const QByteArray& reply)
{
    StockDetailReply out;
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    out.readable = true;
    out.users = usersOf(root);
    if (const JsonValue stock = root.member("stock"); stock.isObject()) {
        for (const JsonValue unit : stock) {
            if (!unit.isObject())
                continue;
            StockUnitRow row;
            // The member's name serves as the serial until "itemserialnumber" is found; a member
            // that is present replaces it even when its text is empty.
            row.serial = unit.name();
            if (const JsonValue serial = unit.member("itemserialnumber"); serial.isValid())
                row.serial = serial.text();
            row.reference = unit.member("orderNumber").text();
            row.who = unit.member("who").text();
            row.qty = unit.member("itemqty").text();
            row.status = unit.member("status").text();
            row.added = unit.member("ts_Added").text();
            out.units.push_back(row);
        }
    }
    return out;
}

MyStockReply readMyStock(const QByteArray& reply)
{
    MyStockReply out;
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    // Filled before "stock" is checked, so the consultants reach the caller even when there are no
    // units to show.
    out.consultants = memberTexts(root.member("consultants")).value_or(QStringList{});
    // A rental counterpart is found under the item code exactly as written.
    const JsonValue rentals = root.member("rentals");
    const JsonValue stock = root.member("stock");
    if (!stock.isObject())
        return out;
    // An empty "stock" object sets this too, which tells an agent without units from a reply
    // without the part.
    out.hasStock = true;
    for (const JsonValue code : stock) {
        QString rental;
        if (rentals.isObject())
            if (const JsonValue r = rentals.exactMember(code.rawName()); r.isValid())
                rental = r.text();
        // Clearing a code that only points to itself lets callers test `rental` alone to see
        // whether a unit can move.
        if (rental.compare(code.name(), Qt::CaseInsensitive) == 0)
            rental.clear();
        // The reply nests code, description and serial, with the quantity innermost: {"A1":
        // {"Pump": {"S9": "1"}}} gives one unit A1, Pump, S9 with quantity "1".
        for (const JsonValue description : code)
            for (const JsonValue serial : description)
                out.units.push_back({code.name(), description.name(), serial.name(), serial.text(), rental});
    }
    return out;
}

StockMovementReply readStockMovements(const QByteArray& reply)
{
    StockMovementReply out;
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return out;
    out.readable = true;
    for (const JsonValue record : root) {
        const auto text = [&record](std::string_view name) { return record.member(name).text(); };
        // The nine texts carry no names, so their order here is the column order and must change
        // together with whatever shows the rows. Code "A1" and serial "S9" share the second column
        // as "A1 - S9".
        out.rows.push_back({text("ts_Added"), text("itemCode") + u" - "_s + text("itemSerialNumber"), text("ItemQty"),
                            text("Warehouse"), text("status"), text("orderNumber"), text("quoteNumber"),
                            text("waybill"), text("User")});
    }
    return out;
}

bool countOpensDetail(const QString& count)
{
    const std::optional<double> n = number(count);
    return n && *n > 0;
}

bool xeroAgrees(const QString& xero, const QString& inStock)
{
    const std::optional<double> a = number(xero);
    const std::optional<double> b = number(inStock);
    // As numbers "5 " and "5.0" agree; otherwise the texts must match exactly, case and blanks
    // included, so "n/a" and "N/A" differ.
    if (a && b)
        return *a == *b;
    return xero == inStock;
}

QString stockExportFileName(const QString& who, const QDateTime& when)
{
    // With no AM/PM mark in the pattern, hh is the 24-hour clock: five past two in the afternoon
    // ends the name in "1405.csv".
    return who + u" Stock On Hand "_s + when.toString(u"yyyyMMdd hhmm"_s) + u".csv"_s;
}

} // namespace ovira
