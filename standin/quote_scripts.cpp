/*
 * Answers the requests that list, create, edit, install, invoice, delete and print quotes, from
 * sample quotes kept in memory. registerQuoteScripts builds one QuoteStore that the list, quote,
 * line and stock handlers share, so a change posted to one script shows in the next answer of
 * another. Those handlers check the sign-in and then work under the store's mutex. A line edit
 * takes two posts: saveLine stores it and answers briefly, then addQuote returns the whole quote.
 * The PDF answers do not touch the store.
 */
#include "standin/quote_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/standin.h"
#include "standin/stock_items.h"

#include <QDate>
#include <QMutex>
#include <QThread>

#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// Quantity and price stay text because saveLine stores what a request sends unchanged; they become
// numbers only where a total is worked out. The id comes from the store's nextLine, so it is
// unique across quotes and not just within one.
struct Line {
    int id = 0;
    QString code, qty, price;
};

// An empty quote means the unit is free; otherwise it holds the number of the quote that booked
// it. Booking does not touch the status.
struct Unit {
    int id = 0;
    QString serial, status, dte, quote;
};

// addQuote moves the status from new to installed to invoiced, and deleted can follow from any
// other status. Seeded quotes also carry PAID and paid, which no request here sets.
struct Quote {
    QString qnr, groepnaam, plaasnaam, consultant, dte, status, invoice, recent, quotevalue;
    QString clientname, vat, mobile, email, po, comment, comment2;
    std::vector<Line> lines;
};

QString money(double value)
{
    return QString::number(value, 'f', 2);
}

// The order list and the map hold the same numbers: a new quote goes into both, and deleting
// changes the status without erasing, so quotes.at() finds each listed number. total and detail do
// not lock, so callers must hold the mutex. It is not recursive: a caller that holds it must not
// lock it again.
struct QuoteStore {
    QMutex mutex;
    std::map<QString, Quote> quotes; // by number
    std::vector<QString> order;      // list order
    std::vector<Unit> units;
    // The constructor uses up Q10001 to Q11540, so the first quote a user creates is Q11541.
    int nextQuote = 10001;
    int nextLine = 1;

    explicit QuoteStore(const SampleData& data)
    {
        // Indexed by i % 7. The order matters to kQuoteDeletedInCapitals: Q10006 is i = 5, an
        // invoiced quote, so its first delete succeeds. If that entry were deleted, the answer in
        // capitals could not come up.
        static const char* kinds[] = {"new", "installed", "invoiced", "PAID", "paid", "invoiced", "deleted"};
        const QDate first(2026, 1, 5);
        // The first 1500 quotes go to demo and the last 40 to agent1, so the consultant filter has
        // something to leave out.
        for (int i = 0; i < kListedQuotes + 40; ++i) {
            Quote q;
            q.qnr = u"Q"_s + QString::number(nextQuote++);
            const Farm& farm = data.farms.at(i % data.farms.size());
            q.groepnaam = farm.groepnaam;
            q.plaasnaam = farm.plaasnaam;
            q.consultant = i < kListedQuotes ? u"demo"_s : u"agent1"_s;
            // Dates start again after 300 quotes, so they run from 2026/01/05 to 2026/10/31 and
            // the list is not in date order throughout.
            q.dte = first.addDays(i % 300).toString(u"yyyy/MM/dd"_s);
            const int kind = i % 7;
            q.status = QString::fromLatin1(kinds[kind]);
            // Kinds 2 and 5 are both invoiced; this value is what separates the recent ones (1)
            // from the older ones (0).
            q.recent = kind == 2 || kind == 3 ? u"1"_s : (kind == 4 ? u"yes"_s : u"0"_s);
            // A third of the invoiced and paid quotes go without an invoice number: i = 2 gets
            // INV5002, i = 3 gets none.
            if (kind >= 2 && kind <= 5 && i % 3 != 0)
                q.invoice = u"INV"_s + QString::number(5000 + i);
            q.clientname = i % 4 == 0 ? u"Client "_s + QString::number(i) : QString();
            q.po = i % 5 == 0 ? u"PO-"_s + QString::number(i) : QString();
            q.comment = i % 2 ? u"Delivery in the week"_s : QString();
            // One to four lines, with item and quantity shifting from line to line. For i = 3 the
            // four lines take items 3, 4, 0 and 1 with quantities 1, 2, 3 and 1. The stock list
            // must hold at least five items, since at() throws beyond the end.
            const int lines = 1 + i % 4;
            for (int l = 0; l < lines; ++l) {
                const StockItem& item = stockItems().at(size_t((i + l) % 5));
                q.lines.push_back({nextLine++, item.code, QString::number(1 + (i + l) % 3), money(item.price)});
            }
            order.push_back(q.qnr);
            quotes.emplace(q.qnr, q);
        }
        int unitId = 1;
        for (const StockItem& item : stockItems()) {
            if (item.requirenumber != u"1"_s)
                continue;
            // Serials start with the item code because detail and unitsReply match units to items
            // by that prefix. The four run from -SN100 to -SN103, the last with its status in
            // capitals.
            for (int u = 0; u < 4; ++u)
                units.push_back({unitId++, item.code + u"-SN"_s + QString::number(100 + u),
                                 u == 3 ? u"IN STOCK"_s : u"in stock"_s, u"2026/02/0"_s + QString::number(u + 1), {}});
        }
        units.push_back({unitId++, QString(), u"in stock"_s, u"2026/02/09"_s, {}}); // no serial: never listed
    }

