/*
 * Keeps an in-memory set of orders and a stock ledger, and answers the requests that list, create,
 * change, submit and ship those orders. Handlers share one Orders object: order data is read and
 * changed under its mutex, while units and waybill entries live in the ledger. Several paths also
 * serve other requests, so a handler here wraps the script already registered on its path and
 * passes on what it does not recognise. An order starts as "new", becomes "ordered" when submitted
 * and "in transit" when its waybill is processed.
 */
#include "standin/order_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/standin.h"
#include "standin/stock_items.h"
#include "standin/stock_ledger.h"
#include "standin/stock_scripts.h"
#include "standin/stock_take_scripts.h"

#include <QDate>
#include <QMutex>
#include <QThread>

#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// An agent orders goods, never a service: the catalogue's items less its services.
bool orderable(const StockItem& item)
{
    return item.itemType != u"Services"_s;
}

// The orderable item of `code`; null for a code no agent may order.
const StockItem* orderItem(const QString& code)
{
    const StockItem* item = stockItem(code);
    return item && orderable(*item) ? item : nullptr;
}

// The id comes from Orders::nextLine, so it is unique across all orders and serves as the "sid" of
// a request. The quantity stays the text that was sent; detail() turns it into a number only to
// work out what is outstanding.
struct OrderLine {
    int id = 0;
    QString code, qty;
};

// The number is also the key in Orders::orders and must not change once stored. Adding a line and
// deleting the order both require the status "new". Dates are held as yyyy/MM/dd text.
struct Order {
    QString number, consultant, dte, tsSent, status, waybill, comment;
    std::vector<OrderLine> lines;
};

// The mutex guards the orders, their list and both counters. Each number in the list must have an
// entry in the map, because listReply looks it up with at(), which throws on a missing key;
// creating and deleting therefore change both containers under one lock.
struct Orders {
    QMutex mutex;
    std::map<QString, Order> orders;
    std::vector<QString> listed; // list order
    int nextOrder = 20001;
    int nextLine = 1;
    std::shared_ptr<StockLedger> ledger = std::make_shared<StockLedger>();

