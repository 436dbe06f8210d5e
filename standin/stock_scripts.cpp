/*
 * Answers the requests about agents' stock on hand: overviews, details, a CSV list, transfers and
 * movements. Each handler is registered under its action name in a wrapper that first fills the
 * ledger with sample stock, so a handler can count on finding it. The reading handlers gather
 * units and bookings from the ledger and render them; the transfer handler checks the form fields
 * and leaves the move itself to the ledger. Whatever changes between requests lives in that
 * ledger, not here.
 */
#include "standin/stock_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/standin.h"
#include "standin/stock_ledger.h"

#include <map>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// Used for agent names and serials; item codes and booking kinds are compared exactly.
bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void seed(StockLedger& ledger)
{
    // The key is remembered by the ledger, so each ledger is filled once, and later requests stop
    // here.
    if (!ledger.seedOnce(u"stock on hand"_s))
        return;
    using Unit = StockLedger::Unit;
    using Booking = StockLedger::Booking;
    int serial = 520;
    // These bookings also make the three agents known to the ledger, in this order, which adding
    // units alone would not do. Without them agent1 and agent2 would be missing from the user
    // lists and from every query for "all". The serials run from 520 to 522.
    for (const char* agent : {"demo", "agent1", "agent2"})
        ledger.addBooking({QString::fromLatin1(agent), u"PRB-60"_s, u"PRB-60-SN"_s + QString::number(serial++),
                           u"onorder"_s, QString::fromLatin1(kOrderNew), u"new"_s, u"2026/11/02"_s, 1});
    // Gives demo three single units, with serials ending in SN500 to SN502.
    for (int i = 0; i < 3; ++i)
        ledger.addUnit(Unit{0, u"PRB-60"_s, u"PRB-60-SN50"_s + QString::number(i), u"Soil probe 60 cm"_s, u"demo"_s,
                            1, false});
    ledger.addUnit(Unit{0, u"PRB-60R"_s, u"PRB-60-SN700"_s, u"Soil probe 60 cm (rental)"_s, u"demo"_s, 1, false});
    ledger.addUnit(Unit{0, u"PRB-90"_s, u"PRB-90-SN600"_s, u"Soil probe 90 cm"_s, u"demo"_s, 1, false});
    // A counted row carries its item code as serial too, so a transfer names it as "RG-01|RG-01".
    ledger.addUnit(Unit{0, u"RG-01"_s, u"RG-01"_s, u"Rain gauge"_s, u"demo"_s, 5, true});
    ledger.addUnit(Unit{0, u"CBL-5"_s, u"CBL-5"_s, u"Cable 5 m"_s, u"demo"_s, 3, true});
    ledger.addUnit(Unit{0, u"PRB-60"_s, u"PRB-60-SN510"_s, u"Soil probe 60 cm"_s, u"agent1"_s, 1, false});
    ledger.addUnit(Unit{0, u"LOG-3G"_s, u"LOG-3G-SN800"_s, u"Data logger 3G"_s, u"agent1"_s, 1, false});
    ledger.addUnit(Unit{0, u"RG-01"_s, u"RG-01"_s, u"Rain gauge"_s, u"agent2"_s, 3, true});
    ledger.addBooking(Booking{u"demo"_s, u"PRB-60"_s, u"PRB-60-SN530"_s, u"onquote"_s, u"Q10001"_s, u"quoted"_s,
                              u"2026/11/20"_s, 1});
    ledger.addBooking(Booking{u"demo"_s, u"PRB-90"_s, u"PRB-90-SN300"_s, u"intransit"_s,
                              QString::fromLatin1(kOrderInTransit), u"in waybill"_s, u"2026/12/01"_s, 1});
    ledger.addBooking(Booking{u"demo"_s, u"PRB-90"_s, u"PRB-90-SN301"_s, u"intransit"_s,
                              QString::fromLatin1(kOrderInTransit), u"in waybill"_s, u"2026/12/01"_s, 1});
    // This booking has no serial and no document. It covers the replies that leave the serial out,
    // and for demo it is the only trace of LOG-3G.
    ledger.addBooking(Booking{u"demo"_s, u"LOG-3G"_s, QString(), u"onorder"_s, QString(), u"ordered"_s,
                              u"2026/12/03"_s, 1});
}

// These are sums of quantities, not numbers of rows: one counted row of 5 adds 5.
struct Counts {
    QString description;
    int inStock = 0, onQuote = 0, inTransit = 0, onOrder = 0;
};