    // A quantity or price that is no number reads as 0, so such a line adds nothing to the sum.
    double total(const Quote& q) const
    {
        double sum = 0;
        for (const Line& l : q.lines)
            sum += l.qty.toDouble() * l.price.toDouble();
        return sum;
    }

    // Writes the header under the key 0, then the stock items, then the lines keyed by line id.
    // Each line's code is looked up without a null check. That relies on codes coming from the
    // stock list itself: the constructor copies them from there and saveLine refuses an unknown
    // item.
    QByteArray detail(const Quote& q) const
    {
        JsonWriter json;
        json.beginObject();
        json.key("header");
        json.beginObject();
        json.key("0");
        json.beginObject();
        json.member("groepnaam", q.groepnaam);
        json.member("plaasnaam", q.plaasnaam);
        json.member("user", q.consultant);
        json.member("ts_Created", q.dte);
        json.member("quoteNumber", q.qnr);
        json.member("status", q.status);
        json.member("invoiceNumber", q.invoice);
        // The flag is 1 only for a status of exactly new with at least one line, so deleting the
        // last line turns it back to 0.
        json.member("caninvoice", q.status == u"new"_s && !q.lines.empty() ? "1" : "0");
        json.member("comment", q.comment);
        json.member("comment2", q.comment2);
        json.member("clientname", q.clientname);
        json.member("vat_number", q.vat);
        json.member("mobile", q.mobile);
        json.member("email", q.email);
        json.member("xeroclient", q.clientname.isEmpty() ? u"Client can not be invoiced yet"_s : u"Client ready"_s);
        json.member("po_number", q.po);
        json.endObject();
        json.endObject();
        writeStockItems(json);
        json.key("quoteitems");
        json.beginObject();
        // Lines come grouped by type, as the service sorts them.
        std::vector<const Line*> sorted;
        for (const Line& l : q.lines)
            sorted.push_back(&l);
        // The sort is stable, so lines of one type keep the order in which they were added. Types
        // compare in lower case.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Line* a, const Line* b) {
            return stockItem(a->code)->itemType.toLower() < stockItem(b->code)->itemType.toLower();
        });
        for (const Line* l : sorted) {
            const StockItem* item = stockItem(l->code);
            int inQuote = 0;
            // Counts the units booked on this quote whose serial starts with the line's code. Two
            // booked units on a line with quantity 3 give "2 of 3"; items that need no number get
            // an empty text.
            for (const Unit& u : units)
                inQuote += u.quote == q.qnr && u.serial.startsWith(l->code) ? 1 : 0;
            json.key(QString::number(l->id));
            json.beginObject();
            json.member("id", QString::number(l->id));
            json.member("quoteNumber", q.qnr);
            json.member("itemType", item->itemType);
            json.member("itemqty", l->qty);
            json.member("itemcode", l->code);
            json.member("itemdescription", item->displayname);
            json.member("itemprice", l->price);
            json.member("defaultprice", money(item->price));
            json.member("tsAdded", q.dte);
            json.member("linetotal", money(l->qty.toDouble() * l->price.toDouble()));
            json.member("requirenumber", item->requirenumber);
            json.member("inquote", item->requirenumber == u"1"_s ? QString::number(inQuote) + u" of "_s + l->qty
                                                                  : QString());
            json.endObject();
        }
        json.endObject();
        json.endObject();
        return json.take();
    }
};