    Orders()
    {
        static const char* statuses[] = {"new", "ordered", "in transit", "completed", "new"};
        const QDate first(2026, 3, 2);
        // Values follow from the index, so each run gives the same orders. For i = 7: number
        // ORD-20008, status "in transit" (7 % 5 = 2), created 2026/03/09, sent 2026/03/11, waybill
        // WB7007, no comment (7 % 3 = 1) and two lines.
        for (int i = 0; i < kListedOrders + 20; ++i) {
            Order o;
            o.number = u"ORD-"_s + QString::number(nextOrder++);
            o.consultant = i < kListedOrders ? u"demo"_s : u"agent1"_s;
            o.status = QString::fromLatin1(statuses[i % 5]);
            o.dte = first.addDays(i % 200).toString(u"yyyy/MM/dd"_s);
            if (o.status != u"new"_s) {
                o.tsSent = first.addDays(i % 200 + 2).toString(u"yyyy/MM/dd"_s);
                if (o.status != u"ordered"_s)
                    o.waybill = u"WB"_s + QString::number(7000 + i);
            }
            o.comment = i % 3 == 0 ? u"Urgent for the new season"_s : QString();
            // One to three lines drawn from the first four catalogue items: i = 7 takes items 3
            // and 0. Those four must exist and be orderable, because detail() uses the result of
            // orderItem without a null check.
            for (int l = 0; l < 1 + i % 3; ++l)
                o.lines.push_back({nextLine++, stockItems().at(size_t((i + l) % 4)).code, QString::number(1 + l)});
            listed.push_back(o.number);
            orders.emplace(o.number, o);
        }
        // The ordered order: probes and rain gauges, with a waybill entry in every status.
        Order& ordered = orders.at(QString::fromLatin1(kOrderOrdered));
        // Replaces the lines made in the loop. Braced initialisers are evaluated left to right, so
        // the ids rise in the order the lines are written.
        ordered.lines = {{nextLine++, u"PRB-60"_s, u"8"_s}, {nextLine++, u"PRB-90"_s, u"1"_s},
                         {nextLine++, u"RG-01"_s, u"12"_s}};
        StockLedger& l = *ledger;
        // Serials SN200 to SN203, kept apart from SN150 to SN155, which the waybill entries below
        // use, so that no unit shares a serial with an entry.
        for (int u = 0; u < 4; ++u)
            l.addUnit({0, u"PRB-60"_s, u"PRB-60-SN"_s + QString::number(200 + u), u"Soil probe 60 cm"_s,
                       u"kloofhaven"_s, 1, false});
        l.addUnit({0, u"PRB-60"_s, u"PRB-60-SN900"_s, u"Soil probe 60 cm"_s, u"Own stock"_s, 1, false});
        l.addUnit({0, u"RG-01"_s, u"RG-01 (counted)"_s, u"Rain gauge"_s, u"kloofhaven"_s, 12, true});
        const QString o2 = ordered.number;
        const std::pair<const char*, const char*> kinds[] = {{"added in waybill", ""},
                                                             {"in waybill", ""},
                                                             {"in transit", ""},
                                                             {"received", "Signed by the farm manager"},
                                                             {"not received", "Box was empty"},
                                                             {"lost at depot", "Courier says delivered"}};
        int serial = 150;
        for (const auto& [status, reason] : kinds)
            l.addEntry({0, o2, u"PRB-60"_s, u"PRB-60-SN"_s + QString::number(serial++), u"Soil probe 60 cm"_s, 1,
                        QString::fromLatin1(status), QString::fromLatin1(reason), 0});
        // In transit: two probes wait for the agent's answer.
        Order& transit = orders.at(QString::fromLatin1(kOrderInTransit));
        transit.lines = {{nextLine++, u"PRB-90"_s, u"2"_s}};
        // Two entries of one probe each, SN300 and SN301, match the line's quantity of 2.
        for (int s = 0; s < 2; ++s)
            l.addEntry({0, transit.number, u"PRB-90"_s, u"PRB-90-SN"_s + QString::number(300 + s),
                        u"Soil probe 90 cm"_s, 1, u"in waybill"_s, QString(), 0});
        // Complete: everything answered.
        Order& done = orders.at(QString::fromLatin1(kOrderCompleted));
        // The stored status stays "in transit", so the list shows this order under that filter.
        // Whether detail() reports it as complete is read from the ledger, not from this text.
        done.status = u"in transit"_s;
        done.lines = {{nextLine++, u"LOG-3G"_s, u"1"_s}};
        l.addEntry({0, done.number, u"LOG-3G"_s, u"LOG-3G-SN400"_s, u"Data logger 3G"_s, 1, u"received"_s,
                    QString(), 0});
    }