// Per item code, in the order the codes were first met.
std::vector<std::pair<QString, Counts>> counts(const StockLedger& ledger, const QString& agent)
{
    std::vector<std::pair<QString, Counts>> rows;
    // Finds the row of a code or appends one. The reference is good only until the next append, so
    // the loops fetch it afresh for each unit or booking.
    const auto row = [&rows](const QString& code) -> Counts& {
        for (auto& r : rows)
            if (r.first == code)
                return r.second;
        rows.push_back({code, {}});
        return rows.back().second;
    };
    for (const StockLedger::Unit& u : ledger.agentUnits(agent)) {
        Counts& c = row(u.code);
        c.description = u.description;
        c.inStock += u.qty;
    }
    for (const StockLedger::Booking& b : ledger.bookings(agent)) {
        // A code met only in bookings keeps an empty description, because a booking carries none.
        // A kind other than "onquote" and "intransit" is added to the on-order figure. In the
        // sample stock, demo's PRB-60 comes to 3 in stock, 1 on quote and 1 on order.
        Counts& c = row(b.code);
        (b.kind == u"onquote"_s ? c.onQuote : b.kind == u"intransit"_s ? c.inTransit : c.onOrder) += b.qty;
    }
    return rows;
}

// The agent whose stock is asked for: "foruser" when given, else the name the request came under (which names
// another agent when head office asks for a stock figure).
QString whose(const JournalEntry& r)
{
    const QString forUser = r.value(u"foruser"_s);
    // The name "all" passes through as well, and the ledger then returns the stock of every known
    // agent.
    return forUser.isEmpty() ? r.value(u"username"_s) : forUser;
}

// Writes a member into an object the caller has already opened. The keys are running numbers from
// "0", in the order the agents became known.
void usersMember(JsonWriter& json, const StockLedger& ledger)
{
    json.key("users");
    json.beginObject();
    int n = 0;
    for (const QString& agent : ledger.agents())
        json.member(std::to_string(n++), agent);
    json.endObject();
}

Reply viewStock(StockLedger& ledger, const User&, const JournalEntry& r)
{
    const QString agent = whose(r);
    const QString what = r.value(u"viewwhat"_s).toLower();
    JsonWriter json;
    json.beginObject();
    usersMember(json, ledger);
    // Without "viewwhat" the reply is a summary with one record per item code; with it, the reply
    // lists the single units or bookings of one code.
    if (what.isEmpty()) {
        json.member("xerostock", "1");
        json.member("stocktake", same(agent, QString::fromLatin1(kStockTakeAgent)) ? "1" : "0");
        json.key("stock");
        json.beginObject();
        // The "xero" figure repeats the stock count except for two codes: RG-01 gets a decimal, so
        // 5 becomes "5.0", and PRB-90 is one too high, so 1 becomes "2". A reader thus meets equal
        // numbers written differently as well as a real difference.
        for (const auto& [code, c] : counts(ledger, agent)) {
            json.key(code);
            json.beginObject();
            json.member("desc", c.description);
            json.member("in stock", QString::number(c.inStock));
            json.member("on quote", QString::number(c.onQuote));
            json.member("in transit", QString::number(c.inTransit));
            json.member("on order", QString::number(c.onOrder));
            // The accounting service keeps counted stock with decimals.
            json.member("xero", code == u"RG-01"_s ? QString::number(c.inStock) + u".0"_s
                                : code == u"PRB-90"_s ? QString::number(c.inStock + 1)
                                                     : QString::number(c.inStock));
            json.member("invoiced", "0");
            json.member("paid", "0");
            json.endObject();
        }
        json.endObject();
        json.endObject();
        return jsonReply(json.take());
    }
    const QString code = r.value(u"viewcode"_s);
    json.key("stock");
    json.beginObject();
    int n = 0;
    if (what == u"instock"_s) {
        for (const StockLedger::Unit& u : ledger.agentUnits(agent)) {
            if (u.code != code)
                continue;
            // Counted rows of different agents share one serial, so they get a numbered key
            // instead. For "all", the sample rain gauges appear as "RG-01-0" with 5 and "RG-01-1"
            // with 3.
            json.key(u.counted ? u.code + u"-"_s + QString::number(n++) : u.serial);
            json.beginObject();
            json.member("itemserialnumber", u.serial);
            json.member("orderNumber", "");
            json.member("who", u.warehouse);
            json.member("itemqty", QString::number(u.qty));
            json.member("status", "in stock");
            json.member("ts_Added", "2026/10/14 09:30");
            json.member("id", QString::number(u.id));
            json.endObject();
        }
    } else {
        // The value of "viewwhat", in lower case, must equal the booking's kind; an unknown one
        // gives an empty "stock" object.
        for (const StockLedger::Booking& b : ledger.bookings(agent)) {
            if (b.code != code || b.kind != what)
                continue;
            // A booking may lack a serial, so the key is a running number. Demo's PRB-90 in
            // transit gives "unit0" and "unit1".
            json.key(u"unit"_s + QString::number(n++));
            json.beginObject();
            if (!b.serial.isEmpty())
                json.member("itemserialnumber", b.serial);
            json.member("orderNumber", b.reference);
            json.member("who", b.agent);
            json.member("itemqty", QString::number(b.qty));
            json.member("status", b.status);
            json.member("ts_Added", b.added);
            json.endObject();
        }
    }
    json.endObject();
    json.endObject();
    return jsonReply(json.take());
}