// The right to capture stock serves as the mark of head office. Both the choice of consultant and
// "viewall" depend on it.
bool isHeadOffice(const User& user)
{
    return user.rights.captureStock;
}

// The consultant whose quotes a "list" asks for: "foruser" and "viewall" only count for head office.
QString listedConsultant(const User& user, const JournalEntry& request)
{
    // When both are filled in, "foruser" wins over "consultant". A user without the head-office
    // right gets their own name whatever the request asks for.
    if (isHeadOffice(user)) {
        if (!request.value(u"foruser"_s).isEmpty())
            return request.value(u"foruser"_s);
        if (!request.value(u"consultant"_s).isEmpty())
            return request.value(u"consultant"_s);
    }
    return user.name;
}

// Walks the order list rather than the map, so quotes created later, which addQuote puts at the
// front, come first. The caller must already hold the mutex.
QByteArray listReply(QuoteStore& store, const User& user, const JournalEntry& request)
{
    const QString consultant = listedConsultant(user, request);
    const bool all = isHeadOffice(user) && request.value(u"viewall"_s) == u"1"_s;
    JsonWriter json;
    json.reserve(512 * 1024);
    json.beginObject();
    json.key("consultants");
    json.beginObject();
    json.member("0", "demo");
    json.member("1", "agent1");
    json.endObject();
    json.key("q");
    json.beginObject();
    for (const QString& qnr : store.order) {
        const Quote& q = store.quotes.at(qnr);
        // Consultant names match without regard to case.
        if (!all && q.consultant.compare(consultant, Qt::CaseInsensitive) != 0)
            continue;
        json.key(q.qnr);
        json.beginObject();
        json.member("klient1", q.groepnaam);
        json.member("dte", q.dte);
        json.member("qnr", q.qnr);
        json.member("invoice", q.invoice);
        json.member("status", q.status);
        json.member("quotevalue", money(store.total(q)));
        json.member("clientname", q.clientname);
        json.member("recent", q.recent);
        json.endObject();
    }
    json.member("unreadable", "not a quote");
    json.endObject();
    writeStockItems(json);
    json.key("wh");
    json.beginObject();
    for (const char* name : {"Kloofhaven", "Own stock", "Rentals"}) {
        json.key(name);
        json.beginObject();
        json.member("displayname", name);
        json.member("default", "Own stock");
        json.endObject();
    }
    json.endObject();
    json.endObject();
    return json.take();
}

Reply addQuote(QuoteStore& store, const User& user, const JournalEntry& request)
{
    const QString action = request.value(u"action"_s).toLower();
    QMutexLocker lock(&store.mutex);
    // Handled before the lookup below because a new quote has no number yet and would end as
    // "failed".
    if (action == u"newquote"_s) {
        if (request.value(u"plaasnaam"_s).isEmpty())
            return plainTextReply(u"failed"_s);
        Quote q;
        q.qnr = u"Q"_s + QString::number(store.nextQuote++);
        q.groepnaam = request.value(u"groepnaam"_s);
        q.plaasnaam = request.value(u"plaasnaam"_s);
        q.consultant = user.name;
        q.dte = QDate::currentDate().toString(u"yyyy/MM/dd"_s);
        q.status = u"new"_s;
        q.recent = u"0"_s;
        store.order.insert(store.order.begin(), q.qnr);
        store.quotes.emplace(q.qnr, q);
        return jsonReply(store.detail(store.quotes.at(q.qnr)));
    }
    const auto found = store.quotes.find(request.value(u"q"_s));
    if (found == store.quotes.end())
        return plainTextReply(u"failed"_s);
    Quote& q = found->second;
    if (action == u"delete"_s) {
        // The status is the memory of an earlier delete: Q10006 answers "DELETED" and then "Quote
        // already deleted". A quote seeded as deleted, such as Q10007, gives the second answer at
        // once.
        if (q.status == u"deleted"_s)
            return plainTextReply(u"Quote already deleted"_s);
        q.status = u"deleted"_s;
        return plainTextReply(q.qnr == QString::fromLatin1(kQuoteDeletedInCapitals) ? u"DELETED"_s : u"deleted"_s);
    }
    if (action == u"quoteinstall"_s) {
        // From any status but new nothing changes, yet the answer is still "ok".
        if (q.status == u"new"_s)
            q.status = u"installed"_s;
        return plainTextReply(u"ok"_s);
    }
    if (action == u"captureinvoice"_s) {
        // A new quote must go through "quoteinstall" first; until then the invoice number sent is
        // dropped and the answer is still "ok".
        if (q.status == u"installed"_s) {
            q.status = u"invoiced"_s;
            q.invoice = request.value(u"invoice"_s);
            q.recent = u"1"_s;
        }
        return plainTextReply(u"ok"_s);
    }
    return jsonReply(store.detail(q)); // load, and the second post of add, del and edit
}