    // Takes no lock itself, so the caller must hold the mutex while the reply is built. Every
    // line's code must be orderable, since the item is used without a null check; saveLine keeps
    // to this by refusing other codes.
    QByteArray detail(const Order& o) const
    {
        JsonWriter json;
        json.beginObject();
        // The member is left out for an incomplete order rather than written as "0", so its
        // presence is the signal.
        if (ledger->orderComplete(o.number))
            json.member("ordercomplete", "1");
        json.key("header");
        json.beginObject();
        json.key("0");
        json.beginObject();
        json.member("groepnaam", "");
        json.member("plaasnaam", "");
        json.member("user", o.consultant);
        json.member("ts_Created", o.dte);
        json.member("quoteNumber", o.number);
        json.member("status", o.status);
        json.member("warehouseTransferNumber", o.waybill);
        json.member("comment", o.comment);
        json.endObject();
        json.endObject();
        // The catalogue is sent only while the order is "new", the one status in which saveLine
        // accepts another line.
        if (o.status == u"new"_s)
            writeStockItems(json, orderable);
        json.key("quoteitems");
        json.beginObject();
        std::vector<const OrderLine*> sorted;
        for (const OrderLine& l : o.lines)
            sorted.push_back(&l);
        // Sorting pointers leaves the order's own lines in the sequence they were added. The sort
        // is stable, so lines of one item type keep that sequence within their group.
        std::stable_sort(sorted.begin(), sorted.end(), [](const OrderLine* a, const OrderLine* b) {
            return orderItem(a->code)->itemType.toLower() < orderItem(b->code)->itemType.toLower();
        });
        for (const OrderLine* l : sorted) {
            const StockItem* item = orderItem(l->code);
            const int sent = ledger->onWaybill(o.number, l->code);
            json.key(QString::number(l->id));
            json.beginObject();
            json.member("id", QString::number(l->id));
            json.member("quoteNumber", o.number);
            json.member("itemType", item->itemType);
            json.member("itemqty", l->qty);
            json.member("itemcode", l->code);
            json.member("itemdescription", item->displayname);
            json.member("waybillqty", QString::number(sent));
            // Never below zero: 8 ordered with 3 sent gives "5", and 1 ordered with 2 sent gives
            // "0". A quantity that is not a number converts to 0 and so also gives "0".
            json.member("outstandingqty", QString::number(qMax(0.0, l->qty.toDouble() - sent)));
            json.endObject();
        }
        json.endObject();
        json.endObject();
        return json.take();
    }
};

// Tells order requests from the others on the same path; one without "order" set to exactly "1"
// goes on to the script registered there earlier.
bool isOrder(const JournalEntry& r)
{
    return r.value(u"order"_s) == u"1"_s;
}

// The caller must hold the mutex. An empty consultant means the signed-in user, but an empty
// status has no default and matches no order, which leaves "q" with just its "garbage" member.
QByteArray listReply(const Orders& store, const User& user, const JournalEntry& request)
{
    const QString consultant = request.value(u"consultant"_s).isEmpty() ? user.name : request.value(u"consultant"_s);
    const QString status = request.value(u"status"_s);
    JsonWriter json;
    json.reserve(128 * 1024);
    json.beginObject();
    json.key("consultants");
    json.beginObject();
    // The user is not among them: the program keeps its own name at the top.
    json.member("a", "agent1");
    json.member("b", "agent2");
    json.endObject();
    json.key("status");
    json.beginObject();
    int n = 0;
    for (const char* s : {"not completed", "new", "ordered", "in transit", "completed"})
        json.member(std::to_string(n++), s);
    json.endObject();
    json.key("q");
    json.beginObject();
    for (const QString& number : store.listed) {
        const Order& o = store.orders.at(number);
        if (o.consultant.compare(consultant, Qt::CaseInsensitive) != 0)
            continue;
        // "not completed" is a filter and not a stored status: it lets through new, ordered and in
        // transit. Another value must equal the stored status, ignoring case.
        const bool shown = status.compare(u"not completed"_s, Qt::CaseInsensitive) == 0
                               ? o.status != u"completed"_s
                               : o.status.compare(status, Qt::CaseInsensitive) == 0;
        if (!shown)
            continue;
        json.key(o.number);
        json.beginObject();
        json.member("order", o.number);
        json.member("waybill", o.waybill);
        json.member("dte", o.dte);
        json.member("tsSent", o.tsSent);
        json.member("status", o.status);
        json.endObject();
        // This row has no "order" member, and its status is "new" whatever filter was asked for.
        // It appears only when the first listed order passes both filters, so creating an order,
        // which goes to the front, can move it or make it vanish.
        if (number == store.listed.front()) {
            json.key("nonumber");
            json.beginObject();
            json.member("waybill", "WB-LOST");
            json.member("status", "new");
            json.endObject();
        }
    }
    // A plain string among objects, written whatever the filters, so a reader of "q" has to check
    // the type of a member before using it.
    json.member("garbage", "not an order");
    json.endObject();
    writeStockItems(json, orderable);
    json.endObject();
    return json.take();
}