Reply stockCsv(StockLedger& ledger, const User&, const JournalEntry& r)
{
    // On Quote comes before In Stock here, unlike in the JSON summary, and the row below must keep
    // that order. Demo's first sample row reads "PRB-60,Soil probe 60 cm,1,3,0,1".
    QString csv = u"Item Code,Description,On Quote,In Stock,In Transit,On Order\r\n"_s;
    for (const auto& [code, c] : counts(ledger, whose(r)))
        csv += code + u","_s + c.description + u","_s + QString::number(c.onQuote) + u","_s +
               QString::number(c.inStock) + u","_s + QString::number(c.inTransit) + u","_s +
               QString::number(c.onOrder) + u"\r\n"_s;
    return Reply{200, csv.toUtf8(), "text/csv"};
}

// Maps an item code to the code it changes to when it becomes a rental or stops being one; RG-01
// keeps its code. The table is only sent to the client: transfer() does not check the requested
// code against it.
const std::map<QString, QString>& rentals()
{
    static const std::map<QString, QString> codes{
        {u"PRB-60"_s, u"PRB-60R"_s}, {u"PRB-60R"_s, u"PRB-60"_s}, {u"RG-01"_s, u"RG-01"_s}, {u"prb-90"_s, u"PRB-90R"_s}};
    return codes;
}

Reply myStock(StockLedger& ledger, const User& user)
{
    JsonWriter json;
    json.beginObject();
    json.key("consultants");
    json.beginObject();
    // The number rises only for agents that are written, so leaving out the asking user makes no
    // gap: demo gets "0" for agent1 and "1" for agent2.
    int n = 0;
    for (const QString& agent : ledger.agents())
        if (!same(agent, user.name))
            json.member(std::to_string(n++), agent);
    json.endObject();
    json.key("rentals");
    json.beginObject();
    for (const auto& [code, counterpart] : rentals())
        json.member(code.toStdString(), counterpart);
    json.endObject();
    // code -> description -> serial -> quantity
    std::vector<std::pair<QString, std::vector<std::pair<QString, std::vector<std::pair<QString, int>>>>>> tree;
    // Units are grouped first because each code and description may open only one JSON object,
    // while their rows can lie apart in the ledger. Demo's PRB-60 becomes one code with one
    // description and three serials of quantity 1. Vectors keep the order in which the ledger
    // lists them.
    for (const StockLedger::Unit& u : ledger.agentUnits(user.name)) {
        auto code = std::find_if(tree.begin(), tree.end(), [&u](const auto& c) { return c.first == u.code; });
        // insert() may move the storage, so the search result is replaced by the iterator it
        // returns.
        if (code == tree.end())
            code = tree.insert(tree.end(), {u.code, {}});
        auto desc = std::find_if(code->second.begin(), code->second.end(),
                                 [&u](const auto& d) { return d.first == u.description; });
        if (desc == code->second.end())
            desc = code->second.insert(code->second.end(), {u.description, {}});
        desc->second.push_back({u.serial, u.qty});
    }
    json.key("stock");
    json.beginObject();
    for (const auto& [code, descriptions] : tree) {
        json.key(code);
        json.beginObject();
        for (const auto& [description, serials] : descriptions) {
            json.key(description);
            json.beginObject();
            for (const auto& [serial, qty] : serials)
                json.member(serial.toStdString(), QString::number(qty));
            json.endObject();
        }
        json.endObject();
    }
    json.endObject();
    json.endObject();
    return jsonReply(json.take());
}