Reply saveLine(QuoteStore& store, const JournalEntry& request)
{
    const QString action = request.value(u"action"_s).toLower();
    QMutexLocker lock(&store.mutex);
    const auto found = store.quotes.find(request.value(u"q"_s));
    if (found == store.quotes.end())
        return plainTextReply(u"failed"_s);
    Quote& q = found->second;
    const QString field = request.value(u"fieldtoupdate"_s);
    const QString value = request.value(u"newvalue"_s);
    if (action == u"editclientdetails"_s) {
        q.clientname = request.value(u"newclientname"_s);
        q.vat = request.value(u"newclientvat"_s);
        q.mobile = request.value(u"newclientphone"_s);
        q.email = request.value(u"newclientemail"_s);
        q.po = request.value(u"newponumber"_s);
        return plainTextReply(u"ok"_s);
    }
    if (action == u"add"_s) {
        const StockItem* item = stockItem(request.value(u"item"_s));
        if (!item)
            return plainTextReply(u"failed"_s);
        // The price is copied from the stock item, so a later price edit changes this line and
        // leaves the item's default price alone. The quantity is stored as sent.
        q.lines.push_back({store.nextLine++, item->code, request.value(u"qty"_s), money(item->price)});
        return plainTextReply(u"ok"_s);
    }
    // A sid that is no number reads as 0. Line ids start at 1, so "del" and "edit" then change
    // nothing and still answer "ok".
    const int sid = request.value(u"sid"_s).toInt();
    if (action == u"del"_s) {
        std::erase_if(q.lines, [sid](const Line& l) { return l.id == sid; });
        return plainTextReply(u"ok"_s);
    }
    if (action == u"edit"_s) {
        for (Line& l : q.lines) {
            if (l.id != sid)
                continue;
            if (field == u"itemqty"_s)
                l.qty = value;
            else if (field == u"itemprice"_s)
                l.price = value;
        }
        return plainTextReply(u"ok"_s);
    }
    // The field name, not the action, decides which comment is written: "editcomment" with
    // "comment2" stores the second one.
    if (action == u"editcomment"_s || action == u"editcomment2"_s) {
        if (field == u"created"_s && value == u"reset"_s) {
            q.dte = QDate::currentDate().toString(u"yyyy/MM/dd"_s);
            return plainTextReply(q.dte);
        }
        if (field == u"comment"_s)
            q.comment = value;
        else if (field == u"comment2"_s)
            q.comment2 = value;
        return plainTextReply(u"ok"_s);
    }
    return plainTextReply(u"unknown action"_s);
}

QByteArray unitsReply(const QuoteStore& store, const QString& item, const QString& qnr)
{
    JsonWriter json;
    json.beginObject();
    // Two passes over the same units, first those not installed, then those installed. Both leave
    // out a unit booked by another quote.
    for (const char* part : {"quoteoptions", "quoteinstalled"}) {
        const bool installed = std::string_view(part) == "quoteinstalled";
        json.key(part);
        json.beginObject();
        for (const Unit& u : store.units) {
            // A unit passes when its serial starts with the item code, and also when it has no
            // serial.
            if (!u.serial.startsWith(item) && !u.serial.isEmpty())
                continue;
            const bool onThisQuote = u.quote == qnr;
            const bool isInstalled = u.status == u"installed"_s;
            if (installed != isInstalled || (!u.quote.isEmpty() && !onThisQuote))
                continue;
            json.key(QString::number(u.id));
            json.beginObject();
            json.member("dte", u.dte);
            json.member("serialnommer", u.serial);
            // "in quote" is made up for this answer only. The unit keeps its stored status, which
            // shows again once it is taken off the quote.
            json.member("status", onThisQuote && !isInstalled ? u"in quote"_s : u.status);
            json.member("id", QString::number(u.id));
            json.endObject();
        }
        json.endObject();
    }
    json.endObject();
    return json.take();
}