// The lock is held until the reply is built, so detail() sees the order as this request left it.
// "neworder" needs no "q"; the other actions fail when "q" names no order.
Reply addQuote(Orders& store, const User& user, const JournalEntry& request)
{
    const QString action = request.value(u"action"_s).toLower();
    QMutexLocker lock(&store.mutex);
    if (action == u"neworder"_s) {
        Order o;
        o.number = u"ORD-"_s + QString::number(store.nextOrder++);
        o.consultant = user.name;
        o.dte = QDate::currentDate().toString(u"yyyy/MM/dd"_s);
        o.status = u"new"_s;
        // New orders go to the front, so the list starts with the latest one.
        store.listed.insert(store.listed.begin(), o.number);
        store.orders.emplace(o.number, o);
        // With "createonly" the reply is the bare number as text; otherwise it is the same JSON
        // that loading the order would give.
        if (request.value(u"createonly"_s) == u"1"_s)
            return plainTextReply(o.number);
        return jsonReply(store.detail(store.orders.at(o.number)));
    }
    const auto found = store.orders.find(request.value(u"q"_s));
    if (found == store.orders.end())
        return plainTextReply(u"failed"_s);
    Order& o = found->second;
    if (action == u"delete"_s) {
        if (o.status != u"new"_s)
            return plainTextReply(u"Order already submitted"_s);
        // Copied before the erase, because o refers to the map entry and is dangling once that
        // entry is gone. The number is still needed to choose the reply: one fixed order answers
        // in capitals, so a caller has to compare without regard to case.
        const QString number = o.number;
        std::erase(store.listed, number);
        store.orders.erase(found);
        return plainTextReply(number == QString::fromLatin1(kOrderDeletedInCapitals) ? u"DELETED"_s : u"deleted"_s);
    }
    return jsonReply(store.detail(o)); // loadorder, and the second post of add, del and edit
}

// Replies with a short word and never with the order itself; the changed order is fetched by a
// second post to addQuote.
Reply saveLine(Orders& store, const JournalEntry& request)
{
    const QString action = request.value(u"action"_s).toLower();
    // The wait comes before the lock; sleeping with the mutex held would stall the other order
    // requests as well.
    if (action == u"editordercomment"_s)
        QThread::msleep(kOrderCommentDelayMs);
    QMutexLocker lock(&store.mutex);
    const auto found = store.orders.find(request.value(u"q"_s));
    if (found == store.orders.end())
        return plainTextReply(u"failed"_s);
    Order& o = found->second;
    if (action == u"editordercomment"_s) {
        // A longer comment is cut to 300 characters and still answered with "ok".
        o.comment = request.value(u"newvalue"_s).left(300);
        return plainTextReply(u"ok"_s);
    }
    if (action == u"add"_s) {
        // An unknown code, a service and an order past "new" are all refused. Storing a code only
        // after this lookup is what lets detail() rely on finding the item.
        const StockItem* item = orderItem(request.value(u"item"_s));
        if (!item || o.status != u"new"_s)
            return plainTextReply(u"failed"_s);
        o.lines.push_back({store.nextLine++, item->code, request.value(u"qty"_s)});
        return plainTextReply(u"ok"_s);
    }
    // A missing or non-numeric "sid" becomes 0. Line ids start at 1, so it matches nothing, and
    // "del" and "edit" then answer "ok" without changing a line.
    const int sid = request.value(u"sid"_s).toInt();
    if (action == u"del"_s) {
        std::erase_if(o.lines, [sid](const OrderLine& l) { return l.id == sid; });
        return plainTextReply(u"ok"_s);
    }
    if (action == u"edit"_s && request.value(u"fieldtoupdate"_s) == u"itemqty"_s) {
        for (OrderLine& l : o.lines)
            if (l.id == sid)
                l.qty = request.value(u"newvalue"_s);
        return plainTextReply(u"ok"_s);
    }
    return plainTextReply(u"unknown action"_s);
}

// checkStock branches on these same six names in lower case. A name added here without a branch
// there would be accepted and then answered with "failed".
bool isLedgerAction(const QString& action)
{
    static const QStringList actions{u"checkstock2"_s,  u"addtowaybill2"_s, u"removefromwaybill2"_s,
                                     u"received2"_s,    u"notreceived2"_s,  u"processwaybill"_s};
    return actions.contains(action, Qt::CaseInsensitive);
}