Reply transfer(StockLedger& ledger, const User& user, const JournalEntry& r, bool rental)
{
    const QString from = r.value(u"sourceuser"_s);
    // The item arrives as "code|serial", and both parts are needed to find the row.
    const QStringList key = r.value(u"itemcode"_s).split(u'|');
    bool whole = false;
    const int qty = r.value(u"transferqty"_s).toInt(&whole);
    // Users can move only stock held under their own name. toInt() clears the flag for an empty or
    // fractional quantity such as "1.5"; zero and negative numbers pass here and are refused by
    // the ledger.
    if (!same(from, user.name) || key.size() != 2 || !whole)
        return plainTextReply(u"failed"_s);
    // A rental change stays with the same agent and alters only the code: "PRB-60|PRB-60-SN500"
    // with destination code "PRB-60R" empties the old row and adds one under the new code, with
    // serial and description unchanged.
    const QString to = rental ? from : r.value(u"destuser"_s);
    if (to.isEmpty() || (rental && r.value(u"destinationcode"_s).isEmpty()))
        return plainTextReply(u"failed"_s);
    const bool moved = ledger.transfer(from, to, key.at(0), key.at(1), qty,
                                       rental ? r.value(u"destinationcode"_s) : QString());
    return plainTextReply(moved ? u"sukses"_s : u"failed"_s);
}

Reply movements(StockLedger& ledger, const JournalEntry& r)
{
    const QString query = r.value(u"stockitem"_s);
    // Three parts separated by commas mean a search by item code, taken from the first part. Any
    // other text is looked up whole as a serial, so "PRB-60-SN510" finds one unit at agent1.
    const QStringList emailed = query.split(u',');
    JsonWriter json;
    json.beginObject();
    int n = 0;
    // The start of the reference decides where it goes: "Q10001" fills the quote number and leaves
    // the order number empty, "ORD" does the reverse, and an empty reference leaves both empty.
    const auto record = [&](const QString& ts, const QString& code, const QString& serial, int qty,
                            const QString& warehouse, const QString& status, const QString& reference,
                            const QString& user) {
        json.key(std::to_string(n++));
        json.beginObject();
        json.member("ts_Added", ts);
        json.member("itemCode", code);
        json.member("itemSerialNumber", serial);
        json.member("ItemQty", QString::number(qty));
        json.member("Warehouse", warehouse);
        json.member("status", status);
        json.member("orderNumber", reference.startsWith(u"ORD"_s) ? reference : QString());
        json.member("quoteNumber", reference.startsWith(u"Q"_s) ? reference : QString());
        json.member("waybill", "");
        json.member("User", user);
        json.endObject();
    };
    const bool byCode = emailed.size() == 3;
    // The search covers all known agents, whoever asks. Units come first and bookings after them,
    // not sorted by date.
    for (const StockLedger::Unit& u : ledger.agentUnits(u"all"_s))
        if (byCode ? u.code == emailed.at(0) : u.serial.compare(query, Qt::CaseInsensitive) == 0)
            record(u"2026/10/14 09:30"_s, u.code, u.serial, u.qty, u.warehouse, u"in stock"_s, QString(), u.warehouse);
    // A booking without a serial can be found only by its code; otherwise an empty search text
    // would match it.
    for (const StockLedger::Booking& b : ledger.bookings(u"all"_s))
        if (byCode ? b.code == emailed.at(0) : (!b.serial.isEmpty() && same(b.serial, query)))
            record(b.added, b.code, b.serial, b.qty, b.agent, b.status, b.reference, b.agent);
    json.endObject();
    return jsonReply(json.take());
}

} // namespace

void addStockScripts(StockActions& actions)
{
    // The handler is captured by value because the returned function is called long after this one
    // has ended. Ledger and user arrive with each call, so nothing here ties a handler to one
    // ledger.
    const auto seeded = [](auto handle) {
        return [handle](StockLedger& ledger, const User& user, const JournalEntry& r) {
            seed(ledger);
            return handle(ledger, user, r);
        };
    };
    actions[u"viewstock2"_s] = seeded(viewStock);
    actions[u"liststockall"_s] = seeded(stockCsv);
    // The small lambdas drop arguments the handler does not take, or add the rental flag, so that
    // all fit the three-argument call in the wrapper.
    actions[u"listmystockdetail2"_s] =
        seeded([](StockLedger& l, const User& u, const JournalEntry&) { return myStock(l, u); });
    actions[u"transferstock2"_s] =
        seeded([](StockLedger& l, const User& u, const JournalEntry& r) { return transfer(l, u, r, false); });
    actions[u"transferstockrental"_s] =
        seeded([](StockLedger& l, const User& u, const JournalEntry& r) { return transfer(l, u, r, true); });
    actions[u"stockmovement2"_s] =
        seeded([](StockLedger& l, const User&, const JournalEntry& r) { return movements(l, r); });
}

} // namespace ovira::standin