Reply checkStock(QuoteStore& store, const JournalEntry& request)
{
    const QString action = request.value(u"action"_s).toLower();
    const QString qnr = request.value(u"q"_s);
    if (action == u"whatisonquote"_s) {
        // Sleeps before taking the mutex, so other requests are not kept waiting for the lock
        // during the delay.
        QThread::msleep(kWhatIsOnDelayMs);
        QMutexLocker lock(&store.mutex);
        const auto found = store.quotes.find(qnr);
        JsonWriter json;
        json.beginObject();
        if (found != store.quotes.end())
            for (const Line& l : found->second.lines)
                json.member(std::to_string(l.id), l.qty + u" x "_s + stockItem(l.code)->displayname);
        json.endObject();
        return jsonReply(json.take());
    }
    QMutexLocker lock(&store.mutex);
    if (action == u"liststock2"_s)
        return jsonReply(unitsReply(store, request.value(u"item"_s), qnr));
    const int sid = request.value(u"sid"_s).toInt();
    for (Unit& u : store.units) {
        if (u.id != sid)
            continue;
        // A booked unit is not taken over by another quote, and only the quote that holds a unit
        // can release it. A request that fails these tests still gets "ok".
        if (action == u"quoteused"_s && u.quote.isEmpty())
            u.quote = qnr;
        else if (action == u"quoteremoved"_s && u.quote == qnr)
            u.quote.clear();
    }
    return plainTextReply(u"ok"_s);
}

QByteArray pdfFor(const QString& qnr, const char* kind)
{
    // The kind and number go into a PDF comment line, so the bodies for two quotes differ and show
    // which request they answer.
    return "%PDF-1.4\n% " + QByteArray(kind) + " " + qnr.toUtf8() + "\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n";
}

} // namespace

void registerQuoteScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    // The handlers copy this shared pointer, so the store lives as long as any of them. The sample
    // data is held by plain pointer and must outlive them.
    auto store = std::make_shared<QuoteStore>(*data);
    service.answer(u"/actcode/apps/quotegetlist.php"_s, [data, store](const JournalEntry& request) {
        const User* user = signedInUser(*data, request);
        if (!user || !user->rights.seeQuotes)
            return deniedReply();
        // Locked here because listReply does not lock. addQuote, saveLine and checkStock lock for
        // themselves, so doing the same in their handlers would deadlock.
        QMutexLocker lock(&store->mutex);
        return jsonReply(listReply(*store, *user, request));
    });
    service.answer(u"/actcode/apps/addQuote.php"_s, [data, store](const JournalEntry& request) {
        const User* user = signedInUser(*data, request);
        return user ? addQuote(*store, *user, request) : deniedReply();
    });
    service.answer(u"/actcode/apps/quoteSaveLyn.php"_s, [data, store](const JournalEntry& request) {
        return signedInUser(*data, request) ? saveLine(*store, request) : deniedReply();
    });
    service.answer(u"/actcode/apps/orderCheckStock.php"_s, [data, store](const JournalEntry& request) {
        return signedInUser(*data, request) ? checkStock(*store, request) : deniedReply();
    });
    service.answer(u"/actcode/apps/createquote.php"_s, [data](const JournalEntry& request) {
        if (!signedInUser(*data, request))
            return deniedReply();
        const QString qnr = request.value(u"q"_s);
        // Only "quote" equal to "1" asks for the PDF. The number is not looked up in the store, so
        // one that does not exist gets a PDF too.
        if (request.value(u"quote"_s) != u"1"_s)
            return plainTextReply(u"submitted"_s);
        if (qnr == QString::fromLatin1(kQuoteWithEmptyPdf))
            return Reply{200, QByteArray(), "application/pdf"};
        if (qnr == QString::fromLatin1(kQuoteWithBrokenPdf))
            return Reply{500, "<html><body>Internal Server Error</body></html>"};
        return Reply{200, pdfFor(qnr, "quote"), "application/pdf"};
    });
    const QString report = u"/actcode/apps/generateReport.php"_s;
    // Fetched before answer() takes over the path, so the earlier script must be registered before
    // this function runs. With none there, other actions get a 404.
    Script before = service.script(report);
    service.answer(report, [data, before](const JournalEntry& request) {
        if (request.value(u"action"_s) != u"downloadquote"_s)
            return before ? before(request) : Reply{404, "Not found"};
        if (!signedInUser(*data, request))
            return deniedReply();
        return Reply{200, pdfFor(request.value(u"filename"_s), "deleted quote"), "application/pdf"};
    });
}

} // namespace ovira::standin