Reply checkStock(Orders& store, const JournalEntry& request)
{
    const QString action = request.value(u"action"_s).toLower();
    const QString order = request.value(u"q"_s);
    {
        // The lock covers just this lookup. "processwaybill" takes it again further down, and a
        // QMutex is not recursive, so holding it through the whole function would deadlock there.
        QMutexLocker lock(&store.mutex);
        if (!store.orders.contains(order))
            return plainTextReply(u"failed"_s);
    }
    StockLedger& ledger = *store.ledger;
    const QString item = request.value(u"item"_s);
    const int sid = request.value(u"sid"_s).toInt();
    if (action == u"checkstock2"_s)
        return jsonReply(ledger.stockReply(order, item, request.value(u"warehouse"_s)));
    if (action == u"processwaybill"_s) {
        // The ledger goes first and the order is changed only when it succeeds, so a refused
        // waybill leaves the order's number and status as they were.
        if (!ledger.processWaybill(order))
            return plainTextReply(u"failed"_s);
        QMutexLocker lock(&store.mutex);
        Order& o = store.orders.at(order);
        o.waybill = request.value(u"waybill"_s);
        o.status = u"in transit"_s;
        return jsonReply(ledger.stockReply(order, item, request.value(u"warehouse"_s)));
    }
    // Stays false unless a ledger call succeeds, so one failure reply serves all four actions.
    bool ok = false;
    if (action == u"addtowaybill2"_s)
        ok = ledger.addToWaybill(order, item, request.value(u"itemserial"_s), request.value(u"warehouse"_s),
                                 request.value(u"qty"_s));
    else if (action == u"removefromwaybill2"_s)
        ok = ledger.removeFromWaybill(order, sid);
    else if (action == u"received2"_s)
        ok = ledger.answer(order, sid, true, QString());
    else if (action == u"notreceived2"_s)
        ok = ledger.answer(order, sid, false, request.value(u"reason"_s));
    return ok ? jsonReply(ledger.changeReply(order)) : plainTextReply(u"failed"_s);
}

// Who asks for a stock page: the user signed in by name and password, or, for a stock figure or the price list asked
// for under another agent's name, the head-office user whose password came with it (head office may look at any
// agent's stock). Nobody else acts for another.
const User* stockCaller(const SampleData& data, const JournalEntry& r)
{
    if (const User* user = signedInUser(data, r))
        return user;
    const QString action = r.value(u"action"_s).toLower();
    // For viewstock2, "viewwhat" must be filled in as well; without it the request counts as an
    // agent's own action and needs that agent's sign-in.
    if (r.value(u"username"_s).isEmpty()
        || (action != u"pricelist"_s && (action != u"viewstock2"_s || r.value(u"viewwhat"_s).isEmpty())))
        return nullptr;
    // The first user in the data who may capture stock, has no refusal set and has this password
    // is returned, so the action then runs as that user and not as the name sent.
    for (const User& user : data.users)
        if (user.rights.captureStock && user.refusal.isEmpty() && user.password == r.value(u"password"_s))
            return &user;
    return nullptr;
}

// Every stock page's actions of "orderCheckStock.php", one line per script file.
StockActions moreStockActions()
{
    StockActions actions;
    addStockScripts(actions);
    addPriceListScripts(actions);
    return actions;
}

} // namespace

// Call this after the other scripts on the same paths are registered, because the wrappers below
// pick up the earlier script at this moment. The handlers share ownership of the store but hold a
// plain pointer to the sample data, which must outlive them.
void registerOrderScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    auto store = std::make_shared<Orders>();
    service.answer(u"/actcode/apps/ordergetlist.php"_s, [data, store](const JournalEntry& request) {
        const User* user = signedInUser(*data, request);
        if (!user || !user->rights.seeQuotes)
            return deniedReply();
        QMutexLocker lock(&store->mutex);
        return jsonReply(listReply(*store, *user, request));
    });
    // Puts a handler in front of the script already on a path. The test runs before the sign-in
    // check, so a request meant for the earlier script reaches it untouched and is judged by that
    // script's own rules; with no earlier script it gets a 404.
    const auto chain = [&service, data](const QString& path, auto handles, auto handle) {
        Script before = service.script(path);
        service.answer(path, [data, before, handles, handle](const JournalEntry& request) {
            if (!handles(request))
                return before ? before(request) : Reply{404, "Not found"};
            const User* user = signedInUser(*data, request);
            return user ? handle(*user, request) : deniedReply();
        });
    };
    chain(u"/actcode/apps/addQuote.php"_s, [](const JournalEntry& r) { return isOrder(r); },
          [store](const User& user, const JournalEntry& r) { return addQuote(*store, user, r); });
    chain(u"/actcode/apps/quoteSaveLyn.php"_s, [](const JournalEntry& r) { return isOrder(r); },
          [store](const User&, const JournalEntry& r) { return saveLine(*store, r); });
    chain(u"/actcode/apps/createquote.php"_s, [](const JournalEntry& r) { return isOrder(r); },
          [store](const User&, const JournalEntry& r) {
              QMutexLocker lock(&store->mutex);
              const auto found = store->orders.find(r.value(u"q"_s));
              if (found == store->orders.end())
                  return plainTextReply(u"failed"_s);
              // Submitting again also answers "submitted" but keeps the first sent date and does
              // not pull an order in transit back to "ordered".
              if (found->second.status == u"new"_s) {
                  found->second.status = u"ordered"_s;
                  found->second.tsSent = QDate::currentDate().toString(u"yyyy/MM/dd"_s);
              }
              return plainTextReply(u"submitted"_s);
          });
    chain(u"/actcode/apps/orderCheckStock.php"_s,
          [](const JournalEntry& r) { return isLedgerAction(r.value(u"action"_s)); },
          [store](const User&, const JournalEntry& r) { return checkStock(*store, r); });
    chain(u"/actcode/apps/quotegetlist.php"_s,
          [](const JournalEntry& r) { return r.value(u"action"_s).compare(u"capture"_s, Qt::CaseInsensitive) == 0; },
          [store](const User&, const JournalEntry& r) { return captureStock(*store->ledger, r); });
    const auto more = std::make_shared<const StockActions>(moreStockActions());
    const QString checkStockPath = u"/actcode/apps/orderCheckStock.php"_s;
    // Read after the chain above, so this is the ledger script just installed. An action is looked
    // up in the stock page table first, then among the ledger actions, then in whatever was on the
    // path before them.
    Script ledgerActions = service.script(checkStockPath);
    service.answer(checkStockPath, [data, store, more, ledgerActions](const JournalEntry& r) {
        const auto action = more->find(r.value(u"action"_s).toLower());
        if (action == more->end())
            return ledgerActions ? ledgerActions(r) : Reply{404, "Not found"};
        // The caller is found by stockCaller instead of signedInUser, which is why this handler is
        // written out and not added through chain.
        const User* user = stockCaller(*data, r);
        return user ? action->second(*store->ledger, *user, r) : deniedReply();
    });
    const QString image = u"/actcode/apps/showimage.php"_s;
    Script photos = service.script(image);
    service.answer(image, [photos](const JournalEntry& request) {
        if (request.value(u"getwhat"_s) != u"stockphotos"_s || !photos)
            return photos ? photos(request) : Reply{404, "Not found"};
        // Only stock photos wait; other images have been passed on above without delay.
        QThread::msleep(kStockPhotoDelayMs);
        // A stock photo is named by its item code; the photo script draws one picture per name.
        JournalEntry named = request;
        // The request is const, so the name is changed in a copy: an image of PRB-60 is asked for
        // as PRB-60.jpg.
        for (auto& field : named.fields)
            if (field.first == u"image"_s)
                field.second += u".jpg"_s;
        return photos(named);
    });
}

} // namespace ovira::standin
